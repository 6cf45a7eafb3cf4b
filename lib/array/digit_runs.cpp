// Digit-run extraction: the run of a given number of digits in each element, optionally
// starting with, ending with or holding a given number.
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/value_rules.h"
#include "lib/condition/my_regexp.h"
#include "lib/files/kj_text.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// The pattern of the runs asked for; empty when `text` holds no "-" (then nothing matches).
vb::String runPattern(int32_t length, const vb::String& text) {
    const vb::String digits = vb::fromUtf8(std::to_string(length));
    if (text.empty() || text == u"20-等") return u"[0-9]{" + digits + u"}";
    int16_t where = 0;
    if (text.back() == u'-')
        where = 1;
    else if (text.front() == u'-')
        where = 2;
    else if (text.find(u'-') != vb::String::npos)
        where = 3;
    if (where == 0) return {};
    vb::String bare;
    for (char16_t c : text)
        if (c != u'-') bare.push_back(c);
    const int32_t z = vb::valueOr([&] { return vb::CLng(vb::Variant(bare)); }, int32_t(0));
    return myRegExp().get_patt_含指定str(vb::fromUtf8(std::to_string(z)), length, where, 2);
}

// The first match of the pattern in the element's text; nothing for no match, an empty
// match, an element without text or a failing expression.
std::optional<vb::String> runOf(const vb::Variant& element, const vb::String& pattern) {
    if (pattern.empty()) return std::nullopt;
    std::optional<vb::String> text = vb::TryCStr(element);
    if (!text) return std::nullopt;
    const vb::Variant matches = myRegExp().get_execute取值(*text, pattern, true, true, u"", u"", false);
    if (!matches.isArray() || !arr::addressable(matches.array(), 0)) return std::nullopt;
    const vb::Variant first = arr::cellAt(matches.array(), 0);
    if (!first.isArray() || !arr::addressable(first.array(), 0)) return std::nullopt;
    std::optional<vb::String> run = vb::TryCStr(arr::cellAt(first.array(), 0));
    if (!run || run->empty()) return std::nullopt;
    return run;
}

}  // namespace

vb::Variant MyArray::get_arr_提取数字处理(vb::Variant& data, int32_t length, int16_t mode,
                                          const vb::String& text) {
    vb::Array result(vb::vbVariant, {vb::Bound{1, 3}});
    data = kj::GetSimpleArray1D(data, 1, 2, 1, 1);
    if (mode < 1 || mode > 4) return vb::Variant(std::move(result));

    const std::optional<vb::Bound> b = arrayrules::boundsOf(data, 1);
    const int64_t n = b ? int64_t(b->upper) : -1;
    const vb::String pattern = runPattern(length, text);

    std::vector<vb::Variant> elements, runs, indexes;
    double mark = 0;
    for (int64_t i = 0; i <= n; ++i) {
        std::optional<vb::Variant> element = arrayrules::element(data, int32_t(i));
        std::optional<vb::String> run = element ? runOf(*element, pattern) : std::nullopt;
        if (mode == 1) {
            elements.push_back(element.value_or(vb::Variant()));
            runs.emplace_back(run.value_or(vb::String()));
            indexes.emplace_back(int32_t(i));
            continue;
        }
        if (!run) continue;
        if (mode == 2) {
            elements.push_back(*element);
            runs.emplace_back(*run);
            indexes.emplace_back(int32_t(i));
            continue;
        }
        // The largest (3) or smallest (4) run by value; ties keep the earlier element.
        const double v = vb::valueOr([&] { return vb::CDbl(vb::Variant(*run)); }, 0.0);
        if ((mode == 3 ? v > mark : v < mark) || mark == 0) {
            mark = v;
            result.at(1) = *element;
            result.at(2) = vb::Variant(*run);
            result.at(3) = vb::Variant(int32_t(i));
        }
    }
    if (mode == 1 || (mode == 2 && !elements.empty())) {
        result.at(1) = arr::vectorOf(std::move(elements));
        result.at(2) = arr::vectorOf(std::move(runs));
        result.at(3) = arr::vectorOf(std::move(indexes));
    }
    return vb::Variant(std::move(result));
}

}  // namespace qm
