#include "lib/keyed/json.h"

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "lib/condition/my_class_condition.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/dictionary.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

// ---- the text buffer ----------------------------------------------------------------------

void JsonBufferAdd(String& buffer, StringView addition, int32_t& inUse, int32_t& capacity) {
    const int32_t length = int32_t(addition.size());
    if (int64_t(inUse) + length > capacity) {
        const int32_t grow = capacity < length ? length : capacity;
        capacity += grow;
        buffer.resize(size_t(capacity), u' ');
    }
    buffer.replace(size_t(inUse), addition.size(), addition);
    inUse += length;
}

String JsonBufferText(const String& buffer, int32_t inUse) {
    if (inUse <= 0) return {};
    return buffer.substr(0, size_t(inUse));
}

// ---- the reader ---------------------------------------------------------------------------

namespace {

constexpr int32_t kParseError = 10001;

char16_t charAt(const String& text, int32_t position) {
    return position >= 1 && size_t(position) <= text.size() ? text[size_t(position - 1)] : u'\0';
}

bool atEnd(const String& text, int32_t position) { return position < 1 || size_t(position) > text.size(); }

[[noreturn]] void parseError(const String& text, int32_t position, StringView message) {
    vb::raise(kParseError, JsonErrorText(text, position, message), u"JsonReader");
}

// Nesting depth of the read in progress; objects and arrays count one level each.
thread_local int32_t readDepth = 0;

class DepthGuard {
public:
    DepthGuard(const String& text, int32_t position) {
        if (++readDepth > kJsonMaxDepth) {
            --readDepth;
            parseError(text, position, u"Nesting too deep");
        }
    }
    ~DepthGuard() { --readDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

bool startsWithAt(const String& text, int32_t position, StringView word) {
    return size_t(position - 1) + word.size() <= text.size() &&
           StringView(text).substr(size_t(position - 1), word.size()) == word;
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

bool isNumberChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumberText(StringView s) {
    size_t i = 0;
    auto digit = [&](size_t k) { return k < s.size() && s[k] >= u'0' && s[k] <= u'9'; };
    if (i < s.size() && s[i] == u'-') ++i;
    if (!digit(i)) return false;
    if (s[i] == u'0') {
        ++i;
    } else {
        while (digit(i)) ++i;
    }
    if (i < s.size() && s[i] == u'.') {
        ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == s.size();
}

// The number a collected text begins with: a sign, digits, a point and digits, an exponent;
// characters after it are ignored, and no number at all is 0. Too large raises 6.
double leadingJsonNumber(StringView s) {
    std::string ascii;
    size_t i = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ascii += char(s[i++]);
        return i > start;
    };
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii += char(s[i++]);
    bool any = digits();
    if (i < s.size() && s[i] == u'.') {
        ascii += '.';
        ++i;
        any = digits() || any;
    }
    if (!any) return 0.0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        size_t mark = i;
        std::string saved = ascii;
        ascii += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii += char(s[i++]);
        if (!digits()) {
            i = mark;
            ascii = std::move(saved);
        }
    }
    errno = 0;
    double v = std::strtod(ascii.c_str(), nullptr);
    if (std::isinf(v)) vb::raise(vb::err::Overflow);
    return v;
}

}  // namespace

void JsonSkipBlanks(const String& text, int32_t& position) {
    while (size_t(position) <= text.size() && position >= 1 && text[size_t(position - 1)] == u' ')
        ++position;
}

String JsonPeekChars(const String& text, int32_t position, int32_t count) {
    JsonSkipBlanks(text, position);
    if (atEnd(text, position) || count <= 0) return {};
    return text.substr(size_t(position - 1), size_t(count));
}

String JsonErrorText(const String& text, int32_t position, StringView message) {
    const int32_t length = int32_t(text.size());
    const int32_t start = position - 10 > 1 ? position - 10 : 1;
    const int32_t end = position + 10 < length ? position + 10 : length;
    String excerpt = end >= start ? text.substr(size_t(start - 1), size_t(end - start + 1)) : String();
    String out = u"Invalid JSON text:\r\n";
    out += excerpt;
    out += u"\r\n";
    if (position > start) out.append(size_t(position - start), u' ');
    out += u"^\r\n";
    out += message;
    return out;
}

String JsonReadString(const String& text, int32_t& position) {
    JsonSkipBlanks(text, position);
    const char16_t quote = charAt(text, position);
    ++position;
    String out;
    const size_t n = text.size();
    while (size_t(position) <= n) {
        // Copy a run of ordinary characters at once.
        size_t i = size_t(position - 1);
        size_t j = i;
        while (j < n && text[j] != u'\\' && text[j] != quote) ++j;
        out.append(text, i, j - i);
        position = int32_t(j + 1);
        if (j >= n) break;
        const char16_t c = text[j];
        if (c == quote) {
            ++position;
            return out;
        }
        // A backslash: the escape that follows it.
        ++position;
        const char16_t e = charAt(text, position);
        switch (e) {
            case u'"': case u'\\': case u'/': case u'\'':
                out += e;
                ++position;
                break;
            case u'b': out += u'\b'; ++position; break;
            case u'f': out += u'\f'; ++position; break;
            // A line feed alone: a string reads back as it was written.
            case u'n': out += u'\n'; ++position; break;
            case u'r': out += u'\r'; ++position; break;
            case u't': out += u'\t'; ++position; break;
            case u'u': {
                ++position;
                uint32_t code = 0;
                for (int k = 0; k < 4; ++k) {
                    int d = hexDigit(charAt(text, position + k));
                    if (d < 0) break;
                    code = code * 16 + uint32_t(d);
                }
                out += char16_t(code);
                position += 4;
                break;
            }
            default:
                // The backslash is dropped; e is read as an ordinary character.
                break;
        }
    }
    // The text ended before the closing quote.
    return {};
}

Variant JsonReadNumber(const String& text, int32_t& position) {
    JsonSkipBlanks(text, position);
    const size_t start = size_t(position - 1);
    size_t j = start;
    while (j < text.size() && isNumberChar(text[j])) ++j;
    position = int32_t(j + 1);
    if (j >= text.size()) return Variant();  // ran up to the end: the read fails next
    StringView collected = StringView(text).substr(start, j - start);
    const bool hasPoint = collected.find(u'.') != StringView::npos;
    if (collected.size() >= (hasPoint ? 17u : 16u)) {
        // Only a text of JSON's number form is marked to be written back bare; anything else
        // the lenient reader took ("1-2-3…") goes back as a string, so output stays JSON.
        if (isJsonNumberText(collected)) return Variant::markedText(String(collected), kJsonNumberTextMark);
        return Variant(String(collected));
    }
    return Variant(leadingJsonNumber(collected));
}

String JsonReadKey(const String& text, int32_t& position) {
    const char16_t c = charAt(text, position);
    if (c != u'"' && c != u'\'') parseError(text, position, u"Expecting '\"' or '''");
    String key = JsonReadString(text, position);
    JsonSkipBlanks(text, position);
    if (charAt(text, position) != u':') parseError(text, position, u"Expecting ':'");
    ++position;
    return key;
}

Variant JsonReadValue(const String& text, int32_t& position) {
    JsonSkipBlanks(text, position);
    const char16_t c = charAt(text, position);
    if (c == u'{' && !atEnd(text, position)) return JsonReadObject(text, position);
    if (c == u'[') return JsonReadArray(text, position);
    if (c == u'"' || c == u'\'') return Variant(JsonReadString(text, position));
    if (startsWithAt(text, position, u"true")) {
        position += 4;
        return Variant(true);
    }
    if (startsWithAt(text, position, u"false")) {
        position += 5;
        return Variant(false);
    }
    if (startsWithAt(text, position, u"null")) {
        position += 4;
        return Variant();
    }
    if (!atEnd(text, position) && (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9')))
        return JsonReadNumber(text, position);
    parseError(text, position, u"Expecting a string, a number, null, true, false, '{' or '['");
}

Variant JsonReadObject(const String& text, int32_t& position) {
    int16_t noFilter = 2;
    return JsonReadObject(text, position, String(), noFilter);
}

namespace {

// A member's value as the key filter keeps it: objects and arrays as they are, anything
// else as text (a number in its text form, True, False, the empty text for null).
Variant filteredValue(Variant value) {
    if (value.isObject() || value.isArray()) return value;
    if (value.isString()) return Variant(String(value.str()));  // a long number loses its mark
    return Variant(vb::TextOf(value));
}

bool passesKeyFilter(const String& name, const String& keyFilter, int16_t& filterMode) {
    String prepared = keyFilter;
    if (filterMode == 1 || filterMode == 2 || filterMode == 8 || filterMode == 9)
        for (auto& c : prepared)
            if (c == u'|' || c == u'\uFF0C') c = u',';
    Variant answer = kj::IsMatchAnyParam(Variant(name), Variant(prepared), filterMode, 3, u",", 2,
                                         1, 0, false);
    return vb::valueOr([&] { return vb::CBool(answer); }, false);
}

}  // namespace

Variant JsonReadObject(const String& text, int32_t& position, const String& keyFilter,
                       int16_t& filterMode) {
    DepthGuard depth(text, position);
    auto dict = vb::Dictionary::create(vb::CompareMethod::Binary);
    JsonSkipBlanks(text, position);
    if (charAt(text, position) != u'{' || atEnd(text, position))
        parseError(text, position, u"Expecting '{'");
    ++position;
    for (;;) {
        JsonSkipBlanks(text, position);
        char16_t c = charAt(text, position);
        if (c == u'}' && !atEnd(text, position)) {
            ++position;
            return Variant(dict);
        }
        if (c == u',' && !atEnd(text, position)) {
            ++position;
            JsonSkipBlanks(text, position);
        }
        String key = JsonReadKey(text, position);
        Variant value = JsonReadValue(text, position);
        if (!keyFilter.empty()) {
            if (!passesKeyFilter(key, keyFilter, filterMode)) continue;
            value = filteredValue(std::move(value));
        }
        // A repeated name keeps its first place and its last value.
        dict->setItem(Variant(std::move(key)), std::move(value));
    }
}

Variant JsonReadArray(const String& text, int32_t& position) {
    DepthGuard depth(text, position);
    auto items = vb::Collection::create();
    JsonSkipBlanks(text, position);
    if (charAt(text, position) != u'[' || atEnd(text, position))
        parseError(text, position, u"Expecting '['");
    ++position;
    for (;;) {
        JsonSkipBlanks(text, position);
        char16_t c = charAt(text, position);
        if (c == u']' && !atEnd(text, position)) {
            ++position;
            return Variant(items);
        }
        if (c == u',' && !atEnd(text, position)) {
            ++position;
            JsonSkipBlanks(text, position);
        }
        items->add(JsonReadValue(text, position));
    }
}

Variant JsonReadText(String text) {
    int16_t noFilter = 2;
    return JsonReadText(std::move(text), String(), noFilter);
}

Variant JsonReadText(String text, const String& keyFilter, int16_t& filterMode) {
    // CR, LF and TAB can stand only between tokens in valid JSON; they go before parsing.
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t'; });
    try {
        int32_t position = 1;
        JsonSkipBlanks(text, position);
        const char16_t c = charAt(text, position);
        if (c == u'{' && !atEnd(text, position))
            return JsonReadObject(text, position, keyFilter, filterMode);
        if (c == u'[' && !atEnd(text, position)) return JsonReadArray(text, position);
        parseError(text, position, u"Expecting '{' or '['");
    } catch (const vb::Error&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return Variant::nothing();
}

// ---- the writer ---------------------------------------------------------------------------

namespace {

const char16_t kHex[] = u"0123456789abcdef";

// Writes `s` between double quotes with JSON's escapes, through `out(piece)`: the quote and
// the backslash escaped, the named control characters as \b \f \n \r \t, the others and
// lone surrogates as \uXXXX, everything else as it is.
template <class Out>
void writeEscaped(StringView s, Out&& out) {
    out(StringView(u"\""));
    const size_t n = s.size();
    size_t run = 0;
    char16_t unicode[6] = {u'\\', u'u', 0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= 0x20 && c != u'"' && c != u'\\' && (c < 0xD800 || c > 0xDFFF)) continue;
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
        if (i > run) out(s.substr(run, i - run));
        out(escape);
        run = i + 1;
    }
    if (n > run) out(s.substr(run));
    out(StringView(u"\""));
}

struct Layout {
    bool pretty = false;
    String unit;  // the indentation of one level
};

class Writer {
public:
    explicit Writer(Layout layout) : layout_(std::move(layout)) {}

    // Writes `v`; false when it has no text of its own (Empty, Nothing), which a member or
    // an item then writes as null.
    bool write(const Variant& v, int32_t level);
    String take() { return JsonBufferText(buffer_, inUse_); }

private:
    void add(StringView s) { JsonBufferAdd(buffer_, s, inUse_, capacity_); }
    void newline(int32_t level) {
        if (!layout_.pretty) return;
        add(u"\r\n");
        for (int32_t k = 0; k < level; ++k) add(layout_.unit);
    }
    void writeMember(const Variant& v, int32_t level) {
        if (!write(v, level)) add(u"null");
    }
    void writeNumber(const Variant& v) {
        if ((v.type() == vb::vbDouble && !std::isfinite(v.dbl())) ||
            (v.type() == vb::vbSingle && !std::isfinite(v.single()))) {
            add(u"null");
            return;
        }
        if (v.type() == vb::vbDouble) {
            // Whole numbers below 10^15 are their digits, as CStr writes them.
            const double d = v.dbl();
            if (d != 0 && d == std::trunc(d) && std::fabs(d) < 1e15) {
                char16_t digits[24];
                int k = 24;
                long long w = static_cast<long long>(std::fabs(d));
                while (w > 0) {
                    digits[--k] = char16_t(u'0' + w % 10);
                    w /= 10;
                }
                if (d < 0) digits[--k] = u'-';
                add(StringView(digits + k, size_t(24 - k)));
                return;
            }
        }
        String s = vb::CStr(v);
        for (auto& c : s)
            if (c == u',') c = u'.';
        add(s);
    }
    void writeObject(const vb::Object& o, const Variant& v, int32_t level);
    void writeArray(const vb::Array& a, int32_t level);

    Layout layout_;
    String buffer_;
    int32_t inUse_ = 0;
    int32_t capacity_ = 0;
};

bool Writer::write(const Variant& v, int32_t level) {
    if (level > kJsonMaxDepth) vb::raise(28);
    switch (v.type()) {
        case vb::vbEmpty:
            return false;
        case vb::vbNull:
            add(u"null");
            return true;
        case vb::vbDate: {
            String iso = DateToIsoText(v.date());
            add(u"\"");
            add(iso);
            add(u"\"");
            return true;
        }
        case vb::vbString:
            if (v.textMark() == kJsonNumberTextMark) {
                add(v.str());  // a long number, as it was read
            } else {
                writeEscaped(v.str(), [this](StringView piece) { add(piece); });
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

void Writer::writeObject(const vb::Object& o, const Variant& v, int32_t level) {
    const String type = o.typeName();
    if (type == u"Dictionary") {
        add(u"{");
        bool first = true;
        auto member = [&](const Variant& key, const Variant& value) {
            if (!first) add(u",");
            first = false;
            newline(level + 1);
            if (key.isString())
                writeEscaped(key.str(), [this](StringView piece) { add(piece); });
            else
                writeEscaped(vb::TextOf(key), [this](StringView piece) { add(piece); });
            add(layout_.pretty ? u": " : u":");
            writeMember(value, level + 1);
        };
        if (auto* d = dynamic_cast<const vb::Dictionary*>(&o)) {
            for (const auto& e : *d) member(e.key, e.item);
        } else {
            // A dictionary of another maker: its Keys and its default member.
            Variant keys = vb::callByName(v, u"Keys", vb::CallKind::Get, {});
            if (keys.isArray() && keys.array().isSized())
                for (int32_t i = keys.array().lbound(1); i <= keys.array().ubound(1); ++i) {
                    Variant key = keys.array().get(i);
                    member(key, vb::callByName(v, u"Item", vb::CallKind::Get, {key}));
                }
        }
        newline(level);
        add(u"}");
        return;
    }
    if (type == u"Collection") {
        add(u"[");
        bool first = true;
        auto item = [&](const Variant& value) {
            if (!first) add(u",");
            first = false;
            newline(level + 1);
            writeMember(value, level + 1);
        };
        if (auto* c = dynamic_cast<const vb::Collection*>(&o)) {
            for (const auto& value : *c) item(value);
        } else {
            const int32_t count = vb::CLng(vb::callByName(v, u"Count", vb::CallKind::Get, {}));
            for (int32_t i = 1; i <= count; ++i)
                item(vb::callByName(v, u"Item", vb::CallKind::Get, {Variant(i)}));
        }
        newline(level);
        add(u"]");
        return;
    }
    add(u"null");  // no JSON form
}

void Writer::writeArray(const vb::Array& a, int32_t level) {
    add(u"[");
    const int dims = a.dims();
    const vb::Bound none{-1, -1};
    const vb::Bound b1 = dims >= 1 ? a.bound(1) : none;
    const vb::Bound b2 = dims >= 2 ? a.bound(2) : none;
    if (b1.lower >= 0 && b1.upper >= 0 && dims == 1) {
        for (int32_t i = b1.lower; i <= b1.upper; ++i) {
            if (i > b1.lower) add(u",");
            newline(level + 1);
            writeMember(a.cat(i), level + 1);
        }
    } else if (b1.lower >= 0 && b1.upper >= 0 && dims == 2 && b2.lower >= 0 && b2.upper >= 0) {
        for (int32_t i = b1.lower; i <= b1.upper; ++i) {
            if (i > b1.lower) add(u",");
            newline(level + 1);
            add(u"[");
            for (int32_t j = b2.lower; j <= b2.upper; ++j) {
                if (j > b2.lower) add(u",");
                newline(level + 2);
                writeMember(a.get(i, j), level + 2);
            }
            newline(level + 1);
            add(u"]");
        }
    }
    newline(level);
    add(u"]");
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
    Writer w(std::move(layout));
    if (!w.write(value, level)) return {};
    return w.take();
}

// ---- dates --------------------------------------------------------------------------------

SystemTimeRecord DateToSystemTimeRecord(vb::Date date) {
    const vb::DateParts p = vb::splitDate(date);
    SystemTimeRecord r;
    r.wYear = uint16_t(p.year);
    r.wMonth = uint16_t(p.month);
    r.wDay = uint16_t(p.day);
    r.wHour = uint16_t(p.hour);
    r.wMinute = uint16_t(p.minute);
    r.wSecond = uint16_t(p.second);
    return r;
}

vb::Date SystemTimeRecordToDate(const SystemTimeRecord& record) {
    // The day and the time are joined on a continuous count of days: a plain sum of the two
    // would put a time before 1899-12-30 on the wrong side of its midnight.
    const vb::Date day = vb::DateSerial(record.wYear, record.wMonth, record.wDay);
    const vb::Date time = vb::TimeSerial(record.wHour, record.wMinute, record.wSecond);
    return vb::dateFromLinear(vb::dateToLinear(day) + time.days);
}

vb::Date DateToUtc(vb::Date date, const platform::TimeZoneRule* zone) {
    try {
        const SystemTimeRecord local = DateToSystemTimeRecord(date);
        platform::CalendarTime in{local.wYear, local.wMonth, local.wDay,
                                  local.wHour, local.wMinute, local.wSecond};
        platform::CalendarTime out;
        if (!platform::localToUtc(in, out, zone)) vb::raise(vb::err::InvalidProcedureCall);
        SystemTimeRecord utc;
        utc.wYear = uint16_t(out.year);
        utc.wMonth = uint16_t(out.month);
        utc.wDay = uint16_t(out.day);
        utc.wHour = uint16_t(out.hour);
        utc.wMinute = uint16_t(out.minute);
        utc.wSecond = uint16_t(out.second);
        return SystemTimeRecordToDate(utc);
    } catch (const vb::Error& e) {
        vb::raise(10012,
                  u"Cannot convert the date to UTC: " + vb::CStr(Variant(e.number())) + u" - " +
                      e.description(),
                  u"DateUtc.ToUtc");
    }
}

String DateToIsoText(vb::Date date, const platform::TimeZoneRule* zone) {
    try {
        const vb::DateParts p = vb::splitDate(DateToUtc(date, zone));
        char buf[40];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", p.year, p.month, p.day,
                      p.hour, p.minute, p.second);
        return vb::fromUtf8(buf);
    } catch (const vb::Error& e) {
        vb::raise(10014,
                  u"Cannot write the date as ISO text: " + vb::CStr(Variant(e.number())) + u" - " +
                      e.description(),
                  u"DateUtc.ToIso");
    }
}

}  // namespace qm
