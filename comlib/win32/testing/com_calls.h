// Calling a COM object the way its clients do, for the COM tests: by name through
// IDispatch (positional and named arguments, by value and by reference) and through the
// vtable with DispCallFunc. Header-only, included by tests alone.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "comlib/call_frame.h"
#include "comlib/member_table.h"
#include "platform/win32/variant_com.h"
#include "platform/win32/win32_support.h"

namespace qm::dll::comtest {

using platform::com::fromVariant;
using platform::com::toVariant;

// An IDispatch reference that releases itself.
class Dispatch {
public:
    explicit Dispatch(IDispatch* d) : d_(d) {}
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
    ~Dispatch() {
        if (d_) d_->Release();
    }
    IDispatch* operator->() const { return d_; }
    IDispatch* get() const { return d_; }

private:
    IDispatch* d_;
};

inline DISPID idOf(IDispatch* d, const std::u16string& name) {
    std::wstring w = platform::win32::wide(name);
    LPOLESTR names[] = {w.data()};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << vb::toUtf8(name);
    return id;
}

struct Outcome {
    HRESULT hr;
    vb::Variant value;
    UINT argErr;
};

// Invokes a member with the arguments as the caller lays them out (rgvarg is right to
// left), named ones given by parameter name.
inline Outcome invoke(IDispatch* d, const std::u16string& name, std::vector<VARIANTARG> positional,
               std::vector<std::pair<std::u16string, VARIANTARG>> named = {}, WORD flags = DISPATCH_METHOD) {
    std::vector<std::wstring> names{platform::win32::wide(name)};
    for (auto& n : named) names.push_back(platform::win32::wide(n.first));
    std::vector<LPOLESTR> namePtrs;
    for (auto& n : names) namePtrs.push_back(n.data());
    std::vector<DISPID> ids(names.size());
    Outcome out{d->GetIDsOfNames(IID_NULL, namePtrs.data(), UINT(names.size()), 0, ids.data()), {}, UINT(-1)};
    if (FAILED(out.hr)) return out;

    std::vector<VARIANTARG> rg;
    std::vector<DISPID> namedIds;
    for (size_t k = 0; k < named.size(); ++k) {
        rg.push_back(named[k].second);
        namedIds.push_back(ids[k + 1]);
    }
    for (auto it = positional.rbegin(); it != positional.rend(); ++it) rg.push_back(*it);
    DISPPARAMS dp{rg.data(), namedIds.data(), UINT(rg.size()), UINT(namedIds.size())};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep{};
    out.hr = d->Invoke(ids[0], IID_NULL, 0, flags, &dp, &result, &excep, &out.argErr);
    if (SUCCEEDED(out.hr)) out.value = fromVariant(result);
    VariantClear(&result);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrHelpFile);
    return out;
}

inline VARIANTARG byValue(const vb::Variant& v) {
    VARIANTARG a;
    toVariant(v, &a);
    return a;
}
template <class T>
VARIANTARG byRef(VARTYPE vt, T* p) {
    VARIANTARG a;
    VariantInit(&a);
    V_VT(&a) = VARTYPE(VT_BYREF | vt);
    V_BYREF(&a) = p;
    return a;
}
inline BSTR bstr(const wchar_t* s) { return SysAllocString(s); }

// A sample argument for a parameter type, and the variable the vtable call points at.
struct Sample {
    VARIANT holder;  // owns the value
    VARTYPE vt;      // the parameter's VARTYPE
};

inline Sample sampleOf(Type t) {
    Sample s;
    VariantInit(&s.holder);
    switch (t) {
        case Type::String: toVariant(vb::Variant(u"ab,c"), &s.holder); s.vt = VT_BSTR; break;
        case Type::Integer: toVariant(vb::Variant(int16_t(1)), &s.holder); s.vt = VT_I2; break;
        case Type::Long: toVariant(vb::Variant(int32_t(1)), &s.holder); s.vt = VT_I4; break;
        case Type::Boolean: toVariant(vb::Variant(true), &s.holder); s.vt = VT_BOOL; break;
        case Type::Variant: toVariant(vb::Variant(u"ab,c"), &s.holder); s.vt = VT_VARIANT; break;
        case Type::Object: V_VT(&s.holder) = VT_DISPATCH; s.vt = VT_DISPATCH; break;
        case Type::ByteArray:
            toVariant(vb::Variant(vb::Array::bytes(std::vector<uint8_t>{0x61, 0x62})), &s.holder);
            s.vt = VT_ARRAY | VT_UI1;
            break;
    }
    return s;
}

