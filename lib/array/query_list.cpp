// The query-list parser of MyArray.
#include <cmath>
#include <string>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/files/kj_text.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::Variant;

namespace {

// A range longer than this stays one literal item: "1-99999999" would otherwise make 10^8.
constexpr double kMaxRangeNumbers = 100000;

// False for the empty text and when the numeric test itself fails.
bool numeric(const String& s) {
    return vb::valueOr([&] { return !s.empty() && vb::IsNumeric(Variant(s)); }, false);
}

// Decimal digits of j after truncation; expandRange passes only whole numbers.
String digitsOf(double j) { return vb::fromUtf8(std::to_string(static_cast<long long>(j))); }

// The item's range as "p0,n1,n2,...", or nothing when the item is no range.
bool expandRange(const String& item, String& out) {
    // Spaces are removed first, so "2 - 4" reads as "2-4".
    String s;
    for (char16_t c : item)
        if (c != u' ') s.push_back(c);
    // Only the first two parts are used: "2024-01-31" gives 2024 and 01; "5-" or "-5" leave an
    // empty part that is not numeric.
    const vb::Array parts = vb::Split(s, u"-");
    if (parts.size() < 2) return false;
    const String p0(parts.getLinear(0).str());
    const String p1(parts.getLinear(1).str());
    if (!numeric(p0) || !numeric(p1)) return false;
    // t is the tail of p0 as long as p1, so "1012-15" counts 13 to 15 after 12; when p1 is as long
    // or longer, t is all of p0.
    const String t = p1.size() < p0.size() ? p0.substr(p0.size() - p1.size()) : p0;
    const double first = std::ceil(vb::CDbl(Variant(t)) + 1);
    const double last = std::floor(vb::CDbl(Variant(p1)));
    // Nothing to count, as in "5-3" or "2024-01" (25 to 1): the item shrinks to p0.
    if (!(last >= first)) {
        out = p0;
        return true;
    }
    if (last - first + 1 > kMaxRangeNumbers) return false;
    out = p0;
    for (double j = first; j <= last; ++j) {
        const String d = digitsOf(j);
        out += u",";
        // A number shorter than t takes t's leading characters: "001-003" gives 002 and 003 by
        // prefixing "00".
        if (d.size() < t.size()) out += t.substr(0, t.size() - d.size());
        out += d;
    }
    return true;
}

}  // namespace

Variant MyArray::get_Array_解析待查询数据(const Variant& str_arr,
                                          int16_t 源数据解析1_按首编号补足前部位数2后部位数3) {
    std::vector<Variant> items;
    // What could be read before a failure stays.
    vb::resume([&] {
        if (str_arr.isArray()) {
            // Column 1 of a table; a vector stays as it is.
            const Variant v = kj::GetSimpleArray1D(Variant(str_arr), 1, 2, 1, 1);
            if (v.isArray() && v.array().dims() == 1) {
                const vb::Array& a = v.array();
                for (int32_t k = a.lbound(); k <= a.ubound(); ++k) items.push_back(a.get(k));
            }
        } else {
            // Text is split at "," if it has one, else at "|", else kept as one item; "a|b,c" is
            // split only at the comma.
            const String text = vb::TextOf(str_arr);
            const char16_t* sep = text.find(u',') != String::npos   ? u","
                                  : text.find(u'|') != String::npos ? u"|"
                                                                    : nullptr;
            if (sep) {
                const vb::Array parts = vb::Split(text, sep);
                for (size_t k = 0; k < parts.size(); ++k) items.push_back(parts.getLinear(k));
            } else {
                items.push_back(Variant(text));
            }
        }
    });

    bool anyRange = false;
    for (Variant& item : items) {
        // Arrays, objects and Null are left as they are, as is any item whose CStr fails or that
        // has no "-".
        if (!item.isString() && (item.isArray() || item.isObject() || item.isNull())) continue;
        String s;
        if (!vb::resume([&] { s = vb::CStr(item); })) continue;
        if (s.find(u'-') == String::npos) continue;
        // A "-" counts even when the item does not expand, as in "A-B", so the rejoin below still
        // runs.
        anyRange = true;
        String expanded;
        if (expandRange(s, expanded)) item = Variant(expanded);
    }
    // Joining on "," and splitting again makes each expanded number its own item; it also splits
    // any element that held a comma, and every item comes back as text.
    if (anyRange) {
        String joined;
        for (size_t k = 0; k < items.size(); ++k) {
            if (k > 0) joined += u",";
            joined += vb::TextOf(items[k]);
        }
        const vb::Array parts = vb::Split(joined, u",");
        items.clear();
        for (size_t k = 0; k < parts.size(); ++k) items.push_back(parts.getLinear(k));
    }

    const int16_t mode = 源数据解析1_按首编号补足前部位数2后部位数3;
    // Each later item shorter than the first borrows from the item before it, which is already
    // completed: "1001,2,3" in mode 2 prefixes "100" to give 1002 and 1003, and in mode 3 appends
    // "001" to give 2001 and 3001.
    if ((mode == 2 || mode == 3) && items.size() > 1) {
        const size_t l0 = vb::TextOf(items[0]).size();
        for (size_t q = 1; q < items.size(); ++q) {
            const String item = vb::TextOf(items[q]);
            if (item.size() >= l0) continue;
            const size_t k = l0 - item.size();
            const String prev = vb::TextOf(items[q - 1]);
            if (mode == 2) items[q] = Variant(prev.substr(0, std::min(k, prev.size())) + item);
            else items[q] = Variant(item + prev.substr(prev.size() - std::min(k, prev.size())));
        }
    }
    return vb::Array::vector(std::move(items));
}

}  // namespace qm
