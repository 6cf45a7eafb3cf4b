// The JSON reader on any input, as UTF-8 and as UTF-16: it must never fail, and a tree it
// returns must be written as strict JSON that reads back to the same tree (the same text
// when written again).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "lib/keyed/json.h"
#include "runtime/error.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace {

using vb::String;

// Prints the reason and the offending text, as UTF-8, to stderr, then aborts so that the fuzzer
// keeps the input as a crash.
[[noreturn]] void fail(const char* what, const String& text) {
    std::fprintf(stderr, "json_fuzz: %s\n%s\n", what, vb::toUtf8(text).c_str());
    std::abort();
}

// A strict RFC 8259 reader that only says yes or no.
class StrictJson {
public:
    // Only a reference to the text is kept, so the String must outlive the checker; reading starts
    // at index 0.
    explicit StrictJson(const String& t) : t_(t) {}
    // Yes only when one value, with optional whitespace around it, uses up the whole text: "1 2"
    // stops at the 2, so i_ differs from the size.
    bool document() {
        ws();
        if (!value(0)) return false;
        ws();
        return i_ == t_.size();
    }

private:
    bool value(int depth) {
        // Nesting past 2000 levels, or a value expected at the end of the text, is a no; every
        // other first character goes to number(), which rejects what is not a digit or minus.
        if (depth > 2000 || i_ >= t_.size()) return false;
        switch (t_[i_]) {
            case u'{': return object(depth);
            case u'[': return array(depth);
            case u'"': return string();
            case u't': return word(u"true");
            case u'f': return word(u"false");
            case u'n': return word(u"null");
            default: return number();
        }
    }
    bool object(int depth) {
        ++i_;
        ws();
        // The comma expression steps past the closing brace and reports success, which accepts an
        // empty object.
        if (peek(u'}')) return ++i_, true;
        for (;;) {
            ws();
            // Member names must be double-quoted strings; a single-quoted name fails here.
            if (!peek(u'"') || !string()) return false;
            ws();
            if (!peek(u':')) return false;
            ++i_;
            ws();
            if (!value(depth + 1)) return false;
            ws();
            if (peek(u'}')) return ++i_, true;
            // After a member comes either the closing brace or a comma. A trailing comma, as in
            // {"a":1,}, fails on the next pass, which needs a quote.
            if (!peek(u',')) return false;
            ++i_;
        }
    }
    bool array(int depth) {
        ++i_;
        ws();
        if (peek(u']')) return ++i_, true;
        for (;;) {
            ws();
            if (!value(depth + 1)) return false;
            ws();
            if (peek(u']')) return ++i_, true;
            if (!peek(u',')) return false;
            ++i_;
        }
    }
    // Enters with i_ on the opening quote. Raw characters below 0x20 are refused. A high surrogate
    // must be followed by a low one, and a lone low surrogate is refused.
    bool string() {
        ++i_;
        while (i_ < t_.size()) {
            char16_t c = t_[i_++];
            if (c == u'"') return true;
            if (c < 0x20) return false;
            if (c >= 0xD800 && c <= 0xDBFF) {
                if (i_ >= t_.size() || t_[i_] < 0xDC00 || t_[i_] > 0xDFFF) return false;
                ++i_;
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                return false;
            } else if (c == u'\\') {
                if (i_ >= t_.size()) return false;
                char16_t e = t_[i_++];
                if (e == u'u') {
                    for (int k = 0; k < 4; ++k, ++i_)
                        if (i_ >= t_.size() || !isxdigit(t_[i_] < 128 ? int(t_[i_]) : 0)) return false;
                } else if (String(u"\"\\/bfnrt").find(e) == String::npos) {
                    return false;
                }
            }
        }
        return false;
    }
    bool number() {
        size_t start = i_;
        auto digit = [&] { return i_ < t_.size() && t_[i_] >= u'0' && t_[i_] <= u'9'; };
        if (peek(u'-')) ++i_;
        if (!digit()) return false;
        // A leading zero takes only that one digit: in [01] the 1 is left unread, and the array
        // then fails because it is neither ] nor a comma.
        if (t_[i_] == u'0') ++i_;
        else while (digit()) ++i_;
        if (peek(u'.')) {
            ++i_;
            if (!digit()) return false;
            while (digit()) ++i_;
        }
        if (peek(u'e') || peek(u'E')) {
            ++i_;
            if (peek(u'+') || peek(u'-')) ++i_;
            if (!digit()) return false;
            while (digit()) ++i_;
        }
        return i_ > start;
    }
    bool word(vb::StringView w) {
        // Near the end of the text the compared substring is shorter than the word, so "tru" is a
        // no.
        if (t_.compare(i_, w.size(), w) != 0) return false;
        i_ += w.size();
        return true;
    }
    bool peek(char16_t c) const { return i_ < t_.size() && t_[i_] == c; }
    void ws() {
        while (i_ < t_.size() && (t_[i_] == u' ' || t_[i_] == u'\t' || t_[i_] == u'\n' || t_[i_] == u'\r')) ++i_;
    }
    const String& t_;
    size_t i_ = 0;
};

// Nothing is an accepted way for the reader to refuse input. Any other result must be an object
// whose compact text is strict JSON, reads back, and writes again to that same text.
void check(const String& input) {
    vb::Variant tree = qm::JsonReadText(input);
    if (tree.isNothing()) return;
    if (!tree.isObject()) fail("the reader returned no object and not Nothing", input);
    String once;
    try {
        once = qm::JsonWriteValue(tree);
    } catch (const vb::Error&) {
        // The reader's depth bound is the writer's, so every tree it builds can be written.
        fail("the writer refused a tree the reader built", input);
    }
    if (!StrictJson(once).document()) fail("the written text is not JSON", once);
    vb::Variant again = qm::JsonReadText(once);
    if (!again.isObject()) fail("the written text does not read back", once);
    if (qm::JsonWriteValue(again) != once) fail("the tree read back is not the same", once);
    // Pretty output reads back to the same tree too.
    String pretty = qm::JsonWriteValue(tree, vb::Variant(int32_t(2)));
    if (!StrictJson(pretty).document()) fail("the indented text is not JSON", pretty);
    if (qm::JsonWriteValue(qm::JsonReadText(pretty)) != once) fail("the indented text reads back differently", pretty);
}

}  // namespace

// Each input is checked twice: decoded as UTF-8, and as little-endian UTF-16.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(vb::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)));
    String utf16;
    // The bytes 0x7B 0x00 make u'{'; an odd last byte is dropped.
    for (size_t k = 0; k + 1 < size; k += 2) utf16 += char16_t(data[k] | (data[k + 1] << 8));
    check(utf16);
    return 0;
}
