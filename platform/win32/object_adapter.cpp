// variant_com.h's adapters between our objects and COM's: an IDispatch over a vb::Object, so
// that COM code can call it, and the way back from an IDispatch to the object inside one of
// ours or to a ComObject for anyone else's.
#include "platform/win32/variant_com.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "runtime/resume.h"

namespace platform::com {

namespace {

// Marks our own adapters, so that a vb::Object that went out to COM comes back as itself.
// {3F0B5A52-8C7D-4E61-9A3B-6D2F1C8E4B17}
const IID kIidObjectAdapter = {0x3f0b5a52, 0x8c7d, 0x4e61, {0x9a, 0x3b, 0x6d, 0x2f, 0x1c, 0x8e, 0x4b, 0x17}};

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

}  // namespace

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

}  // namespace platform::com
