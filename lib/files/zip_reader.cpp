/*
 * Reads ZIP archives from a Source, which is either a view of bytes in memory or an open file.
 * Archive::open finds the end record, follows the Zip64 locator when a field is saturated, and
 * parses every central directory record into an Entry. It refuses the whole archive on encryption,
 * methods other than stored or deflate, Unix symlinks or unsafe names. Extraction drives a Sink
 * through makeFolder, beginFile, write and endFile, while the reader checks each entry's size and
 * CRC. FolderSink writes each file under a temporary name and then replaces the target, and it
 * records what it created so a failed extractAll can remove it.
 */
#include "lib/files/zip_reader.h"

#include <zlib.h>

#include <atomic>
#include <cstring>
#include <fstream>

#include "runtime/codepage.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace qm::zip {

namespace {

// Record signatures from the ZIP format, compared against little-endian 32-bit reads.
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kZip64EndSig = 0x06064b50;
constexpr uint32_t kZip64LocatorSig = 0x07064b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kLocalSig = 0x04034b50;
// Bounds both the read buffer and the inflate output buffer, so memory use per entry does not grow
// with the entry's size.
constexpr size_t kChunk = 256 * 1024;

// Little-endian readers; the caller must make sure 2, 4 or 8 bytes are available at p.
uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t u64(const unsigned char* p) { return uint64_t(u32(p)) | (uint64_t(u32(p + 4)) << 32); }

// Views the caller's bytes without owning them, so those bytes must outlive the source.
class MemorySource : public Source {
public:
    explicit MemorySource(std::string_view b) : bytes_(b) {}
    uint64_t size() const override { return bytes_.size(); }
    bool readAt(uint64_t offset, void* into, size_t n) override {
        // Written as a subtraction so offset + n cannot overflow: with size 10, offset 8 and n 3,
        // the check 3 > 2 refuses the read.
        if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
        if (n) std::memcpy(into, bytes_.data() + offset, n);
        return true;
    }

private:
    std::string_view bytes_;
};

class FileSource : public Source {
public:
    // If the open fails, size_ stays 0 and ok() reports false.
    explicit FileSource(const std::filesystem::path& p) : in_(p, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = uint64_t(in_.tellg());
        }
    }
    bool ok() const { return bool(in_); }
    uint64_t size() const override { return size_; }
    bool readAt(uint64_t offset, void* into, size_t n) override {
        if (offset > size_ || n > size_ - offset) return false;
        // A previous short read leaves eof or fail set, which would make this seekg and read fail.
        in_.clear();
        in_.seekg(std::streamoff(offset));
        in_.read(static_cast<char*>(into), std::streamsize(n));
        // A short read counts as failure.
        return size_t(in_.gcount()) == n;
    }

private:
    std::ifstream in_;
    uint64_t size_ = 0;
};

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Windows drops trailing dots and blanks from a name: "..." and ".. " are "..".
bool onlyDotsAndBlanks(vb::StringView part) {
    return part.find_first_not_of(u". ") == vb::StringView::npos;
}

// Joins the first count parts with backslashes: {"a","b","c"} with count 2 gives "a\b", the parent
// folder of the third part.
vb::String joinParts(const std::vector<vb::String>& parts, size_t count) {
    vb::String out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out += u'\\';
        out += parts[i];
    }
    return out;
}

}  // namespace

std::unique_ptr<Source> memorySource(std::string_view bytes) {
    return std::make_unique<MemorySource>(bytes);
}

// Returns nullptr when the file is missing or cannot be opened, and Archive::open turns that into
// nullopt.
std::unique_ptr<Source> fileSource(vb::StringView path) {
    if (!platform::fileExists(path)) return nullptr;
    auto s = std::make_unique<FileSource>(platform::toNative(path));
    if (!s->ok()) return nullptr;
    return s;
}

