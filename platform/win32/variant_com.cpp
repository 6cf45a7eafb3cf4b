#include "platform/win32/variant_com.h"

#include <dispex.h>
#include <ocidl.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/win32/win32_support.h"
#include "runtime/convert.h"
#include "runtime/resume.h"

namespace platform::com {

namespace {

// Marks our own adapters, so that a vb::Object that went out to COM comes back as itself.
// {3F0B5A52-8C7D-4E61-9A3B-6D2F1C8E4B17}
const IID kIidObjectAdapter = {0x3f0b5a52, 0x8c7d, 0x4e61, {0x9a, 0x3b, 0x6d, 0x2f, 0x1c, 0x8e, 0x4b, 0x17}};

constexpr int32_t kUnsupportedAutomationType = 458;

// A BSTR's characters in place (a null BSTR is the empty text).
vb::StringView bstrView(BSTR b) {
    if (!b) return {};
    return vb::StringView(reinterpret_cast<const char16_t*>(b), SysStringLen(b));
}

vb::String fromBstr(BSTR b) { return vb::String(bstrView(b)); }

BSTR toBstr(vb::StringView s) {
    BSTR b = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()), UINT(s.size()));
    if (!b) vb::raise(vb::err::OutOfMemory);
    return b;
}

bool fitsLong(long long v) { return v >= INT32_MIN && v <= INT32_MAX; }

// An IUnknown without IDispatch: VB holds it as an object, but can call nothing on it.
class UnknownObject : public vb::Object {
public:
    explicit UnknownObject(IUnknown* u) : unknown_(u) { unknown_->AddRef(); }
    ~UnknownObject() override { unknown_->Release(); }
    vb::String typeName() const override { return u"Unknown"; }
    IUnknown* unknown() const { return unknown_; }

private:
    IUnknown* unknown_;
};

vb::VarType elementTypeOf(VARTYPE vt) {
    switch (vt) {
    case VT_BSTR: return vb::vbString;
    case VT_UI1: return vb::vbByte;
    case VT_I1:
    case VT_I2: return vb::vbInteger;
    case VT_UI2:
    case VT_I4:
    case VT_INT: return vb::vbLong;
    case VT_R4: return vb::vbSingle;
    case VT_R8:
    case VT_UI4:
    case VT_UINT:
    case VT_I8:
    case VT_UI8: return vb::vbDouble;
    case VT_CY: return vb::vbCurrency;
    case VT_DATE: return vb::vbDate;
    case VT_BOOL: return vb::vbBoolean;
    case VT_DISPATCH:
    case VT_UNKNOWN: return vb::vbObject;
    case VT_ERROR: return vb::vbError;
    case VT_DECIMAL: return vb::vbDecimal;
    case VT_VARIANT: return vb::vbVariant;
    default: vb::raise(kUnsupportedAutomationType);
    }
}

VARTYPE comTypeOf(vb::VarType t) {
    switch (t) {
    case vb::vbString: return VT_BSTR;
    case vb::vbByte: return VT_UI1;
    case vb::vbInteger: return VT_I2;
    case vb::vbLong: return VT_I4;
    case vb::vbSingle: return VT_R4;
    case vb::vbDouble: return VT_R8;
    case vb::vbCurrency: return VT_CY;
    case vb::vbDate: return VT_DATE;
    case vb::vbBoolean: return VT_BOOL;
    case vb::vbObject: return VT_DISPATCH;
    case vb::vbError: return VT_ERROR;
    case vb::vbDecimal: return VT_DECIMAL;
    default: return VT_VARIANT;
    }
}

vb::Variant unknownToVariant(IUnknown* u) {
    if (!u) return vb::Variant::nothing();
    IDispatch* d = nullptr;
    if (SUCCEEDED(u->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))) && d) {
        vb::ObjectRef o = objectFor(d);
        d->Release();
        return vb::Variant(std::move(o));
    }
    return vb::Variant(vb::ObjectRef(new UnknownObject(u)));
}

