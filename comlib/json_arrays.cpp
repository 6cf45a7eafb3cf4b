// JSON text from the single-window pages and from web services, as tables that fill a
// worksheet range in one assignment.
//
// Route 1 (json字符串解析_best) once evaluated "var json=" + the page's text in a script
// engine, which ran whatever the text held with the host's rights. It reads the text with
// the JSON reader instead: nothing is evaluated, and each value's text is what the engine
// gave for it (see js_text.h). Text that is JSON but no JavaScript object literal reads
// the same; JavaScript that is not JSON is not evaluable.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "comlib/js_text.h"
#include "comlib/my_dll.h"
#include "lib/array/array_access.h"
#include "lib/keyed/json.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// The quote escaping the pages add, undone (one level), in this order; escaped quotes left
// inside values become `quoteMark`, and quotes around a nested object or list stored as text
// go, so that it reads as a nested value.
vb::String prepare(vb::String text, vb::StringView quoteMark) {
    struct Row {
        vb::StringView from, to;
    };
    const Row rows[] = {
        {u"\\\\\\\"", u"\""}, {u"{\\\"", u"{\""}, {u"\\\"}", u"\"}"}, {u":\\\"", u":\""},
        {u"\\\":", u"\":"},   {u"\\\",", u"\","}, {u",\\\"", u",\""}, {u"\\\"", quoteMark},
        {u"\"[{", u"[{"},     {u"}]\"", u"}]"},   {u"\"{", u"{"},     {u"}\"", u"}"},
    };
    // The first eight rows all hold a backslash: a text without one skips them.
    const bool escapes = text.find(u'\\') != vb::String::npos;
    for (size_t k = escapes ? 0 : 8; k < std::size(rows); ++k)
        if (text.find(rows[k].from) != vb::String::npos) text = vb::Replace(text, rows[k].from, rows[k].to);
    return text;
}

// The mark that stands for an escaped quote while the text is read (a noncharacter, which
// page text does not hold); values show it as the quote it was.
constexpr char16_t kQuoteMark[] = u"\uFDD0";

vb::String withQuotes(vb::String s) {
    if (s.find(kQuoteMark[0]) == vb::String::npos) return s;
    for (char16_t& c : s)
        if (c == kQuoteMark[0]) c = u'"';
    return s;
}

vb::Dictionary* objectOf(const vb::Variant& v) {
    return v.isObject() ? dynamic_cast<vb::Dictionary*>(v.objectPtr()) : nullptr;
}
vb::Collection* listOf(const vb::Variant& v) {
    return v.isObject() ? dynamic_cast<vb::Collection*>(v.objectPtr()) : nullptr;
}

// A list's element by its index written as text ("0", "1", …), as a script reads it.
std::optional<vb::Variant> listElement(const vb::Collection& list, vb::StringView key) {
    if (key.empty() || key.size() > 9 || (key.size() > 1 && key[0] == u'0')) return std::nullopt;
    int32_t index = 0;
    for (char16_t c : key) {
        if (c < u'0' || c > u'9') return std::nullopt;
        index = index * 10 + (c - u'0');
    }
    if (index >= list.count()) return std::nullopt;
    return list.item(vb::Variant(index + 1));
}

// The member `key` of an object or list; nothing when it has none.
std::optional<vb::Variant> member(const vb::Variant& container, vb::StringView key) {
    if (auto* o = objectOf(container)) {
        if (const vb::Variant* v = o->find(vb::Variant(key))) return *v;
        return std::nullopt;
    }
    if (auto* l = listOf(container)) return listElement(*l, key);
    return std::nullopt;
}

// The member names a script's for-in gives: an object's keys, a list's indexes.
std::vector<vb::String> memberNames(const vb::Variant& v) {
    std::vector<vb::String> names;
    if (auto* o = objectOf(v)) {
        for (const auto& e : *o) names.push_back(vb::TextOf(e.key));
    } else if (auto* l = listOf(v)) {
        for (int32_t i = 0; i < l->count(); ++i) names.push_back(vb::CStr(vb::Variant(i)));
    }
    return names;
}

// A member's values as a script's for-in collects them (nothing for a value that has none).
std::vector<vb::Variant> memberValues(const vb::Variant& v) {
    std::vector<vb::Variant> values;
    if (auto* o = objectOf(v)) {
        for (const auto& e : *o) values.push_back(e.item);
    } else if (auto* l = listOf(v)) {
        for (const vb::Variant& item : *l) values.push_back(item);
    }
    return values;
}

