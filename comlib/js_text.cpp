/*
 * Turns values of the JSON reader's tree into the texts a script engine would give for them.
 * jsText starts appendText at depth zero; appendText recurses into lists and hands numbers to
 * jsNumberText. jsNumberText takes the shortest scientific digits from std::to_chars and lays them
 * out either plainly or with an exponent, depending on where the decimal point falls. No state is
 * kept between calls.
 */
#include "comlib/js_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"

namespace qm::dll {

namespace {

// Widens one byte to one unit, which is enough because the number texts built here hold only
// ASCII.
vb::String ascii(std::string_view s) { return vb::String(s.begin(), s.end()); }

// Depth of nested lists that still get their elements' texts; deeper ones count as empty
// (the reader refuses deeper trees anyway).
constexpr int kMaxDepth = 1100;

void appendText(vb::String& out, const vb::Variant& v, int depth) {
    if (v.isString()) {
        out += v.str();
    } else if (v.isBoolean()) {
        out += v.boolean() ? u"true" : u"false";
    } else if (v.isNumber()) {
        out += jsNumberText(v.type() == vb::vbDouble ? v.dbl() : vb::CDbl(v));
    } else if (v.isObject() && !v.isNothing()) {
        if (auto* list = dynamic_cast<vb::Collection*>(v.objectPtr())) {
            // A list at or past kMaxDepth adds nothing, not even its commas.
            if (depth >= kMaxDepth) return;
            bool first = true;
            for (const vb::Variant& item : *list) {
                if (!first) out += u',';
                first = false;
                appendText(out, item, depth + 1);
            }
        } else {
            out += u"[object Object]";
        }
    }
    // null (Empty) and anything else: nothing, as join() writes null.
}

}  // namespace

vb::String jsNumberText(double x) {
    if (std::isnan(x)) return u"NaN";
    if (std::isinf(x)) return x > 0 ? u"Infinity" : u"-Infinity";
    // Also catches -0, since -0 == 0; otherwise to_chars would give a minus sign.
    if (x == 0) return u"0";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string_view sci(buf, size_t(r.ptr - buf));  // "-1.2345e+06": shortest digits
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exponent = 0;
    // Skips an explicit '+', because from_chars does not accept one for integers.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    const int k = int(digits.size());
    // For 1234500, to_chars gives "1.2345e+06", so digits is "12345", k=5 and n=7, and the first
    // branch gives "12345"+"00". For 0.00012 it gives "1.2e-04" and n=-3, and the third branch
    // gives "0.00012".
    const int n = exponent + 1;  // the value is 0.digits × 10^n
    if (k <= n && n <= 21) {
        out += digits;
        out.append(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, size_t(n));
        out += '.';
        out += digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(size_t(-n), '0');
        out += digits;
    } else {
        // For 1.5e21, digits is "15" and n=22, which gives "1.5e+21".
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return ascii(out);
}

vb::String jsText(const vb::Variant& value) {
    vb::String out;
    appendText(out, value, 0);
    return out;
}

}  // namespace qm::dll