std::optional<std::vector<vb::String>> safeParts(vb::StringView name) {
    if (name.empty() || isSeparator(name.front())) return std::nullopt;  // absolute or UNC
    if (name.find(u':') != vb::StringView::npos) return std::nullopt;   // drive, stream
    std::vector<vb::String> parts;
    size_t i = 0;
    // Uses <= so the text after the last separator is handled; a trailing separator gives an empty
    // part, which is skipped.
    while (i <= name.size()) {
        size_t j = i;
        while (j < name.size() && !isSeparator(name[j])) ++j;
        const vb::StringView part = name.substr(i, j - i);
        if (!part.empty() && part != u".") {
            if (onlyDotsAndBlanks(part)) return std::nullopt;
            parts.emplace_back(part);
        }
        i = j + 1;
    }
    // A name such as "./" leaves no parts and is refused.
    if (parts.empty()) return std::nullopt;
    return parts;
}

std::optional<Archive> Archive::open(std::unique_ptr<Source> source) {
    if (!source) return std::nullopt;
    const uint64_t size = source->size();
    // 22 bytes is the size of an end record with no comment.
    if (size < 22) return std::nullopt;

    // The end record sits in the last 22 + 65,535 bytes (its comment's maximum).
    const uint64_t tailSize = std::min<uint64_t>(size, 22 + 65535);
    std::string tail(size_t(tailSize), '\0');
    if (!source->readAt(size - tailSize, tail.data(), tail.size())) return std::nullopt;
    const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
    std::optional<size_t> endAt;
    // Scans backward from the last possible start and accepts the first signature whose declared
    // comment fits inside the bytes read, so the record is never read past the tail.
    for (size_t i = tail.size() - 22 + 1; i-- > 0;) {
        if (u32(t + i) == kEndSig && i + 22 + u16(t + i + 20) <= tail.size()) {
            endAt = i;
            break;
        }
    }
    if (!endAt) return std::nullopt;
    const unsigned char* end = t + *endAt;
    const uint64_t endOffset = size - tailSize + *endAt;
    if (u16(end + 4) != 0 || u16(end + 6) != 0) return std::nullopt;  // multi-disk
    uint64_t count = u16(end + 10);
    uint64_t dirSize = u32(end + 12);
    uint64_t dirOffset = u32(end + 16);

    // All ones marks a value that is held in the Zip64 end record instead. The 20-byte locator
    // sits just before the end record and holds that record's offset at byte 8.
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) {
        unsigned char loc[20];
        if (endOffset < 20 || !source->readAt(endOffset - 20, loc, 20) || u32(loc) != kZip64LocatorSig)
            return std::nullopt;
        const uint64_t recAt = u64(loc + 8);
        unsigned char rec[56];
        if (!source->readAt(recAt, rec, 56) || u32(rec) != kZip64EndSig) return std::nullopt;
        count = u64(rec + 32);
        dirSize = u64(rec + 40);
        dirOffset = u64(rec + 48);
    }
    // Uses the same overflow-safe form as readAt.
    if (dirOffset > size || dirSize > size - dirOffset) return std::nullopt;
    // Each record takes at least 46 bytes: a count beyond that is a lie.
    if (count > dirSize / 46) return std::nullopt;

    std::string dir(size_t(dirSize), '\0');
    if (!source->readAt(dirOffset, dir.data(), dir.size())) return std::nullopt;
    const auto* d = reinterpret_cast<const unsigned char*>(dir.data());

    Archive a;
    // The reserve is bounded because count was already limited to dirSize / 46.
    a.entries_.reserve(size_t(count));
    size_t pos = 0;
    for (uint64_t k = 0; k < count; ++k) {
        // Each record is a 46-byte fixed header followed by the name, extra field and comment.
        if (dir.size() - pos < 46 || u32(d + pos) != kCentralSig) return std::nullopt;
        const unsigned char* h = d + pos;
        const uint16_t madeBy = u16(h + 4);
        Entry e;
        e.flags = u16(h + 8);
        e.method = u16(h + 10);
        e.crc = u32(h + 16);
        e.compressedSize = u32(h + 20);
        e.size = u32(h + 24);
        const size_t nameLen = u16(h + 28), extraLen = u16(h + 30), commentLen = u16(h + 32);
        const uint32_t external = u32(h + 38);
        e.localHeaderOffset = u32(h + 42);
        if (dir.size() - pos - 46 < nameLen + extraLen + commentLen) return std::nullopt;
        const std::string_view rawName(dir.data() + pos + 46, nameLen);

        // Zip64: the fields written as all ones are in the extra field, in this order.
        const unsigned char* x = h + 46 + nameLen;
        // Walks the extra field's blocks, each a 2-byte id and a 2-byte length; a block claiming
        // more than what remains ends the walk.
        for (size_t xi = 0; xi + 4 <= extraLen;) {
            const uint16_t id = u16(x + xi), len = u16(x + xi + 2);
            if (xi + 4 + len > extraLen) break;
            if (id == 0x0001) {
                const unsigned char* f = x + xi + 4;
                size_t used = 0;
                // Replaces a field only if it was saturated, taking the next 8 bytes in the order
                // size, compressed size, offset; if those bytes are missing, the archive is
                // refused.
                auto take = [&](uint64_t& field, uint64_t allOnes) {
                    if (field != allOnes) return true;
                    if (used + 8 > len) return false;
                    field = u64(f + used);
                    used += 8;
                    return true;
                };
                if (!take(e.size, 0xFFFFFFFF) || !take(e.compressedSize, 0xFFFFFFFF) ||
                    !take(e.localHeaderOffset, 0xFFFFFFFF))
                    return std::nullopt;
            }
            xi += 4 + len;
        }
        pos += 46 + nameLen + extraLen + commentLen;

        // Flag bit 0x0800 marks UTF-8 names; any other name is decoded as GBK.
        e.name = (e.flags & 0x0800) ? vb::codepage::decode(rawName, vb::codepage::kCodePageUtf8)
                                     : vb::codepage::decode(rawName, vb::codepage::kCodePageGbk);
        if (e.flags & 0x0001) return std::nullopt;                 // encrypted
        if (e.method != 0 && e.method != 8) return std::nullopt;   // another method
        // The high byte of madeBy names the host system, 3 being Unix, and there the high 16 bits
        // of the external attributes hold the file mode.
        const bool unixHost = (madeBy >> 8) == 3;
        if (unixHost && ((external >> 16) & 0170000) == 0120000) return std::nullopt;  // symlink
        auto parts = safeParts(e.name);
        if (!parts) return std::nullopt;
        e.parts = std::move(*parts);
        // A name ending in a separator is a folder entry, which must declare size 0.
        e.folder = isSeparator(e.name.back());
        if (e.folder && e.size != 0) return std::nullopt;
        a.entries_.push_back(std::move(e));
    }
    // The source is moved in only on success; any earlier return destroys it with the call's
    // argument.
    a.source_ = std::move(source);
    return a;
}

