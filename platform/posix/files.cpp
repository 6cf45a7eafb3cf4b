// files_backend.h on Linux: system calls on the mapped paths (paths.h) only; path checks and
// rules stay in files.cpp.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/files_backend.h"
#include "platform/paths.h"
#include "platform/posix/native_path.h"
#include "runtime/datetime.h"
#include "runtime/large_pages.h"

namespace fs = std::filesystem;

namespace platform::fsbackend {

namespace {

// Seconds from 1601-01-01 (Windows' file-time epoch) to 1970-01-01.
constexpr int64_t kEpochGap = 11644473600LL;

// Turns Unix seconds into a local-time vb::Date: the day number from DateSerial plus the time of
// day as a fraction of 86400. For example, 06:00:00 adds 21600/86400 = 0.25. A failed conversion
// gives a default Date.
vb::Date localDate(int64_t seconds) {
    const time_t t = time_t(seconds);
    tm parts{};
    if (!localtime_r(&t, &parts)) return vb::Date{};
    const vb::Date day = vb::DateSerial(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return vb::Date{day.days + (parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec) / 86400.0};
}

// Windows file time counts 100-ns ticks from 1601. For example, tv_sec 0 and tv_nsec 500 give
// 11644473600 * 10^7 + 5.
int64_t fileTicks(const struct statx_timestamp& t) {
    return (int64_t(t.tv_sec) + kEpochGap) * 10000000LL + int64_t(t.tv_nsec) / 100;
}

// `p` relative to the open folder `dirFd` (AT_FDCWD: as it stands), so that a listing does
// not walk the whole path again for each entry.
std::optional<DirEntry> statNative(const char* p, vb::String name, int dirFd = AT_FDCWD) {
    // statx is used instead of stat so that the birth time can be asked for. With flags 0 a link
    // is followed, so its target is what is described.
    struct statx sx {};
    if (::statx(dirFd, p, 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return std::nullopt;
    DirEntry e;
    e.name = std::move(name);
    e.folder = S_ISDIR(sx.stx_mode);
    if (!e.folder && !S_ISREG(sx.stx_mode)) return std::nullopt;  // devices, sockets: no files
    e.attributes = e.folder ? kAttrDirectory : kAttrArchive;
    // A file without the owner's write bit reads as read-only; folders never get that attribute.
    if (!e.folder && !(sx.stx_mode & S_IWUSR)) e.attributes |= kAttrReadOnly;
    e.size = e.folder ? 0 : uint64_t(sx.stx_size);
    // ext4 keeps the birth time; where a file system does not, the modification time
    // stands in for it.
    const struct statx_timestamp& born = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
    e.created = localDate(born.tv_sec);
    e.createdTicks = fileTicks(born);
    e.modified = localDate(sx.stx_mtime.tv_sec);
    e.accessed = localDate(sx.stx_atime.tv_sec);
    return e;
}

// Gives each temporary name made in this process its own number, even across threads; the pid in
// the name separates processes.
std::atomic<unsigned> tempCounter{0};

// Makes a dot-name in the target's own folder, so the later rename stays within one file system.
// For example, pid 4242 with counter 7 gives .~qm4242_7.tmp.
fs::path tempBeside(const fs::path& target) {
    return target.parent_path() /
           (".~qm" + std::to_string(::getpid()) + "_" + std::to_string(tempCounter++) + ".tmp");
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped and an
// interrupted write is retried. Any other error gives false, possibly after part of the bytes were
// written.
bool writeAllTo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

}  // namespace

// resolveNative may already hold a stat of the path; stat is called again only when it does not.
// Anything other than a folder or regular file counts as None.
Kind kindOf(vb::StringView path) {
    const posix::NativePath p = posix::resolveNative(path);
    struct stat st = p.st;
    if (!p.statted && ::stat(p.path.c_str(), &st) != 0) return Kind::None;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    if (S_ISREG(st.st_mode)) return Kind::File;
    return Kind::None;
}

std::optional<DirEntry> stat(vb::StringView path) {
    const fs::path p = toNative(path);
    // The entry's name is the native file name, the last part of the mapped path.
    return statNative(p.c_str(), vb::fromUtf8(p.filename().string()));
}

// Works in two passes. First, readdir gives names and kinds. Then `choose` picks indexes into that
// list. Only when `details` is set are the chosen entries stat'ed, relative to the open folder,
// for sizes and times, so entries not chosen cost no stat.
std::vector<DirEntry> list(vb::StringView folder, const ChooseEntries& choose, bool details, bool* unreadable) {
    std::vector<DirEntry> out;
    DIR* dir = ::opendir(posix::resolveNative(folder).path.c_str());
    // A missing folder, or a path that is a file, gives an empty list that is not reported; other
    // failures, such as a denied permission, set *unreadable.
    if (unreadable) *unreadable = !dir && errno != ENOENT && errno != ENOTDIR;
    if (!dir) return out;
    const int fd = ::dirfd(dir);
    std::vector<DirEntry> all;
    std::vector<std::string> nativeNames;  // for the stats of the chosen entries
    while (const dirent* d = ::readdir(dir)) {
        const char* n = d->d_name;
        // Skips only "." and ".."; other names that start with a dot are listed.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        DirEntry e;
        // When readdir reports the type, a plain listing needs no stat.
        if (d->d_type == DT_DIR || d->d_type == DT_REG) {
            e.name = vb::fromUtf8(n);
            e.folder = d->d_type == DT_DIR;
            e.attributes = e.folder ? kAttrDirectory : kAttrArchive;
        } else if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            // What a link points to (or what a file system without types holds) takes a stat.
            auto full = statNative(n, vb::fromUtf8(n), fd);
            if (!full) continue;
            e = std::move(*full);
        } else {
            continue;  // devices, sockets, pipes: no files
        }
        all.push_back(std::move(e));
        // Kept parallel to `all`, so that index i from `order` finds its native name; it is filled
        // only when details will be asked for.
        if (details) nativeNames.emplace_back(n);
    }
    // `choose` returns indexes into `all` in the order wanted; each one is used directly as an
    // index into `all` and `nativeNames`.
    const std::vector<size_t> order = choose(all);
    out.reserve(order.size());
    for (size_t i : order) {
        if (!details) {
            out.push_back(std::move(all[i]));
        } else if (auto e = statNative(nativeNames[i].c_str(), std::move(all[i].name), fd)) {
            out.push_back(std::move(*e));  // one removed meanwhile is left out
        }
    }
    ::closedir(dir);
    return out;
}

std::optional<uint64_t> freeSpace(vb::StringView path) {
    struct statvfs st {};
    if (::statvfs(posix::resolveNative(path).path.c_str(), &st) != 0) return std::nullopt;
    // Free blocks available to an unprivileged user, times the fragment size.
    return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

std::optional<std::string> readAll(vb::StringView path) {
    const int fd = ::open(toNative(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Read straight into room of the file's size: appending piece by piece copies a large
    // file several times over. What a file grown meanwhile (or one of no stated size) holds
    // beyond that is appended.
    std::string out;
    struct stat st {};
    // With no stated size, out starts empty and every byte comes through the 64 KiB buffer.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        vb::reserveRoom(out, size_t(st.st_size));
        out.resize(size_t(st.st_size));
    }
    size_t have = 0;
    char more[65536];
    for (;;) {
        // While the room sized from fstat is unfilled, reads go straight into it; once it is full,
        // further reads go through `more` and are appended. For example, a 10-byte file that grew
        // to 12: the first read fills 10, the next puts 2 into `more`, and the last returns 0.
        const bool room = have < out.size();
        const ssize_t n = room ? ::read(fd, out.data() + have, out.size() - have)
                               : ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (room) {
            have += size_t(n);
        } else {
            out.append(more, size_t(n));
            have = out.size();
        }
    }
    ::close(fd);
    // Trims room that a file which shrank meanwhile left unfilled.
    out.resize(have);
    return out;
}

// Writes a temporary beside the target, syncs it, then renames it over the target, so the target
// holds either the old bytes or all the new ones. On any failure the temporary is unlinked and the
// target is not touched.
bool writeReplace(vb::StringView path, std::string_view bytes) {
    const fs::path target = toNative(path);
    const fs::path temp = tempBeside(target);
    // O_EXCL refuses a file already there under the same name instead of writing into it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = writeAllTo(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

intptr_t createPart(vb::StringView path, bool exclusive) {
    // With `exclusive`, an existing file makes the open fail; otherwise it is truncated. The
    // descriptor itself is the part handle that writePart and closePart take.
    const int fd = ::open(toNative(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC), 0644);
    return fd < 0 ? kNoPart : intptr_t(fd);
}

bool writePart(intptr_t part, std::string_view bytes) { return writeAllTo(int(part), bytes); }

bool closePart(intptr_t part, bool flush) {
    // The sync comes before close, and the descriptor is closed even when the sync fails; true
    // only when both succeed.
    const bool flushed = !flush || ::fsync(int(part)) == 0;
    return ::close(int(part)) == 0 && flushed;
}

// Gives the temporary name in the caller's notation: the folder part of `path` as written, up to
// either kind of slash, then the name tempBeside made. For example, C:\a\b.txt gives
// C:\a\.~qm<pid>_<n>.tmp; each call advances the counter.
vb::String tempPathBeside(vb::StringView path) {
    const vb::String name = vb::fromUtf8(tempBeside(toNative(path)).filename().string());
    const size_t slash = path.find_last_of(u"\\/");
    return vb::String(slash == vb::StringView::npos ? vb::StringView() : path.substr(0, slash + 1)) + name;
}

bool makeFolder(vb::StringView path) { return ::mkdir(toNative(path).c_str(), 0755) == 0; }

// Copies into a temporary beside the destination and renames it into place, so an existing
// destination is replaced whole or not at all.
bool copyOne(vb::StringView from, vb::StringView to) {
    const fs::path src = toNative(from), dst = toNative(to);
    const fs::path temp = tempBeside(dst);
    std::error_code ec;
    if (!fs::copy_file(src, temp, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(temp, ec);
        return false;
    }
    // A copy keeps the source's modification time, as Windows' copy does.
    struct stat st {};
    // Failing to read or set the times does not fail the copy.
    if (::stat(src.c_str(), &st) == 0) {
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, temp.c_str(), times, 0);
    }
    if (::rename(temp.c_str(), dst.c_str()) != 0) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Fails when `to` already exists.
bool rename(vb::StringView from, vb::StringView to) {
    // renameat2(RENAME_NOREPLACE) keeps the never-replace rule even against a file that
    // appears between the caller's test and the rename.
    return ::renameat2(AT_FDCWD, toNative(from).c_str(), AT_FDCWD, toNative(to).c_str(),
                       RENAME_NOREPLACE) == 0;
}

// Unlike rename, this replaces an existing `to`.
bool renameReplacing(vb::StringView from, vb::StringView to) {
    return ::rename(toNative(from).c_str(), toNative(to).c_str()) == 0;
}

bool removeFile(vb::StringView path) { return ::unlink(toNative(path).c_str()) == 0; }

bool removeEmptyFolder(vb::StringView path) { return ::rmdir(toNative(path).c_str()) == 0; }

bool setAttribute(vb::StringView path, uint32_t attribute, bool on) {
    // Only the read-only attribute maps to a mode; any other attribute gives false.
    if (attribute != kAttrReadOnly) return false;
    const fs::path p = toNative(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    // Setting read-only clears all three write bits, so 0664 becomes 0444. Clearing it adds back
    // only the owner's bit, so 0444 becomes 0644.
    mode = on ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return ::chmod(p.c_str(), mode) == 0;
}

// There are no short names on Linux, so the path comes back unchanged.
vb::String shortPath(vb::StringView path) { return vb::String(path); }

// A missing path gives an empty text and a folder gets the word for folder. A file with no
// extension, or with a name ending in a dot, gets the word for file; any other file gets its
// upper-cased last extension before that word, so a.tar.gz gives GZ.
vb::String typeText(vb::StringView path) {
    const Kind kind = kindOf(path);
    if (kind == Kind::Folder) return u"文件夹";
    if (kind == Kind::None) return {};
    const size_t slash = path.find_last_of(u"\\/");
    const vb::StringView name = slash == vb::StringView::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot == vb::StringView::npos || dot + 1 == name.size()) return u"文件";
    return vb::upperCased(name.substr(dot + 1)) + u" 文件";
}

}  // namespace platform::fsbackend
