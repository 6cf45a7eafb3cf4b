/*
 * Decides whether a formula text may reach the host's Evaluate by parsing it against a closed
 * grammar, and accepts it only when the whole text is consumed. formulaPassesGate refuses empty or
 * over-long texts, then runs a fresh Parser, so no state survives between calls. The parser
 * descends from comparisons through &, + -, * /, ^ and unary signs to primaries, and the first
 * refusal runs straight up to parseAll. Only parentheses and calls recurse back to the top, and
 * each one raises depth_, which bounds the stack.
 */
#include "lib/condition/evaluate_gate.h"

#include <array>

namespace qm {

namespace {

// Pure worksheet functions: they read only their arguments (and the clock), never a cell,
// a file, the network or a workbook's code.
constexpr std::array<std::u16string_view, 39> kFunctions = {
    u"ABS",     u"AND",     u"AVERAGE", u"CONCATENATE", u"DATE",      u"EVEN",    u"EXACT",
    u"FIND",    u"IF",      u"INT",     u"ISEVEN",      u"ISNUMBER",  u"ISODD",   u"LEFT",
    u"LEN",     u"LOWER",   u"MAX",     u"MID",         u"MIN",       u"MOD",     u"NOT",
    u"NOW",     u"ODD",     u"OR",      u"PRODUCT",     u"REPLACE",   u"REPT",    u"RIGHT",
    u"ROUND",   u"ROUNDDOWN", u"ROUNDUP", u"SEARCH",    u"SUBSTITUTE", u"SUM",    u"TEXT",
    u"TODAY",   u"TRIM",    u"UPPER",   u"VALUE",
};

// ASCII only: a letter outside a–z and A–Z cannot start a name, so primary refuses it.
bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Only the first argument is folded to upper case, so the second must already be upper case, as
// every table entry is; "SubStitute" matches "SUBSTITUTE".
bool sameName(vb::StringView a, std::u16string_view upper) {
    if (a.size() != upper.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t c = a[i];
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        if (c != upper[i]) return false;
    }
    return true;
}

bool knownFunction(vb::StringView name) {
    for (auto f : kFunctions)
        if (sameName(name, f)) return true;
    return false;
}

// A recursive-descent parser whose depth is bounded by kGateMaxDepth: every nesting
// (parenthesis or call) counts, so the stack never grows with the text's length.
class Parser {
public:
    explicit Parser(vb::StringView s) : s_(s) {}

    // Trailing blanks are allowed, but anything else left over refuses: in "1 2", expression stops
    // before "2", so pos_ is not at the end.
    bool parseAll() {
        if (!expression()) return false;
        skipBlanks();
        return pos_ == s_.size();
    }

private:
    // Only U+0020 counts as a blank; a tab or a line break is refused wherever it stands.
    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
    }
    bool peek(char16_t c) {
        skipBlanks();
        return pos_ < s_.size() && s_[pos_] == c;
    }

    // Lowest level: any number of comparisons, read left to right ("1=2=3" parses). A leading "="
    // is refused because the first concatenation finds no primary.
    bool expression() {
        if (!concatenation()) return false;
        for (;;) {
            skipBlanks();
            if (pos_ >= s_.size()) return true;
            const char16_t c = s_[pos_];
            if (c == u'=') {
                ++pos_;
            } else if (c == u'<' || c == u'>') {
                ++pos_;
                if (pos_ < s_.size() && (s_[pos_] == u'=' || (c == u'<' && s_[pos_] == u'>'))) ++pos_;
            } else {
                return true;
            }
            if (!concatenation()) return false;
        }
    }

    // One loop serves the four left-associative levels: it reads one operator character from ops,
    // then another operand, and it loops rather than recursing, so "1+1+1…" does not deepen the
    // stack.
    bool binaryChain(bool (Parser::*operand)(), std::u16string_view ops) {
        if (!(this->*operand)()) return false;
        for (;;) {
            skipBlanks();
            if (pos_ >= s_.size() || ops.find(s_[pos_]) == std::u16string_view::npos) return true;
            ++pos_;
            if (!(this->*operand)()) return false;
        }
    }
    bool concatenation() { return binaryChain(&Parser::additive, u"&"); }
    bool additive() { return binaryChain(&Parser::multiplicative, u"+-"); }
    bool multiplicative() { return binaryChain(&Parser::power, u"*/"); }
    bool power() { return binaryChain(&Parser::unary, u"^"); }

