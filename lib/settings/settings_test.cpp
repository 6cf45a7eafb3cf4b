/*
 * Tests the settings reader through the environment variable and a real file. Each case writes a
 * file with ScopedSettingsFile, which points kSettingsVariable at it and resets the cached
 * settings, then reads values through setting(). The fixture resets the settings before and after
 * each test and adds one secret row and one plain row for its life. Cases cover line parsing, a
 * missing or non-regular file, secret forms on each platform, error text that must not carry a
 * secret, and test overrides. Values are read once and kept, so a changed file or variable is seen
 * only after resetSettingsForTests.
 */
#include "lib/settings/settings.h"

#include <chrono>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "lib/files/kj_text.h"
#include "lib/settings/testing/settings_testing.h"
#include "platform/dialogs.h"
#include "platform/testing/test_folder.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace qm::settings {
namespace {

using testing::ScopedSettingRows;
using testing::ScopedSettingsFile;
using testing::storedSecretForm;

// A secret row to test with (the table's own secrets arrive with their callers) and a plain
// one beside it.
constexpr SettingRow kTestRows[] = {
    {u"TestPassword", u"built-in-pw", true},
    {u"TestPlain", u"plain-default"},
};

class Settings : public ::testing::Test {
protected:
    // Resetting on both sides keeps a value cached by an earlier test, or an override left behind,
    // from reaching this test or the next.
    void SetUp() override { resetSettingsForTests(); }
    void TearDown() override { resetSettingsForTests(); }
    // Scratch folder for the settings files; each test writes s.txt under it.
    platform::TestFolder folder;
    // Adds kTestRows for each test; its destructor empties the added rows and resets the settings
    // again.
    ScopedSettingRows rows{kTestRows};
};

TEST_F(Settings, TheFileOverridesTheBuiltInsLineByLine) {
    struct Case {
        const char* name;
        std::string file;
        const char16_t* host;   // StorageEndpointHost
        const char16_t* plain;  // TestPlain
    };
    // 70000 characters take this line past the length the reader accepts, so the earlier
    // TestPlain=short must remain.
    const std::string longLine = "TestPlain=" + std::string(70000, 'x') + "\n";
    // Trace of the control-character case: the string is built with length 27 so that the embedded
    // NUL survives ("TestPlain=ok\n" is 13, "TestPlain=a" 11, then NUL, b and LF). In the lone-CR
    // case the CR does not end the line, so the whole text is one TestPlain line whose value holds
    // a CR and is skipped, leaving both built-ins.
    const Case cases[] = {
        {"empty file", "", u"obs.example.com", u"plain-default"},
        {"plain lines", "StorageEndpointHost=obs.test.example.com\nTestPlain=v\n", u"obs.test.example.com", u"v"},
        {"byte-order mark and CRLF", "\xEF\xBB\xBFStorageEndpointHost=a.example.com\r\nTestPlain=b\r\n", u"a.example.com",
         u"b"},
        {"comments and empty lines", "# StorageEndpointHost=no\n\n   \n  # TestPlain=no\nTestPlain=yes", u"obs.example.com",
         u"yes"},
        {"names ignore case, blanks around them dropped", "storageendpointhost = h.example.com \n", u"h.example.com",
         u"plain-default"},
        {"unknown names and lines without = skipped", "Nonsense=1\nTestPlain\nTestPlain=ok\n", u"obs.example.com", u"ok"},
        {"split at the first =", "TestPlain=a=b==c\n", u"obs.example.com", u"a=b==c"},
        {"a later line wins", "TestPlain=first\nTestPlain=second\n", u"obs.example.com", u"second"},
        {"an empty value is a value", "TestPlain=\n", u"obs.example.com", u""},
        {"Chinese text", "TestPlain=主机\n", u"obs.example.com", u"主机"},
        {"a line too long is skipped", "TestPlain=short\n" + longLine, u"obs.example.com", u"short"},
        {"not UTF-8 is skipped", "TestPlain=ok\nTestPlain=\xC3\x28\n", u"obs.example.com", u"ok"},
        {"control characters are skipped", std::string("TestPlain=ok\nTestPlain=a\0b\n", 27) + "TestPlain=c\x01\n",
         u"obs.example.com", u"ok"},
        {"a lone CR ends nothing", "TestPlain=a\rStorageEndpointHost=x\n", u"obs.example.com", u"plain-default"},
    };
    // Each case gets its own file object, so the file is rewritten and the settings reread before
    // the checks and reset again when the object ends.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSettingsFile file(folder / u"s.txt", c.file);
        EXPECT_EQ(setting(kStorageEndpointHost), c.host);
        // Asked in capitals to show that lookups ignore the case of the name.
        EXPECT_EQ(setting(u"TESTPLAIN"), c.plain);
    }
}

