// Group extraction with value filters of MyRegExp.
#include "lib/condition/my_regexp.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::Variant;

namespace {

// Whether an extracted value passes the comparison word of the condition.
bool passes(const String& value, const String& word, const String& against) {
    // No comparison word lets every value pass.
    if (word.empty()) return true;
    // A value or a bound that is not a number does not pass a comparison.
    if (word == u"大于")
        return vb::valueOr([&] { return vb::CDbl(Variant(value)) > vb::CDbl(Variant(against)); }, false);
    if (word == u"小于")
        return vb::valueOr([&] { return vb::CDbl(Variant(value)) < vb::CDbl(Variant(against)); }, false);
    // Containment ignores case on both sides.
    const bool has = vb::LCase(value).find(vb::LCase(against)) != String::npos;
    if (word == u"包含") return has;
    if (word == u"不含") return !has;
    return false;  // the length words let nothing pass here
}

}  // namespace

// Builds the separator-joined extraction for mode No: 1 every match, 2 the first, 3 the last, 5
// each match's position and length, 4 the text with every match removed; other modes extract
// nothing.
String MyRegExp::getSubMatches(const String& text, String pattern, bool /*Global1*/,
                               bool IgnoreCase, const String& str_replace,
                               const String& str_target, const String& 分隔符, int16_t No,
                               int32_t firstindex_修正, bool No1, bool 公共变量) {
    // A kept regex is reused only with 公共变量, and then keeps the Global and IgnoreCase settings it
    // was created with.
    if (!公共变量 || !reg_) {
        reg_ = RegExp::create();
        reg_->setGlobal(No != 2);
        reg_->setIgnoreCase(IgnoreCase);
    }
    RegExp& re = *reg_;
    if (No1) get_patt(pattern, 2, 1);
    // The pattern is split into the regex (element 1), a comparison word (2) and its bound (3),
    // which passes uses to filter each value.
    const Variant parts = get_patt_带值比较的表达式(pattern);
    const String word = vb::TextOf(parts.array().get(2));
    const String against = vb::TextOf(parts.array().get(3));
    re.setPattern(vb::TextOf(parts.array().get(1)));
    String result;
    const bool extracted = vb::resume([&] {
        if (No == 4) {
            // Mode 4 skips both the value filter and the trimming.
            result = re.replace(text, u"");
        } else if (re.test(text)) {
            std::vector<RegMatch> ms = re.execute(text);
            size_t from = 0, to = 0;
            if (No == 1 || No == 5) to = ms.size();
            else if (No == 2) to = ms.empty() ? 0 : 1;
            else if (No == 3 && !ms.empty()) { from = ms.size() - 1; to = ms.size(); }
            for (size_t k = from; k < to; ++k) {
                const RegMatch& m = ms[k];
                std::vector<String> values;
                // A match with capture groups contributes each group's text; one without groups
                // contributes the whole match.
                if (m.subMatches.empty()) values.push_back(m.value);
                for (const Variant& s : m.subMatches) values.push_back(vb::TextOf(s));
                for (const String& v : values) {
                    if (!passes(v, word, against)) continue;
                    result += 分隔符;
                    // Mode 5 writes the whole match's position and length for each passing value,
                    // so a match with two passing groups appears twice; firstIndex 3, length 2 and
                    // 修正 1 give "4,2".
                    if (No == 5) {
                        result += vb::fromUtf8(std::to_string(int64_t(m.firstIndex) + firstindex_修正));
                        result += u",";
                        result += vb::fromUtf8(std::to_string(m.length));
                    } else {
                        result += v;
                    }
                }
            }
            Variant trimmed(result);
            result = vb::TextOf(myClassFiles().get去除字符串首尾_双竖线(trimmed, 分隔符, 3, 1, 1));
        }
    });
    if (!extracted) result.clear();  // a rejected or runaway pattern extracts nothing
    // The replacement runs even when nothing was extracted.
    if (!str_replace.empty()) result = vb::Replace(result, str_replace, str_target);
    return result;
}

Variant MyRegExp::get_正则提取数据(const String& text, String pattern, bool Global1, bool IgnoreCase,
                                   const String& str_replace, const String& str_target,
                                   const String& 分隔符, int16_t No, bool bl) {
    if (bl) get_patt(pattern, 2, 1);
    // Always extracts only the first match, whatever No is; No chooses the shape: 1 text, 2 an
    // array split at the separator, anything else Empty.
    const String r = getSubMatches(text, pattern, Global1, IgnoreCase, str_replace, str_target,
                                   分隔符, 2, 1, false, false);
    if (No == 1) return Variant(r);
    if (No == 2) return Variant(vb::Split(r, 分隔符));
    return Variant();
}

Variant MyRegExp::get_正则批量提取数据(const Variant& data_1, String pattern, bool Global1,
                                       bool IgnoreCase, const String& str_replace,
                                       const String& str_target, const String& 分隔符,
                                       int16_t No2, bool No1, int16_t No, bool /*bl_中文关键字*/,
                                       bool 公共变量, bool 为空返原值) {
    std::vector<Variant> out;
    // What was built before a failure stays.
    vb::resume([&] {
        const Variant vec = kj::GetSimpleArray1D(Variant(data_1), 1, 2, 1, 1);
        if (!vec.isArray() || vec.array().dims() != 1) return;  // no values: the empty vector
        if (No1) get_patt(pattern, 2, 1);  // once for every element
        const vb::Array& a = vec.array();
        // Positions start at 0, so for a vector starting at 1 the first entry comes from an empty
        // element; an element without a text form is also treated as empty.
        for (int32_t k = 0; k <= a.ubound(); ++k) {
            String element;
            vb::resume([&] {
                if (k >= a.lbound()) element = vb::CStr(a.get(k));
            });
            String s = getSubMatches(element, pattern, Global1, IgnoreCase, str_replace, str_target,
                                     分隔符, No, 1, false, 公共变量);
            // With 为空返原值, an element whose extraction is empty is returned as it was.
            if (为空返原值 && s.empty()) s = element;
            if (No2 == 1) out.emplace_back(s);
            else if (No2 == 2) out.emplace_back(vb::Split(s, 分隔符));
            else out.emplace_back();
        }
    });
    return vb::Array::vector(std::move(out));
}

}  // namespace qm
