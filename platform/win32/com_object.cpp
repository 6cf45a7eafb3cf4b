// variant_com.h's ComObject: an object of COM's called through its IDispatch as one of ours.
#include "platform/win32/variant_com.h"

#include <dispex.h>
#include <ocidl.h>

#include <cstring>
#include <vector>

#include "platform/win32/bstr.h"
#include "platform/win32/win32_support.h"

namespace platform::com {

namespace {

HRESULT dispIdThroughDispatchEx(IDispatch* dispatch, vb::StringView name, DISPID* id) {
    BSTR text = toBstr(name);
    HRESULT hr = E_NOTIMPL;
    IDispatchEx* ex = nullptr;
    if (SUCCEEDED(dispatch->QueryInterface(__uuidof(IDispatchEx), reinterpret_cast<void**>(&ex))) && ex) {
        hr = ex->GetDispID(text, fdexNameCaseInsensitive, id);
        ex->Release();
    }
    SysFreeString(text);
    return hr;
}

vb::String documentationName(ITypeInfo* info) {
    BSTR name = nullptr;
    vb::String out;
    if (SUCCEEDED(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr))) {
        out = fromBstr(name);
        SysFreeString(name);
    }
    return out;
}

}  // namespace

ComObject::ComObject(IDispatch* dispatch) : dispatch_(dispatch) { dispatch_->AddRef(); }

ComObject::~ComObject() { dispatch_->Release(); }

vb::String ComObject::typeName() const {
    vb::String name;
    IProvideClassInfo* pci = nullptr;
    if (SUCCEEDED(dispatch_->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&pci))) && pci) {
        ITypeInfo* info = nullptr;
        if (SUCCEEDED(pci->GetClassInfo(&info)) && info) {
            name = documentationName(info);
            info->Release();
        }
        pci->Release();
    }
    if (name.empty()) {
        UINT count = 0;
        ITypeInfo* info = nullptr;
        if (SUCCEEDED(dispatch_->GetTypeInfoCount(&count)) && count > 0 &&
            SUCCEEDED(dispatch_->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info)) && info) {
            name = documentationName(info);
            info->Release();
        }
        // A class's default interface is often its name with "_" before it ("_Workbook").
        if (name.size() > 1 && name[0] == u'_') name.erase(0, 1);
    }
    return name.empty() ? vb::String(u"Object") : name;
}

DISPID ComObject::dispIdOf(vb::StringView name) {
    vb::String key = vb::upperCased(name);
    if (auto it = ids_.find(key); it != ids_.end()) return it->second;
    std::wstring w = win32::wide(name);
    LPOLESTR names[] = {w.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    // Wine's VBScript leaves GetIDsOfNames unimplemented on the objects of a script's own
    // classes and answers names only through IDispatchEx, as script engines ask each other.
    if (hr == E_NOTIMPL) hr = dispIdThroughDispatchEx(dispatch_, name, &id);
    if (FAILED(hr)) throw errorFromHresult(hr, nullptr);
    ids_.emplace(std::move(key), id);
    return id;
}

vb::Variant ComObject::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    const DISPID id = name.empty() ? DISPID(DISPID_VALUE) : dispIdOf(name);
    const bool put = kind == vb::CallKind::Let || kind == vb::CallKind::Set;
    if (put && args.empty()) vb::raise(vb::err::ArgumentNotOptional);
    // VB leaves trailing omitted arguments out of a late-bound call altogether; some
    // servers refuse a Missing in a place their method has no parameter for.
    size_t positional = put ? args.size() - 1 : args.size();
    while (positional > 0 && args[positional - 1].isMissing()) --positional;
    const size_t total = positional + (put ? 1 : 0);

    // values[i] holds argument i; the callee sees a reference to it, so that what it
    // writes there can be copied back into args[i].
    std::vector<VARIANT> values(positional), before(positional);
    std::vector<VARIANTARG> rg(total);
    VARIANT putValue;
    VariantInit(&putValue);
    VARIANT result;
    VariantInit(&result);
    auto clearAll = [&] {
        for (auto& v : values) VariantClear(&v);
        VariantClear(&putValue);
        VariantClear(&result);
    };
    try {
        for (size_t i = 0; i < positional; ++i) {
            VariantInit(&values[i]);
            VARIANTARG& slot = rg[total - 1 - i];
            VariantInit(&slot);
            if (args[i].isMissing()) {
                V_VT(&slot) = VT_ERROR;
                V_ERROR(&slot) = DISP_E_PARAMNOTFOUND;
                continue;
            }
            toVariant(args[i], &values[i]);
            V_VT(&slot) = VT_BYREF | VT_VARIANT;
            V_VARIANTREF(&slot) = &values[i];
        }
        if (put) {
            toVariant(args[args.size() - 1], &putValue);
            rg[0] = putValue;  // a shallow copy: putValue keeps ownership
        }
    } catch (...) {
        clearAll();
        throw;
    }
    std::memcpy(before.data(), values.data(), positional * sizeof(VARIANT));

    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{rg.data(), put ? &putId : nullptr, UINT(total), put ? 1u : 0u};
    WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    if (kind == vb::CallKind::Let) flags = DISPATCH_PROPERTYPUT;
    if (kind == vb::CallKind::Set) flags = DISPATCH_PROPERTYPUTREF;
    EXCEPINFO excep{};
    UINT argErr = 0;
    const HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                         put ? nullptr : &result, &excep, &argErr);

    // By-reference arguments the callee replaced come back, also after an error; those
    // it left alone keep their identity (an object stays the same wrapper).
    try {
        for (size_t i = 0; i < positional; ++i)
            if (!args[i].isMissing() && std::memcmp(&values[i], &before[i], sizeof(VARIANT)) != 0)
                args[i] = fromVariant(values[i]);
    } catch (...) {
        clearAll();
        throw;
    }
    if (FAILED(hr)) {
        clearAll();
        throw errorFromHresult(hr, &excep);
    }
    vb::Variant out;
    try {
        out = fromVariant(result);
    } catch (...) {
        clearAll();
        throw;
    }
    clearAll();
    return out;
}

}  // namespace platform::com
