#include "platform/file_version.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<FileVersionReader*> installed{nullptr};

// Resource types and names (winuser.h, winver.h).
constexpr uint32_t kVersionType = 16;  // RT_VERSION
constexpr uint32_t kVersionName = 1;   // VS_VERSION_INFO
constexpr uint32_t kFixedSignature = 0xFEEF04BDu;
// A resource directory entry's high bit: a name (in the first word) or a sub-directory (in
// the second).
constexpr uint32_t kHighBit = 0x80000000u;

uint16_t le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(le16(b, at)) | uint32_t(le16(b, at + 2)) << 16;
}

struct Section {
    uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

class PeFile {
public:
    explicit PeFile(const ByteSource& source) : source_(source) {}

    bool read(uint64_t offset, uint32_t size, std::string& out) const {
        out.clear();
        return source_(offset, size, out) && out.size() == size;
    }

    // The headers and the resource directory's place.
    bool open() {
        std::string b;
        if (!read(0, 64, b) || b[0] != 'M' || b[1] != 'Z') return false;
        const uint32_t pe = le32(b, 0x3C);
        if (!read(pe, 24, b) || b.compare(0, 4, std::string("PE\0\0", 4)) != 0) return false;
        const uint16_t sections = le16(b, 6);
        const uint16_t optionalSize = le16(b, 20);
        std::string opt;
        if (!read(uint64_t(pe) + 24, optionalSize, opt) || optionalSize < 2) return false;
        // The data directories follow the fields that differ between PE32 and PE32+.
        const uint16_t magic = le16(opt, 0);
        size_t countAt = 0;
        if (magic == 0x10B) countAt = 92;
        else if (magic == 0x20B) countAt = 108;
        else return false;
        const size_t resourceAt = countAt + 4 + 2 * 8;  // directory 2: the resources
        if (optionalSize < resourceAt + 8 || le32(opt, countAt) < 3) return false;
        resourceRva_ = le32(opt, resourceAt);
        if (resourceRva_ == 0 || le32(opt, resourceAt + 4) == 0) return false;

        std::string table;
        if (!read(uint64_t(pe) + 24 + optionalSize, uint32_t(sections) * 40, table)) return false;
        for (uint16_t i = 0; i < sections; ++i) {
            const size_t s = size_t(i) * 40;
            sections_.push_back({le32(table, s + 12), le32(table, s + 8), le32(table, s + 16), le32(table, s + 20)});
        }
        return true;
    }

    // The file offset of `size` bytes at the relative virtual address `rva`, when they lie
    // in one section's data in the file.
    std::optional<uint64_t> fileOffset(uint64_t rva, uint32_t size) const {
        for (const auto& s : sections_) {
            if (rva < s.virtualAddress) continue;
            const uint64_t into = rva - s.virtualAddress;
            if (into + size <= s.rawSize) return uint64_t(s.rawOffset) + into;
        }
        return std::nullopt;
    }

    bool readRva(uint64_t rva, uint32_t size, std::string& out) const {
        const auto at = fileOffset(rva, size);
        return at && read(*at, size, out);
    }

    // The entry of the directory at `offset` (from the resource section's start) whose id is
    // `id`; with `orFirst`, the first entry when none has it. Its second word.
    std::optional<uint32_t> entry(uint32_t offset, std::optional<uint32_t> id, bool orFirst) const {
        std::string head;
        if (!readRva(uint64_t(resourceRva_) + offset, 16, head)) return std::nullopt;
        const uint32_t count = uint32_t(le16(head, 12)) + le16(head, 14);
        if (count == 0) return std::nullopt;
        std::string entries;
        if (!readRva(uint64_t(resourceRva_) + offset + 16, count * 8, entries)) return std::nullopt;
        if (id)
            for (uint32_t i = 0; i < count; ++i)
                if (le32(entries, i * 8) == *id) return le32(entries, i * 8 + 4);
        if (orFirst) return le32(entries, 4);
        return std::nullopt;
    }

    uint32_t resourceRva() const { return resourceRva_; }

private:
    const ByteSource& source_;
    uint32_t resourceRva_ = 0;
    std::vector<Section> sections_;
};

}  // namespace

vb::String fileVersion(vb::StringView path) {
    FileVersionReader* r = installed.load(std::memory_order_acquire);
    return (r ? *r : systemFileVersionReader()).fileVersion(path);
}

void setFileVersionReader(FileVersionReader* reader) { installed.store(reader, std::memory_order_release); }

std::optional<std::array<uint16_t, 4>> readPeFileVersion(const ByteSource& source) {
    PeFile pe(source);
    if (!pe.open()) return std::nullopt;
    // Type, name, language: the first two levels point to directories, the third to data.
    const auto names = pe.entry(0, kVersionType, false);
    if (!names || !(*names & kHighBit)) return std::nullopt;
    const auto languages = pe.entry(*names & ~kHighBit, kVersionName, false);
    if (!languages || !(*languages & kHighBit)) return std::nullopt;
    const auto data = pe.entry(*languages & ~kHighBit, std::nullopt, true);
    if (!data || (*data & kHighBit)) return std::nullopt;
    std::string entry;
    if (!pe.readRva(uint64_t(pe.resourceRva()) + *data, 16, entry)) return std::nullopt;
    const uint32_t dataRva = le32(entry, 0), dataSize = le32(entry, 4);

    // VS_VERSIONINFO: three words, the key "VS_VERSION_INFO" with its null (32 bytes), padding
    // to a 32-bit boundary, then the fixed file information (52 bytes).
    constexpr uint32_t kFixedAt = 40, kFixedSize = 52;
    if (dataSize < kFixedAt + kFixedSize) return std::nullopt;
    std::string info;
    if (!pe.readRva(dataRva, kFixedAt + kFixedSize, info)) return std::nullopt;
    if (le16(info, 2) < kFixedSize) return std::nullopt;
    static const char16_t key[] = u"VS_VERSION_INFO";
    for (size_t i = 0; i < 16; ++i)
        if (le16(info, 6 + 2 * i) != uint16_t(key[i])) return std::nullopt;
    if (le32(info, kFixedAt) != kFixedSignature) return std::nullopt;
    const uint32_t ms = le32(info, kFixedAt + 8), ls = le32(info, kFixedAt + 12);
    return std::array<uint16_t, 4>{uint16_t(ms >> 16), uint16_t(ms), uint16_t(ls >> 16), uint16_t(ls)};
}

vb::String formatFileVersion(const std::array<uint16_t, 4>& p) {
    std::string s = std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." +
                    std::to_string(p[3]);
    return vb::String(s.begin(), s.end());
}

}  // namespace platform
