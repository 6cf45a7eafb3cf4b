// The storage behind an Array handle; shared by array.cpp and variant.cpp only.
#pragma once

#include <vector>

#include "runtime/array.h"
#include "runtime/ref.h"
#include "runtime/variant.h"

namespace vb {

struct ArrayData : RefCounted {
    VarType elemType = vbVariant;
    std::vector<Bound> bounds;    // empty: never sized
    std::vector<Variant> items;   // every element type but Byte
    // Variant() only: the last `unwritten` elements in storage order hold Empty and have no
    // storage yet. ReDim and ReDim Preserve of a Variant() reserve their new slots this way,
    // so a large reservation (the appenders' 100,000 or 3,000,001 slots) costs nothing until
    // written, and writing slot after slot grows `items` geometrically.
    size_t unwritten = 0;
    std::vector<uint8_t> bytes;   // Byte()
};

}  // namespace vb
