/*
 * Implements VB array handles over reference-counted ArrayData: each Array holds one counted
 * pointer, reads go straight to the shared storage, and mutating methods call makeUnique first so
 * writes land only in their own copy. Subscripts become a storage offset through offsetOf, first
 * index fastest, and get and set then go through getLinear and setLinear. Variant() storage keeps
 * trailing slots reserved in `unwritten` until written, and materialize or materializeAll turns
 * them into real items. Byte() elements live in `bytes`, every other type in `items`. ReDim builds
 * fresh storage, while ReDim Preserve resizes in place after checking that only the last upper
 * bound moves.
 */
#include "runtime/array.h"

#include <cassert>
#include <limits>

#include "runtime/array_data.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/variant.h"

namespace vb {

namespace {

// Returns storage with one reference already taken, which the caller owns; the private
// Array(ArrayData*) constructor adopts it without adding another.
ArrayData* newData(VarType elemType) {
    auto* d = new ArrayData;
    d->elemType = elemType;
    d->addRef();
    return d;
}

// The element count of a set of bounds; error 9 for a negative extent (except the one
// empty dimension VB allows, upper = lower - 1), 7 when it cannot be allocated.
size_t elementCount(std::span<const Bound> bounds) {
    if (bounds.empty()) raise(err::SubscriptOutOfRange);
    // Counts in 64 bits and checks after each multiply, so the product is tested against 2^31
    // before it can wrap: bounds {0,65535} and {0,65535} give 65536 * 65536 = 2^32 and raise 7.
    uint64_t n = 1;
    for (const Bound& b : bounds) {
        int64_t c = b.count();
        // A count of 0 (upper = lower - 1) passes and makes n zero; bounds {3,1} have count -1 and
        // raise 9.
        if (c < 0) raise(err::SubscriptOutOfRange);
        n *= uint64_t(c);
        if (n > (uint64_t(1) << 31)) raise(err::OutOfMemory);
    }
    return size_t(n);
}

// Grows the logical size from `from` to `to` elements. The new slots of a Variant() are
// reserved, not stored (see ArrayData::unwritten).
void fillDefaults(ArrayData& d, size_t from, size_t to) {
    if (d.elemType == vbVariant) {
        // Only the counter grows; getLinear and cat read these slots as Empty until materialize
        // stores them.
        d.unwritten += to - from;
    } else if (d.elemType == vbByte) {
        d.bytes.resize(to, 0);
    } else {
        Variant def = defaultValueOf(d.elemType);
        d.items.resize(to);
        for (size_t k = from; k < to; ++k) d.items[k] = def;
    }
}

// The bound of a one-dimensional array of `count` elements from `lower`; a bound past the
// Long range is an overflow, as in VB.
Bound vectorBound(int32_t lower, size_t count) {
    // Computed in 64 bits so the check can see the overflow: lower INT32_MAX with 2 values gives
    // INT32_MAX + 1 and raises 6, while 0 values give upper = lower - 1, the empty dimension.
    const int64_t upper = int64_t(lower) + int64_t(count) - 1;
    if (upper > std::numeric_limits<int32_t>::max()) raise(err::Overflow);
    return Bound{lower, int32_t(upper)};
}

}  // namespace

Variant defaultValueOf(VarType t) {
    switch (t) {
        case vbInteger: return Variant(int16_t(0));
        case vbLong: return Variant(int32_t(0));
        case vbSingle: return Variant(0.0f);
        case vbDouble: return Variant(0.0);
        case vbCurrency: return Variant(Currency{0});
        case vbDate: return Variant(Date{0});
        case vbString: return Variant(String());
        case vbObject: return Variant::nothing();
        case vbBoolean: return Variant(false);
        case vbByte: return Variant(uint8_t(0));
        case vbDecimal: return Variant(Decimal{});
        // vbVariant and any code not listed above give Empty.
        default: return Variant();
    }
}

Array::Array() noexcept {
    // Every never-sized Variant() shares one storage; writing it clones first.
    static ArrayData* const unsized = [] {
        ArrayData* d = newData(vbVariant);
        d->addRef();  // never released
        return d;
    }();
    d_ = unsized;
    d_->addRef();
}

Array::Array(VarType elemType) : d_(newData(elemType)) {}

Array::Array(VarType elemType, std::initializer_list<Bound> bounds)
    : Array(elemType, std::span<const Bound>(bounds.begin(), bounds.size())) {}

// Delegating, so that the storage is released when ReDim of the bounds raises.
Array::Array(VarType elemType, std::span<const Bound> bounds) : Array(elemType) {
    redim(bounds);
}

Array::Array(ArrayData* d) noexcept : d_(d) {}

Array::Array(const Array& o) noexcept : d_(o.d_) { d_->addRef(); }
// Copies rather than steals, so the moved-from handle still points at counted storage and d_ is
// never null.
Array::Array(Array&& o) noexcept : Array(o) {}
Array& Array::operator=(const Array& o) noexcept {
    // Taking the new reference before dropping the old one keeps self-assignment from freeing the
    // storage it is about to share.
    o.d_->addRef();
    d_->release();
    d_ = o.d_;
    return *this;
}
Array& Array::operator=(Array&& o) noexcept { return *this = static_cast<const Array&>(o); }
Array::~Array() { d_->release(); }

void Array::makeUnique() {
    // A sole owner writes in place; otherwise the handle takes a private copy of bounds, items,
    // reserved count and bytes, and drops its reference to the shared storage.
    if (d_->refCount() == 1) return;
    auto* c = new ArrayData(*d_);
    c->addRef();
    d_->release();
    d_ = c;
}

Array Array::vector(std::vector<Variant> values, int32_t lower) {
    const Bound b = vectorBound(lower, values.size());  // before allocating: it may raise
    ArrayData* d = newData(vbVariant);
    d->bounds = {b};
    d->items = std::move(values);
    return Array(d);
}

Array Array::strings(std::vector<String> values, int32_t lower) {
    const Bound b = vectorBound(lower, values.size());  // before allocating: it may raise
    ArrayData* d = newData(vbString);
    d->bounds = {b};
    d->items.reserve(values.size());
    for (auto& s : values) d->items.emplace_back(std::move(s));
    return Array(d);
}

Array Array::stringsOf(std::vector<Variant> texts, int32_t lower) {
    const Bound b = vectorBound(lower, texts.size());  // before allocating: it may raise
    // Checked before allocating, so a non-String element raises 13 with nothing to free.
    for (const Variant& t : texts)
        if (!t.isString()) raise(err::TypeMismatch);
    ArrayData* d = newData(vbString);
    d->bounds = {b};
    d->items = std::move(texts);
    return Array(d);
}

Array Array::bytes(std::span<const uint8_t> data) {
    const Bound b = vectorBound(0, data.size());  // before allocating: it may raise
    ArrayData* d = newData(vbByte);
    d->bounds = {b};
    d->bytes.assign(data.begin(), data.end());
    return Array(d);
}

Array Array::bytesJoined(std::vector<std::string>& pieces) {
    size_t total = 0;
    for (const std::string& p : pieces) total += p.size();
    const Bound b = vectorBound(0, total);
    Array out(newData(vbByte));
    out.d_->bounds = {b};
    out.d_->bytes.reserve(total);
    for (std::string& p : pieces) {
        out.d_->bytes.insert(out.d_->bytes.end(), p.begin(), p.end());
        // Swapping with a fresh string frees each piece's buffer right after it is copied, so only
        // one piece at a time is held twice.
        std::string().swap(p);
    }
    pieces.clear();
    return out;
}

Array Array::table(int32_t rows, int32_t cols, int32_t lower) {
    // Goes through the bounds constructor, so 0 rows or columns give an empty dimension and a
    // negative count raises 9.
    return Array(vbVariant, {Bound{lower, lower + rows - 1}, Bound{lower, lower + cols - 1}});
}

VarType Array::elemType() const noexcept { return d_->elemType; }
int Array::dims() const noexcept { return int(d_->bounds.size()); }

size_t Array::size() const noexcept {
    // Reserved Variant() slots count as elements, so bounds, storage-order walks and empty() see
    // the full ReDim size.
    return d_->elemType == vbByte ? d_->bytes.size() : d_->items.size() + d_->unwritten;
}

size_t Array::storedCount() const noexcept {
    return d_->elemType == vbByte ? d_->bytes.size() : d_->items.size();
}

namespace {

// Gives storage to every reserved slot up to and including storage offset `k`.
void materialize(ArrayData& d, size_t k) {
    if (k < d.items.size()) return;
    // Writing slot 5 while items holds 3 adds 3 Empty items (offsets 3 to 5) and takes them from
    // the reserved count.
    const size_t add = k + 1 - d.items.size();
    d.unwritten -= add;
    d.items.resize(k + 1);  // Empty; vector growth keeps slot-by-slot writes amortised O(1)
}

// Gives storage to every reserved slot: references handed out by at() must stay valid
// while further elements are written, as they always have.
void materializeAll(ArrayData& d) {
    if (d.unwritten == 0) return;
    d.items.resize(d.items.size() + d.unwritten);
    d.unwritten = 0;
}

const Variant& emptyVariant() {
    static const Variant empty;
    return empty;
}

}  // namespace

Bound Array::bound(int dim) const {
    if (dim < 1 || dim > dims()) raise(err::SubscriptOutOfRange);
    return d_->bounds[size_t(dim - 1)];
}

std::vector<Bound> Array::bounds() const { return d_->bounds; }

size_t Array::offsetOf(std::span<const int32_t> sub) const {
    const auto& bs = d_->bounds;
    if (sub.size() != bs.size() || bs.empty()) raise(err::SubscriptOutOfRange);
    // Each subscript's distance from its lower bound is scaled by the product of the counts before
    // it: bounds {0,1},{1,3} and subscripts (1,3) give 1*1 + (3-1)*2 = 5.
    size_t off = 0, stride = 1;
    for (size_t k = 0; k < bs.size(); ++k) {
        if (sub[k] < bs[k].lower || sub[k] > bs[k].upper) raise(err::SubscriptOutOfRange);
        off += size_t(int64_t(sub[k]) - bs[k].lower) * stride;
        stride *= size_t(bs[k].count());
    }
    return off;
}

Variant Array::get(int32_t i) const {
    const int32_t s[] = {i};
    return get(s);
}
Variant Array::get(int32_t i, int32_t j) const {
    const int32_t s[] = {i, j};
    return get(s);
}
Variant Array::get(std::span<const int32_t> sub) const { return getLinear(offsetOf(sub)); }

void Array::set(int32_t i, Variant v) {
    const int32_t s[] = {i};
    set(s, std::move(v));
}
void Array::set(int32_t i, int32_t j, Variant v) {
    const int32_t s[] = {i, j};
    set(s, std::move(v));
}
void Array::set(std::span<const int32_t> sub, Variant v) { setLinear(offsetOf(sub), std::move(v)); }

Variant& Array::at(int32_t i) {
    assert(d_->elemType != vbByte);
    const int32_t s[] = {i};
    // The subscript is checked before makeUnique, so an out-of-range index raises 9 without
    // cloning shared storage.
    size_t off = offsetOf(s);
    makeUnique();
    // Once every slot is stored, no later write resizes items, which keeps the returned reference
    // valid.
    materializeAll(*d_);
    return d_->items[off];
}
Variant& Array::at(int32_t i, int32_t j) {
    assert(d_->elemType != vbByte);
    const int32_t s[] = {i, j};
    size_t off = offsetOf(s);
    makeUnique();
    materializeAll(*d_);
    return d_->items[off];
}
const Variant& Array::cat(int32_t i) const {
    assert(d_->elemType != vbByte);
    const int32_t s[] = {i};
    const size_t off = offsetOf(s);
    // A reserved slot has no item to point at, so it reads as one static Empty; no clone or
    // storage is made.
    return off < d_->items.size() ? d_->items[off] : emptyVariant();
}
const Variant& Array::cat(int32_t i, int32_t j) const {
    assert(d_->elemType != vbByte);
    const int32_t s[] = {i, j};
    const size_t off = offsetOf(s);
    return off < d_->items.size() ? d_->items[off] : emptyVariant();
}

Variant Array::getLinear(size_t k) const {
    // The limit is the logical size, so reserved Variant() slots pass here and read Empty below.
    if (k >= size()) raise(err::SubscriptOutOfRange);
    if (d_->elemType == vbByte) return Variant(d_->bytes[k]);
    return k < d_->items.size() ? d_->items[k] : Variant();
}

void Array::setLinear(size_t k, Variant v) {
    if (k >= size()) raise(err::SubscriptOutOfRange);
    // Convert before touching the storage, so a failed conversion leaves the array as it was.
    if (d_->elemType == vbByte) {
        uint8_t b = CByte(v);
        makeUnique();
        d_->bytes[k] = b;
        return;
    }
    // A String() given 12 stores "12"; a Long() given "abc" raises 13 before anything is cloned.
    if (d_->elemType != vbVariant) v = coerce(v, d_->elemType);
    makeUnique();
    materialize(*d_, k);
    d_->items[k] = std::move(v);
}

void Array::redim(std::initializer_list<Bound> b) { redim(std::span<const Bound>(b.begin(), b.size())); }

void Array::redim(std::span<const Bound> b) {
    // Counting first and building the new storage before releasing the old leaves the array
    // unchanged when the bounds raise; other handles sharing the old storage keep it.
    size_t n = elementCount(b);
    ArrayData* d = newData(d_->elemType);
    d->bounds.assign(b.begin(), b.end());
    fillDefaults(*d, 0, n);
    d_->release();
    d_ = d;
}

void Array::redimPreserve(std::initializer_list<Bound> b) {
    redimPreserve(std::span<const Bound>(b.begin(), b.size()));
}

void Array::redimPreserve(std::span<const Bound> b) {
    if (!isSized()) {  // VB allows ReDim Preserve of a never-sized array
        redim(b);
        return;
    }
    const auto& old = d_->bounds;
    if (b.size() != old.size()) raise(err::SubscriptOutOfRange);
    // Every dimension but the last must keep both bounds, and the last keeps its lower bound, so
    // only the last upper bound may move.
    for (size_t k = 0; k + 1 < old.size(); ++k)
        if (b[k].lower != old[k].lower || b[k].upper != old[k].upper)
            raise(err::SubscriptOutOfRange);
    if (b.back().lower != old.back().lower) raise(err::SubscriptOutOfRange);
    size_t n = elementCount(b);
    // Cloning comes after every check, so a refused ReDim Preserve leaves shared storage unshared
    // and untouched.
    makeUnique();
    size_t before = size();
    d_->bounds.assign(b.begin(), b.end());
    // A Variant() trims its stored items only when the new size reaches into them: 3 stored of
    // 3,000,000 shrunk to 10 keeps 3 and reserves 7, and shrunk to 2 keeps 2 with none reserved.
    if (n < before) {
        if (d_->elemType == vbByte) {
            d_->bytes.resize(n);
        } else if (n <= d_->items.size()) {
            d_->items.resize(n);
            d_->unwritten = 0;
        } else {
            d_->unwritten = n - d_->items.size();
        }
    } else {
        // Growth reserves Variant() slots or appends defaults from the old size on, so slots
        // dropped earlier come back as Empty or the default, not their old values.
        fillDefaults(*d_, before, n);
    }
}

void Array::erase() {
    // The new storage has no bounds, so dims() is 0; the element type is kept for a later ReDim.
    ArrayData* d = newData(d_->elemType);
    d_->release();
    d_ = d;
}

std::span<const uint8_t> Array::byteData() const noexcept { return d_->bytes; }

std::span<uint8_t> Array::byteDataMut() {
    // A shared Byte() is cloned first, so writes through the span stay in this handle.
    makeUnique();
    return d_->bytes;
}

}  // namespace vb
