/*
 * Keeps a fixed-capacity table of text keys with open addressing and linear probing. Cells are
 * grouped in pages allocated on first write, each cell holding a record index and a hash tag.
 * Records live in one growing vector and carry the key, a main value, up to three extra values,
 * the positions as text and a deleted flag. Initialize must run before Add_multi stores anything
 * or lookups succeed. Add_multi merges repeated keys by a numbered policy, and Find, FindKey,
 * Exists and Remove read the same records through probe. Most runtime errors are swallowed through
 * vb::resume, and fullness and load are reported as text in infoErr.
 */
#include "lib/keyed/my_hash_table.h"

#include <utility>

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/operators.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::Array;
using vb::Bound;
using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// One shared Empty, returned by reference for slots that have no extra values.
const Variant& emptyVariant() {
    static const Variant e;
    return e;
}

// A stored value counts as empty for policy 1 when it is Empty or the empty text; 0 and
// False are values.
bool isEmptyValue(const Variant& v) { return v.isEmpty() || (v.isString() && v.str().empty()); }

// An extra value of Add_multi is given when it is present and no error value.
bool isGiven(const Variant& v) { return !v.isError(); }

// Texts stored in infoErr, not raised.
const String kFullText = u"-2147220502  哈希表已满";
const String kLoadText = u"-2147220501  哈希表负载因子超过限制";

// The number a value's text begins with, as the sum policy reads both sides.
double leadingNumber(const Variant& v) { return vb::Val(vb::CStr(v)); }

// Appends one element at the end of a one-dimensional array held in `target`; error 13
// when it holds no array, 9 when the array has another shape.
void appendElement(Variant& target, const Variant& item) {
    if (!target.isArray()) vb::raise(vb::err::TypeMismatch);
    Array& a = target.arrayMut();
    Bound b = a.bound(1);
    // Grows the upper bound by one and keeps the lower bound; e.g. 0..2 becomes 0..3 and the item
    // goes to 3.
    a.redimPreserve({Bound{b.lower, b.upper + 1}});
    a.set(b.upper + 1, item);
}

// The first element of a column kept by policy 4.
Variant oneElementArray(const Variant& item) { return Array::vector({item}); }

}  // namespace

// Extra value n (2 to 4) sits at index n - 2; a record without extras answers Empty without
// allocating.
const Variant& HashSlot::valueN(int n) const { return extra ? (*extra)[size_t(n - 2)] : emptyVariant(); }

// The three extra slots are allocated on the first write only, so most records carry just a null
// pointer.
Variant& HashSlot::valueNMut(int n) {
    if (!extra) extra = std::make_unique<std::array<Variant, 3>>();
    return (*extra)[size_t(n - 2)];
}

MyHashTable::MyHashTable() = default;
MyHashTable::~MyHashTable() = default;

// ---- hashing and probing ------------------------------------------------------------------

void MyHashTable::HashKey(StringView key, int32_t& result) {
    int32_t h = 5381;
    for (char16_t unit : key) {
        // A unit counts as a signed 16-bit number; the remainder keeps the dividend's sign,
        // and |h × 33 + unit| stays below 63,392,735, so nothing overflows.
        h = (h * 33 + int32_t(int16_t(unit))) % kCapacity;
    }
    // A signed unit (for example 0xFFFF counts as -1) can leave h negative; adding kCapacity maps
    // e.g. -5 to kCapacity - 5.
    if (h < 0) h += kCapacity;
    result = h;
}

int32_t MyHashTable::HashKey(StringView key) {
    int32_t h = 0;
    HashKey(key, h);
    return h;
}

// A second, independent hash of the key (xor then multiply per unit), compared before the key text
// so most foreign cells are skipped without a string comparison.
uint32_t MyHashTable::tagOf(StringView key) noexcept {
    uint32_t h = 2166136261u;
    for (char16_t unit : key) {
        h ^= unit;
        h *= 16777619u;
    }
    return h;
}