TEST_F(Settings, WithoutAReadableFileTheBuiltInsHold) {
    EXPECT_EQ(setting(kMakerWebHost), u"files.example.com");
    EXPECT_EQ(setting(kMakerRefreshKey), u"qm");
    {
        // With the file in place, the value comes from it.
        ScopedSettingsFile file(folder / u"s.txt", "MakerWebHost=x.example.com\n");
        EXPECT_EQ(setting(kMakerWebHost), u"x.example.com");
        platform::deleteFile(folder / u"s.txt");
        // Read once: the values stay what the first use saw.
        EXPECT_EQ(setting(kMakerWebHost), u"x.example.com");
        // Only a reset makes the next use read again; with the file now gone, the built-in
        // returns.
        resetSettingsForTests();
        EXPECT_EQ(setting(kMakerWebHost), u"files.example.com");
    }
    // A folder, not a file.
    platform::createFolder(folder / u"dir");
    // On Windows the variable takes the path as given; elsewhere it takes the native form, as
    // ScopedSettingsFile does.
    platform::setEnv(kSettingsVariable,
#ifdef _WIN32
                     folder / u"dir"
#else
                     platform::toNative(folder / u"dir").u16string()
#endif
    );
    // Read again with the variable naming a folder: the read yields nothing and the built-in
    // stands.
    resetSettingsForTests();
    EXPECT_EQ(setting(kStorageEndpointHost), u"obs.example.com");
    // Unset by hand, since no ScopedSettingsFile restores the variable here.
    platform::unsetEnv(kSettingsVariable);
}

#ifndef _WIN32
// A named pipe as the settings file: opening it must not wait for a writer, and nothing but a
// regular file is read.
TEST_F(Settings, ANamedPipeLeavesTheBuiltInsWithoutWaiting) {
    const std::filesystem::path fifo = platform::toNative(folder / u"pipe");
    // Mode 0600 keeps the pipe to its owner; the test stops if the pipe cannot be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    platform::setEnv(kSettingsVariable, fifo.u16string());
    resetSettingsForTests();
    // The read runs on another thread so that a blocking open cannot hang the test; five seconds
    // is the bound counted as waiting.
    auto read = std::async(std::launch::async, [] { return setting(kStorageEndpointHost); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Release the waiting reader so that the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY);
        // Opening the write end lets a reader blocked in open return, and closing it at once gives
        // that reader end of file.
        if (writer >= 0) ::close(writer);
        read.wait();
        ADD_FAILURE() << "reading the settings waited on the pipe";
    }
    // Whether it waited or not, the value must be the built-in.
    EXPECT_EQ(read.get(), u"obs.example.com");
    platform::unsetEnv(kSettingsVariable);
}
#endif

TEST_F(Settings, AnUnknownNameRaisesWithoutAValue) {
    // A secret is put in the file so that the error text can be checked for it.
    ScopedSettingsFile file(folder / u"s.txt", "TestPassword=" + vb::toUtf8(storedSecretForm(u"s3cr3t-pw")) + "\n");
    try {
        setting(u"NoSuchSetting");
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        // The test holds setting to raise number 5 for a name that is not in the table.
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description().find(u"s3cr3t"), vb::String::npos);
    }
}

TEST_F(Settings, ASecretWrittenByTheTestSupportReadsBack) {
    const vb::String secret = u"pa55-word=密码";
    // An empty result means sealing failed, and the ASSERT stops there.
    const vb::String stored = storedSecretForm(secret);
    ASSERT_FALSE(stored.empty());
    ScopedSettingsFile file(folder / u"s.txt", "TestPassword=" + vb::toUtf8(stored) + "\nTestPlain=p\n");
    EXPECT_TRUE(setting(u"TestPassword") == secret);  // compared without printing it
    EXPECT_EQ(setting(u"TestPlain"), u"p");
    if (platform::sealsSecrets()) {
        // The file holds no clear text of the secret.
        const std::string onDisk = platform::readFile(folder / u"s.txt").value_or("");
        EXPECT_EQ(onDisk.find("pa55"), std::string::npos);
        // Only where secrets are sealed does the stored form begin with kProtectedPrefix; on Linux
        // it is the clear text.
        EXPECT_TRUE(stored.starts_with(kProtectedPrefix));
    }
    // Nothing was shown or logged on the way.
    for (const auto& d : platform::shownDialogs()) EXPECT_EQ(d.prompt.find(u"pa55"), vb::String::npos);
    const vb::Variant logged = kj::dp(vb::Variant(u"settings read"), vb::Variant::missing(), vb::Variant::missing(), 2);
    EXPECT_EQ(vb::TextOf(logged).find(u"pa55"), vb::String::npos);
}

