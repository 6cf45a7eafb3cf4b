// Writes Veldra's type library from the member table (comlib/member_table.h):
//
//   veldra_typelib OUTPUT.tlb win64|win32
//
// The library declares the dual interface _MyDll (oleautomation, hidden, nonextensible; its
// properties' readers and writers, then the methods in interface order) and the creatable
// class MyDll, and imports stdole2 for IDispatch. widl cannot write it (it refuses
// identifiers beyond ASCII), so the system's type-library writer does; run it in the users'
// locale, where names go through code page 936 (tools/gen-veldra-tlb.sh does).
//
// A 32-bit library must lay its functions out after a 32-bit IDispatch (offset 28). This
// program runs 64-bit, and the stdole2 it finds is the 64-bit one (offset 56); so for win32
// it first writes a 32-bit stand-in of stdole2 (same library id and version, so that the
// reference resolves to the real stdole2 where the library is used) and takes IDispatch
// from that.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

#include "comlib/member_table.h"
#include "comlib/win32/guid.h"
#include "platform/win32/win32_support.h"

namespace {

using namespace qm::dll;
using qm::dll::com::guidOf;

using platform::win32::wide;

// Any failing HRESULT prints the step's name and code to stderr and ends the process with status
// 1. Every later step can therefore rely on the earlier ones having succeeded.
void check(HRESULT hr, const char* what) {
    if (FAILED(hr)) {
        std::fprintf(stderr, "veldra_typelib: %s failed (0x%08lX)\n", what, static_cast<unsigned long>(hr));
        std::exit(1);
    }
}

// stdole2's identity: the stand-in carries it.
const GUID kStdole = {0x00020430, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Type descriptions live as long as the function that uses them is being added.
struct Types {
    // owned keeps every heap TYPEDESC that a returned description reaches through lptdesc. The
    // destructor deletes them all, so the descriptions stay valid only while this Types lives,
    // which in addFunction covers the AddFuncDesc call.
    std::vector<TYPEDESC*> owned;
    ~Types() {
        for (TYPEDESC* t : owned) delete t;
    }
    // inner is stored only when one is given, so a leaf type keeps a null lptdesc.
    TYPEDESC* make(VARTYPE vt, TYPEDESC* inner = nullptr) {
        auto* t = new TYPEDESC{};
        t->vt = vt;
        if (inner) t->lptdesc = inner;
        owned.push_back(t);
        return t;
    }
    // The type itself (a value).
    TYPEDESC value(Type type) {
        TYPEDESC t{};
        switch (type) {
            case Type::String: t.vt = VT_BSTR; break;
            case Type::Integer: t.vt = VT_I2; break;
            case Type::Long: t.vt = VT_I4; break;
            case Type::Boolean: t.vt = VT_BOOL; break;
            case Type::Variant: t.vt = VT_VARIANT; break;
            case Type::Object: t.vt = VT_DISPATCH; break;
            case Type::ByteArray:
                t.vt = VT_SAFEARRAY;
                t.lptdesc = make(VT_UI1);
                break;
        }
        return t;
    }
    // The pointee is copied to the heap because the local inner ends on return. A ByteArray by
    // reference becomes VT_PTR to VT_SAFEARRAY to VT_UI1, with the last two owned by this Types.
    TYPEDESC pointerTo(Type type) {
        TYPEDESC inner = value(type);
        TYPEDESC t{};
        t.vt = VT_PTR;
        t.lptdesc = make(inner.vt, inner.lptdesc);
        return t;
    }
};

// Holds one parameter's default in the form the type-library writer reads. cBytes is set to the
// structure's size as PARAMDESCEX expects. The destructor clears the VARIANT, freeing any BSTR
// that setDefault allocated.
struct DefaultHolder {
    PARAMDESCEX ex{};
    DefaultHolder() {
        ex.cBytes = sizeof(PARAMDESCEX);
        VariantInit(&ex.varDefaultValue);
    }
    ~DefaultHolder() { VariantClear(&ex.varDefaultValue); }
};

// Fills the holder's VARIANT by the default's kind, and Kind::None leaves it VT_EMPTY. A number on
// a Long parameter is stored as VT_I4 and on any other type as VT_I2, e.g. 5 on an Integer
// parameter becomes VT_I2 5. library_checks.h reads these back as "I4:" or "I2:".
void setDefault(const Param& p, DefaultHolder& h) {
    VARIANT& v = h.ex.varDefaultValue;
    switch (p.value.kind) {
        case Default::Kind::None: break;
        case Default::Kind::Text: {
            const std::wstring t = wide(p.value.text);
            V_VT(&v) = VT_BSTR;
            // The length is passed explicitly, so the BSTR holds exactly the converted text
            // without relying on a terminator.
            V_BSTR(&v) = SysAllocStringLen(t.data(), UINT(t.size()));
            break;
        }
        case Default::Kind::Boolean:
            V_VT(&v) = VT_BOOL;
            // VARIANT_TRUE is -1, which is why the checks expect "bool:-1" for a true default.
            V_BOOL(&v) = p.value.flag ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case Default::Kind::Number:
            if (p.type == Type::Long) {
                V_VT(&v) = VT_I4;
                V_I4(&v) = p.value.number;
            } else {
                V_VT(&v) = VT_I2;
                V_I2(&v) = SHORT(p.value.number);
            }
            break;
    }
}

// Adds one function of _MyDll: a method, or a property's reader or writer.
void addFunction(ICreateTypeInfo* info, UINT at, const Member& m, INVOKEKIND kind) {
    // types, defaults and names must outlive AddFuncDesc and SetFuncAndParamNames, which read
    // through the pointers placed in elems and fd. defaults is sized once and never grown, so the
    // addresses taken of its elements stay put.
    Types types;
    std::vector<ELEMDESC> elems;
    std::vector<DefaultHolder> defaults(m.params.size() + 1);
    std::vector<std::wstring> names{wide(m.name)};
    // Only a method takes the table's parameters; a property's reader and writer take none of
    // them.
    if (kind == INVOKE_FUNC) {
        for (size_t i = 0; i < m.params.size(); ++i) {
            const Param& p = m.params[i];
            ELEMDESC e{};
            e.tdesc = p.pass == Pass::ByRef ? types.pointerTo(p.type) : types.value(p.type);
            // ByRef parameters are in and out and ByVal ones in only. Optional and a default add
            // their flags, the same rules expectTypeLibraryMatchesTable compares against.
            USHORT flags = p.pass == Pass::ByRef ? (PARAMFLAG_FIN | PARAMFLAG_FOUT) : PARAMFLAG_FIN;
            if (p.optional) flags |= PARAMFLAG_FOPT;
            if (p.value.kind != Default::Kind::None) {
                flags |= PARAMFLAG_FHASDEFAULT;
                setDefault(p, defaults[i]);
                e.paramdesc.pparamdescex = &defaults[i].ex;
            }
            e.paramdesc.wParamFlags = flags;
            elems.push_back(e);
            names.push_back(wide(p.name));
        }
    }
    // A method and a reader end with an [out, retval] pointer to the member type. A writer ends
    // instead with the assigned value, passed by value and [in].
    if (kind == INVOKE_FUNC || kind == INVOKE_PROPERTYGET) {
        ELEMDESC r{};
        r.tdesc = types.pointerTo(m.type);
        r.paramdesc.wParamFlags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
        elems.push_back(r);
    } else {
        ELEMDESC v{};  // the value assigned, unnamed
        v.tdesc = types.value(m.type);
        v.paramdesc.wParamFlags = PARAMFLAG_FIN;
        elems.push_back(v);
    }

    FUNCDESC fd{};
    // The memid is the table's dispid, so a property's reader and writer share it and differ only
    // in invkind.
    fd.memid = m.dispid;
    fd.funckind = FUNC_PUREVIRTUAL;
    fd.invkind = kind;
    fd.callconv = CC_STDCALL;
    fd.cParams = SHORT(elems.size());
    fd.lprgelemdescParam = elems.data();
    fd.elemdescFunc.tdesc.vt = VT_HRESULT;
    // at is the function's position in the interface, and LayOut turns it into a vtable offset.
    check(info->AddFuncDesc(at, &fd), "AddFuncDesc");
    std::vector<LPOLESTR> namePtrs;
    for (auto& n : names) namePtrs.push_back(n.data());
    // names holds the function's name first, then one name per table parameter. The trailing
    // retval or assigned value is left unnamed.
    check(info->SetFuncAndParamNames(at, namePtrs.data(), UINT(namePtrs.size())), "SetFuncAndParamNames");
}

// A 32-bit stdole2 with IUnknown and IDispatch, enough to lay out an interface after them.
std::wstring writeStdoleStandIn(const std::wstring& beside) {
    // The temporary library is written beside the output under an added suffix, and wmain deletes
    // it once the output is saved.
    const std::wstring path = beside + L".stdole32.tmp";
    ICreateTypeLib2* lib = nullptr;
    // SYS_WIN32 lays the interfaces out with 4-byte slots whatever this process's own pointer size
    // is.
    check(CreateTypeLib2(SYS_WIN32, path.c_str(), &lib), "CreateTypeLib2 (stdole)");
    // It carries the same library GUID and version 2.0 as stdole2, so the reference the output
    // records names that library.
    check(lib->SetGuid(kStdole), "SetGuid (stdole)");
    check(lib->SetVersion(2, 0), "SetVersion (stdole)");
    check(lib->SetLcid(0), "SetLcid (stdole)");
    check(lib->SetName(const_cast<LPOLESTR>(L"stdole")), "SetName (stdole)");

    // Adds a function whose parameters are all [in] and unnamed, with memid 0x60000000 plus the
    // slot index. Each VT_PTR parameter points at one VT_VOID description, which lives on this
    // lambda's stack through AddFuncDesc.
    auto addPlain = [](ICreateTypeInfo* info, UINT at, const wchar_t* name, std::vector<VARTYPE> params,
                       VARTYPE result) {
        std::vector<ELEMDESC> elems(params.size());
        TYPEDESC pointee{};
        pointee.vt = VT_VOID;
        for (size_t i = 0; i < params.size(); ++i) {
            elems[i].tdesc.vt = params[i];
            if (params[i] == VT_PTR) elems[i].tdesc.lptdesc = &pointee;
            elems[i].paramdesc.wParamFlags = PARAMFLAG_FIN;
        }
        FUNCDESC fd{};
        fd.memid = MEMBERID(0x60000000 + at);
        fd.funckind = FUNC_PUREVIRTUAL;
        fd.invkind = INVOKE_FUNC;
        fd.callconv = CC_STDCALL;
        fd.cParams = SHORT(elems.size());
        fd.lprgelemdescParam = elems.data();
        fd.elemdescFunc.tdesc.vt = result;
        check(info->AddFuncDesc(at, &fd), "AddFuncDesc (stdole)");
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        check(info->SetFuncAndParamNames(at, names, 1), "SetFuncAndParamNames (stdole)");
    };

    ICreateTypeInfo* unknown = nullptr;
    check(lib->CreateTypeInfo(const_cast<LPOLESTR>(L"IUnknown"), TKIND_INTERFACE, &unknown), "IUnknown");
    check(unknown->SetGuid(IID_IUnknown), "SetGuid (IUnknown)");
    check(unknown->SetTypeFlags(TYPEFLAG_FHIDDEN), "SetTypeFlags (IUnknown)");
    // IUnknown's three functions take slots 0 to 2. LayOut fixes their offsets before IDispatch is
    // built on top of them.
    addPlain(unknown, 0, L"QueryInterface", {VT_PTR, VT_PTR}, VT_HRESULT);
    addPlain(unknown, 1, L"AddRef", {}, VT_UI4);
    addPlain(unknown, 2, L"Release", {}, VT_UI4);
    check(unknown->LayOut(), "LayOut (IUnknown)");

    ICreateTypeInfo* dispatch = nullptr;
    check(lib->CreateTypeInfo(const_cast<LPOLESTR>(L"IDispatch"), TKIND_INTERFACE, &dispatch), "IDispatch");
    check(dispatch->SetGuid(IID_IDispatch), "SetGuid (IDispatch)");
    check(dispatch->SetTypeFlags(TYPEFLAG_FHIDDEN), "SetTypeFlags (IDispatch)");
    ITypeInfo* unknownInfo = nullptr;
    // AddRefTypeInfo needs an ITypeInfo, so one is taken from the builder of IUnknown.
    check(unknown->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&unknownInfo)), "ITypeInfo (IUnknown)");
    HREFTYPE base = 0;
    check(dispatch->AddRefTypeInfo(unknownInfo, &base), "AddRefTypeInfo (IUnknown)");
    check(dispatch->AddImplType(0, base), "AddImplType (IUnknown)");
    // IDispatch's four functions follow IUnknown's three, giving seven 4-byte slots. The last one
    // ends at 28, where _MyDll's first function then starts.
    addPlain(dispatch, 0, L"GetTypeInfoCount", {VT_PTR}, VT_HRESULT);
    addPlain(dispatch, 1, L"GetTypeInfo", {VT_UINT, VT_UI4, VT_PTR}, VT_HRESULT);
    addPlain(dispatch, 2, L"GetIDsOfNames", {VT_PTR, VT_PTR, VT_UINT, VT_UI4, VT_PTR}, VT_HRESULT);
    addPlain(dispatch, 3, L"Invoke", {VT_I4, VT_PTR, VT_UI4, VT_UI2, VT_PTR, VT_PTR, VT_PTR, VT_PTR}, VT_HRESULT);
    check(dispatch->LayOut(), "LayOut (IDispatch)");
    unknownInfo->Release();
    dispatch->Release();
    unknown->Release();
    // The library must be saved so that wmain can load it from the file with LoadTypeLibEx.
    check(lib->SaveAllChanges(), "SaveAllChanges (stdole)");
    lib->Release();
    return path;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Anything other than exactly an output path and win64 or win32 prints the usage and exits
    // with status 2.
    if (argc != 3 || (std::wstring(argv[2]) != L"win64" && std::wstring(argv[2]) != L"win32")) {
        std::fprintf(stderr, "usage: veldra_typelib OUTPUT.tlb win64|win32\n");
        return 2;
    }
    // COM is initialized for the type-library calls here and uninitialized just before the program
    // returns.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring out = argv[1];
    const bool win32 = std::wstring(argv[2]) == L"win32";

