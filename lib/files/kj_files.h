// The helper module kj: the entries of the files layer (row filters over file lists and
// keyed data, the newest file).
#pragma once

#include <cstdint>

#include "runtime/variant.h"

namespace qm::kj {

// The elements of a one-dimensional list that the matcher finds for `filter` under
// `matchMode` (each element tested with its position as the matcher's call counter), as
// the pair (1 to 2) of the values and their positions plus `offset`; with `negate` the
// elements it does not find. Mode 21 with several comma pieces groups the result by piece
// (each element once, under the first piece it contains); without a comma it is mode 2.
// Nothing found: both elements Empty.
vb::Variant MatchRowIndexes(const vb::Variant& list, const vb::Variant& filter, int16_t matchMode = 2,
                            int32_t offset = 0, bool negate = false, int32_t engineMode = 1);

// The rows of a table (by the cell in `keyColumn`) or the elements of a list whose key the
// matcher finds for `filter` under `matchMode` (a mode of two or more digits ending in 9 is
// that mode without the 9, negated), with their positions plus `offset`: the pair (1 to 2)
// with returnMode 1, else the kept rows written into `data` and Empty. Lists go through
// MatchRowIndexes; tables through the hash table (engine 1) or the criteria filter (any
// other engine; always for mode 21). A range is replaced by its values in `data`.
vb::Variant FilterRowsByKeys(vb::Variant& data, const vb::Variant& filter, int16_t keyColumn = 1,
                             int16_t matchMode = 2, int16_t returnMode = 1, bool negate = false, int32_t engine = 2,
                             int32_t offset = 0);

// The part of `array` that the specifications name. A table (two or more dimensions) goes
// whole to the array library's Cols_Rows with the same arguments. A list is selected by
// `rowSpec` alone, as the texts of the elements at the positions named (a String() from 0):
// a number n > 0 the first n elements, n < 0 the last |n|, anything else positions counted
// from 0 (an array of positions, "1,3", "2:", "-2:"); the empty specification every element.
// Empty for an array without elements, a value that is no array, or a list specification
// that names no position. A position the list does not have gives the empty text.
vb::Variant SelectByRangeSpec(const vb::Variant& array, const vb::Variant& rowSpec = vb::Variant(u""),
                              const vb::Variant& columnSpec = vb::Variant(u""), int16_t shape = 1,
                              int16_t correction = 0, int16_t numberColumn = 0, const vb::String& joiner = u"tab",
                              int16_t negate = 0);

// Rows 1 to n of a table with all its columns, as a table from 1 (n < 1 is handed to
// Cols_Rows as the row specification itself: -2 the last two rows). Empty for an array
// without elements.
vb::Variant RowsFromIndex(const vb::Variant& array, int32_t n);

// The rows of a table (or elements of a list) whose cell in `keyColumn` passes a chain of
// criteria. `modes` holds one match code, or several separated by commas, one per criterion;
// several criteria are separated in `criteria` by the four characters "\r\n" when present,
// else by line feeds. A code of two or more digits ending in 9 is that code without the 9
// and negates the whole call. A criterion "(3)text" carries its own code (3) and is the text
// after the ")"; with one code the criterion so shortened is written back into `criteria`.
// Without negation a row must pass every criterion; with it, at least one. Delivered as:
// returnMode 1 with shape 2 the kept rows; returnMode 1 otherwise the pair (1 to 2) of the
// kept rows and their source positions; any other returnMode the kept rows into `data` and
// Empty. A list comes back as a list. The seventh argument is not read.
vb::Variant FilterRowsByCriteria(vb::Variant& data, int16_t keyColumn, vb::String& criteria, const vb::String& modes,
                                 int16_t returnMode = 1, int16_t negate = 0,
                                 const vb::Variant& unused = vb::Variant::missing(), int16_t shape = 1);
vb::Variant FilterRowsByCriteria(vb::Variant& data, int16_t keyColumn, vb::String&& criteria, const vb::String& modes,
                                 int16_t returnMode = 1, int16_t negate = 0,
                                 const vb::Variant& unused = vb::Variant::missing(), int16_t shape = 1);

// The newest file of a folder whose name matches `pattern` under `matchMode`: with a digit
// rule (`dateRule` 1 to 10, 5 the largest run of digits) the file chosen by the digits in
// the names (files only, temporary office files dropped, full path with `fullPath`); with
// rule 0 the matching entries of list kind `listKind`, newest creation time first (ties by
// name ignoring case), as a list from 0, or Empty.
vb::Variant GetNewestFile(const vb::String& folder, const vb::String& pattern, int16_t listKind = 1,
                          const vb::Variant& matchMode = vb::Variant(int16_t(2)), bool fullPath = false,
                          int32_t dateRule = 0);

}  // namespace qm::kj
