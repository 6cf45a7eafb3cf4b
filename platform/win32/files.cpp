// files_backend.h on Windows: Win32 file calls only; path checks and rules stay in files.cpp.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <string>

#include "platform/files_backend.h"
#include "platform/win32/win32_support.h"
#include "runtime/datetime.h"

namespace platform::fsbackend {

namespace {

using win32::fromWide;
using win32::wide;

// Combines the two halves of a FILETIME (100-ns units) into one 64-bit count. The raw value is
// kept as createdTicks beside the rounded Date.
int64_t ticksOf(const FILETIME& ft) {
    return int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// Converts a UTC file time to local time, then adds the day fraction to the date serial;
// milliseconds are dropped. For example, 18:00:00 adds 64800/86400 = 0.75. A failed conversion
// gives a default Date.
vb::Date localDate(const FILETIME& ft) {
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st)) return vb::Date{};
    const vb::Date day = vb::DateSerial(st.wYear, st.wMonth, st.wDay);
    return vb::Date{day.days + (st.wHour * 3600 + st.wMinute * 60 + st.wSecond) / 86400.0};
}

// Only the attribute bits in the kAttr set are kept. A folder's size is always reported as 0.
DirEntry entryOf(vb::String name, DWORD attributes, DWORD sizeHigh, DWORD sizeLow) {
    DirEntry e;
    e.name = std::move(name);
    e.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.attributes = attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive);
    e.size = e.folder ? 0 : (uint64_t(sizeHigh) << 32) | sizeLow;
    return e;
}

void setTimes(DirEntry& e, const FILETIME& created, const FILETIME& written, const FILETIME& accessed) {
    e.created = localDate(created);
    e.createdTicks = ticksOf(created);
    e.modified = localDate(written);
    e.accessed = localDate(accessed);
}

// Shared by every temp name in the process; being atomic, two threads never get the same number.
std::atomic<unsigned> tempCounter{0};

// The temp name sits in the target's own folder, so the final MoveFileExW is a rename on the same
// volume. For example, "C:\\a\\b.txt" gives "C:\\a\\.~qm<pid>_<n>.tmp"; a path with no separator
// gives a name relative to the current folder.
std::wstring tempBeside(const std::wstring& target) {
    const size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
    return folder + L".~qm" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(tempCounter++) + L".tmp";
}

}  // namespace

