// The set-up part of MyHTML: the members of the browser class that belong to the
// installation road (the browser's Preferences, its initialisation, the share page). One
// process-wide instance, myHTMLSetup(); the assistant assembles MyHTML from this part and
// the others.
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

    // ---- The browser's Preferences (chrome_preferences_editor.cpp) ----

    // Edits the Preferences of the browser in use (Chrome for Testing's when in use). An
    // unreadable or empty file is logged and changes nothing (Empty). Every mode but 2 ends
    // the running browser first (by id, after 200 ms), and every mode but 2 and 11 writes
    // the text back at the end (unchanged where nothing applied). Modes:
    //   1  each key of the ","-list `nameS` whose value is a JSON text gets the value at the
    //      same place of the ","-list `valueS` ("" when missing), written as JSON text
    //   2  download.default_directory (Empty when missing); nothing ended or written
    //   3, 4  profile.default_content_setting_values becomes {"popups": 1 or 0}
    //   5  download becomes {default_directory: valueS, directory_upgrade: true,
    //      prompt_for_download: false}, download_bubble {partial_view_enabled: false}
    //   6  plugins becomes {always_open_pdf_externally: true}
    //   7  3, 5, 6 and 10
    //   8, 9  nothing changed: the file's text (8) or its tree (9)
    //   10 bookmark_bar becomes {show_on_all_tabs: true}
    //   11 a profile holding the marker `last_version":133` (case ignored) gets the maker's
    //      template from the storage bucket in place of its file; otherwise nothing changes
    // The objects named are replaced whole (parents made when missing); the rest of the tree
    // stays as it was. Texts are written as JSON texts: backslashes are not doubled by hand.
    // The tree of the last call stays in PreferencesDict. Answers Empty unless said.
    vb::Variant set_chrome配置文件修改(vb::StringView nameS, vb::StringView valueS, int16_t No);

    // ---- The browser's initialisation (chrome_initialisation.cpp) ----

    // Brings the profile into the state the workbooks expect: a running browser is ended
    // first (with `ts`, after the question "Chrome浏览器进程将关闭，是否继续设置？" titled
    // "初始化浏览器提示"; No answers False at once), a marked profile gets the maker's
    // template (editor mode 11), then editor mode 7 with `downloadPath`: pop-ups allowed,
    // the download folder without a save prompt, PDF files downloaded, the bookmark bar
    // shown. A combo box of the current window tagged "浏览器下载路径" gives the folder; a
    // folder on a drive that does not exist moves to C: (the combo box then shows it).
    // `downloadPath` holds the folder used. `No` is not read. With `ts` it ends with
    // "chrome浏览器初始化完成！". True unless the question was declined.
    bool set_初始化chrome浏览器(vb::String& downloadPath, bool ts = true, int16_t No = 1);
    bool set_初始化chrome浏览器(vb::String&& downloadPath, bool ts = true, int16_t No = 1);

    // ---- The file host's share page (share_page.cpp) ----

    // Reads the share page at `Url` (its tab brought to the front, opened when missing) into
    // an array 1 to 6: 1 the file name ("#filenajax"), 2 the size text, 3 the size number
    // (the size text without "大小：" and " M"), 4 the description, 5 the download link
    // ("#tourl > a"'s href, looked for in the page's visible frame). Mode 1 then opens the
    // link in the tab, so that the browser downloads the file; mode 2 also waits for a file
    // of that name in the browser's download folder (120 s for the assistant's package, 80
    // for the office suite's installer, 40 for the browser's, 30 otherwise) and puts in 6
    // whether it came. Other modes read only. What the page does not show stays Empty;
    // nothing raises.
    vb::Variant lzy_蓝奏云外链下载页面(vb::StringView Url, int16_t 点击下载1_下载并等待完成2_仅返回子数组3);
};

// The one process-wide instance, created on first use.
MyHTMLSetup& myHTMLSetup();

namespace kj {
// The browser's download folder (download.default_directory) followed by `suffix` (one
// backslash where both have one). When the Preferences give none, the folder picker asks
// for it with the title "特别提示：", a line break and the hint of `mode` (1 before
// downloading, 2 before archiving, other modes none); cancelled: `suffix` alone.
vb::String GetChromeDownloadFolder(vb::StringView suffix, int16_t mode);
}  // namespace kj

}  // namespace qm
