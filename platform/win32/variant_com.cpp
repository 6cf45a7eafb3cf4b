// variant_com.h's conversions: VARIANT, SAFEARRAY and by-reference targets to and from
// vb::Variant. The adapters each way are in object_adapter.cpp and com_object.cpp, the error
// mapping in com_errors.cpp.
#include "platform/win32/variant_com.h"

#include <cstring>
#include <vector>

#include "platform/win32/bstr.h"
#include "runtime/convert.h"

namespace platform::com {

namespace {

// Raised for any VARTYPE that the switches below do not handle.
constexpr int32_t kUnsupportedAutomationType = 458;

// Lets VT_I8 values become Long when they fit in 32 bits and Double otherwise.
bool fitsLong(long long v) { return v >= INT32_MIN && v <= INT32_MAX; }

// An IUnknown without IDispatch: VB holds it as an object, but can call nothing on it.
class UnknownObject : public vb::Object {
public:
    // Holds one reference for its whole life: AddRef on construction, Release on destruction. `u`
    // must not be null; unknownToVariant checks for null first.
    explicit UnknownObject(IUnknown* u) : unknown_(u) { unknown_->AddRef(); }
    ~UnknownObject() override { unknown_->Release(); }
    vb::String typeName() const override { return u"Unknown"; }
    IUnknown* unknown() const { return unknown_; }

private:
    IUnknown* unknown_;
};

// Unsigned and wider COM types widen to a VB type that holds their whole range: VT_I1 to Integer,
// VT_UI2 to Long, and VT_UI4, VT_I8 and VT_UI8 to Double. This matches what readScalar produces
// for each element.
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

// Types with no direct COM counterpart fall to VT_VARIANT, so each element carries its own type.
// Objects go out as VT_DISPATCH.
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

// A null pointer gives Nothing. With IDispatch, the object goes through objectFor and the
// reference QueryInterface added is released. Otherwise the bare IUnknown is kept in an
// UnknownObject.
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
    // Widened to Integer, matching elementTypeOf.
    case VT_I1: return vb::Variant(int16_t(*static_cast<const signed char*>(p)));
    case VT_UI1: return vb::Variant(uint8_t(*static_cast<const BYTE*>(p)));
    case VT_I2: return vb::Variant(int16_t(*static_cast<const SHORT*>(p)));
    case VT_UI2: return vb::Variant(int32_t(*static_cast<const USHORT*>(p)));
    case VT_I4:
    case VT_INT: return vb::Variant(int32_t(*static_cast<const LONG*>(p)));
    case VT_UI4:
    case VT_UINT: {
        const unsigned long long v = *static_cast<const ULONG*>(p);
        // For example, 5 stays a Long 5, while 3000000000 is above INT32_MAX and becomes the
        // Double 3e9. VT_UI8 follows the same rule, and VT_I8 uses fitsLong for both signs.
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
    // CY stores the value times 10000 in int64, which is passed through as the scaled form.
    case VT_CY: return vb::Variant(vb::Currency::fromScaled(static_cast<const CY*>(p)->int64));
    case VT_DATE: return vb::Variant(vb::Date{*static_cast<const DATE*>(p)});
    case VT_BSTR: return vb::Variant(bstrView(*static_cast<const BSTR*>(p)));
    case VT_BOOL: return vb::Variant(*static_cast<const VARIANT_BOOL*>(p) != VARIANT_FALSE);
    case VT_ERROR: return vb::Variant(vb::ErrorValue{*static_cast<const SCODE*>(p)});
    case VT_DISPATCH: return vb::Variant(objectFor(*static_cast<IDispatch* const*>(p)));
    case VT_UNKNOWN: return unknownToVariant(*static_cast<IUnknown* const*>(p));
    // VT_VARIANT only reaches here through a pointer (a by-reference target or an array element),
    // so `p` points to a whole VARIANT, which is decoded recursively.
    case VT_VARIANT: return fromVariant(*static_cast<const VARIANT*>(p));
    // The 96-bit mantissa is copied as Lo64 and Hi32, with `scale` as the power-of-ten divisor and
    // DECIMAL_NEG as the sign.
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
    // Covers every type comTypeOf returns; toSafeArray coerces `v` to the array's element type
    // first, so each accessor matches the value.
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
    // A newly allocated BSTR that the SAFEARRAY owns from here on; SafeArrayDestroy frees it with
    // the array.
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
    // toVariant starts with VariantInit, which fits the zeroed element of a new array.
    case VT_VARIANT: toVariant(v, static_cast<VARIANT*>(p)); break;
    default: vb::raise(kUnsupportedAutomationType);
    }
}

// Pairs SafeArrayAccessData with SafeArrayUnaccessData, so the lock is released even when a read
// or write raises. If the lock fails, the constructor raises and no unlock follows.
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

// A null pointer or zero dimensions gives an unsized array of the element type.
vb::Variant fromSafeArray(const SAFEARRAY* constPsa, VARTYPE elemVt) {
    auto* psa = const_cast<SAFEARRAY*>(constPsa);
    const vb::VarType elemType = elementTypeOf(elemVt);
    const UINT dims = psa ? SafeArrayGetDim(psa) : 0;
    if (dims == 0) return vb::Variant(vb::Array(elemType));  // never sized

    // SafeArrayGetLBound/UBound count dimensions as VB does (1 is the leftmost), whatever
    // order rgsabound keeps them in.
    std::vector<vb::Bound> bounds(dims);
    for (UINT d = 0; d < dims; ++d) {
        // If a bound call fails, these defaults leave that dimension with no elements.
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(psa, d + 1, &lo);
        SafeArrayGetUBound(psa, d + 1, &hi);
        bounds[d] = vb::Bound{int32_t(lo), int32_t(hi)};
    }
    vb::Array out(elemType, bounds);
    const size_t n = out.size();
    // With any empty dimension there is nothing to copy, and the array is never locked.
    if (n == 0) return vb::Variant(std::move(out));

    // The stride between elements: for VT_R8 it is 8, so element k is read at k * 8.
    const UINT cb = SafeArrayGetElemsize(psa);
    ArrayAccess access(psa);
    // Both lay elements out with the first index varying fastest.
    if (elemType == vb::vbByte && elemVt == VT_UI1) {
        std::memcpy(out.byteDataMut().data(), access.data(), n);
    } else {
        // setLinear counts elements in the same order as the SAFEARRAY's memory.
        for (size_t k = 0; k < n; ++k) out.setLinear(k, readScalar(elemVt, access.data() + k * cb));
    }
    return vb::Variant(std::move(out));
}

// An unsized array returns null but still reports the element type, so the caller can label the
// VARIANT VT_ARRAY with that type.
SAFEARRAY* toSafeArray(const vb::Array& a, VARTYPE* elemVtOut) {
    const VARTYPE elemVt = comTypeOf(a.elemType());
    *elemVtOut = elemVt;
    if (!a.isSized()) return nullptr;

    // In dimension order, leftmost first: SafeArrayCreate stores them reversed itself.
    const std::vector<vb::Bound> bounds = a.bounds();
    // For example, bounds 1 to 3 give lLbound 1 and cElements 3.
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
                    // An element whose subtype differs from the declared type is coerced, so
                    // writeScalar reads it with the right accessor; a Variant array keeps each
                    // element's own type.
                    if (elemVt != VT_VARIANT && v.type() != a.elemType()) v = vb::coerce(v, a.elemType());
                    writeScalar(elemVt, access.data() + k * cb, v);
                }
            }
        }
    } catch (...) {
        // `access` went out of scope during unwinding, so the array is unlocked before it is
        // destroyed. Destroying it frees the BSTRs and interfaces already written, and the error
        // is then rethrown.
        SafeArrayDestroy(psa);
        throw;
    }
    return psa;
}

}  // namespace

