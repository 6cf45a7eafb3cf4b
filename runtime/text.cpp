/*
 * Implements the VB text functions declared in text.h over UTF-16 views. Text compare rests on
 * textFold, which folds one unit at a time, and textOrderKey, which orders the folded units.
 * InStr, InStrRev, Replace and Split each build a Finder for their pattern on every call and step
 * through the text with it. Slicing and character-code functions check their arguments first and
 * raise before producing any result. The detail functions at the end serve the Variant overloads:
 * Null comes back as Null, a held string is read in place, and any other value is first turned
 * into text by CStr.
 */
#include "runtime/text.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "runtime/codepage.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace vb {

namespace {

constexpr size_t npos = StringView::npos;

// Every bad start, length, count or code in this file ends here, which the tests see as error 5;
// it never returns.
[[noreturn]] void invalidArgument() { raise(err::InvalidProcedureCall); }

// Only a–z move, down by 0x20 (0x61 'a' becomes 0x41 'A'); every other unit is returned unchanged.
char16_t asciiUpper(char16_t c) noexcept {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
}


// A pattern searched for in texts, by UTF-16 unit or by textFold. Knuth-Morris-Pratt keeps
// every search linear in the length of the text, whatever the pattern. Patterns of up to
// kInline units (nearly all: delimiters, words) need no allocation.
class Finder {
public:
    // Under text compare the pattern is folded once here, so searches fold only the text's units.
    // A backwards Finder stores the pattern reversed, so findLast can run the same prefix logic
    // right to left. A forward binary Finder keeps pointing at the caller's pattern, so that
    // pattern's storage must outlive the Finder. fail_[i] is the length of the longest proper
    // prefix of pat_[0..i] that is also its suffix: for "aab" it is 0, 1, 0.
    Finder(StringView pattern, CompareMethod compare, bool backwards)
        : text_(compare == CompareMethod::Text), m_(pattern.size()) {
        char16_t* own = m_ <= kInline ? smallPat_ : (bigPat_.resize(m_), bigPat_.data());
        if (!text_ && !backwards) {
            pat_ = pattern.data();  // searched as given: no copy
        } else {
            for (size_t i = 0; i < m_; ++i)
                own[i] = text_ ? textFold(pattern[i]) : pattern[i];
            if (backwards) std::reverse(own, own + m_);
            pat_ = own;
        }
        // With one unit or none there is no earlier prefix to fall back to, so fail_ stays null;
        // find and findLast never read it for such patterns.
        if (m_ > 1) {
            fail_ = m_ <= kInline ? smallFail_ : (bigFail_.resize(m_), bigFail_.data());
            fail_[0] = 0;
            // k is the length of the prefix matched so far. On a mismatch it drops to fail_[k -
            // 1], the next shorter prefix that still ends here, until it matches or reaches 0.
            for (size_t i = 1, k = 0; i < m_; ++i) {
                while (k > 0 && pat_[i] != pat_[k]) k = fail_[k - 1];
                if (pat_[i] == pat_[k]) ++k;
                fail_[i] = uint32_t(k);
            }
        }
    }
    // Copying is disabled because pat_ and fail_ may point into this object's own inline arrays,
    // and a copy would go on pointing into the source.
    Finder(const Finder&) = delete;
    Finder& operator=(const Finder&) = delete;

    size_t size() const noexcept { return m_; }

