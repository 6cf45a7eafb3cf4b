#include <windows.h>
#include <objbase.h>

#include "platform/backend.h"
#include "platform/win32/variant_com.h"

namespace platform::backend {

// On Windows the real classes are used: nothing is registered in place of them.
std::vector<std::pair<vb::String, ObjectFactory>> defaultFactories() { return {}; }

vb::ObjectRef createSystemObject(vb::StringView progId) {
    com::ensureInitialized();
    const std::wstring name(progId.begin(), progId.end());
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid);
    // CreateObject also takes a class id in braces.
    if (FAILED(hr) && !name.empty() && name.front() == L'{') hr = CLSIDFromString(name.c_str(), &clsid);
    if (FAILED(hr)) return {};

    IDispatch* dispatch = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                          reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr) || !dispatch) return {};
    vb::ObjectRef object = com::objectFor(dispatch);
    dispatch->Release();
    return object;
}

}  // namespace platform::backend