    // Any run of leading signs ("--1", "- 1") and of trailing percent signs ("5%%") is accepted
    // around one primary.
    bool unary() {
        while (peek(u'+') || peek(u'-')) ++pos_;
        if (!primary()) return false;
        while (peek(u'%')) ++pos_;
        return true;
    }

    // The first character picks the form; "@", "$", "'", "{", "|" and any other start are refused
    // here.
    bool primary() {
        skipBlanks();
        if (pos_ >= s_.size()) return false;
        const char16_t c = s_[pos_];
        if (c == u'(') {
            // Counted before descending, so with kGateMaxDepth at 32, 32 nested parentheses pass
            // and the 33rd refuses.
            if (++depth_ > kGateMaxDepth) return false;
            ++pos_;
            if (!expression() || !peek(u')')) return false;
            ++pos_;
            --depth_;
            return true;
        }
        if (c == u'"') return text();
        if (isDigit(c) || c == u'.') return number();
        if (isLetter(c)) return nameOrCall();
        return false;
    }

    // "1.", ".5" and "1.5E+3" pass; the exponent needs at least one digit, so "1e" fails.
    bool number() {
        const size_t start = pos_;
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        if (pos_ < s_.size() && s_[pos_] == u'.') {
            ++pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        }
        if (pos_ - start == 1 && s_[start] == u'.') return false;
        if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == u'+' || s_[pos_] == u'-')) ++pos_;
            const size_t digits = pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
            if (pos_ == digits) return false;
        }
        // "1A1", "1:2" and the like are references or names, not numbers.
        return pos_ >= s_.size() || !(isLetter(s_[pos_]) || isDigit(s_[pos_]) || s_[pos_] == u'.' ||
                                      s_[pos_] == u'_' || s_[pos_] == u':' || s_[pos_] == u'!' ||
                                      s_[pos_] == u'$');
    }

    // Any character may stand between the quotes; a doubled quote stays inside, and a text with no
    // closing quote refuses.
    bool text() {
        ++pos_;  // the opening quote
        for (;;) {
            if (pos_ >= s_.size()) return false;
            if (s_[pos_] == u'"') {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'"') {
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return true;
            }
            ++pos_;
        }
    }

    // A call needs "(" right after the letters: "sum (1)" is read as a bare name and refused.
    bool nameOrCall() {
        const size_t start = pos_;
        while (pos_ < s_.size() && isLetter(s_[pos_])) ++pos_;
        const vb::StringView name = s_.substr(start, pos_ - start);
        // A name that goes on with digits, dots, "_" or "!" is a reference or a defined
        // name; no function of the table has such characters.
        if (pos_ < s_.size() && (isDigit(s_[pos_]) || s_[pos_] == u'.' || s_[pos_] == u'_' ||
                                 s_[pos_] == u'!' || s_[pos_] == u':' || s_[pos_] == u'$' ||
                                 s_[pos_] == u'['))
            return false;
        if (pos_ < s_.size() && s_[pos_] == u'(') {
            if (!knownFunction(name)) return false;
            if (++depth_ > kGateMaxDepth) return false;
            ++pos_;
            // An empty list ("today()") passes, but every argument must be an expression, so
            // "sum(,)" and "sum(1,)" fail.
            if (!peek(u')')) {
                for (;;) {
                    if (!expression()) return false;
                    if (peek(u',')) {
                        ++pos_;
                        continue;
                    }
                    break;
                }
                if (!peek(u')')) return false;
            }
            ++pos_;
            --depth_;
            return true;
        }
        return sameName(name, u"TRUE") || sameName(name, u"FALSE");
    }

    vb::StringView s_;
    size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

// Lengths count the view's elements: 8192 pass, and 8193 refuse before any parsing.
bool formulaPassesGate(vb::StringView formula) {
    if (formula.empty() || formula.size() > kGateMaxLength) return false;
    return Parser(formula).parseAll();
}

vb::Variant gateRefusal() { return vb::ErrorValue{int32_t(0x800A07EDu)}; }

}  // namespace qm
