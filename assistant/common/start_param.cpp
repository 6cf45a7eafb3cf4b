/*
 * Builds and takes apart the assistant's start string: a header in braces whose "_"-cut fields
 * name the separators, followed by a body of commands. argS picks the mode. encode joins names and
 * values into items and a body, and decode cuts a string into header, items, names and values.
 * Both start from resultArray's seven slots, finish with fillCommonSlots, and write names, values
 * and header back into the caller's variables. startStringOfCommandLine drops the program token
 * from a command line, and ownStartString applies it to this process's own line.
 */
#include "assistant/common/start_param.h"

#include <vector>

#include "lib/files/kj_text.h"
#include "platform/processes.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm::kj {

namespace {

// The sample quoted twice in the usage text; it is written under the default header.
constexpr vb::StringView kExample =
    u"{false_||_:_,_true} 执行操作:安装宏插件,安装SeleniumBasic||下载文件:dll文件||msgbox:hello,world!";

// Every brace goes, not only the outer pair, so "{tr{ue}" gives "true".
vb::String withoutBraces(vb::StringView text) {
    vb::String out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (c != u'{' && c != u'}') out.push_back(c);
    return out;
}

// The header fields; a header text without any character has none.
std::vector<vb::String> fieldsOf(vb::StringView headerText) {
    std::vector<vb::String> fields;
    if (headerText.empty()) return fields;
    size_t from = 0;
    for (;;) {
        // Adjacent or trailing underscores give empty fields: "a__b" gives "a", "", "b", and "a_"
        // gives "a", "".
        const size_t at = headerText.find(u'_', from);
        if (at == vb::StringView::npos) {
            fields.emplace_back(headerText.substr(from));
            return fields;
        }
        fields.emplace_back(headerText.substr(from, at - from));
        from = at + 1;
    }
}

// A separator field, or "" for one the header lacks; an empty one cuts nothing either.
vb::StringView separator(const std::vector<vb::String>& fields, size_t index) {
    return index < fields.size() ? vb::StringView(fields[index]) : vb::StringView();
}

// Callers pass only a non-empty separator, because an empty one would be found again at the same
// position without advancing. "a:1||" cut at "||" gives "a:1" and "", and a text without the
// separator gives itself alone.
std::vector<vb::String> cut(vb::StringView text, vb::StringView sep) {
    std::vector<vb::String> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        if (at == vb::StringView::npos) {
            parts.emplace_back(text.substr(from));
            return parts;
        }
        parts.emplace_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

vb::Variant stringsVector(const std::vector<vb::String>& texts) {
    return vb::Variant(vb::Array::strings(texts));
}

// An empty list gives "", and ["a","b"] with "||" gives "a||b".
vb::String joined(const std::vector<vb::String>& parts, vb::StringView sep) {
    vb::String out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(sep);
        out.append(parts[i]);
    }
    return out;
}

// A command's name and value: the text before the first separator, and the text between
// the first and the second (the rest is dropped, as the language has always cut it).
void splitCommand(vb::StringView item, vb::StringView sep, vb::Variant& name, vb::Variant& value) {
    // Callers only pass an item that holds the separator, so first is a real position.
    // "msgbox:a:b:c" with ":" gives name "msgbox" and value "a".
    const size_t first = item.find(sep);
    name = vb::Variant(vb::String(item.substr(0, first)));
    const size_t from = first + sep.size();
    const size_t second = item.find(sep, from);
    value = vb::Variant(vb::String(item.substr(from, second == vb::StringView::npos ? vb::StringView::npos
                                                                                    : second - from)));
}

// Missing, Empty and Null all count as no values given.
bool omitted(const vb::Variant& v) { return v.isMissing() || v.isEmpty() || v.isNull(); }

// The elements of a vector in order, whatever its lower bound; none when it is no array
// or is not sized.
std::vector<vb::Variant> elementsOf(const vb::Variant& v) {
    std::vector<vb::Variant> out;
    if (!v.isArray()) return out;
    const vb::Array& a = v.array();
    // Only a one-dimensional array yields elements; a table that reaches this point yields none.
    if (a.dims() != 1) return out;
    const vb::Bound b = a.bound(1);
    // Counting in 64 bits keeps ++i from overflowing when the upper bound is the largest 32-bit
    // value.
    for (int64_t i = b.lower; i <= b.upper; ++i) out.push_back(a.get(int32_t(i)));
    return out;
}

// The vector form of a name or value argument; a failing conversion leaves it as it is.
void toVector(vb::Variant& v) {
    vb::resume([&] {
        vb::Variant vector = GetSimpleArray1D(v, 1, 2, 1, 1);
        // Only an array result replaces the argument, so a non-array result also leaves it
        // untouched.
        if (vector.isArray()) v = std::move(vector);
    });
}

vb::String textOf(const vb::Variant& v) {
    // A value that cannot become text gives "", so a bad element yields an empty name or value
    // instead of an error.
    return vb::valueOr([&] { return vb::TextOf(v); }, vb::String());
}

vb::Variant resultArray() {
    // Slots 0 to 6 start Empty, and any slot a mode does not set stays Empty.
    vb::Array slots(vb::vbVariant, {vb::Bound{0, 6}});
    return vb::Variant(std::move(slots));
}

void fillCommonSlots(vb::Variant& result, const std::vector<vb::String>& fields, const vb::String& body,
                     const vb::Variant& names, const vb::Variant& values) {
    vb::Array& slots = result.arrayMut();
    slots.set(kStartFields, stringsVector(fields));
    slots.set(kStartBody, vb::Variant(body));
    slots.set(kStartNames, names);
    // Missing is stored as Empty, so this slot never holds Missing.
    slots.set(kStartValues, values.isMissing() ? vb::Variant() : values);
    // Whole is rebuilt from the fields and the body, not copied from the input. "{tr{ue__:}   a:1"
    // comes out as "{true__:} a:1", with one blank before the body.
    slots.set(kStartWhole, vb::Variant(u"{" + joined(fields, u"_") + u"} " + body));
    slots.set(kStartUsage, vb::Variant(startParamUsage()));
}

vb::Variant encode(vb::Variant& names, vb::Variant& values, vb::String& header) {
    // The default header is also written back into the caller's variable.
    if (header.empty()) header = vb::String(kDefaultStartHeader);
    const std::vector<vb::String> fields = fieldsOf(withoutBraces(header));
    const vb::StringView itemSep = separator(fields, kFieldItemSeparator);
    const vb::StringView nameSep = separator(fields, kFieldNameSeparator);

    toVector(names);
    std::vector<vb::String> items;
    vb::Variant itemSlot;
    // Without values, the items are the names as text, and the items slot keeps the names vector
    // itself.
    if (omitted(values)) {
        for (const vb::Variant& name : elementsOf(names)) items.push_back(textOf(name));
        itemSlot = names;
    } else {
        toVector(values);
        const std::vector<vb::Variant> nameList = elementsOf(names);
        const std::vector<vb::Variant> valueList = elementsOf(values);
        // Pairs run only to the shorter list, so three names and one value give one item. An empty
        // name separator gives no items at all.
        if (!nameSep.empty())
            for (size_t i = 0; i < nameList.size() && i < valueList.size(); ++i)
                items.push_back(textOf(nameList[i]) + vb::String(nameSep) + textOf(valueList[i]));
        itemSlot = stringsVector(items);
    }
    // An empty item separator leaves the body empty even when there are items.
    const vb::String body = itemSep.empty() ? vb::String() : joined(items, itemSep);

    vb::Variant result = resultArray();
    result.arrayMut().set(kStartItems, itemSlot);
    fillCommonSlots(result, fields, body, names, omitted(values) ? vb::Variant() : values);
    return result;
}

vb::Variant decode(vb::Variant& names, vb::Variant& values, vb::String& header, vb::StringView text) {
    // The header ends at the first "}" only. Without one, headerEnd is 0, the header and fields
    // are empty, and the whole text is the body.
    const size_t close = text.find(u'}');
    const size_t headerEnd = close == vb::StringView::npos ? 0 : close + 1;
    header = withoutBraces(text.substr(0, headerEnd));
    const std::vector<vb::String> fields = fieldsOf(header);
    const vb::StringView itemSep = separator(fields, kFieldItemSeparator);
    const vb::StringView nameSep = separator(fields, kFieldNameSeparator);

    vb::StringView rest = text.substr(headerEnd);
    while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
    const vb::String body(rest);

    vb::Variant result = resultArray();
    // This picks the case. "a:1||b:2" under "||" and ":" has items, "msgbox:hi" has only names,
    // and "msgbox" has neither.
    const bool hasItems = !itemSep.empty() && body.find(itemSep) != vb::String::npos;
    const bool hasNames = !nameSep.empty() && body.find(nameSep) != vb::String::npos;
    if (hasItems) {
        const std::vector<vb::String> items = cut(body, itemSep);
        // cut always returns at least one part, so the upper bound is at least 0.
        vb::Array nameArray(vb::vbVariant, {vb::Bound{0, int32_t(items.size()) - 1}});
        vb::Array valueArray(vb::vbVariant, {vb::Bound{0, int32_t(items.size()) - 1}});
        for (size_t i = 0; i < items.size(); ++i) {
            // An item without the name separator leaves its value Empty, so "{true_||} a:1||b"
            // gives the values [Empty|Empty].
            if (!nameSep.empty() && items[i].find(nameSep) != vb::String::npos)
                splitCommand(items[i], nameSep, nameArray.at(int32_t(i)), valueArray.at(int32_t(i)));
            else
                nameArray.set(int32_t(i), vb::Variant(items[i]));
        }
        names = vb::Variant(std::move(nameArray));
        values = vb::Variant(std::move(valueArray));
    } else if (hasNames) {
        vb::Variant name, value;
        splitCommand(body, nameSep, name, value);
        names = vb::Variant(vb::Array::vector({name}));
        values = vb::Variant(vb::Array::vector({value}));
    } else {
        // values is not assigned here, so the caller's values pass through to the slot.
        names = vb::Variant(vb::Array::vector({vb::Variant(body)}));
    }
    // As Split cuts it: an empty body has no items.
    if (!itemSep.empty())
        result.arrayMut().set(kStartItems, stringsVector(body.empty() ? std::vector<vb::String>() : cut(body, itemSep)));
    fillCommonSlots(result, fields, body, names, values);
    return result;
}

}  // namespace

