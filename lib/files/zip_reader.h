// Reading zip archives: the central directory, stored and deflated entries, data
// descriptors, Zip64, CRC-32 checked. Names carrying the UTF-8 flag are UTF-8, others code
// page 936, as the users' own zip tool writes them.
//
// An archive is refused whole (nothing is extracted from it) when it cannot be read, when
// an entry is encrypted or uses another method, or when an entry's name could reach
// outside the target: an absolute name, a drive letter or ":" anywhere, a ".." component
// (or one that Windows would read as "..", such as ".. "), or a symbolic link.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/string.h"

namespace qm::zip {

// Where the archive's bytes come from.
class Source {
public:
    virtual ~Source() = default;
    virtual uint64_t size() const = 0;
    // Reads exactly `n` bytes at `offset`; false when they are not all there.
    virtual bool readAt(uint64_t offset, void* into, size_t n) = 0;
};

std::unique_ptr<Source> memorySource(std::string_view bytes);  // the bytes must outlive it
// A file given by its Windows path; nullptr when it cannot be opened.
std::unique_ptr<Source> fileSource(vb::StringView path);

struct Entry {
    vb::String name;        // as in the archive, "/" or "\\" separating its parts
    std::vector<vb::String> parts;  // the name's parts, "." and empty ones left out
    bool folder = false;    // a name ending with a separator
    uint16_t method = 0;    // 0 stored, 8 deflated
    uint16_t flags = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint64_t localHeaderOffset = 0;
};

// Where extracted entries go. Paths are relative to the target, parts joined with "\\".
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool makeFolder(const vb::String& relative) = 0;
    // One file's content arrives between beginFile and endFile; endFile(true) makes it
    // appear whole under its name, endFile(false) drops it (an existing file stays).
    virtual bool beginFile(const vb::String& relative) = 0;
    virtual bool write(const char* data, size_t n) = 0;
    virtual bool endFile(bool complete) = 0;
    // Whether `bytes` more may be written here; asked once, before anything is written.
    virtual bool hasRoomFor(uint64_t /*bytes*/) { return true; }
    // After a failed extraction: removes what this sink created (files and folders that were
    // not there before); a file it replaced stays as written.
    virtual void discardCreated() {}
};

// A sink writing under a folder (which must exist): files are written under a temporary
// name and renamed over their names once complete and CRC-checked; existing files are
// replaced unless read-only. Folders on the way are created. It has room for what leaves
// kFreeSpaceReserve free on the folder's drive (when the system says how much is free).
std::unique_ptr<Sink> folderSink(vb::StringView targetFolder);
// What an extraction leaves free on the target's drive, for the system and the workbooks.
inline constexpr uint64_t kFreeSpaceReserve = uint64_t(1) << 30;

class Archive {
public:
    // Reads the central directory; nullopt when the archive is refused (see above).
    static std::optional<Archive> open(std::unique_ptr<Source> source);

    const std::vector<Entry>& entries() const { return entries_; }
    // Extracts every entry into the sink, in the directory's order; true when all arrived.
    // Nothing is written when the entries' declared sizes together exceed the sink's room
    // (an entry is held to its declared size). An entry that fails (bad data, CRC, size) is
    // dropped and the others go on; then what the extraction created is removed again.
    bool extractAll(Sink& sink);
    // The content of one entry; nullopt when it cannot be read or fails its check.
    std::optional<std::string> read(const Entry& e);

private:
    bool extractOne(const Entry& e, Sink& sink);
    std::unique_ptr<Source> source_;
    std::vector<Entry> entries_;
};

// The checks on one name (exposed for tests): its parts, or nullopt when it is refused.
std::optional<std::vector<vb::String>> safeParts(vb::StringView name);

}  // namespace qm::zip
