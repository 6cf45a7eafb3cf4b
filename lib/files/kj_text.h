// The helper module kj: one-call entries into the class methods with the arguments the
// callers use most fixed in place. This header holds the entries of the text layer; the
// other subsystems declare theirs in their own headers, in the same namespace.
#pragma once

#include <cstdint>

#include "runtime/variant.h"

namespace qm::kj {

// One row or column of `data` as a vector, through the array library's vector reader
// (get_取一维simple with the result returned). returnMode 1 returns the vector; any other
// value writes it into `data` and returns Empty. A range is replaced by its values in the
// caller's variable either way.
vb::Variant GetSimpleArray1D(vb::Variant& data, int32_t index = 1, int16_t 取行1取列2自动3 = 3,
                             int16_t 返一维1返单列2 = 1, int16_t returnMode = 1);
vb::Variant GetSimpleArray1D(vb::Variant&& data, int32_t index = 1, int16_t 取行1取列2自动3 = 3,
                             int16_t 返一维1返单列2 = 1, int16_t returnMode = 1);

// Column letters to numbers and back: MyClass's col with correction 0. The third argument
// is accepted for the callers that pass one and is not read.
vb::Variant ColName(vb::Variant& value,
                    int16_t 自动转换1转为列数2转为列号3_拼接列转为拼接列数4 = 1,
                    const vb::Variant& unused = vb::Variant::missing());
vb::Variant ColName(vb::Variant&& value,
                    int16_t 自动转换1转为列数2转为列号3_拼接列转为拼接列数4 = 1,
                    const vb::Variant& unused = vb::Variant::missing());

}  // namespace qm::kj
