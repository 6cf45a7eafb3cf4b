// What every match of a pattern needs, read from its syntax tree and program before any
// search: the literal runs and the small class it holds, what its first code unit can be,
// whether it is anchored, and the branch points whose failures can be remembered. A search
// uses them to end early or to skip start positions.
#include <algorithm>
#include <optional>
#include <vector>

#include "lib/condition/regexp_internal.h"

namespace qm::regexp_detail {

namespace {

using vb::String;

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

}  // namespace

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

}  // namespace qm::regexp_detail