    std::wstring standIn;
    ITypeLib* stdole = nullptr;
    // For win32, IDispatch comes from the temporary 32-bit library, loaded without registering it.
    // For win64 it comes from the registered stdole2, version 2.0, LCID 0.
    if (win32) {
        standIn = writeStdoleStandIn(out);
        check(LoadTypeLibEx(standIn.c_str(), REGKIND_NONE, &stdole), "LoadTypeLibEx (stdole stand-in)");
    } else {
        check(LoadRegTypeLib(kStdole, 2, 0, 0, &stdole), "LoadRegTypeLib (stdole2)");
    }
    ITypeInfo* dispatchInfo = nullptr;
    check(stdole->GetTypeInfoOfGuid(IID_IDispatch, &dispatchInfo), "IDispatch of stdole");

    ICreateTypeLib2* lib = nullptr;
    // The syskind chosen here sets the pointer size that LayOut uses for _MyDll's vtable offsets.
    check(CreateTypeLib2(win32 ? SYS_WIN32 : SYS_WIN64, out.c_str(), &lib), "CreateTypeLib2");
    check(lib->SetGuid(guidOf(kLibraryId)), "SetGuid");
    check(lib->SetVersion(kLibraryMajor, kLibraryMinor), "SetVersion");
    check(lib->SetLcid(0), "SetLcid");
    std::wstring libName = wide(kLibraryName);
    check(lib->SetName(libName.data()), "SetName");

