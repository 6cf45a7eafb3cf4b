// One .reg fixture read through the registry seam the same way on both targets: on Windows
// (Wine) regedit imports it and the system's registry answers; on Linux our own reader does.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/paths.h"
#include "platform/testing/registry_fixture.h"
#include "platform/testing/test_folder.h"

namespace {

using platform::RegistryRoot;
using platform::RegistryValue;
using platform::RegistryView;

// Expected bytes of a text value: UTF-16LE, with the terminating NUL unit unless `nul` is false.
std::string utf16(std::u16string_view s, bool nul = true) {
    std::string out;
    for (char16_t c : s) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    if (nul) out.append(2, '\0');
    return out;
}

// Wine's ntdll exports wine_get_version and Windows' does not; only the subkey-order check needs
// to tell them apart.
bool runsOnWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// The fixture under testdata, resolved against the working directory into an absolute path.
vb::String fixturePath(const char16_t* name) {
    return platform::fromNative(std::filesystem::absolute(platform::toNative(vb::String(u"testdata\\") + name)));
}

class RegistryFixtureRead : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_ = platform::installRegistryFixture(fixturePath(u"registry_fixture.reg"));
        ASSERT_TRUE(fixture_.installed());
    }
    // Declared before fixture_, so it is built before SetUp installs the fixture and destroyed
    // after fixture_.
    platform::TestFolder drives_;  // natively a drives root of its own, with its registry folder
    platform::RegistryFixture fixture_;
};

TEST_F(RegistryFixtureRead, ValuesWithTheirTypesAndBytes) {
    const auto key = platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\QmRegistryTest");
    ASSERT_TRUE(key) << key.status().error;
    std::string longBytes;
    for (int i = 0; i < 32; ++i) longBytes += char(i);
    // Each case checks type and exact bytes: "Number" is 42 as 2a 00 00 00, "Multi" is each string
    // with its NUL and then one more NUL ending the list, and "Long" is the 32 bytes 00 to 1f.
    const struct {
        const char16_t* name;
        RegistryValue value;
    } cases[] = {
        {u"", {platform::kRegSz, utf16(u"默认值")}},
        {u"Text", {platform::kRegSz, utf16(u"C:\\Program Files\\Qm \"quoted\"")}},
        {u"text", {platform::kRegSz, utf16(u"C:\\Program Files\\Qm \"quoted\"")}},  // names ignore case
        {u"Empty", {platform::kRegSz, utf16(u"")}},
        {u"Number", {platform::kRegDword, std::string("\x2a\0\0\0", 4)}},
        {u"Big", {platform::kRegDword, std::string("\xff\xff\xff\xff", 4)}},
        {u"Binary", {platform::kRegBinary, std::string("\x00\x01\xfe\xff", 4)}},
        {u"Expand", {platform::kRegExpandSz, utf16(u"%SystemRoot%\\a")}},
        {u"Multi", {platform::kRegMultiSz, utf16(u"a") + utf16(u"b") + std::string(2, '\0')}},
        {u"Quad", {platform::kRegQword, std::string("\x01\0\0\0\0\0\0\0", 8)}},
        {u"Long", {platform::kRegBinary, longBytes}},
        {u"中文名", {platform::kRegSz, utf16(u"值")}},
    };
    for (const auto& c : cases) {
        // Names the failing case in the test output.
        SCOPED_TRACE(vb::toUtf8(c.name));
        platform::RegistryStatus status;
        const auto v = key.value(c.name, &status);
        ASSERT_TRUE(v.has_value()) << status.error;
        EXPECT_EQ(v->type, c.value.type);
        EXPECT_EQ(v->bytes, c.value.bytes);
    }
    // text() stops at the NUL; dword() answers nullopt for a value that is not REG_DWORD.
    EXPECT_EQ(key.value(u"")->text(), u"默认值");
    EXPECT_EQ(key.value(u"Number")->dword(), 42u);
    EXPECT_EQ(key.value(u"Text")->dword(), std::nullopt);

    platform::RegistryStatus status;
    EXPECT_FALSE(key.value(u"Gone", &status).has_value()) << "deleted by the fixture";
    EXPECT_TRUE(status.notFound());
    // A deleted value and one never written both report not found through the status.
    EXPECT_FALSE(key.value(u"Missing", &status).has_value());
    EXPECT_TRUE(status.notFound());
}

