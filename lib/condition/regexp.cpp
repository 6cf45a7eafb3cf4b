// The RegExp object over the engine's parts (regexp_internal.h): a pattern compiled once on
// first use, and Test, Execute and Replace over its program.
#include "lib/condition/regexp.h"

#include <memory>
#include <vector>

#include "lib/condition/regexp_internal.h"
#include "runtime/error.h"

namespace qm {

namespace {

using regexp_detail::compile;
using regexp_detail::Matcher;
using vb::String;
using vb::StringView;

[[noreturn]] void syntaxError() {
    vb::raise(regexp_err::Syntax, u"正则表达式中的语法错误");
}

// caps holds start and end pairs: caps[0] and caps[1] for the whole match, caps[2g] and caps[2g+1]
// for group g. For example, with text "abc", caps {1,3,2,3} and one group, this gives firstIndex
// 1, length 2, value "bc" and submatch "c".
RegMatch makeMatch(StringView text, const std::vector<int32_t>& caps, int groups) {
    RegMatch m;
    m.firstIndex = caps[0];
    m.length = caps[1] - caps[0];
    m.value = String(text.substr(size_t(caps[0]), size_t(m.length)));
    m.subMatches.reserve(size_t(groups));
    for (int g = 1; g <= groups; ++g) {
        const int32_t s = caps[size_t(2 * g)], e = caps[size_t(2 * g + 1)];
        // A group that took no part has a negative start or an end before its start, so it gets a
        // default Variant instead of a text.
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
    // The compiled program is kept only when the same pattern is set again. Otherwise it is
    // dropped and compiled lazily on next use, which is why setting a pattern never raises.
    if (pattern == pattern_ && program_) return;
    pattern_ = String(pattern);
    program_.reset();
}

const RegProgram& RegExp::program() {
    // An invalid result is cached too, so each later use raises 5017 again without recompiling.
    if (!program_) program_ = compile(pattern_);
    if (!program_->valid) syntaxError();
    return *program_;
}

int RegExp::groupCount() { return program().groups; }

bool RegExp::test(vb::StringView text) {
    // The comma operator runs program() first, which compiles and may raise. Then `keep` copies
    // the shared pointer, so the program stays owned for the whole call even if program_ is reset
    // meanwhile.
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
    // `from <= n` lets an empty match at the very end of the text be found.
    while (from <= n && m.search(from)) {
        out.push_back(makeMatch(text, m.caps(), keep->groups));
        if (!global_) break;
        const int32_t end = m.caps()[1];
        // After an empty match the search moves one unit on, or it would find the same empty match
        // forever. For example, "a*" on "b" gives empty matches at 0 and 1, then from becomes 2 >
        // n and the loop stops.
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
        // Copies the text between the previous match's end and this match's start.
        out.append(text.substr(size_t(copied), size_t(s - copied)));
        const size_t rn = replacement.size();
        for (size_t k = 0; k < rn; ++k) {
            const char16_t c = replacement[k];
            // Any unit other than '$', and a '$' that ends the replacement, is copied as it is.
            if (c != u'$' || k + 1 >= rn) { out.push_back(c); continue; }
            const char16_t d = replacement[k + 1];
            if (d == u'$') { out.push_back(u'$'); ++k; continue; }
            if (d == u'&') { out.append(text.substr(size_t(s), size_t(e - s))); ++k; continue; }
            if (d == u'`') { out.append(text.substr(0, size_t(s))); ++k; continue; }
            if (d == u'\'') { out.append(text.substr(size_t(e))); ++k; continue; }
            if (d >= u'0' && d <= u'9') {
                int g = 0;
                size_t used = 0;
                // Two digits win only when they name an existing group. With 3 groups, "$12" is
                // group 1 followed by a literal '2'.
                if (k + 2 < rn && replacement[k + 2] >= u'0' && replacement[k + 2] <= u'9') {
                    const int two = (d - u'0') * 10 + (replacement[k + 2] - u'0');
                    if (two >= 1 && two <= groups) { g = two; used = 2; }
                }
                // "$0", or a digit above the group count, names no group and falls through to a
                // literal '$'.
                if (used == 0 && d != u'0' && (d - u'0') <= groups) { g = d - u'0'; used = 1; }
                if (used > 0) {
                    const int32_t gs = caps[size_t(2 * g)], ge = caps[size_t(2 * g + 1)];
                    // A group that took no part inserts nothing.
                    if (gs >= 0 && ge >= gs) out.append(text.substr(size_t(gs), size_t(ge - gs)));
                    k += used;
                    continue;
                }
            }
            // For an unknown "$x" only the '$' is pushed here; the next iteration copies x.
            out.push_back(c);
        }
        copied = e;
        if (!global_) break;
        from = e == s ? e + 1 : e;
    }
    // Copies the tail after the last match; with no match, copied is 0 and the whole text is
    // returned.
    out.append(text.substr(size_t(copied)));
    return out;
}

int32_t regexpSyntaxError(vb::StringView pattern) {
    // Compiles on its own each time; nothing is cached on any RegExp.
    return compile(pattern)->valid ? 0 : regexp_err::Syntax;
}

}  // namespace qm
