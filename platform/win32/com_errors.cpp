// variant_com.h's error mapping: a failed IDispatch call as a vb::Error, and a vb::Error as
// the HRESULT and EXCEPINFO that our own IDispatch implementations return.
#include "platform/win32/variant_com.h"

#include <cstring>

#include "platform/win32/bstr.h"
#include "platform/win32/win32_support.h"

namespace platform::com {

// Turns a failed IDispatch result into a vb::Error. With DISP_E_EXCEPTION and an EXCEPINFO, the
// server's description and source are taken and the number comes from wCode, else from the mapped
// scode, else from the scode itself. Any other HRESULT is mapped through the same table, and a
// code the table doesn't know becomes AutomationError with its hex value appended.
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
        // Zero means "no mapping" and is what both callers test for. For example,
        // MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 13) yields 13 through the facility rule
        // above.
        return 0;
    };

    if (hr == DISP_E_EXCEPTION && info) {
        // A server may defer filling the fields, so this runs before any of them is read.
        if (info->pfnDeferredFillIn) info->pfnDeferredFillIn(info);
        vb::String description = fromBstr(info->bstrDescription);
        vb::String source = fromBstr(info->bstrSource);
        // The strings are freed and the fields set to null, so the caller's EXCEPINFO owns nothing
        // once this returns.
        SysFreeString(info->bstrDescription);
        SysFreeString(info->bstrSource);
        SysFreeString(info->bstrHelpFile);
        info->bstrDescription = info->bstrSource = info->bstrHelpFile = nullptr;
        // A nonzero wCode is taken as the VB error number as it stands.
        int32_t number = info->wCode;
        if (number == 0) {
            number = fromScode(info->scode);
            // Another SCODE is reported as the number itself, as VB does.
            if (number == 0) number = info->scode ? int32_t(info->scode) : vb::err::AutomationError;
        }
        return vb::Error(number, std::move(description), std::move(source));
    }
    if (int32_t number = fromScode(hr)) return vb::Error(number);
    // Sixteen characters hold "0x", eight hex digits and the NUL.
    wchar_t code[16];
    wsprintfW(code, L"0x%08X", unsigned(hr));
    vb::String description = vb::errorDescription(vb::err::AutomationError) + u" (" +
                             win32::fromWide(code) + u")";
    return vb::Error(vb::err::AutomationError, std::move(description));
}

// The reverse mapping, used by our own IDispatch. Numbers 1 to 0xFFFF are packed as
// FACILITY_CONTROL codes, which errorFromHresult unpacks to the same number, so 13 goes out and
// comes back as 13. Other numbers, such as a raw scode kept earlier, pass through unchanged.
HRESULT hresultFromError(const vb::Error& e, EXCEPINFO* info) {
    // A missing member goes back as the bare dispatch code, without EXCEPINFO.
    if (e.number() == vb::err::NoSuchMember) return DISP_E_MEMBERNOTFOUND;
    const int32_t number = e.number();
    const SCODE scode = number > 0 && number <= 0xFFFF
                            ? MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number)
                            : SCODE(number);
    if (!info) return scode;
    // Zeroing leaves wCode at 0, so the receiver reads the number from scode.
    std::memset(info, 0, sizeof *info);
    info->scode = scode;
    // The explicit length keeps embedded NULs. As EXCEPINFO requires, the caller of Invoke frees
    // the strings.
    info->bstrDescription = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(e.description().data()),
                                              UINT(e.description().size()));
    if (!e.source().empty())
        info->bstrSource = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(e.source().data()),
                                             UINT(e.source().size()));
    return DISP_E_EXCEPTION;
}

}  // namespace platform::com