TEST_F(Settings, SecretsInAnyOtherFormLeaveTheBuiltIn) {
    vb::String altered = storedSecretForm(u"secret-one");
    // A changed character in the sealed bytes (Windows) or a sealed form where nothing
    // opens one (Linux).
    if (platform::sealsSecrets()) {
        // In the sealed data and in its signature at the end.
        vb::String& a = altered;
        // The first '=' in the Base64 text is padding; without one, the end of the string is used,
        // and the two changed characters lie 30 and 4 places before it.
        const size_t end = a.find(u'=') == vb::String::npos ? a.size() : a.find(u'=');
        // Each character becomes B if it was A and A otherwise, so it always changes.
        for (size_t at : {end - 30, end - 4}) a[at] = a[at] == u'A' ? u'B' : u'A';
    } else {
        altered = u"protected:AQAAANCMnd8BFdERjHoAwE/Cl+s=";
    }
    struct Case {
        const char* name;
        std::string line;
    };
    // The test expects the prefix in capitals or mixed case to leave the built-in as well, on
    // Linux too, where a clear value from an owner-only file would otherwise be taken.
    const Case cases[] = {
        {"altered or unopenable sealed form", "TestPassword=" + vb::toUtf8(altered)},
        {"not Base64", "TestPassword=protected:%%%%"},
        {"an empty sealed form", "TestPassword=protected:"},
        {"the prefix in capitals", "TestPassword=PROTECTED:" + vb::toUtf8(altered.substr(kProtectedPrefix.size()))},
        {"the prefix in mixed case", "TestPassword=Protected:" + vb::toUtf8(altered.substr(kProtectedPrefix.size()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TestPlain follows each refused line to show that a bad secret does not stop the lines
        // after it.
        ScopedSettingsFile file(folder / u"s.txt", c.line + "\nTestPlain=p\n");
        EXPECT_TRUE(setting(u"TestPassword") == u"built-in-pw");  // compared without printing a secret
        EXPECT_EQ(setting(u"TestPlain"), u"p");
    }
    {
        // In clear: refused where secrets are sealed; from an owner-only file on Linux.
        ScopedSettingsFile file(folder / u"s.txt", "TestPassword=clear-pw\n");
        // Compares booleans: the clear value must be taken exactly where secrets are not sealed.
        EXPECT_EQ(setting(u"TestPassword") == u"clear-pw", !platform::sealsSecrets());
    }
    if (!platform::sealsSecrets()) {
        // A file others may read gives the plain names alone.
        ScopedSettingsFile file(folder / u"s.txt", "TestPassword=clear-pw\nTestPlain=p\n", /*ownerOnly=*/false);
        EXPECT_TRUE(setting(u"TestPassword") == u"built-in-pw");
        EXPECT_EQ(setting(u"TestPlain"), u"p");
    }
}

TEST_F(Settings, AnOverrideWinsUntilTheReset) {
    ScopedSettingsFile file(folder / u"s.txt", "MakerWebHost=file.example.com\n");
    // The name is given in lower case; the override still matches MakerWebHost.
    overrideSettingForTests(u"makerwebhost", u"override.example.com");
    EXPECT_EQ(setting(kMakerWebHost), u"override.example.com");
    // The reset forgets the override and reads the file again, which is still in place.
    resetSettingsForTests();
    EXPECT_EQ(setting(kMakerWebHost), u"file.example.com");
}

}  // namespace
}  // namespace qm::settings

namespace qm::settings {
namespace {

// The maker's website follows its web host unless a deployment names the site itself.
TEST(MakerSite, FromItsOwnSettingElseTheWebHost) {
    // There is no fixture here, so the test resets the settings itself before each case and again
    // at the end.
    platform::TestFolder folder;
    const struct {
        const char* file;
        const char16_t* address;
    } cases[] = {
        {"", u"https://files.example.com"},
        {"MakerWebHost=www.maker.example\n", u"https://www.maker.example"},
        {"MakerWebHost=www.maker.example\nMakerSiteAddress=http://site.example/\n", u"http://site.example"},
    };
    for (const auto& c : cases) {
        resetSettingsForTests();
        testing::ScopedSettingsFile file(folder / u"s.txt", c.file);
        EXPECT_EQ(makerSiteAddress(), c.address) << c.file;
    }
    // Leaves no cached values behind for later tests.
    resetSettingsForTests();
}

}  // namespace
}  // namespace qm::settings
