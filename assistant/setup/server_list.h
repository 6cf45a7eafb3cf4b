// The text of the maker's web server's file list ("/file/list.txt"): one entry a line, the
// file name, the full-width colon "：" and the size as the server writes it.
#pragma once

#include <vector>

#include "runtime/string.h"

namespace qm {

struct ServerListEntry {
    vb::String name;
    vb::String size;  // up to a second "："; "" for a line without a colon
};

// The entries in list order. Lines end at LF, a CR before it dropped; empty lines and the
// line naming the list itself are no entries; a name that is no plain file name is left
// out with its size, as it would be saved under that name.
std::vector<ServerListEntry> parseServerList(vb::StringView text);

}  // namespace qm
