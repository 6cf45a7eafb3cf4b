// MyCollection's filter of one vector by the texts of another, with the positions of what it keeps.
#include "lib/keyed/my_collection.h"

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/keyed/keyed_values.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace qm {

using vb::String;
using vb::Variant;

namespace {

// Gives the text of element i, or an empty string when the element cannot be read or turned into
// text.
String textAt(const Variant& arr, int32_t i) {
    return vb::valueOr([&] { return vb::TextOf(arrayIn(arr).get(i)); }, String());
}

}  // namespace

// A temporary passed as data is forwarded to the lvalue overload; with ByVal1ByRef2 = 2 the kept
// values go into that temporary.
Variant MyCollection::get_Array_一维过滤一维(Variant&& data, const Variant& argS, int16_t mode,
                                             int16_t ByVal1ByRef2, int16_t dedupe) {
    return get_Array_一维过滤一维(data, argS, mode, ByVal1ByRef2, dedupe);
}

Variant MyCollection::get_Array_一维过滤一维(Variant& data, const Variant& argS, int16_t mode,
                                             int16_t ByVal1ByRef2, int16_t dedupe) {
    // When either vector is Empty, the result is Empty and data is left as it was.
    if (data.isEmpty() || argS.isEmpty()) return Variant();

    // Every text of argS is stored in known once; a text seen again is skipped, so the first
    // position stays. Positions run from 0 to ubound.
    auto known = vb::Collection::create();
    vb::resume([&] {
        const int32_t upper = arrayIn(argS).ubound(1);
        for (int32_t i = 0; i <= upper; ++i) {
            const String k = textAt(argS, i);
            if (!known->contains(k)) known->add(Variant(i), Variant(k));
        }
    });

    Variant values, positions;
    vb::resume([&] {
        const int32_t upper = arrayIn(data).ubound(1);
        for (int32_t i = 0; i <= upper; ++i) {
            const bool found = known->contains(textAt(data, i));
            // Mode 1 keeps the elements whose text is in argS, and mode 2 keeps those whose text
            // is not; any other mode keeps nothing. values and positions grow together, one pair
            // per kept element.
            if ((mode == 1 && found) || (mode == 2 && !found)) {
                vb::resume([&] {
                    myArray().myPush(values, arrayIn(data).get(i));
                    myArray().myPush(positions, Variant(i));
                });
            }
        }
    });

    // Duplicates are removed only in mode 1 and only when something was kept, since values stays
    // Empty otherwise. Only values is deduplicated; positions keeps every match.
    if (mode == 1 && dedupe > 0 && values.isArray())
        vb::resume([&] { myArray().myDistinct函数(values, Variant(int32_t(1)), dedupe, 1, Variant(true), 2); });

    // With 2, data is replaced by the kept values, which are Empty when nothing matched, and Empty
    // is returned. With 1, the pair of values and positions is returned. With any other value,
    // Empty is returned and data is unchanged.
    if (ByVal1ByRef2 == 2) {
        data = values;
        return Variant();
    }
    if (ByVal1ByRef2 != 1) return Variant();
    return arr::pairOf(std::move(values), std::move(positions));
}

}  // namespace qm
