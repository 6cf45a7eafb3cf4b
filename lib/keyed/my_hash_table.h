// MyHashTable: the system's own keyed table. Open addressing over a fixed ring of 1,920,000
// slots with linear probing, removal by tombstone, seven policies for a key added again,
// and, per entry, the source positions under which its key was added (its indices text),
// so that the bulk builds can lead every key back to the rows it came from.
//
// The slot numbers are part of what callers see (the home slot of a key, the free slot
// FindKey reports, Find by slot number, exports in slot order, the load-limit and
// full-table messages), so the ring keeps its fixed size; but only used slots cost memory:
// slots live in pages allocated on first use, records are kept densely, and arrKey's
// Empty tail exists only when a caller takes the whole array. An initialised empty table
// costs a few kilobytes, and Initialize costs what the table held.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

// One slot's record. A slot is used once a key was stored in it (the empty text is a key
// like any other); it is live while it is used and not removed.
struct HashSlot {
    vb::String key;
    vb::Variant value;
    // value2, value3, value4: only Add_multi writes them; absent means all three Empty.
    std::unique_ptr<std::array<vb::Variant, 3>> extra;
    vb::String indices;
    int16_t deleted = 0;  // 0 live, -1 removed

    const vb::Variant& valueN(int n) const;  // n = 2, 3, 4
    vb::Variant& valueNMut(int n);
};

class MyHashTable {
public:
    static constexpr int32_t kCapacity = 1920000;
    static constexpr int32_t kFullCode = -2147220502;       // object-error base + 1002
    static constexpr int32_t kLoadLimitCode = -2147220501;  // object-error base + 1003

    MyHashTable();
    ~MyHashTable();
    MyHashTable(const MyHashTable&) = delete;
    MyHashTable& operator=(const MyHashTable&) = delete;

    // ---- public variables ----
    // The last capacity message; nothing clears it.
    vb::String infoErr;
    // The source positions selected by the last bulk build.
    vb::Variant arrIndex;
    // Columns of the multi-value form (3 plus the extra value columns); 0 until newHash_multi.
    int32_t colCount = 0;

    // arrKey: the keys in the order they were added as new. Reading the whole array
    // materialises it (1,920,000 elements right after Initialize); arrKeyUBound and
    // arrKeyAt read it without doing so.
    vb::Variant arrKey() const;
    void setArrKey(vb::Variant keys);
    int32_t arrKeyUBound() const;  // -1 when it holds no element (or is no array)
    vb::Variant arrKeyAt(int32_t i) const;

    // ---- single-key operations ----
    void Initialize();
    // The slot number (No = 1) or a copy of the value of a live key; for a key that is not
    // live, the number of the slot where it would go, or Empty when the table is full.
    // Raises 9 on a table never initialised.
    vb::Variant FindSlot(const vb::String& Key, bool& found, int32_t No);
    void Add(const vb::String& Key, const vb::Variant& Value,
             const vb::Variant& ind = vb::Variant::missing(), int32_t No = 1,
             const vb::String& 分隔符 = {});
    void Add_multi(const vb::String& Key, const vb::Variant& Value, const vb::Variant& ind,
                   int32_t No, const vb::String& 分隔符,
                   const vb::Variant& val2 = vb::Variant::missing(),
                   const vb::Variant& val3 = vb::Variant::missing(),
                   const vb::Variant& val4 = vb::Variant::missing());
    vb::Variant Find(const vb::Variant& Key, int32_t col, vb::Variant& indices, int32_t No);
    // Find without an indices argument (as the condition evaluator's cache calls it).
    vb::Variant Find(const vb::Variant& Key, int32_t col = 0, int32_t No = 1);
    vb::Variant FindKey(const vb::String& Key);
    bool Exists(const vb::Variant& Key);
    void Remove(const vb::String& Key);

    // The home slot of a key: the polynomial hash (seed 5381, multiplier 33) over the
    // signed UTF-16 code units, reduced at every step.
    static void HashKey(vb::StringView key, int32_t& result);
    static int32_t HashKey(vb::StringView key);

    // ---- bulk builds ----
    // One addition per element of a vector (key: its text; value: data_2's element, or the
    // position) or per row 1..u of a table (key and value columns: a column number, or a
    // list of them joined with the separator), with the key prefix `mark` and the row filter
    // `arg` (MatchType No5, negated by 取反; the filter sees the key without the prefix).
    // No1 0 detects the dimensions and writes them back; No2 1 starts a fresh table; No3 > 0
    // returns the source rows or elements of the selected keys (1 all, 2 added once,
    // 3 added more than once) in the order No4 (1 source, 2 grouped by key, 3 sorted by
    // key) and leaves their positions in arrIndex. Never raises.
    vb::Variant newHash(const vb::Variant& data, const vb::Variant& data_2,
                        const vb::Variant& num_key, const vb::Variant& num_value, int32_t No,
                        int32_t& No1, int32_t No2, int32_t No3, int32_t No4, int32_t No5,
                        const vb::String& 分隔符, const vb::String& arg, const vb::String& mark,
                        const vb::String& colsBack, int32_t colIndex, bool 取反);
    vb::Variant newHash(const vb::Variant& data, const vb::Variant& data_2 = vb::Variant::missing(),
                        const vb::Variant& num_key = vb::Variant(int32_t(1)),
                        const vb::Variant& num_value = vb::Variant(int32_t(2)), int32_t No = 3,
                        int32_t&& No1 = 0, int32_t No2 = 1, int32_t No3 = 0, int32_t No4 = 1,
                        int32_t No5 = 1, const vb::String& 分隔符 = u",",
                        const vb::String& arg = {}, const vb::String& mark = {},
                        const vb::String& colsBack = {}, int32_t colIndex = 0, bool 取反 = false);
    // The table form with up to three extra values per row (columns col2..col4, 0 none),
    // through Add_multi; sets colCount on a fresh table.
    vb::Variant newHash_multi(const vb::Variant& data, const vb::Variant& num_key,
                              const vb::Variant& num_value, const vb::String& 分隔符, int32_t No,
                              int32_t No2, int32_t No3, int32_t col2, int32_t col3, int32_t col4,
                              const vb::String& arg = {}, const vb::String& mark = {},
                              const vb::String& colsBack = {}, int32_t No4 = 1);
    // The result builders of the bulk builds: the rows (a table source) or elements (a
    // vector source) of the keys the selector picks, in the given order; arrIndex receives
    // their positions as texts. A bad column, position, selector or order ends them early.
    void BuildRowsResult(const vb::Variant& data, vb::Variant& result, const vb::String& colsBack,
                         int32_t selector, int32_t order, int32_t colIndex);
    void BuildIndexResult(const vb::Variant& data, vb::Variant& result, int32_t selector, int32_t order);

