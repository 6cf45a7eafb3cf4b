// The COM surface of MyDll: an object that answers IUnknown, IDispatch, the dual interface
// _MyDll (its vtable: each property's reader and writer, then the 70 methods) and
// IProvideClassInfo, over one MyDll; the class factory; and what the server's entry points
// need (live objects, the module, the embedded type library).
//
// IDispatch is our own: names resolve from the member table without allocating (script
// hosts ask for every call), parameter names resolve to positions, and Invoke converts the
// arguments with VB's rules and writes back what a member assigned into each by-reference
// argument, VT_BYREF | VT_VARIANT and typed references alike. No error crosses the
// boundary: every failure becomes an HRESULT.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "comlib/my_dll.h"

namespace qm::dll::com {

// A new object over `object` (a new MyDll when null), as IDispatch with one reference for
// the caller.
IDispatch* newObject(MyDllRef object = {});
// The MyDll behind an object this module made, or null.
MyDll* myDllOf(IUnknown* unknown);

// The class factory of MyDll (a static object).
IClassFactory* classFactory();

// Objects alive and server locks held: the module may unload when both are 0.
bool canUnload();

// The module whose type-library resource describes the objects (the DLL). Without one (a
// program that links the objects in), they offer no type information.
void setModule(HMODULE module);
HMODULE module();
// The module's type library, loaded once; null when it has none. Not AddRef'd.
ITypeLib* typeLibrary();

// The member's vtable offset in _MyDll (pointer-sized slots after IDispatch's seven).
size_t vtableSlot(size_t memberIndex, bool writer = false);

}  // namespace qm::dll::com
