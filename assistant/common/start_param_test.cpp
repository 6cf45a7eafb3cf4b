#include "assistant/common/start_param.h"

#include <gtest/gtest.h>

#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/string.h"

namespace qm::kj {
namespace {

constexpr const char16_t* kExample =
    u"{false_||_:_,_true} 执行操作:安装宏插件,安装SeleniumBasic||下载文件:dll文件||msgbox:hello,world!";

// A slot as one line of text: a vector as [a|b], Empty as ~ and the empty text as "", so
// that a table row says at a glance which element is an empty text and which was never set.
vb::String show(const vb::Variant& v) {
    if (v.isEmpty()) return u"~";
    if (v.isMissing()) return u"<missing>";
    if (!v.isArray()) return v.isString() && vb::CStr(v).empty() ? u"\"\"" : vb::CStr(v);
    const vb::Array& a = v.array();
    if (a.dims() == 0) return u"[unsized]";
    vb::String out = u"[";
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
        if (i > a.lbound()) out += u"|";
        out += show(a.get(i));
    }
    return out + u"]";
}

vb::Variant slot(const vb::Variant& parts, int32_t i) { return parts.array().get(i); }

TEST(ArgSDecode, TakesTheStringApart) {
    struct Case {
        const char16_t* text;
        const char16_t *header, *fields, *body, *items, *names, *values, *whole;
    };
    const Case cases[] = {
        {kExample, u"false_||_:_,_true", u"[false||||:|,|true]",
         u"执行操作:安装宏插件,安装SeleniumBasic||下载文件:dll文件||msgbox:hello,world!",
         u"[执行操作:安装宏插件,安装SeleniumBasic|下载文件:dll文件|msgbox:hello,world!]",
         u"[执行操作|下载文件|msgbox]", u"[安装宏插件,安装SeleniumBasic|dll文件|hello,world!]", kExample},
        // Blanks after the header go; a blank after an item separator starts the next name.
        {u"{false_||_:_,_true}    a:1|| b:2", u"false_||_:_,_true", u"[false||||:|,|true]", u"a:1|| b:2",
         u"[a:1| b:2]", u"[a| b]", u"[1|2]", u"{false_||_:_,_true} a:1|| b:2"},
        // A value holding the name-value separator is cut at the second one.
        {u"{false_||_:_,_true} msgbox:a:b:c", u"false_||_:_,_true", u"[false||||:|,|true]", u"msgbox:a:b:c",
         u"[msgbox:a:b:c]", u"[msgbox]", u"[a]", u"{false_||_:_,_true} msgbox:a:b:c"},
        // A trailing item separator gives a last command with no name and no value.
        {u"{false_||_:_,_true} a:1||", u"false_||_:_,_true", u"[false||||:|,|true]", u"a:1||",
         u"[a:1|\"\"]", u"[a|\"\"]", u"[1|~]", u"{false_||_:_,_true} a:1||"},
        // No "}": no header, the whole text is the only name, the values stay as passed.
        {u"  msgbox:hi", u"", u"[]", u"msgbox:hi", u"~", u"[msgbox:hi]", u"~", u"{} msgbox:hi"},
        // Only a header: one empty name.
        {u"{false_||_:_,_true}", u"false_||_:_,_true", u"[false||||:|,|true]", u"\"\"", u"[]", u"[\"\"]", u"~",
         u"{false_||_:_,_true} "},
        // One field: the whole body is the one name. Two fields: items without values.
        {u"{true} a:1||b:2", u"true", u"[true]", u"a:1||b:2", u"~", u"[a:1||b:2]", u"~", u"{true} a:1||b:2"},
        {u"{true_||} a:1||b", u"true_||", u"[true|||]", u"a:1||b", u"[a:1|b]", u"[a:1|b]", u"[~|~]",
         u"{true_||} a:1||b"},
        // Braces inside the header are dropped; an empty separator field cuts nothing.
        {u"{tr{ue__:} a:1", u"true__:", u"[true|\"\"|:]", u"a:1", u"~", u"[a]", u"[1]", u"{true__:} a:1"},
        // A lone command without a value leaves the values as passed.
        {u"{false_||_:_,_true} msgbox", u"false_||_:_,_true", u"[false||||:|,|true]", u"msgbox", u"[msgbox]",
         u"[msgbox]", u"~", u"{false_||_:_,_true} msgbox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.text));
        vb::Variant names = vb::Variant::missing(), values = vb::Variant::missing();
        vb::String header = u"{false_||_:_,_true}";
        vb::String arg = c.text;
        const vb::Variant parts = argS(names, values, header, 2, arg);
        ASSERT_TRUE(parts.isArray());
        EXPECT_EQ(parts.array().lbound(), 0);
        EXPECT_EQ(parts.array().ubound(), 6);
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(show(slot(parts, kStartFields)), c.fields);
        EXPECT_EQ(show(slot(parts, kStartBody)), c.body);
        EXPECT_EQ(show(slot(parts, kStartItems)), c.items);
        EXPECT_EQ(show(slot(parts, kStartNames)), c.names);
        EXPECT_EQ(show(slot(parts, kStartValues)), c.values);
        EXPECT_EQ(show(slot(parts, kStartWhole)), c.whole);
        // The caller's variables hold what the slots hold.
        EXPECT_EQ(show(names), c.names);
        EXPECT_EQ(show(slot(parts, kStartUsage)), startParamUsage());
    }
}

TEST(ArgSDecode, ValuesNotDecodedStayAsThePassedOnes) {
    vb::Variant names, values = vb::Variant(u"kept");
    vb::String header, arg = u"{false_||_:_,_true} inputbox";
    const vb::Variant parts = argS(names, values, header, 2, arg);
    EXPECT_EQ(show(values), u"kept");
    EXPECT_EQ(show(slot(parts, kStartValues)), u"kept");
}

TEST(ArgSDecode, ALongStringIsTakenApartWhole) {
    // The length of the longest command line Windows passes.
    vb::String arg = u"{false_||_:_,_true} msgbox:";
    const size_t head = arg.size();
    arg.append(32767 - head, u'x');
    const vb::Variant parts = argSDecode(arg);
    EXPECT_EQ(vb::CStr(slot(parts, kStartValues).array().get(0)).size(), 32767 - head);
}

TEST(ArgSEncode, BuildsTheString) {
    struct Case {
        vb::Variant names, values;
        const char16_t* header;
        const char16_t *headerAfter, *items, *values5, *whole;
    };
    const vb::Variant threeNames(vb::Array::strings({u"执行操作", u"下载文件", u"msgbox"}));
    const vb::Variant threeValues(vb::Array::strings({u"安装宏插件,安装SeleniumBasic", u"dll文件", u"hello,world!"}));
    vb::Array column = vb::Array::table(2, 2);  // a table gives its first column
    column.set(1, 1, vb::Variant(u"a"));
    column.set(2, 1, vb::Variant(u"b"));
    column.set(1, 2, vb::Variant(u"not read"));
    const Case cases[] = {
        {threeNames, threeValues, u"", u"{false_||_:_,_true}",
         u"[执行操作:安装宏插件,安装SeleniumBasic|下载文件:dll文件|msgbox:hello,world!]",
         u"[安装宏插件,安装SeleniumBasic|dll文件|hello,world!]", kExample},
        // One name without values: the header, one blank, the name.
        {vb::Variant(u"注册dll文件"), vb::Variant::missing(), u"", u"{false_||_:_,_true}", u"[注册dll文件]", u"~",
         u"{false_||_:_,_true} 注册dll文件"},
        // A header without braces gives the same fields; the result has them.
        {vb::Variant(u"a"), vb::Variant(u"1"), u"true_;_=_,_false", u"true_;_=_,_false", u"[a=1]", u"[1]",
         u"{true_;_=_,_false} a=1"},
        // A name without a value at its position gives no command.
        {threeNames, vb::Variant(vb::Array::strings({u"x"})), u"", u"{false_||_:_,_true}", u"[执行操作:x]",
         u"[x]", u"{false_||_:_,_true} 执行操作:x"},
        {vb::Variant(std::move(column)), vb::Variant(vb::Array::strings({u"1", u"2"})), u"",
         u"{false_||_:_,_true}", u"[a:1|b:2]", u"[1|2]", u"{false_||_:_,_true} a:1||b:2"},
        // Without field 1 nothing joins the items; without field 2 no command is made.
        {threeNames, vb::Variant::missing(), u"{false}", u"{false}", u"[执行操作|下载文件|msgbox]", u"~",
         u"{false} "},
        {threeNames, threeValues, u"{false_||}", u"{false_||}", u"[]",
         u"[安装宏插件,安装SeleniumBasic|dll文件|hello,world!]", u"{false_||} "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.whole));
        vb::Variant names = c.names, values = c.values;
        vb::String header = c.header, arg;
        const vb::Variant parts = argS(names, values, header, 1, arg);
        EXPECT_EQ(header, c.headerAfter);
        EXPECT_EQ(show(slot(parts, kStartItems)), c.items);
        EXPECT_EQ(show(slot(parts, kStartValues)), c.values5);
        EXPECT_EQ(show(slot(parts, kStartWhole)), c.whole);
        // The names come back as a vector, in the caller's variable too.
        EXPECT_EQ(show(names), show(slot(parts, kStartNames)));
        EXPECT_TRUE(names.isArray());
    }
}

TEST(ArgS, EncodedStringsDecodeToTheirNamesAndValues) {
    vb::Variant names(vb::Array::strings({u"执行操作", u"下载文件", u"msgbox"}));
    vb::Variant values(vb::Array::strings({u"安装宏插件,安装SeleniumBasic", u"dll文件", u"hello,world!"}));
    vb::String header, arg;
    const vb::Variant encoded = argS(names, values, header, 1, arg);
    const vb::Variant decoded = argSDecode(vb::CStr(slot(encoded, kStartWhole)));
    EXPECT_EQ(show(slot(decoded, kStartNames)), show(names));
    EXPECT_EQ(show(slot(decoded, kStartValues)), show(values));
    EXPECT_EQ(show(slot(decoded, kStartFields)), u"[false||||:|,|true]");
}

TEST(ArgS, OtherModesGiveTheUsageAndWhatWasPassed) {
    vb::Variant names(u"n"), values(u"v");
    vb::String header, arg = kExample;
    const vb::Variant parts = argS(names, values, header, 0, arg);
    EXPECT_EQ(show(parts), u"[" + startParamUsage() + u"|~|\"\"|~|n|v|~]");
    EXPECT_EQ(header, u"");
}

TEST(ArgS, TheUsageTextHasItsFiveLines) {
    const vb::String usage = startParamUsage();
    std::vector<vb::String> lines;
    size_t from = 0;
    for (size_t at; (at = usage.find(u'\n', from)) != vb::String::npos; from = at + 1)
        lines.push_back(usage.substr(from, at - from));
    lines.push_back(usage.substr(from));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], u"返子数组_说明0_header数组1_body字符串2body数组3_name数组4value数组5_arg字符串6");
    EXPECT_EQ(lines[1], u"         header格式为:{0是否打开窗体_1一级分隔符_2二级分隔符_3三级分隔符_4执行完是否结束进程}");
    EXPECT_EQ(lines[2].rfind(u"模式1：", 0), 0u);
    EXPECT_EQ(lines[3].rfind(u"模式2：", 0), 0u);
    EXPECT_NE(lines[3].find(kExample), vb::String::npos);
    EXPECT_EQ(lines[4].rfind(u"启动例句：", 0), 0u);
    EXPECT_NE(lines[4].find(u"open_Application"), vb::String::npos);
}

