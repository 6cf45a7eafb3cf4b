#include "lib/condition/regexp.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "runtime/error.h"

namespace qm {

namespace {

using vb::String;
using vb::StringView;

// ---- character sets ---------------------------------------------------------------------

struct CharRange {
    char16_t lo, hi;
};

struct CharSet {
    std::vector<CharRange> ranges;  // sorted, merged
    uint64_t ascii[2] = {0, 0};     // fast path for code units below 128
    char16_t top = 0;               // the highest code unit of the ranges
    bool negated = false;

    void add(char16_t lo, char16_t hi) { ranges.push_back({lo, hi}); }
    void addComplementOf(const std::vector<CharRange>& rs) {
        // rs sorted and merged
        uint32_t next = 0;
        for (const auto& r : rs) {
            if (r.lo > next) add(char16_t(next), char16_t(r.lo - 1));
            next = uint32_t(r.hi) + 1;
        }
        if (next <= 0xFFFF) add(char16_t(next), 0xFFFF);
    }
    void finish() {
        std::sort(ranges.begin(), ranges.end(),
                  [](const CharRange& a, const CharRange& b) { return a.lo < b.lo; });
        std::vector<CharRange> merged;
        for (const auto& r : ranges) {
            if (!merged.empty() && uint32_t(r.lo) <= uint32_t(merged.back().hi) + 1) {
                merged.back().hi = std::max(merged.back().hi, r.hi);
            } else {
                merged.push_back(r);
            }
        }
        ranges = std::move(merged);
        top = ranges.empty() ? char16_t(0) : ranges.back().hi;
        for (const auto& r : ranges)
            for (uint32_t c = r.lo; c <= r.hi && c < 128; ++c) ascii[c >> 6] |= uint64_t(1) << (c & 63);
    }
    bool containsRaw(char16_t c) const {
        if (c < 128) return (ascii[c >> 6] >> (c & 63)) & 1;
        if (c > top) return false;
        size_t lo = 0, hi = ranges.size();
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (ranges[mid].hi < c) lo = mid + 1;
            else if (ranges[mid].lo > c) hi = mid;
            else return true;
        }
        return false;
    }
    bool matches(char16_t c, bool icase) const {
        bool in = containsRaw(c);
        if (!in && icase) {
            const char16_t u = vb::upperChar(c);
            const char16_t l = vb::lowerChar(c);
            in = (u != c && containsRaw(u)) || (l != c && containsRaw(l)) ||
                 containsRaw(vb::lowerChar(u));
        }
        return in != negated;
    }
};

const std::vector<CharRange>& digitRanges() {
    static const std::vector<CharRange> r{{u'0', u'9'}};
    return r;
}
const std::vector<CharRange>& wordRanges() {
    static const std::vector<CharRange> r{{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}};
    return r;
}
const std::vector<CharRange>& spaceRanges() {
    static const std::vector<CharRange> r{{u'\t', u'\r'}, {u' ', u' '}};
    return r;
}

bool isWordChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           c == u'_';
}
bool isLineTerminator(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

// ---- syntax tree ------------------------------------------------------------------------

enum class NodeKind : uint8_t {
    Empty, Char, Any, Set, Bol, Eol, WordB, NotWordB, Group, Look, BackRef, Concat, Alt, Repeat
};

struct Node {
    NodeKind kind = NodeKind::Empty;
    char16_t ch = 0;
    int32_t index = -1;     // Set: set index; Group: capture number (-1 none); BackRef: number
    bool negative = false;  // Look
    bool greedy = true;     // Repeat
    int32_t min = 0, max = -1;  // Repeat (-1: no upper bound)
    std::vector<std::unique_ptr<Node>> kids;
};

using NodePtr = std::unique_ptr<Node>;

NodePtr makeNode(NodeKind k) {
    auto n = std::make_unique<Node>();
    n->kind = k;
    return n;
}

constexpr int kMaxDepth = 200;

struct SyntaxError {};

class Parser {
public:
    Parser(StringView p, std::vector<CharSet>& sets) : p_(p), sets_(sets) {}

    NodePtr parse(int& groups) {
        groupTotal_ = countGroups();
        NodePtr n = parseAlt(0);
        if (i_ < p_.size()) throw SyntaxError{};  // a ")" without "("
        groups = groupCount_;
        return n;
    }

private:
    bool more() const { return i_ < p_.size(); }
    char16_t peek(size_t k = 0) const { return i_ + k < p_.size() ? p_[i_ + k] : char16_t(0); }

    // Capturing groups in the whole pattern, so that \10 knows whether group 10 exists.
    int countGroups() const {
        int n = 0;
        bool inClass = false;
        for (size_t k = 0; k < p_.size(); ++k) {
            const char16_t c = p_[k];
            if (c == u'\\') { ++k; continue; }
            if (inClass) { if (c == u']') inClass = false; continue; }
            if (c == u'[') inClass = true;
            else if (c == u'(' && (k + 1 >= p_.size() || p_[k + 1] != u'?')) ++n;
        }
        return n;
    }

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
        if (minusDigit()) { neg = true; ++k; }
        bool any1 = false, any2 = false;
        digits(lo, any1);
        hi = lo;
        if (k < p_.size() && p_[k] == u',') {
            ++k;
            if (minusDigit()) { neg = true; ++k; }
            digits(hi, any2);
            if (!any2) hi = -1;
        }
        if (k >= p_.size() || p_[k] != u'}') return 0;
        if (neg) throw SyntaxError{};  // "{-1}": a negative count
        if (!any1) return 0;           // "{,2}", "{}": literal text
        if (hi != -1 && hi < lo) throw SyntaxError{};
        return k + 1 - i_;
    }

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
        if (more() && peek() == u'?') { greedy = false; ++i_; }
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
            case u'c': {
                const char16_t l = peek();
                if (more() && ((l >= u'a' && l <= u'z') || (l >= u'A' && l <= u'Z'))) {
                    ++i_;
                    return char16_t(l % 32);
                }
                --i_;  // "\c" not followed by a letter: a backslash, then "c"
                return u'\\';
            }
            default: return c;
        }
    }

    // Octal escape: up to three octal digits with a value up to 0377, the first one read.
    char16_t octal(char16_t first) {
        int32_t v = first - u'0';
        for (int k = 0; k < 2 && more() && peek() >= u'0' && peek() <= u'7'; ++k) {
            const int32_t nv = v * 8 + (peek() - u'0');
            if (nv > 0377) break;
            v = nv;
            ++i_;
        }
        return char16_t(v);
    }

    // \d \w \s and their complements as a set; false for any other letter.
    static bool classEscape(char16_t c, CharSet& into) {
        switch (c) {
            case u'd': for (auto r : digitRanges()) into.add(r.lo, r.hi); return true;
            case u'w': for (auto r : wordRanges()) into.add(r.lo, r.hi); return true;
            case u's': for (auto r : spaceRanges()) into.add(r.lo, r.hi); return true;
            case u'D': into.addComplementOf(digitRanges()); return true;
            case u'W': into.addComplementOf(wordRanges()); return true;
            case u'S': into.addComplementOf(spaceRanges()); return true;
            default: return false;
        }
    }

    NodePtr parseEscape() {
        if (!more()) throw SyntaxError{};  // a trailing backslash
        const char16_t c = p_[i_++];
        if (c == u'b') return makeNode(NodeKind::WordB);
        if (c == u'B') return makeNode(NodeKind::NotWordB);
        if ((c == u'p' || c == u'P') && peek() == u'{') throw SyntaxError{};
        {
            CharSet s;
            if (classEscape(c, s)) return setNode(std::move(s));
        }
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
            return charNode(c);
        }
        if (c == u'0') return charNode(octal(c));
        return charNode(characterEscape(c));
    }

    NodePtr parseClass() {
        CharSet s;
        if (more() && peek() == u'^') { s.negated = true; ++i_; }
        for (;;) {
            if (!more()) throw SyntaxError{};  // unclosed "["
            char16_t c = p_[i_++];
            if (c == u']') break;
            // One class atom: a single code unit (lo) or a class escape (isSet).
            auto atom = [&](char16_t first, int32_t& single, CharSet& into) {
                single = -1;
                if (first != u'\\') { single = first; return; }
                if (!more()) throw SyntaxError{};
                const char16_t e = p_[i_++];
                if (classEscape(e, into)) return;
                if (e == u'b') { single = u'\b'; return; }
                if ((e == u'p' || e == u'P') && peek() == u'{') throw SyntaxError{};
                if (e >= u'0' && e <= u'7') { single = octal(e); return; }
                single = characterEscape(e);
            };
            int32_t lo;
            CharSet escSet;
            atom(c, lo, escSet);
            if (more() && peek() == u'-' && i_ + 1 < p_.size() && p_[i_ + 1] != u']') {
                ++i_;
                int32_t hi;
                CharSet escSet2;
                atom(p_[i_++], hi, escSet2);
                if (lo < 0 || hi < 0) {
                    // A class escape at either end: the dash stands for itself.
                    if (lo >= 0) s.add(char16_t(lo), char16_t(lo));
                    if (hi >= 0) s.add(char16_t(hi), char16_t(hi));
                    for (auto r : escSet.ranges) s.add(r.lo, r.hi);
                    for (auto r : escSet2.ranges) s.add(r.lo, r.hi);
                    s.add(u'-', u'-');
                    continue;
                }
                if (hi < lo) throw SyntaxError{};  // "[z-a]"
                s.add(char16_t(lo), char16_t(hi));
                continue;
            }
            if (lo >= 0) s.add(char16_t(lo), char16_t(lo));
            for (auto r : escSet.ranges) s.add(r.lo, r.hi);
        }
        return setNode(std::move(s));
    }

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
    int groupCount_ = 0;
    int groupTotal_ = 0;
};

