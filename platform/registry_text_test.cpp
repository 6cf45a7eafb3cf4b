// The reader of regedit's text format: what regedit writes, what hand-written files hold
// (UTF-8, continued lines, deletions), and lines it cannot read, which it skips.
#include "platform/registry_text.h"

#include <gtest/gtest.h>

#include "runtime/codepage.h"

namespace {

using platform::RegistryRoot;
using platform::RegistryTree;

// Finds the key below the chosen root, then the value by its upper-cased name, because the values
// map is keyed that way: asking for "bytes" finds "Bytes". It gives nullptr when either the key or
// the value is missing.
const platform::RegistryValue* valueAt(const RegistryTree& t, RegistryRoot root, vb::StringView key,
                                       vb::StringView name) {
    const auto* node = t.root(root).find(key);
    if (!node) return nullptr;
    const auto it = node->values.find(vb::upperCased(name));
    return it == node->values.end() ? nullptr : &it->second.value;
}

vb::String textAt(const RegistryTree& t, vb::StringView key, vb::StringView name) {
    const auto* v = valueAt(t, RegistryRoot::LocalMachine, key, name);
    // "<missing>" stands in for an absent value so that a failed EXPECT_EQ prints a readable text
    // rather than dereferencing a null value.
    return v ? v->text() : u"<missing>";
}

TEST(RegistryText, Utf8WithContinuedHexLinesAndEscapes) {
    RegistryTree t;
    // The input mixes CRLF and bare LF endings, an indented comment, blanks after the key's
    // bracket, continued hex lines indented with spaces and a tab, and spaces around "=". Every
    // line must still be read, so none is skipped.
    const int skipped = t.apply(
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "  ; a comment, indented\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Qm\\软件]  \r\n"
        "\"路径\"=\"D:\\\\Tavrel软件\\\\\"\r\n"
        "\"Escapes\"=\"a\\\"b\\nc\\\\\"\r\n"
        "\"Bytes\"=hex:01,02,\\\r\n"
        "   03,04,\\\r\n"
        "\t05\r\n"
        "\"Typed\"=hex(2):41,00,\\\n"
        "  00,00\n"
        "\"Small\"=dword:2A\n"
        "@=\"default\"\n"
        "\"Blank\" = \"spaces around the sign\"\n");
    EXPECT_EQ(skipped, 0);
    // The path is asked in another case ("software\\QM"), which still matches because names ignore
    // case. The doubled backslashes of the file become single ones in the text.
    EXPECT_EQ(textAt(t, u"software\\QM\\软件", u"路径"), u"D:\\Tavrel软件\\");
    EXPECT_EQ(textAt(t, u"SOFTWARE\\Qm\\软件", u"Escapes"), u"a\"b\nc\\");
    const auto* bytes = valueAt(t, RegistryRoot::LocalMachine, u"SOFTWARE\\Qm\\软件", u"bytes");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->type, platform::kRegBinary);
    // The three continued lines join into one value of five bytes, 01 through 05.
    EXPECT_EQ(bytes->bytes, std::string("\x01\x02\x03\x04\x05"));
    const auto* typed = valueAt(t, RegistryRoot::LocalMachine, u"SOFTWARE\\Qm\\软件", u"Typed");
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->type, platform::kRegExpandSz);
    // The hex(2) bytes 41,00,00,00 are UTF-16LE "A" followed by its NUL, so the text read back is
    // "A".
    EXPECT_EQ(typed->text(), u"A");
    // dword:2A is 42, which shows that upper-case hexadecimal digits are read.
    EXPECT_EQ(valueAt(t, RegistryRoot::LocalMachine, u"SOFTWARE\\Qm\\软件", u"Small")->dword(), 42u);
    EXPECT_EQ(textAt(t, u"SOFTWARE\\Qm\\软件", u""), u"default");
    EXPECT_EQ(textAt(t, u"SOFTWARE\\Qm\\软件", u"Blank"), u"spaces around the sign");
    // The key line's first spelling is kept.
    EXPECT_EQ(t.root(RegistryRoot::LocalMachine).find(u"software")->name, u"SOFTWARE");
}

TEST(RegistryText, DeletionsOfKeysAndValues) {
    RegistryTree t;
    t.apply(
        "[HKLM\\A\\B\\C]\n\"v\"=\"1\"\n"
        "[HKLM\\A\\Keep]\n\"v\"=\"1\"\n\"w\"=\"2\"\n");
    // The second file works on the same tree. It deletes "a\b" in lower case, which takes C below
    // it. It also deletes a key and a value that were never there, and leaves "orphan" with no key
    // to go to.
    t.apply(
        "REGEDIT4\n"
        "[-HKEY_LOCAL_MACHINE\\a\\b]\n"
        "\"orphan\"=\"a value after a deleted key goes nowhere\"\n"
        "[-HKEY_LOCAL_MACHINE\\A\\Never\\There]\n"
        "[HKEY_LOCAL_MACHINE\\A\\KEEP]\n"
        "\"V\"=-\n"
        "\"missing\"=-\n");
    const auto& machine = t.root(RegistryRoot::LocalMachine);
    EXPECT_EQ(machine.find(u"A\\B"), nullptr);
    // Only Keep is left under A, and it keeps its first spelling even though the second file named
    // it "KEEP".
    EXPECT_EQ(machine.find(u"A")->subkeyNames(), std::vector<vb::String>{u"Keep"});
    EXPECT_EQ(valueAt(t, RegistryRoot::LocalMachine, u"A\\Keep", u"v"), nullptr);
    EXPECT_EQ(textAt(t, u"A\\Keep", u"w"), u"2");
    EXPECT_EQ(machine.find(u"A")->values.size(), 0u);
}

