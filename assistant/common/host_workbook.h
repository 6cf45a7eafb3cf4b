// The folder of the spreadsheet host's own workbook, where the maker's helper programs and
// workbooks stand beside it.
#pragma once

#include "runtime/string.h"

namespace qm {

// The Path of xlApp's ThisWorkbook (ActiveWorkbook with `active`); empty when the host has
// none or cannot be asked.
vb::String hostWorkbookFolder(bool active = false);

}  // namespace qm
