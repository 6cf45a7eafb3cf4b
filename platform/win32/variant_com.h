// VARIANT and IDispatch on the Windows side of the seam: conversions between COM's
// VARIANT and vb::Variant, a vb::Object over a COM IDispatch (ComObject), and an IDispatch
// over a vb::Object, so that our objects can be handed to COM code and COM objects used
// as ours. Included by win32 code only (CreateObject, the COM server).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <new>
#include <string>
#include <unordered_map>

#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/variant.h"

namespace platform::com {

// Runs `f`, which returns an HRESULT, for a caller that is COM code and knows nothing of C++
// exceptions: whatever is thrown on the way (memory running out included) comes back as an
// HRESULT instead.
template <class F>
HRESULT guardedHResult(F&& f) noexcept {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Initialises COM for the calling thread once (apartment-threaded, as VB's threads are);
// a thread already in the multithreaded apartment is left as it is.
void ensureInitialized();

// VARIANT -> vb::Variant. A VT_BYREF value is read through its pointer; IDispatch becomes
// a ComObject (or, for one of our own adapters, the vb::Object inside); SAFEARRAYs become
// arrays of the matching element type and bounds. Unsigned and 64-bit integers become
// Long when they fit and Double otherwise, VT_I1 Integer, VT_UI2 Long. Types VB cannot
// hold (records, pointers) raise 458.
vb::Variant fromVariant(const VARIANT& v);
// vb::Variant -> VARIANT; `out` must be empty (VariantInit) and belongs to the caller, who
// frees it with VariantClear. Objects become IDispatch (a ComObject gives back the one it
// wraps, others an adapter); arrays become SAFEARRAYs with the same bounds.
void toVariant(const vb::Variant& v, VARIANT* out);

// Writes `value` into the caller's variable behind a by-reference argument (VT_BYREF): a
// VT_BYREF | VT_VARIANT target takes the value as it is, a typed one (VBA's String,
// Integer, …) the value converted to its type. A value the target's type cannot take leaves
// the target as it was. A by-value argument is left alone.
void writeBack(VARIANTARG& ref, const vb::Variant& value);

// A VARIANT that clears itself.
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&v_); }
    explicit ScopedVariant(const vb::Variant& v) : ScopedVariant() { toVariant(v, &v_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    ~ScopedVariant() { VariantClear(&v_); }
    VARIANT* get() { return &v_; }
    const VARIANT& operator*() const { return v_; }

private:
    VARIANT v_;
};

// An IDispatch for a vb::Object: GetIDsOfNames hands out an id per name, Invoke calls
// Object::invoke by that name (DISPID_VALUE is the default member ""), writes changed
// by-reference arguments back and reports a vb::Error through EXCEPINFO. Returned with one
// reference for the caller. A ComObject gives back the IDispatch it wraps instead.
IDispatch* dispatchFor(const vb::ObjectRef& object);

// The vb::Object for an IDispatch: the object inside one of our adapters, otherwise a new
// ComObject holding a reference. Null gives Nothing.
vb::ObjectRef objectFor(IDispatch* dispatch);

// A COM object used through IDispatch as a vb::Object.
class ComObject : public vb::Object {
public:
    // Takes a reference of its own on `dispatch`.
    explicit ComObject(IDispatch* dispatch);
    ~ComObject() override;

    // The class name from the object's type information: its coclass (IProvideClassInfo)
    // or else its interface with a leading "_" dropped ("_Recordset" is "Recordset");
    // "Object" without type information.
    vb::String typeName() const override;
    // Method and Get: DISPATCH_METHOD | DISPATCH_PROPERTYGET; Let: DISPATCH_PROPERTYPUT;
    // Set: DISPATCH_PROPERTYPUTREF, the value (last argument) as the named argument
    // DISPID_PROPERTYPUT. Arguments go by reference (VT_BYREF | VT_VARIANT), Missing as
    // DISP_E_PARAMNOTFOUND; what the callee changes is written back into `args`. Names are
    // looked up with GetIDsOfNames, or IDispatchEx::GetDispID where that is not implemented.
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override;

    IDispatch* dispatch() const noexcept { return dispatch_; }

private:
    DISPID dispIdOf(vb::StringView name);

    IDispatch* dispatch_;
    std::unordered_map<vb::String, DISPID> ids_;  // by upper-cased name
};

// The vb::Error for a failed IDispatch::Invoke (or GetIDsOfNames): member-not-found is
// 438, DISP_E_EXCEPTION carries its own number (a VB error code in FACILITY_CONTROL, else
// the SCODE), description and source, the common DISP_E_ codes map to VB's numbers, and
// any other failure is 440 with the HRESULT in the description.
vb::Error errorFromHresult(HRESULT hr, EXCEPINFO* info);
// The other way round, for our IDispatch implementations: fills EXCEPINFO for an error
// (VB numbers as 0x800A0000 | number) and returns DISP_E_EXCEPTION, or DISP_E_MEMBERNOTFOUND
// for 438.
HRESULT hresultFromError(const vb::Error& e, EXCEPINFO* info);

}  // namespace platform::com