vb::String joinTexts(const std::vector<vb::Variant>& values, vb::StringView separator) {
    vb::String out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += separator;
        out += dll::jsText(values[i]);
    }
    return out;
}

// What the engine handed over for a value, as the host's CStr shows it: a text as it is,
// a whole number within 32 bits as an integer and any other number as a Double, True and
// False, an object or list by its script text. Null has none.
std::optional<vb::String> valueText(const vb::Variant& v) {
    if (v.isEmpty() || v.isNull()) return std::nullopt;
    if (v.isString()) return vb::String(v.str());
    if (v.isNumber()) {
        const double d = vb::CDbl(v);
        if (d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0) return vb::CStr(vb::Variant(int32_t(d)));
        return vb::CStr(vb::Variant(d));
    }
    if (v.isBoolean()) return vb::CStr(v);
    return dll::jsText(v);
}

// Object: its member values joined by the separator. List: each element's member values so
// joined, the elements joined by line feeds.
vb::String expansion(const vb::Variant& v, vb::StringView separator) {
    if (listOf(v)) {
        vb::String out;
        bool first = true;
        for (const vb::Variant& element : memberValues(v)) {
            if (!first) out += u'\n';
            first = false;
            out += joinTexts(memberValues(element), separator);
        }
        return out;
    }
    return joinTexts(memberValues(v), separator);
}

bool isPlaceholderKey(vb::StringView key) { return key.empty() || key == u"''" || key == u"\"\""; }

const vb::Variant& emptyText() {
    static const vb::Variant empty{vb::String()};
    return empty;
}

// One cell of the table; Empty stays in the cell for a null. A text value is shared with
// the tree where it needs no change.
vb::Variant cellOf(const vb::Variant* value, bool expand, vb::StringView separator) {
    if (!value) return emptyText();
    if (value->isString()) {
        const vb::StringView s = value->str();
        if (s.empty() || s == u"[]") return emptyText();
        if (s.find(u"^^") == vb::String::npos && s.find(kQuoteMark[0]) == vb::String::npos) return *value;
        return vb::Variant(withQuotes(vb::Replace(s, u"^^", u"\"")));
    }
    const std::optional<vb::String> text = valueText(*value);
    if (!text) return {};
    if (text->empty() || *text == u"[]") return emptyText();
    // Only an object or a list is expanded; a text that happens to say "Object" is not.
    if (expand && text->find(u"Object") != vb::String::npos) return vb::Variant(expansion(*value, separator));
    return vb::Variant(withQuotes(vb::Replace(*text, u"^^", u"\"")));
}

vb::String keyText(const std::vector<vb::String>& keys) {
    vb::String out;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i) out += u'|';
        out += keys[i];
    }
    return out;
}

vb::Variant keyList(const vb::String& text) { return vb::Variant(vb::Split(text, u"|")); }

// The first position at or after `from` that holds `a` or `b`; the text's size when none.
// Four units at a time: most of a list's text is plain characters between the few marks
// the row reader looks for.
size_t nextOf(vb::StringView s, size_t from, char16_t a, char16_t b) noexcept {
    constexpr uint64_t ones = 0x0001000100010001ull, highs = 0x8000800080008000ull;
    const uint64_t pa = ones * a, pb = ones * b;
    const char16_t* p = s.data();
    const size_t n = s.size();
    size_t i = from;
    for (; i + 4 <= n; i += 4) {
        uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        const uint64_t xa = w ^ pa, xb = w ^ pb;
        // A lane that is zero after the exclusive or holds the unit looked for.
        if ((((xa - ones) & ~xa) | ((xb - ones) & ~xb)) & highs) break;
    }
    for (; i < n; ++i)
        if (p[i] == a || p[i] == b) return i;
    return n;
}

// Where `cut` ("},{\"") next stands at or after `from`; npos when nowhere.
size_t nextRowCut(vb::StringView all, size_t from) noexcept {
    constexpr vb::StringView cut = u"},{\"";
    for (size_t at = from;; ++at) {
        at = nextOf(all, at, u'}', u'}');
        if (all.size() - at < cut.size()) return vb::StringView::npos;
        if (all.compare(at, cut.size(), cut) == 0) return at;
    }
}

}  // namespace

