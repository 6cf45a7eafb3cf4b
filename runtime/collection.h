// VB's Collection: an ordered list of items counted from 1, each optionally under a text
// key. Keys are compared ignoring case (full-width letters included), as VB compares them.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/variant.h"

namespace vb {

class Collection : public Object {
    struct Entry {
        Variant item;
        String key;  // as given; meaningful only when keyed
        bool keyed = false;
    };
    using Entries = std::vector<std::unique_ptr<Entry>>;

public:
    static Ref<Collection> create();

    String typeName() const override { return u"Collection"; }
    // Members: Add, Count, Item (the default member), Remove.
    Variant invoke(StringView name, CallKind kind, Args args) override;

    // Add(item, key, before, after); an omitted argument is Missing. The key must be a
    // text (13 otherwise); a key already present raises 457. `before` and `after` name a
    // position by index or by key; giving both, or one that does not name an item, raises 5.
    void add(Variant item, const Variant& key = Variant::missing(),
             const Variant& before = Variant::missing(),
             const Variant& after = Variant::missing());

    // Item(index or key): a text is a key (5 when no item has it), anything else is an
    // index from 1 (9 when outside 1 to Count). The reference is valid until the
    // collection changes.
    const Variant& item(const Variant& indexOrKey) const;
    // The item under `key`, or null; raises nothing.
    const Variant* find(StringView key) const;
    bool contains(StringView key) const { return find(key) != nullptr; }

    // Remove(index or key), with the errors of item().
    void remove(const Variant& indexOrKey);

    int32_t count() const noexcept { return int32_t(entries_.size()); }

    // For Each over the items, in order.
    class const_iterator {
    public:
        using value_type = Variant;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const Variant& operator*() const { return (*it_)->item; }
        const Variant* operator->() const { return &(*it_)->item; }
        const_iterator& operator++() { ++it_; return *this; }
        const_iterator operator++(int) { auto t = *this; ++it_; return t; }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        friend class Collection;
        explicit const_iterator(Entries::const_iterator it) : it_(it) {}
        Entries::const_iterator it_;
    };
    const_iterator begin() const { return const_iterator(entries_.begin()); }
    const_iterator end() const { return const_iterator(entries_.end()); }
    // A copy of the items, in order (what For Each would visit).
    std::vector<Variant> items() const;

private:
    Collection() = default;

    // The 0-based position that `indexOrKey` names; raises as item() does.
    size_t positionOf(const Variant& indexOrKey) const;
    // The 0-based position `before`/`after` name, or size_t(-1) when it names none.
    size_t insertionPoint(const Variant& where) const;
    size_t positionOfEntry(const Entry* e) const;

    Entries entries_;
    // Keys as upperCased folds them, so that the hash and the equality agree with
    // equalsIgnoreCase.
    std::unordered_map<String, Entry*> byKey_;
};

}  // namespace vb
