// MyCollection: an index of the distinct values of a list, or of key columns of a table, in
// a Collection keyed by text (letter case ignored), returned with the distinct keys, the
// values that belong to them and their source positions. Also a key test and the filter of
// one list by another. Used through one process-wide instance, myCollection(); every build
// also leaves its result in the global clt().
//
// The build result is a vector 0 to 8:
//   0 information: (dimensions, upper bound of the source, distinct keys, description)
//   1 the Collection (item: the source position of the key's first recorded occurrence)
//   2 keys, 3 items (value texts), 4 positions: vectors from 0 (newColl_仅集合) or
//     SeleniumBasic lists from 1 (newColl)
//   5 the key text of every source position, 6 its value text (a vector: the position)
//   7, 8 Empty
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyCollection {
public:
    MyCollection() = default;
    MyCollection(const MyCollection&) = delete;
    MyCollection& operator=(const MyCollection&) = delete;

    // Duplicate mode `No`: 1 keep the first occurrence, 2 the last (the source is visited
    // backwards), 3 all (items joined by `分隔符`, positions by ","), 4 the collection only.
    // `num_key` is a column number or an array of them (the key is then each listed cell's
    // text after the separator); `num_value` a column number. The separator word "tab" is
    // the tab character, written back into the caller's variable.
    vb::Variant newColl_仅集合(const vb::Variant& data_range,
                               const vb::Variant& data_range2 = vb::Variant::missing(),
                               const vb::Variant& num_key = vb::Variant(int32_t(1)),
                               const vb::Variant& num_value = vb::Variant(int32_t(2)),
                               int16_t No = 3, vb::String&& 分隔符 = u"tab");
    vb::Variant newColl_仅集合(const vb::Variant& data_range, const vb::Variant& data_range2,
                               const vb::Variant& num_key, const vb::Variant& num_value,
                               int16_t No, vb::String& 分隔符);

    // The same index built forwards into SeleniumBasic lists; mode 2 replaces a known key's
    // item and position, 3 extends them; another mode records nothing. A table's rows are
    // recorded at position row - 1.
    vb::Variant newColl(const vb::Variant& data_range,
                        const vb::Variant& data_range2 = vb::Variant::missing(),
                        const vb::Variant& num_key = vb::Variant(int32_t(1)),
                        const vb::Variant& num_value = vb::Variant(int32_t(2)),
                        int16_t 留首项1留尾项2留全部3 = 3, vb::String&& 分隔符 = u"tab");
    vb::Variant newColl(const vb::Variant& data_range, const vb::Variant& data_range2,
                        const vb::Variant& num_key, const vb::Variant& num_value,
                        int16_t 留首项1留尾项2留全部3, vb::String& 分隔符);

    // Whether the collection `obj` (missing: the one of the last build, in clt) holds an
    // item under `Key`. Never fails.
    bool Exists(const vb::Variant& obj, const vb::String& Key);
    bool Exists(const vb::String& Key) { return Exists(vb::Variant::missing(), Key); }

    // The elements of `data` whose text is (mode 1) or is not (mode 2) among the texts of
    // `argS`, with their positions in `data`: the pair (1 values, 2 positions). In mode 1,
    // `留下数组时_不去重0去重留首1留尾2` above 0 makes the values distinct (first or last kept).
    // ByVal1ByRef2 1 returns the pair; 2 writes the values into `data` and returns Empty.
    // An Empty `data` or `argS` gives Empty and changes nothing.
    vb::Variant get_Array_一维过滤一维(vb::Variant& data, const vb::Variant& argS,
                                       int16_t 返交集数组1_返data独有数组2 = 1,
                                       int16_t ByVal1ByRef2 = 1,
                                       int16_t 留下数组时_不去重0去重留首1留尾2 = 0);
    vb::Variant get_Array_一维过滤一维(vb::Variant&& data, const vb::Variant& argS,
                                       int16_t 返交集数组1_返data独有数组2 = 1,
                                       int16_t ByVal1ByRef2 = 1,
                                       int16_t 留下数组时_不去重0去重留首1留尾2 = 0);
};

// The one process-wide instance, created on first use.
MyCollection& myCollection();

// The result array of the last MyCollection build (Empty before the first).
vb::Variant& clt();

}  // namespace qm
