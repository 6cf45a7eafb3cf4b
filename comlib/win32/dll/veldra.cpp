// The four entry points of the in-process server Veldra.dll (exported by veldra.def).
#include <windows.h>
#include <objbase.h>

#include "comlib/member_table.h"
#include "comlib/win32/com_object.h"
#include "comlib/win32/registration.h"

namespace com = qm::dll::com;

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
    const auto& g = qm::dll::kClassId;
    const GUID ours = {g.data1, g.data2, g.data3, {g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                                                   g.data4[5], g.data4[6], g.data4[7]}};
    if (!IsEqualCLSID(clsid, ours)) return CLASS_E_CLASSNOTAVAILABLE;
    return com::classFactory()->QueryInterface(iid, out);
}

STDAPI DllCanUnloadNow() { return com::canUnload() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() { return com::registerServer(com::module()); }

STDAPI DllUnregisterServer() { return com::unregisterServer(); }
