// Links read back by the shell's own reader (IShellLinkW loaded through IPersistFile): what
// the system's writer saved, and what the portable writer of the Linux build makes.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/shell_links.h"
#include "platform/testing/test_folder.h"
#include "platform/win32/win32_support.h"

namespace {

using platform::win32::wide;

// showCommand and hotKey start at -1 and 0xFFFF, away from the expected 1 and 0, so a getter that
// never writes them makes the checks fail.
struct ReadBack {
    bool loaded = false;
    std::wstring path, arguments, workingFolder;
    int showCommand = -1;
    WORD hotKey = 0xFFFF;
};

// `loaded` is true only when the create, the QueryInterface and the Load all succeed. A string
// getter that fails leaves its field empty.
ReadBack readLink(const vb::String& file) {
    ReadBack r;
    // CoUninitialize is called at the end only when this call succeeded (S_OK or S_FALSE); a
    // thread already in another apartment is left as it was.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(wide(file).c_str(), STGM_READ))) {
        r.loaded = true;
        wchar_t buf[2048];
        // SLGP_RAWPATH returns the path as stored, without expanding environment variables, so it
        // compares exactly with the spec's target text.
        if (SUCCEEDED(link->GetPath(buf, 2048, nullptr, SLGP_RAWPATH))) r.path = buf;
        if (SUCCEEDED(link->GetArguments(buf, 2048))) r.arguments = buf;
        if (SUCCEEDED(link->GetWorkingDirectory(buf, 2048))) r.workingFolder = buf;
        link->GetShowCmd(&r.showCommand);
        link->GetHotkey(&r.hotKey);
    }
    if (persist) persist->Release();
    if (link) link->Release();
    if (SUCCEEDED(init)) CoUninitialize();
    return r;
}

TEST(Win32ShellLinks, BothWritersReadBackThroughTheShell) {
    platform::TestFolder t;
    // The arguments start with a space, hold a double space and embedded quotes, and the working
    // folder ends with a backslash. Each of these must come back unchanged.
    const platform::ShellLinkSpec link{
        u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
        u" --remote-debugging-port=9222  --user-agent=\"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36...\"",
        u"C:\\Program Files\\Google\\Chrome\\Application\\", 1};
    // Non-ASCII characters in the target and folder check the wide-text round trip in both
    // writers.
    const platform::ShellLinkSpec chinese{u"D:\\Tavrel软件\\程序 1.exe", u"/a", u"D:\\Tavrel软件", 1};
    for (const auto* spec : {&link, &chinese}) {
        const vb::String system = t / u"system.lnk";
        const vb::String portable = t / u"portable.lnk";
        // A false result means the system writer reported no error.
        ASSERT_FALSE(platform::saveShellLink(system, *spec));
        ASSERT_TRUE(platform::writeFile(portable, platform::shellLinkBytes(*spec)));
        for (const vb::String* file : {&system, &portable}) {
            SCOPED_TRACE(vb::toUtf8(*file + u" of " + spec->target));
            const ReadBack r = readLink(*file);
            ASSERT_TRUE(r.loaded);
            EXPECT_EQ(r.path, wide(spec->target));
            EXPECT_EQ(r.arguments, wide(spec->arguments));
            EXPECT_EQ(r.workingFolder, wide(spec->workingFolder));
            // Both writers must store the spec's show command, 1, and a hotkey of 0, as
            // Win32ShellLinks sets it.
            EXPECT_EQ(r.showCommand, 1);
            EXPECT_EQ(r.hotKey, 0);
        }
    }
}

}  // namespace