// What cannot be read is skipped, line by line; the lines around it still count.
TEST(RegistryText, BrokenLinesAreSkipped) {
    RegistryTree t;
    // Nine lines cannot be read: an unclosed string, junk after a value, a dword too large for 32
    // bits, a byte that is not hexadecimal, a one-digit byte, "hex(" without a type, bare text,
    // plain words and an unclosed key line. The HKEY_CLASSES_ROOT key and its value are not
    // counted.
    const int skipped = t.apply(
        "[HKEY_LOCAL_MACHINE\\Good]\n"
        "\"a\"=\"1\"\n"
        "\"unclosed\"=\"no end\n"
        "\"trailing\"=\"x\" junk\n"
        "\"number\"=dword:123456789\n"
        "\"notHex\"=hex:0g,01\n"
        "\"short\"=hex:1,02\n"
        "\"noType\"=hex(:01\n"
        "\"what\"=text\n"
        "just words\n"
        "[HKEY_LOCAL_MACHINE\\Unclosed\n"
        "\"b\"=\"2\"\n"
        "[HKEY_CLASSES_ROOT\\Other]\n"
        "\"c\"=\"another root is not ours\"\n"
        "[HKCU\\User]\n"
        "\"d\"=\"4\"\n");
    EXPECT_EQ(skipped, 9);
    EXPECT_EQ(textAt(t, u"Good", u"a"), u"1");
    // The key line that did not close changed nothing: "b" still went to Good.
    EXPECT_EQ(textAt(t, u"Good", u"b"), u"2");
    EXPECT_EQ(t.root(RegistryRoot::LocalMachine).subkeyNames(), std::vector<vb::String>{u"Good"});
    // Good holds only "a" and "b"; "c" went with its foreign root.
    EXPECT_EQ(t.root(RegistryRoot::LocalMachine).find(u"Good")->values.size(), 2u);
    EXPECT_EQ(valueAt(t, RegistryRoot::CurrentUser, u"User", u"d")->text(), u"4");
    // Values before any key have nowhere to go.
    RegistryTree early;
    // A value before any key is dropped without being counted as skipped, so the result is 0 while
    // K stays empty.
    EXPECT_EQ(early.apply("\"x\"=\"1\"\n[HKLM\\K]\n"), 0);
    EXPECT_TRUE(early.root(RegistryRoot::LocalMachine).find(u"K")->values.empty());
}

TEST(RegistryText, EncodingsAndOrder) {
    // UTF-16LE with its mark, as regedit writes.
    const std::u16string text = u"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\x]\r\n\"名\"=\"值\"\r\n";
    std::string bytes = "\xFF\xFE";
    // Each UTF-16 unit is written low byte first, after the FF FE mark.
    for (char16_t c : text) bytes += {char(c & 0xFF), char(c >> 8)};
    RegistryTree t;
    EXPECT_EQ(t.apply(bytes), 0);
    EXPECT_EQ(valueAt(t, RegistryRoot::CurrentUser, u"X", u"名")->text(), u"值");

    // REGEDIT4 in the ANSI code page, its hex(2) bytes too.
    const std::string gbk = vb::codepage::encode(u"中", vb::codepage::kAnsiCodePage);
    RegistryTree old;
    char hex[16];
    // The two bytes of the encoded character become the hex(2) text, followed by one 00 as its
    // terminator.
    std::snprintf(hex, sizeof hex, "%02x,%02x,00", uint8_t(gbk[0]), uint8_t(gbk[1]));
    EXPECT_EQ(old.apply("REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\"a\"=\"" + gbk + "\"\r\n\"e\"=hex(2):" + hex + "\r\n"), 0);
    EXPECT_EQ(valueAt(old, RegistryRoot::CurrentUser, u"x", u"a")->text(), u"中");
    EXPECT_EQ(valueAt(old, RegistryRoot::CurrentUser, u"x", u"e")->text(), u"中");

    // Subkeys in Windows' order: names upper-cased, compared by UTF-16 units.
    RegistryTree keys;
    // Upper-cased, the names compare as "A" < "A1" < "B" < "B2" < "_X" < "中". '_' (0x5F) follows
    // the capital letters, and 中 is above 0x7F. Without upper-casing, a lower-case "a" (0x61)
    // would come after "_x".
    keys.apply("[HKLM\\k\\b]\n[HKLM\\k\\_x]\n[HKLM\\k\\B2]\n[HKLM\\k\\a]\n[HKLM\\k\\中]\n[HKLM\\k\\A1]\n");
    EXPECT_EQ(keys.root(RegistryRoot::LocalMachine).find(u"k")->subkeyNames(),
              (std::vector<vb::String>{u"a", u"A1", u"b", u"B2", u"_x", u"中"}));
}

}  // namespace
