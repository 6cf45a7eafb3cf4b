// shell_links.h's system service on Windows: IShellLinkW saved through IPersistFile.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "platform/shell_links.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

using win32::wide;

// An HRESULT as the system error it carries (ERROR_ACCESS_DENIED for E_ACCESSDENIED), so
// that callers compare the same numbers the other services give.
std::error_code errorOf(HRESULT hr) {
    if (HRESULT_FACILITY(hr) == FACILITY_WIN32) return std::error_code(HRESULT_CODE(hr), std::system_category());
    return std::error_code(int(hr), std::system_category());
}

template <class T>
class ComPtr {
public:
    ~ComPtr() {
        if (p) p->Release();
    }
    T* p = nullptr;
};

class Win32ShellLinks : public ShellLinkService {
public:
    std::error_code save(vb::StringView linkPath, const ShellLinkSpec& link) override {
        // The link object needs COM on this thread: an apartment of its own when none is there.
        const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        const std::error_code result = write(linkPath, link);
        if (SUCCEEDED(init)) CoUninitialize();
        return result;
    }

private:
    static std::error_code write(vb::StringView linkPath, const ShellLinkSpec& link) {
        ComPtr<IShellLinkW> shellLink;
        HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(&shellLink.p));
        if (FAILED(hr)) return errorOf(hr);
        if (FAILED(hr = shellLink.p->SetPath(wide(link.target).c_str()))) return errorOf(hr);
        if (FAILED(hr = shellLink.p->SetArguments(wide(link.arguments).c_str()))) return errorOf(hr);
        if (FAILED(hr = shellLink.p->SetWorkingDirectory(wide(link.workingFolder).c_str()))) return errorOf(hr);
        if (FAILED(hr = shellLink.p->SetShowCmd(link.showCommand))) return errorOf(hr);
        if (FAILED(hr = shellLink.p->SetHotkey(0))) return errorOf(hr);
        ComPtr<IPersistFile> file;
        if (FAILED(hr = shellLink.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))))
            return errorOf(hr);
        if (FAILED(hr = file.p->Save(wide(linkPath).c_str(), TRUE))) return errorOf(hr);
        return {};
    }
};

}  // namespace

ShellLinkService& systemShellLinks() {
    static Win32ShellLinks links;
    return links;
}

}  // namespace platform