    std::wstring ifaceName = wide(kInterfaceName);
    ICreateTypeInfo* iface = nullptr;
    check(lib->CreateTypeInfo(ifaceName.data(), TKIND_INTERFACE, &iface), "CreateTypeInfo (_MyDll)");
    check(iface->SetGuid(guidOf(kInterfaceId)), "SetGuid (_MyDll)");
    // These are the four flags that expectTypeLibraryMatchesTable requires on the interface.
    check(iface->SetTypeFlags(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE),
          "SetTypeFlags (_MyDll)");
    HREFTYPE base = 0;
    check(iface->AddRefTypeInfo(dispatchInfo, &base), "AddRefTypeInfo (IDispatch)");
    check(iface->AddImplType(0, base), "AddImplType (IDispatch)");
    // at numbers the functions in table order, with a property's reader then its writer. For
    // example, a property followed by a method gives indices 0, 1 and 2, the order the checks
    // walk.
    UINT at = 0;
    for (const Member& m : kMembers) {
        if (m.kind == Kind::Property) {
            addFunction(iface, at++, m, INVOKE_PROPERTYGET);
            // An Object property is assigned by reference, so its writer is PROPERTYPUTREF; every
            // other type's writer is PROPERTYPUT.
            addFunction(iface, at++, m, m.type == Type::Object ? INVOKE_PROPERTYPUTREF : INVOKE_PROPERTYPUT);
        } else {
            addFunction(iface, at++, m, INVOKE_FUNC);
        }
    }
    // LayOut assigns the vtable offsets, placing function 0 right after the inherited IDispatch
    // slots.
    check(iface->LayOut(), "LayOut (_MyDll)");

