#include <gtest/gtest.h>

#include <vector>

#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::Variant;
using vb::vec;

TEST(FileNameTokens, BothWays) {
    struct Case {
        const char* plain;
        const char* tokens;
    } cases[] = {
        {"a:b?c", "a[asc58]b[asc63]c"},
        {"C\\d\"e", "C[asc92]d[asc34]e"},
        {"/*<>|", "[asc47][asc42][asc60][asc62][asc124]"},
        {"报关单[1].xlsx", "报关单[1].xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(myFolder().set_文件名特殊字符处理(Variant(c.plain), 1), Variant(c.tokens));
        EXPECT_EQ(myFolder().set_文件名特殊字符处理(Variant(c.tokens), 2), Variant(c.plain));
        // Tokens are never encoded again: "[" and "]" are not in the table.
        EXPECT_EQ(myFolder().set_文件名特殊字符处理(Variant(c.tokens), 1), Variant(c.tokens));
    }
    // Literal token text that was never encoded is restored all the same.
    EXPECT_EQ(myFolder().set_文件名特殊字符处理(Variant("x[asc124]y"), 2), Variant("x|y"));
    EXPECT_EQ(myFolder().set_文件名特殊字符处理(Variant("a:b"), 9), Variant("a:b"));
    EXPECT_EQ(myFolder().set_文件名特殊字符处理(Variant(int32_t(12)), 1), Variant("12"));
}

TEST(FileNameTokens, ListsAndTheTable) {
    EXPECT_EQ(myFolder().set_文件名特殊字符处理(vec({Variant("a|b"), Variant("c")}), 1),
              vec({Variant("a[asc124]b"), Variant("c")}));
    // Positions the list does not have, and elements without text, give "".
    EXPECT_EQ(myFolder().set_文件名特殊字符处理(Variant(Array::vector({Variant("a:"), Variant(vb::null)}, 1)), 1),
              vec({Variant(""), Variant("a[asc58]"), Variant("")}));
    EXPECT_EQ(myFolder().set_文件名特殊字符处理(Variant(), 3),
              Variant("\\ □ 92\r/ □ 47\r: □ 58\r* □ 42\r? □ 63\r\" □ 34\r< □ 60\r> □ 62\r| □ 124"));
}

TEST(Base64, Rfc4648Vectors) {
    const char* vectors[][2] = {{"f", "Zg=="},     {"fo", "Zm8="},         {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        SCOPED_TRACE(v[0]);
        EXPECT_EQ(myClassFiles().get_base64编解码(vb::fromUtf8(v[0]), 1), Variant(v[1]));
        EXPECT_EQ(myClassFiles().get_base64编解码(vb::fromUtf8(v[1]), 2), Variant(v[0]));
    }
    EXPECT_EQ(myClassFiles().get_base64编解码(u"", 1), Variant());
    EXPECT_EQ(myClassFiles().get_base64编解码(u"Zg==", 3), Variant());
}

TEST(Base64, ChineseTextsGoThroughTheirAnsiBytes) {
    // Python: base64.b64encode(s.encode('gbk')).
    const char* cases[][2] = {{"中文", "1tDOxA=="},
                              {"报关单2024.pdf", "sai52LWlMjAyNC5wZGY="},
                              {"€", "gA=="}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(myClassFiles().get_base64编解码(vb::fromUtf8(c[0]), 1), Variant(c[1]));
        EXPECT_EQ(myClassFiles().get_base64编解码(vb::fromUtf8(c[1]), 2), Variant(c[0]));
    }
}

TEST(Base64, BadInputGivesEmpty) {
    // Missing padding is accepted; text after "=" is cut, in the caller's text too.
    vb::String cut = u"Zm8=tail";
    EXPECT_EQ(myClassFiles().Base64Decode(cut), Variant(Array::bytes(std::vector<uint8_t>{'f', 'o'})));
    EXPECT_EQ(cut, u"Zm8");
    EXPECT_EQ(myClassFiles().Base64Decode(u"Zm8"), Variant(Array::bytes(std::vector<uint8_t>{'f', 'o'})));
    for (const char16_t* bad : {u"Zm9v\nYmFy", u"Zm9 v", u"Zm9v-_", u"Zm9vY", u"", u"中文"}) {
        SCOPED_TRACE(vb::toUtf8(bad));
        EXPECT_EQ(myClassFiles().Base64Decode(bad), Variant());
    }
    EXPECT_EQ(myClassFiles().get_base64编解码(u"Zm9v\nYmFy", 2), Variant(""));
    Variant none(Array::bytes({}));
    EXPECT_EQ(myClassFiles().Base64Encode(none), Variant());
    Variant unsized(Array(vb::vbByte));
    EXPECT_EQ(myClassFiles().Base64Encode(unsized), Variant());
    Variant notBytes = vec({Variant(1)});
    EXPECT_EQ(myClassFiles().Base64Encode(notBytes), Variant());
}

// Decoding takes whole groups of four characters while it can and the rest one by one: every
// length round-trips, and a stray character or a "=" is found wherever it stands.
TEST(Base64, EveryLengthAndEveryPosition) {
    std::vector<uint8_t> bytes;
    for (size_t n = 1; n <= 40; ++n) {
        bytes.push_back(uint8_t(n * 37 + 11));
        Variant v(Array::bytes(bytes));
        const vb::String text = myClassFiles().Base64Encode(v).str();
        SCOPED_TRACE(vb::toUtf8(text));
        EXPECT_EQ(myClassFiles().Base64Decode(vb::String(text)), v);
        const vb::String bare = text.substr(0, text.find(u'='));
        for (size_t at = 0; at < bare.size(); ++at) {
            for (char16_t stray : {u'\n', u'-', u'\u00C0', u'中'}) {
                vb::String t = text;
                t.insert(at, 1, stray);
                EXPECT_EQ(myClassFiles().Base64Decode(t), Variant()) << at;
            }
            // A "=" ends the text: what stands before it is decoded, if it can be.
            vb::String cut = bare.substr(0, at) + u"=" + bare.substr(at);
            vb::String head = bare.substr(0, at);
            EXPECT_EQ(myClassFiles().Base64Decode(cut), myClassFiles().Base64Decode(vb::String(head))) << at;
            EXPECT_EQ(cut, head);
        }
    }
}

TEST(Base64, FileNames) {
    Variant names = vec({Variant("report.2024.pdf"), Variant("README"), Variant("报关单.xlsx")});
    const Variant encoded = myFolder().get_文件名称编解码(names, 1);
    // Python: base64.b64encode('report.2024'.encode('gbk')) and so on.
    const Variant want = vec({Variant("cmVwb3J0LjIwMjQ=.pdf"), Variant("UkVBRE1F"), Variant("sai52LWl.xlsx")});
    EXPECT_EQ(encoded, want);
    EXPECT_EQ(names, want);  // the caller's variable holds the list
    EXPECT_EQ(myFolder().get_文件名称编解码(names, 2),
              vec({Variant("report.2024.pdf"), Variant("README"), Variant("报关单.xlsx")}));
    // A single name becomes a one-element list; "+", "/" and "=" stay in the name.
    Variant one("?\?>.txt");
    EXPECT_EQ(myFolder().get_文件名称编解码(one, 1), vec({Variant("Pz8+.txt")}));
}

}  // namespace
}  // namespace qm
