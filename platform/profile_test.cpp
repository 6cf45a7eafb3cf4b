// Profile files against kernel32: each scenario starts from a file (or none), runs profile
// calls, and records what each read returned and the file's bytes at the end. The
// Windows-target program run under Wine produces testdata/profile_goldens.txt
// (tools/gen-profile-goldens.sh); both targets then compare their own results with it, so
// the Linux implementation answers as kernel32 does and kernel32 still answers as recorded.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/codepage.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// One profile call of a scenario, run in order against the scenario's file.
struct Op {
    char kind;  // 'r' read, 'w' write
    const char* section;
    const char* key;
    const char* value;  // the value written, or the fallback of a read (UTF-8)
};

struct Scenario {
    const char* name;
    bool exists;        // whether the file exists before the calls
    std::string bytes;  // its bytes (texts in GBK where they hold Chinese)
    std::vector<Op> ops;
    // Where Wine's kernel32 rewrites the whole file in its own layout (blank lines dropped,
    // LF made CR LF), Windows and our implementation change only the line of the key: the
    // file we expect instead of the recorded one. Reads are held to the recording all the same.
    const char* ownFile = nullptr;
};

// UTF-8 text as code page 936 bytes, to build files the way a Chinese-locale program writes them.
std::string gbk(const char* utf8) { return vb::codepage::encode(vb::fromUtf8(utf8), 936); }

// A 300-byte value: 254 'x', a two-byte character filling bytes 255 and 256, then 44 'y'; a cut at
// 255 bytes would split the character.
const std::string k300 = std::string(254, 'x') + gbk("中") + std::string(44, 'y');