    std::wstring className = wide(kClassName);
    ICreateTypeInfo* coclass = nullptr;
    check(lib->CreateTypeInfo(className.data(), TKIND_COCLASS, &coclass), "CreateTypeInfo (MyDll)");
    check(coclass->SetGuid(guidOf(kClassId)), "SetGuid (MyDll)");
    check(coclass->SetTypeFlags(TYPEFLAG_FCANCREATE), "SetTypeFlags (MyDll)");
    ITypeInfo* ifaceInfo = nullptr;
    // The coclass refers to _MyDll through an ITypeInfo, which is taken from its builder.
    check(iface->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&ifaceInfo)), "ITypeInfo (_MyDll)");
    HREFTYPE impl = 0;
    check(coclass->AddRefTypeInfo(ifaceInfo, &impl), "AddRefTypeInfo (_MyDll)");
    check(coclass->AddImplType(0, impl), "AddImplType (_MyDll)");
    // Marks _MyDll as the class's default interface, the only flag the checks accept.
    check(coclass->SetImplTypeFlags(0, IMPLTYPEFLAG_FDEFAULT), "SetImplTypeFlags");
    check(coclass->LayOut(), "LayOut (MyDll)");

    // The output file is written here, after both types are laid out.
    check(lib->SaveAllChanges(), "SaveAllChanges");
    ifaceInfo->Release();
    coclass->Release();
    iface->Release();
    lib->Release();
    dispatchInfo->Release();
    stdole->Release();
    // Only the win32 path sets standIn, so only that path deletes a temporary library file.
    if (!standIn.empty()) DeleteFileW(standIn.c_str());
    CoUninitialize();
    return 0;
}