vb::Variant MyDll::json_get类型及预处理(const vb::String& json) {
    const int16_t kind = json.starts_with(u'{') ? 1 : json.starts_with(u'[') ? 2 : 0;
    vb::Array pair(vb::vbVariant, {vb::Bound{1, 2}});
    pair.set(1, vb::Variant(kind));
    pair.set(2, vb::Variant(prepare(json, u"&quot;")));
    return vb::Variant(std::move(pair));
}

vb::Variant MyDll::get_string_根据首尾标志取文本(const vb::String& text, vb::StringView first, vb::StringView last,
                                             int16_t mode, int16_t fallback) {
    vb::String extract;
    vb::resume([&] {
        const int32_t p1 = vb::InStr(text, first);
        const int32_t p2 = vb::InStrRev(text, last);
        if (p1 == 0 || p2 == 0) return;
        const int32_t L1 = vb::Len(first), L2 = vb::Len(last), L = vb::Len(text);
        switch (mode) {
            case 1: extract = vb::Mid(text, p1, L2 + p2 - p1); break;
            case 2: extract = vb::Mid(text, p1 + L1, p2 - p1 - L1); break;
            case 3: extract = vb::Left(text, p1 + L1 - 1) + vb::Right(text, L - p2 + 1); break;
            case 4: extract = vb::Left(text, p1 - 1) + vb::Right(text, L - p2 - L2 + 1); break;
            default: break;
        }
    });
    if (extract.empty() && fallback == 1) return vb::Variant(text);
    return vb::Variant(std::move(extract));
}

