/*
 * Puts Windows file rules on top of a backend. Most public calls first check the path with
 * isUsablePath and ask fsbackend what kind of entry is there. They refuse folders where a file is
 * expected and read-only targets, and only then let the backend act. Folder listings hand the
 * backend a chooser that filters the entries and orders them by upper-cased name. Recursive
 * helpers walk fsbackend::list to delete, copy and size trees. ReplacingWriter writes into a part
 * file beside the target and renames it over the target on commit, and removes the part otherwise.
 */
#include "platform/files.h"

#include <algorithm>

#include "platform/files_backend.h"

namespace platform {

namespace {

// These are null unless a test installs them. listingRefusal makes list report a folder as
// unreadable and empty, and freeSpaceAnswer replaces the backend's free-space answer.
ListingRefusalForTests listingRefusal = nullptr;
FreeSpaceForTests freeSpaceAnswer = nullptr;

// Control characters below 32 and < > " | ? * are refused anywhere in a path. A ':' is judged
// separately in isUsablePath.
bool isForbidden(char16_t c) {
    return c < 32 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// A folder never counts as read-only here, whatever its attributes. A path that stat cannot find
// also counts as not read-only.
bool readOnly(vb::StringView path) {
    const auto e = fsbackend::stat(path);
    return e && !e->folder && (e->attributes & kAttrReadOnly);
}

// Folders holding a read-only file anywhere below them.
bool holdsReadOnly(vb::StringView folder) {
    // The search is depth first and stops at the first read-only file it finds.
    for (const DirEntry& e : fsbackend::list(folder)) {
        const vb::String child = vb::String(folder) + u"\\" + e.name;
        if (e.folder ? holdsReadOnly(child) : (e.attributes & kAttrReadOnly) != 0) return true;
    }
    return false;
}

bool removeTree(vb::StringView folder) {
    // The && puts ok after the call, so a failure never skips later removals. The folder's own
    // removal is still attempted, and its result joins ok.
    bool ok = true;
    for (const DirEntry& e : fsbackend::list(folder)) {
        const vb::String child = vb::String(folder) + u"\\" + e.name;
        ok = (e.folder ? removeTree(child) : fsbackend::removeFile(child)) && ok;
    }
    return fsbackend::removeEmptyFolder(folder) && ok;
}

vb::String withoutTrailingSlash(vb::StringView path) {
    vb::String p(path);
    while (p.size() > 3 && (p.back() == u'\\' || p.back() == u'/')) p.pop_back();
    return p;
}

}  // namespace

namespace fsbackend {

// This overload keeps every entry, in the order the backend gives. A folder that the test hook
// refuses lists as empty and sets *unreadable when it is given.
std::vector<DirEntry> list(vb::StringView folder, bool* unreadable) {
    if (listingRefusal && listingRefusal(folder)) {
        if (unreadable) *unreadable = true;
        return {};
    }
    return list(
        folder,
        [](const std::vector<DirEntry>& all) {
            std::vector<size_t> order(all.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            return order;
        },
        true, unreadable);
}

}  // namespace fsbackend

bool isUsablePath(vb::StringView path) {
    // Paths of 260 characters or more are refused. A ':' is allowed only as the second character
    // after an ASCII letter, so C:\x passes but a.txt:s fails.
    if (path.empty() || path.size() >= 260) return false;
    for (size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i];
        if (isForbidden(c)) return false;
        if (c == u':' && !(i == 1 && isLetter(path[0]))) return false;
    }
    return true;
}

bool fileExists(vb::StringView path) {
    return isUsablePath(path) && fsbackend::kindOf(path) == fsbackend::Kind::File;
}

bool folderExists(vb::StringView path) {
    return isUsablePath(path) && fsbackend::kindOf(path) == fsbackend::Kind::Folder;
}

std::optional<DirEntry> entryInfo(vb::StringView path) {
    if (!isUsablePath(path)) return std::nullopt;
    return fsbackend::stat(path);
}

std::vector<DirEntry> listFolder(vb::StringView folder, size_t limit) {
    return listFolder(folder, ListOptions{.limit = limit});
}

std::vector<DirEntry> listFolder(vb::StringView folder, const ListOptions& options) {
    // A limit of zero returns nothing without listing the folder.
    if (!isUsablePath(folder) || options.limit == 0) return {};
    // choose receives every entry the backend read and returns the indices of the entries to keep,
    // in output order.
    auto choose = [&](const std::vector<DirEntry>& all) {
        // The upper-cased names, one after another in one buffer: the sort compares them
        // without an allocation per name.
        struct Key {
            uint32_t offset, length, index;
        };
        std::vector<char16_t> text;
        std::vector<Key> keys;
        keys.reserve(all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            const DirEntry& e = all[i];
            if (!(e.folder ? options.folders : options.files)) continue;
            // Unless hidden and system entries are wanted, any entry carrying either attribute is
            // dropped.
            if (!options.hiddenAndSystem && (e.attributes & (kAttrHidden | kAttrSystem))) continue;
            keys.push_back({uint32_t(text.size()), uint32_t(e.name.size()), uint32_t(i)});
            for (char16_t c : e.name) text.push_back(vb::upperChar(c));
        }
        // Names that are equal once upper-cased fall back to their original order, so the order is
        // total. For example, a.txt and A.TXT tie upper-cased, and A.TXT comes first because 'A'
        // is below 'a'.
        auto less = [&](const Key& a, const Key& b) {
            const int c = vb::StringView(text.data() + a.offset, a.length)
                              .compare(vb::StringView(text.data() + b.offset, b.length));
            if (c != 0) return c < 0;
            return all[a.index].name < all[b.index].name;
        };
        // With a limit below the count, only that many keys are put in order, for example the
        // first 3 of 1000 entries. Otherwise the whole list is sorted.
        if (options.limit < keys.size()) {
            std::partial_sort(keys.begin(), keys.begin() + std::ptrdiff_t(options.limit), keys.end(), less);
            keys.resize(options.limit);
        } else {
            std::sort(keys.begin(), keys.end(), less);
        }
        std::vector<size_t> order;
        order.reserve(keys.size());
        for (const Key& k : keys) order.push_back(k.index);
        return order;
    };
    return fsbackend::list(folder, choose, options.details);
}

std::optional<std::string> readFile(vb::StringView path) {
    // Only an existing file is read; a folder or an unusable path gives nullopt.
    if (!fileExists(path)) return std::nullopt;
    return fsbackend::readAll(path);
}

bool writeFile(vb::StringView path, std::string_view bytes) {
    if (!isUsablePath(path)) return false;
    const auto kind = fsbackend::kindOf(path);
    // A folder or a read-only file at the path is never replaced, while a missing file is created.
    if (kind == fsbackend::Kind::Folder || (kind == fsbackend::Kind::File && readOnly(path)))
        return false;
    return fsbackend::writeReplace(path, bytes);
}

std::unique_ptr<ReplacingWriter> ReplacingWriter::open(vb::StringView target, vb::StringView partName) {
    // With an empty partName the backend picks a temporary name beside the target. A given
    // partName must be a bare name, and it is placed in the target's folder.
    if (!isUsablePath(target) || (!partName.empty() && !isUsablePath(partName))) return nullptr;
    const auto kind = fsbackend::kindOf(target);
    if (kind == fsbackend::Kind::Folder || (kind == fsbackend::Kind::File && readOnly(target))) return nullptr;
    vb::String part;
    if (partName.empty()) {
        part = fsbackend::tempPathBeside(target);
    } else {
        if (partName.find_first_of(u"\\/:") != vb::StringView::npos) return nullptr;
        const size_t slash = target.find_last_of(u"\\/");
        // For example, target C:\a\t.txt with part t.part gives C:\a\t.part. A target without a
        // slash uses the part name alone.
        part = vb::String(slash == vb::StringView::npos ? vb::StringView() : target.substr(0, slash + 1)) +
               vb::String(partName);
        if (!isUsablePath(part) || fsbackend::kindOf(part) == fsbackend::Kind::Folder || readOnly(part))
            return nullptr;
    }
    // The second argument is true only when the part's name was generated.
    const intptr_t handle = fsbackend::createPart(part, partName.empty());
    if (handle == fsbackend::kNoPart) return nullptr;
    return std::unique_ptr<ReplacingWriter>(new ReplacingWriter(vb::String(target), std::move(part), handle));
}

ReplacingWriter::ReplacingWriter(vb::String target, vb::String part, intptr_t handle)
    : target_(std::move(target)), part_(std::move(part)), handle_(handle) {}

ReplacingWriter::~ReplacingWriter() { abandon(); }

bool ReplacingWriter::append(std::string_view bytes) {
    // After one failed write every later append also fails, and commit then discards the part.
    if (handle_ == fsbackend::kNoPart || failed_) return false;
    if (!fsbackend::writePart(handle_, bytes)) {
        failed_ = true;
        return false;
    }
    size_ += bytes.size();
    return true;
}

bool ReplacingWriter::commit(bool durable) {
    if (handle_ == fsbackend::kNoPart) return false;
    // The handle is cleared straight after closing, so neither a second commit nor abandon closes
    // it again.
    const bool closed = fsbackend::closePart(handle_, durable);
    handle_ = fsbackend::kNoPart;
    // The target may have turned read-only (or into a folder) since the part was opened.
    const auto kind = fsbackend::kindOf(target_);
    const bool replaceable = kind == fsbackend::Kind::None || (kind == fsbackend::Kind::File && !readOnly(target_));
    // On success part_ is cleared, so abandon leaves the renamed target alone. On any failure the
    // part file is removed.
    if (closed && !failed_ && replaceable && fsbackend::renameReplacing(part_, target_)) {
        part_.clear();
        return true;
    }
    fsbackend::removeFile(part_);
    part_.clear();
    return false;
}

// The destructor calls this. It closes an open part without making it durable and removes any part
// file. After a commit both are already cleared, so it does nothing.
void ReplacingWriter::abandon() {
    if (handle_ != fsbackend::kNoPart) {
        fsbackend::closePart(handle_, false);
        handle_ = fsbackend::kNoPart;
    }
    if (!part_.empty()) {
        fsbackend::removeFile(part_);
        part_.clear();
    }
}

bool createFolder(vb::StringView path) {
    // Fails when anything, file or folder, already exists at the path.
    if (!isUsablePath(path) || fsbackend::kindOf(path) != fsbackend::Kind::None) return false;
    return fsbackend::makeFolder(path);
}

bool copyFile(vb::StringView from, vb::StringView to) {
    if (!fileExists(from) || !isUsablePath(to)) return false;
    const auto kind = fsbackend::kindOf(to);
    if (kind == fsbackend::Kind::Folder || (kind == fsbackend::Kind::File && readOnly(to)))
        return false;
    return fsbackend::copyOne(from, to);
}

bool copyFolder(vb::StringView from, vb::StringView to) {
    const vb::String src = withoutTrailingSlash(from), dst = withoutTrailingSlash(to);
    if (!folderExists(src) || !isUsablePath(dst)) return false;
    // Copying a folder into itself would never end.
    const vb::String srcKey = vb::upperCased(src) + u"\\", dstKey = vb::upperCased(dst) + u"\\";
    if (dstKey.starts_with(srcKey)) return false;
    // An existing destination folder is merged into. A read-only file already in it makes that
    // copy, and so the result, fail.
    if (!folderExists(dst) && !createFolder(dst)) return false;
    bool ok = true;
    for (const DirEntry& e : fsbackend::list(src)) {
        const vb::String s = src + u"\\" + e.name, d = dst + u"\\" + e.name;
        // Every entry is attempted, and one failure makes the result false without stopping the
        // rest.
        ok = (e.folder ? copyFolder(s, d) : copyFile(s, d)) && ok;
    }
    return ok;
}

bool moveEntry(vb::StringView from, vb::StringView to) {
    if (!isUsablePath(from) || !isUsablePath(to)) return false;
    if (fsbackend::kindOf(from) == fsbackend::Kind::None) return false;
    // A move never overwrites: any existing entry at the destination makes it fail.
    if (fsbackend::kindOf(to) != fsbackend::Kind::None) return false;
    return fsbackend::rename(from, to);
}

bool replaceFile(vb::StringView from, vb::StringView to) {
    if (!fileExists(from) || !isUsablePath(to)) return false;
    const auto kind = fsbackend::kindOf(to);
    if (kind == fsbackend::Kind::Folder || (kind == fsbackend::Kind::File && readOnly(to)))
        return false;
    return fsbackend::renameReplacing(from, to);
}

bool deleteFile(vb::StringView path) {
    // A read-only file is refused rather than forced.
    if (!fileExists(path) || readOnly(path)) return false;
    return fsbackend::removeFile(path);
}

bool deleteFolder(vb::StringView path) {
    const vb::String p = withoutTrailingSlash(path);
    // When a read-only file lies anywhere below, nothing is removed at all.
    if (!folderExists(p) || holdsReadOnly(p)) return false;
    return removeTree(p);
}

namespace {

// The files' total below an existing folder; `unreadable` is set when a folder on the way
// could not be listed (its part counts as 0).
uint64_t sizeBelow(const vb::String& folder, bool& unreadable) {
    bool refused = false;
    uint64_t total = 0;
    for (const DirEntry& e : fsbackend::list(folder, &refused))
        total += e.folder ? sizeBelow(folder + u"\\" + e.name, unreadable) : e.size;
    if (refused) unreadable = true;
    return total;
}

}  // namespace

uint64_t folderSize(vb::StringView path) {
    const vb::String p = withoutTrailingSlash(path);
    // A missing folder gives 0, the same as an empty one.
    if (!folderExists(p)) return 0;
    bool unreadable = false;
    return sizeBelow(p, unreadable);
}

std::optional<uint64_t> readableFolderSize(vb::StringView path) {
    const vb::String p = withoutTrailingSlash(path);
    // A missing folder gives 0 here too. Only a folder on the way that cannot be listed gives
    // nullopt.
    if (!folderExists(p)) return 0;
    bool unreadable = false;
    const uint64_t total = sizeBelow(p, unreadable);
    if (unreadable) return std::nullopt;
    return total;
}

std::optional<uint64_t> freeSpace(vb::StringView path) {
    // The test hook answers before the path is checked, so it also sees unusable paths.
    if (freeSpaceAnswer) return freeSpaceAnswer(path);
    if (!isUsablePath(path)) return std::nullopt;
    return fsbackend::freeSpace(path);
}

void setListingRefusalForTests(ListingRefusalForTests refuses) { listingRefusal = refuses; }

void setFreeSpaceForTests(FreeSpaceForTests answer) { freeSpaceAnswer = answer; }

bool setReadOnly(vb::StringView path, bool on) {
    return isUsablePath(path) && fsbackend::setAttribute(path, kAttrReadOnly, on);
}

bool setHidden(vb::StringView path, bool on) {
    return isUsablePath(path) && fsbackend::setAttribute(path, kAttrHidden, on);
}

vb::String shortPath(vb::StringView path) {
    // Only an existing entry has a short path; anything else gives an empty string.
    if (!isUsablePath(path) || fsbackend::kindOf(path) == fsbackend::Kind::None) return {};
    return fsbackend::shortPath(path);
}

vb::String typeText(vb::StringView path) {
    // Unlike shortPath, this does not need the entry to exist, only a usable path.
    if (!isUsablePath(path)) return {};
    return fsbackend::typeText(path);
}

}  // namespace platform
