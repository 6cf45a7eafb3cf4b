// Checks of a built Veldra.dll as a file: its type library against the member table, the
// names it exports and its version strings. Shared by the COM tests and the check of the
// 32-bit library (which this machine cannot load to run, only read). Header-only, included
// by tests alone.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "comlib/member_table.h"
#include "comlib/win32/guid.h"
#include "runtime/string.h"

namespace qm::dll::comtest {

using com::guidOf;

// Converts a null-terminated wide string to UTF-8, reading wchar_t as 16-bit UTF-16 units as
// Windows lays it out. A null pointer, such as a BSTR the library never filled, gives the empty
// string instead of reaching wcslen.
inline std::string utf8(const wchar_t* s) {
    return s ? vb::toUtf8(vb::StringView(reinterpret_cast<const char16_t*>(s), wcslen(s))) : std::string();
}
// Table strings are already UTF-16 views, so both sides of every name comparison below end up as
// UTF-8 std::string and print readably when a check fails.
inline std::string utf8(std::u16string_view s) { return vb::toUtf8(s); }

// The type as the table declares it, written as the type library holds it: "BSTR",
// "BSTR*", "SAFEARRAY(UI1)*", …
inline std::string declared(Type t, bool pointer) {
    std::string s;
    switch (t) {
        case Type::String: s = "BSTR"; break;
        case Type::Integer: s = "I2"; break;
        case Type::Long: s = "I4"; break;
        case Type::Boolean: s = "BOOL"; break;
        case Type::Variant: s = "VARIANT"; break;
        case Type::Object: s = "DISPATCH"; break;
        case Type::ByteArray: s = "SAFEARRAY(UI1)"; break;
    }
    // A by-reference parameter or a result adds exactly one "*". For example, Type::ByteArray
    // passed ByRef gives "SAFEARRAY(UI1)*", which is what written() builds from VT_PTR over
    // VT_SAFEARRAY over VT_UI1.
    return pointer ? s + "*" : s;
}

// Spells a type-library TYPEDESC the way declared() spells a table type, so the two compare as
// plain strings. It recurses through the pointee of a pointer and the element of a safe array. Any
// other VARTYPE becomes "vt" plus its number, so an unexpected type still fails with a readable
// value.
inline std::string written(const TYPEDESC& t) {
    switch (t.vt) {
        case VT_BSTR: return "BSTR";
        case VT_I2: return "I2";
        case VT_I4: return "I4";
        case VT_BOOL: return "BOOL";
        case VT_VARIANT: return "VARIANT";
        case VT_DISPATCH: return "DISPATCH";
        case VT_UI1: return "UI1";
        case VT_HRESULT: return "HRESULT";
        case VT_SAFEARRAY: return "SAFEARRAY(" + written(*t.lptdesc) + ")";
        case VT_PTR: return written(*t.lptdesc) + "*";
        default: return "vt" + std::to_string(t.vt);
    }
}

// Renders a table default in the same text that defaultText(PARAMDESC) produces from the library.
// A number on a Long parameter becomes "I4:5" and on any other type "I2:5". A true flag becomes
// "bool:-1", matching VARIANT_TRUE as the writer stores it.
inline std::string defaultText(const Param& p) {
    switch (p.value.kind) {
        case Default::Kind::None: return "";
        case Default::Kind::Text: return "text:" + utf8(p.value.text);
        case Default::Kind::Boolean: return p.value.flag ? "bool:-1" : "bool:0";
        case Default::Kind::Number: return (p.type == Type::Long ? "I4:" : "I2:") + std::to_string(p.value.number);
    }
    // Reached only for a kind outside the four handled above.
    return "";
}

inline std::string defaultText(const PARAMDESC& d) {
    // No default is reported unless both the FHASDEFAULT flag and the extended description are
    // present. A parameter without a default therefore compares as "" against Default::Kind::None.
    if (!(d.wParamFlags & PARAMFLAG_FHASDEFAULT) || !d.pparamdescex) return "";
    const VARIANT& v = d.pparamdescex->varDefaultValue;
    switch (V_VT(&v)) {
        case VT_BSTR: return "text:" + utf8(V_BSTR(&v));
        case VT_BOOL: return V_BOOL(&v) ? "bool:-1" : "bool:0";
        case VT_I2: return "I2:" + std::to_string(V_I2(&v));
        case VT_I4: return "I4:" + std::to_string(V_I4(&v));
        // Any other stored VARIANT type yields "vt" plus its number, which never equals a table
        // default, so the mismatch shows in the failure message.
        default: return "vt" + std::to_string(V_VT(&v));
    }
}

// The embedded type library equals the member table: identity, the two types, and for
// every function of _MyDll its id, kind, name, parameters (names, types, flags, defaults),
// result and vtable offset. Offsets are read as this (64-bit) process lays them out: seven
// pointer slots of IDispatch first.
inline void expectTypeLibraryMatchesTable(ITypeLib* lib, SYSKIND kind) {
    // Library identity comes first: the GUID and version must equal the table's constants, the
    // LCID must be the neutral 0, and syskind must be the platform the caller names.
    ASSERT_NE(lib, nullptr);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, guidOf(kLibraryId)));
    EXPECT_EQ(attr->wMajorVerNum, kLibraryMajor);
    EXPECT_EQ(attr->wMinorVerNum, kLibraryMinor);
    EXPECT_EQ(attr->lcid, 0u);
    EXPECT_EQ(attr->syskind, kind);
    lib->ReleaseTLibAttr(attr);
    BSTR name = nullptr;
    // Index -1 asks for the library's own name rather than the name of one of its types.
    ASSERT_EQ(lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(utf8(name), utf8(kLibraryName));
    SysFreeString(name);
    EXPECT_EQ(lib->GetTypeInfoCount(), 2u);  // _MyDll and MyDll, nothing else

    // The dual interface; its vtable part when the library hands out the dispatch view.
    ITypeInfo* iface = nullptr;
    // The library may answer the interface GUID with the dispatch view of the dual interface,
    // whose functions are IDispatch's. In that case the check moves to the vtable part, releasing
    // the old attributes and info before replacing iface.
    ASSERT_EQ(lib->GetTypeInfoOfGuid(guidOf(kInterfaceId), &iface), S_OK);
    TYPEATTR* ta = nullptr;
    ASSERT_EQ(iface->GetTypeAttr(&ta), S_OK);
    if (ta->typekind == TKIND_DISPATCH) {
        HREFTYPE ref = 0;
        ITypeInfo* vtablePart = nullptr;
        // On a dual interface's dispatch view, implemented-type index -1 yields the reference to
        // its paired vtable interface.
        ASSERT_EQ(iface->GetRefTypeOfImplType(UINT(-1), &ref), S_OK);
        ASSERT_EQ(iface->GetRefTypeInfo(ref, &vtablePart), S_OK);
        iface->ReleaseTypeAttr(ta);
        iface->Release();
        iface = vtablePart;
        ASSERT_EQ(iface->GetTypeAttr(&ta), S_OK);
    }
    EXPECT_EQ(ta->typekind, TKIND_INTERFACE);
    // Only these four flags are required. Any other flag the writer sets is masked out before the
    // comparison.
    const WORD wanted = TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE;
    EXPECT_EQ(ta->wTypeFlags & wanted, wanted);
    // Each property has a reader and a writer, and each method has one function. For example, 3
    // properties and 4 methods give 2*3+4 = 10.
    EXPECT_EQ(ta->cFuncs, WORD(2 * kPropertyCount + kMethodCount));
    EXPECT_EQ(ta->cImplTypes, 1);
    // The count is copied here because ta is released on the next line and the walk below still
    // needs it.
    const WORD funcs = ta->cFuncs;
    iface->ReleaseTypeAttr(ta);
    ASSERT_EQ(iface->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(utf8(name), utf8(kInterfaceName));
    SysFreeString(name);

    // It derives from stdole2's IDispatch.
    HREFTYPE baseRef = 0;
    ITypeInfo* base = nullptr;
    // Implemented type 0 is the base interface. It must be IDispatch, and it must belong to a
    // library with stdole's GUID at major version 2.
    ASSERT_EQ(iface->GetRefTypeOfImplType(0, &baseRef), S_OK);
    ASSERT_EQ(iface->GetRefTypeInfo(baseRef, &base), S_OK);
    TYPEATTR* baseAttr = nullptr;
    ASSERT_EQ(base->GetTypeAttr(&baseAttr), S_OK);
    EXPECT_TRUE(IsEqualGUID(baseAttr->guid, IID_IDispatch));
    base->ReleaseTypeAttr(baseAttr);
    ITypeLib* stdole = nullptr;
    UINT at = 0;
    ASSERT_EQ(base->GetContainingTypeLib(&stdole, &at), S_OK);
    ASSERT_EQ(stdole->GetLibAttr(&attr), S_OK);
    const GUID kStdole = {0x00020430, 0, 0, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
    EXPECT_TRUE(IsEqualGUID(attr->guid, kStdole));
    EXPECT_EQ(attr->wMajorVerNum, 2);
    stdole->ReleaseTLibAttr(attr);
    stdole->Release();
    base->Release();

    // Each function, in table order: a property's reader then its writer, then the methods.
    UINT f = 0;
    // f counts library functions across the whole table walk. This assumes the library keeps table
    // order, with a property's reader at f and its writer at f+1.
    for (const Member& m : kMembers) {
        const int passes = m.kind == Kind::Property ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass, ++f) {
            // Stops before GetFuncDesc when the table describes more functions than the library
            // holds.
            ASSERT_LT(f, funcs);
            FUNCDESC* fd = nullptr;
            ASSERT_EQ(iface->GetFuncDesc(f, &fd), S_OK);
            SCOPED_TRACE(utf8(m.name) + (pass ? " (writer)" : ""));
            EXPECT_EQ(fd->memid, m.dispid);
            EXPECT_EQ(fd->funckind, FUNC_PUREVIRTUAL);
            EXPECT_EQ(fd->callconv, CC_STDCALL);
            // The offset is computed for 8-byte slots, seven of which (IUnknown's three and
            // IDispatch's four) come first. Function 0 therefore sits at 56 and function 3 at
            // (7+3)*8 = 80.
            EXPECT_EQ(fd->oVft, SHORT((7 + f) * 8));
            EXPECT_EQ(written(fd->elemdescFunc.tdesc), "HRESULT");
            INVOKEKIND invoke = INVOKE_FUNC;
            // A property of Type::Object is assigned by reference, so its writer must be
            // PROPERTYPUTREF; every other type's writer is PROPERTYPUT.
            if (m.kind == Kind::Property)
                invoke = pass == 0 ? INVOKE_PROPERTYGET
                                   : (m.type == Type::Object ? INVOKE_PROPERTYPUTREF : INVOKE_PROPERTYPUT);
            EXPECT_EQ(fd->invkind, invoke);

            // Parameters: the method's own, then the result ([out, retval]); a writer's one
            // value ([in]).
            const size_t own = m.kind == Kind::Method ? m.params.size() : 0;
            ASSERT_EQ(size_t(fd->cParams), own + 1);
            for (size_t i = 0; i < own; ++i) {
                const Param& p = m.params[i];
                const ELEMDESC& e = fd->lprgelemdescParam[i];
                SCOPED_TRACE(utf8(p.name));
                EXPECT_EQ(written(e.tdesc), declared(p.type, p.pass == Pass::ByRef));
                // These are the same flag rules the writer applies. ByRef gives in and out,
                // Optional adds FOPT, and any default adds FHASDEFAULT; the comparison is exact,
                // so extra flags fail.
                USHORT flags = p.pass == Pass::ByRef ? (PARAMFLAG_FIN | PARAMFLAG_FOUT) : PARAMFLAG_FIN;
                if (p.optional) flags |= PARAMFLAG_FOPT;
                if (p.value.kind != Default::Kind::None) flags |= PARAMFLAG_FHASDEFAULT;
                EXPECT_EQ(e.paramdesc.wParamFlags, flags);
                EXPECT_EQ(defaultText(e.paramdesc), defaultText(p));
            }
            const ELEMDESC& last = fd->lprgelemdescParam[own];
            // A method's or reader's last parameter is the [out, retval] pointer to the member
            // type. A writer's last parameter is the value itself, by value and [in] only.
            if (m.kind == Kind::Method || pass == 0) {
                EXPECT_EQ(written(last.tdesc), declared(m.type, true));
                EXPECT_EQ(last.paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
            } else {
                EXPECT_EQ(written(last.tdesc), declared(m.type, false));
                EXPECT_EQ(last.paramdesc.wParamFlags, PARAMFLAG_FIN);
            }

            // Names: the member's and its parameters' (the result and a written value have none).
            BSTR names[kMaxParams + 2] = {};
            UINT count = 0;
            ASSERT_EQ(iface->GetNames(fd->memid, names, kMaxParams + 2, &count), S_OK);
            std::vector<std::string> got, expected{utf8(m.name)};
            for (UINT i = 0; i < count; ++i) {
                got.push_back(utf8(names[i]));
                SysFreeString(names[i]);
            }
            // expected is the member's name followed only by the method's table parameters. A
            // property's reader and writer, which share one memid, therefore expect just the name.
            for (size_t i = 0; i < own; ++i) expected.push_back(utf8(m.params[i].name));
            EXPECT_EQ(got, expected);
            iface->ReleaseFuncDesc(fd);
        }
    }
    // f must land exactly on the library's count, so a library function that no table member
    // accounts for also fails.
    EXPECT_EQ(f, funcs);
    iface->Release();

    // The class: creatable, _MyDll its default interface.
    ITypeInfo* coclass = nullptr;
    // The class must be a creatable coclass with the table's name and exactly one implemented
    // interface.
    ASSERT_EQ(lib->GetTypeInfoOfGuid(guidOf(kClassId), &coclass), S_OK);
    ASSERT_EQ(coclass->GetTypeAttr(&ta), S_OK);
    EXPECT_EQ(ta->typekind, TKIND_COCLASS);
    EXPECT_TRUE(ta->wTypeFlags & TYPEFLAG_FCANCREATE);
    EXPECT_EQ(ta->cImplTypes, 1);
    coclass->ReleaseTypeAttr(ta);
    ASSERT_EQ(coclass->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(utf8(name), utf8(kClassName));
    SysFreeString(name);
    INT implFlags = 0;
    EXPECT_EQ(coclass->GetImplTypeFlags(0, &implFlags), S_OK);
    // The single interface must carry FDEFAULT and no other implementation flag, since the
    // comparison is exact.
    EXPECT_EQ(implFlags, IMPLTYPEFLAG_FDEFAULT);
    HREFTYPE implRef = 0;
    ITypeInfo* impl = nullptr;
    ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &implRef), S_OK);
    ASSERT_EQ(coclass->GetRefTypeInfo(implRef, &impl), S_OK);
    ASSERT_EQ(impl->GetTypeAttr(&ta), S_OK);
    // The default interface must be the table's interface GUID.
    EXPECT_TRUE(IsEqualGUID(ta->guid, guidOf(kInterfaceId)));
    impl->ReleaseTypeAttr(ta);
    impl->Release();
    coclass->Release();
}

// The file's bytes, or nothing.
inline std::string fileBytes(const std::wstring& path) {
    // A missing or unreadable file leaves the stream failed, which yields an empty string.
    // expectServerFile treats an empty result as a missing file.
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names the PE file exports (32-bit or 64-bit), read from its export directory.
inline std::set<std::string> exportedNames(const std::string& pe) {
    std::set<std::string> names;
    // at() returns a pointer only when offset+size fits in the buffer, and both readers return 0
    // for any read that does not fit. A truncated file therefore gives an empty or partial set
    // instead of a read past the bytes.
    auto at = [&](size_t offset, size_t size) { return offset + size <= pe.size() ? pe.data() + offset : nullptr; };
    auto read32 = [&](size_t offset) {
        uint32_t v = 0;
        if (const char* p = at(offset, 4)) std::memcpy(&v, p, 4);
        return v;
    };
    auto read16 = [&](size_t offset) {
        uint16_t v = 0;
        if (const char* p = at(offset, 2)) std::memcpy(&v, p, 2);
        return v;
    };
    // Offset 0x3c of the DOS header holds the file offset of the PE signature.
    const uint32_t nt = read32(0x3c);
    if (read32(nt) != 0x00004550) return names;  // "PE\0\0"
    // The optional header follows the 4-byte signature and the 20-byte file header. Magic 0x20b
    // marks the 64-bit layout, whose data directories start 112 bytes in rather than 96; the first
    // directory is the export one.
    const size_t optional = nt + 24;
    const uint16_t magic = read16(optional);
    const size_t directories = optional + (magic == 0x20b ? 112 : 96);
    const uint32_t exportRva = read32(directories);
    // The section count sits at file-header offset 2 and the optional header's size at offset 16.
    // The section table starts right after the optional header.
    const uint16_t sections = read16(nt + 6);
    const size_t sectionTable = optional + read16(nt + 20);
    // Maps an RVA to a file offset through the 40-byte section headers: virtual size at +8,
    // virtual address at +12, raw data offset at +20. For example, RVA 0x2010 in a section at VA
    // 0x2000 with raw offset 0x600 maps to 0x610. An RVA outside every section maps to 0.
    auto fileOffset = [&](uint32_t rva) -> size_t {
        for (uint16_t s = 0; s < sections; ++s) {
            const size_t h = sectionTable + size_t(s) * 40;
            const uint32_t va = read32(h + 12), size = read32(h + 8), raw = read32(h + 20);
            if (rva >= va && rva < va + size) return raw + (rva - va);
        }
        return 0;
    };
    // A file without an export directory exports nothing.
    if (exportRva == 0) return names;
    const size_t dir = fileOffset(exportRva);
    // The export directory holds the name count at +24 and the RVA of the name-pointer table at
    // +32. Each entry of that table is the 4-byte RVA of a null-terminated name.
    const uint32_t count = read32(dir + 24);
    const size_t nameTable = fileOffset(read32(dir + 32));
    // At most 1000 names are read, whatever the count field holds.
    for (uint32_t i = 0; i < count && i < 1000; ++i) {
        const size_t name = fileOffset(read32(nameTable + 4 * i));
        // strnlen stops at the end of the buffer, so a name without a terminator is cut there.
        if (const char* p = at(name, 1)) names.insert(std::string(p, strnlen(p, pe.size() - name)));
    }
    return names;
}

// A string of the file's version resource ("ProductName", …); "" when missing.
inline std::string versionString(const std::wstring& path, const wchar_t* key) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    // A size of 0 means the file has no version resource or cannot be read; both report "".
    if (size == 0) return "";
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return "";
    struct Translation {
        WORD language, codePage;
    }* t = nullptr;
    UINT length = 0;
    // The first language and code-page pair of the translation table picks the string table. A
    // block shorter than one pair counts as missing.
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&t), &length) ||
        length < sizeof(Translation))
        return "";
    wchar_t query[128];
    // %04x writes each value as four lowercase hex digits. For example, language 0x1234 with code
    // page 0x0abc gives the path \StringFileInfo\12340abc\ProductName.
    swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", t->language, t->codePage, key);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(data.data(), query, reinterpret_cast<void**>(&value), &length)) return "";
    // value points into data, so it is converted to UTF-8 before data goes out of scope.
    return utf8(value);
}

