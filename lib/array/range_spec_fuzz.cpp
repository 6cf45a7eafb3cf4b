// Arbitrary text as a row or column specification: the parser returns a value, a list or
// nothing, never crashes, never hangs, and never expands beyond its bound.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/array/my_array.h"
#include "runtime/string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the count (a small one, or a large one) and
    // the offset; the rest is the specification.
    const int32_t count = data[0] < 250 ? int32_t(data[0]) : 100000 + int32_t(data[0]);
    const int16_t offset = int16_t(int8_t(data[1]));
    vb::Variant spec(vb::fromUtf8(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2)));
    const vb::Variant got = qm::myArray().get_arr_字母数字区间解析(spec, count, offset);
    if (got.isArray() && got.array().size() > size_t(qm::MyArray::kMaxGeneratedEntries) * 64) std::abort();
    return 0;
}
