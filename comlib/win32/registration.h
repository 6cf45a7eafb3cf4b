// What regsvr32 asks of the server: the registry entries that make "Veldra.MyDll" creatable
// and describe its interface, and their removal.
#pragma once

#include <windows.h>

namespace qm::dll::com {

// Registers the type library embedded in the module, the class MyDll (in-process server:
// the module's path, apartment threading, its ProgID and type library) and the ProgID
// "Veldra.MyDll" pointing at it. S_OK on success; SELFREG_E_CLASS or the failing call's
// HRESULT otherwise (E_OUTOFMEMORY when memory runs out).
HRESULT registerServer(HMODULE module) noexcept;
// Removes what registerServer wrote. Entries already gone are no failure.
HRESULT unregisterServer() noexcept;

}  // namespace qm::dll::com