vb::String startParamUsage() {
    const vb::String example(kExample);
    return vb::String(u"返子数组_说明0_header数组1_body字符串2body数组3_name数组4value数组5_arg字符串6\n") +
           u"         header格式为:{0是否打开窗体_1一级分隔符_2二级分隔符_3三级分隔符_4执行完是否结束进程}\n" +
           u"模式1：kj.argS(Array(\"执行操作\", \"下载文件\", \"msgbox\"), "
           u"Array(\"安装宏插件,安装SeleniumBasic\", \"dll文件\", \"hello,world!\"), \"\", 1)\n" +
           u"模式2：kj.argS(, , \"\", 2, \"" + example + u"\")\n" +
           u"启动例句：myClass.open_Application(\"\", \"qmHelper.exe\", \"" + example + u"\", 2)";
}

// Modes 1 and 2 dispatch. Any other mode leaves header untouched and ignores Arg.
vb::Variant argS(vb::Variant& names, vb::Variant& values, vb::String& header, int16_t No, vb::String& Arg) {
    if (No == 1) return encode(names, values, header);
    if (No == 2) return decode(names, values, header, Arg);
    vb::Variant result = resultArray();
    vb::Array& slots = result.arrayMut();
    slots.set(kStartUsage, vb::Variant(startParamUsage()));
    slots.set(kStartBody, vb::Variant(vb::String()));
    // Names and values pass through unchanged except that Missing becomes Empty.
    slots.set(kStartNames, names.isMissing() ? vb::Variant() : names);
    slots.set(kStartValues, values.isMissing() ? vb::Variant() : values);
    return result;
}

