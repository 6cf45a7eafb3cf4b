// RegExp: the regular-expression engine behind MyRegExp, the shared engines and the
// matcher. It behaves as the VBScript.RegExp object the routines were written for, the same
// on every target:
//   - syntax: literals, ".", classes "[...]" and "[^...]" with code-unit ranges, \d \D \w \W
//     \s \S \b \B (ASCII; \s is space, tab, LF, VT, FF and CR), \t \n \r \f \v \0 \xhh
//     \uhhhh \cX and identity escapes, ( ) (?: ) (?= ) (?! ) |, * + ? {n} {n,} {n,m} greedy
//     or lazy, back-references \1..., ^ and $ (start and end of the whole text: MultiLine is
//     never used). A "{" that starts no count is a literal ("a{", "a{,2}").
//   - rejected with error 5017 when the pattern is used (setting it never fails): lookbehind,
//     named groups, inline flags, possessive and atomic forms, \p{...}, nothing to repeat
//     ("*a", "a**", "a+{2}"), unbalanced parentheses, an unclosed "[", a trailing "\", a
//     reversed range ("[z-a]", "{2,1}"), a negative count ("{-1}"), groups nested too deep.
//   - positions and lengths count UTF-16 code units; a group that took no part gives an
//     Empty submatch, and a back-reference to it matches the empty text.
//   - matching is leftmost, alternatives in order, by backtracking on a heap stack (no
//     recursion that grows with the text); IgnoreCase folds by the runtime's case mapping.
//   - a search that finds nothing ends early where it can: when the rest of the text lacks
//     a literal (or a small class) every match holds; start positions that cannot begin a
//     match are skipped,
//     and a branch point that failed at a position is not explored there again (outside
//     counted loops and lookaheads, and only in patterns without back-references).
//   - every call (Test, Execute, Replace) has a step budget, scaled by the text's length and
//     the pattern's size; a pattern that runs away raises error 28 instead of hanging.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/ref.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

namespace regexp_err {
constexpr int32_t Syntax = 5017;   // the pattern is not valid
constexpr int32_t Runaway = 28;    // the step budget of one call is spent
}  // namespace regexp_err

// One match of Execute: the matched text, its 0-based position and length, and one
// submatch per group (a text, or Empty for a group that took no part).
struct RegMatch {
    int32_t firstIndex = 0;
    int32_t length = 0;
    vb::String value;
    std::vector<vb::Variant> subMatches;
};

struct RegProgram;  // a compiled pattern

class RegExp : public vb::RefCounted {
public:
    // A new engine: empty pattern, Global off, IgnoreCase off.
    static vb::Ref<RegExp> create();
    RegExp();
    ~RegExp() override;

    const vb::String& pattern() const noexcept { return pattern_; }
    void setPattern(vb::StringView pattern);
    bool global() const noexcept { return global_; }
    void setGlobal(bool on) noexcept { global_ = on; }
    bool ignoreCase() const noexcept { return ignoreCase_; }
    void setIgnoreCase(bool on) noexcept { ignoreCase_ = on; }

    // Whether the pattern occurs in the text (Global plays no part).
    bool test(vb::StringView text);
    // The matches: every one with Global, else at most the first.
    std::vector<RegMatch> execute(vb::StringView text);
    // The text with the matches (all with Global, else the first) replaced; the replacement
    // reads $1..$99, $&, $`, $' and $$.
    vb::String replace(vb::StringView text, vb::StringView replacement);
    // The number of parenthesised capturing groups; 5017 for an invalid pattern.
    int groupCount();

    // The step budget of one call is base + perUnit x the text's length x the pattern's size
    // (its instruction count, from 4 to 32). Tests make it small to see a runaway pattern
    // end; resetBudget restores the defaults.
    static void setBudget(int64_t base, int64_t perUnit) noexcept;
    static void resetBudget() noexcept;

private:
    const RegProgram& program();

    vb::String pattern_;
    bool global_ = false;
    bool ignoreCase_ = false;
    std::shared_ptr<const RegProgram> program_;  // compiled on first use of the pattern
};

using RegExpRef = vb::Ref<RegExp>;

// Checks a pattern without running it: 0 when valid, else 5017.
int32_t regexpSyntaxError(vb::StringView pattern);

}  // namespace qm