// The flag is per thread, so each thread calls CoInitializeEx once. Its result is ignored and is
// never balanced here by CoUninitialize.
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
    // A by-reference array holds a SAFEARRAY**; a null pointer at either level becomes an unsized
    // array.
    if (vt & VT_ARRAY) {
        const SAFEARRAY* psa = nullptr;
        if (vt & VT_BYREF)
            psa = V_ARRAYREF(&v) ? *V_ARRAYREF(&v) : nullptr;
        else
            psa = V_ARRAY(&v);
        // VT_TYPEMASK strips VT_ARRAY and VT_BYREF, leaving the element type.
        return fromSafeArray(psa, VARTYPE(vt & VT_TYPEMASK));
    }
    if (vt & VT_BYREF) {
        // A null by-reference pointer reads as Empty.
        if (!V_BYREF(&v)) return vb::Variant();
        return readScalar(VARTYPE(vt & ~VT_BYREF), V_BYREF(&v));
    }
    // DECIMAL overlays the whole VARIANT, so its data does not start where the other members do.
    if (vt == VT_DECIMAL) return readScalar(VT_DECIMAL, &V_DECIMAL(&v));
    if (vt == VT_VARIANT) vb::raise(kUnsupportedAutomationType);  // only valid by reference
    // Every other member of the union starts at the same place.
    return readScalar(vt, &V_UI1(&v));
}

