// system_info_backend.h on Windows: WMI, GetIfTable2 and the shell's folders; the installed
// service stays in system_info.cpp.
//
// winsock2.h and ws2ipdef.h before windows.h and iphlpapi.h: the interface table (GetIfTable2)
// is declared only with them, and windows.h would pull in the old winsock.h.
#include <winsock2.h>
#include <ws2ipdef.h>
#include <windows.h>
#include <iphlpapi.h>
#include <netioapi.h>
#include <shlobj.h>
#include <wbemidl.h>

#include <map>
#include <mutex>

#include "platform/system_info.h"
#include "platform/system_info_backend.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

using win32::fromWide;

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    T** put() { return &p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

class Bstr {
public:
    explicit Bstr(const wchar_t* s) : b_(SysAllocString(s)) {}
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return b_; }

private:
    BSTR b_;
};

// COM on this thread for the life of a scope: an apartment of its own when the thread had
// none; a thread already in either apartment keeps it.
class ComScope {
public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT hr_;
};

// The proxy's security, set on the proxy alone: the process-wide CoInitializeSecurity
// belongs to the program that owns the process (Excel, when this is the COM library).
HRESULT allowCalls(IUnknown* proxy) {
    return CoSetProxyBlanket(proxy, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
}

std::optional<vb::String> textProperty(IWbemClassObject* o, const wchar_t* name) {
    VARIANT v;
    VariantInit(&v);
    std::optional<vb::String> out;
    if (SUCCEEDED(o->Get(name, 0, &v, nullptr, nullptr)) && V_VT(&v) == VT_BSTR && V_BSTR(&v))
        out = fromWide(V_BSTR(&v), SysStringLen(V_BSTR(&v)));
    VariantClear(&v);
    return out;
}

std::optional<int64_t> numberProperty(IWbemClassObject* o, const wchar_t* name) {
    VARIANT v;
    VariantInit(&v);
    std::optional<int64_t> out;
    if (SUCCEEDED(o->Get(name, 0, &v, nullptr, nullptr))) {
        VARIANT n;
        VariantInit(&n);
        if (V_VT(&v) == VT_BOOL)
            out = V_BOOL(&v) ? 1 : 0;
        else if (V_VT(&v) != VT_NULL && V_VT(&v) != VT_EMPTY && SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I8)))
            out = V_I8(&n);
        VariantClear(&n);
    }
    VariantClear(&v);
    return out;
}

// The name as Win32_PerfFormattedData_Tcpip_NetworkInterface gives it.
vb::String counterName(const wchar_t* description) {
    vb::String name = fromWide(description);
    for (auto& c : name) {
        if (c == u'(') c = u'[';
        else if (c == u')') c = u']';
        else if (c == u'#' || c == u'/' || c == u'\\') c = u'_';
    }
    return name;
}

vb::String systemText(UINT(WINAPI* call)(LPWSTR, UINT)) {
    std::wstring buf(MAX_PATH, L'\0');
    for (int tries = 0; tries < 4; ++tries) {
        const UINT n = call(buf.data(), UINT(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return fromWide(buf.data(), n);
        buf.resize(n + 1);
    }
    return {};
}

}  // namespace

namespace backend {

WindowsFacts systemWindowsFacts() {
    WindowsFacts f;
    ComScope com;
    ComPtr<IWbemLocator> locator;
    HRESULT hr = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                  reinterpret_cast<void**>(locator.put()));
    ComPtr<IWbemServices> services;
    if (SUCCEEDED(hr)) hr = locator->ConnectServer(Bstr(L"ROOT\\CIMV2"), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                                   services.put());
    if (SUCCEEDED(hr)) hr = allowCalls(services.get());
    ComPtr<IEnumWbemClassObject> results;
    if (SUCCEEDED(hr))
        hr = services->ExecQuery(Bstr(L"WQL"), Bstr(L"SELECT * FROM Win32_OperatingSystem"),
                                 WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, results.put());
    ComPtr<IWbemClassObject> first;
    if (SUCCEEDED(hr)) {
        allowCalls(results.get());  // a local enumerator may be no proxy: its answer does not matter
        ULONG got = 0;
        hr = results->Next(WBEM_INFINITE, 1, first.put(), &got);
        if (SUCCEEDED(hr) && got == 0) hr = WBEM_S_FALSE;
    }
    if (hr != S_OK) {
        f.error = uint32_t(hr);
        return f;
    }
    IWbemClassObject* o = first.get();
    f.caption = textProperty(o, L"Caption");
    f.version = textProperty(o, L"Version");
    f.osArchitecture = textProperty(o, L"OSArchitecture");
    f.name = textProperty(o, L"Name");
    f.countryCode = textProperty(o, L"CountryCode");
    f.buildNumber = textProperty(o, L"BuildNumber");
    if (auto n = numberProperty(o, L"Primary")) f.primary = *n != 0;
    if (auto n = numberProperty(o, L"ProductType")) f.productType = uint32_t(*n);
    f.serialNumber = textProperty(o, L"SerialNumber");
    return f;
}

std::optional<std::vector<AdapterCounters>> systemAdapterCounters() {
    MIB_IF_TABLE2* table = nullptr;
    if (GetIfTable2(&table) != NO_ERROR || !table) return std::nullopt;
    std::vector<AdapterCounters> list;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
        const MIB_IF_ROW2& row = table->Table[i];
        if (row.Type == IF_TYPE_SOFTWARE_LOOPBACK || row.InterfaceAndOperStatusFlags.FilterInterface) continue;
        list.push_back({counterName(row.Description), row.OutOctets, row.InOctets});
    }
    FreeMibTable(table);
    return list;
}

}  // namespace backend

vb::String windowsFolder() { return systemText(GetWindowsDirectoryW); }

vb::String systemFolder() { return systemText(GetSystemDirectoryW); }

vb::String tempFolder() {
    wchar_t buf[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    return n == 0 || n > MAX_PATH ? vb::String() : fromWide(buf, n);
}

namespace {

std::optional<vb::String> lookUpShellFolder(int32_t csidl) {
    PIDLIST_ABSOLUTE items = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || !items) return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDListW(items, path);
    CoTaskMemFree(items);
    if (!ok || !path[0]) return std::nullopt;
    vb::String folder = fromWide(path);
    // Some shells end a folder with a backslash (Wine's documents): one shape for all.
    if (folder.size() > 3 && folder.back() == u'\\') folder.pop_back();
    return folder;
}

}  // namespace

// A shell folder's place is the user's profile's and stays for the life of the process, while
// resolving it walks the shell's namespace (Wine reads a desktop.ini per folder on the way):
// the catalogue asks for the same eighteen folders several times before the window shows. A
// folder that did not resolve is asked again next time.
std::optional<vb::String> shellFolder(int32_t csidl) {
    static std::mutex mutex;
    static std::map<int32_t, vb::String> resolved;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = resolved.find(csidl); it != resolved.end()) return it->second;
    }
    std::optional<vb::String> folder = lookUpShellFolder(csidl);
    if (folder) {
        std::lock_guard<std::mutex> lock(mutex);
        resolved.emplace(csidl, *folder);
    }
    return folder;
}

}  // namespace platform
