// Joining arrays to text: tables into lines, tables and lists with nested cells, one row or
// column, chosen rows or columns. The logging route renders arrays through the first three.
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// Each joiner knows its own separator words only; the word is replaced in the caller's
// variable too.
void replaceWord(vb::String& sep, vb::StringView word, vb::StringView character) {
    if (sep == word) sep = vb::String(character);
}

// The text a cell contributes to a join (Empty gives ""); none for an array, an object
// (whatever its default value) or a value without a text form (Null), which makes the whole
// join fail.
std::optional<vb::String> cellText(const vb::Variant& v) {
    if (v.isObject()) return std::nullopt;
    return vb::TryCStr(v);
}

bool appendCellText(vb::String& out, const vb::Variant& v) {
    if (v.isString()) {
        out.append(v.str());
        return true;
    }
    std::optional<vb::String> t = cellText(v);
    if (!t) return false;
    out.append(*t);
    return true;
}

// Appends the cells' texts separated by `sep` to `out`; on a failing cell `out` is put back
// as it was and false returned.
template <class CellAt>
bool appendJoined(vb::String& out, int64_t first, int64_t last, vb::StringView sep, CellAt cell) {
    const size_t mark = out.size();
    for (int64_t k = first; k <= last; ++k) {
        if (k > first) out.append(sep);
        if (!appendCellText(out, cell(k))) {
            out.resize(mark);
            return false;
        }
    }
    return true;
}

// A cell of a table known to hold (i, j), without copying it where the storage allows.
const vb::Variant& cellRef(const vb::Array& a, int64_t i, int64_t j, vb::Variant& tmp) {
    if (a.elemType() != vb::vbByte) return a.cat(int32_t(i), int32_t(j));
    tmp = a.get(int32_t(i), int32_t(j));
    return tmp;
}

bool isEmptyText(const vb::Variant& v) { return v.isEmpty() || (v.isString() && v.str().empty()); }

// The table a joiner works on: a range's values, else the value itself.
vb::Variant tableOf(const vb::Variant& data) {
    if (!arr::isRange(data)) return data;
    return vb::valueOr([&] { return arr::rangeValue(data); }, vb::Variant());
}

bool isTable(const vb::Variant& v) { return v.isArray() && v.array().dims() == 2 && !v.array().empty(); }

// Lines collected either into one text (with the lines' separator between them) or into a
// list, depending on what the caller asked for.
class Lines {
public:
    Lines(bool asOneText, vb::StringView separator) : oneText_(asOneText), separator_(separator) {}
    // The buffer the next line is appended to; commit() or the line is dropped.
    vb::String& begin() {
        mark_ = text_.size();
        if (oneText_ && count_ > 0) text_.append(separator_);
        lineStart_ = text_.size();
        return text_;
    }
    void commit() {
        ++count_;
        if (!oneText_) {
            list_.emplace_back(vb::Variant(text_.substr(lineStart_)));
            text_.clear();
        }
    }
    void drop() { text_.resize(mark_); }
    size_t count() const { return count_; }
    vb::String& text() { return text_; }
    std::vector<vb::Variant>& list() { return list_; }

private:
    bool oneText_;
    vb::StringView separator_;
    vb::String text_;
    std::vector<vb::Variant> list_;
    size_t count_ = 0, mark_ = 0, lineStart_ = 0;
};

// get_String_接拼二维纯数组 after the separator words are replaced.
vb::Variant joinPlainTable(const vb::Variant& source, vb::StringView colSep, vb::StringView rowSep,
                           int16_t direction, int16_t resultKind, int16_t keepEmpty) {
    const vb::Variant t = tableOf(source);
    const bool byRows = direction == 1;
    Lines lines(resultKind == 1, byRows ? rowSep : colSep);
    if (isTable(t) && (direction == 1 || direction == 2)) {
        const vb::Array& a = t.array();
        const vb::Bound rows = a.bound(1), cols = a.bound(2);
        vb::Variant tmp;
        if (byRows) {
            for (int64_t i = rows.lower; i <= rows.upper; ++i) {
                if (keepEmpty != 1 && isEmptyText(arr::cellAt(a, i, cols.lower))) continue;
                vb::String& out = lines.begin();
                if (appendJoined(out, cols.lower, cols.upper, colSep,
                                 [&](int64_t j) { return cellRef(a, i, j, tmp); }))
                    lines.commit();
                else
                    lines.drop();
            }
        } else {
            for (int64_t j = cols.lower; j <= cols.upper; ++j) {
                // The leading cell of a column is row 1, whatever the rows' lower bound.
                if (keepEmpty != 1 && isEmptyText(arr::cellAt(a, 1, j))) continue;
                vb::String& out = lines.begin();
                if (appendJoined(out, rows.lower, rows.upper, rowSep,
                                 [&](int64_t i) { return cellRef(a, i, j, tmp); }))
                    lines.commit();
                else
                    lines.drop();
            }
        }
    }
    if (resultKind == 1) return lines.count() ? vb::Variant(std::move(lines.text())) : vb::Variant();
    if (resultKind == 2) return vb::Variant(vb::Array::vector(std::move(lines.list())));
    return {};
}


