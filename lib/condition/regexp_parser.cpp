// The parser of the regular-expression engine: a pattern's text to its syntax tree, with
// the faults that make a pattern invalid.
#include <algorithm>
#include <limits>
#include <utility>

#include "lib/condition/regexp_internal.h"

namespace qm::regexp_detail {

namespace {

using vb::StringView;

NodePtr makeNode(NodeKind k) {
    auto n = std::make_unique<Node>();
    n->kind = k;
    return n;
}

// Deepest group nesting parseAlt accepts. Each "(", "(?:", "(?=" or "(?!" adds one level, so 200
// nested groups still parse and a 201st throws SyntaxError before the recursion can grow further.
constexpr int kMaxDepth = 200;

// A recursive descent over the pattern with one cursor i_: parseAlt splits on "|", parseSeq
// gathers atoms, and parseQuantifier wraps each atom. Every character class goes into the shared
// sets_ vector, and its node keeps only its index there.
class Parser {
public:
    Parser(StringView p, std::vector<CharSet>& sets) : p_(p), sets_(sets) {}

    // countGroups must run before parsing, because parseEscape decides between a back reference
    // and an octal escape from groupTotal_. parseAlt stops only at the end or at a ")", so text
    // left over after the top level means an unmatched ")".
    NodePtr parse(int& groups) {
        groupTotal_ = countGroups();
        NodePtr n = parseAlt(0);
        if (i_ < p_.size()) throw SyntaxError{};  // a ")" without "("
        groups = groupCount_;
        return n;
    }

private:
    bool more() const { return i_ < p_.size(); }
    // Past the end this returns code unit 0, which a NUL in the pattern also gives, so callers
    // that must tell the two apart also check more().
    char16_t peek(size_t k = 0) const { return i_ + k < p_.size() ? p_[i_ + k] : char16_t(0); }

    // Capturing groups in the whole pattern, so that \10 knows whether group 10 exists.
    int countGroups() const {
        int n = 0;
        bool inClass = false;
        for (size_t k = 0; k < p_.size(); ++k) {
            const char16_t c = p_[k];
            // A backslash skips the next code unit, so "\(" counts nothing and "\]" does not close
            // a class.
            if (c == u'\\') { ++k; continue; }
            // Inside a class "(" is literal, and the first unescaped "]" ends the class, the same
            // rule parseClass keeps.
            if (inClass) { if (c == u']') inClass = false; continue; }
            // Only a "(" not followed by "?" captures, which matches parseAtom's numbering:
            // "(a(?:b)(c))" gives 2.
            if (c == u'[') inClass = true;
            else if (c == u'(' && (k + 1 >= p_.size() || p_[k + 1] != u'?')) ++n;
        }
        return n;
    }

    // Returns the lone sequence when there is no "|", so an Alt node always has at least two kids.
    // An empty side becomes an Empty node: "a|" gives Alt(Char a, Empty).
    NodePtr parseAlt(int depth) {
        if (depth > kMaxDepth) throw SyntaxError{};
        NodePtr first = parseSeq(depth);
        if (peek() != u'|' || !more()) return first;
        NodePtr alt = makeNode(NodeKind::Alt);
        alt->kids.push_back(std::move(first));
        while (more() && peek() == u'|') {
            ++i_;
            alt->kids.push_back(parseSeq(depth));
        }
        return alt;
    }

    // Stops before "|" or ")" without consuming it, leaving it to parseAlt or to the group in
    // parseAtom. One atom is returned unwrapped, and none gives Empty.
    NodePtr parseSeq(int depth) {
        NodePtr seq = makeNode(NodeKind::Concat);
        while (more() && peek() != u'|' && peek() != u')') {
            NodePtr atom = parseAtom(depth);
            atom = parseQuantifier(std::move(atom));
            seq->kids.push_back(std::move(atom));
        }
        if (seq->kids.size() == 1) return std::move(seq->kids[0]);
        if (seq->kids.empty()) return makeNode(NodeKind::Empty);
        return seq;
    }

