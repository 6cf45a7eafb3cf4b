// The compiler of the regular-expression engine: a syntax tree to the program the matcher
// runs, and compile(), which makes a pattern's program with what every match needs.
#include <memory>
#include <vector>

#include "lib/condition/regexp_internal.h"

namespace qm::regexp_detail {

namespace {

// Whether a node can match the empty text. Assertions, lookaheads and back-references count as
// possibly empty.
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

class Compiler {
public:
    explicit Compiler(RegProgram& p) : p_(p) {}

    // Returns the instruction's index so its targets can be patched once later code exists.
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
                // Only capturing groups (index > 0) save positions, into slots 2i and 2i+1, the
                // layout makeMatch reads. Group 0 is saved by compile().
                if (n.index > 0) emit({Op::Save, false, 2 * n.index});
                node(*n.kids[0]);
                if (n.index > 0) emit({Op::Save, false, 2 * n.index + 1});
                break;
            case NodeKind::Look: {
                const int32_t begin = emit({Op::LookBegin, n.negative});
                node(*n.kids[0]);
                emit({Op::LookEnd});
                // LookBegin.x gets the index just past LookEnd, the point the lookahead's extent
                // ends at.
                p_.code[begin].x = here();
                break;
            }
            case NodeKind::Concat:
                for (const auto& k : n.kids) node(*k);
                break;
            // Alternatives become a chain of Splits, where x is the branch and y the next Split,
            // and each branch jumps to the common end. For a|b|c this gives Split(1,3) a Jmp7
            // Split(4,6) b Jmp7 c.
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
        // The short loop forms below are used only for bodies that cannot match empty, since
        // looping on an empty body would never consume. Nullable bodies take the counted form,
        // whose RepNext is flagged to check progress.
        const bool canBeEmpty = nullable(body);
        if (n.max == 0) return;  // x{0}: matches the empty text
        if (!canBeEmpty && n.min == 0 && n.max == -1) {  // x*
            const int32_t loop = emit({Op::Split});
            node(body);
            emit({Op::Jmp, false, loop});
            // Greedy tries the body first and keeps the exit for backtracking; lazy does the
            // reverse.
            n.greedy ? split(loop, loop + 1, here()) : split(loop, here(), loop + 1);
            return;
        }
        if (!canBeEmpty && n.min == 1 && n.max == -1) {  // x+
            const int32_t start = here();
            node(body);
            const int32_t s = emit({Op::Split});
            // x+ runs the body once, then the Split either goes back to the body's start or exits.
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
        // Each counted loop gets its own register. RepNext.w points back to RepLoop, and RepLoop.w
        // is patched to the exit after RepNext, which assignMemoSlots reads through the
        // instruction after RepInit.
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

}  // namespace

// Save 0 and Save 1 around the whole pattern fill caps[0] and caps[1]. The analyses run after the
// code is emitted, since assignMemoSlots walks the instructions.
std::shared_ptr<const RegProgram> compile(vb::StringView pattern) {
    auto prog = std::make_shared<RegProgram>();
    try {
        int groups = 0;
        NodePtr root = parsePattern(pattern, prog->sets, groups);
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
        // A fresh program replaces the partly built one, so no code, sets or group count survive
        // in it; only `valid` is false.
        prog = std::make_shared<RegProgram>();
        prog->valid = false;
    }
    return prog;
}

}  // namespace qm::regexp_detail
