// The helper module kj: one-call entries into the class methods with the arguments the
// callers use most fixed in place. This header holds the entries of the text layer; the
// other subsystems declare theirs in their own headers, in the same namespace.
#pragma once

#include <cstdint>

#include "runtime/string.h"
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

// The system's logging route: debug_print with the same arguments. Mode 1 (printing) shows
// and keeps nothing; modes 2 and 3 return the rendering. Empty when the rendering fails.
vb::Variant dp(const vb::Variant& data, const vb::Variant& data_2 = vb::Variant::missing(),
               const vb::Variant& data_3 = vb::Variant::missing(), int16_t 打印1返字符串2返分行一维数组3 = 1,
               vb::StringView 一级分隔符 = u"tab", vb::StringView 二级分隔符 = u"|",
               vb::StringView 行分隔符 = u"chr(13)", bool 预先打印 = false,
               vb::StringView 数组分隔符 = u" □ ");

}  // namespace qm::kj
