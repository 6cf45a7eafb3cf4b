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

class Collection final : public Object {
    // A keyed item's key, where the key table finds the item: its position is kept current
    // as items before it come and go.
    struct Key {
        String text;  // as given
        size_t position = 0;
    };
    // Items sit in the array itself; only a keyed one has more.
    struct Entry {
        Variant item;
        std::unique_ptr<Key> key;
    };
    using Entries = std::vector<Entry>;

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
    // Room for `n` items in all, so that adding up to n at the end allocates nothing more.
    void reserve(int32_t n) { if (n > 0) entries_.reserve(size_t(n)); }

    // For Each over the items, in order.
    class const_iterator {
    public:
        using value_type = Variant;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const Variant& operator*() const { return it_->item; }
        const Variant* operator->() const { return &it_->item; }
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
    // Brings the positions of the keyed items from `from` on up to date.
    void renumberFrom(size_t from) noexcept;

    Entries entries_;
    // Keys as upperCased folds them, so that the hash and the equality agree with
    // equalsIgnoreCase.
    std::unordered_map<String, Key*> byKey_;
};

}  // namespace vb
