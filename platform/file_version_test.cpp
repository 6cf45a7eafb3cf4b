/*
 * Tests the file version lookup in three ways. It runs the system's reader on fixture DLLs and on
 * files that have no version, and the portable PE reader on cut and damaged copies of the
 * fixtures. It also checks that a recording reader installed for a scope answers instead of the
 * system's. Fixtures come from the folder named by QM_TESTDATA, or else from testdata relative to
 * the working directory. The in-memory ByteSource refuses any read past the end of the data, so a
 * parser that strays outside the file shows up as a refusal.
 */
#include "platform/file_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/test_folder.h"

namespace platform {
namespace {

vb::String fixturePath(const std::string& name) {
    const auto dir = getEnv(u"QM_TESTDATA");
    // The variable holds a native path, so it is converted to the Windows form that the file
    // functions take.
    const vb::String folder = dir ? fromNative(std::filesystem::path(vb::toUtf8(*dir))) : u"testdata";
    return folder + u"\\" + vb::fromUtf8(name);
}

// A fixture that cannot be read gives an empty string, and the parse assertions then fail on it.
std::string fixture(const std::string& name) { return readFile(fixturePath(name)).value_or(""); }

ByteSource bytes(const std::string& data) {
    // The source captures data by reference, so the string must outlive it. The bound is checked
    // as size minus offset, which cannot overflow the way offset plus size could.
    return [&data](uint64_t offset, uint32_t size, std::string& out) {
        if (offset > data.size() || data.size() - offset < size) return false;
        out.assign(data, size_t(offset), size);
        return true;
    };
}

std::optional<vb::String> parse(const std::string& data) {
    const auto parts = readPeFileVersion(bytes(data));
    return parts ? std::optional(formatFileVersion(*parts)) : std::nullopt;
}

// The system's reader (GetFileVersionInfoW under Wine, our PE reader natively) gives the
// fixed file version of both header forms: not the product version (1.2.3.4) nor the
// "FileVersion" text (9.9.9.9) the fixtures also carry. Files without one give "".
TEST(FileVersion, SystemReaderAnswersTheFixedFileVersion) {
    TestFolder folder;
    ASSERT_TRUE(writeFile(folder / u"notes.txt", "MZ but not a program"));
    ASSERT_TRUE(createFolder(folder / u"版本 测试"));
    // The copy sits under a folder name with a blank and Chinese characters. This shows the
    // version comes from the file's contents, whatever its name and path.
    ASSERT_TRUE(copyFile(fixturePath("version_fixture64.dll"), folder / u"版本 测试\\chrome.exe"));
    const struct {
        vb::String path;
        const char* version;
    } cases[] = {
        {fixturePath("version_fixture64.dll"), "139.0.7258.66"},
        {fixturePath("version_fixture32.dll"), "139.0.7258.66"},
        {folder / u"版本 测试\\chrome.exe", "139.0.7258.66"},
        {fixturePath("no_version64.dll"), ""},
        {folder / u"notes.txt", ""},
        {folder / u"missing.exe", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(vb::toUtf8(fileVersion(c.path)), c.version) << vb::toUtf8(c.path);
}

// The portable reader refuses a file cut anywhere before the end of its version resource,
// and each damaged structure on the way, instead of reading past what it holds.
TEST(FileVersion, PeReaderRefusesCutAndDamagedFiles) {
    for (const char* name : {"version_fixture64.dll", "version_fixture32.dll"}) {
        SCOPED_TRACE(name);
        const std::string whole = fixture(name);
        ASSERT_EQ(parse(whole), std::optional<vb::String>(u"139.0.7258.66"));
        // The signature is searched for in little-endian byte order. Signature, structure version
        // and the two file version words take 16 bytes, so every cut before at + 16 loses part of
        // the version and must be refused.
        const size_t at = whole.find("\xBD\x04\xEF\xFE", 0);  // the fixed information's signature
        ASSERT_NE(at, std::string::npos);
        for (size_t cut = 0; cut < at + 16; ++cut) ASSERT_EQ(parse(whole.substr(0, cut)), std::nullopt) << cut;

        // The DOS header's little-endian word at 0x3C holds the PE header's offset, which the
        // damages below need.
        const uint32_t pe = uint8_t(whole[0x3C]) | uint8_t(whole[0x3D]) << 8;
        // The version key starts at byte 6 of VS_VERSIONINFO and the fixed signature at byte 40,
        // so the key lies 34 bytes before the signature. XOR with 0x55 always changes the byte it
        // hits.
        const struct {
            const char* what;
            size_t offset;
        } damages[] = {
            {"DOS signature", 0},
            {"PE signature", pe},
            {"optional header magic", pe + 24},
            {"version key", at - 34},
            {"fixed signature", at},
        };
        for (const auto& d : damages) {
            std::string broken = whole;
            broken[d.offset] ^= 0x55;
            EXPECT_EQ(parse(broken), std::nullopt) << d.what;
        }
    }
    EXPECT_EQ(parse(fixture("no_version64.dll")), std::nullopt);
}

TEST(FileVersion, InstalledReaderAnswersInsteadOfTheSystem) {
    RecordingFileVersionReader fake;
    fake.versions[u"C:\\a\\chrome.exe"] = u"120.0.1.2";
    {
        ScopedFileVersionReader scope(fake);
        EXPECT_EQ(fileVersion(u"C:\\a\\chrome.exe"), u"120.0.1.2");
        EXPECT_EQ(fileVersion(fixturePath("version_fixture64.dll")), u"");
    }
    // The fake records both queries, including the path it had no entry for and answered "" to.
    EXPECT_EQ(fake.queries.size(), 2u);
    // Once the scope has ended, the system's reader answers again and finds the fixture's real
    // version.
    EXPECT_EQ(fileVersion(fixturePath("version_fixture64.dll")), u"139.0.7258.66");
}

}  // namespace
}  // namespace platform
