// Shortcut files (".lnk"): a link to a local program with its working folder, its
// arguments and the window it opens in.
//
// Windows: the shell's own writer (IShellLinkW, saved through IPersistFile), on a COM
//          apartment of the calling thread (made for the call when there is none).
// Linux:   shellLinkBytes below, written in one step with platform::writeFile: the
//          documented binary format (a header, the target in a LinkInfo block, the working
//          folder and the arguments as UTF-16 strings), which the shell reads back.
// Either way an existing file of that name is replaced, and a failure comes back with the
// system's error (access denied, a folder that does not exist, …).
//
// Tests put a recording service in place of the system's, as they do with the launcher.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/string.h"

namespace platform {

struct ShellLinkSpec {
    vb::String target;         // the program's full path
    vb::String arguments;      // as one command-line text, passed on unchanged
    vb::String workingFolder;  // "" for none
    int32_t showCommand = 1;   // ShowWindow's value: 1 normal, 3 maximised, 7 minimised
    friend bool operator==(const ShellLinkSpec&, const ShellLinkSpec&) = default;
};

class ShellLinkService {
public:
    virtual ~ShellLinkService() = default;
    // Writes the link file `linkPath` (replacing one that is there). No hot key, no icon
    // of its own, no description.
    virtual std::error_code save(vb::StringView linkPath, const ShellLinkSpec& link) = 0;
};

// Through the installed service (the system's unless a test installed another).
std::error_code saveShellLink(vb::StringView linkPath, const ShellLinkSpec& link);
// nullptr: the system's again. The caller keeps the service alive while installed.
void setShellLinkService(ShellLinkService* service);
ShellLinkService& systemShellLinks();

// The bytes of a link file for `link`. The target goes in as a local path, its text in the
// ANSI code page and in UTF-16; the working folder and arguments as UTF-16 strings (each
// cut at 65,535 characters, the format's limit).
std::string shellLinkBytes(const ShellLinkSpec& link);

// A service for tests: records each save and answers `result`, writing nothing.
class RecordingShellLinks : public ShellLinkService {
public:
    struct Saved {
        vb::String linkPath;
        ShellLinkSpec link;
        friend bool operator==(const Saved&, const Saved&) = default;
    };
    std::error_code save(vb::StringView linkPath, const ShellLinkSpec& link) override {
        saved.push_back({vb::String(linkPath), link});
        return result;
    }
    std::vector<Saved> saved;
    std::error_code result;
};

class ScopedShellLinkService {
public:
    explicit ScopedShellLinkService(ShellLinkService& s) { setShellLinkService(&s); }
    ~ScopedShellLinkService() { setShellLinkService(nullptr); }
    ScopedShellLinkService(const ScopedShellLinkService&) = delete;
    ScopedShellLinkService& operator=(const ScopedShellLinkService&) = delete;
};

}  // namespace platform
