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

    // ---- The browser's Preferences, older editor (chrome_preferences_editor.cpp) ----

    // MyHTMLSetup::set_chrome配置文件修改's modes 1 to 10, setting members inside the
    // objects rather than replacing the objects (parents made when missing): 3, 4
    // profile.default_content_setting_values.popups; 5 download.default_directory,
    // .directory_upgrade and .prompt_for_download (download_bubble untouched); 6
    // plugins.always_open_pdf_externally; 10 sync.data_type_status_for_sync_to_signin.
    // bookmark_bar = true; each step followed by 100 ms. An unreadable file is not logged;
    // nothing is written then. Mode 11 and above change nothing but still end the browser.
    vb::Variant set_chrome配置文件修改(vb::StringView nameS, vb::StringView valueS, int16_t No);
};

// The one process-wide instance, created on first use.
MyClassSetup& myClassSetup();

}  // namespace qm
