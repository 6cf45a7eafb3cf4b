// The Linux registry: every *.reg file of the registry folder, merged in file-name order,
// and read again when a file changes.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "platform/testing/test_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;

// Creates missing parent folders and truncates, so writing a name again replaces its text
// entirely, which the rewrite of 20-later.reg relies on.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Tells a missing key from a missing value by distinct markers, so a failing comparison shows
// which one it was.
vb::String text(vb::StringView key, vb::StringView name) {
    const auto k = platform::openRegistryKey(RegistryRoot::LocalMachine, key);
    if (!k) return u"<no key>";
    const auto v = k.value(name);
    return v ? v->text() : u"<no value>";
}

TEST(PosixRegistry, FilesMergeInNameOrderAndAreReadAgainWhenChanged) {
    platform::TestFolder drives;
    const fs::path folder = platform::drivesRoot() / "registry";
    // Before any file exists the folder is missing, and opening a key reports not found.
    EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE").status().notFound())
        << "no folder, no keys";

    // Written first but merged after 10-first.REG, since order follows file names. Its [-...]
    // section deletes the Dropped key that 10-first creates.
    write(folder / "20-later.reg", "[HKLM\\SOFTWARE\\Qm]\n\"v\"=\"later\"\n[-HKLM\\SOFTWARE\\Qm\\Dropped]\n");
    // An upper-case extension still counts as a .reg file.
    write(folder / "10-first.REG",
          "[HKLM\\SOFTWARE\\Qm]\n\"v\"=\"first\"\n\"only\"=\"first\"\n[HKLM\\SOFTWARE\\Qm\\Dropped]\n");
    // Same section, but not a .reg file, so "v" must not take its text.
    write(folder / "notes.txt", "[HKLM\\SOFTWARE\\Qm]\n\"v\"=\"not a .reg file\"\n");
    EXPECT_EQ(text(u"SOFTWARE\\Qm", u"v"), u"later");
    EXPECT_EQ(text(u"SOFTWARE\\Qm", u"only"), u"first");
    EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\Qm\\Dropped").status().notFound());

    // A key opened before keeps what it saw; the next open sees the change.
    const auto before = platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\Qm");
    // The new text lacks the deletion section, so Dropped is visible again.
    write(folder / "20-later.reg", "[HKLM\\SOFTWARE\\Qm]\n\"v\"=\"changed\"\n");
    EXPECT_EQ(before.value(u"v")->text(), u"later");
    EXPECT_EQ(text(u"SOFTWARE\\Qm", u"v"), u"changed");
    EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\Qm\\Dropped"));

    // With the later file gone, "v" falls back to 10-first's value.
    fs::remove(folder / "20-later.reg");
    EXPECT_EQ(text(u"SOFTWARE\\Qm", u"v"), u"first");
    // The view changes nothing here.
    EXPECT_TRUE(platform::openRegistryKey(RegistryRoot::LocalMachine, u"SOFTWARE\\Qm", platform::RegistryView::Wide64));
}

}  // namespace
