// The matcher of the regular-expression engine: one call's search of a compiled program
// over a text, by backtracking on a heap stack within a step budget, with the memory it
// reuses from call to call.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "lib/condition/regexp_internal.h"
#include "runtime/error.h"

namespace qm {

namespace regexp_detail {

namespace {

using vb::String;
using vb::StringView;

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

}  // namespace

Matcher::Matcher(const RegProgram& p, StringView text, bool icase)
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

Matcher::~Matcher() { SpareMemory::instance().giveBack(stack_, memo_); }

inline bool Matcher::canStart(char16_t c) const {
    if (c < 128) return (p_.startAscii[icase_][c >> 6] >> (c & 63)) & 1;
    for (const StartItem& it : p_.startItems)
        if (startItemTakes(p_, it, c, icase_)) return true;
    return false;
}

// The first occurrence of the needle at or after `start`, or -1. Starts only grow within
// a call, so each needle's scan moves forward through the text once.
inline int32_t Matcher::nextNeedle(NeedleState& nd, int32_t start) {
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
inline bool Matcher::requiredSetFrom(int32_t start) {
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

inline bool Matcher::memoFailed(int32_t slot, int32_t pos) const {
    if (memo_.empty()) return false;
    const uint64_t bit = uint64_t(slot) * uint64_t(t_.size() + 1) + uint64_t(pos);
    return (memo_[bit >> 6] >> (bit & 63)) & 1;
}

inline void Matcher::memoMark(int32_t slot, int32_t pos) {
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

inline void Matcher::push(FrameKind k, int32_t a, int32_t b, int32_t c) {
    if (stack_.size() >= stackCap_) runaway();
    stack_.push_back({k, a, b, c});
}

inline void Matcher::tick() {
    if (--budget_ < 0) runaway();
}

inline bool Matcher::wordAt(int32_t pos) const {
    return pos >= 0 && pos < int32_t(t_.size()) && isWordChar(t_[size_t(pos)]);
}

inline void Matcher::undo(const Frame& f) {
    if (f.kind == FrameKind::Cap) caps_[size_t(f.a)] = f.b;
    else if (f.kind == FrameKind::Reg) {
        regCount_[size_t(f.a)] = f.b;
        regPos_[size_t(f.a)] = f.c;
    }
}

inline bool Matcher::run(int32_t start) {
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

bool Matcher::search(int32_t from) {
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

}  // namespace regexp_detail

void RegExp::setBudget(int64_t base, int64_t perUnit) noexcept {
    regexp_detail::gBudgetBase = base;
    regexp_detail::gBudgetPerUnit = perUnit;
}

void RegExp::resetBudget() noexcept { setBudget(regexp_detail::kBudgetBase, regexp_detail::kBudgetPerUnit); }

}  // namespace qm
