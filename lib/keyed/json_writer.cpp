// The writer of the JSON module (json.h): a tree of dictionaries, collections, arrays and
// values to JSON text, compact or indented.
#include "lib/keyed/json.h"

#include <cmath>
#include <typeinfo>
#include <utility>

#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/error.h"
#include "runtime/object.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

const char16_t kHex[] = u"0123456789abcdef";

// What a JSON text holds only as an escape: the quote, the backslash, control characters,
// and (when not paired) surrogates.
bool needsEscape(char16_t c) { return c < 0x20 || c == u'"' || c == u'\\' || (c & 0xF800) == 0xD800; }

// The first position from `from` on whose character needs an escape, or the length.
size_t plainEnd(StringView s, size_t from) {
    size_t i = from;
    // Blocks without an early exit, which the compiler turns into vector compares.
    for (; i + 16 <= s.size(); i += 16) {
        unsigned hit = 0;
        for (size_t k = 0; k < 16; ++k) hit |= unsigned(needsEscape(s[i + k]));
        if (hit) break;
    }
    while (i < s.size() && !needsEscape(s[i])) ++i;
    return i;
}

struct Layout {
    bool pretty = false;
    String unit;  // the indentation of one level: one character, or spaces
};

// The text a write makes, or only its length: the writer runs once with a Counter to learn
// the length, then with an Appender into a text reserved to it, so that the output is
// filled once, with no copying as it grows (a large text is fresh pages that the kernel
// gives one by one: touching them once is most of what writing a large tree costs).
struct Counter {
    size_t length = 0;
    void add(StringView s) { length += s.size(); }
    void add(char16_t) { ++length; }
    void add(size_t count, char16_t) { length += count; }
};

struct Appender {
    String text;
    void add(StringView s) { text.append(s); }
    void add(char16_t c) { text.push_back(c); }
    void add(size_t count, char16_t c) { text.append(count, c); }
};

template <class Out>
class Writer {
public:
    Writer(const Layout& layout, Out& out) : layout_(layout), out_(out) {}

    // Writes `v`; false when it has no text of its own (Empty, Nothing), which a member or
    // an item then writes as null.
    bool write(const Variant& v, int32_t level);

private:
    void add(StringView s) { out_.add(s); }
    void add(char16_t c) { out_.add(c); }
    void newline(int32_t level) {
        if (!layout_.pretty) return;
        add(u"\r\n");
        // The unit is one character, or spaces: the indentation is that character repeated.
        if (!layout_.unit.empty()) out_.add(size_t(level) * layout_.unit.size(), layout_.unit[0]);
    }
    void writeMember(const Variant& v, int32_t level) {
        if (!write(v, level)) add(u"null");
    }
    // `s` between double quotes with JSON's escapes: the quote and the backslash escaped,
    // the named control characters as \b \f \n \r \t, the others and lone surrogates as
    // \uXXXX, everything else as it is.
    void writeEscaped(StringView s);
    void writeWhole(double magnitude, bool negative);
    void writeNumber(const Variant& v);
    void writeDictionary(const vb::Dictionary& d, int32_t level);
    void writeCollection(const vb::Collection& c, int32_t level);
    void writeObject(const vb::Object& o, const Variant& v, int32_t level);
    void writeArray(const vb::Array& a, int32_t level);
    // A member's name (a key that is no text as its text) and the colon.
    void writeName(const Variant& key) {
        if (key.isString())
            writeEscaped(key.str());
        else
            writeEscaped(vb::TextOf(key));
        add(layout_.pretty ? StringView(u": ") : StringView(u":"));
    }
    void openMember(bool& first, int32_t level) {
        if (!first) add(u',');
        first = false;
        newline(level);
    }

    const Layout& layout_;
    Out& out_;
};

