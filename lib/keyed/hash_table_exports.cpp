// The exports of MyHashTable: every one walks the live slots in slot order.
#include <vector>

#include "lib/array/array_access.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/kj_text.h"
#include "lib/keyed/my_hash_table.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::Array;
using vb::Bound;
using vb::String;
using vb::Variant;

namespace {

// A table never filled: the message goes to the logging route, which in mode 1 shows and
// keeps nothing; the caller sees only Empty.
Variant emptyTable() {
    kj::dp(Variant(u"哈希表当前元素数为0！"), Variant::missing(), Variant::missing(), 1);
    return Variant();
}

}  // namespace

// Returns the slots that pass, in the slot order forEachLive walks. Selector 0 takes every live
// slot and 1 tests the key. Selector 2, and any other selector when multi is false, tests the
// value; with multi, 3 to 5 test valueN(2) to valueN(4), and other selectors test the empty text.
std::vector<int32_t> MyHashTable::selectSlots(const Variant& arg, int32_t selector, int16_t matchType,
                                              bool multi) {
    std::vector<int32_t> selected;
    // Room is made up front for every counted entry.
    selected.reserve(size_t(entries_) + 1);
    forEachLive([&](int32_t slot, const HashSlot& r) {
        if (selector == 0) {
            selected.push_back(slot);
            return;
        }
        String candidate;
        if (selector == 1) {
            candidate = r.key;
        } else if (!multi || selector == 2) {
            candidate = vb::TextOf(r.value);  // a value without a text form is tested as ""
        } else if (selector >= 3 && selector <= 5) {
            candidate = vb::TextOf(r.valueN(selector - 1));
        }
        Variant answer = myClassCondition().is_True_文本与参数判断(
            Variant(candidate), arg, matchType, 3, u",", 2, 1, int32_t(selected.size()) - 1, false, 1);
        // An answer that cannot convert to a Boolean counts as no match.
        if (vb::valueOr([&] { return vb::CBool(answer); }, false)) selected.push_back(slot);
    });
    return selected;
}

// No picks the layout: 1 is an n-by-3 table of key, value and indices, 2 a vector of three
// vectors; No2 is the match type. Entries with no slot selected give a table of no rows.
Variant MyHashTable::GetAll(const Variant& arg, int32_t selector, int32_t No, int16_t No2) {
    if (entries_ == 0) return emptyTable();
    // This comes after the entry-count test, so an empty table still reports through emptyTable
    // whatever No is.
    if (No != 1 && No != 2) return Variant();
    const std::vector<int32_t> slots = selectSlots(arg, selector, No2, false);
    const int32_t n = int32_t(slots.size());
    if (No == 1) {
        Array t(vb::vbVariant, {Bound{1, n}, Bound{1, 3}});
        for (int32_t i = 1; i <= n; ++i) {
            const HashSlot& r = *slotAt(slots[size_t(i - 1)]);
            t.at(i, 1) = Variant(r.key);
            t.at(i, 2) = r.value;
            t.at(i, 3) = Variant(r.indices);
        }
        return Variant(std::move(t));
    }
    std::vector<Variant> keys, values, idx;
    for (int32_t s : slots) {
        const HashSlot& r = *slotAt(s);
        keys.emplace_back(r.key);
        values.push_back(r.value);
        idx.emplace_back(r.indices);
    }
    return arr::vectorOf(
        {arr::vectorOf(std::move(keys)), arr::vectorOf(std::move(values)), arr::vectorOf(std::move(idx))});
}

