#include "platform/shell_links.h"

#include <algorithm>
#include <atomic>

#include "runtime/codepage.h"

namespace platform {

namespace {

std::atomic<ShellLinkService*> installed{nullptr};

// The header's LinkFlags.
constexpr uint32_t kHasLinkInfo = 0x02;
constexpr uint32_t kHasWorkingDir = 0x10;
constexpr uint32_t kHasArguments = 0x20;
constexpr uint32_t kIsUnicode = 0x80;

constexpr uint32_t kHeaderSize = 0x4C;
// LinkInfo's header with the offsets of the UTF-16 path (the long form).
constexpr uint32_t kLinkInfoHeaderSize = 0x24;
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr uint32_t kDriveFixed = 3;

void put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putUtf16(std::string& out, vb::StringView s) {
    for (char16_t c : s) put16(out, c);
}
// A StringData entry: its length in characters, then the characters (no terminator).
void putCountedString(std::string& out, vb::StringView s) {
    s = s.substr(0, std::min<size_t>(s.size(), 0xFFFF));
    put16(out, uint32_t(s.size()));
    putUtf16(out, s);
}

// The LinkInfo block of a local target: a VolumeID of a fixed drive without label, the
// path in the ANSI code page (what older readers take) and in UTF-16 (what the shell takes
// when the header announces it), and empty common suffixes.
std::string linkInfo(vb::StringView target) {
    std::string volume;
    put32(volume, 0x11);         // VolumeIDSize: 16 bytes and the empty label
    put32(volume, kDriveFixed);  // DriveType
    put32(volume, 0);            // DriveSerialNumber
    put32(volume, 0x10);         // VolumeLabelOffset
    volume += '\0';

    std::string ansiPath = vb::codepage::encode(target, vb::codepage::kAnsiCodePage);
    ansiPath.erase(std::find(ansiPath.begin(), ansiPath.end(), '\0'), ansiPath.end());

    const uint32_t volumeOffset = kLinkInfoHeaderSize;
    const uint32_t localPathOffset = volumeOffset + uint32_t(volume.size());
    const uint32_t suffixOffset = localPathOffset + uint32_t(ansiPath.size()) + 1;
    const uint32_t unicodePathOffset = suffixOffset + 1;
    const uint32_t unicodeSuffixOffset = unicodePathOffset + uint32_t(target.size() + 1) * 2;
    const uint32_t total = unicodeSuffixOffset + 2;

    std::string out;
    put32(out, total);
    put32(out, kLinkInfoHeaderSize);
    put32(out, kVolumeIdAndLocalBasePath);
    put32(out, volumeOffset);
    put32(out, localPathOffset);
    put32(out, 0);  // no network location
    put32(out, suffixOffset);
    put32(out, unicodePathOffset);
    put32(out, unicodeSuffixOffset);
    out += volume;
    out += ansiPath;
    out += '\0';
    out += '\0';  // common path suffix: empty
    putUtf16(out, target);
    put16(out, 0);
    put16(out, 0);  // its UTF-16 form: empty
    return out;
}

}  // namespace

std::error_code saveShellLink(vb::StringView linkPath, const ShellLinkSpec& link) {
    ShellLinkService* s = installed.load(std::memory_order_acquire);
    return (s ? *s : systemShellLinks()).save(linkPath, link);
}

void setShellLinkService(ShellLinkService* service) { installed.store(service, std::memory_order_release); }

std::string shellLinkBytes(const ShellLinkSpec& link) {
    // A NUL would end the path early for every reader; the rest of the path is not a path.
    const vb::StringView target = vb::StringView(link.target).substr(0, link.target.find(u'\0'));
    uint32_t flags = kHasLinkInfo | kIsUnicode;
    if (!link.workingFolder.empty()) flags |= kHasWorkingDir;
    if (!link.arguments.empty()) flags |= kHasArguments;

    std::string out;
    put32(out, kHeaderSize);
    // LinkCLSID 00021401-0000-0000-C000-000000000046, as stored.
    static const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    out.append(reinterpret_cast<const char*>(clsid), sizeof clsid);
    put32(out, flags);
    put32(out, 0);                  // FileAttributes: unknown
    out.append(24, '\0');           // creation, access and write times: unknown
    put32(out, 0);                  // FileSize
    put32(out, 0);                  // IconIndex
    put32(out, uint32_t(link.showCommand));
    put16(out, 0);                  // HotKey: none
    out.append(10, '\0');           // Reserved1-3

    out += linkInfo(target);
    if (flags & kHasWorkingDir) putCountedString(out, link.workingFolder);
    if (flags & kHasArguments) putCountedString(out, link.arguments);
    put32(out, 0);  // TerminalBlock: no extra data
    return out;
}

}  // namespace platform