    // A count "{n}", "{n,}" or "{n,m}" at the current position: its length in code units,
    // or 0 when the "{" starts no count. A count with a minus sign is an error.
    size_t countAt(int32_t& lo, int32_t& hi) const {
        // Reads ahead from the "{" at i_ without moving i_; the caller advances by the returned
        // length. Digits saturate at INT32_MAX, so "{99999999999}" gives lo 2147483647 and no
        // overflow.
        size_t k = i_ + 1;
        auto digits = [&](int32_t& v, bool& any) {
            any = false;
            int64_t acc = 0;
            while (k < p_.size() && p_[k] >= u'0' && p_[k] <= u'9') {
                acc = std::min<int64_t>(acc * 10 + (p_[k] - u'0'), std::numeric_limits<int32_t>::max());
                ++k;
                any = true;
            }
            v = int32_t(acc);
        };
        auto minusDigit = [&]() {
            return k + 1 < p_.size() && p_[k] == u'-' && p_[k + 1] >= u'0' && p_[k + 1] <= u'9';
        };
        bool neg = false;
        // A minus counts only when a digit follows it; "{-}" reaches no "}" after the digits and
        // stays literal text.
        if (minusDigit()) { neg = true; ++k; }
        bool any1 = false, any2 = false;
        digits(lo, any1);
        hi = lo;
        // "{3}" gives lo = hi = 3, "{3,}" gives hi -1 (no maximum), and "{3,5}" gives hi 5.
        if (k < p_.size() && p_[k] == u',') {
            ++k;
            if (minusDigit()) { neg = true; ++k; }
            digits(hi, any2);
            if (!any2) hi = -1;
        }
        // Anything else before the closing brace makes the brace literal, e.g. "{2a}" or a "{"
        // with no "}".
        if (k >= p_.size() || p_[k] != u'}') return 0;
        if (neg) throw SyntaxError{};  // "{-1}": a negative count
        // The sign check comes first, so "{,-1}" is an error even though a missing minimum alone
        // would be literal.
        if (!any1) return 0;           // "{,2}", "{}": literal text
        if (hi != -1 && hi < lo) throw SyntaxError{};
        // Length from the "{" through the "}": for "{2,3}" k stops at the "}" four units on,
        // giving 5.
        return k + 1 - i_;
    }

    // Called before a quantifier to find one, and again after it to reject a second one stacked on
    // it.
    bool quantifierAt() const {
        const char16_t c = peek();
        if (!more()) return false;
        if (c == u'*' || c == u'+' || c == u'?') return true;
        if (c == u'{') {
            int32_t a, b;
            return countAt(a, b) != 0;
        }
        return false;
    }

    NodePtr parseQuantifier(NodePtr atom) {
        if (!quantifierAt()) return atom;
        // Lookaheads and groups may be repeated; only these four zero-width anchors are refused,
        // so "^*" is an error.
        const NodeKind k = atom->kind;
        if (k == NodeKind::Bol || k == NodeKind::Eol || k == NodeKind::WordB ||
            k == NodeKind::NotWordB)
            throw SyntaxError{};  // an assertion cannot be repeated
        int32_t lo = 0, hi = -1;
        const char16_t c = peek();
        if (c == u'*') { lo = 0; hi = -1; ++i_; }
        else if (c == u'+') { lo = 1; hi = -1; ++i_; }
        else if (c == u'?') { lo = 0; hi = 1; ++i_; }
        else { i_ += countAt(lo, hi); }
        bool greedy = true;
        // A "?" right after the quantifier makes it lazy: "a{2,3}?" prefers two.
        if (more() && peek() == u'?') { greedy = false; ++i_; }
        // The lazy "?" has already been consumed, so "a*?" passes, and "a*?*" is refused here.
        if (quantifierAt()) throw SyntaxError{};  // "a**", "a+{2}", "a*+"
        NodePtr r = makeNode(NodeKind::Repeat);
        r->min = lo;
        r->max = hi;
        r->greedy = greedy;
        r->kids.push_back(std::move(atom));
        return r;
    }

    NodePtr charNode(char16_t c) {
        NodePtr n = makeNode(NodeKind::Char);
        n->ch = c;
        return n;
    }

    // finish() runs before the set is stored. The index is the set's position in sets_, so sets
    // are numbered in order of appearance across the whole pattern.
    NodePtr setNode(CharSet s) {
        s.finish();
        NodePtr n = makeNode(NodeKind::Set);
        n->index = int32_t(sets_.size());
        sets_.push_back(std::move(s));
        return n;
    }

    static int hexVal(char16_t c) {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    }

