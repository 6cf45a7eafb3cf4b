// The deliverable itself, started as a user starts it: its window found by class, its boxes
// as dialogs of its process, read and answered through their controls.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "assistant/window/win32/win32_view.h"
#include "lib/environment/testing/path_world.h"
#include "platform/env.h"
#include "platform/processes.h"
#include "platform/testing/test_child.h"
#include "platform/win32/win32_support.h"

namespace qm {
namespace {

struct Program {
    platform::win32::Handle process, thread;
    DWORD processId = 0;
    bool started = false;

    explicit Program(const std::wstring& words) {
        const auto exe = platform::getEnv(u"QM_QMHELPER_EXE");
        if (!exe) return;
        std::wstring line = L"\"" + platform::win32::wide(*exe) + L"\"";
        if (!words.empty()) line += L" " + words;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        started = platform::win32::startProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                                &pi);
        if (!started) return;
        process.reset(pi.hProcess);
        thread.reset(pi.hThread);
        processId = pi.dwProcessId;
    }
    ~Program() {
        if (!started) return;
        // A program a failed check left running is ended, by its handle.
        if (WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) TerminateProcess(process.get(), 99);
    }
    // The first top-level window of this process whose class is `cls`, waited for.
    HWND window(const wchar_t* cls, DWORD ms = 30000) const {
        const DWORD start = GetTickCount();
        do {
            struct Find {
                DWORD pid;
                const wchar_t* cls;
                HWND found;
            } f{processId, cls, nullptr};
            EnumWindows(
                [](HWND h, LPARAM p) -> BOOL {
                    auto& f = *reinterpret_cast<Find*>(p);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(h, &pid);
                    wchar_t name[64] = {};
                    GetClassNameW(h, name, 64);
                    if (pid != f.pid || wcscmp(name, f.cls) != 0 || !IsWindowVisible(h)) return TRUE;
                    f.found = h;
                    return FALSE;
                },
                LPARAM(&f));
            if (f.found) return f.found;
            if (WaitForSingleObject(process.get(), 50) == WAIT_OBJECT_0) return nullptr;
        } while (GetTickCount() - start < ms);
        return nullptr;
    }
    // The exit code once the process has ended within `ms`; -1 while it runs.
    long exitCode(DWORD ms = 15000) const {
        if (WaitForSingleObject(process.get(), ms) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process.get(), &code);
        return long(code);
    }
};

std::wstring text(HWND h) {
    wchar_t buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return buf;
}

// A control of the window at any depth (the lists lie inside frames), by its id.
HWND control(HWND w, int id) {
    struct Find {
        int id;
        HWND found;
    } f{id, nullptr};
    EnumChildWindows(
        w,
        [](HWND h, LPARAM p) -> BOOL {
            auto& f = *reinterpret_cast<Find*>(p);
            if (GetDlgCtrlID(h) != f.id) return TRUE;
            f.found = h;
            return FALSE;
        },
        LPARAM(&f));
    return f.found;
}

class QmHelperExe : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::getEnv(u"QM_QMHELPER_EXE")) GTEST_SKIP() << "QM_QMHELPER_EXE not set";
    }
};

TEST_F(QmHelperExe, TheDefaultHeaderAndAMessageShowOneBoxThenTheProcessEnds) {
    // The header and the piece without blanks as two words, as the README says to pass them.
    Program p(L"{false_||_:_,_true} msgbox:hello,world!");
    ASSERT_TRUE(p.started);
    HWND box = p.window(L"#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text(box), L"Tavrel助手");
    EXPECT_EQ(text(GetDlgItem(box, 0xFFFF)), L"hello,world!");
    EXPECT_EQ(p.exitCode(0), -1) << "the box holds the run";
    SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST_F(QmHelperExe, WithoutAStringTheWindowShowsItsListsAndClosingEndsIt) {
    Program p(L"");
    ASSERT_TRUE(p.started);
    HWND w = p.window(L"环境配置");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(w), L"Tavrel小助理（qmHelper）");
    // List1 and List2 by their places in the control table.
    HWND list1 = control(w, window::kFirstControlId + 7);
    HWND list2 = control(w, window::kFirstControlId + 11);
    EXPECT_EQ(SendMessageW(list1, LB_GETCOUNT, 0, 0), 23);
    EXPECT_EQ(SendMessageW(list2, LB_GETCOUNT, 0, 0), 14);
    PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST_F(QmHelperExe, TheItemCommandEndsARunningDriverThenTheProcessEnds) {
    // A main folder on D:, so that the item's preamble asks nothing; a driver left running.
    testing::PathWorld world;
    ASSERT_TRUE(world.ready());
    world.file(u"D:\\Tavrel软件\\program\\x.txt", "x");
    platform::ChildProcesses children;
    const vb::String driver = platform::copyTestChild(u"E:\\drivers", u"chromedriver.exe", u"sleep");
    ASSERT_FALSE(driver.empty());
    const uint32_t id = children.start(driver);
    ASSERT_NE(id, 0u);
    const auto runs = [id] {
        const auto snapshot = platform::processSnapshot(false);
        return snapshot && std::any_of(snapshot->begin(), snapshot->end(), [&](const auto& e) { return e.id == id; });
    };
    ASSERT_TRUE(platform::waitUntil(runs));

    Program p(L"{false_||_:_,_true} 执行操作:强行中止chrome接管");
    ASSERT_TRUE(p.started);
    EXPECT_EQ(p.exitCode(60000), 0) << "the program ends itself once the item has run";
    EXPECT_TRUE(platform::waitUntil([&] { return !runs(); }, 5000)) << "chromedriver.exe still runs";
}

}  // namespace
}  // namespace qm
