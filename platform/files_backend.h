// The operating system's side of files.h: one implementation in posix/, one in win32/.
// The portable layer (files.cpp) checks paths and the read-only rule before calling these.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace platform::fsbackend {

enum class Kind { None, File, Folder };
Kind kindOf(vb::StringView path);
std::optional<DirEntry> stat(vb::StringView path);
// Unsorted; "." and ".." left out. `unreadable`, when given, is set to whether the folder is
// there but could not be listed.
std::vector<DirEntry> list(vb::StringView folder, bool* unreadable = nullptr);
// Which entries of a listing are wanted, in the order wanted, by their positions in `all`.
using ChooseEntries = std::function<std::vector<size_t>(const std::vector<DirEntry>& all)>;
// The entries `choose` picks, in its order. `choose` sees each entry's name, kind and
// hidden and system bits only; with `details` the entries returned have their sizes, times
// and attributes as well, read for the chosen ones alone (on Linux a stat per entry).
std::vector<DirEntry> list(vb::StringView folder, const ChooseEntries& choose, bool details,
                           bool* unreadable = nullptr);
std::optional<uint64_t> freeSpace(vb::StringView path);
std::optional<std::string> readAll(vb::StringView path);
// Writes `bytes` under a temporary name in the folder of `path` and renames it over `path`.
bool writeReplace(vb::StringView path, std::string_view bytes);
// A file written from its start, for ReplacingWriter: created, or emptied when
// `exclusive` is false and a file is there. kNoPart on failure.
constexpr intptr_t kNoPart = -1;
intptr_t createPart(vb::StringView path, bool exclusive);
bool writePart(intptr_t part, std::string_view bytes);
// Closes the file, flushing its data to the disk first when `flush`.
bool closePart(intptr_t part, bool flush);
// A hidden name of this process's own in the folder of `path`.
vb::String tempPathBeside(vb::StringView path);
bool makeFolder(vb::StringView path);
// Copies a file over `to` (any existing file there is replaced).
bool copyOne(vb::StringView from, vb::StringView to);
// Renames; fails when `to` exists.
bool rename(vb::StringView from, vb::StringView to);
// Renames, replacing a file at `to`.
bool renameReplacing(vb::StringView from, vb::StringView to);
bool removeFile(vb::StringView path);
bool removeEmptyFolder(vb::StringView path);
bool setAttribute(vb::StringView path, uint32_t attribute, bool on);
vb::String shortPath(vb::StringView path);
vb::String typeText(vb::StringView path);

}  // namespace platform::fsbackend
