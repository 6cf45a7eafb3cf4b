// What the sources of the regular-expression engine (regexp.h) share: the character sets,
// the syntax tree the parser makes, the program the compiler makes of it with what every
// match needs, and the matcher that runs a program over a text. Internal to the engine's
// own sources (regexp*.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/condition/regexp.h"
#include "runtime/string.h"

namespace qm::regexp_detail {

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
    // rs sorted and merged.
    void addComplementOf(const std::vector<CharRange>& rs);
    // Sorts and merges the ranges added and fills the fast path: due before the first test.
    void finish();

    // The membership tests run once per code unit the matcher looks at: they stay inline.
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

// \d \w \s and their complements added to `into`; false for any other letter.
bool addClassEscape(char16_t c, CharSet& into);

inline bool isWordChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           c == u'_';
}
inline bool isLineTerminator(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

inline bool sameUnit(char16_t a, char16_t b, bool icase) {
    return a == b || (icase && vb::upperChar(a) == vb::upperChar(b));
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

// What the parser throws at the first fault of a pattern; compile() turns it into an
// invalid program, so that the error is raised when the pattern is used.
struct SyntaxError {};

// The tree of `pattern`, its classes appended to `sets`, its capturing groups counted in
// `groups`. Throws SyntaxError.
NodePtr parsePattern(vb::StringView pattern, std::vector<CharSet>& sets, int& groups);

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

// A text that every match holds at or after its start position: a search ends as soon as
// the rest of the subject lacks it. `atStart` marks the one that every match begins with,
// so that start positions can jump from one of its occurrences to the next.
struct Needle {
    vb::String text;
    bool atStart = false;
};

// One thing the first code unit of a match can be.
struct StartItem {
    Op op;          // Char, Any or Set
    int32_t x = 0;  // Char: the code unit; Set: the set index
};

}  // namespace qm::regexp_detail

namespace qm {

struct RegProgram {
    std::vector<regexp_detail::Inst> code;
    std::vector<regexp_detail::CharSet> sets;
    int groups = 0;
    int registers = 0;
    bool anchored = false;  // every match starts at position 0
    std::vector<regexp_detail::Needle> needles;
    // A class of at most a few hundred code units that every match holds one of (at or after
    // its start), or -1: the search ends when the rest of the text has none.
    int32_t requiredSet = -1;
    // When no match can be empty: what its first code unit can be, and that answer for
    // every ASCII code unit (by IgnoreCase off/on), so that start positions that cannot
    // begin a match are skipped without running the program.
    bool startKnown = false;
    std::vector<regexp_detail::StartItem> startItems;
    uint64_t startAscii[2][2] = {{0, 0}, {0, 0}};
    // Split instructions whose outcome depends only on the position (their `z` is a slot,
    // else -1): a failure there is remembered for the rest of the call.
    int32_t memoSlots = 0;
    bool valid = true;
};

}  // namespace qm

namespace qm::regexp_detail {

// The pattern's program; an invalid pattern gives a program marked invalid.
std::shared_ptr<const RegProgram> compile(vb::StringView pattern);

// ---- what every match needs -------------------------------------------------------------

// The literal runs and the small class that every match holds (RegProgram::needles,
// requiredSet).
void findNeedles(RegProgram& p, const Node& root);
// What the first code unit of a match can be (RegProgram::startKnown, startItems,
// startAscii).
void findStart(RegProgram& p, const Node& root);
// Whether every match starts at position 0.
bool startsAnchored(const Node& n);
// The memo slots of the Split instructions of a compiled program.
void assignMemoSlots(RegProgram& p);

inline bool startItemTakes(const RegProgram& p, const StartItem& it, char16_t c, bool icase) {
    switch (it.op) {
        case Op::Char: return sameUnit(c, char16_t(it.x), icase);
        case Op::Any: return !isLineTerminator(c);
        default: return p.sets[size_t(it.x)].matches(c, icase);
    }
}

// ---- matching ---------------------------------------------------------------------------

// Branch: an alternative to try (pc, pos). MemoBranch: the same at a Split with a memo slot
// (c); once its alternative has been taken the frame becomes a MemoMark, and popping that
// means every way on from (Split, pos) failed.
enum class FrameKind : int32_t { Branch, Cap, Reg, Look, MemoBranch, MemoMark };

struct Frame {
    FrameKind kind;
    int32_t a, b, c;
};

// One call's search of a program over a text. Raises 28 (regexp_err::Runaway) when the
// call's step budget is spent.
class Matcher {
public:
    Matcher(const RegProgram& p, vb::StringView text, bool icase);
    ~Matcher();
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    // The leftmost match at or after `from`; caps() then holds its groups.
    bool search(int32_t from);

    const std::vector<int32_t>& caps() const { return caps_; }

private:
    struct NeedleState {
        vb::String text;  // upper-cased under IgnoreCase
        bool atStart;
        int32_t next;  // its first occurrence at or after the last start asked (-1 unknown, -2 none)
    };

    bool sameChar(char16_t a, char16_t b) const { return sameUnit(a, b, icase_); }
    bool canStart(char16_t c) const;
    int32_t nextNeedle(NeedleState& nd, int32_t start);
    bool requiredSetFrom(int32_t start);
    bool memoFailed(int32_t slot, int32_t pos) const;
    void memoMark(int32_t slot, int32_t pos);
    void push(FrameKind k, int32_t a, int32_t b, int32_t c = 0);
    void tick();
    bool wordAt(int32_t pos) const;
    bool run(int32_t start);
    void undo(const Frame& f);

    const RegProgram& p_;
    vb::StringView t_;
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

}  // namespace qm::regexp_detail
