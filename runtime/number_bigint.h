// A small fixed-capacity unsigned integer for the exact Decimal and Currency arithmetic.
// Portable on purpose: the 32-bit Windows build has no 128-bit integer type.
#pragma once

#include <cstdint>

namespace vb::detail {

// Values are held in d_ as 32-bit limbs, least significant first. n_ counts the limbs in use, and
// after trim the top used limb is nonzero, which lets cmp compare lengths before limbs.
class BigU {
public:
    // 384 bits: a Decimal mantissa (96 bits) scaled by 10^57 still fits, which is what a
    // division needs to find 29 significant digits.
    static constexpr int kLimbs = 12;

    BigU() = default;
    // n_ is 2, 1 or 0, so a zero value has no limbs in use and isZero holds.
    explicit BigU(uint64_t v) noexcept {
        d_[0] = uint32_t(v);
        d_[1] = uint32_t(v >> 32);
        n_ = d_[1] ? 2 : (d_[0] ? 1 : 0);
    }
    // Builds lo + hi × 2^64, the layout of a Decimal's 96-bit mantissa.
    static BigU fromParts(uint64_t lo, uint32_t hi) noexcept {
        BigU r(lo);
        r.d_[2] = hi;
        if (hi) r.n_ = 3;
        return r;
    }

    bool isZero() const noexcept { return n_ == 0; }
    bool isOdd() const noexcept { return n_ != 0 && (d_[0] & 1u) != 0; }
    // Indexes past the capacity read as 0.
    uint32_t limb(int i) const noexcept { return i < kLimbs ? d_[i] : 0; }
    uint64_t low64() const noexcept { return uint64_t(d_[0]) | (uint64_t(d_[1]) << 32); }

    // Bit length is 32 for each limb below the top plus the top limb's own length; for 2^40, n_ is
    // 2 and the top limb is 256, giving 32 + 9 = 41.
    int bits() const noexcept {
        if (n_ == 0) return 0;
        uint32_t top = d_[n_ - 1];
        int b = 0;
        while (top) {
            ++b;
            top >>= 1;
        }
        return (n_ - 1) * 32 + b;
    }