// `out` is reset with VariantInit and not cleared, so it must hold nothing that needs freeing.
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
        // An object that came in as a bare IUnknown goes back as VT_UNKNOWN with a new reference.
        // Nothing becomes a null VT_DISPATCH.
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
        // An unsized array gives a null SAFEARRAY, still typed VT_ARRAY with its element type.
        SAFEARRAY* psa = toSafeArray(v.array(), &elemVt);
        V_ARRAY(out) = psa;
        V_VT(out) = VARTYPE(VT_ARRAY | elemVt);
        break;
    }
    default: vb::raise(kUnsupportedAutomationType);
    }
}

// References that are not by-reference, or whose pointer is null, are left alone. A Variant target
// takes any value, an array target only an array of the same type, and a typed target a converted
// value.
void writeBack(VARIANTARG& ref, const vb::Variant& value) {
    if (!(V_VT(&ref) & VT_BYREF) || !V_BYREF(&ref)) return;
    const VARTYPE base = VARTYPE(V_VT(&ref) & ~VT_BYREF);
    if (base == VT_VARIANT) {
        VARIANT* target = V_VARIANTREF(&ref);
        ScopedVariant fresh(value);
        // The target's old contents are freed before the bitwise copy takes over the new ones.
        VariantClear(target);
        *target = *fresh.get();
        V_VT(fresh.get()) = VT_EMPTY;  // moved
        return;
    }
    ScopedVariant fresh(value);
    if (base & VT_ARRAY) {
        // For example, a VT_BYREF|VT_ARRAY|VT_I4 target given an array of Doubles (VT_ARRAY|VT_R8)
        // is left unchanged.
        if (V_VT(fresh.get()) != base) return;  // an array of another type cannot go there
        SAFEARRAY** target = V_ARRAYREF(&ref);
        if (*target) SafeArrayDestroy(*target);
        *target = V_ARRAY(fresh.get());
        V_VT(fresh.get()) = VT_EMPTY;
        return;
    }
    // A typed reference: the value is converted to the type the caller holds.
    if (FAILED(VariantChangeType(fresh.get(), fresh.get(), 0, base))) return;
    // After the in-place conversion, `fresh` holds the base type. A failed conversion returns
    // earlier and leaves the target as it was.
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
    // DECIMAL owns nothing, so a plain copy is enough.
    case VT_DECIMAL: *static_cast<DECIMAL*>(target) = V_DECIMAL(fresh.get()); break;
    case VT_I1:
    case VT_UI1: *static_cast<BYTE*>(target) = V_UI1(fresh.get()); break;
    case VT_I2:
    case VT_UI2:
    // VT_BOOL is 16 bits, with VARIANT_TRUE stored as -1.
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
    // The 8-byte types are copied as raw bits through the I8 member; a DATE's double, for example,
    // keeps its exact bit pattern.
    case VT_DATE: *static_cast<LONGLONG*>(target) = V_I8(fresh.get()); break;
    default: break;
    }
}

}  // namespace platform::com