// The library file's checks that need no loading: exactly the four entry points, and the
// version strings.
inline void expectServerFile(const std::wstring& path) {
    const std::string pe = fileBytes(path);
    ASSERT_FALSE(pe.empty()) << utf8(path.c_str()) << " is missing";
    // The set must equal exactly these four names, so any further export fails the check.
    EXPECT_EQ(exportedNames(pe), (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                                         "DllUnregisterServer"}));
    EXPECT_EQ(versionString(path, L"ProductName"), "Veldra");
    EXPECT_EQ(versionString(path, L"InternalName"), "Veldra");
    EXPECT_EQ(versionString(path, L"OriginalFilename"), "Veldra.dll");
    EXPECT_EQ(versionString(path, L"FileVersion"), "1.00");
    EXPECT_EQ(versionString(path, L"ProductVersion"), "1.00");
    DWORD handle = 0;
    std::vector<char> data(GetFileVersionInfoSizeW(path.c_str(), &handle) + 1);
    // A failure to read the version block stops this check before the key lookup.
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, DWORD(data.size()), data.data()));
    wchar_t* value = nullptr;
    UINT length = 0;
    // OLESelfRegister only has to exist in the fixed string table named here; its value is not
    // compared.
    EXPECT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\080404b0\\OLESelfRegister",
                               reinterpret_cast<void**>(&value), &length));
}

}  // namespace qm::dll::comtest
