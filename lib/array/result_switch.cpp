#include "lib/array/result_switch.h"

#include "lib/array/my_array.h"

namespace qm {

vb::Variant deliverResult(vb::Variant& firstArg, vb::Variant result, int16_t ByVal1ByRef2) {
    switch (ByVal1ByRef2) {
        case 1:
            return result;
        case 2:
            if (myArray().arr_get_具体数组种类(result).integer() != kKindEmpty) {
                firstArg = std::move(result);
            } else if (firstArg.isArray()) {
                // Emptied, not replaced: a String() stays a String() for the caller's
                // later ReDim and TypeName tests.
                firstArg = vb::Array(firstArg.array().elemType());
            } else {
                // A caller's variable that held no array gets the "no result" value.
                firstArg = vb::Variant();
            }
            return {};
        default:
            return {};
    }
}

}  // namespace qm