    // The first match starting at or after `from`.
    size_t find(StringView hay, size_t from) const noexcept {
        const size_t n = hay.size(), m = m_;
        // An empty pattern matches at from itself, as long as from is not past the end.
        if (m == 0) return from <= n ? from : npos;
        // m > n is tested first so that n - m cannot wrap; from > n - m means too few units are
        // left for a whole match.
        if (m > n || from > n - m) return npos;
        const char16_t first = pat_[0];
        size_t k = 0;
        // Trace of "ababc" in "abababc": k climbs to 4 at index 3. The 'a' at index 4 mismatches
        // 'c', so k falls to fail_[3] = 2, and 'a' then matches. 'b' and 'c' follow, and the loop
        // returns 6 + 1 - 5 = 2.
        for (size_t i = from; i < n; ++i) {
            char16_t c = key(hay[i]);
            if (k == 0) {
                // Between candidates only the first unit matters: a plain scan.
                while (c != first) {
                    // Returning as soon as the scan runs off the end keeps i from reaching n and
                    // reading hay[n].
                    if (++i == n) return npos;
                    c = key(hay[i]);
                }
                if (m == 1) return i;
                // The outer loop's ++i then moves to the unit after the matched first one.
                k = 1;
                continue;
            }
            while (k > 0 && pat_[k] != c) k = fail_[k - 1];
            // After the fallback above, k may be 0. Then only pat_[0] is tried against c, and on a
            // miss the next unit goes back to the plain scan. A full match ends at i, so it starts
            // at i + 1 - m.
            if (pat_[k] == c && ++k == m) return i + 1 - m;
        }
        return npos;
    }

    // The last match lying wholly before `end` (the Finder was built backwards).
    size_t findLast(StringView hay, size_t end) const noexcept {
        const size_t m = m_;
        // The pattern has to fit inside hay[0..end).
        if (m > end) return npos;
        size_t k = 0;
        // i visits end - 1 down to 0 while the reversed pattern grows; when k reaches m at i, the
        // match occupies hay[i..i+m-1], all before end. For "bc" (stored "cb") in "abcabc" with
        // end 5: 'c' at 2 gives k = 1, 'b' at 1 gives k = 2, and 1 is returned.
        for (size_t i = end; i-- > 0;) {
            const char16_t c = key(hay[i]);
            while (k > 0 && pat_[k] != c) k = fail_[k - 1];
            if (pat_[k] == c && ++k == m) return i;
        }
        return npos;
    }

private:
    // Patterns of up to 32 units use smallPat_ and smallFail_; longer ones size bigPat_ and
    // bigFail_ instead.
    static constexpr size_t kInline = 32;

    // Folds each text unit the way the constructor folded the pattern, so both sides are compared
    // in folded form.
    char16_t key(char16_t c) const noexcept { return text_ ? textFold(c) : c; }

    bool text_;
    size_t m_;
    // Points either at the caller's pattern data or at smallPat_/bigPat_. fail_ is null until the
    // constructor builds a table for m_ > 1.
    const char16_t* pat_ = nullptr;
    uint32_t* fail_ = nullptr;
    char16_t smallPat_[kInline];
    uint32_t smallFail_[kInline];
    String bigPat_;
    std::vector<uint32_t> bigFail_;
};

// Returns a view into s, not a copy. Only U+0020 is skipped. An all-space s leaves b equal to e
// and gives an empty view, because the right loop stops at b.
StringView trimmed(StringView s, bool left, bool right) noexcept {
    size_t b = 0, e = s.size();
    if (left)
        while (b < e && s[b] == u' ') ++b;
    if (right)
        while (e > b && s[e - 1] == u' ') --e;
    return s.substr(b, e - b);
}

}  // namespace

// ---- comparison -------------------------------------------------------------------------

char16_t textFold(char16_t c) noexcept {
    // ASCII: only a–z change. Full-width forms U+FF01..U+FF5E are shifted down by 0xFEE0 into
    // 0x21..0x7E and then upper-cased, so U+FF41 becomes 0x61 and then 'A'.
    if (c < 0x80) return asciiUpper(c);
    // Full-width forms of ASCII, and the ideographic space: width is ignored.
    if (c >= 0xFF01 && c <= 0xFF5E) return asciiUpper(char16_t(c - 0xFEE0));
    if (c == 0x3000) return u' ';
    // Seven full-width signs, U+FFE0..U+FFE6, go through the table, indexed by c - 0xFFE0 (0 to
    // 6).
    if (c >= 0xFFE0 && c <= 0xFFE6) {
        static constexpr char16_t narrow[] = {0x00A2, 0x00A3, 0x00AC, 0x00AF,
                                              0x00A6, 0x00A5, 0x20A9};
        return narrow[c - 0xFFE0];
    }
    // Kana type is ignored: hiragana compares as the katakana of the same sound.
    if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) return char16_t(c + 0x60);
    // The hiragana returned just above gets + 0x60 only (U+3042 becomes U+30A2) and skips
    // upperChar. Every other character takes upperChar's one-to-one upper case.
    return upperChar(c);
}

