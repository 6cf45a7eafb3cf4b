#include "comlib/win32/registration.h"

#include <oleauto.h>
#include <olectl.h>

#include <string>

#include "comlib/member_table.h"
#include "comlib/win32/guid.h"
#include "platform/win32/variant_com.h"
#include "platform/win32/win32_support.h"

namespace qm::dll::com {

namespace {

std::wstring guidText(const Guid& g) {
    wchar_t text[40];
    StringFromGUID2(guidOf(g), text, 40);
    return text;
}

using platform::win32::wide;

// Writes one string value (the key's default when `name` is null), creating the key.
LSTATUS setValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    platform::win32::RegistryHandle h;
    const LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_WRITE, nullptr, h.out(), nullptr);
    if (status != ERROR_SUCCESS) return status;
    return RegSetValueExW(h.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD((value.size() + 1) * sizeof(wchar_t)));
}

SYSKIND ownSystemKind() { return sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32; }


HRESULT registerWith(HMODULE module) {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return SELFREG_E_CLASS;

    ITypeLib* lib = nullptr;
    HRESULT hr = LoadTypeLibEx(path, REGKIND_NONE, &lib);
    if (FAILED(hr)) return SELFREG_E_TYPELIB;
    // Records the library and the dual interface, marshalled by the automation marshaller.
    hr = RegisterTypeLib(lib, path, nullptr);
    lib->Release();
    if (FAILED(hr)) return SELFREG_E_TYPELIB;

    const std::wstring clsid = guidText(kClassId);
    const std::wstring progId = wide(kProgId);
    const std::wstring classKey = L"CLSID\\" + clsid;
    const LSTATUS failures[] = {
        setValue(classKey, nullptr, progId),
        setValue(classKey + L"\\InprocServer32", nullptr, path),
        setValue(classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"),
        setValue(classKey + L"\\ProgID", nullptr, progId),
        setValue(classKey + L"\\TypeLib", nullptr, guidText(kLibraryId)),
        setValue(classKey + L"\\VERSION", nullptr, L"1.0"),
        setValue(progId, nullptr, progId),
        setValue(progId + L"\\CLSID", nullptr, clsid),
    };
    for (LSTATUS status : failures)
        if (status != ERROR_SUCCESS) return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT unregisterAll() {
    // Gone already is fine: unregistering twice succeeds.
    UnRegisterTypeLib(guidOf(kLibraryId), kLibraryMajor, kLibraryMinor, 0, ownSystemKind());
    const std::wstring classKey = L"CLSID\\" + guidText(kClassId);
    const std::wstring progId = wide(kProgId);
    LSTATUS a = RegDeleteTreeW(HKEY_CLASSES_ROOT, classKey.c_str());
    LSTATUS b = RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());
    if (a == ERROR_FILE_NOT_FOUND) a = ERROR_SUCCESS;
    if (b == ERROR_FILE_NOT_FOUND) b = ERROR_SUCCESS;
    return a == ERROR_SUCCESS && b == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

}  // namespace

// regsvr32 and installers call these through COM's entry points: a failure to build a key's
// text (out of memory) comes back as an HRESULT, never as an exception.
HRESULT registerServer(HMODULE module) noexcept {
    return platform::com::guardedHResult([&] { return registerWith(module); });
}

HRESULT unregisterServer() noexcept { return platform::com::guardedHResult(unregisterAll); }

}  // namespace qm::dll::com
