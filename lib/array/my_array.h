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

    // -- Shapes, rebasing, nested vectors (my_array.cpp) --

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

    // -- Any input as a vector (vectors.cpp) --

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

    // -- Array factories (factories.cpp) --

    // The most entries a generated sequence or a range of a specification may have; a larger
    // one is refused as an allocation that cannot be made (a worksheet has 1,048,576 rows).
    static constexpr int32_t kMaxGeneratedEntries = 5000000;

    // n elements for positions i = 0 .. n - 1 from value(i) = 起始数 + i × 步长 (32-bit; an
    // element whose value overflows stays Empty), by kind: 1 the numbers, 2 `text`, 3 `text`
    // before the number, 4 after it, 7 zero-padded to the width of the last value, 8 empty
    // texts, 9 column letters; 5, 6 and an empty `text` with 2 give Empty. Shape 1 a vector,
    // 2 a column pair. n = 0 gives Empty; a negative n, another kind or shape an unallocated
    // array.
    vb::Variant get_Array创建数组(int32_t num_元素数 = 0, int32_t num_起始数 = 1, int32_t num_步长 = 1,
                                  const vb::String& text = {},
                                  int16_t 数字数组1文本数组2数字前加文本3数字后加文本4拼A列单元格地址5拼一行单元格地址6数字数组同位数7空数组8列号数组9 = 1,
                                  int16_t 一维1二维2 = 1);
    // The vector start + i × step, i = 0 .. n - 1; n = 0 Empty, negative unallocated.
    vb::Variant np_arange(int32_t num_元素数 = 0, int32_t num_起始数 = 1, int32_t num_步长 = 1);
    // The column numbers from 起始列号 on, as many as the two column letters span (whatever
    // the step); Empty when the end is before the start. Texts that are no letters count 0.
    vb::Variant np_arange_依列号(const vb::String& 起始列号 = u"A", const vb::String& 终止列号 = {},
                                 int32_t num_步长 = 1);
    // A value as a 1 × 1 table; a vector (read from 0) as one column (index_col > 0) or one
    // row (index_row > 0); of a table, itself (mode 1), row index_row as columns 0 .. M - 1
    // (2) or column index_col as rows 0 .. N - 1 (3).
    vb::Variant get_取得二维数组(const vb::Variant& data, int32_t index_row = 0, int16_t index_col = 1,
                                 int16_t 整体转换1选行转换2选列转换3 = 3);

    // -- Row and column specifications (range_spec.cpp, index_complement.cpp) --

    // The positions a specification names, counted from 1 (RangeSpec): an array's items
    // (letters as column numbers, no count, no offset); "" (or the sample "A,3，5：h,B:5") with
    // a count: the count's numbers from |num_修正|, also left in `colS`; "+n" the first n and
    // "-n" the last n; "a:b" ranges (open ends 1 and the count, negative ends from the end,
    // letter ends as columns) and other items through the column routine (mode 4, with the
    // offset) in a "," list; a single item gives its single value. The full-width "：" and "，"
    // are replaced, in `colS` too. Empty when nothing is named; ranges longer than
    // kMaxGeneratedEntries name nothing.
    vb::Variant get_arr_字母数字区间解析(vb::Variant& colS, int32_t RC_负索引用 = 0, int16_t num_修正 = 0);
    vb::Variant get_arr_字母数字区间解析(vb::Variant&& colS = vb::Variant(u"A,3，5：h,B:5"), int32_t RC_负索引用 = 0,
                                         int16_t num_修正 = 0);

    // The numbers 下标 .. 上标 that the index list does not name (entries compared as texts),
    // ascending; the whole interval for a list without elements, Empty when every number is
    // named or the list is a single value. ByVal1ByRef2 2 writes it into `index` (erasing it
    // when the complement is empty).
    vb::Variant get_Array_index取反(vb::Variant& index, int32_t 上标, int32_t 下标 = 0, int16_t ByVal1ByRef2 = 1);

    // -- Row and column selection (cols_rows.cpp) --

    // The rows and columns of a table (a range's values; a vector counts as one row) that
    // the two specifications name (RangeSpec; the empty text is every one, 1 + 修正值 ..
    // count + 修正值), in the order named: 1 a table from 1 (加序号列: a serial column in
    // front), 2 a list of rows, 3 a list of columns, 4 the texts of the first selected row,
    // 5 of the first selected column (a vector source comes back as it is in 4 and 5). A
    // column entry "2&4" joins those cells' texts with 拼接符 ("tab" the tab character). 取反
    // selects what a non-empty specification does not name. Cells that do not exist are
    // Empty. The specifications and 拼接符 are written back as the parser and the word
    // replacement leave them; the second form takes copies.
    vb::Variant Cols_Rows(vb::Variant& arr_range, vb::Variant& 提取行, vb::Variant& 提取列,
                          int16_t 返二维1_返一维嵌套行2嵌套列3_返一维提取行首行4一维提取列首列5, int16_t 修正值,
                          int16_t 加序号列, vb::String& 拼接符, int16_t 取反 = 0);
    vb::Variant Cols_Rows(const vb::Variant& arr_range, const vb::Variant& 提取行 = vb::Variant(u""),
                          const vb::Variant& 提取列 = vb::Variant(u""),
                          int16_t 返二维1_返一维嵌套行2嵌套列3_返一维提取行首行4一维提取列首列5 = 1, int16_t 修正值 = 0,
                          int16_t 加序号列 = 0, const vb::String& 拼接符 = u"tab", int16_t 取反 = 0);

    // -- Appending, popping, reversing (push_pop.cpp) --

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

    // Test-only: closes the appenders' open runs without touching any array.
    void resetAppendersForTests();

    // -- Joining arrays to text (join.cpp) --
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

    // -- Inserting and removing single elements (insert_remove.cpp) --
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

    // -- Column writes (column_write.cpp) --

    // Works on a copy of `data_range` (a range's values). On a table: 1 writes `text` into
    // column C, 2 numbers it from `text`, 3 inserts a column at C holding `text`, 4 inserts
    // one numbered from `text`, 5 removes column C (C = Column_可负一; -1 the place after the
    // last column). On a vector: 11 every element `text`, 21 `text` + index, 22 `text` + the
    // element (VB's "+"). Other data is left as it is; other modes give Empty. ByVal1ByRef2 2
    // writes back, except a result without elements, which leaves `data_range` unchanged.
    vb::Variant arr对某列赋值_可增列(vb::Variant& data_range, int16_t Column_可负一 = 1, const vb::String& text = {},
                                   int16_t 直接赋值1一维直接赋值11_累加赋值2一维累加赋值21一维求和赋值22_插入列直接赋值3插入列累加赋值4删除列5 = 1,
                                   int16_t ByVal1ByRef2 = 1);

    // -- Merging rows or columns, splitting text (merge_split.cpp) --

    // The listed rows (modes 1, 3) or columns (2, 4) of a table counted from 1 (or a range's
    // values), merged cell by cell: one entry per column (1, 3) or row (2, 4), joined with
    // `str_拼接符` (1, 2) or as a list (3, 4). `arr_index` missing lists them all. A cell that
    // cannot be read gives the empty text (1, 2) or Empty (3, 4). Other modes: unallocated.
    vb::Variant get_取得一维数组_合并多行列(const vb::Variant& data_RG, const vb::Variant& arr_index = vb::Variant::missing(),
                                          int16_t 行行拼为字符串1列列拼为字符串2行行拼为数组3列列拼为数组4 = 0,
                                          const vb::String& str_拼接符 = u"|^|");

    // Mode 1: the text (or an array's elements joined) cut into chunks of `num` characters,
    // a short last chunk kept only when the last argument is 1. Mode 2: items (an array's
    // elements, or the text split at `分隔符`) in groups of `num` joined by `分隔符`. Nothing to
    // cut, or `num` below 1 in mode 1: unallocated. Other modes: Empty.
    vb::Variant get_取得一维数组_分割字符串(const vb::Variant& arr_str, int16_t num = 1,
                                          int16_t 按字符数1按分隔符数2 = 1, const vb::String& 分隔符 = u",",
                                          int16_t 尾组字符数不足_添加进数组1不添加进数组2 = 1);

    // -- Query lists (query_list.cpp) --

    // A query list as single items (from 0): an array (a table's first column), or a text
    // split at "," (else at "|"). An item number-dash-number becomes the numbers from the
    // first to the second, each keeping the leading digits and zeros of the first
    // ("1012-15": 1012, 13, 14, 15; "001-003": 001, 002, 003); a reversed range gives its
    // first number; a range of more than 100,000 numbers, and any other item, stays as it is.
    // Modes 2 and 3 fill items shorter than the first from the item before, at the front
    // (2) or the back (3). Never fails.
    vb::Variant get_Array_解析待查询数据(const vb::Variant& str_arr,
                                         int16_t 源数据解析1_按首编号补足前部位数2后部位数3 = 1);

    // -- Assigning to a column, extremes and sums (column_sums.cpp) --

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

    // -- Slices (slices.cpp) --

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

    // -- Sorts (sorts.cpp) --

    // The values of a vector, of column `num_排序行列` of a table, or of that row of a
    // one-row table, sorted: 1 as texts ascending, 2 descending, 3 as numbers ascending (a
    // value that is no number counts as 0), 4 descending. Equal texts keep their source
    // order; equal numbers too when 0 or more, and come latest first when negative.
    // No2 1: an array 1 to 4 of the value texts and the position texts (counted from 0) and
    // both joined with "|^|"; 2: the value texts into `data`.
    vb::Variant mySort_JScript(vb::Variant& data, int16_t num_排序行列 = 1, int16_t No = 1,
                               int16_t No2 = 1);

    // The values of a vector (its indexes from 0), of a table column over its rows from 1
    // (指定列1指定行2 = 1) or of a table row over its columns from 1 (any other value),
    // sorted: codes 1 and 2 as texts (several listed columns joined with `分隔符`), 3 and 4 as
    // the leading numbers of the first listed column; 2 and 4 descending. A list from 0;
    // without values (or with another code) an array without bounds.
    vb::Variant mySort(vb::Variant& data, const vb::Variant& RowColumn = vb::Variant(int32_t(1)),
                       int32_t 指定列1指定行2 = 1, int16_t 字符串升序1字符串降序2数字升序3数字降序4 = 1,
                       const vb::String& 分隔符 = u"||", int16_t ByVal1ByRef2 = 1);

    // Sorts the elements of a vector, the rows of a table or the rows of a vector of rows
    // by the columns `arr_排序列` (a number, a list, "1,3", letters such as "B" or "A,C"):
    // 1 as texts ascending, 2 descending, 3 numbers ascending, 4 descending. Equal keys keep
    // their source order ascending; descending is the exact reverse. Number codes: a value
    // whose text begins with a digit, or with "-" and a digit, sorts by its leading number
    // (rounded to five decimals), further columns break ties as texts, then the position.
    // 返子数组1仅返index2 2: the source positions (vector indexes from 0, table rows from 1)
    // in sorted order; 1: with ByVal1ByRef2 1 an array 1 to 2 of the sorted data and the
    // positions, with 2 the sorted data into `data`.
    vb::Variant mySort函数(vb::Variant& data, const vb::Variant& arr_排序列 = vb::Variant(int32_t(1)),
                           int16_t 字符串升序1字符串降序2数字升序3数字降序4 = 1,
                           int16_t ByVal1ByRef2 = 1, int16_t 返子数组1仅返index2 = 1);

    // -- Type conversions (conversions.cpp) --

    // One vector of a value as a new vector from 0 with every element converted by code:
    // 1 unchanged, 2 the leading number of its text, 3 text, 4 Integer, 5 Long, 6 Single,
    // 7 Double, 8 Date, 9 Boolean, 10 Byte, 11 Currency, 12 Decimal (a failed conversion
    // leaves Empty); 13 instead the sum of the stretch num_start (included) to num_end
    // (excluded; 0 the end, negative from the end; the empty text the whole vector). The
    // vector: a one-dimensional array, or row `row` (指定行1指定列2 = 1) or column `col` (2) of
    // a table or range. No vector: an array without bounds. `argS` is not changed.
    vb::Variant get_一维数组_转换元素数据类型(const vb::Variant& argS, int32_t row = 1, int32_t col = 1,
                                              int16_t 指定行1指定列2 = 2,
                                              int16_t 变体1Val2Str3Int4Lng5单精6双精7日期8布尔9字节10货币11Dec12求和13 = 1,
                                              int16_t num_start = 0,
                                              const vb::Variant& num_end = vb::Variant(u""));

    // Every element of a vector, or the cells of column `col` (an array of columns in its
    // order; 0 or Empty every column) of a table or range, converted in place by code:
    // 2 leading number, 21 leading number of numeric elements only (vectors), 3 text (a
    // vector becomes a String()), 4 to 7 and 9 to 12 as the vector conversion, 8 date,
    // 81 "yyyy-mm-dd", 82 "yyyy/mm/dd", 83 "yyyy年mm月dd日", 84 "yyyymmdd", 13 the date with
    // its time when the text holds ":", 18 capitals, 19 small letters. A failed conversion
    // keeps the element. ByVal1ByRef2 1 returns the array; any other value writes it into
    // `data_range` and returns Empty.
    vb::Variant get_数据类型转换_数组元素(
        vb::Variant& data_range,
        int16_t 变体1_Val2Val留非数值21_Str3Int4Lng5单精6双精7_日期8横线日期81斜杠日期82汉字日期83纯数字日期84_布尔9字节10货币11Dec12_横线日期时间13_字母大写18字母小写19首字母大写20 = 1,
        const vb::Variant& col = vb::Variant(int16_t(0)), int16_t ByVal1ByRef2 = 1);

    // -- Distinct values (distinct.cpp) --

    // Repeated values of a vector, or rows of a table or vector of rows that agree in the
    // columns `arr_条件列`, removed: of each group of equal neighbours in the order of
    // mySort函数 (code 字符串升序1降序2_数字升序3降序4) the first (去重留首1留尾2 = 1) or the last
    // (2) is kept; texts compare exactly. 恢复原序 True puts the kept positions back in source
    // order. ByVal1ByRef2 1: an array 1 to 2 of the kept data and the kept positions; 2: the
    // kept data into `data` (erased when nothing is kept).
    vb::Variant myDistinct函数(vb::Variant& data, const vb::Variant& arr_条件列 = vb::Variant(int32_t(1)),
                               int16_t 去重留首1留尾2 = 1, int16_t 字符串升序1降序2_数字升序3降序4 = 1,
                               const vb::Variant& 恢复原序 = vb::Variant(false),
                               int16_t ByVal1ByRef2 = 1);

    // -- The criteria filter (criteria_filter.cpp) --

    // The elements of a vector, the rows (纵向筛选1横向2 = 1: by the cells of column
    // `index_筛选`) or the columns (2: by row `index_筛选`) of a table, or the rows of a vector
    // of rows, whose text passes the matcher's test `No` (3 the pattern `pattern1`, 4 and 5
    // the length `num_字符数`, 21 grouped fuzzy matching, any other `arg_比较文本`), case
    // ignored, negated by `取反`. ByVal1ByRef2 1: an array 1 to 2 of the kept values and
    // their positions (vectors from 0, tables from 1, after rebasing), both Empty when
    // nothing is kept; 2: the kept values into `data1` (erased when nothing is kept). A
    // missing condition keeps everything. Data of another kind keeps nothing. `data1` not
    // given (Missing, or another error value): the values of the spreadsheet host's current
    // selection, nothing written back into a Missing `data1`; without a host nothing is kept.
    vb::Variant myFilter函数_筛选过滤数组(vb::Variant& data1, int16_t index_筛选, vb::Variant& arg_比较文本,
                                          const vb::String& pattern1 = {}, int16_t num_字符数 = 2,
                                          int16_t No = 2, int16_t ByVal1ByRef2 = 1, bool 取反 = false,
                                          int16_t 纵向筛选1横向2 = 1);
    vb::Variant myFilter函数_筛选过滤数组(vb::Variant& data1, int16_t index_筛选 = 1,
                                          vb::Variant&& arg_比较文本 = vb::Variant::missing(),
                                          const vb::String& pattern1 = {}, int16_t num_字符数 = 2,
                                          int16_t No = 2, int16_t ByVal1ByRef2 = 1, bool 取反 = false,
                                          int16_t 纵向筛选1横向2 = 1);

    // -- List operations (dispatcher.cpp) --

    // One list operation on `argS` as a list from 0: 1 insert `element` at `index` (-1 the
    // end), 2 remove at `index` (-1 the last), 3 reverse, 4 sort as texts, 5 descending,
    // 6 the distinct element texts (case ignored) as a List, 7 append the values of
    // `element`, 8 append them as texts and sort, 9 whether `argS` and `element` hold the same
    // elements (a Boolean, whatever ByVal1ByRef2 says), 13 move the element at `index` by
    // `offset` (it arrives as its text). A position outside the list changes nothing.
    vb::Variant myArray_综合函数(
        vb::Variant& argS,
        int16_t Add1_RemoveAt2_Reverse3_Sort4_Sort逆序5_Distinct6_Concat7_Concat排序8_一维args与element是否一致9_index项移动offset项13 = 1,
        int32_t index = 0, const vb::Variant& element = vb::Variant::missing(),
        int16_t ByVal1ByRef2 = 1, int32_t offset = 0);

    // -- Finding with an offset (find.cpp) --

    // The elements of a vector or table (a range by its values, also in the caller's
    // variable) whose text passes the matcher's test `No` on `text_or_arr` (16: every
    // element), with the value text and index text of the element `row` rows below and `col`
    // columns right of each hit: No2 1 the first hit, 3 the last, 2 all. An array 1 to 4:
    // the value texts (a vector), the value text (joined with `拼接符`), the index texts
    // ("row,col" in tables), the index text. A target outside the data has the empty value
    // text; an element without text is no hit.
    vb::Variant myFind函数_Array_Offset(vb::Variant& data, const vb::Variant& text_or_arr,
                                        int16_t row = 0, int16_t col = 0, int16_t No = 1,
                                        int16_t No2 = 1, const vb::String& 拼接符 = u"|^|");

    // -- Sorts by a run of digits (digit_sorts.cpp) --

    // Texts ordered by their first run of digits ("[0-9]{num}", "[0-9]+" for an empty `num`;
    // a text without one counts as zeros of the width `num` reads as): 1 the text with the
    // largest key, 2 the smallest, 3 the texts ascending, 4 descending, 5 the positions
    // (plus index修正) ascending, 6 descending. Keys are digits, "|" and the text (codes 5 and
    // 6: digits, text, "|", position), compared as texts.
    vb::Variant mySort_提取数字排序1D(const vb::Variant& arr1D, const vb::String& num = u"8,8",
                                      int32_t No = 1, int32_t index修正 = 0);
    // The rows of a table ordered by the digits in column `col`: 1 ascending, 2 descending,
    // 3 and 4 their row numbers.
    vb::Variant mySort_提取数字排序2D(const vb::Variant& arr2D, const vb::String& num = u"8,8",
                                      int32_t col = 1, int32_t No = 1);

    // -- Runs of digits (digit_runs.cpp) --

    // The first run of `length` digits in each element of `data`'s vector (which replaces
    // `data`), optionally starting with ("20-"), ending with ("-20") or holding ("2-0") a
    // number: an array 1 to 3 of elements, runs and indexes: mode 1 all, 2 those with a run,
    // 3 the one with the largest run, 4 the smallest.
    vb::Variant get_arr_提取数字处理(vb::Variant& data, int32_t length = 8,
                                     int16_t 返源数组所有项1返匹配所有项2返最大值项3返最小值项4 = 1,
                                     const vb::String& text = u"20-等");

    // -- The index filter, which the sorts, distinct values and filters use (index_filter.cpp) --

    // The elements of a vector, the rows (纵向过滤1横向过滤2也可传入一维 = 1) or columns (2) of a
    // table, or the row arrays of a vector of rows (the positions inside them with 2) at the
    // positions of the index list, in its order, each plus `num_修正值`. Entries are numbers,
    // column letters or cell addresses, or a vector of numbers that selects a group into
    // one place. A position outside the data leaves its place Empty. The caller's index
    // variable becomes the list's vector form. Data or index list of ArrayKind -1: Empty.
    vb::Variant get_Array_index过滤(vb::Variant& data_各类型数组, vb::Variant& arr_index_可数字字母,
                                    int16_t 纵向过滤1横向过滤2也可传入一维 = 1, int16_t num_修正值 = 0,
                                    int16_t ByVal1ByRef2 = 1);
    vb::Variant get_Array_index过滤(vb::Variant& data_各类型数组, vb::Variant&& arr_index_可数字字母,
                                    int16_t 纵向过滤1横向过滤2也可传入一维 = 1, int16_t num_修正值 = 0,
                                    int16_t ByVal1ByRef2 = 1);
    // The worker of get_Array_index过滤, without its test for empty arguments: a kind or
    // direction it does not serve gives an array without elements.
    vb::Variant get_传入一维index_过滤二维数组(vb::Variant& data, vb::Variant& arr_index,
                                              int16_t 纵向过滤1横向过滤2也可传入一维 = 1,
                                              int16_t num_修正值 = 0, int16_t ByVal1ByRef2 = 1);

private:
    // Open runs of the appenders (one of each in the process).
    int32_t pushFill_ = 0;
    int32_t pushCapacity_ = 0;
    int32_t pushFastCursor_ = 0;
};

// The one process-wide instance, created on first use.
MyArray& myArray();

}  // namespace qm
