// Shared by the MyFolder sources: the properties of files and folders by the names the
// file-system object gives them.
#pragma once

#include <optional>

#include "platform/files.h"
#include "runtime/variant.h"

namespace qm::folder_detail {

// The entry at a path and the property `name` of it ("DateCreated", "DateLastModified",
// "DateLastAccessed", "Size", "Name", "Type", "Attributes", "Path", "ShortName",
// "ShortPath", "ParentFolder", "Drive"; case ignored). Raises 438 for another name, as the
// object would.
vb::Variant property(const platform::DirEntry& e, const vb::String& fullPath, vb::StringView name);

// The folder holding `fullPath` ("C:\\a" for "C:\\a\\b.txt"; the root keeps its "\\").
vb::String parentOf(const vb::String& fullPath);
// The drive of a path: "C:" (or "\\\\server\\share").
vb::String driveOf(const vb::String& fullPath);

}  // namespace qm::folder_detail
