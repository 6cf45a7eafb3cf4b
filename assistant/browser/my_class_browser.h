// The browser part of MyClass: the page field dictionary and the driver's version. One
// process-wide instance,
// myClassBrowser(); the assistant assembles MyClass from this part and the others.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyClassBrowser {
public:
    MyClassBrowser() = default;
    MyClassBrowser(const MyClassBrowser&) = delete;
    MyClassBrowser& operator=(const MyClassBrowser&) = delete;

    // A new Dictionary (the field-id dictionary of one page section) from the section's
    // built-in caption and id list (field_id_lists.h), or from `text_传入格式` when that is
    // not empty ("caption:id" pairs joined by ","). `section` picks the list and the form id;
    // 0 or below picks the express set by `No` (11 to 18). Each pair is added by
    // `direction`: 1 caption to id, 2 id to caption, 3 both, 4 id to "". With `hash` 1 each
    // id gets a "#" in front, with `scope` 1 then "#" + form id + " " in front, so it selects
    // within the section's form. Keys compare as text (case ignored) with `kind` 1, else
    // binary. A key already present keeps its first item; an entry without ":" adds nothing.
    // Last the key "id" holds the form id ("" for an unknown section), unless a pair took it.
    // Section 14 is the declaration query form the page under the shared driver shows: the
    // advanced form's list (12) when the page says so, the basic one's (11) otherwise.
    vb::Variant create_dict_单一各版块中文名称及id(int16_t section, int16_t direction = 1, int16_t kind = 1,
                                                 vb::StringView text_传入格式 = u"", int16_t hash = 2,
                                                 int16_t No = 0, int16_t scope = 2);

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

MyClassBrowser& myClassBrowser();

}  // namespace qm
