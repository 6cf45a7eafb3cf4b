/*
 * Thin kj entries: GetSimpleArray1D reads one row or column through the array library and then
 * either returns it or writes it back into data, and ColName forwards to MyClassFiles::col with
 * correction 0. Each rvalue overload binds its temporary to the lvalue overload, so a write-back
 * into that temporary goes nowhere.
 */
#include "lib/files/kj_text.h"

#include "lib/array/my_array.h"
#include "lib/files/my_class_files.h"
#include "runtime/resume.h"

namespace qm::kj {

using vb::Variant;

Variant GetSimpleArray1D(Variant& data, int32_t index, int16_t mode, int16_t form,
                         int16_t returnMode) {
    Variant vector;
    // A failed call leaves the caller's value alone, whatever the return mode.
    if (!vb::resume([&] { vector = myArray().get_取一维simple(data, index, mode, form, 1); }))
        return {};
    if (returnMode == 1) return vector;
    data = std::move(vector);
    return {};
}

Variant GetSimpleArray1D(Variant&& data, int32_t index, int16_t mode, int16_t form,
                         int16_t returnMode) {
    return GetSimpleArray1D(data, index, mode, form, returnMode);
}

Variant ColName(Variant& value, int16_t mode, const Variant&) {
    return myClassFiles().col(value, mode, 0);
}

Variant ColName(Variant&& value, int16_t mode, const Variant& unused) {
    return ColName(value, mode, unused);
}

}  // namespace qm::kj
