// The index complement: get_Array_index取反.
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "lib/keyed/my_collection.h"
#include "runtime/convert.h"

namespace qm {

vb::Variant MyArray::get_Array_index取反(vb::Variant& index, int32_t 上标, int32_t 下标, int16_t ByVal1ByRef2) {
    const int64_t n = int64_t(上标) - 下标 + 1;
    vb::Variant result;
    if (arr_get_具体数组种类(index).integer() == kKindEmpty) {
        // No list: the whole interval.
        result = n > 0 && n <= kMaxGeneratedEntries ? get_Array创建数组(int32_t(n), 下标, 1, {}, 1, 1) : vb::Variant();
    } else if (index.isArray() && n > 0 && n <= kMaxGeneratedEntries) {
        // Always the difference: a list of n entries may repeat some and miss others. The
        // collection of the list's texts stays in clt, as every build leaves it.
        vb::String separator = u"tab";
        myCollection().newColl_仅集合(index, vb::Variant::missing(), vb::Variant(int32_t(1)), vb::Variant(int32_t(2)), 1,
                                     separator);
        std::vector<vb::Variant> missing;
        for (int64_t j = 下标; j <= 上标; ++j)
            if (!myCollection().Exists(vb::CStr(vb::Variant(int32_t(j))))) missing.emplace_back(int32_t(j));
        if (!missing.empty()) result = arr::vectorOf(std::move(missing));
    }
    return deliverResult(index, std::move(result), ByVal1ByRef2);
}

}  // namespace qm