// Each name is the key of its golden line, so the names must be unique and must not contain a tab.
std::vector<Scenario> scenarios() {
    return {
        {"missing file read", false, "", {{'r', "s", "k", "dflt"}, {'r', "s", "k", ""}}},
        {"missing file write creates it", false, "", {{'w', "ftp操作", "host", "a"}, {'w', "ftp操作", "port", "21"}, {'r', "ftp操作", "host", ""}}},
        {"gbk section key value", true, gbk("[ftp操作]\r\nhost=主机\r\n远程目录=/上传\r\n"),
         {{'r', "ftp操作", "host", ""}, {'r', "ftp操作", "远程目录", ""}, {'r', "FTP操作", "HOST", ""}}},
        {"case of names", true, "[Sec]\r\nKey=v\r\n",
         {{'r', "sec", "key", "-"}, {'r', "SEC", "KEY", "-"}, {'w', "sEC", "kEY", "w"}, {'r', "Sec", "Key", "-"}}},
        {"missing section and key", true, "[a]\r\nk=v\r\n",
         {{'r', "b", "k", "none"}, {'r', "a", "x", "none"}, {'r', "a", "k", "none"}}},
        {"empty values", true, "[a]\r\nk=\r\nj\r\n",
         {{'r', "a", "k", "d"}, {'r', "a", "j", "d"}, {'w', "a", "k", ""}, {'w', "a", "new", ""}}},
        {"long value with gbk across byte 255", true, "[a]\r\nk=" + k300 + "\r\n",
         {{'r', "a", "k", ""}}},
        {"write long value", false, "", {{'w', "a", "k", "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"}, {'r', "a", "k", ""}}},
        {"blanks and quotes around values", true,
         "[a]\r\n  k1 =  v1  \r\nk2=\"q2\"\r\nk3='q3'\r\nk4=\"q4\r\nk5=\" q5 \"\r\nk6=\"a\"b\"\r\nk7=\t\tv7\t\r\n",
         {{'r', "a", "k1", ""}, {'r', "a", "k2", ""}, {'r', "a", "k3", ""}, {'r', "a", "k4", ""},
          {'r', "a", "k5", ""}, {'r', "a", "k6", ""}, {'r', "a", "k7", ""}, {'r', " a ", " k1 ", ""}}},
        {"duplicate sections", true, "[a]\r\nk=1\r\n[b]\r\nk=2\r\n[A]\r\nk=3\r\nj=4\r\n",
         {{'r', "a", "k", ""}, {'r', "a", "j", "none"}, {'w', "a", "j", "5"}, {'r', "a", "j", ""}}},
        {"duplicate keys", true, "[a]\r\nk=1\r\nk=2\r\n", {{'r', "a", "k", ""}, {'w', "a", "k", "3"}}},
        {"comments", true, "; top\r\n[a]\r\n;k=1\r\nk=2\r\n# hash=3\r\n",
         {{'r', "a", "k", ""}, {'r', "a", ";k", "none"}, {'r', "a", "# hash", "none"}, {'w', "a", "z", "9"}}},
        {"lf only file", true, "[a]\nk=1\nj=2\n", {{'r', "a", "j", ""}, {'w', "a", "k", "x"}}, "[a]\nk=x\nj=2\n"},
        {"cr only file", true, "[a]\rk=1\rj=2\r", {{'r', "a", "j", ""}}},
        {"no final line break", true, "[a]\r\nk=1", {{'r', "a", "k", ""}, {'w', "a", "j", "2"}}},
        {"keys before any section", true, "k=0\r\n[a]\r\nk=1\r\n", {{'r', "", "k", "none"}, {'r', "a", "k", ""}}},
        {"write new section at end", true, "[a]\r\nk=1\r\n", {{'w', "b", "k", "2"}, {'w', "a", "j", "3"}}},
        {"replace value keeps order", true, "[a]\r\nx=1\r\nk=old\r\ny=2\r\n\r\n[b]\r\nz=3\r\n",
         {{'w', "a", "k", "new"}, {'w', "b", "w", "4"}},
         "[a]\r\nx=1\r\nk=new\r\ny=2\r\n\r\n[b]\r\nz=3\r\nw=4\r\n"},
        {"same value written again", true, "[a]\r\nk=1\r\n", {{'w', "a", "k", "1"}}},
        {"blank lines", true, "\r\n\r\n[a]\r\n\r\nk=1\r\n\r\n\r\n[b]\r\nj=2\r\n", {{'r', "b", "j", ""}, {'w', "a", "m", "5"}},
         "\r\n\r\n[a]\r\n\r\nk=1\r\nm=5\r\n\r\n\r\n[b]\r\nj=2\r\n"},
        {"section header oddities", true, "[ a ]\r\nk=1\r\n[b] trailing\r\nk=2\r\n[c\r\nk=3\r\n  [d]\r\nk=4\r\n",
         {{'r', "a", "k", "none"}, {'r', " a ", "k", "none"}, {'r', "b", "k", "none"}, {'r', "c", "k", "none"}, {'r', "d", "k", "none"}}},
        {"equals in value", true, "[a]\r\nk=a=b\r\n", {{'r', "a", "k", ""}}},
        {"nul bytes", true, std::string("[a]\r\nk=1\0x\r\nj=2\r\n", 16), {{'r', "a", "k", ""}, {'r', "a", "j", ""}}},
        {"broken gbk", true, "[a]\r\nk=\xD6\r\nj=\x81\x20z\r\n", {{'r', "a", "k", ""}, {'r', "a", "j", ""}}},
        {"utf-8 bom", true, "\xEF\xBB\xBF[a]\r\nk=\xE4\xB8\xAD\r\n", {{'r', "a", "k", ""}, {'w', "a", "j", "文"}}},
        {"utf-16 bom", true, std::string("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\x2D\x4E\r\0\n\0", 22), {{'r', "a", "k", ""}, {'w', "a", "k", "文"}}},
        {"write trims blanks", false, "", {{'w', " a ", " k ", "  v  "}, {'r', "a", "k", ""}}},
        {"write key without equals", true, "[a]\r\nj\r\n", {{'w', "a", "j", "x"}, {'r', "a", "j", ""}}},
        {"write quoted value", false, "", {{'w', "a", "k", "\"q\""}, {'r', "a", "k", ""}}},
        {"write into odd header", true, "  [ a ]  \r\n  k = 1 \r\n", {{'w', "a", "k", "2"}, {'w', "a", "j", "3"}}, "  [ a ]  \r\nk=2\r\nj=3\r\n"},
        {"value written with chinese", true, gbk("[浏览器路径]\r\n"),
         {{'w', "浏览器路径", "chrome", "C:\\Program Files\\谷歌\\chrome.exe"}, {'r', "浏览器路径", "chrome", ""}}},
        {"empty file", true, "", {{'r', "a", "k", "d"}, {'w', "a", "k", "v"}}},
        {"line without equals", true, "[a]\r\njunk line\r\nk=1\r\n", {{'r', "a", "junk line", "d"}, {'r', "a", "k", ""}}},
    };
}

