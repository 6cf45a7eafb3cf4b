#include "lib/keyed/json.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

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

[[noreturn]] void parseError(const String& text, int32_t position, StringView message) {
    vb::raise(kParseError, JsonErrorText(text, position, message), u"JsonReader");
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
    // from_chars rounds correctly, as strtod does, without the C library's locale; what is
    // out of its range goes to strtod, whose answer (a tiny value, or infinity) decides.
    const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    const char* last = ascii.data() + ascii.size();
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v);
    if (error == std::errc() && end == last) return v;
    errno = 0;
    v = std::strtod(ascii.c_str(), nullptr);
    if (std::isinf(v)) vb::raise(vb::err::Overflow);
    return v;
}

// A member's value as the key filter keeps it: objects and arrays as they are, anything
// else as text (a number in its text form, True, False, the empty text for null).
Variant filteredValue(Variant value) {
    if (value.isObject() || value.isArray()) return value;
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

// One read over the working text, from a 0-based index. A whole document is first scanned
// once for the number of elements of each object and array (planSizes), so that each
// container is made at its final size when it opens and its elements go straight in: no
// element waits anywhere first, and no container grows by copying. Without a plan (the
// routines that read one piece at a position) containers grow as elements come.
class Reader {
public:
    Reader(const String& text, size_t at) : text_(text), s_(text.data()), n_(text.size()), at_(at) {}

    // Counts the elements of every object and array from here on, in the order they open:
    // the separators at each one's own level, outside strings. The counts are only room
    // to reserve: a lenient text that leaves a separator out, or one that is no JSON,
    // makes a container grow, or reserve room it does not fill, and reads as it would
    // without them.
    void planSizes();

    // The 1-based position of the routines of json.h.
    int32_t position() const {
        return at_ < size_t(INT32_MAX) ? int32_t(at_ + 1) : INT32_MAX;
    }
    char16_t peek() const { return at_ < n_ ? s_[at_] : u'\0'; }
    bool atEnd() const { return at_ >= n_; }
    void skipBlanks() {
        while (at_ < n_ && s_[at_] == u' ') ++at_;
    }
    [[noreturn]] void fail(StringView message) const { parseError(text_, position(), message); }

    String string();
    // The same as a Variant: the text goes straight into it, escapes or not.
    Variant stringValue();
    Variant name();
    Variant number();
    Variant value();
    // With a key filter (not null, not empty) only the members that pass it are kept.
    Variant object(const String* keyFilter = nullptr, int16_t* filterMode = nullptr);
    Variant array();

private:
    // The string whose opening quote is at at_, appended to `out` (a String or a TextBuilder);
    // false when the text ends before its closing quote.
    template <class Out>
    bool appendString(Out& out);
    // The same for a string without escapes, as a view of the text read; false for any
    // other, with only the blanks before it read.
    bool plainString(StringView& text);

    class Nesting {
    public:
        explicit Nesting(Reader& r) : r_(r) {
            if (++r_.depth_ > kJsonMaxDepth) {
                --r_.depth_;
                r_.fail(u"Nesting too deep");
            }
        }
        ~Nesting() { --r_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Reader& r_;
    };

    // The elements of an object or an array, from `open` to `close`, each read by `element`:
    // a comma may stand before any element (the first too), and none is needed between two.
    template <class Element>
    void elements(char16_t open, char16_t close, StringView expectingOpen, Element element);

    bool startsWith(StringView word) const {
        return at_ <= n_ && n_ - at_ >= word.size() && StringView(s_ + at_, word.size()) == word;
    }
    // The end of the run of ordinary characters from `from`: a backslash, the quote or the end.
    size_t runEnd(size_t from, char16_t quote) const {
        while (from < n_ && s_[from] != u'\\' && s_[from] != quote) ++from;
        return from;
    }

    // The planned element count of the container that opens now (0 without a plan).
    uint32_t plannedSize() {
        return nextPlanned_ < planned_.size() ? planned_[nextPlanned_++] : 0;
    }

    const String& text_;
    const char16_t* s_;
    size_t n_;
    size_t at_;
    int32_t depth_ = 0;
    std::vector<uint32_t> planned_;
    size_t nextPlanned_ = 0;
    // Member names met lately, by a hash of their text: a name that comes again (the same
    // members in every record) is one shared text rather than a copy per record.
    struct KnownName {
        uint32_t hash = 0;
        Variant name;
    };
    std::vector<KnownName> names_;
    static constexpr size_t kNameSlots = 1024;
    static constexpr size_t kNameLengthShared = 64;
};

namespace {
void put(String& out, char16_t c) { out += c; }
void put(vb::TextBuilder& out, char16_t c) { *out.extend(1) = c; }
}  // namespace

template <class Out>
bool Reader::appendString(Out& out) {
    skipBlanks();
    const char16_t quote = peek();
    ++at_;
    while (at_ < n_) {
        const size_t j = runEnd(at_, quote);
        out.append(s_ + at_, j - at_);
        at_ = j;
        if (j >= n_) break;
        if (s_[j] == quote) {
            ++at_;
            return true;
        }
        // A backslash: the escape that follows it.
        ++at_;
        const char16_t e = peek();
        switch (e) {
            case u'"': case u'\\': case u'/': case u'\'':
                put(out, e);
                ++at_;
                break;
            case u'b': put(out, u'\b'); ++at_; break;
            case u'f': put(out, u'\f'); ++at_; break;
            // A line feed alone: a string reads back as it was written.
            case u'n': put(out, u'\n'); ++at_; break;
            case u'r': put(out, u'\r'); ++at_; break;
            case u't': put(out, u'\t'); ++at_; break;
            case u'u': {
                ++at_;
                uint32_t code = 0;
                for (size_t k = 0; k < 4; ++k) {
                    const int d = at_ + k < n_ ? hexDigit(s_[at_ + k]) : -1;
                    if (d < 0) break;
                    code = code * 16 + uint32_t(d);
                }
                put(out, char16_t(code));
                at_ += 4;
                break;
            }
            default:
                // The backslash is dropped; e is read as an ordinary character.
                break;
        }
    }
    // The text ended before the closing quote.
    return false;
}

bool Reader::plainString(StringView& text) {
    skipBlanks();
    const char16_t quote = peek();
    if (at_ + 1 <= n_) {
        const size_t j = runEnd(at_ + 1, quote);
        if (j < n_ && s_[j] == quote) {
            text = StringView(s_ + at_ + 1, j - at_ - 1);
            at_ = j + 1;
            return true;
        }
    }
    return false;
}

String Reader::string() {
    // Most strings hold no escape: one copy of the run.
    StringView plain;
    if (plainString(plain)) return String(plain);
    String out;
    if (!appendString(out)) return {};
    return out;
}

Variant Reader::stringValue() {
    StringView plain;
    if (plainString(plain)) return Variant(plain);
    vb::TextBuilder out;
    if (!appendString(out)) return Variant(String());
    return out.take();
}

Variant Reader::name() {
    const char16_t quote = peek();
    if (quote != u'"' && quote != u'\'') fail(u"Expecting '\"' or '''");
    Variant out;
    const size_t j = runEnd(at_ + 1, quote);
    const size_t length = j - (at_ + 1);
    if (j < n_ && s_[j] == quote && length <= kNameLengthShared) {
        const StringView text(s_ + at_ + 1, length);
        uint32_t h = 0x811C9DC5u;
        for (char16_t c : text) h = (h ^ c) * 0x01000193u;
        if (names_.empty()) names_.resize(kNameSlots);
        KnownName& known = names_[(h ^ (h >> 16)) & (kNameSlots - 1)];
        // The whole hash first: a name met once (most of a wide object's) is not compared
        // with the text it displaces, which would be a look at two cold blocks.
        if (known.hash != h || !known.name.isString() || known.name.str() != text) {
            known.name = Variant(text);
            known.hash = h;
        }
        out = known.name;
        at_ = j + 1;
    } else {
        out = stringValue();
    }
    skipBlanks();
    if (peek() != u':') fail(u"Expecting ':'");
    ++at_;
    return out;
}

Variant Reader::number() {
    skipBlanks();
    const size_t start = at_;
    size_t j = start;
    while (j < n_ && isNumberChar(s_[j])) ++j;
    at_ = j;
    if (j >= n_) return Variant();  // ran up to the end: the read fails next
    const StringView collected(s_ + start, j - start);
    const bool hasPoint = collected.find(u'.') != StringView::npos;
    if (collected.size() >= (hasPoint ? 17u : 16u)) {
        // Only a text of JSON's number form is marked to be written back bare; anything else
        // the lenient reader took ("1-2-3…") goes back as a string, so output stays JSON.
        if (isJsonNumberText(collected)) return Variant::markedText(collected, kJsonNumberTextMark);
        return Variant(collected);
    }
    // An integer of at most 15 digits is its value exactly.
    size_t k = 0;
    const bool negative = !collected.empty() && collected[0] == u'-';
    if (negative || (!collected.empty() && collected[0] == u'+')) ++k;
    if (k < collected.size()) {
        int64_t whole = 0;
        size_t d = k;
        while (d < collected.size() && collected[d] >= u'0' && collected[d] <= u'9')
            whole = whole * 10 + (collected[d++] - u'0');
        if (d == collected.size()) return Variant(negative ? -double(whole) : double(whole));
    }
    return Variant(leadingJsonNumber(collected));
}

Variant Reader::value() {
    skipBlanks();
    const char16_t c = peek();
    switch (c) {
        case u'{':
            return object();
        case u'[':
            return array();
        case u'"': case u'\'':
            return stringValue();
        case u't':
            if (startsWith(u"true")) {
                at_ += 4;
                return Variant(true);
            }
            break;
        case u'f':
            if (startsWith(u"false")) {
                at_ += 5;
                return Variant(false);
            }
            break;
        case u'n':
            if (startsWith(u"null")) {
                at_ += 4;
                return Variant();
            }
            break;
        default:
            if (!atEnd() && (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9'))) return number();
            break;
    }
    fail(u"Expecting a string, a number, null, true, false, '{' or '['");
}

template <class Element>
void Reader::elements(char16_t open, char16_t close, StringView expectingOpen, Element element) {
    skipBlanks();
    if (peek() != open || atEnd()) fail(expectingOpen);
    ++at_;
    for (;;) {
        skipBlanks();
        const char16_t c = peek();
        if (c == close && !atEnd()) {
            ++at_;
            return;
        }
        if (c == u',' && !atEnd()) {
            ++at_;
            skipBlanks();
        }
        element();
    }
}

void Reader::planSizes() {
    planned_.clear();
    nextPlanned_ = 0;
    // The containers open at this point (their places in planned_), and whether the one
    // on top holds anything yet.
    std::vector<size_t> open;
    bool any = false;
    size_t i = at_;
    while (i < n_) {
        const char16_t c = s_[i++];
        switch (c) {
            case u'{': case u'[':
                if (!open.empty()) any = true;
                // The read stops deeper than this: so does the plan.
                if (open.size() >= size_t(kJsonMaxDepth)) return;
                open.push_back(planned_.size());
                planned_.push_back(0);
                any = false;
                break;
            case u'}': case u']':
                if (open.empty()) return;
                if (any) ++planned_[open.back()];
                open.pop_back();
                // The document's own container is complete: the read ends there too.
                if (open.empty()) return;
                any = true;
                break;
            case u',':
                if (!open.empty() && any) ++planned_[open.back()];
                any = false;
                break;
            case u' ':
                break;
            case u'"': case u'\'':
                // As string() reads it: a backslash takes the character after it, and
                // \u the four after that.
                any = true;
                while (i < n_ && s_[i] != c) {
                    if (s_[i] == u'\\') i += i + 1 < n_ && s_[i + 1] == u'u' ? 6 : 2;
                    else ++i;
                }
                ++i;
                break;
            default:
                any = true;
                break;
        }
    }
}

Variant Reader::object(const String* keyFilter, int16_t* filterMode) {
    Nesting nesting(*this);
    const bool filtered = keyFilter && !keyFilter->empty();
    const uint32_t planned = plannedSize();
    auto dict = vb::Dictionary::create(vb::CompareMethod::Binary);
    if (!filtered && planned <= uint32_t(INT32_MAX)) dict->reserve(int32_t(planned));
    elements(u'{', u'}', u"Expecting '{'", [&] {
        Variant key = name();
        Variant item = value();
        if (filtered) {
            if (!passesKeyFilter(String(key.str()), *keyFilter, *filterMode)) return;
            item = filteredValue(std::move(item));
        }
        // A repeated name keeps its first place and its last value.
        dict->setItem(key, std::move(item));
    });
    return Variant(dict);
}

Variant Reader::array() {
    Nesting nesting(*this);
    const uint32_t planned = plannedSize();
    auto items = vb::Collection::create();
    if (planned <= uint32_t(INT32_MAX)) items->reserve(int32_t(planned));
    elements(u'[', u']', u"Expecting '['", [&] { items->add(value()); });
    return Variant(items);
}

// A routine's 1-based position as the reader's index (a position before the text counts
// as its start).
size_t indexOf(int32_t position) { return position >= 1 ? size_t(position - 1) : 0; }

bool isBreak(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t'; }

bool hasBreaks(const String& text) {
    const char16_t* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    // Blocks without an early exit, which the compiler turns into vector compares.
    for (; i + 64 <= n; i += 64) {
        unsigned hit = 0;
        for (size_t k = 0; k < 64; ++k) hit |= unsigned(isBreak(p[i + k]));
        if (hit) return true;
    }
    for (; i < n; ++i)
        if (isBreak(p[i])) return true;
    return false;
}

Variant readDocument(const String& text, const String& keyFilter, int16_t& filterMode) {
    try {
        Reader r(text, 0);
        r.planSizes();
        r.skipBlanks();
        const char16_t c = r.peek();
        if (c == u'{' && !r.atEnd()) return r.object(&keyFilter, &filterMode);
        if (c == u'[' && !r.atEnd()) return r.array();
        r.fail(u"Expecting '{' or '['");
    } catch (const vb::Error&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return Variant::nothing();
}

}  // namespace

void JsonSkipBlanks(const String& text, int32_t& position) {
    while (size_t(position) <= text.size() && position >= 1 && text[size_t(position - 1)] == u' ')
        ++position;
}

String JsonPeekChars(const String& text, int32_t position, int32_t count) {
    JsonSkipBlanks(text, position);
    if (position < 1 || size_t(position) > text.size() || count <= 0) return {};
    return text.substr(size_t(position - 1), size_t(count));
}

String JsonErrorText(const String& text, int32_t position, StringView message) {
    const int32_t length = text.size() < size_t(INT32_MAX) ? int32_t(text.size()) : INT32_MAX;
    const int32_t start = position - 10 > 1 ? position - 10 : 1;
    const int32_t end = position < length - 10 ? position + 10 : length;
    String excerpt = end >= start ? text.substr(size_t(start - 1), size_t(end - start + 1)) : String();
    String out = u"Invalid JSON text:\r\n";
    out += excerpt;
    out += u"\r\n";
    if (position > start) out.append(size_t(position - start), u' ');
    out += u"^\r\n";
    out += message;
    return out;
}

namespace {

// One step of the reader at a routine's 1-based position, which then stands past it.
template <class Step>
auto readAt(const String& text, int32_t& position, Step step) {
    Reader r(text, indexOf(position));
    auto out = step(r);
    position = r.position();
    return out;
}

}  // namespace

String JsonReadString(const String& text, int32_t& position) {
    return readAt(text, position, [](Reader& r) { return r.string(); });
}

Variant JsonReadNumber(const String& text, int32_t& position) {
    return readAt(text, position, [](Reader& r) { return r.number(); });
}

String JsonReadKey(const String& text, int32_t& position) {
    return readAt(text, position, [](Reader& r) { return String(r.name().str()); });
}

Variant JsonReadValue(const String& text, int32_t& position) {
    return readAt(text, position, [](Reader& r) { return r.value(); });
}

Variant JsonReadObject(const String& text, int32_t& position) {
    return readAt(text, position, [](Reader& r) { return r.object(); });
}

Variant JsonReadObject(const String& text, int32_t& position, const String& keyFilter,
                       int16_t& filterMode) {
    return readAt(text, position, [&](Reader& r) { return r.object(&keyFilter, &filterMode); });
}

Variant JsonReadArray(const String& text, int32_t& position) {
    return readAt(text, position, [](Reader& r) { return r.array(); });
}

Variant JsonReadText(const String& text) {
    int16_t noFilter = 2;
    return JsonReadText(text, String(), noFilter);
}

Variant JsonReadText(String&& text) {
    int16_t noFilter = 2;
    return JsonReadText(std::move(text), String(), noFilter);
}

Variant JsonReadText(const String& text, const String& keyFilter, int16_t& filterMode) {
    // CR, LF and TAB can stand only between tokens in valid JSON; they go before parsing,
    // from a copy when the text holds any.
    if (!hasBreaks(text)) return readDocument(text, keyFilter, filterMode);
    String working;
    try {
        working = text;
    } catch (const std::bad_alloc&) {
        return Variant::nothing();
    }
    std::erase_if(working, isBreak);
    return readDocument(working, keyFilter, filterMode);
}

Variant JsonReadText(String&& text, const String& keyFilter, int16_t& filterMode) {
    std::erase_if(text, isBreak);
    return readDocument(text, keyFilter, filterMode);
}

// ---- the writer ---------------------------------------------------------------------------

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
