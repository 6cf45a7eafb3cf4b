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

    // -- Any input as a vector --

    // `data` as a vector: a range variable is first replaced by the range's values (in the
    // caller's variable, whatever ByVal1ByRef2 says); a value that is not an array gives a
    // vector holding it; an array goes through get_取一维simple_byval. Delivered by
    // ByVal1ByRef2.
    vb::Variant get_取一维simple(vb::Variant& data, int32_t index = 1, int16_t 取行1取列2自动3 = 3,
                                 int16_t 返一维1返单列2 = 1, int16_t ByVal1ByRef2 = 1);
    vb::Variant get_取一维simple(vb::Variant&& data, int32_t index = 1, int16_t 取行1取列2自动3 = 3,
                                 int16_t 返一维1返单列2 = 1, int16_t ByVal1ByRef2 = 1);

    // The extractor: containers ("ArrayList", "SortedList", "Collection", "Dictionary") read
    // through their members, a range through its Value; a one-dimensional array itself
    // (shape 1, own bounds) or as a one-column table (shape 2, rows from 1); of a table, row
    // or column `index` counted from 1 whatever its lower bounds (1 row, 2 column, 3 the
    // only column, else the only row, else column `index`). Shape 2 of a table's row or
    // column is a column pair (columns 0 and 1, the values in column 1).
    vb::Variant get_取一维simple_byval(const vb::Variant& data, int32_t index = 1,
                                       int16_t 取行1取列2自动3_自动优先取列 = 3,
                                       int16_t 返一维1返单列2 = 1);

    // get_取一维simple(data, 1, 3, 1, 1).
    vb::Variant array_(vb::Variant& data);
    vb::Variant array_(vb::Variant&& data);

    // Mode 1: a range gives its Value, an array comes back as it is, any other value is split
    // at `分隔符` (a String(); nothing when it has no text form) or, with no separator, becomes
    // a vector holding it. Mode 2: one row of a table (or a vector) as a column pair; mode 3:
    // one column of a table as a vector; mode 4: the table transposed (a vector as mode 2).
    // Tables are addressed from 1 whatever their bounds. Anything else: an unallocated array.
    vb::Variant get_arr_传入数据数组化(const vb::Variant& argS, int16_t num = 1,
                                       int16_t 自动1指定行转置2指定列转置3整体转置4 = 1,
                                       const vb::String& 分隔符 = {});

    // -- Appending, popping, reversing --

    // Appends `element` at the upper end of the vector in `data` (Empty or never sized:
    // a new vector from 0; the lower bound is kept). Amortised O(1). A value that is not a
    // vector is left alone. Mode 2 also returns the grown array.
    vb::Variant myPush(vb::Variant& data, const vb::Variant& element, int16_t 仅byref模式1_同时返回2 = 1);

    // Appender for long runs: reserves 100,000 slots when a run opens, grows by 1.5; the call
    // without `ele` closes the run and trims `data` to what was appended. One run is open at
    // a time in the process (the state lives in this instance).
    void Push(vb::Variant& data, const vb::Variant& ele = vb::Variant::missing());

    // Appender with one fixed reservation of positions 0 to 3,000,000; 添加1除余2 = 2 (or a
    // numeric `data`, read as that code) closes the run and trims `data`.
    vb::Variant myPush_fast(vb::Variant& data, const vb::Variant& ele = vb::Variant(),
                            int16_t 添加1除余2 = 1);

    // A text: the part before the last `str_分隔符`, split at it. An array: the text forms of
    // its elements (storage order, first dimension fastest) without the last, as a String()
    // from 0; anything else gives a vector without elements.
    vb::Variant myPop函数(const vb::Variant& data, const vb::String& str_分隔符 = {});

    // Reverses a vector, the rows of a table (col 0: a table from 1) or one column of a table
    // (col: a vector, last row first). A SeleniumBasic List is reversed in place and Empty
    // returned. Delivered by ByVal1ByRef2 otherwise.
    vb::Variant myReverse函数(vb::Variant& argS, int16_t col = 0, int16_t ByVal1ByRef2 = 1);

    // -- Joining arrays to text --
    // Separators are taken by reference: a separator word ("chr(9)", "chr(10)", "tab",
    // "换行符", each joiner knowing only its own) is replaced by its character in the caller's
    // variable too. The StringView forms are for literal separators. A cell is written as its
    // text form (Empty as ""); a cell that is an array, an object or Null makes its line fail.

    // A table (or a range's values) as lines: rows across (1) or columns down (2); one text
    // (1, Empty when there is no line) or the list of lines (2); 不忽略空值1忽略首行列空值2 other
    // than 1 drops lines whose leading cell is empty. A line that fails is left out.
    vb::Variant get_String_接拼二维纯数组(const vb::Variant& data, vb::String& 列分隔符, vb::String& 行分隔符,
                                        int16_t 横向拼接1纵向拼接2 = 1, int16_t 返字符串1返一维数组2 = 1,
                                        int16_t 不忽略空值1忽略首行列空值2 = 1);
    vb::Variant get_String_接拼二维纯数组(const vb::Variant& data, vb::StringView 列分隔符,
                                        vb::StringView 行分隔符, int16_t 横向拼接1纵向拼接2 = 1,
                                        int16_t 返字符串1返一维数组2 = 1,
                                        int16_t 不忽略空值1忽略首行列空值2 = 1);

    // A table's rows joined; mode 2 writes nested cells (a vector joined by 次级列分隔符, a table
    // rows across with line feeds, a List's values). A row that cannot be joined is an empty
    // line in mode 2 and left out in mode 1.
    vb::String get_String_接拼二维(const vb::Variant& data, vb::String& 列分隔符, vb::String& 行分隔符,
                                 vb::String& 次级列分隔符, int16_t 纯二维1含嵌套二维2 = 1);
    vb::String get_String_接拼二维(const vb::Variant& data, vb::StringView 列分隔符, vb::StringView 行分隔符,
                                 vb::StringView 次级列分隔符, int16_t 纯二维1含嵌套二维2 = 1);

    // One line per element of a vector (or of a List's values): a row vector joined by
    // 列分隔符, a table joined rows across; mode 2 also writes nested cells. The empty text when
    // a line cannot be joined or `data1` is not a vector.
    vb::String get_String_接拼一维嵌套(const vb::Variant& data1, vb::String& 列分隔符, vb::String& 行分隔符,
                                     vb::String& 次级列分隔符, int16_t 行结构一致1不一致2 = 1);
    vb::String get_String_接拼一维嵌套(const vb::Variant& data1, vb::StringView 列分隔符,
                                     vb::StringView 行分隔符, vb::StringView 次级列分隔符,
                                     int16_t 行结构一致1不一致2 = 1);

    // Row RC (1) or column RC (2) of a table, from 1 or at the positions of `arr_RC` (a list
    // read from 0, or one position), joined cell by cell (1: a cell without text is skipped
    // with its separator) or all at once (other: the empty text when that fails).
    vb::String get_String_接拼二维指定行列(const vb::Variant& data, int32_t RC, const vb::Variant& arr_RC,
                                         int32_t 拼接行1拼接列2, vb::String& 分隔符,
                                         int32_t 直接拼接1join拼接2 = 1);
    vb::String get_String_接拼二维指定行列(const vb::Variant& data, int32_t RC, const vb::Variant& arr_RC,
                                         int32_t 拼接行1拼接列2, vb::StringView 分隔符,
                                         int32_t 直接拼接1join拼接2 = 1);

    // The listed rows (1) or, for every row, the listed columns (2) of a table counted from 1;
    // `arr_RC` 0 or missing lists them all. Lines that cannot be joined are left out.
    vb::String get_String_接拼二维_多行列(const vb::Variant& data, const vb::Variant& arr_RC,
                                        int32_t 拼接行1拼接列2, vb::String& 列分隔符, vb::String& 行分隔符);
    vb::String get_String_接拼二维_多行列(const vb::Variant& data, const vb::Variant& arr_RC,
                                        int32_t 拼接行1拼接列2, vb::StringView 列分隔符,
                                        vb::StringView 行分隔符);

    // -- Inserting and removing single elements --
    // Position tests `No`: 1 equal, 2 contains, 4 longer than, 5 shorter than, 6 greater,
    // 7 less (numbers), 8 starts with, 9 ends with, on the elements' texts, exactly; a test that
    // cannot be evaluated does not pass. Delivery (No2, or No of myUnshift函数): 1 returns the
    // new list, any other value writes it into `data` and returns Empty. When no element
    // passes, or the position lies outside the list, `data` comes back unchanged and nothing
    // is written.

    // Inserts `arg` at a position (a number; negative counts from the end, -1 after the last)
    // or before the first passing element (a text; "-pattern" after it, "\-" a literal "-").
    // `data` Missing gives Empty; Empty is a list without elements.
    vb::Variant myUnshift(vb::Variant& data, const vb::Variant& arg, const vb::Variant& index = vb::Variant(int32_t(-1)),
                          int16_t No = 1, int16_t No2 = 2);
    // Removes the element at a position (negative counts from the end) or the first passing
    // element; removing the only element gives Empty.
    vb::Variant myShift(vb::Variant& data, const vb::Variant& index = vb::Variant(int32_t(-1)), int16_t No = 1,
                        int16_t No2 = 2);
    // Inserts `text` in front of a delimited text (the result split at the separator), into
    // Empty, or into a list at `index` (0 the front; a negative index counts from the end and
    // is written back as the position it named).
    vb::Variant myUnshift函数(vb::Variant& data, const vb::String& str_分隔符, const vb::String& text,
                              int32_t& index, int16_t No = 1);
    vb::Variant myUnshift函数(vb::Variant& data, const vb::String& str_分隔符 = {}, const vb::String& text = {},
                              int32_t&& index = 0, int16_t No = 1);
    // A delimited text without its first item (split at the separator); a list's elements but
    // the first, as texts (storage order), as a String() from 0.
    vb::Variant myShift函数(const vb::Variant& data, const vb::String& str_分隔符 = {});

    // -- Column writes --

    // Works on a copy of `data_range` (a range's values). On a table: 1 writes `text` into
    // column C, 2 numbers it from `text`, 3 inserts a column at C holding `text`, 4 inserts
    // one numbered from `text`, 5 removes column C (C = Column_可负一; -1 the place after the
    // last column). On a vector: 11 every element `text`, 21 `text` + index, 22 `text` + the
    // element (VB's "+"). Other data is left as it is; other modes give Empty. ByVal1ByRef2 2
    // writes back, except a result without elements, which leaves `data_range` unchanged.
    vb::Variant arr对某列赋值_可增列(vb::Variant& data_range, int16_t Column_可负一 = 1, const vb::String& text = {},
                                   int16_t 直接赋值1一维直接赋值11_累加赋值2一维累加赋值21一维求和赋值22_插入列直接赋值3插入列累加赋值4删除列5 = 1,
                                   int16_t ByVal1ByRef2 = 1);

    // Test-only: closes the appenders' open runs without touching any array.
    void resetAppendersForTests();

    // -- Query lists --

    // A query list as single items (from 0): an array (a table's first column), or a text
    // split at "," (else at "|"). An item number-dash-number becomes the numbers from the
    // first to the second, each keeping the leading digits and zeros of the first
    // ("1012-15": 1012, 13, 14, 15; "001-003": 001, 002, 003); a reversed range gives its
    // first number; a range of more than 100,000 numbers, and any other item, stays as it is.
    // Modes 2 and 3 fill items shorter than the first from the item before, at the front
    // (2) or the back (3). Never fails.
    vb::Variant get_Array_解析待查询数据(const vb::Variant& str_arr,
                                         int16_t 源数据解析1_按首编号补足前部位数2后部位数3 = 1);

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

private:
    // Open runs of the appenders (one of each in the process).
    int32_t pushFill_ = 0;
    int32_t pushCapacity_ = 0;
    int32_t pushFastCursor_ = 0;
};

// The one process-wide instance, created on first use.
MyArray& myArray();

}  // namespace qm
