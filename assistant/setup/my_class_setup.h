// The set-up part of MyClass: the members of the system's central class that belong to the
// installation road. One process-wide instance, myClassSetup(); the assistant assembles
// MyClass from this part and the others.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyClassSetup {
public:
    MyClassSetup() = default;
    MyClassSetup(const MyClassSetup&) = delete;
    MyClassSetup& operator=(const MyClassSetup&) = delete;

    // ---- The Windows generation (os_generation.cpp) ----

    // Which Windows this is, for the choice of the browser packages: 1 its name, 2 its
    // family ("WIN10"), 3 its bit width ("64"), 4 the office suite's ("32"); 5 whether it is
    // an old one (WIN7, WIN8, WIN8.1) of 32 bits, 6 an old one of 64 bits, 7 a new one
    // (WIN10, WIN11) of 64 bits; 8 the bit width followed by "WIN7" for an old one or
    // "WIN10" for a new one ("64WIN10"); 9 the whole detail array of get_OS详细信息. Empty
    // for every other mode.
    vb::Variant GetOSGeneration(int32_t mode);

    // ---- The web server's file list (server_list.cpp) ----

    // The maker's web server's list of files: Array(names, sizes), the sizes as the list
    // gives them ("" for a line without one), in list order. The list is fetched anew into
    // the main folder's program\other\list.txt (the old copy deleted first); with
    // `刷新服务器清单` the server's refresh page is opened first and given 500 ms. Only plain
    // file names are kept. `name_`: keywords separated by ",", each keeping the entries
    // whose names contain it (case ignored), keyword by keyword, so that an entry two
    // keywords match comes twice; when they keep nothing both lists are Empty. A list that
    // cannot be fetched or read gives two empty lists.
    vb::Variant get_服务器文件名称list(vb::StringView name_ = u"", bool 刷新服务器清单 = false);

    // ---- The driver's version (chrome_versions.cpp) ----

    // The major version (an Integer) of chromedriver.exe in the SeleniumBasic folder: what
    // the driver itself says to --version ("ChromeDriver 139.0.7258.66 (…)" gives 139; run
    // hidden, ended after 5 s), else by its size in MB against the known builds' sizes (a
    // row within 0.2 MB, then within 0.8 MB, in table order), else 0. The answer is kept
    // while the file keeps its size and times, so that only the first call runs the driver.
    // Without the file: the text "“" + folder + "”下无驱动文件“chromedriver.exe”". Never
    // raises.
    vb::Variant get_chromedriver版本();
    // Forgets the kept answer: the instance is process-wide.
    void resetDriverVersionForTests();
};

// The one process-wide instance, created on first use.
MyClassSetup& myClassSetup();

}  // namespace qm