    // Each returns false when the result does not fit the capacity (the value is then
    // unspecified).
    bool mulSmall(uint32_t m) noexcept {
        // Each 64-bit product plus carry fits, because (2^32 - 1)^2 + (2^32 - 1) < 2^64.
        uint64_t carry = 0;
        for (int i = 0; i < n_; ++i) {
            uint64_t t = uint64_t(d_[i]) * m + carry;
            d_[i] = uint32_t(t);
            carry = t >> 32;
        }
        if (carry) {
            if (n_ == kLimbs) return false;
            d_[n_++] = uint32_t(carry);
        }
        trim();
        return true;
    }
    bool addSmall(uint32_t a) noexcept {
        uint64_t carry = a;
        // The carry runs upward until it dies out, so adding 1 to a single limb of 0xFFFFFFFF
        // leaves d_[0] at 0 and d_[1] at 1, with n_ at 2.
        for (int i = 0; i < kLimbs && carry; ++i) {
            uint64_t t = uint64_t(d_[i]) + carry;
            d_[i] = uint32_t(t);
            carry = t >> 32;
            if (i >= n_) n_ = i + 1;
        }
        return carry == 0;
    }
    // Divides in place and returns the remainder.
    uint32_t divSmall(uint32_t m) noexcept {
        uint64_t rem = 0;
        // Works from the top limb down, carrying the remainder into the high half of the next
        // limb; since rem < m, t / m always fits 32 bits.
        for (int i = n_ - 1; i >= 0; --i) {
            uint64_t t = (rem << 32) | d_[i];
            d_[i] = uint32_t(t / m);
            rem = t % m;
        }
        trim();
        return uint32_t(rem);
    }
    bool mulPow10(int k) noexcept {
        // 10^9 is the largest power of ten below 2^32, so the exponent is taken nine at a time and
        // the rest comes from the table; mulPow10(11) multiplies by 10^9 and then by 100.
        for (; k >= 9; k -= 9)
            if (!mulSmall(1000000000u)) return false;
        static constexpr uint32_t p[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                         100000000};
        return k == 0 || mulSmall(p[k]);
    }
    bool add(const BigU& o) noexcept {
        // Adds over the longer of the two lengths; reading o.d_ past o.n_ relies on unused limbs
        // being zero.
        int n = n_ > o.n_ ? n_ : o.n_;
        uint64_t carry = 0;
        for (int i = 0; i < n; ++i) {
            uint64_t t = uint64_t(d_[i]) + o.d_[i] + carry;
            d_[i] = uint32_t(t);
            carry = t >> 32;
        }
        n_ = n;
        if (carry) {
            if (n_ == kLimbs) return false;
            d_[n_++] = 1;
        }
        return true;
    }
    // Requires *this >= o.
    void sub(const BigU& o) noexcept {
        // Since *this >= o, o has no limbs in use past n_, and no borrow is left after the top
        // limb.
        int64_t borrow = 0;
        for (int i = 0; i < n_; ++i) {
            int64_t t = int64_t(d_[i]) - int64_t(o.d_[i]) - borrow;
            borrow = t < 0 ? 1 : 0;
            d_[i] = uint32_t(t + (borrow << 32));
        }
        trim();
    }
    // After trim, the value with more limbs is the larger, so lengths decide first and equal
    // lengths compare from the top limb down.
    static int cmp(const BigU& a, const BigU& b) noexcept {
        if (a.n_ != b.n_) return a.n_ < b.n_ ? -1 : 1;
        for (int i = a.n_ - 1; i >= 0; --i)
            if (a.d_[i] != b.d_[i]) return a.d_[i] < b.d_[i] ? -1 : 1;
        return 0;
    }
    static bool mul(const BigU& a, const BigU& b, BigU& out) noexcept {
        BigU r;
        // A product needs at least a.n_ + b.n_ - 1 limbs, so a larger sum cannot fit. At exactly
        // kLimbs + 1 the loop below checks whether the top limb is actually used.
        if (a.n_ + b.n_ > kLimbs + 1) return false;
        for (int i = 0; i < a.n_; ++i) {
            uint64_t carry = 0;
            for (int j = 0; j < b.n_; ++j) {
                // Partial products that land past the capacity are allowed only when they are
                // zero.
                if (i + j >= kLimbs) {
                    if (a.d_[i] && b.d_[j]) return false;
                    continue;
                }
                uint64_t t = uint64_t(a.d_[i]) * b.d_[j] + r.d_[i + j] + carry;
                r.d_[i + j] = uint32_t(t);
                carry = t >> 32;
            }
            int k = i + b.n_;
            while (carry) {
                if (k >= kLimbs) return false;
                uint64_t t = uint64_t(r.d_[k]) + carry;
                r.d_[k++] = uint32_t(t);
                carry = t >> 32;
            }
        }
        // The product is built without tracking its length, so n_ starts at full capacity and trim
        // finds the real top.
        r.n_ = kLimbs;
        r.trim();
        out = r;
        return true;
    }
    // Schoolbook binary long division; b must not be zero. Used only by Decimal division
    // and the Currency product, never on a hot path.
    static void divMod(const BigU& a, const BigU& b, BigU& q, BigU& r) noexcept {
        q = BigU();
        r = BigU();
        // Walks the dividend's bits from the top: shift the remainder left, bring in the next bit,
        // and subtract the divisor whenever it fits, setting that quotient bit. For 13 / 5 the
        // remainders run 1, 3, 6 → 1 (quotient bit set), 3, giving q = 2 and r = 3.
        for (int bit = a.bits() - 1; bit >= 0; --bit) {
            r.shl1();
            if ((a.d_[bit / 32] >> (bit % 32)) & 1u) {
                r.d_[0] |= 1u;
                if (r.n_ == 0) r.n_ = 1;
            }
            if (cmp(r, b) >= 0) {
                r.sub(b);
                q.d_[bit / 32] |= 1u << (bit % 32);
                if (q.n_ < bit / 32 + 1) q.n_ = bit / 32 + 1;
            }
        }
    }

private:
    // A bit shifted out of the top limb becomes a new limb while capacity allows.
    void shl1() noexcept {
        uint32_t carry = 0;
        for (int i = 0; i < n_; ++i) {
            uint32_t next = d_[i] >> 31;
            d_[i] = (d_[i] << 1) | carry;
            carry = next;
        }
        if (carry && n_ < kLimbs) d_[n_++] = carry;
    }
    void trim() noexcept {
        while (n_ > 0 && d_[n_ - 1] == 0) --n_;
    }

    uint32_t d_[kLimbs] = {};
    int n_ = 0;
};

}  // namespace vb::detail