// The value of type `vt` stored at `p` (a VARIANT's data, a by-reference target or an
// array element).
vb::Variant readScalar(VARTYPE vt, const void* p) {
    switch (vt) {
    case VT_EMPTY: return vb::Variant();
    case VT_NULL: return vb::Variant(vb::null);
    case VT_I1: return vb::Variant(int16_t(*static_cast<const signed char*>(p)));
    case VT_UI1: return vb::Variant(uint8_t(*static_cast<const BYTE*>(p)));
    case VT_I2: return vb::Variant(int16_t(*static_cast<const SHORT*>(p)));
    case VT_UI2: return vb::Variant(int32_t(*static_cast<const USHORT*>(p)));
    case VT_I4:
    case VT_INT: return vb::Variant(int32_t(*static_cast<const LONG*>(p)));
    case VT_UI4:
    case VT_UINT: {
        const unsigned long long v = *static_cast<const ULONG*>(p);
        return v <= INT32_MAX ? vb::Variant(int32_t(v)) : vb::Variant(double(v));
    }
    case VT_I8: {
        const long long v = *static_cast<const LONGLONG*>(p);
        return fitsLong(v) ? vb::Variant(int32_t(v)) : vb::Variant(double(v));
    }
    case VT_UI8: {
        const unsigned long long v = *static_cast<const ULONGLONG*>(p);
        return v <= INT32_MAX ? vb::Variant(int32_t(v)) : vb::Variant(double(v));
    }
    case VT_R4: return vb::Variant(*static_cast<const FLOAT*>(p));
    case VT_R8: return vb::Variant(*static_cast<const DOUBLE*>(p));
    case VT_CY: return vb::Variant(vb::Currency::fromScaled(static_cast<const CY*>(p)->int64));
    case VT_DATE: return vb::Variant(vb::Date{*static_cast<const DATE*>(p)});
    case VT_BSTR: return vb::Variant(bstrView(*static_cast<const BSTR*>(p)));
    case VT_BOOL: return vb::Variant(*static_cast<const VARIANT_BOOL*>(p) != VARIANT_FALSE);
    case VT_ERROR: return vb::Variant(vb::ErrorValue{*static_cast<const SCODE*>(p)});
    case VT_DISPATCH: return vb::Variant(objectFor(*static_cast<IDispatch* const*>(p)));
    case VT_UNKNOWN: return unknownToVariant(*static_cast<IUnknown* const*>(p));
    case VT_VARIANT: return fromVariant(*static_cast<const VARIANT*>(p));
    case VT_DECIMAL: {
        const auto* d = static_cast<const DECIMAL*>(p);
        vb::Decimal out;
        out.lo = d->Lo64;
        out.hi = d->Hi32;
        out.scale = d->scale;
        out.negative = (d->sign & DECIMAL_NEG) != 0;
        return vb::Variant(out);
    }
    default: vb::raise(kUnsupportedAutomationType);
    }
}

// Writes `v` (already of the element's subtype) as type `vt` at `p`, which holds a zeroed
// or empty value that is overwritten.
void writeScalar(VARTYPE vt, void* p, const vb::Variant& v) {
    switch (vt) {
    case VT_UI1: *static_cast<BYTE*>(p) = v.byte(); break;
    case VT_I2: *static_cast<SHORT*>(p) = v.integer(); break;
    case VT_I4: *static_cast<LONG*>(p) = v.lng(); break;
    case VT_R4: *static_cast<FLOAT*>(p) = v.single(); break;
    case VT_R8: *static_cast<DOUBLE*>(p) = v.dbl(); break;
    case VT_CY: static_cast<CY*>(p)->int64 = v.currency().scaled; break;
    case VT_DATE: *static_cast<DATE*>(p) = v.date().days; break;
    case VT_BOOL: *static_cast<VARIANT_BOOL*>(p) = v.boolean() ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_ERROR: *static_cast<SCODE*>(p) = v.scode(); break;
    case VT_BSTR: *static_cast<BSTR*>(p) = toBstr(v.str()); break;
    case VT_DISPATCH: *static_cast<IDispatch**>(p) = dispatchFor(v.object()); break;
    case VT_DECIMAL: {
        auto* d = static_cast<DECIMAL*>(p);
        const vb::Decimal& x = v.decimal();
        d->Lo64 = x.lo;
        d->Hi32 = x.hi;
        d->scale = x.scale;
        d->sign = x.negative ? DECIMAL_NEG : 0;
        break;
    }
    case VT_VARIANT: toVariant(v, static_cast<VARIANT*>(p)); break;
    default: vb::raise(kUnsupportedAutomationType);
    }
}

class ArrayAccess {
public:
    explicit ArrayAccess(SAFEARRAY* psa) : psa_(psa) {
        if (FAILED(SafeArrayAccessData(psa_, &data_))) vb::raise(vb::err::ArrayFixedOrLocked);
    }
    ~ArrayAccess() { SafeArrayUnaccessData(psa_); }
    ArrayAccess(const ArrayAccess&) = delete;
    ArrayAccess& operator=(const ArrayAccess&) = delete;
    char* data() const { return static_cast<char*>(data_); }

private:
    SAFEARRAY* psa_;
    void* data_ = nullptr;
};