// Two uppercase hex digits per byte, high nibble first ("A\n" gives "410A"), so tabs, line breaks
// and NULs in results cannot break the tab-separated golden line.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The whole file as bytes; a file that cannot be opened yields an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One golden line: the scenario's name, the hex of each read's result (UTF-8), and the hex
// of the file's bytes at the end ("-" when there is no file).
std::string run(const Scenario& s, const fs::path& dir, int number) {
    // Files are numbered by the scenario's position; a leftover from an earlier run is removed so
    // that only `exists` decides whether a file is there.
    const fs::path file = dir / ("p" + std::to_string(number) + ".ini");
    fs::remove(file);
    if (s.exists) {
        std::ofstream out(file, std::ios::binary);
        out << s.bytes;
    }
    const vb::String path = platform::fromNative(file);
    std::string line = s.name;
    line += '\t';
    bool first = true;
    for (const Op& op : s.ops) {
        const vb::String section = vb::fromUtf8(op.section), key = vb::fromUtf8(op.key),
                         value = vb::fromUtf8(op.value);
        // Reads add their hex result, comma-separated (reads of "dflt" then "" give "64666C74,");
        // a write's return value is not recorded, only its effect on the file bytes.
        if (op.kind == 'r') {
            if (!first) line += ',';
            first = false;
            line += hex(vb::toUtf8(platform::readProfileString(section, key, value, path)));
        } else {
            platform::writeProfileString(section, key, value, path);
        }
    }
    line += '\t';
    // "-" tells a missing file apart from an empty one, whose hex is "".
    line += fs::exists(file) ? hex(readAll(file)) : "-";
    return line;
}

fs::path goldenFile() {
    const char* data = std::getenv("QM_TESTDATA");
    // The golden file is read from QM_TESTDATA when it is set, otherwise from a testdata folder
    // relative to the working directory.
    return fs::path(data ? data : "testdata") / "profile_goldens.txt";
}

TEST(Profile, AnswersAsKernel32) {
    // The process id in the folder name keeps runs that happen at the same time apart.
    const fs::path dir = fs::temp_directory_path() / ("qm_profile_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> lines;
    int number = 0;
    for (const Scenario& s : scenarios()) lines.push_back(run(s, dir, number++));
    // The folder is removed before any comparison, so a failing ASSERT below leaves no files
    // behind.
    fs::remove_all(dir);

    // With QM_WRITE_PROFILE_GOLDENS set, the lines are written to that path and the comparison is
    // skipped; this is how the golden file is produced.
    if (const char* out = std::getenv("QM_WRITE_PROFILE_GOLDENS")) {
        std::ofstream golden(platform::toNative(vb::fromUtf8(out)), std::ios::binary);
        for (const std::string& l : lines) golden << l << '\n';
        GTEST_SKIP() << "goldens written to " << out;
    }
    std::map<std::string, std::string> expected;
    std::istringstream in(readAll(goldenFile()));
    // Golden lines are keyed by the text before their first tab, the scenario's name.
    for (std::string l; std::getline(in, l);) expected[l.substr(0, l.find('\t'))] = l;
    ASSERT_FALSE(expected.empty()) << goldenFile();
    size_t i = 0;
    for (const Scenario& s : scenarios()) {
        const std::string& l = lines[i++];
        SCOPED_TRACE(s.name);
        // operator[] inserts an empty line for a name with no golden line, which the next
        // assertion reports.
        const std::string& want = expected[s.name];
        ASSERT_FALSE(want.empty()) << "no golden line: run tools/gen-profile-goldens.sh";
        // The last tab separates the reads from the file bytes; the hex has no tabs, so rfind
        // finds that separator.
        const size_t cut = l.rfind('\t'), wantCut = want.rfind('\t');
        EXPECT_EQ(l.substr(0, cut), want.substr(0, wantCut)) << "reads";
        std::string wantFile = want.substr(wantCut + 1);
#ifndef _WIN32
        // Outside Windows, a scenario with its own file replaces the recorded bytes; the reads are
        // compared with the recording either way.
        if (s.ownFile) wantFile = hex(s.ownFile);
#endif
        EXPECT_EQ(l.substr(cut + 1), wantFile) << "file bytes";
    }
}

}  // namespace