vb::Variant MyDll::json字符串解析_best(vb::String& json, const vb::Variant& ids, int16_t kind, int16_t monitor,
                                     const vb::Variant& listPart, bool expand, vb::StringView separator) {
    // Preparation and the list cut, both written back into the caller's variable. The text
    // that is read is prepared the same way, except that an escaped quote inside a value
    // stays a quote (the caller's text shows "&quot;" for it, as it always did).
    // Without an escaped quote (the common case) both are the one text, read where it is.
    json = prepare(std::move(json), kQuoteMark);
    const bool marked = json.find(kQuoteMark[0]) != vb::String::npos;
    vb::String readable;
    if (marked) {
        readable = json;
        json = vb::Replace(json, kQuoteMark, u"&quot;");
    }
    const int16_t cutMode = vb::valueOr([&] { return vb::CInt(listPart); }, int16_t(0));
    const int32_t listStart = vb::InStr(json, u"[{");
    if (cutMode == 2 && listStart >= 2 && listStart <= 99) {
        json = get_string_根据首尾标志取文本(json, u"[{", u"}]", 1, 1).str();
        if (marked) readable = get_string_根据首尾标志取文本(readable, u"[{", u"}]", 1, 1).str();
    }
    vb::Array watch(vb::vbVariant, {vb::Bound{1, 10}});
    if (monitor == 2) watch.set(1, vb::Variant(u"1：" + json));

    const vb::Variant tree = marked ? JsonReadText(std::move(readable)) : JsonReadText(json);
    vb::Collection* list = listOf(tree);
    const int32_t n = list ? list->count() : 0;

    std::vector<vb::String> keys;
    vb::String keyTextFromJson;
    bool keysFromJson = false;
    if (!ids.isMissing() && kind < 2) {
        if (ids.isArray()) {
            const vb::Variant column = get_取得一维数组(ids, 0, 1, 1, u"", 1);
            if (column.isArray() && column.array().isSized())
                for (size_t k = 0; k < column.array().size(); ++k) keys.push_back(vb::TextOf(column.array().getLinear(k)));
        } else {
            const vb::String idText = vb::TextOf(ids);
            const vb::Array parts = vb::Split(idText, u"|");
            for (size_t k = 0; k < parts.size(); ++k) keys.emplace_back(parts.getLinear(k).str());
        }
    } else {
        keysFromJson = true;
        keyTextFromJson = keyText(memberNames(n != 0 ? list->item(vb::Variant(1)) : tree));
        const vb::Array parts = vb::Split(keyTextFromJson, u"|");
        for (size_t k = 0; k < parts.size(); ++k) keys.emplace_back(parts.getLinear(k).str());
    }

    if (kind == 2) return vb::Variant(keyTextFromJson);
    if (kind == 3) return keyList(keyTextFromJson);
    if (kind > 3) return {};

    const int32_t u = int32_t(keys.size()) - 1;
    vb::Variant keyArray;
    {
        std::vector<vb::Variant> kv(keys.begin(), keys.end());
        keyArray = vb::Variant(vb::Array::vector(std::move(kv)));
    }
    if (monitor == 2) {
        watch.set(2, vb::Variant(u"2：" + vb::CStr(vb::Variant(n)) + vb::CStr(vb::Variant(u))));
        watch.set(3, keyArray);
    }

    // The shape: a list of rows, or one object (also for text that did not read).
    const bool isList = list != nullptr && n > 0;
    const int32_t rows = isList ? n : 1;
    vb::Variant values = arr::unallocated();
    if (u >= 0 && rows >= 1) {
        vb::Array table = arr::allocate(1, rows, 1, int64_t(u) + 1);
        if (table.isSized()) {
            std::vector<vb::Variant> keyValues(keys.begin(), keys.end());  // looked up as they are
            auto fillRow = [&](int32_t r, const vb::Variant& rowObject) {
                vb::Dictionary* object = objectOf(rowObject);
                for (int32_t i = 0; i <= u; ++i) {
                    const vb::String& key = keys[size_t(i)];
                    if (isPlaceholderKey(key)) {
                        table.at(r, i + 1) = emptyText();
                        continue;
                    }
                    vb::Variant cell;
                    if (object) {
                        cell = cellOf(object->find(keyValues[size_t(i)]), expand, separator);
                    } else {
                        const std::optional<vb::Variant> v = member(rowObject, key);
                        cell = cellOf(v ? &*v : nullptr, expand, separator);
                    }
                    if (!cell.isEmpty()) table.at(r, i + 1) = std::move(cell);
                }
            };
            if (isList) {
                int32_t r = 1;
                for (const vb::Variant& row : *list) fillRow(r++, row);
            } else {
                fillRow(1, tree);
            }
        }
        values = vb::Variant(std::move(table));
    }

    if (monitor == 2) {
        if (!keys.empty()) {
            const vb::Variant first = isList ? (n > 0 ? list->item(vb::Variant(1)) : vb::Variant()) : tree;
            const std::optional<vb::Variant> v = member(first, keys[0]);
            const vb::String t = v ? valueText(*v).value_or(vb::String()) : vb::String();
            watch.set(isList ? 5 : 4, vb::Variant((isList ? u"5：" : u"4：") + t));
        }
        if (values.isArray() && values.array().isSized())
            watch.set(6, vb::Variant(u"6：" + vb::TextOf(values.array().get(1, 1))));
        watch.set(7, vb::Variant(u"7：占位"));
        watch.set(8, keysFromJson ? vb::Variant(keyTextFromJson) : ids);
        watch.set(9, vb::Variant(u"9：占位"));
        watch.set(10, keyArray);
    }
    if (kind == 1) return monitor == 2 ? vb::Variant(std::move(watch)) : values;
    return monitor == 2 ? vb::Variant(std::move(watch)) : vb::Variant();
}

