// VB arrays: any number of dimensions (the routines use one or two), a lower and upper
// bound per dimension, an element type, and three states kept apart:
//   never sized   - `Dim a() As T` before ReDim: dims() == 0, LBound/UBound raise 9;
//   sized, empty  - e.g. Split(""): one dimension with upper bound = lower bound - 1;
//   filled        - every dimension has at least one element.
// Array is a handle with copy-on-write: copying it (and so copying a Variant holding it)
// is O(1); the storage is cloned when a shared array is written. Objects stored in an
// array stay references.
// Elements are laid out as a SAFEARRAY lays them out: the first index varies fastest.
// That makes ReDim Preserve of the last dimension a plain resize, as in VB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "runtime/ref.h"
#include "runtime/string.h"

namespace vb {

class Variant;
struct ArrayData;

// VarType codes, the numbers VB's VarType function returns.
enum VarType : uint16_t {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbSingle = 4,
    vbDouble = 5,
    vbCurrency = 6,
    vbDate = 7,
    vbString = 8,
    vbObject = 9,
    vbError = 10,
    vbBoolean = 11,
    vbVariant = 12,
    vbDecimal = 14,
    vbByte = 17,
    vbArray = 8192,
};

struct Bound {
    int32_t lower = 0;
    int32_t upper = -1;
    int64_t count() const noexcept { return int64_t(upper) - lower + 1; }
};

class Array {
public:
    // A never-sized array of the given element type (`Dim a() As Variant`).
    Array() noexcept;
    explicit Array(VarType elemType);
    // ReDim a(b1, b2, ...): every element holds the element type's default value.
    Array(VarType elemType, std::initializer_list<Bound> bounds);
    Array(VarType elemType, std::span<const Bound> bounds);

    Array(const Array& o) noexcept;
    Array(Array&& o) noexcept;
    Array& operator=(const Array& o) noexcept;
    Array& operator=(Array&& o) noexcept;
    ~Array();

    // A one-dimensional Variant() from the values, lower bound `lower` (Array(...) uses 0).
    static Array vector(std::vector<Variant> values, int32_t lower = 0);
    // A one-dimensional String() as Split makes it.
    static Array strings(std::vector<String> values, int32_t lower = 0);
    // The same from Variants that each hold a String, taken over as they are: texts made
    // once can be shared by several arrays, and a long list costs no copy per element.
    static Array stringsOf(std::vector<Variant> texts, int32_t lower = 0);
    // A one-dimensional Byte() from the bytes (lower bound 0).
    static Array bytes(std::span<const uint8_t> data);
    // The same from pieces in order, each emptied once copied: a body collected in pieces
    // becomes a Byte() while holding its bytes about once, not twice.
    static Array bytesJoined(std::vector<std::string>& pieces);
    // A two-dimensional Variant() with rows and columns from `lower` (a range's values use 1).
    static Array table(int32_t rows, int32_t cols, int32_t lower = 1);

    VarType elemType() const noexcept;
    int dims() const noexcept;                         // 0: never sized
    bool isSized() const noexcept { return dims() > 0; }
    size_t size() const noexcept;                      // number of elements
    // Elements that have storage: a Variant() reserves the slots that ReDim and ReDim
    // Preserve add (they read Empty) and stores a slot when it is first written or when
    // at() hands out a reference. For tests and benchmarks of that reservation.
    size_t storedCount() const noexcept;
    bool empty() const noexcept { return size() == 0; }

    // Bounds of dimension `dim` (1-based); error 9 when the array has no such dimension.
    Bound bound(int dim = 1) const;
    int32_t lbound(int dim = 1) const { return bound(dim).lower; }
    int32_t ubound(int dim = 1) const { return bound(dim).upper; }
    std::vector<Bound> bounds() const;

    // Element access by subscripts; error 9 when the count of subscripts differs from the
    // number of dimensions or one is outside its bounds. Writing a typed array converts the
    // value to the element type (error 13 or 6 as the conversion raises them).
    Variant get(int32_t i) const;
    Variant get(int32_t i, int32_t j) const;
    Variant get(std::span<const int32_t> subscripts) const;
    void set(int32_t i, Variant v);
    void set(int32_t i, int32_t j, Variant v);
    void set(std::span<const int32_t> subscripts, Variant v);

    // Direct access to a Variant() (or any non-Byte array) element for in-place work;
    // copy-on-write happens here. For a typed array the caller keeps the element type.
    Variant& at(int32_t i);
    Variant& at(int32_t i, int32_t j);
    const Variant& cat(int32_t i) const;
    const Variant& cat(int32_t i, int32_t j) const;

    // Storage order access (first index fastest), as For Each walks an array.
    Variant getLinear(size_t k) const;
    void setLinear(size_t k, Variant v);

    // ReDim: new bounds, contents reset. ReDim Preserve: only the last dimension may
    // change (error 9 otherwise), and the number of dimensions must stay the same.
    void redim(std::initializer_list<Bound> bounds);
    void redim(std::span<const Bound> bounds);
    void redimPreserve(std::initializer_list<Bound> bounds);
    void redimPreserve(std::span<const Bound> bounds);
    // Erase of a dynamic array: back to never sized.
    void erase();

    // Byte() storage, compact. Empty for other element types.
    std::span<const uint8_t> byteData() const noexcept;
    std::span<uint8_t> byteDataMut();

    // True when both handles share the same storage (used by tests of copy-on-write).
    bool sharesStorageWith(const Array& o) const noexcept { return d_ == o.d_; }

private:
    friend class Variant;
    explicit Array(ArrayData* d) noexcept;
    void makeUnique();
    size_t offsetOf(std::span<const int32_t> subscripts) const;

    ArrayData* d_;  // never null; counted through RefCounted
};

// The value of an element type that VB gives an element after ReDim: 0, "", False, Empty…
Variant defaultValueOf(VarType elemType);

}  // namespace vb