template <class Out>
void Writer<Out>::writeEscaped(StringView s) {
    add(u'"');
    const size_t n = s.size();
    size_t run = 0;
    char16_t unicode[6] = {u'\\', u'u', 0, 0, 0, 0};
    for (size_t i = plainEnd(s, 0); i < n; i = plainEnd(s, i + 1)) {
        const char16_t c = s[i];
        StringView escape;
        switch (c) {
            case u'"': escape = u"\\\""; break;
            case u'\\': escape = u"\\\\"; break;
            case u'\b': escape = u"\\b"; break;
            case u'\f': escape = u"\\f"; break;
            case u'\n': escape = u"\\n"; break;
            case u'\r': escape = u"\\r"; break;
            case u'\t': escape = u"\\t"; break;
            default:
                // A high surrogate stands as it is only before a low one.
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                    ++i;
                    continue;
                }
                unicode[2] = kHex[(c >> 12) & 15];
                unicode[3] = kHex[(c >> 8) & 15];
                unicode[4] = kHex[(c >> 4) & 15];
                unicode[5] = kHex[c & 15];
                escape = StringView(unicode, 6);
                break;
        }
        if (i > run) add(s.substr(run, i - run));
        add(escape);
        run = i + 1;
    }
    if (n > run) add(s.substr(run));
    add(u'"');
}

// A whole number below 10^15 as its digits, as CStr writes it.
template <class Out>
void Writer<Out>::writeWhole(double magnitude, bool negative) {
    char16_t digits[24];
    int k = 24;
    long long w = static_cast<long long>(magnitude);
    do {
        digits[--k] = char16_t(u'0' + w % 10);
        w /= 10;
    } while (w > 0);
    if (negative) digits[--k] = u'-';
    add(StringView(digits + k, size_t(24 - k)));
}

template <class Out>
void Writer<Out>::writeNumber(const Variant& v) {
    switch (v.type()) {
        case vb::vbByte: writeWhole(v.byte(), false); return;
        case vb::vbInteger: writeWhole(std::fabs(double(v.integer())), v.integer() < 0); return;
        case vb::vbLong: writeWhole(std::fabs(double(v.lng())), v.lng() < 0); return;
        case vb::vbDouble: {
            const double d = v.dbl();
            if (!std::isfinite(d)) {
                add(u"null");
                return;
            }
            if (d != 0 && d == std::trunc(d) && std::fabs(d) < 1e15) {
                writeWhole(std::fabs(d), d < 0);
                return;
            }
            break;
        }
        case vb::vbSingle:
            if (!std::isfinite(v.single())) {
                add(u"null");
                return;
            }
            break;
        default:
            break;
    }
    String s = vb::CStr(v);
    for (auto& c : s)
        if (c == u',') c = u'.';
    add(s);
}

template <class Out>
bool Writer<Out>::write(const Variant& v, int32_t level) {
    if (level > kJsonMaxDepth) vb::raise(28);
    switch (v.type()) {
        case vb::vbEmpty:
            return false;
        case vb::vbNull:
            add(u"null");
            return true;
        case vb::vbDate:
            add(u'"');
            add(DateToIsoText(v.date()));
            add(u'"');
            return true;
        case vb::vbString:
            if (v.textMark() == kJsonNumberTextMark) {
                add(v.str());  // a long number, as it was read
            } else {
                writeEscaped(v.str());
            }
            return true;
        case vb::vbBoolean:
            add(v.boolean() ? u"true" : u"false");
            return true;
        case vb::vbByte: case vb::vbInteger: case vb::vbLong: case vb::vbSingle:
        case vb::vbDouble: case vb::vbCurrency: case vb::vbDecimal:
            writeNumber(v);
            return true;
        case vb::vbObject:
            if (v.isNothing()) return false;
            writeObject(*v.objectPtr(), v, level);
            return true;
        case vb::vbArray:
            writeArray(v.array(), level);
            return true;
        default:
            add(u"null");  // error values have no JSON form
            return true;
    }
}

template <class Out>
void Writer<Out>::writeDictionary(const vb::Dictionary& d, int32_t level) {
    add(u'{');
    bool first = true;
    for (const auto& e : d) {
        openMember(first, level + 1);
        writeName(e.key);
        writeMember(e.item, level + 1);
    }
    newline(level);
    add(u'}');
}

template <class Out>
void Writer<Out>::writeCollection(const vb::Collection& c, int32_t level) {
    add(u'[');
    bool first = true;
    for (const auto& item : c) {
        openMember(first, level + 1);
        writeMember(item, level + 1);
    }
    newline(level);
    add(u']');
}

