// The set-up part of MyHTML: the members of the browser class that belong to the
// installation road (the browser's version, its settings). One process-wide instance,
// myHTMLSetup(); the assistant assembles MyHTML from this part and the browser part.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyHTMLSetup {
public:
    MyHTMLSetup() = default;
    MyHTMLSetup(const MyHTMLSetup&) = delete;
    MyHTMLSetup& operator=(const MyHTMLSetup&) = delete;

    // ---- The browser's version (chrome_versions.cpp) ----

    // The installed browser's version as an array 1 to 4: 1 the full version ("139.0.7258.66",
    // "" when unknown), 2 the major version (the text before the first "."; the number 0 when
    // unknown), 3 whether that is at most 109, 4 whether it equals the driver's version
    // (get_chromedriver版本). Mode 2 reads the file version of the running chrome.exe; mode
    // 3 the installed browser's own files (RegExpByMode mode 7), else mode 2. Mode 1 (through
    // the browser driver) and every other mode answer the array as it starts. Never raises.
    vb::Variant get_chrome版本号_cd(int16_t mode = 1);
};

// The one process-wide instance, created on first use.
MyHTMLSetup& myHTMLSetup();

}  // namespace qm