char16_t textOrderKey(char16_t c) noexcept {
    // ASCII in the order the zh-CN collation gives single characters: control characters,
    // then punctuation and symbols (apostrophe and hyphen first, + < = > last), digits and
    // letters. Every rank stays below 0x80, so ASCII still sorts before everything else.
    static constexpr auto ascii = [] {
        constexpr char order[] = "'- !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>0123456789"
                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // Ranks come out as follows: the 32 controls take 0..31 and DEL takes 32. The 33
        // punctuation and symbol characters take 33..65, digits 66..75 and letters 76..101, with a
        // lower-case letter sharing its capital's rank. So '_' (24th in order) ranks 56, '+' 62
        // and 'A' 76; that is why StrComp("+", "_", Text) is 1 and StrComp("_", "a", Text) is -1.
        std::array<char16_t, 0x80> rank{};
        char16_t next = 0;
        for (int c = 0; c < 0x20; ++c) rank[size_t(c)] = next++;
        rank[0x7F] = next++;
        // i + 1 < sizeof order leaves out the literal's terminating NUL.
        for (size_t i = 0; i + 1 < sizeof order; ++i) {
            const auto c = size_t(uint8_t(order[i]));
            rank[c] = next;
            if (c >= 'A' && c <= 'Z') rank[c + 0x20] = next;
            ++next;
        }
        return rank;
    }();
    const char16_t f = textFold(c);
    // Folded units from 0x80 up keep their own value, which exceeds every ASCII rank (at most
    // 101).
    return f < 0x80 ? ascii[f] : f;
}

bool textEquals(StringView a, StringView b, CompareMethod compare) noexcept {
    if (compare == CompareMethod::Binary) return a == b;
    // Folding maps one unit to one unit, so texts of different lengths are never equal. The raw
    // comparison below skips the fold when units already match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && textFold(a[i]) != textFold(b[i])) return false;
    return true;
}

