// Spreadsheet column letters: A to Z, AA … numbered from 1, both ways.
#include <cmath>
#include <cstdint>
#include <optional>

#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "lib/files/text_form.h"
#include "runtime/convert.h"
#include "runtime/like.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

Variant MyClassFiles::get_十进制转字母(int32_t& num, int16_t num_target, int16_t mode) {
    String text;
    const int64_t b = num_target;
    for (int round = 0; round < 10; ++round) {
        // A zero base fails both divisions; VB then goes on with q and r still 0.
        int64_t q = 0;
        int64_t r = 0;
        if (b != 0) {
            const int64_t n = num;
            q = n / b;
            r = n % b;  // the sign of num, as VB's Mod
            if (r != 0 && ((r < 0) != (b < 0))) --q;  // floor of the real quotient
        }
        if (mode == 2 && r == 0 && q != 0) {
            --q;
            r = b;
        }
        // A code outside the ANSI code page is a failing step: no character for this round.
        vb::resume([&] { text.insert(0, vb::Chr(int32_t(r + 64))); });
        // A quotient beyond Long is an overflow: the variable keeps its value.
        if (q >= INT32_MIN && q <= INT32_MAX) num = int32_t(q);
        if (q == 0) break;
    }
    return Variant(std::move(text));
}

Variant MyClassFiles::get_十进制转字母(int32_t&& num, int16_t num_target, int16_t mode) {
    return get_十进制转字母(num, num_target, mode);
}

namespace {

// The letters of one value as a column number: each character's ANSI code minus 64, by
// powers of 26, summed in a 16-bit integer; a term that would overflow it is skipped.
// Raises (the element then keeps its value) when the correction overflows the result.
Variant lettersToNumber(StringView s, int16_t correction) {
    const String upper = vb::UCase(s);
    int16_t n = 0;
    const size_t length = upper.size();
    for (size_t j = 0; j < length; ++j) {
        const double term =
            std::pow(26.0, double(length - 1 - j)) * double(vb::Asc(StringView(upper).substr(j, 1)) - 64);
        const double sum = double(n) + term;
        if (sum >= -32768.5 && sum < 32767.5) n = vb::CInt(Variant(sum));
    }
    return Variant(vb::CInt(Variant(int32_t(n) + int32_t(correction))));
}

Variant numberToLetters(StringView s, int16_t correction) {
    int32_t n = vb::CLng(Variant(vb::CDbl(Variant(String(s))) + correction));
    return myClassFiles().get_十进制转字母(n, 26, 2);
}

Variant passedThrough(StringView s, int16_t correction) {
    return Variant(vb::CDbl(Variant(String(s))) + correction);
}

bool isNumeric(StringView s) { return vb::IsNumeric(Variant(String(s))); }

// The leading letters of a cell address (AB12 → AB), as far as three letters go.
String addressLetters(StringView s) {
    if (vb::Like(s, u"[A-Za-z][1-9]*")) return String(s.substr(0, 1));
    if (vb::Like(s, u"[A-Za-z][A-Za-z][1-9]*")) return String(s.substr(0, 2));
    if (vb::Like(s, u"[A-Za-z][A-Za-z][A-Za-z][1-9]*")) return String(s.substr(0, 3));
    return String(s);
}

Variant convert(StringView s, int16_t mode, int16_t correction, const Variant& unchanged) {
    switch (mode) {
        case 1:
            return isNumeric(s) ? numberToLetters(s, correction) : lettersToNumber(s, correction);
        case 2:
            if (vb::Like(s, u"*[A-Za-z][1-9]*")) return lettersToNumber(addressLetters(s), correction);
            return isNumeric(s) ? passedThrough(s, correction) : lettersToNumber(s, correction);
        case 3:
            return isNumeric(s) ? numberToLetters(s, correction) : unchanged;
        case 4: {
            if (s.find(u'&') == StringView::npos)
                return isNumeric(s) ? passedThrough(s, correction) : lettersToNumber(s, correction);
            String joined;
            const vb::Array parts = vb::Split(s, u"&");
            for (int32_t k = parts.lbound(); k <= parts.ubound(); ++k) {
                const String part(parts.get(k).str());
                const Variant v = isNumeric(part) ? passedThrough(part, correction)
                                                  : lettersToNumber(part, correction);
                if (k > parts.lbound()) joined += u'&';
                joined += vb::CStr(v);
            }
            return Variant(std::move(joined));
        }
        default:
            return unchanged;
    }
}

}  // namespace

Variant MyClassFiles::col(Variant& num_str_arr, int16_t mode, int16_t num_修正) {
    Variant vector = kj::GetSimpleArray1D(num_str_arr, 1, 2, 1, 1);
    if (vector.isArray() && vector.array().dims() == 1) {
        vb::Array& items = vector.arrayMut();
        const int32_t upper = items.ubound();
        for (int32_t i = 0; i <= upper; ++i) {
            const bool exists = i >= items.lbound();
            Variant element = exists ? items.get(i) : Variant();
            // An element without a text form cannot be converted and keeps its value.
            const std::optional<String> s = exists ? textFormOf(element) : String();
            if (!s) continue;
            vb::resume([&] {
                Variant converted = convert(*s, mode, num_修正, element);
                if (exists) items.set(i, std::move(converted));
            });
        }
    }
    if (num_str_arr.isArray()) return vector;
    return vector.isArray() && vector.array().dims() == 1 && vector.array().lbound() <= 0 &&
                   vector.array().ubound() >= 0
               ? vector.array().get(0)
               : Variant();
}

Variant MyClassFiles::col(Variant&& num_str_arr, int16_t mode, int16_t num_修正) {
    return col(num_str_arr, mode, num_修正);
}

}  // namespace qm