Variant MyHashTable::GetAll_multi(const Variant& arg, int32_t selector, int32_t No, int32_t No2) {
    if (entries_ == 0) return emptyTable();
    if (No != 1 && No != 2) return Variant();
    const std::vector<int32_t> slots = selectSlots(arg, selector, int16_t(No2), true);
    const int32_t n = int32_t(slots.size());
    // The layout needs the key, value and indices columns even when colCount says less.
    const int32_t columns = colCount > 3 ? (colCount < 6 ? colCount : 6) : 3;
    if (No == 1) {
        Array t(vb::vbVariant, {Bound{1, n}, Bound{1, columns}});
        for (int32_t i = 1; i <= n; ++i) {
            const HashSlot& r = *slotAt(slots[size_t(i - 1)]);
            t.at(i, 1) = Variant(r.key);
            t.at(i, 2) = r.value;
            t.at(i, 3) = Variant(r.indices);
            // Columns 4 to 6 hold valueN(2) to valueN(4).
            for (int32_t c = 4; c <= columns; ++c) t.at(i, c) = r.valueN(c - 2);
        }
        return Variant(std::move(t));
    }
    // There are always six parts, and those past columns keep the Empty elements that resize gave
    // them, so layout 2 has the same length whatever colCount is.
    std::vector<Variant> parts[6];
    for (auto& part : parts) part.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const HashSlot& r = *slotAt(slots[size_t(i)]);
        parts[0][size_t(i)] = Variant(r.key);
        parts[1][size_t(i)] = r.value;
        parts[2][size_t(i)] = Variant(r.indices);
        for (int32_t c = 4; c <= columns; ++c) parts[c - 1][size_t(i)] = r.valueN(c - 2);
    }
    std::vector<Variant> out;
    for (auto& part : parts) out.push_back(arr::vectorOf(std::move(part)));
    return arr::vectorOf(std::move(out));
}

// Once entries were added, a table whose entries were all removed gives an empty vector, not
// Empty.
Variant MyHashTable::Keys() {
    if (entries_ == 0) return emptyTable();
    std::vector<Variant> out;
    forEachLive([&](int32_t, const HashSlot& r) { out.emplace_back(r.key); });
    return arr::vectorOf(std::move(out));
}

Variant MyHashTable::valueS() {
    if (entries_ == 0) return emptyTable();
    std::vector<Variant> out;
    forEachLive([&](int32_t, const HashSlot& r) { out.push_back(r.value); });
    return arr::vectorOf(std::move(out));
}

// 修正 shifts each index by adding it. An index without a comma gives one item; one with commas is
// split and then rejoined (mode 1) or spread into separate items (any other mode), so the result
// can hold more items than entries. For example, "3,7" with -1 gives "2,6" or the two items 2 and
// 6.
Variant MyHashTable::indices(int16_t 修正, int16_t 拼接index不展开1展开2) {
    if (entries_ == 0) return emptyTable();
    const Variant shift(修正);
    auto adjusted = [&](const String& part) {
        // A part that Add cannot take becomes Empty.
        return vb::valueOr([&] { return vb::Add(Variant(part), shift); }, Variant());
    };
    std::vector<Variant> out;
    forEachLive([&](int32_t, const HashSlot& r) {
        const String& t = r.indices;
        // A shift of 0 returns the stored text without any arithmetic.
        if (修正 == 0) {
            out.emplace_back(t);
        } else if (t.find(u',') == String::npos) {
            out.push_back(adjusted(t));
        } else {
            Array parts = vb::Split(t, u",");
            if (拼接index不展开1展开2 == 1) {
                String joined;
                for (size_t k = 0; k < parts.size(); ++k) {
                    const String part(parts.getLinear(k).str());
                    Variant v = adjusted(part);
                    if (k > 0) joined += u',';
                    joined += v.isEmpty() ? part : vb::TextOf(v);  // a part that is no number stays
                }
                out.emplace_back(joined);
            } else {
                // In spread mode a part that is no number becomes an Empty item.
                for (size_t k = 0; k < parts.size(); ++k) out.push_back(adjusted(String(parts.getLinear(k).str())));
            }
        }
    });
    return arr::vectorOf(std::move(out));
}

// When no slot is live, the answer is entries_, which counts entries added: a table with two added
// and both removed reads 2, and one never filled reads 0.
int32_t MyHashTable::length() {
    int32_t live = 0;
    forEachLive([&](int32_t, const HashSlot&) { ++live; });
    return live == 0 ? entries_ : live;
}

}  // namespace qm
