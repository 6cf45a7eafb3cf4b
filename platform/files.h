// The file system as the system's routines see it: Windows paths, the Windows rules.
//
// Every path is Windows text (see paths.h); on Linux it goes through the drive mapping, and
// names are found whatever their case, as NTFS finds them. The rules the callers rely on are
// the same on both systems:
//   - a path with a character Windows forbids in names (< > " | ? * and control
//     characters, ":" anywhere but after the drive letter) or of 260 characters or more
//     names nothing: tests give false, changes fail;
//   - read-only (attribute 1) protects a file against replacing, deleting and being a
//     move's or copy's target; deletes are never forced. Linux has no such attribute: a
//     file whose owner-write bit is clear counts as read-only, and the backend checks it
//     itself, because the tests run as root, which the permission bits do not stop;
//   - listings are in NTFS's order: case-insensitive ordinal order of the names (Linux and
//     Wine give the host's order, which is none);
//   - a move never replaces an existing file; copies replace (unless read-only).
// No function raises: failures are false, nullopt or empty.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace platform {

// Windows' attribute bits, as FileSystemObject's Attributes shows them.
enum FileAttribute : uint32_t {
    kAttrReadOnly = 1,
    kAttrHidden = 2,
    kAttrSystem = 4,
    kAttrDirectory = 16,
    kAttrArchive = 32,
};

struct DirEntry {
    vb::String name;          // as stored on disk
    bool folder = false;
    uint32_t attributes = 0;  // FileAttribute bits
    uint64_t size = 0;        // files: bytes; folders: 0 (see folderSize)
    // Local times to the whole second, as the file-system object reports them.
    vb::Date created, modified, accessed;
    // The creation time in 100 ns units since 1601, for ordering entries created within the
    // same second.
    int64_t createdTicks = 0;
};

bool fileExists(vb::StringView path);
bool folderExists(vb::StringView path);

// What is at `path`: its name on disk, kind, attributes, size and times; nullopt when
// nothing is there.
std::optional<DirEntry> entryInfo(vb::StringView path);

// The entries of a folder, "." and ".." left out, hidden and system entries included (the
// caller decides), in case-insensitive ordinal name order. Empty for a missing folder.
// At most `limit` entries are returned (the first ones in that order).
std::vector<DirEntry> listFolder(vb::StringView folder, size_t limit = SIZE_MAX);

// Which entries a listing returns and what it reads of them.
struct ListOptions {
    bool files = true;
    bool folders = true;
    bool hiddenAndSystem = true;
    // Sizes, times and the read-only bit. Without them an entry holds its name, its kind and
    // the hidden and system bits alone, and the listing costs no more than reading the
    // names (on Linux each entry's details take a system call of their own).
    bool details = true;
    // The first entries of the order, counted after the choices above.
    size_t limit = SIZE_MAX;
};
// The entries of a folder as listFolder above gives them, in the same order, as `options`
// choose them.
std::vector<DirEntry> listFolder(vb::StringView folder, const ListOptions& options);

// The whole content of a file; nullopt when it cannot be read.
std::optional<std::string> readFile(vb::StringView path);
// Replaces the file's content: written under a temporary name beside it and renamed over
// it once complete, so that a failed write leaves the old content. The folder must exist;
// a read-only file is not replaced.
bool writeFile(vb::StringView path, std::string_view bytes);

// A file's new content written in pieces and put in place in one step, for content too
// large to hold in memory: the pieces go to a part file in the target's folder, commit()
// renames it over the target, abandon() (or the writer's end without a commit) deletes it.
// Until the commit the target keeps its old content. The rules of writeFile hold: the folder
// must exist, and a read-only file or a folder at the target is not replaced.
class ReplacingWriter {
public:
    // nullptr when the target cannot be replaced or the part file cannot be made. `partName`
    // names the part file in the target's folder (an earlier one of that name is emptied);
    // empty: a hidden temporary name of this process's own.
    static std::unique_ptr<ReplacingWriter> open(vb::StringView target, vb::StringView partName = {});
    ~ReplacingWriter();
    ReplacingWriter(const ReplacingWriter&) = delete;
    ReplacingWriter& operator=(const ReplacingWriter&) = delete;

    bool append(std::string_view bytes);
    uint64_t size() const { return size_; }
    // Puts the part in place of the target (its data flushed to the disk first when
    // `durable`); false, with the part deleted and the target as it was, when that fails
    // or an append failed.
    bool commit(bool durable = true);
    void abandon();
    const vb::String& partPath() const { return part_; }

private:
    ReplacingWriter(vb::String target, vb::String part, intptr_t handle);
    vb::String target_, part_;
    intptr_t handle_;
    uint64_t size_ = 0;
    bool failed_ = false;
};

// Creates one folder (its parent must exist); false when anything is there already.
bool createFolder(vb::StringView path);

// Copies a file, replacing a file at `to` (not a read-only one). `to` is the target file's
// full path. The target's content appears whole or not at all.
bool copyFile(vb::StringView from, vb::StringView to);
// Copies a folder with all its content into `to` (created when missing), replacing files of
// the same names; true when every item was copied.
bool copyFolder(vb::StringView from, vb::StringView to);
// Moves (renames) a file or folder; never onto anything that exists.
bool moveEntry(vb::StringView from, vb::StringView to);
// Moves the file `from` over `to`, replacing a file there (not a read-only one): how a file
// written under a temporary name takes its place.
bool replaceFile(vb::StringView from, vb::StringView to);
// Deletes a file, not forced: a read-only file stays.
bool deleteFile(vb::StringView path);
// Deletes a folder with its content, not forced: when a read-only file is anywhere inside,
// nothing is deleted.
bool deleteFolder(vb::StringView path);

// The total size of the files below a folder (all levels); 0 when it is missing. A folder
// below it that cannot be listed counts as empty.
uint64_t folderSize(vb::StringView path);
// The same total, or nullopt when the folder or any folder below it is there but cannot be
// listed (access denied and the like): for a caller to whom "unknown" is not "empty".
std::optional<uint64_t> readableFolderSize(vb::StringView path);

// The bytes this user may still write on the drive that holds `path` (an existing folder);
// nullopt when the system gives no answer.
std::optional<uint64_t> freeSpace(vb::StringView path);

// Sets or clears the read-only attribute.
bool setReadOnly(vb::StringView path, bool readOnly);
// Sets or clears the hidden attribute (Windows only; false on Linux, which has none).
bool setHidden(vb::StringView path, bool hidden);

// The 8.3 form of an existing path (Linux: the path itself); empty when nothing is there.
vb::String shortPath(vb::StringView path);
// The type description the shell shows ("文本文档", "文件夹"; Linux: the extension in
// capitals and " 文件", "文件" without an extension, "文件夹" for a folder).
vb::String typeText(vb::StringView path);

// Tests: stand-ins for what only a real system shows. While installed, a folder for which
// the first answers true cannot be listed (the tests run as root, which a permission bit does
// not stop), and the second answers freeSpace. nullptr: the system again.
using ListingRefusalForTests = bool (*)(vb::StringView folder);
void setListingRefusalForTests(ListingRefusalForTests refuses);
using FreeSpaceForTests = std::optional<uint64_t> (*)(vb::StringView path);
void setFreeSpaceForTests(FreeSpaceForTests answer);

// Whether a path is one the file system could hold: no forbidden character, shorter than
// 260 characters, not empty.
bool isUsablePath(vb::StringView path);

}  // namespace platform