// ---- program ----------------------------------------------------------------------------

enum class Op : uint8_t {
    Char, Any, Set, Bol, Eol, WordB, NotWordB, Split, Jmp, Save, BackRef,
    LookBegin, LookEnd, RepInit, RepLoop, RepEnter, RepNext, Match
};

struct Inst {
    Op op;
    bool flag = false;  // Look: negative; RepLoop: greedy; RepNext: check progress
    int32_t x = 0, y = 0, z = 0, w = 0;  // Split: z is its memo slot (-1 none)
};

bool nullable(const Node& n) {
    switch (n.kind) {
        case NodeKind::Char:
        case NodeKind::Any:
        case NodeKind::Set: return false;
        case NodeKind::Group: return nullable(*n.kids[0]);
        case NodeKind::Concat:
            for (const auto& k : n.kids)
                if (!nullable(*k)) return false;
            return true;
        case NodeKind::Alt:
            for (const auto& k : n.kids)
                if (nullable(*k)) return true;
            return false;
        case NodeKind::Repeat: return n.min == 0 || nullable(*n.kids[0]);
        default: return true;  // assertions, lookaheads, back-references, empty
    }
}

// A text that every match holds at or after its start position: a search ends as soon as
// the rest of the subject lacks it. `atStart` marks the one that every match begins with,
// so that start positions can jump from one of its occurrences to the next.
struct Needle {
    String text;
    bool atStart = false;
};

