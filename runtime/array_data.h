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
    std::vector<uint8_t> bytes;   // Byte()
};

}  // namespace vb
