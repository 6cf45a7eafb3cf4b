// The four entry points of the in-process server Veldra.dll (exported by veldra.def).
#include <windows.h>
#include <objbase.h>

#include "comlib/member_table.h"
#include "comlib/win32/com_object.h"
#include "comlib/win32/guid.h"
#include "comlib/win32/registration.h"

namespace com = qm::dll::com;

// Records the module handle once, at process attach, and turns off per-thread notifications; it
// returns TRUE for every reason, so loading never fails here.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        com::setModule(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Serves one class only: any other clsid returns CLASS_E_CLASSNOTAVAILABLE, with *out already
    // set to null.
    if (!IsEqualCLSID(clsid, com::guidOf(qm::dll::kClassId))) return CLASS_E_CLASSNOTAVAILABLE;
    return com::classFactory()->QueryInterface(iid, out);
}

// S_FALSE tells COM to keep the library loaded.
STDAPI DllCanUnloadNow() { return com::canUnload() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() { return com::registerServer(com::module()); }

STDAPI DllUnregisterServer() { return com::unregisterServer(); }