vb::Variant fromSafeArray(const SAFEARRAY* constPsa, VARTYPE elemVt) {
    auto* psa = const_cast<SAFEARRAY*>(constPsa);
    const vb::VarType elemType = elementTypeOf(elemVt);
    const UINT dims = psa ? SafeArrayGetDim(psa) : 0;
    if (dims == 0) return vb::Variant(vb::Array(elemType));  // never sized

    // SafeArrayGetLBound/UBound count dimensions as VB does (1 is the leftmost), whatever
    // order rgsabound keeps them in.
    std::vector<vb::Bound> bounds(dims);
    for (UINT d = 0; d < dims; ++d) {
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(psa, d + 1, &lo);
        SafeArrayGetUBound(psa, d + 1, &hi);
        bounds[d] = vb::Bound{int32_t(lo), int32_t(hi)};
    }
    vb::Array out(elemType, bounds);
    const size_t n = out.size();
    if (n == 0) return vb::Variant(std::move(out));

    const UINT cb = SafeArrayGetElemsize(psa);
    ArrayAccess access(psa);
    // Both lay elements out with the first index varying fastest.
    if (elemType == vb::vbByte && elemVt == VT_UI1) {
        std::memcpy(out.byteDataMut().data(), access.data(), n);
    } else {
        for (size_t k = 0; k < n; ++k) out.setLinear(k, readScalar(elemVt, access.data() + k * cb));
    }
    return vb::Variant(std::move(out));
}

SAFEARRAY* toSafeArray(const vb::Array& a, VARTYPE* elemVtOut) {
    const VARTYPE elemVt = comTypeOf(a.elemType());
    *elemVtOut = elemVt;
    if (!a.isSized()) return nullptr;

    // In dimension order, leftmost first: SafeArrayCreate stores them reversed itself.
    const std::vector<vb::Bound> bounds = a.bounds();
    std::vector<SAFEARRAYBOUND> sab(bounds.size());
    for (size_t d = 0; d < bounds.size(); ++d) {
        sab[d].lLbound = bounds[d].lower;
        sab[d].cElements = ULONG(bounds[d].count());
    }
    SAFEARRAY* psa = SafeArrayCreate(elemVt, UINT(sab.size()), sab.data());
    if (!psa) vb::raise(vb::err::OutOfMemory);
    try {
        const size_t n = a.size();
        if (n > 0) {
            ArrayAccess access(psa);
            const UINT cb = SafeArrayGetElemsize(psa);
            if (elemVt == VT_UI1) {
                std::memcpy(access.data(), a.byteData().data(), n);
            } else {
                for (size_t k = 0; k < n; ++k) {
                    vb::Variant v = a.getLinear(k);
                    if (elemVt != VT_VARIANT && v.type() != a.elemType()) v = vb::coerce(v, a.elemType());
                    writeScalar(elemVt, access.data() + k * cb, v);
                }
            }
        }
    } catch (...) {
        SafeArrayDestroy(psa);
        throw;
    }
    return psa;
}

// IDispatch over a vb::Object.
class ObjectDispatch final : public IDispatch {
public:
    explicit ObjectDispatch(vb::ObjectRef object) : object_(std::move(object)) {}

