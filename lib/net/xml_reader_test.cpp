/*
 * Tests for the XML reader, run with gtest. The first test dumps each parsed tree in the text form
 * of testdata/xml_oracle.py and compares it, byte for byte, with a stored .dump file. The other
 * tests check lookup by local name, the other encodings, one failing input for each rule with a
 * fragment its reason must contain, and the size bound. The helpers json() and dump() must keep
 * writing exactly what the stored dumps hold, or every comparison fails.
 */
#include "lib/net/xml_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/files.h"

namespace qm::net {
namespace {

// Builds nesting for the depth cases: repeated("<a>", 300) is 900 bytes that open 300 levels and
// never close them.
std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// JSON text as Python's json.dumps writes it with ensure_ascii.
std::string json(vb::StringView s) {
    std::string out = "\"";
    for (char16_t c : s) {
        switch (c) {
            case u'"': out += "\\\""; break;
            case u'\\': out += "\\\\"; break;
            case u'\n': out += "\\n"; break;
            case u'\r': out += "\\r"; break;
            case u'\t': out += "\\t"; break;
            case u'\b': out += "\\b"; break;
            case u'\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c > 0x7e) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

// The form of testdata/xml_oracle.py.
void dump(const XmlElement& e, int depth, std::string& out) {
    // The dump sorts a copy of the attributes, by name and then by value, so attribute order in
    // the source never changes the output.
    auto attrs = e.attributes;
    std::sort(attrs.begin(), attrs.end());
    // Each level of depth indents the line by two more spaces; the children follow their parent in
    // document order.
    out += std::string(size_t(depth) * 2, ' ') + vb::toUtf8(e.name) + " [";
    for (size_t i = 0; i < attrs.size(); ++i)
        out += (i ? "," : "") + vb::toUtf8(attrs[i].first) + "=" + json(attrs[i].second);
    out += "] " + json(e.text) + "\n";
    for (const XmlElement& c : e.children) dump(c, depth + 1, out);
}

TEST(XmlReader, ReadsTheCasesAsPythonsEtreeDoes) {
    const char16_t* cases[] = {u"listing_namespace", u"listing_prefixed", u"mixed_content", u"fixture_listing"};
    for (const char16_t* name : cases) {
        SCOPED_TRACE(vb::toUtf8(name));
        // Paths are relative to the working directory and use backslashes; each case needs both
        // its .xml and its .dump file.
        const vb::String base = u"testdata\\xml\\" + vb::String(name);
        const auto xml = platform::readFile(base + u".xml");
        const auto want = platform::readFile(base + u".dump");
        ASSERT_TRUE(xml && want);
        const XmlDocument doc = parseXml(*xml);
        // Streaming the reason shows why a fixture failed to parse, rather than only that it
        // failed.
        ASSERT_TRUE(doc.root) << vb::toUtf8(doc.reason);
        std::string got;
        dump(*doc.root, 0, got);
        EXPECT_EQ(got, *want);
    }
}

// Both the prefixed Contents and the unprefixed one inside x match, in document order, and collect
// never returns the root itself; a missing child gives "" from childText and nullptr from child.
TEST(XmlReader, FindsElementsByLocalName) {
    const XmlDocument doc = parseXml(
        "<a:r xmlns:a='u'><a:Contents><a:Key>k1</a:Key></a:Contents><x><Contents><Key>k2</Key></Contents></x></a:r>");
    ASSERT_TRUE(doc.root);
    std::vector<const XmlElement*> found;
    doc.root->collect(u"Contents", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->childText(u"Key"), u"k1");
    EXPECT_EQ(found[1]->childText(u"Key"), u"k2");
    EXPECT_EQ(found[1]->childText(u"Size"), u"");
    EXPECT_EQ(found[1]->child(u"Size"), nullptr);
}

TEST(XmlReader, OtherEncodingsAreRead) {
    // UTF-16 with its mark, and GBK as the declaration names it.
    const std::string utf16("\xFF\xFE<\0r\0>\0\x2D\x4E<\0/\0r\0>\0", 18);
    const XmlDocument a = parseXml(utf16);
    ASSERT_TRUE(a.root) << vb::toUtf8(a.reason);
    EXPECT_EQ(a.root->text, u"中");
    // Four bytes in the encoding the declaration names, read as two characters.
    const XmlDocument b = parseXml("<?xml version=\"1.0\" encoding=\"GBK\"?><r>\xC4\xE3\xBA\xC3</r>");
    ASSERT_TRUE(b.root) << vb::toUtf8(b.reason);
    EXPECT_EQ(b.root->text, u"你好");
    // The UTF-8 byte-order mark is skipped and does not count as text before the root.
    const XmlDocument c = parseXml("\xEF\xBB\xBF<r>x</r>");
    ASSERT_TRUE(c.root);
    EXPECT_EQ(c.root->text, u"x");
}

TEST(XmlReader, WhatIsNotWellFormedGivesAReasonWithItsPlace) {
    struct Case {
        const char* name;
        std::string text;
        const char* reasonHas;
    };
    // Every case must leave root empty and give a reason containing reasonHas. The mismatched case
    // puts its wrong end tag after a line feed, so its fragment checks the reported line; 300
    // levels exceed kXmlMaxDepth.
    const Case cases[] = {
        {"empty", "", "缺少根元素"},
        {"cut off", "<r><Contents><Key>a", "缺少结束标记 </Key>"},
        {"mismatched", "<r>\n<a></b></r>", "第 2 行"},
        {"two roots", "<r/><r/>", "根元素之后"},
        {"text after the root", "<r/>x", "根元素之后"},
        {"text before the root", "x<r/>", "缺少根元素"},
        {"unknown entity", "<r>&nbsp;</r>", "未定义的实体 &nbsp;"},
        {"bare ampersand", "<r>a & b</r>", "实体引用"},
        {"reference to NUL", "<r>&#0;</r>", "无效的字符"},
        {"reference too large", "<r>&#x110000;</r>", "超出范围"},
        {"control character", "<r>\x01</r>", "无效的字符"},
        {"not UTF-8", "<r>\xC3\x28</r>", "UTF-8"},
        {"DOCTYPE", "<!DOCTYPE r [<!ENTITY a \"b\">]><r>&a;</r>", "DOCTYPE"},
        {"declaration not first", " <?xml version=\"1.0\"?><r/>", "XML 声明"},
        {"duplicate attribute", "<r a='1' a='2'/>", "重复"},
        {"attribute without quotes", "<r a=1/>", "引号"},
        {"< in an attribute", "<r a='<'/>", "属性值"},
        {"]]> in text", "<r>]]></r>", "]]>"},
        {"-- in a comment", "<r><!-- a -- b --></r>", "注释"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"klingon\"?><r/>", "不支持的编码"},
        {"odd UTF-16", std::string("\xFF\xFE<\0r", 5), "UTF-16"},
        {"too deep", repeated("<a>", 300), "嵌套超过 256 层"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlDocument doc = parseXml(c.text);
        EXPECT_FALSE(doc.root);
        // The reason is a UTF-16 string, so the UTF-8 fragment is converted before the search.
        EXPECT_NE(doc.reason.find(vb::fromUtf8(c.reasonHas)), vb::String::npos) << vb::toUtf8(doc.reason);
    }
    // 256 levels are fine.
    EXPECT_TRUE(parseXml(repeated("<a>", 256) + repeated("</a>", 256)).root);
}

TEST(XmlReader, ALargeDocumentIsReadOrRefusedWithinItsBound) {
    std::string big = "<r>";
    big.reserve(kXmlMaxBytes + 100);
    while (big.size() < 8 * 1024 * 1024) big += "<Contents><Key>k</Key><Size>1</Size></Contents>";
    big += "</r>";
    const XmlDocument doc = parseXml(big);
    ASSERT_TRUE(doc.root);
    EXPECT_GT(doc.root->children.size(), 100000u);
    // One byte over the bound. Spaces alone would also fail for lack of a root, so the "MB" check
    // confirms that the size rule is what refused it.
    std::string huge(kXmlMaxBytes + 1, ' ');
    const XmlDocument refused = parseXml(huge);
    EXPECT_FALSE(refused.root);
    EXPECT_NE(refused.reason.find(u"MB"), vb::String::npos);
}

}  // namespace
}  // namespace qm::net