    // ---- exports, in slot order ----
    // The live entries as a table (No 1: key, value, indices) or three vectors (No 2),
    // filtered on the key (不筛选0_筛选key1_筛选value2 = 1) or the value (other non-zero) by
    // the MatchParam `arg` under MatchType No2. Empty for a table never filled, or another No.
    vb::Variant GetAll(const vb::Variant& arg = vb::Variant(), int32_t 不筛选0_筛选key1_筛选value2 = 0,
                       int32_t No = 1, int16_t No2 = 1);
    // The same with the extra value columns that colCount announces (filter 3 to 5 on them).
    vb::Variant GetAll_multi(const vb::Variant& arg = vb::Variant(),
                             int32_t 不筛选0_筛选key1_筛选value2_筛选val二3_筛选val三4_筛选val四5 = 0,
                             int32_t No = 1, int32_t No2 = 1);
    vb::Variant Keys();
    vb::Variant valueS();
    // The indices texts; with 修正 the positions as numbers plus 修正, joined again per entry
    // (拼接index不展开1展开2 = 1) or one element per position.
    vb::Variant indices(int16_t 修正 = 0, int16_t 拼接index不展开1展开2 = 1);
    // The number of live entries, or the entry counter when none is live.
    int32_t length();

    // ---- state the other parts of the class and the tests read ----
    int32_t entryCount() const noexcept { return entries_; }
    const vb::String& separator() const noexcept { return separator_; }
    void setSeparator(vb::String s) { separator_ = std::move(s); }
    bool initialized() const noexcept { return initialized_; }
    // The record of slot s (0 to capacity - 1), or null when the slot was never used.
    const HashSlot* slotAt(int32_t s) const;
    // The slot of the n-th new entry since Initialize.
    const std::vector<int32_t>& orderList() const noexcept { return order_; }
    // Calls f(slotNumber, record) for every live slot, in slot order.
    template <class F>
    void forEachLive(F&& f) const;
    // Cuts arrKey and the order list to the entry counter, as a bulk build ends.
    void trimLists();

    // A fresh instance's state, for tests of the process-wide instance.
    void resetForTests();

private:
    struct Cell {
        int32_t rec = -1;  // index into records_, -1: never used
        uint32_t tag = 0;  // a second hash of the key, so that a probe step rarely compares texts
    };
    static constexpr int kPageBits = 12;
    static constexpr int32_t kPageSize = 1 << kPageBits;
    static constexpr int32_t kPages = (kCapacity + kPageSize - 1) / kPageSize;

    struct Probe {
        int32_t slot = -1;  // -1: the table is full
        bool found = false;
    };
    Probe probe(vb::StringView key, uint32_t tag) const;
    Probe findSlotChecked(const vb::String& key);  // sets infoErr when full
    Cell* cellMut(int32_t s);
    const Cell* cellAt(int32_t s) const;
    void checkLoad();
    // Stores a new entry in slot s (free, or a tombstone after a full circle).
    HashSlot& claim(int32_t s, const vb::String& key, uint32_t tag);
    void recordNewKey(const vb::String& key, int32_t slot);
    bool positionList(int32_t selector, int32_t order, std::vector<vb::String>& positions);
    std::vector<int32_t> selectSlots(const vb::Variant& arg, int32_t selector, int16_t matchType,
                                     bool multi);
    static uint32_t tagOf(vb::StringView key) noexcept;

    bool initialized_ = false;
    std::vector<std::unique_ptr<Cell[]>> pages_;
    std::vector<HashSlot> records_;
    std::vector<int32_t> order_;
    int32_t entries_ = 0;
    vb::String separator_;

    // arrKey, lazily: elements 0 .. keyNames_.size() - 1 are texts, the rest up to
    // keyUpper_ are Empty. A caller's array (or a sorted one) is kept as given in keyRaw_.
    bool keyLazy_ = false;
    std::vector<vb::String> keyNames_;
    int32_t keyUpper_ = -1;
    vb::Variant keyRaw_;
};

template <class F>
void MyHashTable::forEachLive(F&& f) const {
    for (int32_t p = 0; p < kPages; ++p) {
        const Cell* page = pages_.empty() ? nullptr : pages_[size_t(p)].get();
        if (!page) continue;
        for (int32_t i = 0; i < kPageSize; ++i) {
            if (page[i].rec < 0) continue;
            const HashSlot& r = records_[size_t(page[i].rec)];
            if (r.deleted == 0) f(p * kPageSize + i, r);
        }
    }
}

// The one process-wide instance, created on first use.
MyHashTable& myHashTable();

}  // namespace qm
