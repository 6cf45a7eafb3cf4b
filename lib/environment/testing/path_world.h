// A computer for the tests of the install and working paths, the same on both targets: a
// drive D: (unless asked otherwise) and a drive E: of the test's own, C: and the desktop.
// Natively every drive is a folder of a drives root made for the test (C:, the user's folders
// and all); under Wine D: and E: are dosdevices links to folders of the test, while C: and
// the desktop are the prefix's, so the places the lookups look at on them ("C:\Tavrel软件",
// the desktop's "Tavrel软件") are cleared before and after, and what a test makes there is
// removed at its end. Tests that use it take the "drives" and "fixed-paths" locks.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/string.h"

namespace platform {
class AddedDrive;
}

namespace qm::testing {

// A fixture of testdata\ (test programs run in their source folder) as a Windows path.
vb::String testdataPath(vb::StringView name);

class PathWorld {
public:
    explicit PathWorld(bool withD = true);
    ~PathWorld();
    PathWorld(const PathWorld&) = delete;
    PathWorld& operator=(const PathWorld&) = delete;

    // Whether the drives are in place (a test asserts it first).
    bool ready() const { return ready_; }
    // The desktop and the AppData folder (…\AppData\), with their final backslash.
    const vb::String& desktop() const { return desktop_; }
    const vb::String& appData() const { return appData_; }

    // Makes a file (its folders too) and a folder (with the folders above it). A path on C:
    // or the desktop is removed at the end, top-most new folder and all.
    void file(vb::StringView path, std::string_view content = "");
    void folder(vb::StringView path);
    // Removes a file or folder now (everything in it too, read-only or not).
    static void remove(vb::StringView path);

private:
    void remember(vb::StringView path);
    bool ready_ = false;
    vb::String desktop_, appData_, scratch_;
    std::vector<vb::String> made_;
    std::vector<std::unique_ptr<platform::AddedDrive>> drives_;
};

}  // namespace qm::testing