// What a start hands the assistant: the program's token and the blanks after it go, one
// pair of quotes around the whole rest goes, and everything else stays as typed.
TEST(StartStringOfCommandLine, TheTextAfterTheProgram) {
    const struct {
        const char16_t *line, *text;
    } cases[] = {
        {u"qmHelper.exe", u""},
        {u"\"C:\\Program Files\\qm\\qmHelper.exe\"", u""},
        {u"\"C:\\Program Files\\qm\\qmHelper.exe\"  {false_||_:_,_true} msgbox:a  b", u"{false_||_:_,_true} msgbox:a  b"},
        {u"qmHelper.exe \t{true} x", u"{true} x"},
        // Quoted whole, as Wine passes one argument holding a blank.
        {u"Z:\\qmHelper.exe \"{false_||_:_,_true} msgbox:hello world\"", u"{false_||_:_,_true} msgbox:hello world"},
        // Quotes that do not enclose the whole rest stay.
        {u"qmHelper.exe \"{false_||_:_,_true}\" msgbox:x", u"\"{false_||_:_,_true}\" msgbox:x"},
        {u"qmHelper.exe msgbox:\"quoted\"", u"msgbox:\"quoted\""},
        {u"qmHelper.exe \"", u"\""},
        {u"qmHelper.exe \"\"", u""},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(startStringOfCommandLine(c.line), c.text) << vb::toUtf8(c.line);
    // Unwrapped, the header reads as written: field 0 is "false", not "\"false".
    const vb::Variant parts =
        argSDecode(startStringOfCommandLine(u"q.exe \"{false_||_:_,_true} msgbox:hello world\""));
    EXPECT_EQ(show(slot(parts, kStartFields)), u"[false||||:|,|true]");
    EXPECT_EQ(show(slot(parts, kStartValues)), u"[hello world]");
}

}  // namespace
}  // namespace qm::kj