// One thing the first code unit of a match can be.
struct StartItem {
    Op op;          // Char, Any or Set
    int32_t x = 0;  // Char: the code unit; Set: the set index
};

}  // namespace

struct RegProgram {
    std::vector<Inst> code;
    std::vector<CharSet> sets;
    int groups = 0;
    int registers = 0;
    bool anchored = false;  // every match starts at position 0
    std::vector<Needle> needles;
    // A class of at most a few hundred code units that every match holds one of (at or after
    // its start), or -1: the search ends when the rest of the text has none.
    int32_t requiredSet = -1;
    // When no match can be empty: what its first code unit can be, and that answer for
    // every ASCII code unit (by IgnoreCase off/on), so that start positions that cannot
    // begin a match are skipped without running the program.
    bool startKnown = false;
    std::vector<StartItem> startItems;
    uint64_t startAscii[2][2] = {{0, 0}, {0, 0}};
    // Split instructions whose outcome depends only on the position (their `z` is a slot,
    // else -1): a failure there is remembered for the rest of the call.
    int32_t memoSlots = 0;
    bool valid = true;
};

namespace {

class Compiler {
public:
    explicit Compiler(RegProgram& p) : p_(p) {}

    int32_t emit(Inst i) {
        p_.code.push_back(i);
        return int32_t(p_.code.size() - 1);
    }
    int32_t here() const { return int32_t(p_.code.size()); }

    void node(const Node& n) {
        switch (n.kind) {
            case NodeKind::Empty: break;
            case NodeKind::Char: emit({Op::Char, false, n.ch}); break;
            case NodeKind::Any: emit({Op::Any}); break;
            case NodeKind::Set: emit({Op::Set, false, n.index}); break;
            case NodeKind::Bol: emit({Op::Bol}); break;
            case NodeKind::Eol: emit({Op::Eol}); break;
            case NodeKind::WordB: emit({Op::WordB}); break;
            case NodeKind::NotWordB: emit({Op::NotWordB}); break;
            case NodeKind::BackRef: emit({Op::BackRef, false, n.index}); break;
            case NodeKind::Group:
                if (n.index > 0) emit({Op::Save, false, 2 * n.index});
                node(*n.kids[0]);
                if (n.index > 0) emit({Op::Save, false, 2 * n.index + 1});
                break;
            case NodeKind::Look: {
                const int32_t begin = emit({Op::LookBegin, n.negative});
                node(*n.kids[0]);
                emit({Op::LookEnd});
                p_.code[begin].x = here();
                break;
            }
            case NodeKind::Concat:
                for (const auto& k : n.kids) node(*k);
                break;
            case NodeKind::Alt: {
                std::vector<int32_t> jumps;
                for (size_t k = 0; k < n.kids.size(); ++k) {
                    if (k + 1 < n.kids.size()) {
                        const int32_t split = emit({Op::Split});
                        p_.code[split].x = here();
                        node(*n.kids[k]);
                        jumps.push_back(emit({Op::Jmp}));
                        p_.code[split].y = here();
                    } else {
                        node(*n.kids[k]);
                    }
                }
                for (int32_t j : jumps) p_.code[j].x = here();
                break;
            }
            case NodeKind::Repeat: repeat(n); break;
        }
    }

    // A Split tries x first and keeps y for backtracking.
    void split(int32_t at, int32_t first, int32_t second) {
        p_.code[at].x = first;
        p_.code[at].y = second;
    }

    void repeat(const Node& n) {
        const Node& body = *n.kids[0];
        const bool canBeEmpty = nullable(body);
        if (n.max == 0) return;  // x{0}: matches the empty text
        if (!canBeEmpty && n.min == 0 && n.max == -1) {  // x*
            const int32_t loop = emit({Op::Split});
            node(body);
            emit({Op::Jmp, false, loop});
            n.greedy ? split(loop, loop + 1, here()) : split(loop, here(), loop + 1);
            return;
        }
        if (!canBeEmpty && n.min == 1 && n.max == -1) {  // x+
            const int32_t start = here();
            node(body);
            const int32_t s = emit({Op::Split});
            n.greedy ? split(s, start, here()) : split(s, here(), start);
            return;
        }
        if (!canBeEmpty && n.min == 0 && n.max == 1) {  // x?
            const int32_t s = emit({Op::Split});
            node(body);
            n.greedy ? split(s, s + 1, here()) : split(s, here(), s + 1);
            return;
        }
        if (!canBeEmpty && n.min == 1 && n.max == 1) {
            node(body);
            return;
        }
        const int32_t reg = p_.registers++;
        emit({Op::RepInit, false, reg});
        const int32_t loop = emit({Op::RepLoop, n.greedy, reg, n.min, n.max});
        emit({Op::RepEnter, false, reg});
        node(body);
        emit({Op::RepNext, canBeEmpty, reg, n.min, 0, loop});
        p_.code[loop].w = here();
    }

private:
    RegProgram& p_;
};

// ---- what every match needs -------------------------------------------------------------

constexpr size_t kMaxNeedle = 256;
constexpr size_t kMaxNeedles = 4;
constexpr size_t kMaxStartItems = 16;
constexpr uint32_t kMaxRequiredSet = 256;

// The text a node always matches, when it matches one fixed text.
std::optional<String> literalText(const Node& n) {
    switch (n.kind) {
        case NodeKind::Empty: return String();
        case NodeKind::Char: return String(1, n.ch);
        case NodeKind::Group: return literalText(*n.kids[0]);
        case NodeKind::Concat: {
            String out;
            for (const auto& k : n.kids) {
                auto part = literalText(*k);
                if (!part || out.size() + part->size() > kMaxNeedle) return std::nullopt;
                out += *part;
            }
            return out;
        }
        case NodeKind::Repeat: {
            if (n.min != n.max) return std::nullopt;
            auto part = literalText(*n.kids[0]);
            if (!part || part->size() * size_t(n.min) > kMaxNeedle) return std::nullopt;
            String out;
            for (int32_t k = 0; k < n.min; ++k) out += *part;
            return out;
        }
        default: return std::nullopt;
    }
}

// Collects the runs of literal text that every match holds, in pattern order, and the
// classes it holds a code unit of: a run ends where something of variable text (a class,
// an optional part, alternatives) comes between. Zero-width parts (anchors, word
// boundaries, lookaheads) do not end a run; what a positive lookahead holds counts too,
// since its text lies at or after the start as well.
class NeedleFinder {
public:
    std::vector<Needle> runs;
    std::vector<int32_t> sets;  // classes that every match holds one code unit of