const MyHashTable::Cell* MyHashTable::cellAt(int32_t s) const {
    // Before the first Initialize there are no pages; the high bits of s pick the page, the low
    // bits the cell.
    if (pages_.empty()) return nullptr;
    const Cell* page = pages_[size_t(s >> kPageBits)].get();
    return page ? &page[s & (kPageSize - 1)] : nullptr;
}

// Allocates the page on demand; needs pages_ sized by Initialize and s within capacity.
MyHashTable::Cell* MyHashTable::cellMut(int32_t s) {
    auto& page = pages_[size_t(s >> kPageBits)];
    if (!page) page = std::make_unique<Cell[]>(size_t(kPageSize));
    return &page[s & (kPageSize - 1)];
}

// Answers any record in the cell, tombstones included; a free cell, an unallocated page or an
// out-of-range s gives null.
const HashSlot* MyHashTable::slotAt(int32_t s) const {
    if (s < 0 || s >= kCapacity) return nullptr;
    const Cell* c = cellAt(s);
    return c && c->rec >= 0 ? &records_[size_t(c->rec)] : nullptr;
}

// Walks from the home slot until a free cell, which is returned as the place for a new key.
// Deleted records are passed over even when their key matches, so a removed key is not found
// again.
MyHashTable::Probe MyHashTable::probe(StringView key, uint32_t tag) const {
    int32_t h = HashKey(key);
    for (int32_t steps = 0; steps < kCapacity; ++steps) {
        // Walk the page directly while the run of used slots stays inside it: a step is then
        // one load and one comparison of the tags.
        const Cell* page = pages_[size_t(h >> kPageBits)].get();
        if (!page) return {h, false};
        const Cell& c = page[h & (kPageSize - 1)];
        if (c.rec < 0) return {h, false};
        if (c.tag == tag) {
            const HashSlot& r = records_[size_t(c.rec)];
            if (r.deleted == 0 && r.key == key) return {h, true};
        }
        if (++h == kCapacity) h = 0;
    }
    // A full circle, back at the home slot: a tombstone there may be taken again.
    const Cell* c = cellAt(h);
    if (c && c->rec >= 0 && records_[size_t(c->rec)].deleted != 0) return {h, false};
    // Slot -1: no free cell anywhere.
    return {-1, false};
}

MyHashTable::Probe MyHashTable::findSlotChecked(const String& key) {
    // Raises 9 before Initialize; a full table is not raised but noted in infoErr.
    if (!initialized_) vb::raise(vb::err::SubscriptOutOfRange);
    Probe p = probe(key, tagOf(key));
    if (p.slot < 0) infoErr = kFullText;
    return p;
}

// With No 1 the answer is always the slot number; otherwise a found key gives its value and an
// absent one the slot where it would go. A full table gives Empty.
Variant MyHashTable::FindSlot(const String& Key, bool& found, int32_t No) {
    Probe p = findSlotChecked(Key);
    found = p.found;
    if (p.slot < 0) return Variant();
    if (p.found && No != 1) return records_[size_t(cellAt(p.slot)->rec)].value;
    return Variant(p.slot);
}

// ---- state --------------------------------------------------------------------------------

void MyHashTable::Initialize() {
    initialized_ = true;
    // Only what was used is released, so clearing an empty table costs next to nothing.
    for (auto& page : pages_) page.reset();
    // kPages null pages; cells appear only where keys are written.
    pages_.resize(size_t(kPages));
    // Large buffers are freed, small ones keep their capacity for the next fill.
    if (records_.capacity() > size_t(kPageSize)) std::vector<HashSlot>().swap(records_);
    records_.clear();
    if (order_.capacity() > size_t(kPageSize)) std::vector<int32_t>().swap(order_);
    order_.clear();
    entries_ = 0;
    keyLazy_ = true;
    if (keyNames_.capacity() > size_t(kPageSize)) std::vector<String>().swap(keyNames_);
    keyNames_.clear();
    // Until trimLists runs, arrKey reports a full-capacity list whose unfilled tail is Empty.
    keyUpper_ = kCapacity - 1;
    keyRaw_ = Variant();
}