// A path whose attributes can't be read, whether missing or refused, counts as None.
Kind kindOf(vb::StringView path) {
    const DWORD a = GetFileAttributesW(wide(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return Kind::None;
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::File;
}

std::optional<DirEntry> stat(vb::StringView path) {
    std::wstring p = wide(path);
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &d)) return std::nullopt;
    // The name as stored on disk (the path may spell it in another case).
    vb::String name;
    WIN32_FIND_DATAW fd;
    while (!p.empty() && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
    HANDLE h = FindFirstFileW(p.c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        name = fromWide(fd.cFileName);
        FindClose(h);
    } else {
        const size_t slash = p.find_last_of(L"\\/");
        name = vb::String(path.substr(slash == std::wstring::npos ? 0 : slash + 1));
    }
    DirEntry e = entryOf(std::move(name), d.dwFileAttributes, d.nFileSizeHigh, d.nFileSizeLow);
    setTimes(e, d.ftCreationTime, d.ftLastWriteTime, d.ftLastAccessTime);
    return e;
}

// Enumerates folder\\*, skips "." and "..", and lets choose pick which entries to return and in
// what order. Local times are converted only when details is set. *unreadable tells a refused
// folder apart from a missing or empty one.
std::vector<DirEntry> list(vb::StringView folder, const ChooseEntries& choose, bool details, bool* unreadable) {
    std::vector<DirEntry> out;
    std::wstring pattern = wide(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
        // A drive's root has no "." entry, so an empty one answers "no file": that is no refusal.
        const DWORD error = GetLastError();
        if (unreadable)
            *unreadable = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
                          error != ERROR_NO_MORE_FILES && error != ERROR_DIRECTORY;
        return out;
    }
    if (unreadable) *unreadable = false;
    // The enumeration brings everything; only turning the times into local dates costs, and
    // that is done for the chosen entries alone.
    struct Times {
        FILETIME created, written, accessed;
    };
    std::vector<DirEntry> all;
    std::vector<Times> times;
    do {
        if (wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0) continue;
        all.push_back(entryOf(fromWide(fd.cFileName), fd.dwFileAttributes, fd.nFileSizeHigh, fd.nFileSizeLow));
        // times is filled in the same order as all, so times[i] belongs to all[i]; it stays empty
        // without details.
        if (details) times.push_back({fd.ftCreationTime, fd.ftLastWriteTime, fd.ftLastAccessTime});
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    // choose sees every entry and returns indices into all, in output order.
    const std::vector<size_t> order = choose(all);
    out.reserve(order.size());
    for (size_t i : order) {
        if (details) setTimes(all[i], times[i].created, times[i].written, times[i].accessed);
        out.push_back(std::move(all[i]));
    }
    return out;
}

// Returns the bytes free to this caller, as the first figure GetDiskFreeSpaceExW gives. The call
// takes a folder, so a trailing backslash is added.
std::optional<uint64_t> freeSpace(vb::StringView path) {
    std::wstring folder = wide(path);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    ULARGE_INTEGER toCaller{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &toCaller, nullptr, nullptr)) return std::nullopt;
    return uint64_t(toCaller.QuadPart);
}

// Sharing read and write lets a file another program holds open for writing still be read. A
// failed read at any point gives nullopt, even after partial data.
std::optional<std::string> readAll(vb::StringView path) {
    const win32::Handle file(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    const HANDLE h = file.get();
    // Read straight into room of the file's size: appending piece by piece copies a large
    // file several times over. What a file grown meanwhile holds beyond that is appended.
    std::string out;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(h, &size) && size.QuadPart > 0) out.resize(size_t(size.QuadPart));
    size_t have = 0;
    char more[65536];
    bool ok = true;
    for (;;) {
        const bool room = have < out.size();
        DWORD n = 0;
        // One ReadFile is capped at 1 GiB so the count fits a DWORD.
        const DWORD want = DWORD(std::min<size_t>(out.size() - have, 1u << 30));
        ok = room ? ReadFile(h, out.data() + have, want, &n, nullptr)
                  : ReadFile(h, more, sizeof more, &n, nullptr);
        // A read of zero bytes is end of file. If the file shrank, resize(have) below trims the
        // unused room.
        if (!ok || n == 0) break;
        if (room) {
            have += n;
        } else {
            out.append(more, n);
            have = out.size();
        }
    }
    if (!ok) return std::nullopt;
    out.resize(have);
    return out;
}

// Writes to a new temp file beside the target, flushes and closes it, then moves it over the
// target with write-through. On any failure the temp file is deleted and the target is left as it
// was.
bool writeReplace(vb::StringView path, std::string_view bytes) {
    const std::wstring target = wide(path);
    const std::wstring temp = tempBeside(target);
    win32::Handle file(
        CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    const HANDLE h = file.get();
    bool ok = true;
    while (ok && !bytes.empty()) {
        DWORD n = 0;
        const DWORD want = DWORD(std::min<size_t>(bytes.size(), 1u << 30));
        // n > 0 stops a write that makes no progress from looping forever.
        ok = WriteFile(h, bytes.data(), want, &n, nullptr) && n > 0;
        bytes.remove_prefix(n);
    }
    // The flush runs even after a failed write; both results must hold.
    ok = FlushFileBuffers(h) && ok;
    file.reset();  // a file still open cannot be moved over the target
    if (!ok || !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

// With exclusive set, an existing file makes the call fail; otherwise the file is truncated. The
// handle is registered with handlewatch and must be released through closePart.
intptr_t createPart(vb::StringView path, bool exclusive) {
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, exclusive ? CREATE_NEW : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return kNoPart;
    win32::handlewatch::opened(win32::handlewatch::Space::kernel, h);
    return reinterpret_cast<intptr_t>(h);
}

bool writePart(intptr_t part, std::string_view bytes) {
    HANDLE h = reinterpret_cast<HANDLE>(part);
    while (!bytes.empty()) {
        DWORD n = 0;
        const DWORD want = DWORD(std::min<size_t>(bytes.size(), 1u << 30));
        // A write that moves no bytes is treated as failure rather than retried.
        if (!WriteFile(h, bytes.data(), want, &n, nullptr) || n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

// The flush runs before the close, and the handle is closed even if the flush failed. The result
// is false if either step fails.
bool closePart(intptr_t part, bool flush) {
    HANDLE h = reinterpret_cast<HANDLE>(part);
    const bool flushed = !flush || FlushFileBuffers(h);
    return win32::handlewatch::closeKernel(h) && flushed;
}

// Uses the same naming as writeReplace; each call uses up one counter value.
vb::String tempPathBeside(vb::StringView path) {
    const std::wstring t = tempBeside(wide(path));
    return vb::String(t.begin(), t.end());
}

bool makeFolder(vb::StringView path) { return CreateDirectoryW(wide(path).c_str(), nullptr) != 0; }

// Copies to a fresh temp name (fail-if-exists), then renames it over the destination, so the
// destination is never left half-written.
bool copyOne(vb::StringView from, vb::StringView to) {
    const std::wstring dst = wide(to);
    const std::wstring temp = tempBeside(dst);
    if (!CopyFileW(wide(from).c_str(), temp.c_str(), TRUE)) return false;
    if (!MoveFileExW(temp.c_str(), dst.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // The copy may carry the source's read-only attribute, which would stop DeleteFileW.
        SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

// Moves across volumes by copying, but never replaces an existing target; renameReplacing below
// does the reverse.
bool rename(vb::StringView from, vb::StringView to) {
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_COPY_ALLOWED) != 0;
}

bool renameReplacing(vb::StringView from, vb::StringView to) {
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool removeFile(vb::StringView path) { return DeleteFileW(wide(path).c_str()) != 0; }

bool removeEmptyFolder(vb::StringView path) { return RemoveDirectoryW(wide(path).c_str()) != 0; }

bool setAttribute(vb::StringView path, uint32_t attribute, bool on) {
    const std::wstring p = wide(path);
    const DWORD a = GetFileAttributesW(p.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    DWORD next = on ? (a | attribute) : (a & ~DWORD(attribute));
    // The directory bit can't be set through SetFileAttributesW, and an empty set is written as
    // NORMAL. For example, clearing read-only on a file with no other bits gives 0, which becomes
    // NORMAL.
    next &= ~DWORD(FILE_ATTRIBUTE_DIRECTORY);
    if (next == 0) next = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesW(p.c_str(), next) != 0;
}

vb::String shortPath(vb::StringView path) {
    const std::wstring p = wide(path);
    // With a zero-size buffer the call returns the size needed, NUL included; the second call
    // returns the length without it, so got must be below n. On any failure the path comes back
    // unchanged.
    const DWORD n = GetShortPathNameW(p.c_str(), nullptr, 0);
    if (n == 0) return vb::String(path);
    std::wstring out(n, L'\0');
    const DWORD got = GetShortPathNameW(p.c_str(), out.data(), n);
    if (got == 0 || got >= n) return vb::String(path);
    out.resize(got);
    return vb::String(out.begin(), out.end());
}

vb::String typeText(vb::StringView path) {
    SHFILEINFOW info{};
    // The shell's type description for the path; empty if the call fails.
    if (!SHGetFileInfoW(wide(path).c_str(), 0, &info, sizeof info, SHGFI_TYPENAME)) return {};
    return fromWide(info.szTypeName);
}

}  // namespace platform::fsbackend
