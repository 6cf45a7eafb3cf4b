// The start-up part of MyClass: the members of the system's central class that belong to
// start-up, the main window and the set-up wizard. One process-wide instance,
// myClassStartup(); the assistant assembles MyClass from this part and the others.
#pragma once

#include <cstdint>

#include "lib/files/my_folder.h"
#include "runtime/string.h"

namespace qm {

class MyClassStartup {
public:
    MyClassStartup() = default;
    MyClassStartup(const MyClassStartup&) = delete;
    MyClassStartup& operator=(const MyClassStartup&) = delete;

    // Starts `path` joined with `Name`, hidden: through its association when `app` is the
    // default text, otherwise with the program `app` given the joined path as its first
    // argument; `param` follows as arguments split by Windows' rules (nothing is run as a
    // command line, so blanks in the path and a "my" beside "my.exe" cannot start another
    // program). `No` 1 waits until the program ends, 2 does not, other values start
    // nothing. Pauses 300 ms; always true.
    bool open_Application(vb::StringView path = u"", vb::StringView Name = u"", vb::StringView param = u"",
                          int16_t No = 1, vb::StringView app = MyFolder::kNoApp);

    // Opens an address without waiting for the page. Mode 1: in the browser that
    // get_常用App安装路径 kind 1 finds, with the DevTools port 9222 open, the switch and the
    // address as two arguments; true when that browser started. When no browser is known or
    // it did not start, and always in mode 2, the address goes to the system's handler for it
    // and the result is false. Other modes do nothing (false).
    bool openURL(vb::StringView Url, int16_t chrome优先1系统默认2 = 1);

    // Waits until more than `second` seconds have passed on waitClock()'s millisecond tick,
    // counted modulo 2^32 so that the counter's wrap neither shortens nor lengthens it. With
    // `交出控制权` the wait goes in slices of `second` * 1000 / `num2` ms (at least 50; 50 for
    // a `num2` of 0), each a sleep followed by the window's pending messages; without it the
    // thread reads the clock over and over, handling no messages, until the time has passed
    // (a clock that moves only when slept on never lets it end). Always true.
    bool aWait(float second, bool 交出控制权 = false, int16_t num2 = 1);

    // ---- The clipboard and the numbered applications (launch_methods.cpp) ----

    // Mode 1 puts the text form of `text` on the clipboard and pauses 50 ms; mode 2 returns
    // the clipboard's text ("" when it holds none); mode 3 empties it. Empty but in mode 2.
    vb::Variant a_剪贴板_发送接收字符串(int16_t 发送到剪贴板1获取剪贴板内容2清空剪贴板3,
                                     const vb::Variant& text = vb::Variant());

    // Starts one of the applications the assistant offers by number: 1 Excel and 2 WPS (not
    // waited for; then up to 3 s for its process), 3 WPS's repair and configuration tool
    // minimised (then up to 3 s for ksomisc.exe), 4 the same after the user confirms the
    // steps to follow in it, 5 the newest "qmHelper" program (".exe" only; by the largest
    // run of digits in its name) of the main software folder, else of the desktop, waited
    // for, 6 SetAccessControl.exe, waited for. Other codes do nothing.
    void open_App特定应用(int16_t excel1_wps2_wps修复工具3wps限制自动升级4_Tavrel小助理5_单一窗口卡控件6);

    // Kept for the callers that name it; opens nothing.
    vb::Variant open_Workbook(vb::StringView path = u"", vb::StringView workBookName = u"",
                              int16_t excel打开1_wps打开2 = 1);

    // Whether the runtime environment counts as configured: the installed-software inventory
    // lists a Chrome and a SeleniumBasic with a version. A failed read counts as not
    // configured. With `ts`, a box says so when it is not.
    bool is_Tavrel初始环境(bool ts = false);

    // ---- The command-line runner (runner.cpp) ----

    // Runs one StartParamString: `command_2`, or when it is empty this process's own (the
    // text after the program's token, written back). Commands by lower-cased name: msgbox
    // and inputbox take the whole value; 执行操作, 下载文件, 归档文件 and 打开位置 hand each
    // item of the value (cut at header field 3) to the configuration-item executor or the
    // list executor (actions 3, 2, 4) through the wizard binding; other names do nothing.
    // Then header field 0 true shows the window and returns; else field 4 true ends this
    // process at once; else it returns. A field reads as CBool reads it, "true"/"false" in
    // any case; a missing or unreadable one is true. Never raises; Empty.
    vb::Variant set_启动参数控制qmHelper(vb::String& command_2);

    // ---- Lists of any form, read and written late-bound (list_helpers.cpp) ----

    // Fills the list control `list` from `data`, an array (every element, in storage order)
    // or a Collection: mode 1 clears it first, other modes append. Each element goes in as
    // its text; an element without one, or a row the list refuses, is passed over. Other
    // `data` adds nothing.
    void list_读入数组(const vb::Variant& list, const vb::Variant& data, int16_t 全新读入1累加读入2 = 1);

    // The rows of the list control `obj_list`: an array 1 To 7 of 1 the row count n (with
    // `不计尾空项1要计2` 1 an empty last row is not counted), 2 the control's whole List
    // where it gives one (Empty otherwise), 3 the count m of selected (checked) rows, 4 their
    // texts and 5 their rows plus `num_修正` (both from 0, m elements), 6 the texts of all n
    // rows from 0, 7 slot 4 when m > 0, else slot 6. With `obj_label`, its Caption becomes
    // "共 n 条，选中 m 条". A row or property that cannot be read is passed over.
    vb::Variant form_listbox选择项(const vb::Variant& obj_list, int16_t 不计尾空项1要计2 = 1,
                                   const vb::Variant& obj_label = vb::Variant::missing(), int32_t num_修正 = 0);
};

// The one process-wide instance, created on first use.
MyClassStartup& myClassStartup();

}  // namespace qm