// Returns every field, separator and error text included, to the state before the first
// Initialize.
void MyHashTable::resetForTests() {
    pages_.clear();
    std::vector<HashSlot>().swap(records_);
    std::vector<int32_t>().swap(order_);
    std::vector<String>().swap(keyNames_);
    initialized_ = false;
    entries_ = 0;
    separator_.clear();
    keyLazy_ = false;
    keyUpper_ = -1;
    keyRaw_ = Variant();
    infoErr.clear();
    arrIndex = Variant();
    colCount = 0;
}

void MyHashTable::checkLoad() {
    // Runs before each insertion, so it sees the count without the key being added; it never
    // clears infoErr.
    if (double(entries_) / double(kCapacity) > 0.7) infoErr = kLoadText;
}

HashSlot& MyHashTable::claim(int32_t s, const String& key, uint32_t tag) {
    Cell* c = cellMut(s);
    // A never-used cell takes the next record index; a reused tombstone keeps its record index.
    if (c->rec < 0) {
        c->rec = int32_t(records_.size());
        records_.emplace_back();
    }
    // A tombstone taken again keeps its other fields until the caller overwrites them, as
    // the record is reused in place.
    c->tag = tag;
    HashSlot& r = records_[size_t(c->rec)];
    r.key = key;
    return r;
}

void MyHashTable::recordNewKey(const String& key, int32_t slot) {
    const int32_t n = entries_;
    // The lazy list writes names at index n, pushing when it is full.
    if (keyLazy_) {
        if (n > keyUpper_) keyUpper_ = n;  // extended by one after a trim
        if (size_t(n) < keyNames_.size())
            keyNames_[size_t(n)] = key;
        else
            keyNames_.push_back(key);
    } else {
        // A caller-supplied key array is grown by one when n passes its upper bound; any error
        // there is swallowed, and order_ and entries_ still advance.
        vb::resume([&] {
            if (!keyRaw_.isArray()) vb::raise(vb::err::TypeMismatch);
            Array& a = keyRaw_.arrayMut();
            if (a.dims() == 1 && n > a.ubound(1))
                a.redimPreserve({Bound{a.lbound(1), a.ubound(1) + 1}});
            a.set(n, Variant(key));
        });
    }
    // order_ keeps slots in insertion order; entries_ counts additions and is never lowered by
    // Remove.
    order_.push_back(slot);
    ++entries_;
}

void MyHashTable::trimLists() {
    order_.resize(size_t(entries_));
    if (keyLazy_) {
        // E.g. 3 entries give the bounds 0..2.
        keyUpper_ = entries_ - 1;
        if (keyNames_.size() > size_t(entries_)) keyNames_.resize(size_t(entries_));
        return;
    }
    vb::resume([&] {
        if (!keyRaw_.isArray()) return;
        Array& a = keyRaw_.arrayMut();
        if (entries_ == 0)
            keyRaw_ = Array(vb::vbVariant, {Bound{0, -1}});
        else
            a.redimPreserve({Bound{a.lbound(1), a.lbound(1) + entries_ - 1}});
    });
}

// ---- arrKey -------------------------------------------------------------------------------

Variant MyHashTable::arrKey() const {
    // The lazy form builds a fresh array on every call, Empty beyond the recorded names.
    if (!keyLazy_) return keyRaw_;
    Array a(vb::vbVariant, {Bound{0, keyUpper_}});
    for (size_t i = 0; i < keyNames_.size(); ++i) a.at(int32_t(i)) = Variant(keyNames_[i]);
    return a;
}

// From here on, new keys are written into the given array instead of the lazy list.
void MyHashTable::setArrKey(Variant keys) {
    keyLazy_ = false;
    keyNames_.clear();
    keyUpper_ = -1;
    keyRaw_ = std::move(keys);
}