namespace {

// A sink that keeps one entry's bytes.
class StringSink : public Sink {
public:
    bool makeFolder(const vb::String&) override { return true; }
    bool beginFile(const vb::String&) override { return true; }
    bool write(const char* data, size_t n) override {
        out.append(data, n);
        return true;
    }
    bool endFile(bool) override { return true; }
    std::string out;
};

}  // namespace

// Extracts one entry into memory and gives nullopt on any failure, a CRC mismatch included.
std::optional<std::string> Archive::read(const Entry& e) {
    StringSink s;
    if (!extractOne(e, s)) return std::nullopt;
    return std::move(s.out);
}

bool Archive::extractAll(Sink& sink) {
    // The declared sizes are binding (an entry that inflates past its own is refused), so
    // their sum bounds what the archive can write.
    uint64_t total = 0;
    // Saturates at UINT64_MAX instead of wrapping.
    for (const Entry& e : entries_) total = e.size > UINT64_MAX - total ? UINT64_MAX : total + e.size;
    if (!sink.hasRoomFor(total)) return false;
    bool ok = true;
    // extractOne comes first so every entry is still tried after a failure, and "&& ok" keeps the
    // earlier failure.
    for (const Entry& e : entries_) ok = extractOne(e, sink) && ok;
    if (!ok) sink.discardCreated();
    return ok;
}

