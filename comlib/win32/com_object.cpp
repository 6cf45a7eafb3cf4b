/*
 * Builds COM objects by hand over a MyDll. Each Object carries two vtable pointers, one for the
 * dual interface (IUnknown, IDispatch and the _MyDll thunks) and one for IProvideClassInfo,
 * followed by one reference count and the MyDll it serves. IDispatch::Invoke and the generated
 * vtable thunks both turn their arguments into an array of VARIANTARG pointers by parameter
 * position. Both then meet in callWith, which converts those arguments, runs callMember and writes
 * assigned values back through by-reference arguments. guarded wraps the call bodies so exceptions
 * leave as HRESULTs, and module-wide counts of live objects and server locks decide canUnload.
 */
#include "comlib/win32/com_object.h"

#include <ocidl.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cwchar>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

#include "comlib/call_frame.h"
#include "comlib/member_table.h"
#include "comlib/win32/guid.h"
#include "platform/win32/variant_com.h"
#include "runtime/resume.h"

namespace qm::dll::com {

namespace {

using platform::com::fromVariant;
using platform::com::toVariant;
using platform::com::writeBack;

// Incremented by newObject and decremented when an object's last reference goes.
std::atomic<long> g_objects{0};
// LockServer(TRUE) calls minus LockServer(FALSE) calls.
std::atomic<long> g_locks{0};
// Read by typeLibrary only on its first call, so setModule must run before that call; otherwise
// the library stays null for the process.
HMODULE g_module = nullptr;

const GUID kIid = guidOf(kInterfaceId);
const GUID kClsid = guidOf(kClassId);

// A vtable entry. Every entry takes the interface pointer first and uses the COM calling
// convention; the table stores them in this one pointer type.
using Slot = void (*)();
// A COM caller calls through its own typed vtable declaration, so each stored pointer is only ever
// called with its real signature.
template <class F>
Slot slot(F f) {
    return reinterpret_cast<Slot>(f);
}

// The object: two interface pointers (the dual interface, which is also IUnknown and
// IDispatch, and IProvideClassInfo), the count, and the MyDll it serves.
struct Object {
    // Must stay the first member: fromDual casts the interface pointer straight to Object*, and
    // &o->dual is what callers hold.
    const Slot* dual;
    // The IProvideClassInfo pointer; fromClassInfo walks back from its address to the Object.
    const Slot* classInfo;
    // Starts at 1 for the reference newObject returns to its caller.
    std::atomic<ULONG> refs{1};
    // Lives as long as the object; myDllOf hands out its get() without a reference.
    MyDllRef self;
};
// Standard layout makes offsetof valid in fromClassInfo and puts dual at the Object's own address.
static_assert(std::is_standard_layout_v<Object>);

Object* fromDual(void* p) { return static_cast<Object*>(p); }
Object* fromClassInfo(void* p) {
    // On a 64-bit build classInfo sits 8 bytes after dual, so its interface pointer minus 8 is the
    // Object.
    return reinterpret_cast<Object*>(static_cast<char*>(p) - offsetof(Object, classInfo));
}

// No copy: the view points into the caller's string and relies on wchar_t being 16 bits on
// Windows. A null name gives an empty view.
std::u16string_view viewOf(const OLECHAR* s) {
    if (!s) return {};
    return {reinterpret_cast<const char16_t*>(s), std::wcslen(s)};
}

// Properties take DISPIDs 1 to kPropertyCount and methods from 101; both map onto one index range,
// properties first. With ten properties, DISPID 103 gives index 12.
int indexOfDispid(DISPID id) {
    if (id >= 1 && id <= DISPID(kPropertyCount)) return int(id - 1);
    if (id >= 101 && id < 101 + DISPID(kMethodCount)) return int(kPropertyCount) + int(id - 101);
    // 0, negative ids, ids between the two ranges and ids past the last method all come here.
    return -1;
}

// ---- the call, shared by IDispatch::Invoke and the vtable ----

HRESULT failure(const vb::Error& e, EXCEPINFO* excep) {
    // Three argument-count errors get their dispatch HRESULTs; every other error goes through
    // hresultFromError, which may fill excep.
    switch (e.number()) {
        case vb::err::NoSuchMember: return DISP_E_MEMBERNOTFOUND;
        case vb::err::WrongNumberOfArguments: return DISP_E_BADPARAMCOUNT;
        case vb::err::ArgumentNotOptional: return DISP_E_PARAMNOTOPTIONAL;
        default: return platform::com::hresultFromError(e, excep);
    }
}

// Calls member `index` with its parameters in order (`params[i]` null where the caller left
// one out; `argIndex[i]` its place in the caller's list, for puArgErr). What the member
// assigned goes back through the by-reference arguments; its result into `value`.
HRESULT callWith(Object* o, size_t index, vb::CallKind kind, VARIANTARG* const* params, const UINT* argIndex,
                 size_t n, vb::Variant& value, EXCEPINFO* excep, UINT* argErr) {
    CallArgs call;
    // Refused before any argument is converted, so a long list never overruns the fixed slots.
    if (n > call.slots.capacity()) return DISP_E_BADPARAMCOUNT;
    call.given = n;
    call.slots.grow(n);
    for (size_t i = 0; i < n; ++i) {
        if (!params[i]) {
            // A null entry is a parameter the caller left out, or a gap before a named argument;
            // the member sees Missing.
            call.slots[i] = vb::Variant::missing();
            continue;
        }
        try {
            call.slots[i] = fromVariant(*params[i]);
        } catch (const vb::Error&) {
            // A value VB cannot hold: COM's type mismatch, naming the argument.
            if (argErr) *argErr = argIndex[i];
            return DISP_E_TYPEMISMATCH;
        }
    }
    try {
        // An ArgumentError's position indexes params, so argIndex turns it back into the caller's
        // rgvarg index.
        value = callMember(*o->self, index, kind, call);
    } catch (const ArgumentError& e) {
        if (argErr) *argErr = argIndex[e.position()];
        // Overflow is the only argument error reported as DISP_E_OVERFLOW.
        return e.number() == vb::err::Overflow ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
    } catch (const vb::Error& e) {
        // The member's error goes back to COM through EXCEPINFO.
        return failure(e, excep);
    }
    for (size_t i = 0; i < n; ++i) {
        // Bit i of writeBack marks parameter i as assigned; a mask of 0b101 writes back parameters
        // 0 and 2. Left-out parameters have no caller variable.
        if (!(call.writeBack & (1u << i)) || !params[i]) continue;
        // A variable that cannot take the value keeps its own.
        vb::resume([&] { writeBack(*params[i], call.slots[i]); });
    }
    return S_OK;
}

// Every way in ends here: nothing thrown crosses the boundary.
template <class F>
HRESULT guarded(F&& f) noexcept {
    // The catch order matters: bad_alloc must be caught before the catch-all, which would
    // otherwise report it as E_UNEXPECTED.
    try {
        return std::forward<F>(f)();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const vb::Error& e) {
        // An error raised outside a member's call, as its HRESULT.
        return failure(e, nullptr);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// ---- IUnknown, IDispatch ----

ULONG STDMETHODCALLTYPE addRef(void* self) { return ++fromDual(self)->refs; }

ULONG STDMETHODCALLTYPE release(void* self) {
    Object* o = fromDual(self);
    // The count is taken from the decrement itself because o must not be touched after the delete.
    const ULONG left = --o->refs;
    if (left == 0) {
        delete o;
        --g_objects;
    }
    return left;
}

HRESULT STDMETHODCALLTYPE queryInterface(void* self, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    Object* o = fromDual(self);
    // IUnknown, IDispatch and _MyDll all return the same pointer, so comparing IUnknown pointers
    // identifies the object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIid)) {
        *out = &o->dual;
    } else if (IsEqualIID(riid, IID_IProvideClassInfo)) {
        *out = &o->classInfo;
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // One reference for the pointer handed out; both interface pointers share this count.
    ++o->refs;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE getTypeInfoCount(void*, UINT* count) {
    if (!count) return E_POINTER;
    *count = typeLibrary() ? 1 : 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE getTypeInfo(void*, UINT index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    // Only index 0 exists, the dual interface's type info.
    if (index != 0) return DISP_E_BADINDEX;
    ITypeLib* lib = typeLibrary();
    if (!lib) return TYPE_E_ELEMENTNOTFOUND;
    return lib->GetTypeInfoOfGuid(kIid, info);
}

HRESULT STDMETHODCALLTYPE getIDsOfNames(void*, REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    // names[0] is the member; every later name is one of its parameters.
    const int index = memberIndex(viewOf(names[0]));
    if (index < 0) {
        // An unknown member fills every id with DISPID_UNKNOWN, parameter names included.
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    // Invoke turns this dispid back into the index through indexOfDispid.
    ids[0] = kMembers[index].dispid;
    HRESULT hr = S_OK;
    // Named arguments: a parameter's id is its position.
    for (UINT i = 1; i < count; ++i) {
        const int position = paramIndex(size_t(index), viewOf(names[i]));
        // An unknown parameter name fails the call, but the other ids are still filled.
        ids[i] = position < 0 ? DISPID(DISPID_UNKNOWN) : DISPID(position);
        if (position < 0) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT STDMETHODCALLTYPE invokeDispatch(void* self, DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* dp,
                                         VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
    return guarded([&]() -> HRESULT {
        const int index = indexOfDispid(id);
        if (index < 0) return DISP_E_MEMBERNOTFOUND;
        const Member& m = kMembers[index];
        // A null DISPPARAMS is treated as a call without arguments.
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        if (!dp) dp = &none;
        if (dp->cNamedArgs > dp->cArgs || (dp->cNamedArgs && !dp->rgdispidNamedArgs)) return E_INVALIDARG;

        // Both arrays are indexed by the member's parameter position; slots no argument reaches
        // stay null and become Missing.
        std::array<VARIANTARG*, kMaxParams> params{};
        std::array<UINT, kMaxParams> argIndex{};
        size_t n = 0;
        vb::CallKind kind;
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            if (m.kind != Kind::Property) return DISP_E_MEMBERNOTFOUND;
            // A put carries exactly one argument, named DISPID_PROPERTYPUT.
            if (dp->cArgs != 1 || dp->cNamedArgs != 1 || dp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_BADPARAMCOUNT;
            // JScript puts an object with both flags; Set stores a reference, Let converts.
            kind = (flags & DISPATCH_PROPERTYPUTREF) && m.type == Type::Object ? vb::CallKind::Set
                                                                                : vb::CallKind::Let;
            // The single put value takes position 0.
            params[0] = &dp->rgvarg[0];
            n = 1;
        } else {
            // DISPATCH_METHOD | DISPATCH_PROPERTYGET, as script hosts send, lands here too; the
            // member's own kind decides Get or Method.
            kind = m.kind == Kind::Property ? vb::CallKind::Get : vb::CallKind::Method;
            // A method without a body is declared but unbound and answers as if it did not exist.
            if (m.kind == Kind::Method && !kBodies[size_t(index)]) return DISP_E_MEMBERNOTFOUND;
            const UINT named = dp->cNamedArgs;
            // cNamedArgs was checked to be at most cArgs, so this cannot wrap around.
            const UINT positional = dp->cArgs - named;
            if (positional > kMaxParams) return DISP_E_BADPARAMCOUNT;
            // Positional arguments come last, right to left; named ones first.
            for (UINT j = 0; j < positional; ++j) {
                // rgvarg holds the arguments in reverse, named ones first. With cArgs 3 and one
                // named argument, the positional j=0 is rgvarg[2] and j=1 is rgvarg[1].
                argIndex[j] = dp->cArgs - 1 - j;
                params[j] = &dp->rgvarg[argIndex[j]];
            }
            n = positional;
            for (UINT k = 0; k < named; ++k) {
                const DISPID position = dp->rgdispidNamedArgs[k];
                // Refuses negative or out-of-range positions, and a position already filled, as
                // when a name repeats a positional argument.
                if (position < 0 || size_t(position) >= m.params.size() || params[size_t(position)]) {
                    if (argErr) *argErr = k;
                    return DISP_E_PARAMNOTFOUND;
                }
                params[size_t(position)] = &dp->rgvarg[k];
                argIndex[size_t(position)] = k;
                // n covers the highest named position. With two positional arguments and a named
                // position 3, n is 4 and position 2 stays null.
                n = std::max(n, size_t(position) + 1);
            }
        }
        vb::Variant value;
        const HRESULT hr = callWith(fromDual(self), size_t(index), kind, params.data(), argIndex.data(), n, value,
                                    excep, argErr);
        // A caller passing no result pointer gets the HRESULT alone, and the value is dropped.
        if (FAILED(hr) || !result) return hr;
        VariantInit(result);
        try {
            // result was initialised just above, so a failed conversion leaves it empty, not
            // garbage.
            toVariant(value, result);
        } catch (const vb::Error& e) {
            // A result COM cannot hold goes back as the error it raised.
            return failure(e, excep);
        }
        return S_OK;
    });
}

// ---- the vtable of _MyDll ----

template <Type T>
struct Native;
// Each Native maps a member Type to its C type and VARTYPE. Variant has no put because wrap copies
// the whole VARIANT.
template <>
struct Native<Type::String> {
    using val = BSTR;
    static constexpr VARTYPE vt = VT_BSTR;
    static void put(VARIANTARG& a, val v) { V_BSTR(&a) = v; }
};
template <>
struct Native<Type::Integer> {
    using val = SHORT;
    static constexpr VARTYPE vt = VT_I2;
    static void put(VARIANTARG& a, val v) { V_I2(&a) = v; }
};
template <>
struct Native<Type::Long> {
    using val = LONG;
    static constexpr VARTYPE vt = VT_I4;
    static void put(VARIANTARG& a, val v) { V_I4(&a) = v; }
};
template <>
struct Native<Type::Boolean> {
    using val = VARIANT_BOOL;
    static constexpr VARTYPE vt = VT_BOOL;
    static void put(VARIANTARG& a, val v) { V_BOOL(&a) = v; }
};
template <>
struct Native<Type::Variant> {
    using val = VARIANT;
    static constexpr VARTYPE vt = VT_VARIANT;
};
template <>
struct Native<Type::Object> {
    using val = IDispatch*;
    static constexpr VARTYPE vt = VT_DISPATCH;
    static void put(VARIANTARG& a, val v) { V_DISPATCH(&a) = v; }
};
template <>
struct Native<Type::ByteArray> {
    using val = SAFEARRAY*;
    static constexpr VARTYPE vt = VT_ARRAY | VT_UI1;
    static void put(VARIANTARG& a, val v) { V_ARRAY(&a) = v; }
};

// A constant expression, so ParamT and the thunks read parameter types at compile time.
template <size_t M, size_t I>
constexpr const Param& paramOf() {
    return kMembers[M].params[I];
}
// A parameter's C type: a pointer to the caller's variable, or the value itself.
template <size_t M, size_t I>
using ParamT = std::conditional_t<paramOf<M, I>().pass == Pass::ByRef,
                                  typename Native<paramOf<M, I>().type>::val*,
                                  typename Native<paramOf<M, I>().type>::val>;

// The caller's argument as a VARIANTARG that the shared call reads and writes back through:
// a by-reference one points at the caller's variable; a by-value one holds the value
// without owning it.
template <Type T>
bool wrap(VARIANTARG& a, typename Native<T>::val* p) {
    VariantInit(&a);
    // A null by-reference pointer makes the thunk return E_POINTER before any call.
    if (!p) return false;
    // VT_BYREF makes callWith's write-back land in the caller's own variable.
    V_VT(&a) = VARTYPE(VT_BYREF | Native<T>::vt);
    V_BYREF(&a) = p;
    return true;
}
template <Type T>
bool wrap(VARIANTARG& a, typename Native<T>::val v) {
    if constexpr (T == Type::Variant) {
        // A plain struct copy shares the caller's BSTR or interface. Nothing in the thunks clears
        // a, so ownership stays with the caller.
        a = v;
    } else {
        VariantInit(&a);
        V_VT(&a) = Native<T>::vt;
        Native<T>::put(a, v);
    }
    return true;
}

// Stores the result (already of the member's declared type) into the caller's [out, retval].
template <Type T>
HRESULT storeResult(const vb::Variant& value, typename Native<T>::val* out) {
    if constexpr (T == Type::Variant) {
        // The member's result is converted as a whole into the caller's VARIANT.
        VariantInit(out);
        toVariant(value, out);
    } else {
        *out = typename Native<T>::val{};
        VARIANTARG ref;
        VariantInit(&ref);
        // A temporary typed reference lets writeBack do the conversion to the declared type, the
        // same path a by-reference argument takes.
        V_VT(&ref) = VARTYPE(VT_BYREF | Native<T>::vt);
        V_BYREF(&ref) = out;
        writeBack(ref, value);
    }
    return S_OK;
}

HRESULT callVtable(void* self, size_t index, vb::CallKind kind, VARIANTARG* const* params, size_t n,
                   vb::Variant& value) {
    std::array<UINT, kMaxParams> argIndex{};
    // Vtable arguments arrive in order, so the error index of each argument is its own position.
    for (size_t i = 0; i < n; ++i) argIndex[i] = UINT(i);
    // Without excep or argErr, a member's error reaches a vtable caller only as the HRESULT.
    return callWith(fromDual(self), index, kind, params, argIndex.data(), n, value, nullptr, nullptr);
}

// Gives each method one static function with exactly its parameters plus the retval pointer, built
// from an index sequence over those parameters.
template <size_t M, class Seq>
struct MethodThunk;
template <size_t M, size_t... I>
struct MethodThunk<M, std::index_sequence<I...>> {
    static constexpr Type kResult = kMembers[M].type;

    static HRESULT STDMETHODCALLTYPE call(void* self, ParamT<M, I>... p, typename Native<kResult>::val* result) {
        return guarded([&]() -> HRESULT {
            // Vtable callers of an unbound method get E_NOTIMPL, where Invoke answers
            // DISP_E_MEMBERNOTFOUND.
            if (!kBodies[M]) return E_NOTIMPL;
            if (!result) return E_POINTER;
            // The extra element keeps both arrays non-empty for a method without parameters.
            std::array<VARIANTARG, sizeof...(I) + 1> args;
            std::array<VARIANTARG*, sizeof...(I) + 1> params{};
            (void)args;  // a method without parameters has none to wrap
            // The fold stops at the first null by-reference pointer.
            if (!(wrap<paramOf<M, I>().type>(args[I], p) && ...)) return E_POINTER;
            ((params[I] = &args[I]), ...);
            vb::Variant value;
            // Every vtable parameter is present, so no slot becomes Missing on this path.
            const HRESULT hr = callVtable(self, M, vb::CallKind::Method, params.data(), sizeof...(I), value);
            if (FAILED(hr)) return hr;
            return storeResult<kResult>(value, result);
        });
    }
};

template <size_t P>
struct PropertyThunk {
    // One get/put pair per property, sharing the property's declared type.
    static constexpr Type kType = kMembers[P].type;
    using Val = typename Native<kType>::val;

    static HRESULT STDMETHODCALLTYPE get(void* self, Val* out) {
        return guarded([&]() -> HRESULT {
            if (!out) return E_POINTER;
            vb::Variant value;
            const HRESULT hr = callVtable(self, P, vb::CallKind::Get, nullptr, 0, value);
            if (FAILED(hr)) return hr;
            return storeResult<kType>(value, out);
        });
    }
    // Object properties are stored by Set and the others by Let, matching Invoke's handling of
    // DISPATCH_PROPERTYPUTREF.
    static HRESULT STDMETHODCALLTYPE put(void* self, Val v) {
        return guarded([&]() -> HRESULT {
            VARIANTARG arg;
            wrap<kType>(arg, v);
            VARIANTARG* params[] = {&arg};
            vb::Variant unused;
            return callVtable(self, P, kType == Type::Object ? vb::CallKind::Set : vb::CallKind::Let, params, 1,
                              unused);
        });
    }
};

// Seven slots of IUnknown and IDispatch, two per property, one per method. With 10 properties and
// 70 methods the table has 97 slots.
constexpr size_t kVtableSize = 7 + 2 * kPropertyCount + kMethodCount;

template <size_t... P, size_t... K>
std::array<Slot, kVtableSize> makeDualVtable(std::index_sequence<P...>, std::index_sequence<K...>) {
    // This order must match vtableSlot and the _MyDll interface in the type library.
    return {slot(&queryInterface),
            slot(&addRef),
            slot(&release),
            slot(&getTypeInfoCount),
            slot(&getTypeInfo),
            slot(&getIDsOfNames),
            slot(&invokeDispatch),
            (P % 2 == 0 ? slot(&PropertyThunk<P / 2>::get) : slot(&PropertyThunk<P / 2>::put))...,
            slot(&MethodThunk<kPropertyCount + K,
                              std::make_index_sequence<kMembers[kPropertyCount + K].params.size()>>::call)...};
}

const Slot* dualVtable() {
    // Built once. All objects share this one table, and myDllOf recognises this module's objects
    // by its address.
    static const std::array<Slot, kVtableSize> table =
        makeDualVtable(std::make_index_sequence<2 * kPropertyCount>(), std::make_index_sequence<kMethodCount>());
    return table.data();
}

// ---- IProvideClassInfo ----

HRESULT STDMETHODCALLTYPE classInfoQueryInterface(void* self, REFIID riid, void** out) {
    // fromClassInfo yields the Object, whose address is its dual pointer, so these calls reuse the
    // dual's functions and share its one count.
    return queryInterface(fromClassInfo(self), riid, out);
}
ULONG STDMETHODCALLTYPE classInfoAddRef(void* self) { return addRef(fromClassInfo(self)); }
ULONG STDMETHODCALLTYPE classInfoRelease(void* self) { return release(fromClassInfo(self)); }
HRESULT STDMETHODCALLTYPE getClassInfo(void*, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    ITypeLib* lib = typeLibrary();
    if (!lib) return TYPE_E_ELEMENTNOTFOUND;
    // The coclass's type info, found by the class id, where getTypeInfo uses the interface id.
    return lib->GetTypeInfoOfGuid(kClsid, info);
}

const Slot kClassInfoVtable[] = {slot(&classInfoQueryInterface), slot(&classInfoAddRef), slot(&classInfoRelease),
                                 slot(&getClassInfo)};

// ---- the class factory ----

struct Factory {
    // The vtable pointer is the only member, so &g_factory is itself a valid interface pointer.
    const Slot* vtable;
};

HRESULT STDMETHODCALLTYPE factoryQueryInterface(void* self, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
        *out = self;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
// The factory is static: its count means nothing; LockServer keeps the module loaded.
ULONG STDMETHODCALLTYPE factoryAddRef(void*) { return 2; }
ULONG STDMETHODCALLTYPE factoryRelease(void*) { return 1; }
HRESULT STDMETHODCALLTYPE factoryCreateInstance(void*, IUnknown* outer, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Aggregation is refused before anything is allocated.
    if (outer) return CLASS_E_NOAGGREGATION;
    return guarded([&]() -> HRESULT {
        IDispatch* object = newObject();
        const HRESULT hr = object->QueryInterface(riid, out);
        // newObject's own reference is dropped. On success the caller holds the only one; on
        // failure the object is destroyed here.
        object->Release();
        return hr;
    });
}
HRESULT STDMETHODCALLTYPE factoryLockServer(void*, BOOL lock) {
    // No bound is kept: unbalanced unlocks can drive the count below 0.
    if (lock)
        ++g_locks;
    else
        --g_locks;
    return S_OK;
}

const Slot kFactoryVtable[] = {slot(&factoryQueryInterface), slot(&factoryAddRef), slot(&factoryRelease),
                               slot(&factoryCreateInstance), slot(&factoryLockServer)};
Factory g_factory{kFactoryVtable};

}  // namespace

IDispatch* newObject(MyDllRef object) {
    // A null object gets a fresh MyDll, so every Object serves one.
    auto* o = new Object{dualVtable(), kClassInfoVtable, {1}, object ? std::move(object) : MyDll::create()};
    ++g_objects;
    // The address of the dual field is the interface pointer, the same one queryInterface returns
    // for IDispatch.
    return reinterpret_cast<IDispatch*>(&o->dual);
}

MyDll* myDllOf(IUnknown* unknown) {
    if (!unknown) return nullptr;
    void* p = nullptr;
    // Asks for _MyDll first, so any object not answering that interface yields null.
    if (FAILED(unknown->QueryInterface(kIid, &p)) || !p) return nullptr;
    // Another implementation of the same interface has a different vtable and is not taken for one
    // of ours.
    Object* o = *static_cast<const Slot* const*>(p) == dualVtable() ? fromDual(p) : nullptr;
    // The query's reference is dropped before returning, so the MyDll pointer is only usable while
    // the caller keeps its own reference.
    static_cast<IUnknown*>(p)->Release();
    return o ? o->self.get() : nullptr;
}

IClassFactory* classFactory() { return reinterpret_cast<IClassFactory*>(&g_factory); }

bool canUnload() { return g_objects.load() == 0 && g_locks.load() == 0; }

void setModule(HMODULE m) { g_module = m; }
HMODULE module() { return g_module; }

ITypeLib* typeLibrary() {
    // A function-local static runs once, even with threads racing. The library is never released
    // and lasts the process.
    static ITypeLib* lib = [] {
        ITypeLib* loaded = nullptr;
        if (!g_module) return loaded;
        wchar_t path[MAX_PATH];
        const DWORD n = GetModuleFileNameW(g_module, path, MAX_PATH);
        // A return of MAX_PATH means the path was cut short, and a cut path cannot be loaded.
        if (n == 0 || n >= MAX_PATH) return loaded;
        // REGKIND_NONE loads the library from the module's resource without registering it.
        if (FAILED(LoadTypeLibEx(path, REGKIND_NONE, &loaded))) loaded = nullptr;
        return loaded;
    }();
    return lib;
}

size_t vtableSlot(size_t memberIndex, bool writer) {
    // Counts pointer slots, not bytes: property 3's writer is 7 + 6 + 1 = 14. Tests multiply by
    // sizeof(void*) to get an offset.
    if (memberIndex < kPropertyCount) return 7 + 2 * memberIndex + (writer ? 1 : 0);
    return 7 + 2 * kPropertyCount + (memberIndex - kPropertyCount);
}

}  // namespace qm::dll::com