int32_t MyHashTable::arrKeyUBound() const {
    if (keyLazy_) return keyUpper_;
    // Answers -1 for anything but a one-dimensional array.
    if (!keyRaw_.isArray() || keyRaw_.array().dims() != 1) return -1;
    return keyRaw_.array().ubound(1);
}

Variant MyHashTable::arrKeyAt(int32_t i) const {
    if (!keyLazy_) {
        if (!keyRaw_.isArray()) vb::raise(vb::err::TypeMismatch);
        return keyRaw_.array().get(i);
    }
    // Lazy: raises 9 outside 0..keyUpper_, and a position inside but not yet named gives Empty.
    if (i < 0 || i > keyUpper_) vb::raise(vb::err::SubscriptOutOfRange);
    return size_t(i) < keyNames_.size() ? Variant(keyNames_[size_t(i)]) : Variant();
}

// ---- Add and Add_multi --------------------------------------------------------------------

void MyHashTable::Add(const String& Key, const Variant& Value, const Variant& ind, int32_t No,
                      const String& 分隔符) {
    // Add_multi with the three extra values passed as missing.
    Add_multi(Key, Value, ind, No, 分隔符, Variant::missing(), Variant::missing(),
              Variant::missing());
}

void MyHashTable::Add_multi(const String& Key, const Variant& Value, const Variant& ind,
                            int32_t No, const String& 分隔符, const Variant& val2,
                            const Variant& val3, const Variant& val4) {
    // An empty separator keeps the previous one, which Find also uses.
    if (!分隔符.empty()) separator_ = 分隔符;
    checkLoad();
    // Before Initialize nothing is stored and nothing is raised.
    if (!initialized_) return;
    Probe p;
    // A lookup error or a full table drops the addition silently.
    if (!vb::resume([&] { p = findSlotChecked(Key); }) || p.slot < 0) return;

    const bool hasPosition = !ind.isMissing();
    const Variant* extras[3] = {&val2, &val3, &val4};
    const String& sep = separator_;

    // A first addition stores the value as given under any policy except 4, which starts
    // one-element arrays, and 6, which starts a count of 1.
    if (!p.found) {
        HashSlot& r = claim(p.slot, Key, tagOf(Key));
        if (No == 4) {
            r.value = oneElementArray(Value);
            for (int n = 2; n <= 4; ++n)
                if (isGiven(*extras[n - 2])) r.valueNMut(n) = oneElementArray(*extras[n - 2]);
        } else if (No == 6) {
            r.value = Variant(int16_t(1));
        } else {
            r.value = Value;
            for (int n = 2; n <= 4; ++n)
                if (isGiven(*extras[n - 2])) r.valueNMut(n) = *extras[n - 2];
        }
        // The position is stored as text.
        if (hasPosition) vb::resume([&] { r.indices = vb::CStr(ind); });
        // Clears the deleted flag of a reused record.
        r.deleted = 0;
        recordNewKey(Key, p.slot);
        return;
    }

    HashSlot& r = records_[size_t(cellAt(p.slot)->rec)];
    auto replacePosition = [&] {
        if (hasPosition) vb::resume([&] { r.indices = vb::CStr(ind); });
    };
    auto appendPosition = [&] {
        // E.g. positions "0" and a new position 2 give "0,2".
        if (hasPosition) vb::resume([&] { r.indices = r.indices + u"," + vb::CStr(ind); });
    };
    auto join = [&](Variant& stored, const Variant& given) {
        // E.g. "v1", separator "|" and "v3" give "v1|v3".
        vb::resume([&] { stored = vb::Concat(vb::Concat(stored, Variant(sep)), given); });
    };
    auto sum = [&](Variant& stored, const Variant& given) {
        // Each side counts for the number its text begins with; e.g. "3 kg" plus 4 gives 7.
        vb::resume([&] { stored = Variant(leadingNumber(stored) + leadingNumber(given)); });
    };

    switch (No) {
        case 1:
            // Keep-first: a later value replaces only an Empty or empty-text value, then takes its
            // position too.
            if (isEmptyValue(r.value)) {
                r.value = Value;
                for (int n = 2; n <= 4; ++n)
                    if (isGiven(*extras[n - 2])) r.valueNMut(n) = *extras[n - 2];
                replacePosition();
            }
            break;
        // Keep-last: the value, any given extras and the position are replaced.
        case 2:
            r.value = Value;
            for (int n = 2; n <= 4; ++n)
                if (isGiven(*extras[n - 2])) r.valueNMut(n) = *extras[n - 2];
            replacePosition();
            break;
        case 3:
            join(r.value, Value);
            for (int n = 2; n <= 4; ++n)
                if (isGiven(*extras[n - 2])) join(r.valueNMut(n), *extras[n - 2]);
            appendPosition();
            break;
        // Append: if the stored value is not a one-dimensional array the extras are left alone,
        // but the position is still appended.
        case 4: {
            int32_t newUpper = -1;
            const bool grown = vb::resume([&] {
                appendElement(r.value, Value);
                newUpper = r.value.array().ubound(1);
            });
            if (grown) {
                // The extra columns follow the main column's length, so element k of every
                // column belongs to the same addition; a column that holds no array yet
                // starts one here, aligned with the main column.
                for (int n = 2; n <= 4; ++n) {
                    if (!isGiven(*extras[n - 2])) continue;
                    Variant& col = r.valueNMut(n);
                    vb::resume([&] {
                        if (col.isArray() && col.array().dims() == 1) {
                            // The column is reshaped to 0..newUpper whatever its former lower
                            // bound.
                            col.arrayMut().redimPreserve({Bound{0, newUpper}});
                        } else {
                            col = Array(vb::vbVariant, {Bound{0, newUpper}});
                        }
                        col.arrayMut().set(newUpper, *extras[n - 2]);
                    });
                }
            }
            appendPosition();
            break;
        }
        case 5:
            sum(r.value, Value);
            for (int n = 2; n <= 4; ++n)
                if (isGiven(*extras[n - 2])) sum(r.valueNMut(n), *extras[n - 2]);
            appendPosition();
            break;
        // Count: the given value is ignored and the stored value grows by 1.
        case 6:
            vb::resume([&] { r.value = vb::Add(r.value, Variant(int16_t(1))); });
            appendPosition();
            break;
        // Distinct join: the value is appended only if it is not already present between
        // separators. E.g. with "," and stored "a,b", "b" is found in ",a,b," and nothing changes,
        // the position included.
        case 7: {
            bool joined = false;
            const bool tested = vb::resume([&] {
                String stored = vb::CStr(r.value);
                String given = vb::CStr(Value);
                String haystack = sep + stored + sep;
                if (haystack.find(sep + given + sep) == String::npos) {
                    r.value = Variant(stored + sep + given);
                    joined = true;
                }
            });
            // A value the policy cannot apply to stays, and the position is still recorded.
            if (joined || !tested) appendPosition();
            break;
        }
        // Any other policy leaves a known key untouched and records no position.
        default:
            break;
    }
}