TEST_F(RegistryFixtureRead, KeysInWindowsOrderAndBothRoots) {
    // Run once per view; each must open the same key and list the same subkeys.
    for (RegistryView view : {RegistryView::Default, RegistryView::Wide64}) {
        const auto key = platform::openRegistryKey(RegistryRoot::LocalMachine, u"software\\QMREGISTRYTEST", view);
        ASSERT_TRUE(key);
        // Preset to a non-zero error so the check below proves that subkeys() wrote 0.
        platform::RegistryStatus status{99};
        // Windows compares the names upper-cased, so "_" (0x5F) follows the letters; Wine
        // lower-cased, which differs only for the six characters between "Z" and "a".
        std::vector<vb::String> order{u"A", u"a2", u"b", u"Zeta", u"_under", u"中文"};
        // Rotating the first five moves "_under" to the front, giving _under, A, a2, b, Zeta, 中文,
        // since "_" (0x5F) sorts below a lower-case "a" (0x61).
        if (runsOnWine()) std::rotate(order.begin(), order.begin() + 4, order.begin() + 5);
        EXPECT_EQ(key.subkeys(&status), order);
        EXPECT_TRUE(status.ok());
        // Opened by a lower-case name; it finds the key spelled "A".
        const auto a = key.open(u"a");
        ASSERT_TRUE(a);
        EXPECT_EQ(a.value(u"Name")->text(), u"A");
        EXPECT_TRUE(a.subkeys().empty());
        EXPECT_TRUE(key.open(u"Deleted").status().notFound()) << "deleted by the fixture";
        // A missing name deeper in the path also answers not found.
        EXPECT_TRUE(key.open(u"A\\nope").status().notFound());
    }
    // The 32-bit key, opened by its explicit WOW6432Node path in the default view.
    const auto wow = platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\WOW6432Node\\QmRegistryTest");
    ASSERT_TRUE(wow);
    EXPECT_EQ(wow.value(u"Bits")->text(), u"32");
    const auto user = platform::openRegistryKey(RegistryRoot::CurrentUser, u"Software\\QmRegistryTest");
    ASSERT_TRUE(user);
    EXPECT_EQ(user.value(u"User")->text(), u"hkcu");
    // A subkey of the HKLM key is not found under the HKCU key of the same name.
    EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::CurrentUser, u"Software\\QmRegistryTest\\A").status().notFound());

    // A key that is not open answers nothing.
    const platform::RegistryKey closed = user.open(u"missing");
    EXPECT_FALSE(closed);
    platform::RegistryStatus status;
    EXPECT_TRUE(closed.subkeys(&status).empty());
    EXPECT_EQ(status.error, platform::kRegistryInvalidHandle);
    EXPECT_FALSE(closed.open(u"x"));
}

TEST_F(RegistryFixtureRead, RemovedAtTheEnd) {
    // After removal, every key the fixture made is gone from all three places.
    fixture_.remove();
    EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\QmRegistryTest").status().notFound());
    EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::CurrentUser, u"Software\\QmRegistryTest").status().notFound());
    EXPECT_TRUE(
        platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\WOW6432Node\\QmRegistryTest").status().notFound());
#ifdef _WIN32
    // What existed before stays.
    EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::CurrentUser, u"Software"));
    EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\WOW6432Node"));
#endif
}

// ---- The registry for tests -------------------------------------------------------------

TEST(MemoryRegistry, TakesTheSystemsPlaceRecordsOpensAndRefuses) {
    platform::MemoryRegistry reg;
    reg.load("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Uninstall\\App]\n\"DisplayName\"=\"App\"\n");
    reg.setText(RegistryRoot::LocalMachine, u"SOFTWARE\\Uninstall\\Other", u"DisplayName", u"Other");
    reg.setDword(RegistryRoot::LocalMachine, u"SOFTWARE\\Uninstall\\Other", u"SystemComponent", 1);
    reg.createKey(RegistryRoot::CurrentUser, u"Software\\Empty");
    // Refused with a different case than the keys were made with, to check that the match ignores
    // case.
    reg.refuse(RegistryRoot::LocalMachine, u"software\\uninstall\\other");
    {
        // Installed only inside this block; its destructor puts the system's registry back.
        platform::ScopedRegistry scope(reg);
        const auto key = platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\Uninstall",
                                                   RegistryView::Wide64);
        ASSERT_TRUE(key);
        // App comes before Other, and Other is listed though opening it is refused.
        EXPECT_EQ(key.subkeys(), (std::vector<vb::String>{u"App", u"Other"})) << "a refused key is still listed";
        EXPECT_EQ(key.open(u"App").value(u"DisplayName")->text(), u"App");
        EXPECT_TRUE(key.open(u"Other").status().accessDenied());
        EXPECT_TRUE(key.open(u"Other\\Below").status().accessDenied());
        {
            // key and app are open; the temporaries from the lines above closed at the end of
            // their statements, so the count is 2.
            const auto app = key.open(u"APP");
            EXPECT_EQ(reg.openKeys(), 2);
        }
        EXPECT_EQ(reg.openKeys(), 1);
        EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::CurrentUser, u"Software\\Empty").subkeys().empty());
        EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::CurrentUser, u"Software\\Nope").status().notFound());
    }
    EXPECT_EQ(reg.openKeys(), 0) << "every key closed";
    using Open = platform::MemoryRegistry::Open;
    const auto opens = reg.opens();
    // Seven opens: SOFTWARE\\Uninstall, App, Other, Other\\Below, APP, Software\\Empty and
    // Software\\Nope, the refused and missing ones included, each logged with the full path as
    // asked.
    ASSERT_EQ(opens.size(), 7u);
    EXPECT_EQ(opens[0], (Open{RegistryRoot::LocalMachine, u"SOFTWARE\\Uninstall", RegistryView::Wide64}));
    EXPECT_EQ(opens[1], (Open{RegistryRoot::LocalMachine, u"SOFTWARE\\Uninstall\\App", RegistryView::Wide64}));
    // A key opened without a view is logged with Default.
    EXPECT_EQ(opens[5], (Open{RegistryRoot::CurrentUser, u"Software\\Empty", RegistryView::Default}));
    // Outside the scope the system's registry answers again.
    EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\Uninstall\\App").status().notFound());
}

}  // namespace