vb::Variant argSDecode(vb::StringView text) {
    // Missing values make a body without commands leave the values slot Empty.
    vb::Variant names = vb::Variant::missing(), values = vb::Variant::missing();
    vb::String header(kDefaultStartHeader);
    vb::String arg(text);
    return argS(names, values, header, 2, arg);
}

vb::String startStringOfCommandLine(vb::StringView line) {
    // The program's token as Windows reads the first one: up to the closing quote when it
    // starts with one, otherwise up to the first blank or tab.
    size_t at = 0;
    if (!line.empty() && line.front() == u'"') {
        const size_t close = line.find(u'"', 1);
        // An unclosed quote makes the whole line the token, so the rest is empty.
        at = close == vb::StringView::npos ? line.size() : close + 1;
    } else {
        while (at < line.size() && line[at] != u' ' && line[at] != u'\t') ++at;
    }
    while (at < line.size() && (line[at] == u' ' || line[at] == u'\t')) ++at;
    vb::StringView rest = line.substr(at);
    // Both ends must be quotes and the rest at least two characters long. A lone "\"" stays as it
    // is, and "\"\"" becomes "".
    if (rest.size() >= 2 && rest.front() == u'"' && rest.back() == u'"') rest = rest.substr(1, rest.size() - 2);
    return vb::String(rest);
}

vb::String ownStartString() { return startStringOfCommandLine(platform::ownCommandLine()); }

}  // namespace qm::kj