bool Archive::extractOne(const Entry& e, Sink& sink) {
    // Built from the parts, so both kinds of separator in the raw name come out as backslashes.
    const vb::String relative = joinParts(e.parts, e.parts.size());
    if (e.folder) return sink.makeFolder(relative);
    // Creates the parent folders before the file.
    if (e.parts.size() > 1 && !sink.makeFolder(joinParts(e.parts, e.parts.size() - 1))) return false;

    unsigned char local[30];
    if (!source_->readAt(e.localHeaderOffset, local, 30) || u32(local) != kLocalSig) return false;
    // The local header carries its own name and extra lengths at bytes 26 and 28, which can differ
    // from the central directory's, and the data starts after them.
    const uint64_t dataAt = e.localHeaderOffset + 30 + u16(local + 26) + u16(local + 28);
    if (dataAt > source_->size() || e.compressedSize > source_->size() - dataAt) return false;

    if (!sink.beginFile(relative)) return false;
    // Sized to the compressed size but at most one chunk.
    std::string in(size_t(std::min<uint64_t>(e.compressedSize, kChunk)), '\0');
    uLong crc = crc32(0, nullptr, 0);
    uint64_t produced = 0;
    bool ok = true;

    // Adds to produced before the check, so output beyond the declared size stops before it
    // reaches the sink; the CRC covers only delivered bytes.
    auto deliver = [&](const char* data, size_t n) {
        produced += n;
        if (produced > e.size) return false;  // more than the directory promised
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data), n);
        return sink.write(data, n);
    };

    if (e.method == 0) {
        // A stored entry must have equal compressed and plain sizes.
        if (e.compressedSize != e.size) ok = false;
        for (uint64_t done = 0; ok && done < e.compressedSize;) {
            const size_t n = size_t(std::min<uint64_t>(kChunk, e.compressedSize - done));
            ok = source_->readAt(dataAt + done, in.data(), n) && deliver(in.data(), n);
            done += n;
        }
    } else {
        z_stream z{};
        // A negative window size selects raw deflate with no zlib header, which is how ZIP stores
        // its data.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            sink.endFile(false);
            return false;
        }
        std::string out(kChunk, '\0');
        uint64_t done = 0;
        int rc = Z_OK;
        // False while inflate may still hold output from the input it has (its last call
        // filled the whole output buffer).
        bool needInput = true;
        while (ok && rc != Z_STREAM_END) {
            // Reads more only when the input is used up and inflate cannot be holding pending
            // output.
            if (z.avail_in == 0 && needInput) {
                if (done >= e.compressedSize) {
                    ok = false;  // the data ended before the stream did
                    break;
                }
                const size_t n = size_t(std::min<uint64_t>(kChunk, e.compressedSize - done));
                if (!source_->readAt(dataAt + done, in.data(), n)) {
                    ok = false;
                    break;
                }
                done += n;
                z.next_in = reinterpret_cast<Bytef*>(in.data());
                z.avail_in = uInt(n);
            }
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            // With no input left, this error means no progress was made; the loop then fetches
            // input, and if none remains, the check above fails.
            if (rc == Z_BUF_ERROR && z.avail_in == 0) {
                needInput = true;  // nothing was pending after all
                continue;
            }
            if (rc != Z_OK && rc != Z_STREAM_END) {
                ok = false;
                break;
            }
            needInput = z.avail_out != 0;
            const size_t got = out.size() - z.avail_out;
            if (got) ok = deliver(out.data(), got);
        }
        inflateEnd(&z);
    }
    // Output shorter than the declared size fails here as well as output that does not match the
    // CRC.
    ok = ok && produced == e.size && crc == e.crc;
    // endFile always learns the outcome, so the sink can discard the file; the result is false if
    // either side failed.
    return sink.endFile(ok) && ok;
}

