// MyArray: the array library. Every routine that handles lists, tables or spreadsheet
// values goes through its one process-wide instance, myArray().
//
// Value model shared by all of its methods:
//   - a vector is a one-dimensional array with positions from 0, a table a two-dimensional
//     array with rows and columns from 1 (as a spreadsheet range's values are);
//   - a spreadsheet range (type name "Range") counts as its Value; a SeleniumBasic list
//     (type name "List") is an ordered list of its own kind;
//   - methods continue past run-time errors and return what they have built, unless a
//     method says otherwise.
#pragma once

#include <cstdint>

#include "runtime/variant.h"

namespace qm {

// The shape code of a value as the array library sees it (arr_get_具体数组种类).
enum ArrayKind : int16_t {
    kKindEmpty = -1,           // Empty, or an array without a first element to look at
    kKindNotArray = 0,         // any other single value or object
    kKindVector = 1,           // one dimension
    kKindVectorOfArrays = 11,  // one dimension, the first element is itself an array
    kKindTable = 2,            // two (or more) dimensions, or a range of several cells
    kKindTableOfArrays = 22,   // two (or more) dimensions, the first cell is an array
    kKindList = 4,             // a SeleniumBasic List object
};

class MyArray {
public:
    MyArray() = default;
    MyArray(const MyArray&) = delete;
    MyArray& operator=(const MyArray&) = delete;

    // The ArrayKind of `data`, as a Variant holding an Integer. Never fails.
    vb::Variant arr_get_具体数组种类(const vb::Variant& data);

    // 0 not an array, 1 one dimension (also an array without bounds), 2 two or more
    // dimensions or a range. Never fails.
    int16_t arr_is_1维or2维(const vb::Variant& arr);

    // A Variant holding True when `data` is an array of any element type, shape and size,
    // one without bounds included; a range object is not an array.
    vb::Variant arr_is_是否数组(const vb::Variant& data);

    // `data` rebased so that every dimension starts at `num_下标`, as a new Variant() with
    // the same contents (objects stay shared references), delivered by ByVal1ByRef2.
    // A missing `num_下标`, or an array already based there, gives `data` itself and writes
    // nothing. Does not trap: a value that is not an array raises 13, an array without
    // bounds 9, an array without elements that would have to move 9, a bound beyond Long 6.
    vb::Variant get_Array下标修正(vb::Variant& data,
                                  const vb::Variant& num_下标 = vb::Variant::missing(),
                                  int16_t ByVal1ByRef2 = 1);
    // The same for a value that is no caller's variable: as VB passing an expression by
    // reference, a write-back goes nowhere.
    vb::Variant get_Array下标修正(vb::Variant&& data,
                                  const vb::Variant& num_下标 = vb::Variant::missing(),
                                  int16_t ByVal1ByRef2 = 1);

    // A vector with positions 0 to `num_主一维上标`, each element its own sub-array with every
    // cell Empty: positions 0 to `num_子行上标` (嵌套一维1嵌套二维2 = 1), rows 1 to
    // `num_子行上标` by columns 1 to `num_子列上标` (2), or an array without bounds (any
    // other value). Bounds that cannot be allocated leave that array without bounds.
    vb::Variant Dim一维_嵌套一二维数组(int32_t num_主一维上标, int32_t num_子行上标,
                                       int32_t num_子列上标, int16_t 嵌套一维1嵌套二维2);

    // ---- Normalising, building, pushing and popping, index lists, selection, joining ----
    // (keep these members together: the second group below grows separately)

    // ---- end of the first group ----



    // ---- Filters, slices, finds, sorts, distinct values, column writes, sums, conversions ----

    // One operation on every element of a vector, or every cell of column `Column` of a
    // table: 1 assign `text`, 2 add the leading numbers, 3 `text` in front, 4 `text` behind,
    // 5 number the positions (each number passes through `text`), 6 drop the elements
    // without text (vectors only). Nested elements (`遇子数组赋值1忽略2穿透3`) are
    // overwritten (1), skipped by operations 1 and 5 (2), or entered (3). Works on a copy;
    // ByVal1ByRef2 2 (the default) replaces `data_1` by it, 1 returns it.
    vb::Variant arr某列清空或赋值(vb::Variant& data_1, int16_t Column, vb::Variant& text,
                                  int16_t 赋值1求和2text在前3text在后4赋值index5一维除空6 = 1,
                                  int16_t 遇子数组赋值1忽略2穿透3 = 1, int16_t ByVal1ByRef2 = 2);
    // The same with a `text` that is no caller's variable.
    vb::Variant arr某列清空或赋值(vb::Variant& data_1, int16_t Column = 1,
                                  vb::Variant&& text = vb::Variant(u""),
                                  int16_t 赋值1求和2text在前3text在后4赋值index5一维除空6 = 1,
                                  int16_t 遇子数组赋值1忽略2穿透3 = 1, int16_t ByVal1ByRef2 = 2);

    // The largest (1) or smallest (2) numeric element of a vector counted from 0, or its
    // index (返值1_最值返index2 = 2; the earliest of equal extremes), or the sum of the
    // numeric elements (3). Element 0 starts the race, so it should be a number.
    vb::Variant myMaxMinSum函数(const vb::Variant& arr_1D, int16_t Max1_Min2_Sum3 = 1,
                                int16_t 返值1_最值返index2 = 1);

    // The sum of a vector, or of column `col_计算` of a table (a range by its values): each
    // element's text without blanks and commas, read as a number; what does not read adds
    // nothing. Nested elements add nothing (1) or are entered (2). A Double once anything
    // was added, otherwise the Integer 0.
    vb::Variant mySum函数(const vb::Variant& data1, int16_t col_计算 = 1,
                          int16_t 遇子数组忽略1穿透2 = 1);

    // A stretch of a vector (R1 first, C1 last position; open ends are the ends, negative
    // positions count back with -1 the last), or of a table: rows R1..R2 (取行1), columns
    // C1..C2 (取列2, the default) or the block (取方阵3); a negative table bound p stands for
    // rows + p (cols + p). A one-row or one-column band comes back as a vector. The bounds
    // are normalised in the caller's variables. Nothing to cut: Empty.
    vb::Variant mySlice函数(vb::Variant& data, vb::Variant& R1, vb::Variant& C1, vb::Variant& R2,
                            vb::Variant& C2, int16_t 取行1取列2取方阵3 = 2,
                            int16_t ByVal1ByRef2 = 1);
    // The same with bounds that are no caller's variables.
    vb::Variant mySlice函数(vb::Variant& data, vb::Variant&& R1 = vb::Variant(u""),
                            vb::Variant&& C1 = vb::Variant(u""),
                            vb::Variant&& R2 = vb::Variant(u""),
                            vb::Variant&& C2 = vb::Variant(u""), int16_t 取行1取列2取方阵3 = 2,
                            int16_t ByVal1ByRef2 = 1);

    // ---- end of the second group ----
};

// The one process-wide instance, created on first use.
MyArray& myArray();

}  // namespace qm
