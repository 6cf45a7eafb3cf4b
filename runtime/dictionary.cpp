/*
 * Implements the script-visible Dictionary. keyView reduces each key to a kind plus either number
 * bits or borrowed text, hashOf hashes it, and sameKey matches it under the current compare mode.
 * Entries live in slots_ in insertion order, and a removal leaves a dead slot instead of shifting
 * later entries. Above kLinearLimit slots, an open-addressing table_ maps hashes to slot numbers;
 * below it, slotOf scans the slots in turn. Each mutator that moves slots or changes their hashes
 * keeps table_ in step, and invoke routes script member calls by name to these methods.
 */
#include "runtime/dictionary.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <new>

#include "runtime/convert.h"
#include "runtime/members.h"

namespace vb {

namespace {

// The number the scripting runtime reports when a key is not in the dictionary.
constexpr int32_t kElementNotFound = 32811;

// Kinds take part in both hashing and equality, so equal bits under different kinds never make one
// key. For example, Empty and the number 0 both have zero bits.
enum KeyKind : uint8_t { kEmpty, kNull, kNumber, kText, kObject, kError };

// The high word is weighted above the low word, and the sum is then divided by ten to the scale.
// Very large decimals lose precision here, so two close values may collapse into one key.
double decimalValue(const Decimal& d) {
    double v = double(d.hi) * 18446744073709551616.0 + double(d.lo);
    v /= std::pow(10.0, d.scale);
    return d.negative ? -v : v;
}

// Canonicalises doubles so that numerically equal values give equal bit patterns: -0 compares
// equal to 0 and is rewritten as +0, and every NaN payload becomes the one quiet NaN.
uint64_t numberBits(double v) {
    if (v == 0) v = 0;  // -0 and +0 are one key
    if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
    return std::bit_cast<uint64_t>(v);
}

// Used by the read-only members (Count, Items, Keys) to reject assignment.
void requireGet(CallKind kind) {
    if (kind == CallKind::Let || kind == CallKind::Set) raise(err::NoSuchMember);
}

// A Missing argument (an omitted optional) is refused rather than being used as a key or item.
const Variant& requiredArg(Args args, size_t i) {
    const Variant& v = argAt(args, i);
    if (v.isMissing()) raise(err::ArgumentNotOptional);
    return v;
}

}  // namespace

Ref<Dictionary> Dictionary::create(CompareMethod mode) {
    return Ref<Dictionary>(new Dictionary(mode));
}

Dictionary::KeyView Dictionary::keyView(const Variant& key) const {
    KeyView k;
    switch (key.type()) {
        case vbEmpty: k.kind = kEmpty; break;
        case vbNull: k.kind = kNull; break;
        // True maps to -1, so True and the number -1 are one key.
        case vbBoolean: k.kind = kNumber; k.bits = numberBits(key.boolean() ? -1 : 0); break;
        case vbByte: k.kind = kNumber; k.bits = numberBits(key.byte()); break;
        case vbInteger: k.kind = kNumber; k.bits = numberBits(key.integer()); break;
        case vbLong: k.kind = kNumber; k.bits = numberBits(key.lng()); break;
        case vbSingle: k.kind = kNumber; k.bits = numberBits(key.single()); break;
        case vbDouble: k.kind = kNumber; k.bits = numberBits(key.dbl()); break;
        case vbCurrency: k.kind = kNumber; k.bits = numberBits(key.currency().toDouble()); break;
        // Only the day count is hashed, so a Date is the same key as the Double with that value.
        case vbDate: k.kind = kNumber; k.bits = numberBits(key.date().days); break;
        case vbDecimal: k.kind = kNumber; k.bits = numberBits(decimalValue(key.decimal())); break;
        case vbString: k.kind = kText; k.text = key.str(); break;
        case vbObject:
            k.kind = kObject;
            // Objects are keyed by pointer identity, not by any default value.
            k.bits = std::bit_cast<uintptr_t>(key.objectPtr());
            break;
        case vbError: k.kind = kError; k.bits = uint32_t(key.scode()); break;
        default: raise(err::InvalidProcedureCall);  // arrays
    }
    return k;
}

uint32_t Dictionary::hashOf(const KeyView& k) const noexcept {
    uint64_t h;
    if (k.kind != kText) {
        // Mixing the kind into the top byte keeps, for example, Error 0 apart from Empty.
        h = k.bits ^ (uint64_t(k.kind) << 56);
    } else if (compareMode_ == int32_t(CompareMethod::Binary)) {
        h = std::hash<StringView>{}(k.text);
    } else {
        // Texts equal ignoring case have equal folded forms, hence equal hashes.
        h = 0xcbf29ce484222325ull;
        for (char16_t c : k.text) h = (h ^ upperChar(c)) * 0x100000001b3ull;
    }
    h ^= uint64_t(k.kind) * 0x9E3779B97F4A7C15ull;
    // The table uses the low bits: mix the high ones in (a Double's low bits are mostly 0).
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return uint32_t(h);
}

bool Dictionary::sameKey(const KeyView& a, const KeyView& b) const noexcept {
    if (a.kind != b.kind) return false;
    if (a.kind != kText) return a.bits == b.bits;
    return compareMode_ == int32_t(CompareMethod::Binary) ? a.text == b.text
                                                           : equalsIgnoreCase(a.text, b.text);
}

// Below the threshold table_ is empty, and the scan checks the stored hash before the costlier key
// comparison. The table loop always ends, because the table is never more than three quarters
// full, so a free place always exists.
uint32_t Dictionary::slotOf(const KeyView& k, uint32_t hash) const noexcept {
    if (table_.empty()) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            const Slot& s = slots_[i];
            if (s.live && s.hash == hash && sameKey(k, keyView(s.entry.key))) return uint32_t(i);
        }
        return kNoSlot;
    }
    const size_t mask = table_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const uint64_t t = table_[at];
        if (t == 0) return kNoSlot;
        // The hash in the table spares a look at the entry (a cache miss in a large
        // dictionary) for every other key met on the way.
        if (uint32_t(t >> 32) != hash) continue;
        // The stored low half is slot + 1, so the subtraction undoes the offset that keeps 0
        // meaning free.
        const uint32_t slot = uint32_t(t) - 1;
        if (sameKey(k, keyView(slots_[slot].entry.key))) return slot;
    }
}

