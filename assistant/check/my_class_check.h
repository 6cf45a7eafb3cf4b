// The check part of MyClass: the stopwatch and time-out timers that guard the assistant's
// polling loops, the tests of the assistant's window, and the choice of the remedy that
// the environment check proposes. One process-wide instance, myClassCheck(); the assistant
// assembles MyClass from this part and the others.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyClassCheck {
public:
    MyClassCheck() = default;
    MyClassCheck(const MyClassCheck&) = delete;
    MyClassCheck& operator=(const MyClassCheck&) = delete;

    // A stopwatch and a stack of time-out timers on waitClock()'s millisecond tick. Ticks
    // are kept, returned and logged as a Long (the tick's 32 bits read as signed), while
    // every time span is counted modulo 2^32, so that a timer running when the tick passes
    // 2^31 or wraps at 2^32 still measures its true time.
    //   1 starts the stopwatch: the start tick (unit 1: in seconds, as a Double);
    //   2 the time since the last start (unit 1: seconds as a Double; otherwise whole
    //     milliseconds) and counts the stop;
    //   3 starts a time-out timer in front of the stack and answers its tick;
    //   4 true once more than `second` s have passed since the front timer, which is then
    //     removed; false (the timer stays) before; true when there is no timer;
    //   5 removes the front timer and answers the milliseconds left of `second` s, rounded
    //     half to even, never below 0; 0 when there is no timer;
    //   other operations answer Empty.
    // `重置` non-zero empties the stack first; a stack that has reached 1,001 timers keeps
    // its newest 101. A unit other than 1 means milliseconds. Print mode 2 also hands the
    // result to the logging route (dp). Never raises.
    vb::Variant time_计时(int16_t 开始计时1结束计时2_是否second超时计时3结束判断4与second的毫秒差5,
                        int16_t 返秒数1返毫秒数2 = 1, int16_t 仅返回1返回并打印2 = 1, float second = 0,
                        int16_t 重置 = 0);

    // Whether the window held by oUF has gone: its Name cannot be read (also while oUF is
    // Nothing, before the window exists or on the command-line road).
    bool form_is_oUF关闭();

    // Whether the window `uf` is up: visible and with an active control. Nothing, Empty or
    // Missing in `uf` is replaced by oUF in the caller's variable first. A window that is
    // gone, or a value that is no window, answers false. A Boolean Variant.
    vb::Variant form_is_窗体启动完成(vb::Variant& uf);
    vb::Variant form_is_窗体启动完成(vb::Variant&& uf = vb::Variant::missing());

    // ---- The environment check (pre_check.cpp) ----

    // Whether the programs the workbooks need are installed and agree: an array from 0 of
    // (passed, text). The inventory is asked about Chrome and SeleniumBasic (with a version),
    // the MySQL connector (else its installer in either Program Files folder), the WPS macro
    // plug-in (only where WPS Office is installed); with Chrome and SeleniumBasic both there,
    // the browser's major version (from its files) against the driver's and the baseline 139.
    // Each finding is one numbered line; the text names the maker's site first and, when
    // something is missing, the assistant by the window's appName caption. Never raises.
    vb::Variant set_验证检测_预检();

    // The environment check (environment_check.cpp): after a passed pre-check it repairs the
    // main folder's layout, closes the host's data workbooks (asking before it drops changes),
    // updates the assistant, the base data, the library and the templates, ends and deletes
    // older copies of the assistant (never this process), gathers the browser's, driver's,
    // library's, host's and computer's facts into a numbered report with one remedy, asks
    // Yes/No ("Orsanto"), runs the remedy's Yes action and leaves the report on the
    // clipboard. `ele` shows "进行中…" meanwhile (Nothing: no caption changes); `No` forces
    // a remedy case; `ts` logs the step numbers. Never raises; Empty.
    vb::Variant set_验证检测按钮功能(const vb::Variant& ele = vb::Variant::nothing(), int16_t No = 0, bool ts = false);

    // ---- Workbook helpers and helper programs (assistant/setup/workbook_helpers.cpp) ----

    // Starts helper program 1 "Wendlow.exe", 2 "Gosmark.exe", 3 "Hobvane.exe", 4 "Dravik.exe"
    // or 5 "Ornivel.exe" from `path` (given one trailing backslash, in the caller's variable),
    // else from the folder of the host's ThisWorkbook, and waits until it ends: true. A
    // program found in neither place, or a code outside 1 to 5, logs "<full name>：程序不存在！"
    // and answers false.
    bool open_python程序(int16_t 添加水印1ftp操作2RPA操作3选择区域截图4matplotlib作图5, vb::String& path);
    // The host's open workbooks: mode 1 their names (from 0; without those containing
    // `排除文本` when it is given; a list of one empty text when none is left), 11 the names
    // matching `wb` under MatchType `No` (one empty text when none), 2 whether any matches.
    // Other modes Empty.
    vb::Variant get当前打开工作簿名(int16_t 返所有数组1_返wb判断数组11_返验证是否通过2, vb::StringView wb = u"",
                                   int16_t No = 2, vb::StringView 排除文本 = u"");
    // Opens the workbook `path` + `wb` (an empty `wb`: `path` is the file, and `wb` becomes its
    // name) in the host, in the foreground (`No` 1) or by binding its file name (any other
    // `No`), and waits up to `wait_time` seconds until its first sheet can be read; the host
    // is quiet meanwhile and in normal mode afterwards.
    bool wait_工作簿打开完成(vb::String& path, vb::String& wb, int16_t wait_time = 8, int32_t No = 1);
    // Makes sure a workbook is open: `No4` a preset (1 the base-data workbook, 2/3/10 the
    // import templates, 4–9, 11, 41 the maker's programs) or 0 for `wb_name` in `path`
    // ("this", "active", "zolv" as the whole path name those folders); the newest copy on
    // disk by its eight-digit date is opened, and for presets 1, 2, 3 and 10 a missing one is
    // first brought from the store by the update routine (into the item's folder, which
    // `path` then names).
    bool get工作簿名校验模块(vb::String& path, vb::String& wb_name, int16_t No = 2, int16_t No2 = 2,
                            int32_t No3 = 1, int16_t No4 = 0);

    // ---- The library object (defined in setup/library_object.cpp) ----

    // Mode 3: makes sure dllObject holds a MyDll: when it does not, one is created by
    // ProgID; when that fails, the library file C:\.zolv\Veldra.dll is registered
    // (elevated, not waited for), and after 200 ms (the window not served) one more object
    // is created. Mode 4 starts the unregistration of the same file and keeps dllObject.
    // Other modes do nothing. `tag`, `进程名` and `验证浏览器` are not read. Always Empty.
    vb::Variant set_Tavrel验证操作(vb::StringView tag = u"", int16_t mode = 3, vb::StringView 进程名 = u"chrome.exe",
                                   bool 验证浏览器 = true);
    // Does nothing; Empty.
    vb::Variant set_Tavrel验证操作_2(bool value = false, vb::StringView name_ = u"");
    // How many time-out timers the stack holds now (a loop's guard tells by it whether its
    // timer is still there).
    int32_t timerCount() const {
        return timerStack.isArray() && timerStack.array().dims() == 1 ? int32_t(timerStack.array().size()) : 0;
    }

    // ---- For tests ----
    // The stack of time-out timers as it is held (Empty, or a vector, newest first).
    const vb::Variant& timerStackForTests() const { return timerStack; }
    // Forgets the timers and the count of stops: the instance is process-wide.
    void resetForTests();

private:
    // The stops so far; it only accompanies the logged times.
    int32_t stopCount = 0;
    // Empty, or the start ticks of the time-out timers, newest at index 0.
    vb::Variant timerStack;
};

// The one process-wide instance, created on first use.
MyClassCheck& myClassCheck();

}  // namespace qm
