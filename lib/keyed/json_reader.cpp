// The reader of the JSON module (json.h): a whole document, or one piece at a position, to
// a tree of dictionaries and collections.
#include "lib/keyed/json.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lib/condition/my_class_condition.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/error.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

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
        // No JSON, or nested too deep: the reader never raises, it gives no object.
    } catch (const std::bad_alloc&) {
        // A document too large to hold gives no object either.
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

}  // namespace qm