    void walk(const Node& n) {
        switch (n.kind) {
            case NodeKind::Empty:
            case NodeKind::Bol:
            case NodeKind::Eol:
            case NodeKind::WordB:
            case NodeKind::NotWordB: break;
            case NodeKind::Char: append(String(1, n.ch)); break;
            case NodeKind::Group: walk(*n.kids[0]); break;
            case NodeKind::Concat:
                for (const auto& k : n.kids) walk(*k);
                break;
            case NodeKind::Look:
                if (!n.negative) {
                    NeedleFinder inner;
                    inner.consumed_ = true;
                    inner.walk(*n.kids[0]);
                    inner.close();
                    runs.insert(runs.end(), inner.runs.begin(), inner.runs.end());
                    sets.insert(sets.end(), inner.sets.begin(), inner.sets.end());
                }
                break;
            case NodeKind::Repeat: repeat(n); break;
            case NodeKind::Set:
                sets.push_back(n.index);
                variable();
                break;
            case NodeKind::Any:
            case NodeKind::BackRef:
            case NodeKind::Alt: variable(); break;
        }
    }

    void close() {
        if (!cur_.empty()) runs.push_back({cur_, curAtStart_});
        cur_.clear();
        full_ = false;
    }

private:
    void append(const String& text) {
        if (cur_.empty()) curAtStart_ = !consumed_;
        // A run that reached the limit keeps its start only: nothing after a gap joins it.
        if (!full_ && cur_.size() + text.size() <= kMaxNeedle) cur_ += text;
        else full_ = true;
        consumed_ = true;
    }

    void variable() {
        close();
        consumed_ = true;
    }

    void repeat(const Node& n) {
        if (n.max == 0) return;  // matches the empty text
        if (n.min == 0) {
            variable();
            return;
        }
        const Node& body = *n.kids[0];
        const auto lit = literalText(body);
        if (lit && !lit->empty()) {
            if (n.min == n.max) {
                for (int32_t k = 0; k < n.min && !full_; ++k) append(*lit);
                return;
            }
            // The first round joins what comes before, the last one what comes after.
            append(*lit);
            close();
            append(*lit);
            return;
        }
        walk(body);  // the first round joins what comes before
        if (n.max != 1) variable();
    }