    const vb::ObjectRef& object() const { return object_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, kIidObjectAdapter)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }

    // Every name gets an id: whether the member exists is known only when it is called,
    // and an unknown one then fails with DISP_E_MEMBERNOTFOUND (error 438 to VB).
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        if (!names || !ids || count == 0) return E_INVALIDARG;
        return guardedHResult([&] {
            std::lock_guard lock(mutex_);
            vb::StringView name(reinterpret_cast<const char16_t*>(names[0]));
            DISPID id = 0;
            for (size_t i = 0; i < names_.size() && id == 0; ++i)
                if (vb::equalsIgnoreCase(names_[i], name)) id = DISPID(i + 1);
            if (id == 0) {
                names_.emplace_back(name);
                id = DISPID(names_.size());
            }
            ids[0] = id;
            // Named arguments are not supported.
            for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
            return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excep, UINT* argErr) override {
        return guardedHResult([&] { return invoke(id, flags, params, result, excep, argErr); });
    }

private:
    HRESULT invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
        vb::String name;
        {
            std::lock_guard lock(mutex_);
            if (id == DISPID_VALUE) {
                name.clear();
            } else if (id == DISPID_NEWENUM) {
                name = u"_NewEnum";
            } else if (id >= 1 && size_t(id) <= names_.size()) {
                name = names_[size_t(id) - 1];
            } else {
                return DISP_E_MEMBERNOTFOUND;
            }
        }
        vb::CallKind kind;
        if (flags & DISPATCH_PROPERTYPUTREF) kind = vb::CallKind::Set;
        else if (flags & DISPATCH_PROPERTYPUT) kind = vb::CallKind::Let;
        else if (flags & DISPATCH_METHOD) kind = vb::CallKind::Method;
        else kind = vb::CallKind::Get;
        const bool put = kind == vb::CallKind::Set || kind == vb::CallKind::Let;

        static DISPPARAMS none{nullptr, nullptr, 0, 0};
        if (!params) params = &none;
        const UINT total = params->cArgs;
        const UINT named = params->cNamedArgs;
        if (put) {
            if (named != 1 || !params->rgdispidNamedArgs ||
                params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT || total < 1)
                return DISP_E_PARAMNOTOPTIONAL;
        } else if (named != 0) {
            return DISP_E_NONAMEDARGS;
        }

        // Positional arguments come last-first after the named ones; the value to assign
        // (the named DISPID_PROPERTYPUT) is rgvarg[0] and goes last in our order.
        const UINT positional = total - named;
        std::vector<vb::Variant> args(total), before;
        try {
            for (UINT i = 0; i < positional; ++i) {
                const UINT at = total - 1 - i;
                try {
                    args[i] = fromVariant(params->rgvarg[at]);
                } catch (const vb::Error&) {
                    // A value VB cannot hold: COM's type mismatch, naming the argument.
                    if (argErr) *argErr = at;
                    return DISP_E_TYPEMISMATCH;
                }
            }
            if (put) args[total - 1] = fromVariant(params->rgvarg[0]);
        } catch (const vb::Error&) {
            // The value to assign cannot be held: COM's type mismatch on it.
            if (argErr) *argErr = 0;
            return DISP_E_TYPEMISMATCH;
        }
        before.assign(args.begin(), args.begin() + positional);

        HRESULT hr = S_OK;
        vb::Variant value;
        try {
            value = object_->invoke(name, kind, vb::Args(args));
        } catch (const vb::Error& e) {
            // The member's error goes back to COM through EXCEPINFO.
            hr = hresultFromError(e, excep);
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        } catch (const std::exception& e) {
            hr = hresultFromError(vb::Error(vb::err::AutomationError, vb::fromUtf8(e.what())), excep);
        } catch (...) {
            hr = hresultFromError(vb::Error(vb::err::AutomationError), excep);
        }

        // By-reference arguments see what the callee left in them, also after an error.
        for (UINT i = 0; i < positional; ++i) {
            VARIANTARG& ref = params->rgvarg[total - 1 - i];
            // A variable that cannot take the value keeps its own.
            if ((V_VT(&ref) & VT_BYREF) && !(args[i] == before[i])) vb::resume([&] { writeBack(ref, args[i]); });
        }
        if (FAILED(hr)) return hr;
        if (result) {
            VariantInit(result);
            try {
                toVariant(value, result);
            } catch (const vb::Error& e) {
                // A result COM cannot hold goes back as the error it raised.
                return hresultFromError(e, excep);
            }
        }
        return S_OK;
    }

    ~ObjectDispatch() = default;

    std::atomic<ULONG> refs_{1};
    vb::ObjectRef object_;
    std::mutex mutex_;
    std::vector<vb::String> names_;  // DISPID n is names_[n - 1]
};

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

void ensureInitialized() {
    thread_local bool done = false;
    if (done) return;
    // S_FALSE (already initialised) and RPC_E_CHANGED_MODE (the thread is in the
    // multithreaded apartment) both leave a thread that can use COM.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    done = true;
}

vb::Variant fromVariant(const VARIANT& v) {
    const VARTYPE vt = V_VT(&v);
    if (vt & VT_ARRAY) {
        const SAFEARRAY* psa = nullptr;
        if (vt & VT_BYREF)
            psa = V_ARRAYREF(&v) ? *V_ARRAYREF(&v) : nullptr;
        else
            psa = V_ARRAY(&v);
        return fromSafeArray(psa, VARTYPE(vt & VT_TYPEMASK));
    }
    if (vt & VT_BYREF) {
        if (!V_BYREF(&v)) return vb::Variant();
        return readScalar(VARTYPE(vt & ~VT_BYREF), V_BYREF(&v));
    }
    if (vt == VT_DECIMAL) return readScalar(VT_DECIMAL, &V_DECIMAL(&v));
    if (vt == VT_VARIANT) vb::raise(kUnsupportedAutomationType);  // only valid by reference
    // Every other member of the union starts at the same place.
    return readScalar(vt, &V_UI1(&v));
}

