/*
 * Keeps Collection items in insertion order in a vector, and each keyed item's Key is also
 * reachable from a map under its upper-cased text. The Key stores its entry's vector position, so
 * an insert or removal renumbers the Keys after it. Lookups by key read that position, and lookups
 * by number subtract one. invoke maps the member names onto these methods through a table built on
 * the first call.
 */
#include "runtime/collection.h"

#include <algorithm>

#include "runtime/convert.h"
#include "runtime/members.h"

namespace vb {

namespace {

// An index argument as VB reads it: a number rounded as CLng rounds it. Objects and arrays
// are no index.
int32_t indexFrom(const Variant& v) {
    if (v.isObject() || v.isArray()) raise(err::TypeMismatch);
    return CLng(v);
}

void requireGet(CallKind kind) {
    // Only Let and Set are refused, so Count and Item cannot be assigned; other call kinds pass.
    if (kind == CallKind::Let || kind == CallKind::Set) raise(err::NoSuchMember);
}

void requireArgument(const Variant& v) {
    if (v.isMissing()) raise(err::ArgumentNotOptional);
}

}  // namespace

Ref<Collection> Collection::create() { return Ref<Collection>(new Collection); }

void Collection::add(Variant item, const Variant& key, const Variant& before,
                     const Variant& after) {
    const bool keyed = !key.isMissing();
    // A key must be a String: a numeric key raises TypeMismatch rather than being turned into
    // text.
    if (keyed && !key.isString()) raise(err::TypeMismatch);
    if (!before.isMissing() && !after.isMissing()) raise(err::InvalidProcedureCall);

    size_t at = entries_.size();
    if (!before.isMissing()) {
        at = insertionPoint(before);
        // before and after each take a key or a 1-based index. An unknown key or an index outside
        // 1..Count raises, so neither works on an empty collection.
        if (at == size_t(-1)) raise(err::InvalidProcedureCall);
    } else if (!after.isMissing()) {
        at = insertionPoint(after);
        if (at == size_t(-1)) raise(err::InvalidProcedureCall);
        // After item 3 of three gives position 3, an append.
        ++at;
    }

    Entry entry{std::move(item), nullptr};
    if (keyed) {
        entry.key = std::make_unique<Key>(Key{String(key.str()), at});
        // Keys compare case-insensitively, so "a" and "A" are duplicates, and the duplicate raises
        // before any entry is added.
        auto [it, inserted] = byKey_.try_emplace(upperCased(key.str()), entry.key.get());
        if (!inserted) raise(err::DuplicateKey);
        try {
            entries_.insert(entries_.begin() + std::ptrdiff_t(at), std::move(entry));
        } catch (...) {
            // If the insert throws, the map entry goes too; otherwise it would point at the Key
            // freed with entry.
            byKey_.erase(it);
            throw;
        }
    } else {
        entries_.insert(entries_.begin() + std::ptrdiff_t(at), std::move(entry));
    }
    // The new Key got position at when it was made; only the entries shifted right need
    // renumbering.
    renumberFrom(at + 1);
}

void Collection::renumberFrom(size_t from) noexcept {
    for (size_t i = from; i < entries_.size(); ++i)
        if (entries_[i].key) entries_[i].key->position = i;
}

size_t Collection::insertionPoint(const Variant& where) const {
    if (where.isString()) {
        auto it = byKey_.find(upperCased(where.str()));
        return it == byKey_.end() ? size_t(-1) : it->second->position;
    }
    int32_t index = indexFrom(where);
    if (index < 1 || index > count()) return size_t(-1);
    return size_t(index - 1);
}

size_t Collection::positionOf(const Variant& indexOrKey) const {
    requireArgument(indexOrKey);
    if (indexOrKey.isString()) {
        auto it = byKey_.find(upperCased(indexOrKey.str()));
        if (it == byKey_.end()) raise(err::InvalidProcedureCall);
        return it->second->position;
    }
    int32_t index = indexFrom(indexOrKey);
    if (index < 1 || index > count()) raise(err::SubscriptOutOfRange);
    return size_t(index - 1);
}

const Variant& Collection::item(const Variant& indexOrKey) const {
    requireArgument(indexOrKey);
    if (indexOrKey.isString()) {
        auto it = byKey_.find(upperCased(indexOrKey.str()));
        if (it == byKey_.end()) raise(err::InvalidProcedureCall);
        return entries_[it->second->position].item;
    }
    return entries_[positionOf(indexOrKey)].item;
}

const Variant* Collection::find(StringView key) const {
    auto it = byKey_.find(upperCased(key));
    // Unlike item, an unknown key gives null instead of raising.
    return it == byKey_.end() ? nullptr : &entries_[it->second->position].item;
}

void Collection::remove(const Variant& indexOrKey) {
    size_t at = positionOf(indexOrKey);
    // The item is released only after the collection is consistent again: releasing an
    // object may run code that looks at this collection.
    Entry gone = std::move(entries_[at]);
    entries_.erase(entries_.begin() + std::ptrdiff_t(at));
    // The Key, still owned by gone, supplies the text to unmap.
    if (gone.key) byKey_.erase(upperCased(gone.key->text));
    renumberFrom(at);
}

std::vector<Variant> Collection::items() const {
    std::vector<Variant> out;
    out.reserve(entries_.size());
    // A separate vector, so the collection may change while a caller walks it.
    for (const auto& e : entries_) out.push_back(e.item);
    return out;
}

Variant Collection::invoke(StringView name, CallKind kind, Args args) {
    static const MemberTable<Collection> table = [] {
        MemberTable<Collection> t;
        t.add(u"Add", [](Collection& c, CallKind, Args a) -> Variant {
            // Only the item must be present; key, before and after are checked by add.
            requireArgument(argAt(a, 0));
            c.add(argAt(a, 0), argAt(a, 1), argAt(a, 2), argAt(a, 3));
            return {};
        });
        t.add(u"Count", [](Collection& c, CallKind k, Args) -> Variant {
            requireGet(k);
            return c.count();
        });
        auto item = [](Collection& c, CallKind k, Args a) -> Variant {
            requireGet(k);
            return c.item(argAt(a, 0));
        };
        t.add(u"Item", item);
        t.add(u"", item);
        t.add(u"Remove", [](Collection& c, CallKind, Args a) -> Variant {
            c.remove(argAt(a, 0));
            return {};
        });
        return t;
    }();
    return table.dispatch(*this, name, kind, args);
}

}  // namespace vb