namespace {

class FolderSink : public Sink {
public:
    // Trailing separators are removed so each joined path gets exactly one backslash.
    explicit FolderSink(vb::StringView target) : target_(target) {
        while (!target_.empty() && (target_.back() == u'\\' || target_.back() == u'/')) target_.pop_back();
    }
    bool makeFolder(const vb::String& relative) override {
        // Each level in turn, so that a file standing where a folder should be stops it.
        vb::String path = target_;
        size_t i = 0;
        // With relative "a\b", this checks target\a and then target\a\b; only the folders it
        // creates are recorded.
        while (i <= relative.size()) {
            size_t j = relative.find(u'\\', i);
            if (j == vb::String::npos) j = relative.size();
            path += u'\\';
            path += relative.substr(i, j - i);
            if (!platform::folderExists(path)) {
                if (!platform::createFolder(path)) return false;
                createdFolders_.push_back(path);
            }
            i = j + 1;
        }
        return true;
    }
    bool beginFile(const vb::String& relative) override {
        final_ = target_ + u"\\" + relative;
        // An existing folder at the file's path refuses the file.
        if (platform::folderExists(final_)) return false;
        // Files that already existed are replaced but never deleted by discardCreated.
        isNew_ = !platform::fileExists(final_);
        // The atomic counter gives sinks running at the same time distinct temporary names.
        temp_ = final_ + u".~qm" + vb::fromUtf8(std::to_string(counter++)) + u".tmp";
        out_.open(platform::toNative(temp_), std::ios::binary | std::ios::trunc);
        return bool(out_);
    }
    bool write(const char* data, size_t n) override {
        out_.write(data, std::streamsize(n));
        return bool(out_);
    }
    bool endFile(bool complete) override {
        out_.close();
        // The target is replaced only when the entry was complete and the stream had no error;
        // otherwise the temporary file is deleted and any existing target is left untouched.
        const bool ok = complete && !out_.fail() && platform::replaceFile(temp_, final_);
        if (!ok) platform::deleteFile(temp_);
        if (ok && isNew_) createdFiles_.push_back(final_);
        return ok;
    }
    bool hasRoomFor(uint64_t bytes) override {
        const std::optional<uint64_t> free = platform::freeSpace(target_);
        // Without an answer the entries' own bounds still hold.
        if (!free) return true;
        // Keeps kFreeSpaceReserve bytes free; comparing against the reserve first keeps the
        // subtraction from underflowing.
        return *free >= kFreeSpaceReserve && bytes <= *free - kFreeSpaceReserve;
    }
    void discardCreated() override {
        // Deletes only files this sink created.
        for (const vb::String& file : createdFiles_) platform::deleteFile(file);
        createdFiles_.clear();
        // Deepest first; a folder that holds anything (a file it did not create) stays.
        for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it)
            if (platform::listFolder(*it, 1).empty()) platform::deleteFolder(*it);
        createdFolders_.clear();
    }

private:
    vb::String target_, final_, temp_;
    bool isNew_ = false;
    std::vector<vb::String> createdFiles_, createdFolders_;
    std::ofstream out_;
    static inline std::atomic<unsigned> counter{0};
};

}  // namespace

// The returned sink writes under targetFolder, which it does not create itself.
std::unique_ptr<Sink> folderSink(vb::StringView targetFolder) {
    return std::make_unique<FolderSink>(targetFolder);
}

}  // namespace qm::zip
