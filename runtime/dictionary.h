// The scripting runtime's Dictionary: keys mapped to items, kept in insertion order.
//
// Keys may be texts, numbers, Empty, Null, error values or objects:
//   - texts compare by code unit (CompareMode 0) or ignoring case (any other mode);
//   - numbers compare by value across subtypes (1, 1# and a Date of day 1 are one key;
//     Boolean True is -1), but never equal a text ("1" and 1 are two keys);
//   - objects compare by identity;
//   - arrays are no key (error 5).
// Lookup is O(1) on average; Remove is O(1) amortised (a removed entry leaves a hole that
// is squeezed out once holes outnumber entries). The entries sit in one array in insertion
// order; a dictionary of more than a few entries adds an open-addressing table of their
// positions, so that an entry costs its key and item and a few bytes, and no key is copied.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/compare_method.h"
#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/variant.h"

namespace vb {

class Dictionary final : public Object {
public:
    struct Entry {
        Variant key;
        Variant item;
    };

private:
    struct Slot {
        Entry entry;
        uint32_t hash = 0;  // of the key under the compare mode
        bool live = false;
    };
    using Slots = std::vector<Slot>;

public:
    static Ref<Dictionary> create(CompareMethod mode = CompareMethod::Binary);

    String typeName() const override { return u"Dictionary"; }
    // Members: Add, CompareMode, Count, Exists, Item (the default member), Items, Key,
    // Keys, Remove, RemoveAll.
    Variant invoke(StringView name, CallKind kind, Args args) override;

    // 0 binary; 1 text; other values are kept and compare as text. Setting it while the
    // dictionary holds entries raises 5.
    int32_t compareMode() const noexcept { return compareMode_; }
    void setCompareMode(int32_t mode);

    // Raises 457 when the key is present.
    void add(const Variant& key, Variant item);
    // Item(key) as VB reads it: a missing key is added with an Empty item first.
    Variant item(const Variant& key);
    // The item under `key`, or null; adds nothing. Valid until the dictionary changes.
    const Variant* find(const Variant& key) const;
    Variant* find(const Variant& key);
    // Item(key) = value / Set Item(key) = object: replaces, or adds when missing.
    void setItem(const Variant& key, Variant item);
    // Key(key) = newKey: 32811 when `key` is missing, 457 when `newKey` names another entry.
    // The entry keeps its place in the order.
    void setKey(const Variant& key, const Variant& newKey);
    bool exists(const Variant& key) const { return find(key) != nullptr; }
    // 32811 when the key is missing.
    void remove(const Variant& key);
    void removeAll() noexcept;

    int32_t count() const noexcept { return live_; }
    // Room for `n` entries in all, so that adding up to n allocates nothing more.
    void reserve(int32_t n);
    // Zero-based Variant() arrays in insertion order; an empty dictionary gives arrays with
    // upper bound -1.
    Array keys() const;
    Array items() const;

    // The entries in insertion order (For Each over a Dictionary visits the keys).
    class const_iterator {
    public:
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const Entry& operator*() const { return it_->entry; }
        const Entry* operator->() const { return &it_->entry; }
        const_iterator& operator++() { ++it_; skip(); return *this; }
        const_iterator operator++(int) { auto t = *this; ++*this; return t; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.it_ == b.it_;
        }

    private:
        friend class Dictionary;
        const_iterator(Slots::const_iterator it, Slots::const_iterator end)
            : it_(it), end_(end) { skip(); }
        void skip() { while (it_ != end_ && !it_->live) ++it_; }
        Slots::const_iterator it_, end_;
    };
    const_iterator begin() const { return const_iterator(slots_.begin(), slots_.end()); }
    const_iterator end() const { return const_iterator(slots_.end(), slots_.end()); }

private:
    explicit Dictionary(CompareMethod mode) : compareMode_(int32_t(mode)) {}

    // A key reduced to what decides equality under the current compare mode; the text is
    // the key's own (not copied).
    struct KeyView {
        uint8_t kind = 0;
        uint64_t bits = 0;
        StringView text;
    };
    KeyView keyView(const Variant& key) const;
    uint32_t hashOf(const KeyView& k) const noexcept;
    bool sameKey(const KeyView& a, const KeyView& b) const noexcept;

    static constexpr uint32_t kNoSlot = ~uint32_t(0);
    // Adds an entry whose key is known to be missing.
    void insert(const Variant& key, Variant item, uint32_t hash);
    // The slot of the live entry with this key, or kNoSlot.
    uint32_t slotOf(const KeyView& k, uint32_t hash) const noexcept;
    // The table: 0 is a free place, otherwise the entry's hash (high half) and its slot
    // + 1 (low half); filled to three quarters at most. Kept only above kLinearLimit slots;
    // below it a lookup compares the few slots in turn.
    static constexpr size_t kLinearLimit = 8;
    uint64_t tableEntry(uint32_t slot) const noexcept;
    bool tableHasRoomFor(size_t entries) const noexcept;
    void tableInsert(uint32_t slot);
    void tableErase(uint32_t slot);
    void rebuildTable(size_t capacityFor);
    void compactIfSparse();

    int32_t compareMode_;
    int32_t live_ = 0;
    Slots slots_;
    std::vector<uint64_t> table_;
};

}  // namespace vb