template <class Out>
void Writer<Out>::writeObject(const vb::Object& o, const Variant& v, int32_t level) {
    // Our own containers by their exact type (both are final): a cheaper test
    // than a cast, for every object of a large tree, twice.
    if (typeid(o) == typeid(vb::Dictionary)) return writeDictionary(static_cast<const vb::Dictionary&>(o), level);
    if (typeid(o) == typeid(vb::Collection)) return writeCollection(static_cast<const vb::Collection&>(o), level);
    // Another maker's dictionary or collection, late-bound.
    const String type = o.typeName();
    if (type == u"Dictionary") {
        add(u'{');
        bool first = true;
        Variant keys = vb::callByName(v, u"Keys", vb::CallKind::Get, {});
        if (keys.isArray() && keys.array().isSized())
            for (int32_t i = keys.array().lbound(1); i <= keys.array().ubound(1); ++i) {
                const Variant key = keys.array().get(i);
                openMember(first, level + 1);
                writeName(key);
                writeMember(vb::callByName(v, u"Item", vb::CallKind::Get, {key}), level + 1);
            }
        newline(level);
        add(u'}');
        return;
    }
    if (type == u"Collection") {
        add(u'[');
        bool first = true;
        const int32_t count = vb::CLng(vb::callByName(v, u"Count", vb::CallKind::Get, {}));
        for (int32_t i = 1; i <= count; ++i) {
            openMember(first, level + 1);
            writeMember(vb::callByName(v, u"Item", vb::CallKind::Get, {Variant(i)}), level + 1);
        }
        newline(level);
        add(u']');
        return;
    }
    add(u"null");  // no JSON form
}

template <class Out>
void Writer<Out>::writeArray(const vb::Array& a, int32_t level) {
    add(u'[');
    const int dims = a.dims();
    const vb::Bound none{-1, -1};
    const vb::Bound b1 = dims >= 1 ? a.bound(1) : none;
    const vb::Bound b2 = dims >= 2 ? a.bound(2) : none;
    // A Byte() keeps its elements as bytes, not Variants: those are read by value.
    const bool bytes = a.elemType() == vb::vbByte;
    if (b1.lower >= 0 && b1.upper >= 0 && dims == 1) {
        for (int32_t i = b1.lower; i <= b1.upper; ++i) {
            if (i > b1.lower) add(u',');
            newline(level + 1);
            if (bytes)
                writeMember(a.get(i), level + 1);
            else
                writeMember(a.cat(i), level + 1);
        }
    } else if (b1.lower >= 0 && b1.upper >= 0 && dims == 2 && b2.lower >= 0 && b2.upper >= 0) {
        for (int32_t i = b1.lower; i <= b1.upper; ++i) {
            if (i > b1.lower) add(u',');
            newline(level + 1);
            add(u'[');
            for (int32_t j = b2.lower; j <= b2.upper; ++j) {
                if (j > b2.lower) add(u',');
                newline(level + 2);
                if (bytes)
                    writeMember(a.get(i, j), level + 2);
                else
                    writeMember(a.cat(i, j), level + 2);
            }
            newline(level + 1);
            add(u']');
        }
    }
    newline(level);
    add(u']');
}

}  // namespace

bool JsonIsEmptyValue(const Variant& value) { return value.isEmpty() || value.isNothing(); }

String JsonWriteValue(const Variant& value, const Variant& whitespace, int32_t level) {
    Layout layout;
    if (whitespace.isString()) {
        if (!whitespace.str().empty()) {
            layout.pretty = true;
            layout.unit = String(1, whitespace.str()[0]);
        }
    } else if (whitespace.isNumber()) {
        layout.pretty = true;
        const int32_t width = vb::CLng(whitespace);
        layout.unit = String(size_t(width > 0 ? width : 0), u' ');
    }
    Counter counter;
    if (!Writer<Counter>(layout, counter).write(value, level)) return {};
    Appender out;
    out.text.reserve(counter.length);
    Writer<Appender>(layout, out).write(value, level);
    return std::move(out.text);
}

}  // namespace qm