uint64_t Dictionary::tableEntry(uint32_t slot) const noexcept {
    return (uint64_t(slots_[slot].hash) << 32) | (uint64_t(slot) + 1);
}

// The entry takes the first free place from its home index. The caller must already have ensured
// room.
void Dictionary::tableInsert(uint32_t slot) {
    const size_t mask = table_.size() - 1;
    size_t at = slots_[slot].hash & mask;
    while (table_[at] != 0) at = (at + 1) & mask;
    table_[at] = tableEntry(slot);
}

// The slot's hash must still be the one it was tabled under, because the search matches the exact
// stored word.
void Dictionary::tableErase(uint32_t slot) {
    const size_t mask = table_.size() - 1;
    const uint64_t gone = tableEntry(slot);
    size_t hole = slots_[slot].hash & mask;
    while (table_[hole] != gone) hole = (hole + 1) & mask;
    // Linear probing without tombstones: pull back each later entry of the run that may
    // stand in the hole, so that no lookup stops early at it.
    for (size_t at = (hole + 1) & mask; table_[at] != 0; at = (at + 1) & mask) {
        const size_t home = size_t(table_[at] >> 32) & mask;
        // An entry stays if its home lies cyclically in (hole, at]. With mask 15, hole 3 and at 5,
        // home 4 stays and home 2 moves into 3. With a wrap (hole 14, at 1), home 15 stays and
        // home 13 moves.
        const bool staysPut = hole <= at ? (home > hole && home <= at) : (home > hole || home <= at);
        if (staysPut) continue;
        table_[hole] = table_[at];
        hole = at;
    }
    table_[hole] = 0;
}

bool Dictionary::tableHasRoomFor(size_t entries) const noexcept {
    // At most three quarters full: a 16-place table holds 12 entries.
    return entries * 4 <= table_.size() * 3;
}

void Dictionary::rebuildTable(size_t capacityFor) {
    size_t capacity = 16;
    while (capacity * 3 < capacityFor * 4) capacity *= 2;
    std::vector<uint64_t> fresh(capacity, 0);
    table_.swap(fresh);
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live) tableInsert(uint32_t(i));
}

void Dictionary::reserve(int32_t n) {
    if (n <= 0 || size_t(n) <= slots_.size()) return;
    slots_.reserve(size_t(n));
    // A table is built ahead only when n would pass the linear limit.
    if (size_t(n) > kLinearLimit && !tableHasRoomFor(size_t(n))) rebuildTable(size_t(n));
}

