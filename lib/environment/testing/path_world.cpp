/*
 * Builds a throwaway file world for path tests: a scratch folder, drives D and E attached to
 * subfolders of it, and the desktop and AppData folders read from the shell. On non-Windows builds
 * the scratch folder comes from mkdtemp and is published through QMHELPER_DRIVES with a "c"
 * subfolder, and the variable's old value is restored at the end. file() and folder() track,
 * through remember(), only the top-most folder they newly make. The destructor removes those
 * newest first, then the main folder on C: and on the desktop, then the drives and the scratch
 * area.
 */
#include "lib/environment/testing/path_world.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <stdlib.h>
#include <unistd.h>
#else
#include <process.h>
#endif

#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/system_info.h"
#include "platform/testing/added_drive.h"

namespace qm::testing {

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kMainFolder = u"Tavrel软件";

#ifndef _WIN32
// The drives root a native run replaces, given back at the end.
std::optional<vb::String> savedRoot;
#endif

// Paths on D or E lie inside the scratch area and go with it, so they are not tracked.
bool onOwnDrive(vb::StringView path) {
    return path.size() >= 2 && path[1] == u':' && (path[0] == u'D' || path[0] == u'E' || path[0] == u'd' || path[0] == u'e');
}

}  // namespace

vb::String testdataPath(vb::StringView name) {
    // Resolves against the current working directory.
    return platform::fromNative(fs::absolute(platform::toNative(u"testdata\\" + vb::String(name))));
}

PathWorld::PathWorld(bool withD) {
#ifndef _WIN32
    savedRoot = platform::getEnv(u"QMHELPER_DRIVES");
    char pattern[] = "/tmp/qm-paths-XXXXXX";
    const fs::path root(::mkdtemp(pattern));
    scratch_ = vb::fromUtf8(root.string());
    fs::create_directories(root / "c");
    platform::setEnv(u"QMHELPER_DRIVES", scratch_);
#else
    // Named by process id so runs at the same time differ; a leftover from an earlier run with the
    // same id is removed first.
    scratch_ = platform::envOrEmpty(u"TEMP") + u"\\qm-paths-" + vb::fromUtf8(std::to_string(::_getpid()));
    remove(scratch_);
    fs::create_directories(platform::toNative(scratch_));
#endif
    ready_ = true;
    for (const char16_t letter : {u'D', u'E'}) {
        if (letter == u'D' && !withD) continue;
        // ready_ turns false when a drive letter already exists outside this world, or when
        // attaching it fails.
        if (platform::driveExists(letter)) {
            ready_ = false;  // somebody else's drive: the test would look at it
            continue;
        }
        // letter + 32 is its lower case, so D maps to the "d" subfolder.
        const vb::String target = scratch_ + u"\\" + char16_t(letter + 32);
#ifdef _WIN32
        fs::create_directories(platform::toNative(target));
#endif
        drives_.push_back(std::make_unique<platform::AddedDrive>(letter, target));
        ready_ = ready_ && platform::driveExists(letter);
    }
    // Without D, an existing D drive still makes the world not ready.
    if (!withD && platform::driveExists(u'D')) ready_ = false;

    desktop_ = platform::shellFolder(platform::kCsidlDesktop).value_or(vb::String()) + u"\\";
    const vb::String roaming = platform::shellFolder(platform::kCsidlAppData).value_or(vb::String());
    const size_t at = roaming.find(u"AppData");
    appData_ = at == vb::String::npos ? vb::String() : roaming.substr(0, at) + u"AppData\\";
    std::error_code ec;
    fs::create_directories(platform::toNative(desktop_), ec);
    // The main folder is cleared on both C: and the desktop so each test starts without it.
    remove(u"C:\\" + vb::String(kMainFolder));
    remove(desktop_ + vb::String(kMainFolder));
}

PathWorld::~PathWorld() {
    // Newest first, so a nested tracked folder goes before its parent.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) remove(*it);
    remove(u"C:\\" + vb::String(kMainFolder));
    remove(desktop_ + vb::String(kMainFolder));
    // Drives are detached before the scratch folder holding their targets is deleted.
    drives_.clear();
#ifdef _WIN32
    remove(scratch_);
#else
    std::error_code ec;
    fs::remove_all(fs::path(vb::toUtf8(scratch_)), ec);
    if (savedRoot)
        platform::setEnv(u"QMHELPER_DRIVES", *savedRoot);
    else
        platform::unsetEnv(u"QMHELPER_DRIVES");
#endif
}

void PathWorld::remember(vb::StringView path) {
    if (onOwnDrive(path)) return;
    // The top-most folder of the path that is not there yet; the path itself when its
    // parent is.
    fs::path native = platform::toNative(path);
    // Walks up from the parent while folders are missing: for "C:\new\a\b.txt" with only "C:\"
    // present, top ends at "C:\new"; when the parent exists, top is the path itself.
    fs::path top = native;
    std::error_code ec;
    for (fs::path p = native.parent_path(); !p.empty() && p != p.parent_path() && !fs::exists(p, ec);
         p = p.parent_path())
        top = p;
    // A path already there is not tracked, so nothing that existed before is deleted.
    if (!fs::exists(top, ec)) made_.push_back(platform::fromNative(top));
}

void PathWorld::file(vb::StringView path, std::string_view content) {
    remember(path);
    std::error_code ec;
    fs::create_directories(platform::toNative(path).parent_path(), ec);
    platform::writeFile(path, content);
}

void PathWorld::folder(vb::StringView path) {
    remember(path);
    std::error_code ec;
    fs::create_directories(platform::toNative(path), ec);
}

void PathWorld::remove(vb::StringView path) {
    if (path.empty()) return;
    std::error_code ec;
    const fs::path native = platform::toNative(path);
    if (!fs::exists(native, ec)) return;
    // Read-only flags are cleared on the path and everything under it first, so remove_all can
    // delete them; errors are ignored.
    platform::setReadOnly(path, false);
    if (fs::is_directory(native, ec)) {
        for (auto it = fs::recursive_directory_iterator(native, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            platform::setReadOnly(platform::fromNative(it->path()), false);
    }
    fs::remove_all(native, ec);
}

}  // namespace qm::testing
