// The version of a program file: the file version of its version resource, as the file
// system object's GetFileVersion gives it ("139.0.7258.66"), or "" for a file without one
// (not a program, no version resource, unreadable, missing).
//
// Windows: GetFileVersionInfoW and VerQueryValueW ("\"), the fixed file information.
// Linux:   our own reader of the PE format (readPeFileVersion below): the resource directory's
//          first version resource, its fixed file information. Both read the fixed file
//          version, not the "FileVersion" text a resource may also carry.
// Tests put a table of versions in place of the system's reader.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/string.h"

namespace platform {

class FileVersionReader {
public:
    virtual ~FileVersionReader() = default;
    virtual vb::String fileVersion(vb::StringView path) = 0;
};

// Through the installed reader (the system's unless a test installed another).
vb::String fileVersion(vb::StringView path);
// nullptr: the system's reader again. The caller keeps the reader alive while installed.
void setFileVersionReader(FileVersionReader* reader);
// The system's reader, whatever is installed.
FileVersionReader& systemFileVersionReader();

// A reader for tests: answers from `versions` (paths compared as given; "" for others) and
// records every path asked.
class RecordingFileVersionReader : public FileVersionReader {
public:
    vb::String fileVersion(vb::StringView path) override {
        queries.emplace_back(path);
        auto it = versions.find(vb::String(path));
        return it == versions.end() ? vb::String() : it->second;
    }
    std::map<vb::String, vb::String> versions;
    std::vector<vb::String> queries;
};

class ScopedFileVersionReader {
public:
    explicit ScopedFileVersionReader(FileVersionReader& r) { setFileVersionReader(&r); }
    ~ScopedFileVersionReader() { setFileVersionReader(nullptr); }
    ScopedFileVersionReader(const ScopedFileVersionReader&) = delete;
    ScopedFileVersionReader& operator=(const ScopedFileVersionReader&) = delete;
};

// ---- The portable PE reader (the Linux backend; fed to a fuzz target) ----

// Reads `size` bytes at `offset` of the file into `out`; false when the file is shorter or
// cannot be read.
using ByteSource = std::function<bool(uint64_t offset, uint32_t size, std::string& out)>;

// The four parts of the fixed file version of a PE file's version resource (PE32 and PE32+):
// the resource of type 16 and name 1 (as the version functions find it), its first language.
// nullopt for anything else, however malformed: every offset is checked against the file.
std::optional<std::array<uint16_t, 4>> readPeFileVersion(const ByteSource& source);
// "a.b.c.d".
vb::String formatFileVersion(const std::array<uint16_t, 4>& parts);

}  // namespace platform
