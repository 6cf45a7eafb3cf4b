#include "lib/array/my_array.h"

#include <limits>
#include <vector>

#include "lib/array/result_switch.h"
#include "lib/files/my_class_files.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

namespace {

bool hasTypeName(const vb::Variant& v, vb::StringView name) {
    return v.isObject() && !v.isNothing() && v.objectPtr()->typeName() == name;
}

// The shape of an array value. An array with no first element to look at (never sized, or
// sized without elements, whatever its element type) is -1: callers test -1 for "nothing
// to work on", and any other code would send them indexing into an empty array. Three or
// more dimensions count as a table, as the dimension test counts them.
int16_t kindOfArray(const vb::Array& a) {
    if (!a.isSized() || a.empty()) return kKindEmpty;
    // Storage offset 0 is the element at the lower bound of every dimension.
    const bool firstIsArray = a.getLinear(0).isArray();
    if (a.dims() == 1) return firstIsArray ? kKindVectorOfArrays : kKindVector;
    return firstIsArray ? kKindTableOfArrays : kKindTable;
}

// An object that cannot answer its type name or its values has no shape to offer.
int16_t kindOf(const vb::Variant& data) {
    return vb::valueOr(
        [&]() -> int16_t {
            if (hasTypeName(data, u"List")) return kKindList;
            if (data.isEmpty()) return kKindEmpty;
            if (data.isArray()) return kindOfArray(data.array());
            if (hasTypeName(data, u"Range")) {
                // A range counts as its values: several cells give a table; one cell gives a
                // single value, which is no array.
                vb::Variant cells = vb::callByName(data, u"Value", vb::CallKind::Get, {});
                return cells.isArray() ? kindOfArray(cells.array()) : int16_t(kKindNotArray);
            }
            return kKindNotArray;
        },
        int16_t(kKindNotArray));
}

// The new bounds of a rebased dimension; error 6 when the upper one leaves Long's range.
vb::Bound movedBound(const vb::Bound& b, int32_t newLower) {
    const int64_t upper = int64_t(newLower) + (int64_t(b.upper) - b.lower);
    if (upper > std::numeric_limits<int32_t>::max() || upper < std::numeric_limits<int32_t>::min())
        vb::raise(vb::err::Overflow);
    return vb::Bound{newLower, int32_t(upper)};
}

// `bounds` as an array with all cells Empty, or an array without bounds when VB's ReDim
// would refuse them (an upper bound below its lower one) or they cannot be allocated.
vb::Array allocateOrUnsized(std::initializer_list<vb::Bound> bounds) {
    for (const vb::Bound& b : bounds)
        if (b.upper < b.lower) return vb::Array(vb::vbVariant);
    return vb::valueOr([&] { return vb::Array(vb::vbVariant, bounds); }, vb::Array(vb::vbVariant));
}

}  // namespace

vb::Variant MyArray::arr_get_具体数组种类(const vb::Variant& data) {
    return vb::Variant(kindOf(data));
}

int16_t MyArray::arr_is_1维or2维(const vb::Variant& arr) {
    bool range = false;
    if (!vb::resume([&] { range = hasTypeName(arr, u"Range"); })) return 0;
    if (range) return 2;
    if (!arr.isArray()) return 0;
    return arr.array().dims() >= 2 ? 2 : 1;
}

vb::Variant MyArray::arr_is_是否数组(const vb::Variant& data) {
    return vb::Variant(data.isArray());
}

vb::Variant MyArray::get_Array下标修正(vb::Variant& data, const vb::Variant& num_下标,
                                       int16_t ByVal1ByRef2) {
    if (myClassFiles().is_Missing(num_下标)) return data;

    if (!data.isArray()) vb::raise(vb::err::TypeMismatch);
    const vb::Array& source = data.array();
    const std::vector<vb::Bound> bounds = source.bounds();
    if (bounds.empty()) vb::raise(vb::err::SubscriptOutOfRange);
    const int32_t newLower = vb::CLng(num_下标);

    // Only the first dimension decides, as callers have always seen it: a table whose rows
    // already start at the base comes back as it is, even when its columns do not.
    const bool alreadyThere = bounds.front().lower == newLower;
    if (alreadyThere) return data;

    // VB cannot allocate an array without elements, so moving one fails as ReDim does.
    if (source.empty()) vb::raise(vb::err::SubscriptOutOfRange);

    std::vector<vb::Bound> moved;
    moved.reserve(bounds.size());
    for (const vb::Bound& b : bounds) moved.push_back(movedBound(b, newLower));

    // Rebasing keeps the storage order, so the elements are copied position by position.
    vb::Array rebased(vb::vbVariant, moved);
    const size_t n = source.size();
    for (size_t k = 0; k < n; ++k) rebased.setLinear(k, source.getLinear(k));

    return deliverResult(data, vb::Variant(std::move(rebased)), ByVal1ByRef2);
}

vb::Variant MyArray::get_Array下标修正(vb::Variant&& data, const vb::Variant& num_下标,
                                       int16_t ByVal1ByRef2) {
    vb::Variant temporary(std::move(data));
    return get_Array下标修正(temporary, num_下标, ByVal1ByRef2);
}

vb::Variant MyArray::Dim一维_嵌套一二维数组(int32_t num_主一维上标, int32_t num_子行上标,
                                            int32_t num_子列上标, int16_t 嵌套一维1嵌套二维2) {
    vb::Array main = allocateOrUnsized({vb::Bound{0, num_主一维上标}});
    if (!main.isSized()) return vb::Variant(std::move(main));

    vb::Array sub(vb::vbVariant);
    if (嵌套一维1嵌套二维2 == 1)
        sub = allocateOrUnsized({vb::Bound{0, num_子行上标}});
    else if (嵌套一维1嵌套二维2 == 2)
        sub = allocateOrUnsized({vb::Bound{1, num_子行上标}, vb::Bound{1, num_子列上标}});

    // Each element shares the template until it is written (copy-on-write), so every
    // element is still an array of its own.
    for (int64_t i = 0; i <= num_主一维上标; ++i) main.at(int32_t(i)) = vb::Variant(sub);
    return vb::Variant(std::move(main));
}

MyArray& myArray() {
    static MyArray instance;
    return instance;
}

}  // namespace qm