// A one-dimensional array's elements joined by `sep`; none when an element has no text.
std::optional<vb::String> joinVector(const vb::Variant& v, vb::StringView sep) {
    if (!v.isArray() || v.array().dims() != 1) return std::nullopt;
    const vb::Array& a = v.array();
    if (a.empty()) return vb::String();
    vb::String out;
    const vb::Bound b = a.bound(1);
    if (!appendJoined(out, b.lower, b.upper, sep, [&](int64_t k) { return a.get(int32_t(k)); }))
        return std::nullopt;
    return out;
}

int16_t kindOf(const vb::Variant& v) { return myArray().arr_get_具体数组种类(v).integer(); }

vb::Variant valuesOfList(const vb::Variant& list) {
    return vb::valueOr([&] { return vb::callByName(list, u"valueS", vb::CallKind::Get, {}); }, vb::Variant());
}

// A nested cell as text: a vector joined by `sub`, a table joined rows across with `sub`
// between cells and `innerRowSep` between rows, a SeleniumBasic list's values joined by
// `sub`. Any other cell, and a nested cell that cannot be joined, stays as it is.
vb::Variant nestedCell(const vb::Variant& cell, vb::StringView sub, vb::StringView innerRowSep) {
    std::optional<vb::String> text;
    switch (kindOf(cell)) {
        case kKindVector: text = joinVector(cell, sub); break;
        case kKindTable: {
            const vb::Variant t = joinPlainTable(cell, sub, innerRowSep, 1, 1, 1);
            text = t.isString() ? vb::String(t.str()) : vb::String();
            break;
        }
        case kKindList: text = joinVector(valuesOfList(cell), sub); break;
        default: break;
    }
    return text ? vb::Variant(std::move(*text)) : cell;
}

// get_String_接拼二维 after the separator words are replaced.
vb::String joinTable(const vb::Variant& source, vb::StringView colSep, vb::StringView rowSep,
                     vb::StringView sub, int16_t mode) {
    if (mode == 1) {
        const vb::Variant t = joinPlainTable(source, colSep, rowSep, 1, 1, 1);
        return t.isString() ? vb::String(t.str()) : vb::String();
    }
    if (mode != 2) return {};
    const vb::Variant t = tableOf(source);
    if (!isTable(t)) return {};
    const vb::Array& a = t.array();
    const vb::Bound rows = a.bound(1), cols = a.bound(2);
    vb::String out;
    std::vector<vb::Variant> cells;
    for (int64_t i = rows.lower; i <= rows.upper; ++i) {
        if (i > rows.lower) out.append(rowSep);
        cells.clear();
        for (int64_t j = cols.lower; j <= cols.upper; ++j) cells.push_back(nestedCell(arr::cellAt(a, i, j), sub, u"\n"));
        // A row with a cell that is still an array or an object gives an empty line.
        appendJoined(out, 0, int64_t(cells.size()) - 1, colSep, [&](int64_t k) -> const vb::Variant& { return cells[size_t(k)]; });
    }
    return out;
}

// get_String_接拼一维嵌套 after the separator words are replaced.
vb::String joinNestedList(const vb::Variant& source, vb::StringView colSep, vb::StringView rowSep,
                          vb::StringView sub, int16_t mode) {
    const vb::Variant data = arr::isList(source) ? valuesOfList(source) : source;
    if (!data.isArray() || data.array().dims() != 1 || data.array().empty()) return {};
    const vb::Array& a = data.array();
    const vb::Bound b = a.bound(1);
    vb::String out;
    for (int64_t i = b.lower; i <= b.upper; ++i) {
        vb::Variant e = a.get(int32_t(i));
        if (arr::isList(e)) e = valuesOfList(e);
        const int16_t kind = kindOf(e);
        vb::Variant line = e;
        if (mode == 1) {
            if (kind == kKindVector) {
                if (auto t = joinVector(e, colSep)) line = vb::Variant(std::move(*t));
            } else if (kind == kKindTable) {
                line = joinPlainTable(e, colSep, rowSep, 1, 1, 1);
            }
        } else if (mode == 2) {
            if (kind == kKindVector || kind == kKindVectorOfArrays) {
                vb::Array inner = e.array();
                const vb::Bound ib = inner.bound(1);
                for (int64_t k = ib.lower; k <= ib.upper; ++k)
                    arr::setCell(inner, k, nestedCell(inner.get(int32_t(k)), sub, rowSep));
                if (auto t = joinVector(vb::Variant(std::move(inner)), colSep)) line = vb::Variant(std::move(*t));
            } else if (kind == kKindTable || kind == kKindTableOfArrays) {
                line = vb::Variant(joinTable(e, u"\t", rowSep, sub, 2));
            }
        }
        if (i > b.lower) out.append(rowSep);
        // A line that is still an array (or an object) fails the whole join.
        if (!appendCellText(out, line)) return {};
    }
    return out;
}