int32_t StrComp(StringView a, StringView b, CompareMethod compare) noexcept {
    if (compare == CompareMethod::Binary) {
        // Binary order is by UTF-16 code unit, reduced to its sign.
        const int r = a.compare(b);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    // Only units that differ raw are keyed, and the first pair whose keys differ decides. For
    // "abc" against "ABD", a/A and b/B key equal, then 'C' (78) < 'D' (79) gives -1. A text that
    // equals the start of the other sorts first.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const char16_t x = textOrderKey(a[i]), y = textOrderKey(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// ---- length and pieces ------------------------------------------------------------------

String Left(StringView s, int32_t length) {
    if (length < 0) invalidArgument();
    // substr clamps a length past the end, so Left("abc", 9) is the whole text.
    return String(s.substr(0, size_t(length)));
}

String Right(StringView s, int32_t length) {
    if (length < 0) invalidArgument();
    // With n clamped to the text's size, s.size() - n cannot wrap: Right("abc", 9) starts at 0.
    const size_t n = std::min(s.size(), size_t(length));
    return String(s.substr(s.size() - n));
}

String Mid(StringView s, int32_t start) {
    if (start < 1) invalidArgument();
    // A start of Len + 1 also lands here: Mid("abc", 4) is "", while Mid("abc", 3) is "c".
    if (size_t(start) > s.size()) return {};
    return String(s.substr(size_t(start) - 1));
}

String Mid(StringView s, int32_t start, int32_t length) {
    if (start < 1 || length < 0) invalidArgument();
    if (size_t(start) > s.size()) return {};
    return String(s.substr(size_t(start) - 1, size_t(length)));
}

void MidAssign(String& target, int32_t start, StringView replacement) {
    // INT32_MAX marks the omitted length, so the target's remainder and the replacement are the
    // only limits.
    MidAssign(target, start, INT32_MAX, replacement);
}

void MidAssign(String& target, int32_t start, int32_t length, StringView replacement) {
    // All checks run before any write, so a failed call leaves target unchanged. An empty target
    // always fails because no start lies inside it.
    if (start < 1 || size_t(start) > target.size() || length < 0) invalidArgument();
    const size_t at = size_t(start) - 1;
    // The overwrite never extends target. MidAssign("abcdef", 5, omitted, "XYZ") has at = 4 and n
    // = min(INT32_MAX, 2, 3) = 2, giving "abcdXY".
    const size_t n = std::min({size_t(length), target.size() - at, replacement.size()});
    std::copy_n(replacement.begin(), n, target.begin() + ptrdiff_t(at));
}

// ---- searching --------------------------------------------------------------------------

int32_t InStr(StringView s1, StringView s2, CompareMethod compare) {
    return InStr(1, s1, s2, compare);
}

int32_t InStr(int32_t start, StringView s1, StringView s2, CompareMethod compare) {
    if (start < 1) invalidArgument();
    const size_t from = size_t(start) - 1;
    // An empty s1 gives 0 before the empty-s2 rule applies, so InStr(1, "", "") is 0. from may
    // equal s1.size(), which is how InStr(4, "abc", "") still returns 4.
    if (s1.empty() || from > s1.size()) return 0;
    if (s2.empty()) return start;
    // find returns a 0-based index; + 1 turns it into VB's position.
    const size_t at = Finder(s2, compare, false).find(s1, from);
    return at == npos ? 0 : int32_t(at + 1);
}

int32_t InStrRev(StringView check, StringView match, int32_t start, CompareMethod compare) {
    if (start == 0 || start < -1) invalidArgument();
    const size_t n = check.size();
    // end is the number of leading units a match must fit in; -1 means all of check.
    const size_t end = start == -1 ? n : size_t(start);
    if (n == 0 || end > n) return 0;
    // An empty match reports end itself, so InStrRev("abc", "", 2) is 2.
    if (match.empty()) return int32_t(end);
    // findLast needs the pattern reversed, hence backwards = true; its result is the match's
    // 0-based start.
    const size_t at = Finder(match, compare, true).findLast(check, end);
    return at == npos ? 0 : int32_t(at + 1);
}

// ---- rewriting --------------------------------------------------------------------------

String Replace(StringView expression, StringView find, StringView replacement, int32_t start,
               int32_t count, CompareMethod compare) {
    if (start < 1 || count < -1) invalidArgument();
    if (size_t(start) > expression.size()) return {};
    // Everything before start is left out of the result, not just out of the search.
    const StringView text = expression.substr(size_t(start) - 1);
    if (find.empty() || count == 0) return String(text);

    const Finder finder(find, compare, false);
    String out;
    // text.size() is only a starting capacity; longer replacements make out grow.
    out.reserve(text.size());
    size_t pos = 0;
    // Each round resumes after the previous match, so matches never overlap. With find "aa", "aaa"
    // is replaced at 0, the search resumes at 2 and finds nothing, and the final "a" is appended,
    // giving "ba". count -1 sets no limit.
    for (int32_t done = 0; count < 0 || done < count; ++done) {
        const size_t at = finder.find(text, pos);
        if (at == npos) break;
        out.append(text.substr(pos, at - pos));
        out.append(replacement);
        pos = at + finder.size();
    }
    out.append(text.substr(pos));
    return out;
}

Array Split(StringView expression, StringView delimiter, int32_t limit, CompareMethod compare) {
    if (limit < -1) invalidArgument();
    // Each part goes straight into its Variant (one block, no String in between).
    std::vector<Variant> parts;
    // An empty text or limit 0 gives no parts at all, not one empty part.
    if (expression.empty() || limit == 0) return Array::stringsOf(std::move(parts));
    if (delimiter.empty() || limit == 1) {
        parts.emplace_back(expression);
        return Array::stringsOf(std::move(parts));
    }
    const Finder finder(delimiter, compare, false);
    size_t pos = 0;
    // parts.size() + 1 < limit keeps the last slot for the remainder. With limit 2, "a::b::c"
    // takes "a" and stops, leaving "b::c" as the second element.
    while (limit < 0 || parts.size() + 1 < size_t(limit)) {
        const size_t at = finder.find(expression, pos);
        if (at == npos) break;
        parts.emplace_back(expression.substr(pos, at - pos));
        pos = at + finder.size();
    }
    // The remainder is always added, so a trailing delimiter yields a trailing "" ("," splits into
    // "" and "").
    parts.emplace_back(expression.substr(pos));
    return Array::stringsOf(std::move(parts));
}

String Join(const Array& items, StringView delimiter) {
    // A never-sized array joins to ""; only a sized array's dimension count is checked.
    if (!items.isSized()) return {};
    if (items.dims() != 1) invalidArgument();
    const size_t n = items.size();
    if (n == 0) return {};
    // Byte arrays are read by linear index and converted element by element with CStr. Other
    // arrays are read through cat from lbound upward.
    const bool bytes = items.elemType() == vbByte;
    const int32_t lower = items.lbound();
    // Texts are read in place (no copy per element); only other values go through CStr.
    size_t total = delimiter.size() * (n - 1);
    // This pass counts only String elements, not text produced by CStr, so total is a lower bound
    // used for reserve.
    if (!bytes)
        for (size_t k = 0; k < n; ++k) {
            const Variant& e = items.cat(lower + int32_t(k));
            if (e.isString()) total += e.str().size();
        }
    String out;
    out.reserve(total);
    for (size_t k = 0; k < n; ++k) {
        // Delimiters go only between elements, so n elements get n - 1 of them.
        if (k > 0) out.append(delimiter);
        if (bytes) {
            out.append(CStr(items.getLinear(k)));
            continue;
        }
        const Variant& e = items.cat(lower + int32_t(k));
        if (e.isString())
            out.append(e.str());
        else
            out.append(CStr(e));
    }
    return out;
}

String Trim(StringView s) { return String(trimmed(s, true, true)); }
String LTrim(StringView s) { return String(trimmed(s, true, false)); }
String RTrim(StringView s) { return String(trimmed(s, false, true)); }

String UCase(StringView s) { return upperCased(s); }

// Maps unit by unit with lowerChar, so the result always keeps the length of s.
String LCase(StringView s) {
    String out(s);
    for (char16_t& c : out) c = lowerChar(c);
    return out;
}

String StrReverse(StringView s) { return String(s.rbegin(), s.rend()); }

// Goes through StringOf, so a negative n raises there.
String Space(int32_t n) { return StringOf(n, u' '); }

String StringOf(int32_t n, char16_t c) {
    if (n < 0) invalidArgument();
    // A count the machine cannot hold is VB's "out of string space", which routines that
    // continue past errors can skip; a bare bad_alloc would end the program.
    try {
        return String(size_t(n), c);
    } catch (const std::bad_alloc&) {
        raise(err::OutOfStringSpace);
    }
}

// Only the first unit is used: StringOf(2, "中文") is "中中".
String StringOf(int32_t n, StringView firstCharOf) {
    if (firstCharOf.empty()) invalidArgument();
    return StringOf(n, firstCharOf[0]);
}

// ---- character codes --------------------------------------------------------------------

int16_t AscW(StringView s) {
    if (s.empty()) invalidArgument();
    // The unit is reinterpreted as signed: 0xFFFF gives -1 and 0x8000 gives -32768.
    return int16_t(s[0]);
}

String ChrW(int32_t code) {
    if (code < -32768 || code > 65535) invalidArgument();
    // Negative codes wrap through uint16_t: -1 becomes U+FFFF.
    return String(1, char16_t(uint16_t(code)));
}

// The users' ANSI code page is a double-byte one: a lead byte starts a two-byte character.
namespace {
bool isLeadByte(uint8_t b) noexcept { return b >= 0x81 && b <= 0xFE; }
bool isTrailByte(uint8_t b) noexcept { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
}  // namespace

int16_t Asc(StringView s) {
    if (s.empty()) invalidArgument();
    // A surrogate pair is one character to the converter (which has no bytes for it).
    const size_t units = (s.size() > 1 && s[0] >= 0xD800 && s[0] < 0xDC00 && s[1] >= 0xDC00 &&
                          s[1] < 0xE000) ? 2 : 1;
    // Only the first character is encoded: one unit, or two for a surrogate pair.
    const std::string bytes = codepage::encode(s.substr(0, units), codepage::kAnsiCodePage);
    // No bytes at all is reported as the code of '?', 63.
    if (bytes.empty()) return int16_t(u'?');
    const auto b0 = uint8_t(bytes[0]);
    // A lead byte followed by a trail byte forms one 16-bit value read as signed: bytes 0xD6 0xD0
    // give 0xD6D0, that is -10544.
    if (isLeadByte(b0) && bytes.size() >= 2) return int16_t(uint16_t(b0 << 8 | uint8_t(bytes[1])));
    return int16_t(b0);
}

String Chr(int32_t code) {
    if (code < -32768 || code > 65535) invalidArgument();
    // Negative codes wrap, so -10544 and 0xD6D0 reach the same value.
    const auto value = uint16_t(code);
    std::string bytes;
    if (value <= 0xFF) {
        bytes.push_back(char(value));
    } else {
        const auto lead = uint8_t(value >> 8), trail = uint8_t(value & 0xFF);
        // 0x4142 fails here because 0x41 is not a lead byte.
        if (!isLeadByte(lead) || !isTrailByte(trail)) invalidArgument();
        bytes = {char(lead), char(trail)};
    }
    String text = codepage::decode(bytes, codepage::kAnsiCodePage);
    // The bytes must decode to exactly one unit; anything else is error 5.
    if (text.size() != 1) invalidArgument();
    return text;
}

// ---- Variant forms ----------------------------------------------------------------------

namespace detail {

namespace {
// The text of a held String as it is; CStr of anything else, kept in `scratch`.
StringView heldOrCStr(const Variant& v, String& scratch) {
    // A string is read in place. Any other value is converted once into scratch, and the returned
    // view points into scratch. So scratch must outlive the view, which is why each caller
    // declares it just before the call.
    if (v.isString()) return v.str();
    scratch = CStr(v);
    return scratch;
}
}  // namespace

Variant lenOf(const Variant& v) {
    if (v.isNull()) return v;
    // Len returns int32_t, so the Variant holds a Long.
    if (v.isString()) return Len(v.str());
    return Len(CStr(v));
}

Variant leftOf(const Variant& v, int32_t length) {
    if (v.isNull()) return v;
    String scratch;
    return Left(heldOrCStr(v, scratch), length);
}

Variant rightOf(const Variant& v, int32_t length) {
    if (v.isNull()) return v;
    String scratch;
    return Right(heldOrCStr(v, scratch), length);
}

Variant midOf(const Variant& v, int32_t start) {
    if (v.isNull()) return v;
    String scratch;
    return Mid(heldOrCStr(v, scratch), start);
}

Variant midOf(const Variant& v, int32_t start, int32_t length) {
    if (v.isNull()) return v;
    String scratch;
    return Mid(heldOrCStr(v, scratch), start, length);
}

Variant trimOf(const Variant& v, bool left, bool right) {
    if (v.isNull()) return v;
    String scratch;
    return String(trimmed(heldOrCStr(v, scratch), left, right));
}

Variant caseOf(const Variant& v, bool upper) {
    if (v.isNull()) return v;
    String scratch;
    const StringView s = heldOrCStr(v, scratch);
    return upper ? UCase(s) : LCase(s);
}

Variant strCompOf(const Variant& a, const Variant& b, CompareMethod compare) {
    // Null on either side gives Null before any conversion.
    if (a.isNull() || b.isNull()) return Variant(null);
    String scratchX, scratchY;
    const StringView x = heldOrCStr(a, scratchX), y = heldOrCStr(b, scratchY);
    // Narrowed to int16_t so that the Variant holds an Integer.
    return Variant(int16_t(StrComp(x, y, compare)));
}

String joinOf(const Variant& v, StringView delimiter) {
    // Only a Variant holding an array is joined; anything else, such as the text "abc", raises
    // TypeMismatch (13 in the tests).
    if (!v.isArray()) raise(err::TypeMismatch);
    return Join(v.array(), delimiter);
}

}  // namespace detail

}  // namespace vb