vb::Variant MyDll::get解析json字符串_Eval返回可填表数组_优先(const vb::String& data, const vb::String& idText) {
    // Rows: the text cut at "},{\"" (the quote keeps a "},{" inside a member's text from
    // cutting a row). Members: each id names a member exactly, as written (no pattern; the
    // first member of that name in the row), and a value runs to its own end: a text to its
    // closing quote, a nested value to its closing bracket.
    const vb::Array idParts = vb::Split(idText, u"|");
    std::vector<vb::String> ids;
    for (size_t k = 0; k < idParts.size(); ++k) ids.emplace_back(idParts.getLinear(k).str());
    if (ids.empty()) ids.emplace_back();
    // The distinct ids, each with a number; every column reads the member of its id's number.
    // A row's names are looked up here one by one (the first member of a name counts), so a
    // row costs one lookup per member however many ids there are.
    std::unordered_map<vb::StringView, size_t> idNumber;
    std::vector<size_t> numberOf(ids.size(), SIZE_MAX);
    for (size_t j = 0; j < ids.size(); ++j)
        if (!ids[j].empty()) numberOf[j] = idNumber.emplace(vb::StringView(ids[j]), idNumber.size()).first->second;

    std::vector<vb::StringView> rows;
    const vb::StringView all(data);
    for (size_t at = 0;;) {
        const size_t cut = nextRowCut(all, at);
        if (cut == vb::StringView::npos) {
            rows.push_back(all.substr(at));
            break;
        }
        rows.push_back(all.substr(at, cut - at));
        at = cut + 4;
    }

    vb::Array table = arr::allocate(1, int64_t(rows.size()), 1, int64_t(ids.size()));
    if (!table.isSized()) return vb::Variant(std::move(table));
    // The cells in storage order (the row runs fastest), written in place.
    vb::Variant* const cells = &table.at(1, 1);
    const size_t rowCount = rows.size();
    // Where the value of each id's member starts in the row; SIZE_MAX while none is seen.
    std::vector<size_t> valueAt(idNumber.size());
    // The rows of a list mostly repeat one shape: the k-th name of a row is compared with the
    // k-th name of the row before, and only a name that differs is looked up.
    struct SeenName {
        vb::StringView name;
        size_t number;  // the id's number; SIZE_MAX for a name that is no id
    };
    std::vector<SeenName> shape;
    for (size_t r = 0; r < rowCount; ++r) {
        const vb::StringView row = rows[r];
        std::fill(valueAt.begin(), valueAt.end(), SIZE_MAX);
        // One pass over the row: a quoted text followed by ":" is a member name. A row after
        // the first begins inside its first name (the cut took the opening quote). Only
        // quotes and backslashes change the state: the pass jumps from one to the next.
        bool inText = r > 0;
        size_t textStart = 0;
        size_t k = 0;
        for (size_t i = nextOf(row, 0, u'"', u'\\'); i < row.size(); i = nextOf(row, i + 1, u'"', u'\\')) {
            const char16_t c = row[i];
            if (inText) {
                if (c == u'\\') {
                    ++i;
                } else {
                    inText = false;
                    if (i + 1 < row.size() && row[i + 1] == u':') {
                        const vb::StringView name = row.substr(textStart, i - textStart);
                        if (k == shape.size()) shape.push_back({vb::StringView(), SIZE_MAX});
                        SeenName& seen = shape[k++];
                        if (seen.name.data() == nullptr || seen.name != name) {
                            const auto id = idNumber.find(name);
                            seen = {name, id == idNumber.end() ? SIZE_MAX : id->second};
                        }
                        if (seen.number != SIZE_MAX && valueAt[seen.number] == SIZE_MAX) valueAt[seen.number] = i + 2;
                    }
                }
            } else if (c == u'"') {
                inText = true;
                textStart = i + 1;
            }
        }
        for (size_t j = 0; j < ids.size(); ++j) {
            vb::Variant& cell = cells[r + j * rowCount];
            if (numberOf[j] == SIZE_MAX || valueAt[numberOf[j]] == SIZE_MAX) {
                cell = emptyText();
                continue;
            }
            size_t start = valueAt[numberOf[j]];
            while (start < row.size() && row[start] == u' ') ++start;
            size_t end = start;
            vb::StringView value;
            bool escapes = true;  // whether the value may hold an escaped quote
            if (start < row.size() && row[start] == u'"') {
                escapes = false;
                end = start + 1;
                for (;;) {
                    end = nextOf(row, end, u'"', u'\\');
                    if (end >= row.size() || row[end] == u'"') break;
                    escapes = true;
                    end += 2;
                }
                value = row.substr(start + 1, std::min(end, row.size()) - start - 1);
            } else {
                // A number, true, false, null, or a nested value up to its closing bracket.
                int depth = 0;
                bool inner = false;
                for (; end < row.size(); ++end) {
                    const char16_t c = row[end];
                    if (inner) {
                        if (c == u'\\') ++end;
                        else if (c == u'"') inner = false;
                        continue;
                    }
                    if (c == u'"') {
                        inner = true;
                    } else if (c == u'{' || c == u'[') {
                        ++depth;
                    } else if (c == u'}' || c == u']') {
                        if (depth == 0) break;
                        if (--depth == 0) {
                            ++end;
                            break;
                        }
                    } else if (c == u',' && depth == 0) {
                        break;
                    }
                }
                value = row.substr(start, std::min(end, row.size()) - start);
            }
            if (!escapes || value.find(u"\\\"") == vb::StringView::npos)
                cell = vb::Variant(value);
            else
                cell = vb::Variant(vb::Replace(value, u"\\\"", u"\""));
        }
    }
    return vb::Variant(std::move(table));
}

}  // namespace qm