// The entries of a position list given as an array (read from 0) or a single value.
std::vector<vb::Variant> positionList(const vb::Variant& list) {
    std::vector<vb::Variant> out;
    if (!list.isArray()) {
        out.push_back(list);
        return out;
    }
    const vb::Array& a = list.array();
    if (a.dims() != 1 || a.empty()) return out;
    for (int64_t k = 0; k <= a.ubound(1); ++k) out.push_back(arr::cellAt(a, k));
    return out;
}

// A table cell addressed by a position that may be any value: Empty where it is no number
// or outside the table.
vb::Variant cellByPosition(const vb::Array& a, const vb::Variant& row, const vb::Variant& col) {
    int32_t r = 0, c = 0;
    if (!vb::resume([&] { r = vb::CLng(row); c = vb::CLng(col); })) return {};
    return arr::cellAt(a, r, c);
}

}  // namespace

vb::Variant MyArray::get_String_接拼二维纯数组(const vb::Variant& data, vb::String& 列分隔符,
                                              vb::String& 行分隔符, int16_t 横向拼接1纵向拼接2,
                                              int16_t 返字符串1返一维数组2, int16_t 不忽略空值1忽略首行列空值2) {
    replaceWord(列分隔符, u"chr(9)", u"\t");
    replaceWord(行分隔符, u"chr(10)", u"\n");
    return joinPlainTable(data, 列分隔符, 行分隔符, 横向拼接1纵向拼接2, 返字符串1返一维数组2,
                          不忽略空值1忽略首行列空值2);
}

vb::Variant MyArray::get_String_接拼二维纯数组(const vb::Variant& data, vb::StringView 列分隔符,
                                              vb::StringView 行分隔符, int16_t 横向拼接1纵向拼接2,
                                              int16_t 返字符串1返一维数组2, int16_t 不忽略空值1忽略首行列空值2) {
    vb::String col(列分隔符), row(行分隔符);
    return get_String_接拼二维纯数组(data, col, row, 横向拼接1纵向拼接2, 返字符串1返一维数组2,
                                  不忽略空值1忽略首行列空值2);
}

vb::String MyArray::get_String_接拼二维(const vb::Variant& data, vb::String& 列分隔符, vb::String& 行分隔符,
                                      vb::String& 次级列分隔符, int16_t 纯二维1含嵌套二维2) {
    replaceWord(列分隔符, u"chr(9)", u"\t");
    replaceWord(次级列分隔符, u"chr(9)", u"\t");
    replaceWord(行分隔符, u"chr(10)", u"\n");
    return joinTable(data, 列分隔符, 行分隔符, 次级列分隔符, 纯二维1含嵌套二维2);
}

vb::String MyArray::get_String_接拼二维(const vb::Variant& data, vb::StringView 列分隔符,
                                      vb::StringView 行分隔符, vb::StringView 次级列分隔符,
                                      int16_t 纯二维1含嵌套二维2) {
    vb::String col(列分隔符), row(行分隔符), sub(次级列分隔符);
    return get_String_接拼二维(data, col, row, sub, 纯二维1含嵌套二维2);
}

vb::String MyArray::get_String_接拼一维嵌套(const vb::Variant& data1, vb::String& 列分隔符,
                                          vb::String& 行分隔符, vb::String& 次级列分隔符,
                                          int16_t 行结构一致1不一致2) {
    replaceWord(列分隔符, u"chr(9)", u"\t");
    replaceWord(次级列分隔符, u"chr(9)", u"\t");
    replaceWord(行分隔符, u"chr(10)", u"\n");
    return joinNestedList(data1, 列分隔符, 行分隔符, 次级列分隔符, 行结构一致1不一致2);
}

vb::String MyArray::get_String_接拼一维嵌套(const vb::Variant& data1, vb::StringView 列分隔符,
                                          vb::StringView 行分隔符, vb::StringView 次级列分隔符,
                                          int16_t 行结构一致1不一致2) {
    vb::String col(列分隔符), row(行分隔符), sub(次级列分隔符);
    return get_String_接拼一维嵌套(data1, col, row, sub, 行结构一致1不一致2);
}

