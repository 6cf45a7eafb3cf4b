// The result switch ByVal1ByRef2 that many methods of the system's classes end with:
//   1            the result is returned; the first argument stays as it was;
//   2            the result is written into the first argument and Empty is returned; a
//                result without elements (ArrayKind -1) empties the caller's array instead,
//                which keeps its element type but loses its bounds;
//   other values nothing is delivered: Empty is returned and the argument is left alone.
#pragma once

#include <cstdint>

#include "runtime/variant.h"

namespace qm {

vb::Variant deliverResult(vb::Variant& firstArg, vb::Variant result, int16_t ByVal1ByRef2);

}  // namespace qm
