// A scratch folder for the tests of the file routines, the same on both systems: a Windows path
// (under %TEMP% on Windows; on Linux on drive C: of a drives root of its own), removed with
// everything in it at the end. Header-only and included by tests alone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#ifdef _WIN32
#include <process.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "runtime/string.h"

namespace platform {

class TestFolder {
public:
    TestFolder() {
        static int counter = 0;
#ifndef _WIN32
        savedRoot_ = getEnv(u"QMHELPER_DRIVES");
        char pattern[] = "/tmp/qm-files-XXXXXX";
        root_ = std::filesystem::path(::mkdtemp(pattern));
        std::filesystem::create_directories(root_ / "c");
        std::filesystem::create_directories(root_ / "d");
        setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(root_.string()));
        path_ = u"C:\\t" + vb::fromUtf8(std::to_string(++counter));
#else
        path_ = envOrEmpty(u"TEMP") + u"\\qm-files-" +
                vb::fromUtf8(std::to_string(::_getpid()) + "-" + std::to_string(++counter));
#endif
        removeAll();
        createFolder(path_);
    }
    ~TestFolder() {
        removeAll();
#ifndef _WIN32
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        if (savedRoot_)
            setEnv(u"QMHELPER_DRIVES", *savedRoot_);
        else
            unsetEnv(u"QMHELPER_DRIVES");
#endif
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder's path, without a final backslash.
    const vb::String& path() const { return path_; }
    // The path of a name inside it ("a\\b.txt").
    vb::String operator/(vb::StringView name) const { return path_ + u"\\" + vb::String(name); }

    // Writes a file (its folders must exist).
    void file(vb::StringView name, std::string_view content = "") const {
        writeFile(*this / name, content);
    }
    void folder(vb::StringView name) const { createFolder(*this / name); }

private:
    void removeAll() {
        // Read-only files would stop the delete: clear the attribute everywhere first.
        std::error_code ec;
        const auto native = toNative(path_);
        if (!std::filesystem::exists(native, ec)) return;
        for (auto it = std::filesystem::recursive_directory_iterator(native, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ec);
#ifdef _WIN32
        clearAttributes(path_);
#endif
        std::filesystem::remove_all(native, ec);
    }
#ifdef _WIN32
    static void clearAttributes(const vb::String& folder) {
        for (const auto& e : listFolder(folder)) {
            const vb::String p = folder + u"\\" + e.name;
            setReadOnly(p, false);
            setHidden(p, false);
            if (e.folder) clearAttributes(p);
        }
    }
#endif

    vb::String path_;
#ifndef _WIN32
    std::filesystem::path root_;
    std::optional<vb::String> savedRoot_;
#endif
};

}  // namespace platform