vb::String MyArray::get_String_接拼二维指定行列(const vb::Variant& data, int32_t RC, const vb::Variant& arr_RC,
                                              int32_t 拼接行1拼接列2, vb::String& 分隔符,
                                              int32_t 直接拼接1join拼接2) {
    replaceWord(分隔符, u"tab", u"\t");
    const int32_t mode = 拼接行1拼接列2;
    if ((mode != 1 && mode != 2) || !isTable(data)) return {};
    const vb::Array& a = data.array();

    // The cells: the whole row (column) from 1, or the listed columns (rows) in list order.
    std::vector<vb::Variant> cells;
    const vb::Variant fixed(RC);
    if (arr_RC.isMissing()) {
        const int32_t last = mode == 1 ? a.ubound(2) : a.ubound(1);
        for (int64_t k = 1; k <= last; ++k)
            cells.push_back(mode == 1 ? arr::cellAt(a, RC, k) : arr::cellAt(a, k, RC));
    } else {
        for (const vb::Variant& p : positionList(arr_RC))
            cells.push_back(mode == 1 ? cellByPosition(a, fixed, p) : cellByPosition(a, p, fixed));
    }

    vb::String out;
    if (直接拼接1join拼接2 == 1) {
        // Cell by cell: a cell without a text is skipped together with its separator.
        for (size_t k = 0; k < cells.size(); ++k) {
            std::optional<vb::String> t = cellText(cells[k]);
            if (!t) continue;
            if (k > 0) out.append(分隔符);
            out.append(*t);
        }
        return out;
    }
    if (!appendJoined(out, 0, int64_t(cells.size()) - 1, 分隔符,
                      [&](int64_t k) -> const vb::Variant& { return cells[size_t(k)]; }))
        return {};
    return out;
}

vb::String MyArray::get_String_接拼二维指定行列(const vb::Variant& data, int32_t RC, const vb::Variant& arr_RC,
                                              int32_t 拼接行1拼接列2, vb::StringView 分隔符,
                                              int32_t 直接拼接1join拼接2) {
    vb::String sep(分隔符);
    return get_String_接拼二维指定行列(data, RC, arr_RC, 拼接行1拼接列2, sep, 直接拼接1join拼接2);
}

vb::String MyArray::get_String_接拼二维_多行列(const vb::Variant& data, const vb::Variant& arr_RC,
                                             int32_t 拼接行1拼接列2, vb::String& 列分隔符, vb::String& 行分隔符) {
    replaceWord(列分隔符, u"tab", u"\t");
    replaceWord(行分隔符, u"换行符", u"\n");
    const int32_t mode = 拼接行1拼接列2;
    if ((mode != 1 && mode != 2) || !isTable(data)) return {};
    const vb::Array& a = data.array();
    const int32_t RU = a.ubound(1), CU = a.ubound(2);

    // The list: an array as a vector, 0 or missing for every row (column) from 1, any other
    // value a one-entry list.
    std::vector<vb::Variant> list;
    const bool all = arr_RC.isMissing() || arr_RC.isEmpty() ||
                     (!arr_RC.isArray() && vb::valueOr([&] { return vb::CDbl(arr_RC) == 0; }, false));
    if (arr_RC.isArray()) {
        vb::Variant v = arr_RC;
        list = positionList(array_(v));
    } else if (all) {
        for (int64_t k = 1; k <= (mode == 1 ? RU : CU); ++k) list.emplace_back(int32_t(k));
    } else {
        list.push_back(arr_RC);
    }

    vb::String out;
    bool first = true;
    auto addLine = [&](auto cellOfK, int64_t n) {
        const size_t mark = out.size();
        if (!first) out.append(行分隔符);
        if (appendJoined(out, 0, n - 1, 列分隔符, cellOfK)) first = false;
        else out.resize(mark);  // a line that cannot be joined is left out
    };
    if (mode == 1) {
        for (const vb::Variant& r : list)
            addLine([&](int64_t k) { return cellByPosition(a, r, vb::Variant(int32_t(k + 1))); }, CU);
    } else {
        for (int64_t i = 1; i <= RU; ++i)
            addLine([&](int64_t k) { return cellByPosition(a, vb::Variant(int32_t(i)), list[size_t(k)]); },
                    int64_t(list.size()));
    }
    return out;
}

vb::String MyArray::get_String_接拼二维_多行列(const vb::Variant& data, const vb::Variant& arr_RC,
                                             int32_t 拼接行1拼接列2, vb::StringView 列分隔符,
                                             vb::StringView 行分隔符) {
    vb::String col(列分隔符), row(行分隔符);
    return get_String_接拼二维_多行列(data, arr_RC, 拼接行1拼接列2, col, row);
}

}  // namespace qm