void Dictionary::setCompareMode(int32_t mode) {
    // Changing the mode would change which keys are equal, so it is allowed only while empty.
    if (count() > 0) raise(err::InvalidProcedureCall);
    compareMode_ = mode;
    // Hashes depend on the mode; removed entries' slots may still hold old ones.
    removeAll();
}

void Dictionary::add(const Variant& key, Variant item) {
    const KeyView k = keyView(key);
    const uint32_t hash = hashOf(k);
    if (slotOf(k, hash) != kNoSlot) raise(err::DuplicateKey);
    insert(key, std::move(item), hash);
}

void Dictionary::insert(const Variant& key, Variant item, uint32_t hash) {
    // Slot numbers must leave room for slot + 1 in 32 bits and must never equal kNoSlot.
    if (slots_.size() >= size_t(kNoSlot) - 1) raise(err::OutOfMemory);
    // Room first, so that nothing below can fail half-way.
    const bool tabled = !table_.empty() || slots_.size() + 1 > kLinearLimit;
    if (tabled && !tableHasRoomFor(size_t(live_) + 1)) rebuildTable(size_t(live_) + 1);
    slots_.push_back(Slot{Entry{key, std::move(item)}, hash, true});
    ++live_;
    if (tabled) tableInsert(uint32_t(slots_.size() - 1));
}

// A read of a missing key adds it with Empty and returns Empty, so Exists is true afterwards.
Variant Dictionary::item(const Variant& key) {
    if (const Variant* v = find(key)) return *v;
    add(key, Variant());
    return Variant();
}

const Variant* Dictionary::find(const Variant& key) const {
    const KeyView k = keyView(key);
    const uint32_t s = slotOf(k, hashOf(k));
    return s == kNoSlot ? nullptr : &slots_[s].entry.item;
}

Variant* Dictionary::find(const Variant& key) {
    const KeyView k = keyView(key);
    const uint32_t s = slotOf(k, hashOf(k));
    return s == kNoSlot ? nullptr : &slots_[s].entry.item;
}

void Dictionary::setItem(const Variant& key, Variant item) {
    const KeyView k = keyView(key);
    const uint32_t hash = hashOf(k);
    const uint32_t slot = slotOf(k, hash);
    if (slot == kNoSlot) return insert(key, std::move(item), hash);
    // Swap first, release after: dropping the old item may run an object's teardown.
    Variant old = std::exchange(slots_[slot].entry.item, std::move(item));
}

void Dictionary::setKey(const Variant& key, const Variant& newKey) {
    const KeyView from = keyView(key);
    const uint32_t slot = slotOf(from, hashOf(from));
    if (slot == kNoSlot) raise(kElementNotFound);
    const KeyView to = keyView(newKey);
    const uint32_t toHash = hashOf(to);
    // Comparing against the stored key, not `key`, also covers a mode that treats the two
    // spellings as equal.
    if (sameKey(keyView(slots_[slot].entry.key), to)) {
        // The same key under the compare mode (e.g. another letter case): only the
        // spelling changes.
        slots_[slot].entry.key = newKey;
        return;
    }
    // The duplicate check comes before anything changes, so a raise leaves the entry untouched.
    if (slotOf(to, toHash) != kNoSlot) raise(err::DuplicateKey);
    // Erasing must happen while the slot still holds its old hash; the entry is retabled under
    // toHash afterwards.
    if (!table_.empty()) tableErase(slot);
    slots_[slot].entry.key = newKey;
    slots_[slot].hash = toHash;
    if (!table_.empty()) tableInsert(slot);
}

void Dictionary::remove(const Variant& key) {
    const KeyView k = keyView(key);
    const uint32_t at = slotOf(k, hashOf(k));
    if (at == kNoSlot) raise(kElementNotFound);
    // The table entry is erased before the slot is cleared, while its hash is still known.
    if (!table_.empty()) tableErase(at);
    Slot& slot = slots_[at];
    Entry gone = std::move(slot.entry);
    slot.entry = Entry{};
    slot.live = false;
    --live_;
    compactIfSparse();
    // `gone` is released here, once the dictionary is consistent again.
}