    String cur_;
    bool full_ = false;
    bool curAtStart_ = false;
    bool consumed_ = false;  // whether text may have been matched before the current run
};

// How many code units a class takes (before case folding).
uint32_t setSize(const CharSet& s) {
    uint32_t n = 0;
    for (const auto& r : s.ranges) n += uint32_t(r.hi) - uint32_t(r.lo) + 1;
    return s.negated ? 0x10000 - n : n;
}

void findNeedles(RegProgram& p, const Node& root) {
    NeedleFinder f;
    f.walk(root);
    f.close();
    std::vector<Needle>& out = p.needles;
    for (const Needle& r : f.runs)
        if (r.atStart) out.push_back(r);
    std::vector<Needle> rest;
    for (const Needle& r : f.runs) {
        if (r.atStart) continue;
        bool seen = false;
        for (const Needle& o : rest) seen = seen || o.text == r.text;
        if (!seen) rest.push_back(r);
    }
    // The longest are the rarest, as a rule.
    std::stable_sort(rest.begin(), rest.end(),
                     [](const Needle& a, const Needle& b) { return a.text.size() > b.text.size(); });
    for (const Needle& r : rest) {
        if (out.size() >= kMaxNeedles) break;
        out.push_back(r);
    }
    // Of the classes every match holds, the smallest, when small enough to be rare.
    uint32_t best = kMaxRequiredSet + 1;
    for (int32_t k : f.sets) {
        const uint32_t size = setSize(p.sets[size_t(k)]);
        if (size < best) {
            best = size;
            p.requiredSet = k;
        }
    }
}

// Adds what can begin a match of `n`; returns whether `n` can match the empty text.
// `unknown` is set where the first code unit cannot be told (a back-reference).
bool firstItems(const Node& n, std::vector<StartItem>& items, bool& unknown) {
    switch (n.kind) {
        case NodeKind::Char: items.push_back({Op::Char, n.ch}); return false;
        case NodeKind::Any: items.push_back({Op::Any}); return false;
        case NodeKind::Set: items.push_back({Op::Set, n.index}); return false;
        case NodeKind::BackRef: unknown = true; return true;
        case NodeKind::Group: return firstItems(*n.kids[0], items, unknown);
        case NodeKind::Concat:
            for (const auto& k : n.kids)
                if (!firstItems(*k, items, unknown)) return false;
            return true;
        case NodeKind::Alt: {
            bool empty = false;
            for (const auto& k : n.kids) empty = firstItems(*k, items, unknown) || empty;
            return empty;
        }
        case NodeKind::Repeat:
            if (n.max == 0) return true;
            return firstItems(*n.kids[0], items, unknown) || n.min == 0;
        default: return true;  // zero-width: what follows begins the match
    }
}

bool sameUnit(char16_t a, char16_t b, bool icase) {
    return a == b || (icase && vb::upperChar(a) == vb::upperChar(b));
}

bool startItemTakes(const RegProgram& p, const StartItem& it, char16_t c, bool icase) {
    switch (it.op) {
        case Op::Char: return sameUnit(c, char16_t(it.x), icase);
        case Op::Any: return !isLineTerminator(c);
        default: return p.sets[size_t(it.x)].matches(c, icase);
    }
}

void findStart(RegProgram& p, const Node& root) {
    bool unknown = false;
    std::vector<StartItem> items;
    const bool empty = firstItems(root, items, unknown);
    if (empty || unknown || items.size() > kMaxStartItems) return;
    p.startKnown = true;
    p.startItems = std::move(items);
    for (int icase = 0; icase < 2; ++icase)
        for (char16_t c = 0; c < 128; ++c)
            for (const StartItem& it : p.startItems)
                if (startItemTakes(p, it, c, icase != 0)) {
                    p.startAscii[icase][c >> 6] |= uint64_t(1) << (c & 63);
                    break;
                }
}

// Gives a memo slot to every Split whose continuation depends on the position alone: not
// inside a counted loop (its count lives in a register) nor inside a lookahead (its end
// returns to where the lookahead began), and none at all when a back-reference makes the
// outcome depend on what the groups hold.
void assignMemoSlots(RegProgram& p) {
    const size_t n = p.code.size();
    bool backRef = false;
    std::vector<int32_t> depth(n + 1, 0);
    for (size_t pc = 0; pc < n; ++pc) {
        const Inst& in = p.code[pc];
        if (in.op == Op::BackRef) backRef = true;
        size_t end = pc;
        if (in.op == Op::RepInit) end = size_t(p.code[pc + 1].w);
        else if (in.op == Op::LookBegin) end = size_t(in.x);
        if (end > pc) {
            ++depth[pc];
            --depth[end];
        }
    }
    int32_t inside = 0;
    for (size_t pc = 0; pc < n; ++pc) {
        inside += depth[pc];
        Inst& in = p.code[pc];
        if (in.op != Op::Split) continue;
        in.z = (backRef || inside > 0) ? -1 : p.memoSlots++;
    }
}

bool startsAnchored(const Node& n) {
    switch (n.kind) {
        case NodeKind::Bol: return true;
        case NodeKind::Group: return startsAnchored(*n.kids[0]);
        case NodeKind::Concat: return !n.kids.empty() && startsAnchored(*n.kids[0]);
        case NodeKind::Alt:
            for (const auto& k : n.kids)
                if (!startsAnchored(*k)) return false;
            return true;
        default: return false;
    }
}

std::shared_ptr<const RegProgram> compile(StringView pattern) {
    auto prog = std::make_shared<RegProgram>();
    try {
        Parser parser(pattern, prog->sets);
        int groups = 0;
        NodePtr root = parser.parse(groups);
        prog->groups = groups;
        Compiler c(*prog);
        c.emit({Op::Save, false, 0});
        c.node(*root);
        c.emit({Op::Save, false, 1});
        c.emit({Op::Match});
        prog->anchored = startsAnchored(*root);
        findNeedles(*prog, *root);
        findStart(*prog, *root);
        assignMemoSlots(*prog);
    } catch (const SyntaxError&) {
        prog = std::make_shared<RegProgram>();
        prog->valid = false;
    }
    return prog;
}

// ---- matching ---------------------------------------------------------------------------

constexpr int64_t kBudgetBase = 10'000'000;
constexpr int64_t kBudgetPerUnit = 16;
std::atomic<int64_t> gBudgetBase{kBudgetBase};
std::atomic<int64_t> gBudgetPerUnit{kBudgetPerUnit};

// The pattern's share of the budget per code unit of text: its instruction count, within
// bounds, so that a long pattern gets more room per position and a runaway one still ends.
int64_t sizeFactor(const RegProgram& p) {
    return std::clamp<int64_t>(int64_t(p.code.size()), 4, 32);
}

// The memo table of one call holds at most this many bits (8 MB); a call that needs more
// searches without it.
constexpr int64_t kMaxMemoBits = int64_t(1) << 26;

// Branch: an alternative to try (pc, pos). MemoBranch: the same at a Split with a memo slot
// (c); once its alternative has been taken the frame becomes a MemoMark, and popping that
// means every way on from (Split, pos) failed.
enum class FrameKind : int32_t { Branch, Cap, Reg, Look, MemoBranch, MemoMark };

struct Frame {
    FrameKind kind;
    int32_t a, b, c;
};

[[noreturn]] void runaway() {
    vb::raise(regexp_err::Runaway, u"正则表达式运行超出步数限制");
}

// The backtracking stack and the memo table of the last call, kept for the next one: a
// call over a text of some thousand characters would otherwise spend more time having the
// system map and unmap their pages than matching. One spare set for the process; a call
// that finds it taken (another thread) makes its own. Large ones are not kept.
class SpareMemory {
public:
    static SpareMemory& instance() {
        static SpareMemory s;
        return s;
    }
    void take(std::vector<Frame>& stack, std::vector<uint64_t>& memo) {
        const std::lock_guard<std::mutex> lock(m_);
        stack.swap(stack_);
        memo.swap(memo_);
    }
    void giveBack(std::vector<Frame>& stack, std::vector<uint64_t>& memo) {
        stack.clear();
        memo.clear();
        const std::lock_guard<std::mutex> lock(m_);
        if (stack.capacity() * sizeof(Frame) <= kKeptBytes && stack.capacity() > stack_.capacity()) stack.swap(stack_);
        if (memo.capacity() * sizeof(uint64_t) <= kKeptBytes && memo.capacity() > memo_.capacity()) memo.swap(memo_);
    }

private:
    static constexpr size_t kKeptBytes = size_t(4) << 20;
    std::mutex m_;
    std::vector<Frame> stack_;
    std::vector<uint64_t> memo_;
};

class Matcher {
public:
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;
    ~Matcher() { SpareMemory::instance().giveBack(stack_, memo_); }

