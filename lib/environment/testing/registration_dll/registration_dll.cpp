// A stand-in for the COM library in the registration tests: regsvr32 loads it and calls its
// entry points, which only append "register" or "unregister" to a log beside the DLL (its
// own path + ".log"). Test support only; never part of a deliverable.
#include <windows.h>

#include <string>

#include "platform/win32/win32_support.h"

namespace {

HMODULE self = nullptr;

HRESULT logCall(const char* what) {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(self, path.data(), DWORD(path.size()));
    if (n == 0 || n >= path.size()) return E_FAIL;
    path.resize(n);
    path += L".log";
    const platform::win32::Handle log(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log) return E_FAIL;
    const std::string line = std::string(what) + "\r\n";
    DWORD written = 0;
    return WriteFile(log.get(), line.data(), DWORD(line.size()), &written, nullptr) ? S_OK : E_FAIL;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllRegisterServer() { return logCall("register"); }
extern "C" __declspec(dllexport) HRESULT __stdcall DllUnregisterServer() { return logCall("unregister"); }
