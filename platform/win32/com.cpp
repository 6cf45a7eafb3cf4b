// com_backend.h on Windows: CoCreateInstance, GetActiveObject and CoGetObject through
// IDispatch; the factory table and CreateObject's lookup stay in com.cpp, the VARIANT side
// in variant_com.h.
#include <windows.h>
#include <objbase.h>

#include "platform/com_backend.h"
#include "platform/win32/variant_com.h"
#include "platform/win32/win32_support.h"

namespace platform::backend {

// On Windows the real classes are used: nothing is registered in place of them.
std::vector<std::pair<vb::String, ObjectFactory>> defaultFactories() { return {}; }

namespace {

// A ProgID, or a class id in braces as CreateObject also takes it.
bool classIdOf(vb::StringView progId, CLSID* clsid) {
    const std::wstring name = win32::wide(progId);
    HRESULT hr = CLSIDFromProgID(name.c_str(), clsid);
    if (FAILED(hr) && !name.empty() && name.front() == L'{') hr = CLSIDFromString(name.c_str(), clsid);
    return SUCCEEDED(hr);
}

}  // namespace

vb::ObjectRef activeSystemObject(vb::StringView progId) {
    com::ensureInitialized();
    CLSID clsid;
    if (!classIdOf(progId, &clsid)) return {};
    IUnknown* unknown = nullptr;
    if (FAILED(GetActiveObject(clsid, nullptr, &unknown)) || !unknown) return {};
    IDispatch* dispatch = nullptr;
    const HRESULT hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    unknown->Release();
    if (FAILED(hr) || !dispatch) return {};
    vb::ObjectRef object = com::objectFor(dispatch);
    dispatch->Release();
    return object;
}

vb::ObjectRef fileSystemObject(vb::StringView path) {
    com::ensureInitialized();
    const std::wstring name = win32::wide(path);
    IDispatch* dispatch = nullptr;
    if (FAILED(CoGetObject(name.c_str(), nullptr, IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch)
        return {};
    vb::ObjectRef object = com::objectFor(dispatch);
    dispatch->Release();
    return object;
}

vb::ObjectRef createSystemObject(vb::StringView progId) {
    com::ensureInitialized();
    CLSID clsid;
    if (!classIdOf(progId, &clsid)) return {};
    IDispatch* dispatch = nullptr;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                          reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr) || !dispatch) return {};
    vb::ObjectRef object = com::objectFor(dispatch);
    dispatch->Release();
    return object;
}

}  // namespace platform::backend