    Matcher(const RegProgram& p, StringView text, bool icase)
        : p_(p), t_(text), icase_(icase), caps_(size_t(2 * (p.groups + 1)), -1),
          regCount_(size_t(p.registers), 0), regPos_(size_t(p.registers), -1) {
        SpareMemory::instance().take(stack_, memo_);
        budget_ = gBudgetBase.load() + gBudgetPerUnit.load() * sizeFactor(p) * int64_t(text.size());
        stackCap_ = std::max<size_t>(size_t(4'000'000), size_t(text.size()) * 8);
        for (const Needle& nd : p.needles) {
            String folded = nd.text;
            if (icase_)
                for (char16_t& c : folded) c = vb::upperChar(c);
            needles_.push_back({std::move(folded), nd.atStart, -1});
        }
    }

    // The leftmost match at or after `from`; caps() then holds its groups.
    bool search(int32_t from) {
        const int32_t n = int32_t(t_.size());
        for (int32_t start = from; start <= n; ++start) {
            for (NeedleState& nd : needles_) {
                const int32_t at = nextNeedle(nd, start);
                if (at < 0) return false;  // the rest of the text lacks what every match holds
                if (nd.atStart) start = at;
            }
            if (p_.requiredSet >= 0 && !requiredSetFrom(start)) return false;
            if (p_.anchored && start > 0) return false;
            if (p_.startKnown) {
                if (start == n) return false;
                if (!canStart(t_[size_t(start)])) continue;
            }
            if (run(start)) return true;
        }
        return false;
    }

    const std::vector<int32_t>& caps() const { return caps_; }

private:
    struct NeedleState {
        String text;  // upper-cased under IgnoreCase
        bool atStart;
        int32_t next;  // its first occurrence at or after the last start asked (-1 unknown, -2 none)
    };

    bool sameChar(char16_t a, char16_t b) const { return sameUnit(a, b, icase_); }

    bool canStart(char16_t c) const {
        if (c < 128) return (p_.startAscii[icase_][c >> 6] >> (c & 63)) & 1;
        for (const StartItem& it : p_.startItems)
            if (startItemTakes(p_, it, c, icase_)) return true;
        return false;
    }

    // The first occurrence of the needle at or after `start`, or -1. Starts only grow within
    // a call, so each needle's scan moves forward through the text once.
    int32_t nextNeedle(NeedleState& nd, int32_t start) {
        if (nd.next == -2) return -1;
        if (nd.next >= start) return nd.next;
        const size_t m = nd.text.size();
        size_t at = StringView::npos;
        if (!icase_) {
            at = t_.find(nd.text, size_t(start));
        } else if (t_.size() >= m) {
            for (size_t k = size_t(start); k + m <= t_.size() && at == StringView::npos; ++k) {
                size_t j = 0;
                while (j < m && vb::upperChar(t_[k + j]) == nd.text[j]) ++j;
                if (j == m) at = k;
            }
        }
        nd.next = at == StringView::npos ? -2 : int32_t(at);
        return nd.next == -2 ? -1 : nd.next;
    }

    // Whether the text holds a code unit of the required class at or after `start`.
    bool requiredSetFrom(int32_t start) {
        if (setNext_ == -2) return false;
        if (setNext_ >= start) return true;
        const CharSet& set = p_.sets[size_t(p_.requiredSet)];
        setNext_ = -2;
        for (size_t k = size_t(start); k < t_.size(); ++k)
            if (set.matches(t_[k], icase_)) {
                setNext_ = int32_t(k);
                break;
            }
        return setNext_ != -2;
    }

    bool memoFailed(int32_t slot, int32_t pos) const {
        if (memo_.empty()) return false;
        const uint64_t bit = uint64_t(slot) * uint64_t(t_.size() + 1) + uint64_t(pos);
        return (memo_[bit >> 6] >> (bit & 63)) & 1;
    }

    void memoMark(int32_t slot, int32_t pos) {
        if (memo_.empty()) {
            const int64_t bits = int64_t(p_.memoSlots) * (int64_t(t_.size()) + 1);
            if (bits > kMaxMemoBits) {
                memoOn_ = false;
                return;
            }
            memo_.assign(size_t((bits + 63) / 64), 0);
        }
        const uint64_t bit = uint64_t(slot) * uint64_t(t_.size() + 1) + uint64_t(pos);
        memo_[bit >> 6] |= uint64_t(1) << (bit & 63);
    }

    void push(FrameKind k, int32_t a, int32_t b, int32_t c = 0) {
        if (stack_.size() >= stackCap_) runaway();
        stack_.push_back({k, a, b, c});
    }

    void tick() {
        if (--budget_ < 0) runaway();
    }

    bool wordAt(int32_t pos) const {
        return pos >= 0 && pos < int32_t(t_.size()) && isWordChar(t_[size_t(pos)]);
    }

