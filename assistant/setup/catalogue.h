// The download catalogue: every file the assistant fetches from the maker's storage is a
// numbered item (1 to 29). The rows give each item's marker and keywords for the name
// lookup; the stems are what the downloads look for in the bucket listing.
#pragma once

#include "runtime/string.h"

namespace qm {

// The row at `place` (0 to 28): "/N/" then the item's keywords, joined by "|", so that as a
// regular expression it matches a text holding the marker or any keyword. Places 0, 21 and 24
// (and any outside the table) are empty.
vb::StringView CatalogueRow(int place);

// "1=stem,2=stem,…,28=stem": entry N (at place N - 1 after a split at ",") names item N's
// search stem after its "=".
vb::StringView CatalogueStemList();

}  // namespace qm
