#include "runtime/dictionary.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "runtime/convert.h"
#include "runtime/members.h"

namespace vb {

namespace {

// The number the scripting runtime reports when a key is not in the dictionary.
constexpr int32_t kElementNotFound = 32811;

enum KeyKind : uint8_t { kEmpty, kNull, kNumber, kText, kObject, kError };

double decimalValue(const Decimal& d) {
    double v = double(d.hi) * 18446744073709551616.0 + double(d.lo);
    v /= std::pow(10.0, d.scale);
    return d.negative ? -v : v;
}

uint64_t numberBits(double v) {
    if (v == 0) v = 0;  // -0 and +0 are one key
    if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
    return std::bit_cast<uint64_t>(v);
}

void requireGet(CallKind kind) {
    if (kind == CallKind::Let || kind == CallKind::Set) raise(err::NoSuchMember);
}

const Variant& requiredArg(Args args, size_t i) {
    const Variant& v = argAt(args, i);
    if (v.isMissing()) raise(err::ArgumentNotOptional);
    return v;
}

}  // namespace

Ref<Dictionary> Dictionary::create(CompareMethod mode) {
    return Ref<Dictionary>(new Dictionary(mode));
}

size_t Dictionary::HashKeyHash::operator()(const HashKey& k) const noexcept {
    size_t h = k.kind == kText ? std::hash<String>{}(k.text) : std::hash<uint64_t>{}(k.bits);
    return h ^ (size_t(k.kind) * 0x9E3779B97F4A7C15ull);
}

Dictionary::HashKey Dictionary::hashKey(const Variant& key) const {
    HashKey k;
    switch (key.type()) {
        case vbEmpty: k.kind = kEmpty; break;
        case vbNull: k.kind = kNull; break;
        case vbBoolean: k.kind = kNumber; k.bits = numberBits(key.boolean() ? -1 : 0); break;
        case vbByte: k.kind = kNumber; k.bits = numberBits(key.byte()); break;
        case vbInteger: k.kind = kNumber; k.bits = numberBits(key.integer()); break;
        case vbLong: k.kind = kNumber; k.bits = numberBits(key.lng()); break;
        case vbSingle: k.kind = kNumber; k.bits = numberBits(key.single()); break;
        case vbDouble: k.kind = kNumber; k.bits = numberBits(key.dbl()); break;
        case vbCurrency: k.kind = kNumber; k.bits = numberBits(key.currency().toDouble()); break;
        case vbDate: k.kind = kNumber; k.bits = numberBits(key.date().days); break;
        case vbDecimal: k.kind = kNumber; k.bits = numberBits(decimalValue(key.decimal())); break;
        case vbString:
            k.kind = kText;
            k.text = compareMode_ == int32_t(CompareMethod::Binary) ? key.str()
                                                                     : upperCased(key.str());
            break;
        case vbObject:
            k.kind = kObject;
            k.bits = std::bit_cast<uintptr_t>(key.objectPtr());
            break;
        case vbError: k.kind = kError; k.bits = uint32_t(key.scode()); break;
        default: raise(err::InvalidProcedureCall);  // arrays
    }
    return k;
}

void Dictionary::setCompareMode(int32_t mode) {
    if (count() > 0) raise(err::InvalidProcedureCall);
    compareMode_ = mode;
}

size_t Dictionary::slotOf(const Variant& key) const {
    auto it = index_.find(hashKey(key));
    return it == index_.end() ? size_t(-1) : it->second;
}

void Dictionary::add(const Variant& key, Variant item) {
    auto [it, inserted] = index_.try_emplace(hashKey(key), slots_.size());
    if (!inserted) raise(err::DuplicateKey);
    try {
        slots_.push_back(Slot{Entry{key, std::move(item)}, true});
    } catch (...) {
        index_.erase(it);
        throw;
    }
}

Variant Dictionary::item(const Variant& key) {
    if (const Variant* v = find(key)) return *v;
    add(key, Variant());
    return Variant();
}

const Variant* Dictionary::find(const Variant& key) const {
    size_t s = slotOf(key);
    return s == size_t(-1) ? nullptr : &slots_[s].entry.item;
}

Variant* Dictionary::find(const Variant& key) {
    size_t s = slotOf(key);
    return s == size_t(-1) ? nullptr : &slots_[s].entry.item;
}

void Dictionary::setItem(const Variant& key, Variant item) {
    if (Variant* v = find(key)) {
        // Swap first, release after: dropping the old item may run an object's teardown.
        Variant old = std::exchange(*v, std::move(item));
        return;
    }
    add(key, std::move(item));
}

void Dictionary::setKey(const Variant& key, const Variant& newKey) {
    auto from = index_.find(hashKey(key));
    if (from == index_.end()) raise(kElementNotFound);
    HashKey to = hashKey(newKey);
    if (to == from->first) {
        // The same key under the compare mode (e.g. another letter case): only the
        // spelling changes.
        slots_[from->second].entry.key = newKey;
        return;
    }
    if (index_.contains(to)) raise(err::DuplicateKey);
    size_t slot = from->second;
    index_.erase(from);
    index_.emplace(std::move(to), slot);
    slots_[slot].entry.key = newKey;
}

void Dictionary::remove(const Variant& key) {
    auto it = index_.find(hashKey(key));
    if (it == index_.end()) raise(kElementNotFound);
    Slot& slot = slots_[it->second];
    index_.erase(it);
    Entry gone = std::move(slot.entry);
    slot.entry = Entry{};
    slot.live = false;
    compactIfSparse();
    // `gone` is released here, once the dictionary is consistent again.
}

void Dictionary::compactIfSparse() {
    size_t live = index_.size();
    size_t holes = slots_.size() - live;
    if (holes < 16 || holes <= live) return;
    Slots packed;
    packed.reserve(live);
    for (auto& s : slots_)
        if (s.live) packed.push_back(std::move(s));
    slots_ = std::move(packed);
    // Positions moved: rebuild the map's slot numbers in the new order.
    for (size_t i = 0; i < slots_.size(); ++i) index_[hashKey(slots_[i].entry.key)] = i;
}

void Dictionary::removeAll() noexcept {
    Slots gone;
    gone.swap(slots_);
    index_.clear();
}

Array Dictionary::keys() const {
    std::vector<Variant> out;
    out.reserve(index_.size());
    for (const auto& e : *this) out.push_back(e.key);
    return Array::vector(std::move(out));
}

Array Dictionary::items() const {
    std::vector<Variant> out;
    out.reserve(index_.size());
    for (const auto& e : *this) out.push_back(e.item);
    return Array::vector(std::move(out));
}

Variant Dictionary::invoke(StringView name, CallKind kind, Args args) {
    static const MemberTable<Dictionary> table = [] {
        MemberTable<Dictionary> t;
        t.add(u"Add", [](Dictionary& d, CallKind, Args a) -> Variant {
            d.add(requiredArg(a, 0), requiredArg(a, 1));
            return {};
        });
        t.add(u"CompareMode", [](Dictionary& d, CallKind k, Args a) -> Variant {
            if (k == CallKind::Let || k == CallKind::Set) {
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
                d.setItem(requiredArg(a, 0), a.back());
                return {};
            }
            return d.item(requiredArg(a, 0));
        };
        t.add(u"Item", item);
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