    bool run(int32_t start) {
        std::fill(caps_.begin(), caps_.end(), -1);
        stack_.clear();
        int32_t pc = 0;
        int32_t pos = start;
        const int32_t n = int32_t(t_.size());
        for (;;) {
            tick();
            const Inst& in = p_.code[size_t(pc)];
            bool ok = true;
            switch (in.op) {
                case Op::Char:
                    if (pos < n && sameChar(t_[size_t(pos)], char16_t(in.x))) { ++pos; ++pc; }
                    else ok = false;
                    break;
                case Op::Any:
                    if (pos < n && !isLineTerminator(t_[size_t(pos)])) { ++pos; ++pc; }
                    else ok = false;
                    break;
                case Op::Set:
                    if (pos < n && p_.sets[size_t(in.x)].matches(t_[size_t(pos)], icase_)) { ++pos; ++pc; }
                    else ok = false;
                    break;
                case Op::Bol: ok = pos == 0; ++pc; break;
                case Op::Eol: ok = pos == n; ++pc; break;
                case Op::WordB: ok = wordAt(pos - 1) != wordAt(pos); ++pc; break;
                case Op::NotWordB: ok = wordAt(pos - 1) == wordAt(pos); ++pc; break;
                case Op::Split:
                    if (in.z >= 0 && memoOn_) {
                        if (memoFailed(in.z, pos)) { ok = false; break; }
                        push(FrameKind::MemoBranch, in.y, pos, in.z);
                    } else {
                        push(FrameKind::Branch, in.y, pos);
                    }
                    pc = in.x;
                    break;
                case Op::Jmp: pc = in.x; break;
                case Op::Save:
                    push(FrameKind::Cap, in.x, caps_[size_t(in.x)]);
                    caps_[size_t(in.x)] = pos;
                    ++pc;
                    break;
                case Op::BackRef: {
                    const int32_t s = caps_[size_t(2 * in.x)], e = caps_[size_t(2 * in.x + 1)];
                    if (s >= 0 && e >= s) {
                        const int32_t len = e - s;
                        if (pos + len > n) { ok = false; break; }
                        for (int32_t k = 0; k < len && ok; ++k)
                            ok = sameChar(t_[size_t(s + k)], t_[size_t(pos + k)]);
                        if (ok) pos += len;
                    }
                    ++pc;
                    break;
                }
                case Op::LookBegin:
                    push(FrameKind::Look, pc, pos);
                    ++pc;
                    break;
                case Op::LookEnd: {
                    size_t k = stack_.size();
                    while (k > 0 && stack_[k - 1].kind != FrameKind::Look) --k;
                    const size_t at = k - 1;  // a LookEnd always has its LookBegin frame
                    const Frame look = stack_[at];
                    if (p_.code[size_t(look.a)].flag) {
                        // The body of a negative lookahead matched: the lookahead fails.
                        while (stack_.size() > at + 1) {
                            undo(stack_.back());
                            stack_.pop_back();
                        }
                        stack_.pop_back();
                        ok = false;
                    } else {
                        // Positive: keep the captures, drop the body's alternatives.
                        size_t w = at;
                        for (size_t r = at + 1; r < stack_.size(); ++r)
                            if (stack_[r].kind == FrameKind::Cap) stack_[w++] = stack_[r];
                        stack_.resize(w);
                        pos = look.b;
                        ++pc;
                    }
                    break;
                }
                case Op::RepInit:
                    push(FrameKind::Reg, in.x, regCount_[size_t(in.x)], regPos_[size_t(in.x)]);
                    regCount_[size_t(in.x)] = 0;
                    regPos_[size_t(in.x)] = -1;
                    ++pc;
                    break;
                case Op::RepLoop: {
                    const int32_t c = regCount_[size_t(in.x)];
                    const int32_t enter = pc + 1;
                    if (c < in.y) pc = enter;
                    else if (in.z != -1 && c >= in.z) pc = in.w;
                    else if (in.flag) { push(FrameKind::Branch, in.w, pos); pc = enter; }
                    else { push(FrameKind::Branch, enter, pos); pc = in.w; }
                    break;
                }
                case Op::RepEnter:
                    push(FrameKind::Reg, in.x, regCount_[size_t(in.x)], regPos_[size_t(in.x)]);
                    regPos_[size_t(in.x)] = pos;
                    ++pc;
                    break;
                case Op::RepNext: {
                    const int32_t c = regCount_[size_t(in.x)];
                    if (in.flag && pos == regPos_[size_t(in.x)] && c >= in.y) { ok = false; break; }
                    push(FrameKind::Reg, in.x, c, regPos_[size_t(in.x)]);
                    regCount_[size_t(in.x)] = c + 1;
                    pc = in.w;
                    break;
                }
                case Op::Match: return true;
            }
            if (ok) continue;
            // Backtrack.
            for (;;) {
                if (stack_.empty()) return false;
                tick();
                const Frame f = stack_.back();
                stack_.pop_back();
                if (f.kind == FrameKind::Branch) {
                    pc = f.a;
                    pos = f.b;
                    break;
                }
                if (f.kind == FrameKind::MemoBranch) {
                    pc = f.a;
                    pos = f.b;
                    stack_.push_back({FrameKind::MemoMark, 0, f.b, f.c});
                    break;
                }
                if (f.kind == FrameKind::MemoMark) {
                    if (memoOn_) memoMark(f.c, f.b);
                    continue;
                }
                if (f.kind == FrameKind::Look) {
                    if (p_.code[size_t(f.a)].flag) {
                        // The body of a negative lookahead failed: the lookahead holds.
                        pc = p_.code[size_t(f.a)].x;
                        pos = f.b;
                        break;
                    }
                    continue;  // a positive lookahead failed
                }
                undo(f);
            }
        }
    }

