// Texts ordered by a run of digits inside them, such as the dates in file names: each text
// is keyed by its digits, "|" and the text, and the keys are compared as texts.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/value_rules.h"
#include "lib/condition/my_regexp.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

struct DigitKey {
    vb::String key;
    bool noDigits = false;  // no run and no filler: before every key with digits
    vb::String value;  // the text after the key's first "|"
    int64_t position = 0;
};

// The digit part of a text: the first run of the pattern, the filler of zeros where there is
// none (an empty filler when the width does not read as a number).
vb::String digitPart(RegExp& re, bool usable, const vb::String& text, const vb::String& filler) {
    if (!usable) return filler;
    return vb::valueOr(
        [&] {
            if (re.test(text)) {
                std::vector<RegMatch> m = re.execute(text);
                if (!m.empty()) return m.front().value;
            }
            return filler;
        },
        filler);
}

}  // namespace

vb::Variant MyArray::mySort_提取数字排序1D(const vb::Variant& arr1D, const vb::String& num,
                                           int32_t No, int32_t index修正) {
    if (No < 1 || No > 6) return {};
    RegExp& re = reg12();
    const bool usable = vb::resume([&] {
        re.setPattern(num.empty() ? vb::String(u"[0-9]+") : u"[0-9]{" + num + u"}");
        re.setGlobal(false);
    });
    // A text without a run counts as zeros of the width, as the width text reads as a number.
    vb::String filler;
    if (!num.empty()) {
        const int32_t width = vb::valueOr([&] { return vb::CLng(vb::Variant(num)); }, int32_t(0));
        if (width > 0 && width < 100000) filler.assign(size_t(width), u'0');
    }

    const std::optional<vb::Bound> b = arrayrules::boundsOf(arr1D, 1);
    const int64_t n = b ? int64_t(b->upper) : -1;
    std::vector<DigitKey> keys;
    if (n >= 0) keys.resize(size_t(n + 1));
    const bool withPositions = No >= 5;
    const int width = int(std::to_string(n + 1).size());
    for (int64_t i = 0; i <= n; ++i) {
        DigitKey& k = keys[size_t(i)];
        k.position = i;
        std::optional<vb::Variant> element = arrayrules::element(arr1D, int32_t(i));
        k.value = element ? arrayrules::textOrEmpty(*element) : vb::String();
        k.key = digitPart(re, usable, k.value, filler);
        k.noDigits = k.key.empty();
        if (withPositions) {
            k.key += k.value;
            k.key += u'|';
            // The position with as many digits as the element count has.
            std::string p = std::to_string(i);
            if (int(p.size()) < width) p.insert(0, size_t(width) - p.size(), '0');
            k.key += vb::fromUtf8(p);
        } else {
            k.key += u'|';
            k.key += k.value;
        }
    }
    std::stable_sort(keys.begin(), keys.end(), [](const DigitKey& a, const DigitKey& b) {
        if (a.noDigits != b.noDigits) return a.noDigits;
        return a.key < b.key;
    });

    if (No == 1 || No == 2) {
        if (keys.empty()) return {};
        return vb::Variant(No == 1 ? keys.back().value : keys.front().value);
    }
    std::vector<vb::Variant> out;
    out.reserve(keys.size());
    for (const DigitKey& k : keys) {
        if (No <= 4)
            out.emplace_back(k.value);
        else
            out.emplace_back(double(index修正) + double(k.position));
    }
    if (No == 4 || No == 6) std::reverse(out.begin(), out.end());
    return arr::vectorOf(std::move(out));
}

vb::Variant MyArray::mySort_提取数字排序2D(const vb::Variant& arr2D, const vb::String& num,
                                           int32_t col, int32_t No) {
    if (No < 1 || No > 4) return {};
    const std::optional<vb::Bound> rows = arrayrules::boundsOf(arr2D, 1);
    const std::optional<vb::Bound> cols = arrayrules::boundsOf(arr2D, 2);
    if (!rows || !cols) return {};
    const int64_t n = rows->upper, m = cols->upper;
    std::vector<vb::Variant> texts;
    for (int64_t i = 1; i <= n; ++i)
        texts.emplace_back(arrayrules::textOrEmpty(arr::cellAt(arr2D.array(), i, col)));
    // Row numbers from 1, by the digits, ascending (1, 3) or descending (2, 4).
    const vb::Variant p = mySort_提取数字排序1D(arr::vectorOf(std::move(texts)), num,
                                                No == 1 || No == 3 ? 5 : 6, 1);
    if (No >= 3) return p;
    if (n < 1 || m < 1) return {};
    vb::Array table = arr::allocate(1, n, 1, m);
    if (!table.isSized()) return {};
    for (int64_t i = 1; i <= n; ++i) {
        const int64_t source = int64_t(vb::valueOr([&] { return vb::CDbl(arr::cellAt(p.array(), i - 1)); }, 0.0));
        for (int64_t j = 1; j <= m; ++j)
            table.at(int32_t(i), int32_t(j)) = arr::cellAt(arr2D.array(), source, j);
    }
    return vb::Variant(std::move(table));
}

}  // namespace qm