void Dictionary::compactIfSparse() {
    const size_t live = size_t(live_);
    const size_t holes = slots_.size() - live;
    // Compacts only when there are at least 16 holes and they outnumber live entries. For example,
    // 20 slots with 3 live gives 17 holes, so the slots are packed down to 3.
    if (holes < 16 || holes <= live) return;
    Slots packed;
    try {
        packed.reserve(live);
    } catch (const std::bad_alloc&) {
        return;  // the holes stay until the next removal
    }
    for (auto& s : slots_)
        if (s.live) packed.push_back(std::move(s));
    slots_ = std::move(packed);
    // Positions moved: the table is made again for the new order, or dropped when the
    // entries are few enough to compare in turn.
    std::vector<uint64_t>().swap(table_);
    if (slots_.size() > kLinearLimit) {
        try {
            rebuildTable(slots_.size());
        } catch (const std::bad_alloc&) {
            std::vector<uint64_t>().swap(table_);  // lookups compare in turn meanwhile
        }
    }
}

void Dictionary::removeAll() noexcept {
    Slots gone;
    // The old entries are released only when `gone` is destroyed, after the dictionary is already
    // empty.
    gone.swap(slots_);
    std::vector<uint64_t>().swap(table_);
    live_ = 0;
}

Array Dictionary::keys() const {
    std::vector<Variant> out;
    out.reserve(size_t(live_));
    // The iterator skips dead slots, so only live entries appear, in insertion order.
    for (const auto& e : *this) out.push_back(e.key);
    return Array::vector(std::move(out));
}

Array Dictionary::items() const {
    std::vector<Variant> out;
    out.reserve(size_t(live_));
    for (const auto& e : *this) out.push_back(e.item);
    return Array::vector(std::move(out));
}

Variant Dictionary::invoke(StringView name, CallKind kind, Args args) {
    // The member table is built once, on the first call, and shared by every Dictionary.
    static const MemberTable<Dictionary> table = [] {
        MemberTable<Dictionary> t;
        t.add(u"Add", [](Dictionary& d, CallKind, Args a) -> Variant {
            d.add(requiredArg(a, 0), requiredArg(a, 1));
            return {};
        });
        t.add(u"CompareMode", [](Dictionary& d, CallKind k, Args a) -> Variant {
            if (k == CallKind::Let || k == CallKind::Set) {
                // The assigned value arrives as the last argument.
                d.setCompareMode(CLng(requiredArg(a, a.size() - 1)));
                return {};
            }
            return d.compareMode();
        });
        t.add(u"Count", [](Dictionary& d, CallKind k, Args) -> Variant {
            requireGet(k);
            return d.count();
        });
        t.add(u"Exists", [](Dictionary& d, CallKind, Args a) -> Variant {
            return d.exists(requiredArg(a, 0));
        });
        auto item = [](Dictionary& d, CallKind k, Args a) -> Variant {
            if (k == CallKind::Let || k == CallKind::Set) {
                if (a.size() < 2) raise(err::ArgumentNotOptional);
                // For Let or Set, the value is the last argument and the key is the first.
                d.setItem(requiredArg(a, 0), a.back());
                return {};
            }
            return d.item(requiredArg(a, 0));
        };
        t.add(u"Item", item);
        // Registering the empty name makes Item the default member, so d(key) reaches it.
        t.add(u"", item);
        t.add(u"Items", [](Dictionary& d, CallKind k, Args) -> Variant {
            requireGet(k);
            return d.items();
        });
        t.add(u"Key", [](Dictionary& d, CallKind k, Args a) -> Variant {
            // Key is write-only.
            if (k != CallKind::Let && k != CallKind::Set) raise(err::NoSuchMember);
            if (a.size() < 2) raise(err::ArgumentNotOptional);
            d.setKey(requiredArg(a, 0), a.back());
            return {};
        });
        t.add(u"Keys", [](Dictionary& d, CallKind k, Args) -> Variant {
            requireGet(k);
            return d.keys();
        });
        t.add(u"Remove", [](Dictionary& d, CallKind, Args a) -> Variant {
            d.remove(requiredArg(a, 0));
            return {};
        });
        t.add(u"RemoveAll", [](Dictionary& d, CallKind, Args) -> Variant {
            d.removeAll();
            return {};
        });
        return t;
    }();
    return table.dispatch(*this, name, kind, args);
}

}  // namespace vb