    // \x, \u: the code unit of exactly `count` hex digits after the letter, else -1.
    int32_t hexEscape(size_t count) {
        if (i_ + count > p_.size()) return -1;
        int32_t v = 0;
        for (size_t k = 0; k < count; ++k) {
            const int h = hexVal(p_[i_ + k]);
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        i_ += count;
        return v;
    }

    // An escape that stands for one character (after the backslash and its letter `c` have
    // been read). Returns the code unit.
    char16_t characterEscape(char16_t c) {
        switch (c) {
            case u't': return u'\t';
            case u'n': return u'\n';
            case u'r': return u'\r';
            case u'f': return u'\f';
            case u'v': return u'\v';
            case u'x': {
                const int32_t v = hexEscape(2);
                return v < 0 ? u'x' : char16_t(v);
            }
            case u'u': {
                const int32_t v = hexEscape(4);
                return v < 0 ? u'u' : char16_t(v);
            }
            // The letter's value mod 32 gives the control code: "J" (74) and "j" (106) both give
            // 10, a line feed.
            case u'c': {
                const char16_t l = peek();
                if (more() && ((l >= u'a' && l <= u'z') || (l >= u'A' && l <= u'Z'))) {
                    ++i_;
                    return char16_t(l % 32);
                }
                // Steps back over the "c" so that the next atom reads it as literal text; "\c1"
                // therefore matches the text "\c1".
                --i_;  // "\c" not followed by a letter: a backslash, then "c"
                return u'\\';
            }
            default: return c;
        }
    }

    // Octal escape: up to three octal digits with a value up to 0377, the first one read.
    char16_t octal(char16_t first) {
        // Stops before the value would pass 0377. "\101" gives 65, while "\400" stops at "\40"
        // (32), since 32*8 = 256 is too big, and leaves "0" as a literal.
        int32_t v = first - u'0';
        for (int k = 0; k < 2 && more() && peek() >= u'0' && peek() <= u'7'; ++k) {
            const int32_t nv = v * 8 + (peek() - u'0');
            if (nv > 0377) break;
            v = nv;
            ++i_;
        }
        return char16_t(v);
    }

    // Order matters here: \b and \B become anchors, \p{...} is refused, and a class escape is
    // tried next. Only then are digits and the single-character escapes read.
    NodePtr parseEscape() {
        if (!more()) throw SyntaxError{};  // a trailing backslash
        const char16_t c = p_[i_++];
        if (c == u'b') return makeNode(NodeKind::WordB);
        if (c == u'B') return makeNode(NodeKind::NotWordB);
        if ((c == u'p' || c == u'P') && peek() == u'{') throw SyntaxError{};
        {
            CharSet s;
            if (addClassEscape(c, s)) return setNode(std::move(s));
        }
        // A second digit is taken only when that two-digit group exists. With one group, "\12" is
        // back reference 1 followed by a literal "2"; with none, it falls through to octal and
        // gives 10.
        if (c >= u'1' && c <= u'9') {
            const int32_t one = c - u'0';
            if (more() && peek() >= u'0' && peek() <= u'9') {
                const int32_t two = one * 10 + (peek() - u'0');
                if (two <= groupTotal_) {
                    ++i_;
                    NodePtr n = makeNode(NodeKind::BackRef);
                    n->index = two;
                    return n;
                }
            }
            if (one <= groupTotal_) {
                NodePtr n = makeNode(NodeKind::BackRef);
                n->index = one;
                return n;
            }
            if (c <= u'7') return charNode(octal(c));
            // "\8" or "\9" naming no group is the digit itself.
            return charNode(c);
        }
        // "\0" alone is NUL; "\012" reads on as octal to 10.
        if (c == u'0') return charNode(octal(c));
        return charNode(characterEscape(c));
    }

    NodePtr parseClass() {
        CharSet s;
        // Only a "^" right after "[" negates; elsewhere in the class it is a member.
        if (more() && peek() == u'^') { s.negated = true; ++i_; }
        for (;;) {
            if (!more()) throw SyntaxError{};  // unclosed "["
            char16_t c = p_[i_++];
            // A "]" right after "[" or "[^" already closes the class. So "[[0-9]]" is "[" plus the
            // digits, followed by a literal "]" outside the class.
            if (c == u']') break;
            // One class atom: a single code unit (lo) or a class escape (isSet).
            auto atom = [&](char16_t first, int32_t& single, CharSet& into) {
                single = -1;
                if (first != u'\\') { single = first; return; }
                if (!more()) throw SyntaxError{};
                const char16_t e = p_[i_++];
                if (addClassEscape(e, into)) return;
                // Inside a class, "\b" is backspace, not a word boundary.
                if (e == u'b') { single = u'\b'; return; }
                if ((e == u'p' || e == u'P') && peek() == u'{') throw SyntaxError{};
                if (e >= u'0' && e <= u'7') { single = octal(e); return; }
                single = characterEscape(e);
            };
            int32_t lo;
            CharSet escSet;
            atom(c, lo, escSet);
            // A dash makes a range only if something other than "]" follows it; in "[a-]" the dash
            // is read as the next member, a literal.
            if (more() && peek() == u'-' && i_ + 1 < p_.size() && p_[i_ + 1] != u']') {
                ++i_;
                int32_t hi;
                CharSet escSet2;
                atom(p_[i_++], hi, escSet2);
                // "[\d-z]" adds the set's ranges, "z" and "-", with no range between them.
                if (lo < 0 || hi < 0) {
                    // A class escape at either end: the dash stands for itself.
                    if (lo >= 0) s.add(char16_t(lo), char16_t(lo));
                    if (hi >= 0) s.add(char16_t(hi), char16_t(hi));
                    for (auto r : escSet.ranges) s.add(r.lo, r.hi);
                    for (auto r : escSet2.ranges) s.add(r.lo, r.hi);
                    s.add(u'-', u'-');
                    continue;
                }
                // Both ends are single code units here; a reversed range such as "[z-a]" is an
                // error.
                if (hi < lo) throw SyntaxError{};  // "[z-a]"
                s.add(char16_t(lo), char16_t(hi));
                continue;
            }
            if (lo >= 0) s.add(char16_t(lo), char16_t(lo));
            for (auto r : escSet.ranges) s.add(r.lo, r.hi);
        }
        return setNode(std::move(s));
    }

    // Reached only from parseSeq, which checked more(), so reading p_[i_] is in range.
    NodePtr parseAtom(int depth) {
        const char16_t c = p_[i_++];
        switch (c) {
            case u'^': return makeNode(NodeKind::Bol);
            case u'$': return makeNode(NodeKind::Eol);
            case u'.': return makeNode(NodeKind::Any);
            case u'\\': return parseEscape();
            case u'[': return parseClass();
            case u'*':
            case u'+':
            case u'?': throw SyntaxError{};  // nothing to repeat
            // Reached only when no atom precedes the brace, because a count after an atom is taken
            // by parseQuantifier. i_ steps back since countAt reads from the "{" itself; a brace
            // that starts no count is literal.
            case u'{': {
                --i_;
                int32_t a, b;
                if (countAt(a, b) != 0) throw SyntaxError{};  // "{2}" with nothing before it
                ++i_;
                return charNode(c);
            }
            case u'(': {
                NodePtr g;
                if (peek() == u'?') {
                    // peek(1) is 0 past the end, so a pattern ending in "(?" is refused too.
                    const char16_t k = peek(1);
                    if (k == u':') g = makeNode(NodeKind::Group);
                    else if (k == u'=' || k == u'!') {
                        g = makeNode(NodeKind::Look);
                        g->negative = (k == u'!');
                    } else {
                        throw SyntaxError{};  // lookbehind, named group, flags, atomic
                    }
                    i_ += 2;
                } else {
                    g = makeNode(NodeKind::Group);
                    // Numbers follow the order of the opening parentheses, the same order
                    // countGroups counts in.
                    g->index = ++groupCount_;
                }
                g->kids.push_back(parseAlt(depth + 1));
                if (!more() || peek() != u')') throw SyntaxError{};  // unclosed "("
                ++i_;
                return g;
            }
            default: return charNode(c);
        }
    }

    StringView p_;
    std::vector<CharSet>& sets_;
    size_t i_ = 0;
    // Capturing groups opened so far; parse reports the final value as the group count.
    int groupCount_ = 0;
    // Capturing groups in the whole pattern from the prescan, read by parseEscape.
    int groupTotal_ = 0;
};

}  // namespace

// Appends the pattern's classes to sets and stores the number of capturing groups in groups. A
// malformed pattern throws SyntaxError.
NodePtr parsePattern(StringView pattern, std::vector<CharSet>& sets, int& groups) {
    return Parser(pattern, sets).parse(groups);
}

}  // namespace qm::regexp_detail