// The argument pointing at the sample's value as a by-reference parameter sees it.
inline VARIANTARG referenceTo(Sample& s) {
    if (s.vt == VT_VARIANT) return byRef(VT_VARIANT, &s.holder);
    return byRef(s.vt, &V_UI1(&s.holder));
}

// Calls method `index` through the vtable function at byte offset `offset` of `o` with a
// sample argument per parameter, and through Invoke with the same values: the results
// agree. A method this build does not bind answers E_NOTIMPL there. `given` replaces the
// samples of the parameters it names (the request member's address and client kind, for a
// page that answers at once: a failed request costs its five-second status wait).
struct GivenArgument {
    std::u16string_view param;
    vb::Variant value;
};
inline void expectVtableAgreesWithInvoke(IDispatch* o, size_t index, ULONG_PTR offset,
                                         const std::vector<GivenArgument>& given = {}) {
    const Member& m = kMembers[index];
    if (!kBodies[index]) {
        // Declared only: the vtable says so.
        std::vector<VARTYPE> types(m.params.size() + 1, VT_BYREF | VT_VARIANT);
        std::vector<VARIANT> vars(m.params.size() + 1);
        std::vector<VARIANTARG*> args;
        for (auto& v : vars) {
            VariantInit(&v);
            V_VT(&v) = VT_BYREF | VT_VARIANT;
            V_BYREF(&v) = &v;
            args.push_back(&v);
        }
        VARIANT hr;
        VariantInit(&hr);
        ASSERT_EQ(DispCallFunc(o, offset, CC_STDCALL, VT_ERROR,
                               UINT(args.size()), types.data(), args.data(), &hr),
                  S_OK);
        EXPECT_EQ(V_ERROR(&hr), E_NOTIMPL) << m.number;
        return;
    }
    // Through Invoke, by value.
    std::vector<Sample> a, b;
    std::vector<VARIANTARG> positional;
    for (const Param& p : m.params) {
        a.push_back(sampleOf(p.type));
        b.push_back(sampleOf(p.type));
        for (const GivenArgument& g : given) {
            if (g.param != p.name) continue;
            for (Sample* s : {&a.back(), &b.back()}) {
                VariantClear(&s->holder);
                toVariant(g.value, &s->holder);
            }
        }
        positional.push_back(a.back().holder);
    }
    const Outcome viaInvoke = invoke(o, std::u16string(m.name), positional);
    ASSERT_EQ(viaInvoke.hr, S_OK) << m.number;

    // Through the vtable: pointers to the caller's variables (BinaryStr by value), and
    // the result's [out, retval].
    std::vector<VARTYPE> types;
    std::vector<VARIANTARG> args;
    for (size_t i = 0; i < m.params.size(); ++i) {
        if (m.params[i].pass == Pass::ByVal) {
            types.push_back(VT_VARIANT);
            args.push_back(b[i].holder);
        } else {
            types.push_back(VT_BYREF | b[i].vt);
            args.push_back(referenceTo(b[i]));
        }
    }
    Sample result = sampleOf(m.type);
    VariantClear(&result.holder);
    VariantInit(&result.holder);
    V_VT(&result.holder) = result.vt == VT_VARIANT ? VARTYPE(VT_EMPTY) : result.vt;
    types.push_back(VT_BYREF | result.vt);
    args.push_back(referenceTo(result));
    std::vector<VARIANTARG*> argPtrs;
    for (auto& x : args) argPtrs.push_back(&x);
    VARIANT hr;
    VariantInit(&hr);
    ASSERT_EQ(DispCallFunc(o, offset, CC_STDCALL, VT_ERROR,
                           UINT(argPtrs.size()), types.data(), argPtrs.data(), &hr),
              S_OK);
    ASSERT_EQ(V_ERROR(&hr), S_OK) << m.number;
    const vb::Variant viaVtable = fromVariant(result.holder);
    if (viaVtable.isObject() && viaInvoke.value.isObject() && !viaVtable.isNothing() && !viaInvoke.value.isNothing())
        // A member that makes a new object per call (a recordset by value): one of each.
        EXPECT_EQ(vb::TypeName(viaVtable), vb::TypeName(viaInvoke.value)) << m.number;
    else
        EXPECT_EQ(viaVtable, viaInvoke.value) << m.number;
    VariantClear(&result.holder);
    for (auto& s : a) VariantClear(&s.holder);
    for (auto& s : b) VariantClear(&s.holder);
}

}  // namespace qm::dll::comtest