    void undo(const Frame& f) {
        if (f.kind == FrameKind::Cap) caps_[size_t(f.a)] = f.b;
        else if (f.kind == FrameKind::Reg) {
            regCount_[size_t(f.a)] = f.b;
            regPos_[size_t(f.a)] = f.c;
        }
    }

    const RegProgram& p_;
    StringView t_;
    bool icase_;
    std::vector<int32_t> caps_;
    std::vector<int32_t> regCount_;
    std::vector<int32_t> regPos_;
    std::vector<Frame> stack_;
    std::vector<NeedleState> needles_;
    int32_t setNext_ = -1;  // the required class's first code unit at or after the last start (-2 none)
    std::vector<uint64_t> memo_;  // slot x (text length + 1) bits, made at the first failure
    bool memoOn_ = true;
    int64_t budget_ = 0;
    size_t stackCap_ = 0;
};

[[noreturn]] void syntaxError() {
    vb::raise(regexp_err::Syntax, u"正则表达式中的语法错误");
}

RegMatch makeMatch(StringView text, const std::vector<int32_t>& caps, int groups) {
    RegMatch m;
    m.firstIndex = caps[0];
    m.length = caps[1] - caps[0];
    m.value = String(text.substr(size_t(caps[0]), size_t(m.length)));
    m.subMatches.reserve(size_t(groups));
    for (int g = 1; g <= groups; ++g) {
        const int32_t s = caps[size_t(2 * g)], e = caps[size_t(2 * g + 1)];
        if (s >= 0 && e >= s) m.subMatches.emplace_back(String(text.substr(size_t(s), size_t(e - s))));
        else m.subMatches.emplace_back();
    }
    return m;
}

}  // namespace

vb::Ref<RegExp> RegExp::create() { return vb::makeRef<RegExp>(); }

RegExp::RegExp() = default;
RegExp::~RegExp() = default;

void RegExp::setPattern(vb::StringView pattern) {
    if (pattern == pattern_ && program_) return;
    pattern_ = String(pattern);
    program_.reset();
}

const RegProgram& RegExp::program() {
    if (!program_) program_ = compile(pattern_);
    if (!program_->valid) syntaxError();
    return *program_;
}

int RegExp::groupCount() { return program().groups; }

bool RegExp::test(vb::StringView text) {
    const auto keep = (program(), program_);
    Matcher m(*keep, text, ignoreCase_);
    return m.search(0);
}

std::vector<RegMatch> RegExp::execute(vb::StringView text) {
    const auto keep = (program(), program_);
    Matcher m(*keep, text, ignoreCase_);
    std::vector<RegMatch> out;
    int32_t from = 0;
    const int32_t n = int32_t(text.size());
    while (from <= n && m.search(from)) {
        out.push_back(makeMatch(text, m.caps(), keep->groups));
        if (!global_) break;
        const int32_t end = m.caps()[1];
        from = end == m.caps()[0] ? end + 1 : end;
    }
    return out;
}

vb::String RegExp::replace(vb::StringView text, vb::StringView replacement) {
    const auto keep = (program(), program_);
    const int groups = keep->groups;
    Matcher m(*keep, text, ignoreCase_);
    String out;
    out.reserve(text.size());
    int32_t copied = 0;  // text before this position is in `out`
    int32_t from = 0;
    const int32_t n = int32_t(text.size());
    while (from <= n && m.search(from)) {
        const auto& caps = m.caps();
        const int32_t s = caps[0], e = caps[1];
        out.append(text.substr(size_t(copied), size_t(s - copied)));
        const size_t rn = replacement.size();
        for (size_t k = 0; k < rn; ++k) {
            const char16_t c = replacement[k];
            if (c != u'$' || k + 1 >= rn) { out.push_back(c); continue; }
            const char16_t d = replacement[k + 1];
            if (d == u'$') { out.push_back(u'$'); ++k; continue; }
            if (d == u'&') { out.append(text.substr(size_t(s), size_t(e - s))); ++k; continue; }
            if (d == u'`') { out.append(text.substr(0, size_t(s))); ++k; continue; }
            if (d == u'\'') { out.append(text.substr(size_t(e))); ++k; continue; }
            if (d >= u'0' && d <= u'9') {
                int g = 0;
                size_t used = 0;
                if (k + 2 < rn && replacement[k + 2] >= u'0' && replacement[k + 2] <= u'9') {
                    const int two = (d - u'0') * 10 + (replacement[k + 2] - u'0');
                    if (two >= 1 && two <= groups) { g = two; used = 2; }
                }
                if (used == 0 && d != u'0' && (d - u'0') <= groups) { g = d - u'0'; used = 1; }
                if (used > 0) {
                    const int32_t gs = caps[size_t(2 * g)], ge = caps[size_t(2 * g + 1)];
                    if (gs >= 0 && ge >= gs) out.append(text.substr(size_t(gs), size_t(ge - gs)));
                    k += used;
                    continue;
                }
            }
            out.push_back(c);
        }
        copied = e;
        if (!global_) break;
        from = e == s ? e + 1 : e;
    }
    out.append(text.substr(size_t(copied)));
    return out;
}

void RegExp::setBudget(int64_t base, int64_t perUnit) noexcept {
    gBudgetBase = base;
    gBudgetPerUnit = perUnit;
}

void RegExp::resetBudget() noexcept { setBudget(kBudgetBase, kBudgetPerUnit); }

int32_t regexpSyntaxError(vb::StringView pattern) {
    return compile(pattern)->valid ? 0 : regexp_err::Syntax;
}

}  // namespace qm