void toVariant(const vb::Variant& v, VARIANT* out) {
    VariantInit(out);
    switch (v.type()) {
    case vb::vbEmpty: break;
    case vb::vbNull: V_VT(out) = VT_NULL; break;
    case vb::vbBoolean:
        V_VT(out) = VT_BOOL;
        V_BOOL(out) = v.boolean() ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case vb::vbByte: V_VT(out) = VT_UI1; V_UI1(out) = v.byte(); break;
    case vb::vbInteger: V_VT(out) = VT_I2; V_I2(out) = v.integer(); break;
    case vb::vbLong: V_VT(out) = VT_I4; V_I4(out) = v.lng(); break;
    case vb::vbSingle: V_VT(out) = VT_R4; V_R4(out) = v.single(); break;
    case vb::vbDouble: V_VT(out) = VT_R8; V_R8(out) = v.dbl(); break;
    case vb::vbCurrency: V_VT(out) = VT_CY; V_CY(out).int64 = v.currency().scaled; break;
    case vb::vbDate: V_VT(out) = VT_DATE; V_DATE(out) = v.date().days; break;
    case vb::vbError: V_VT(out) = VT_ERROR; V_ERROR(out) = v.scode(); break;
    case vb::vbDecimal:
        // DECIMAL overlays the whole VARIANT, its type field included: that goes last.
        writeScalar(VT_DECIMAL, &V_DECIMAL(out), v);
        V_VT(out) = VT_DECIMAL;
        break;
    case vb::vbString:
        V_BSTR(out) = toBstr(v.str());
        V_VT(out) = VT_BSTR;
        break;
    case vb::vbObject: {
        vb::Object* o = v.objectPtr();
        if (auto* u = dynamic_cast<UnknownObject*>(o)) {
            u->unknown()->AddRef();
            V_UNKNOWN(out) = u->unknown();
            V_VT(out) = VT_UNKNOWN;
        } else {
            V_DISPATCH(out) = o ? dispatchFor(v.object()) : nullptr;
            V_VT(out) = VT_DISPATCH;
        }
        break;
    }
    case vb::vbArray: {
        VARTYPE elemVt = VT_VARIANT;
        SAFEARRAY* psa = toSafeArray(v.array(), &elemVt);
        V_ARRAY(out) = psa;
        V_VT(out) = VARTYPE(VT_ARRAY | elemVt);
        break;
    }
    default: vb::raise(kUnsupportedAutomationType);
    }
}

void writeBack(VARIANTARG& ref, const vb::Variant& value) {
    if (!(V_VT(&ref) & VT_BYREF) || !V_BYREF(&ref)) return;
    const VARTYPE base = VARTYPE(V_VT(&ref) & ~VT_BYREF);
    if (base == VT_VARIANT) {
        VARIANT* target = V_VARIANTREF(&ref);
        ScopedVariant fresh(value);
        VariantClear(target);
        *target = *fresh.get();
        V_VT(fresh.get()) = VT_EMPTY;  // moved
        return;
    }
    ScopedVariant fresh(value);
    if (base & VT_ARRAY) {
        if (V_VT(fresh.get()) != base) return;  // an array of another type cannot go there
        SAFEARRAY** target = V_ARRAYREF(&ref);
        if (*target) SafeArrayDestroy(*target);
        *target = V_ARRAY(fresh.get());
        V_VT(fresh.get()) = VT_EMPTY;
        return;
    }
    // A typed reference: the value is converted to the type the caller holds.
    if (FAILED(VariantChangeType(fresh.get(), fresh.get(), 0, base))) return;
    void* target = V_BYREF(&ref);
    switch (base) {
    case VT_BSTR:
        SysFreeString(*static_cast<BSTR*>(target));
        *static_cast<BSTR*>(target) = V_BSTR(fresh.get());
        V_VT(fresh.get()) = VT_EMPTY;
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (*static_cast<IUnknown**>(target)) (*static_cast<IUnknown**>(target))->Release();
        *static_cast<IUnknown**>(target) = V_UNKNOWN(fresh.get());
        V_VT(fresh.get()) = VT_EMPTY;
        break;
    case VT_DECIMAL: *static_cast<DECIMAL*>(target) = V_DECIMAL(fresh.get()); break;
    case VT_I1:
    case VT_UI1: *static_cast<BYTE*>(target) = V_UI1(fresh.get()); break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: *static_cast<SHORT*>(target) = V_I2(fresh.get()); break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: *static_cast<LONG*>(target) = V_I4(fresh.get()); break;
    case VT_R4: *static_cast<FLOAT*>(target) = V_R4(fresh.get()); break;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: *static_cast<LONGLONG*>(target) = V_I8(fresh.get()); break;
    default: break;
    }
}

