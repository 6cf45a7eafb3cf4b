// Merging chosen rows or columns of a table into a list, and cutting a text into chunks or
// groups: get_取得一维数组_合并多行列, get_取得一维数组_分割字符串.
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// A cell at positions given as any value; nullopt where it cannot be read (a position that
// is no number or lies outside the table).
std::optional<vb::Variant> readCell(const vb::Array& a, const vb::Variant& row, const vb::Variant& col) {
    int32_t r = 0, c = 0;
    if (!vb::resume([&] { r = vb::CLng(row); c = vb::CLng(col); })) return std::nullopt;
    if (!arr::addressable(a, r, c)) return std::nullopt;
    return a.get(r, c);
}

// The text of an array's elements or of a value, joined without separator; nullopt when a
// part has no text form.
std::optional<vb::String> wholeText(const vb::Variant& v) {
    if (!v.isArray()) {
        std::optional<vb::String> t;
        vb::resume([&] { t = vb::CStr(v); });
        return t;
    }
    std::optional<vb::String> t;
    vb::resume([&] { t = vb::Join(v.array(), u""); });
    return t;
}

}  // namespace

vb::Variant MyArray::get_取得一维数组_合并多行列(const vb::Variant& data_RG, const vb::Variant& arr_index,
                                                int16_t mode, const vb::String& str_拼接符) {
    vb::Variant t = data_RG;
    if (arr::isRange(t)) t = vb::valueOr([&] { return arr::rangeValue(data_RG); }, vb::Variant());
    if (mode < 1 || mode > 4 || !t.isArray() || t.array().dims() != 2 || t.array().empty())
        return arr::unallocated();
    const vb::Array& a = t.array();
    const int32_t R = a.ubound(1), C = a.ubound(2);
    const bool perRow = mode == 2 || mode == 4;     // gather across columns, one entry per row
    const bool asText = mode == 1 || mode == 2;

    // The index list: as given, or every column (row) from 1.
    std::vector<vb::Variant> index;
    if (arr_index.isMissing()) {
        const int32_t n = perRow ? C : R;
        for (int32_t k = 1; k <= n; ++k) index.emplace_back(k);
    } else {
        vb::Variant given = arr_index;
        const vb::Variant list = get_取一维simple(given, 1, 3, 1, 1);
        if (list.isArray() && list.array().dims() == 1 && !list.array().empty())
            for (int64_t k = 0; k <= list.array().ubound(1); ++k) index.push_back(arr::cellAt(list.array(), k));
    }

    const int32_t entries = perRow ? R : C;
    vb::Array out = arr::allocate(0, int64_t(entries) - 1);
    // A cell that cannot be read contributes the empty text (or Empty), never the value the
    // same slot held for the previous row or column.
    std::vector<vb::Variant> gathered(index.size());
    for (int32_t e = 1; e <= entries; ++e) {
        for (size_t k = 0; k < index.size(); ++k) {
            const vb::Variant fixed(e);
            std::optional<vb::Variant> cell = perRow ? readCell(a, fixed, index[k]) : readCell(a, index[k], fixed);
            gathered[k] = cell ? std::move(*cell) : (asText ? vb::Variant(vb::String()) : vb::Variant());
        }
        if (asText) {
            vb::String joined;
            for (size_t k = 0; k < gathered.size(); ++k) {
                if (k) joined.append(str_拼接符);
                joined.append(vb::TextOf(gathered[k]));
            }
            arr::setCell(out, e - 1, vb::Variant(std::move(joined)));
        } else {
            arr::setCell(out, e - 1, vb::Variant(vb::Array::vector(gathered)));
        }
    }
    return vb::Variant(std::move(out));
}

vb::Variant MyArray::get_取得一维数组_分割字符串(const vb::Variant& arr_str, int16_t num, int16_t mode,
                                                const vb::String& 分隔符,
                                                int16_t 尾组字符数不足_添加进数组1不添加进数组2) {
    if (mode == 1) {
        const std::optional<vb::String> text = wholeText(arr_str);
        if (!text || text->empty() || num <= 0) return arr::unallocated();
        const int64_t L = int64_t(text->size());
        // The smallest whole number not below L / num, in integer arithmetic: no spreadsheet
        // host is needed for a rounding.
        int64_t count = (L + num - 1) / num;
        const bool shortLast = L % num != 0;
        if (尾组字符数不足_添加进数组1不添加进数组2 != 1 && shortLast) --count;
        std::vector<vb::String> chunks;
        chunks.reserve(size_t(count));
        for (int64_t i = 0; i < count; ++i) chunks.push_back(text->substr(size_t(i * num), size_t(num)));
        return vb::Variant(vb::Array::strings(std::move(chunks)));
    }
    if (mode != 2) return {};

    // The items: an array's elements from position 0, or the text split at the separator.
    std::vector<vb::Variant> items;
    vb::Variant split;
    if (arr_str.isArray()) {
        if (num == 1) return arr_str;
        const vb::Array& a = arr_str.array();
        if (a.dims() == 1 && !a.empty())
            for (int64_t k = 0; k <= a.ubound(1); ++k) items.push_back(arr::cellAt(a, k));
    } else {
        std::optional<vb::String> text;
        vb::resume([&] { text = vb::CStr(arr_str); });
        if (!text) return arr::unallocated();
        split = vb::Variant(vb::Split(*text, 分隔符));
        if (num == 1) return split;
        const vb::Array& a = split.array();
        for (size_t k = 0; k < a.size(); ++k) items.push_back(a.getLinear(k));
    }
    if (items.empty()) return arr::unallocated();

    // Groups of `num` items (all in one group when num is below 1), the last one smaller.
    const size_t size = num < 1 ? items.size() : size_t(num);
    std::vector<vb::String> groups;
    vb::String group;
    size_t inGroup = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        if (inGroup) group.append(分隔符);
        group.append(vb::TextOf(items[k]));
        if (++inGroup == size || k + 1 == items.size()) {
            groups.push_back(std::move(group));
            group.clear();
            inGroup = 0;
        }
    }
    return vb::Variant(vb::Array::strings(std::move(groups)));
}

}  // namespace qm