// ---- Find, FindKey, Exists, Remove --------------------------------------------------------

namespace {

// The answer of Find for one record: 1 the value, 2 the sum of the value's numeric parts,
// 3 the number of recorded positions.
Variant answerFor(const HashSlot& r, int32_t No, const String& sep) {
    switch (No) {
        case 1:
            return r.value;
        case 2: {
            double total = 0;
            Array parts = vb::Split(vb::CStr(r.value), sep);
            // E.g. "1,x,2.5" with separator "," gives 3.5; non-numeric parts are skipped.
            if (parts.isSized())
                for (int32_t i = parts.lbound(1); i <= parts.ubound(1); ++i) {
                    Variant part = parts.get(i);
                    if (vb::IsNumeric(part)) total += vb::CDbl(part);
                }
            return Variant(total);
        }
        case 3: {
            // E.g. positions "0,2" count 2.
            Array parts = vb::Split(r.indices, u",");
            return Variant(int32_t(parts.size()));
        }
        default:
            return Variant();
    }
}

}  // namespace

Variant MyHashTable::Find(const Variant& Key, int32_t col, int32_t No) {
    Variant indices = Variant::missing();
    return Find(Key, col, indices, No);
}

Variant MyHashTable::Find(const Variant& Key, int32_t col, Variant& indices, int32_t No) {
    // Also covers the state before Initialize: no lookups, Empty.
    if (entries_ == 0) return Variant();

    if (Key.isArray()) {
        int32_t n = -1;
        if (!vb::resume([&] { n = Key.array().ubound(1); })) return Variant();
        Array result(vb::vbVariant, {Bound{0, n}});
        Array found(vb::vbVariant, {Bound{0, n}});
        // With a column, row i + 1 fills element i, so the last element stays Empty. E.g. rows
        // 1..3 give n = 3, elements 0..2 filled and element 3 Empty.
        const int32_t last = col != 0 ? n - 1 : n;
        for (int32_t i = 0; i <= last; ++i) {
            vb::resume([&] {
                Variant element = col != 0 ? Key.array().get(i + 1, col) : Key.array().get(i);
                Probe p = findSlotChecked(vb::CStr(element));
                // An absent key, a failed element or a policy outside 1..3 leaves that element
                // Empty in both arrays.
                if (!p.found || No < 1 || No > 3) return;
                const HashSlot& r = records_[size_t(cellAt(p.slot)->rec)];
                found.at(i) = Variant(r.indices);
                result.at(i) = answerFor(r, No, separator_);
            });
        }
        // The caller's `indices` receives the positions, element for element.
        indices = Variant(std::move(found));
        return Variant(std::move(result));
    }

    Variant answer;
    vb::resume([&] {
        // A non-zero number in `indices` names a slot, read without comparing keys.
        bool bySlot = false;
        // Slot 0 cannot be named this way; 0 means a lookup by key.
        if (!indices.isMissing() && !indices.isEmpty() && vb::IsNumeric(indices))
            bySlot = vb::CDbl(indices) != 0;
        if (bySlot) {
            const int32_t s = vb::CLng(indices);
            // An out-of-range slot leaves `indices` unchanged and gives Empty.
            if (s < 0 || s >= kCapacity) return;
            static const HashSlot freeSlot;
            const HashSlot* r = slotAt(s);
            // A free slot reads as a blank record; a tombstone is read as it is.
            if (!r) r = &freeSlot;
            indices = Variant(r->indices);
            answer = answerFor(*r, No, separator_);
            return;
        }
        Probe p = findSlotChecked(vb::CStr(Key));
        if (!p.found) return;
        const HashSlot& r = records_[size_t(cellAt(p.slot)->rec)];
        indices = Variant(r.indices);
        answer = answerFor(r, No, separator_);
    });
    return answer;
}

Variant MyHashTable::FindKey(const String& Key) {
    if (entries_ == 0) return Variant();
    bool found = false;
    // A found key gives its value; an absent one gives the number of the slot it would take.
    return FindSlot(Key, found, 2);
}

bool MyHashTable::Exists(const Variant& Key) {
    if (entries_ == 0) return false;
    bool found = false;
    // Any error counts as absent.
    vb::resume([&] { found = findSlotChecked(vb::CStr(Key)).found; });
    return found;
}

void MyHashTable::Remove(const String& Key) {
    vb::resume([&] {
        Probe p = findSlotChecked(Key);
        // Only flags the record: entries_, order_ and the key list keep the key, and probe passes
        // the cell by.
        if (p.found) records_[size_t(cellAt(p.slot)->rec)].deleted = -1;
    });
}

MyHashTable& myHashTable() {
    // Created on first call and shared by every caller.
    static MyHashTable instance;
    return instance;
}

}  // namespace qm
