#include "runtime/like.h"

#include <utility>
#include <vector>

#include "runtime/error.h"
#include "runtime/text.h"

namespace vb {

namespace {

enum class Kind : uint8_t { Literal, AnyChar, Digit, Star, Set };

struct Token {
    Kind kind;
    char16_t c = 0;   // Literal: the character's key
    size_t set = 0;   // Set: index into Pattern::sets
};

struct CharSet {
    bool negated = false;
    std::vector<std::pair<char16_t, char16_t>> ranges;  // keys, lo <= hi
};

// How characters are compared: as they are, or in text compare's order (so that ranges
// follow StrComp's order too).
struct Keys {
    bool text;
    char16_t operator()(char16_t c) const noexcept { return text ? textOrderKey(c) : c; }
};

struct Pattern {
    std::vector<Token> tokens;
    std::vector<CharSet> sets;
};

[[noreturn]] void invalidPattern() { raise(err::InvalidPattern); }

Pattern parse(StringView p, Keys key) {
    Pattern out;
    out.tokens.reserve(p.size());
    const size_t n = p.size();
    size_t i = 0;
    while (i < n) {
        const char16_t c = p[i++];
        switch (c) {
            case u'?': out.tokens.push_back({Kind::AnyChar}); break;
            case u'#': out.tokens.push_back({Kind::Digit}); break;
            case u'*':
                // A run of stars is one star.
                if (out.tokens.empty() || out.tokens.back().kind != Kind::Star)
                    out.tokens.push_back({Kind::Star});
                break;
            case u'[': {
                CharSet set;
                if (i < n && p[i] == u'!') {
                    set.negated = true;
                    ++i;
                }
                bool closed = false;
                while (i < n) {
                    const char16_t lo = p[i];
                    if (lo == u']') {
                        closed = true;
                        ++i;
                        break;
                    }
                    if (i + 2 < n && p[i + 1] == u'-' && p[i + 2] != u']') {
                        const char16_t hi = p[i + 2];
                        if (key(lo) > key(hi)) invalidPattern();
                        set.ranges.emplace_back(key(lo), key(hi));
                        i += 3;
                    } else {
                        set.ranges.emplace_back(key(lo), key(lo));
                        ++i;
                    }
                }
                if (!closed) invalidPattern();
                // "[]" stands for no character at all; "[!]" for any one character.
                if (set.ranges.empty() && !set.negated) break;
                out.tokens.push_back({Kind::Set, 0, out.sets.size()});
                out.sets.push_back(std::move(set));
                break;
            }
            default: out.tokens.push_back({Kind::Literal, key(c)}); break;
        }
    }
    return out;
}

bool matchesOne(const Pattern& pat, const Token& t, char16_t c, Keys key) noexcept {
    switch (t.kind) {
        case Kind::Literal: return key(c) == t.c;
        case Kind::AnyChar: return true;
        case Kind::Digit: return c >= u'0' && c <= u'9';
        case Kind::Set: {
            const CharSet& set = pat.sets[t.set];
            const char16_t k = key(c);
            bool in = false;
            for (const auto& [lo, hi] : set.ranges)
                if (k >= lo && k <= hi) {
                    in = true;
                    break;
                }
            return in != set.negated;
        }
        case Kind::Star: break;
    }
    return false;
}

}  // namespace

bool Like(StringView text, StringView pattern, CompareMethod compare) {
    const Keys key{compare == CompareMethod::Text};
    const Pattern pat = parse(pattern, key);
    const std::vector<Token>& tk = pat.tokens;
    const size_t n = text.size(), m = tk.size();

    // Every token but "*" takes exactly one character, so on a mismatch it is enough to
    // let the most recent "*" take one character more and retry from there: earlier stars
    // never need to give back what they took.
    constexpr size_t none = size_t(-1);
    size_t ti = 0, pi = 0, starP = none, starT = 0;
    while (ti < n) {
        if (pi < m && tk[pi].kind == Kind::Star) {
            starP = ++pi;
            starT = ti;
        } else if (pi < m && matchesOne(pat, tk[pi], text[ti], key)) {
            ++ti;
            ++pi;
        } else if (starP != none) {
            pi = starP;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < m && tk[pi].kind == Kind::Star) ++pi;
    return pi == m;
}

}  // namespace vb