IDispatch* dispatchFor(const vb::ObjectRef& object) {
    if (!object) return nullptr;
    if (auto* c = dynamic_cast<ComObject*>(object.get())) {
        c->dispatch()->AddRef();
        return c->dispatch();
    }
    return new ObjectDispatch(object);
}

vb::ObjectRef objectFor(IDispatch* dispatch) {
    if (!dispatch) return {};
    IDispatch* ours = nullptr;
    if (SUCCEEDED(dispatch->QueryInterface(kIidObjectAdapter, reinterpret_cast<void**>(&ours))) && ours) {
        vb::ObjectRef o = static_cast<ObjectDispatch*>(ours)->object();
        ours->Release();
        return o;
    }
    return vb::ObjectRef(new ComObject(dispatch));
}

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

vb::Error errorFromHresult(HRESULT hr, EXCEPINFO* info) {
    auto fromScode = [](HRESULT code) -> int32_t {
        switch (code) {
        case DISP_E_MEMBERNOTFOUND:
        case DISP_E_UNKNOWNNAME: return vb::err::NoSuchMember;
        case DISP_E_TYPEMISMATCH: return vb::err::TypeMismatch;
        case DISP_E_OVERFLOW: return vb::err::Overflow;
        case DISP_E_BADINDEX: return vb::err::SubscriptOutOfRange;
        case DISP_E_BADPARAMCOUNT: return vb::err::WrongNumberOfArguments;
        case DISP_E_PARAMNOTOPTIONAL: return vb::err::ArgumentNotOptional;
        case DISP_E_NONAMEDARGS: return 446;  // named arguments not supported
        case DISP_E_DIVBYZERO: return vb::err::DivisionByZero;
        case E_OUTOFMEMORY: return vb::err::OutOfMemory;
        default: break;
        }
        // VB's own errors travel as FACILITY_CONTROL codes.
        if (HRESULT_FACILITY(code) == FACILITY_CONTROL) return int32_t(code & 0xFFFF);
        return 0;
    };

    if (hr == DISP_E_EXCEPTION && info) {
        if (info->pfnDeferredFillIn) info->pfnDeferredFillIn(info);
        vb::String description = fromBstr(info->bstrDescription);
        vb::String source = fromBstr(info->bstrSource);
        SysFreeString(info->bstrDescription);
        SysFreeString(info->bstrSource);
        SysFreeString(info->bstrHelpFile);
        info->bstrDescription = info->bstrSource = info->bstrHelpFile = nullptr;
        int32_t number = info->wCode;
        if (number == 0) {
            number = fromScode(info->scode);
            // Another SCODE is reported as the number itself, as VB does.
            if (number == 0) number = info->scode ? int32_t(info->scode) : vb::err::AutomationError;
        }
        return vb::Error(number, std::move(description), std::move(source));
    }
    if (int32_t number = fromScode(hr)) return vb::Error(number);
    wchar_t code[16];
    wsprintfW(code, L"0x%08X", unsigned(hr));
    vb::String description = vb::errorDescription(vb::err::AutomationError) + u" (" +
                             win32::fromWide(code) + u")";
    return vb::Error(vb::err::AutomationError, std::move(description));
}

HRESULT hresultFromError(const vb::Error& e, EXCEPINFO* info) {
    if (e.number() == vb::err::NoSuchMember) return DISP_E_MEMBERNOTFOUND;
    const int32_t number = e.number();
    const SCODE scode = number > 0 && number <= 0xFFFF
                            ? MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number)
                            : SCODE(number);
    if (!info) return scode;
    std::memset(info, 0, sizeof *info);
    info->scode = scode;
    info->bstrDescription = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(e.description().data()),
                                              UINT(e.description().size()));
    if (!e.source().empty())
        info->bstrSource = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(e.source().data()),
                                             UINT(e.source().size()));
    return DISP_E_EXCEPTION;
}

}  // namespace platform::com
