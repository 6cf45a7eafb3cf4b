// dialogs_backend.h on Windows: MessageBoxW, an input box built in memory and the shell's
// folder picker; the answer queue and the headless answers stay in dialogs.cpp.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "platform/dialogs_backend.h"
#include "platform/win32/win32_support.h"

namespace platform::backend {

namespace {

using win32::wide;

// The input box is a dialog built in memory (no resource file): the prompt at the top
// left, OK and Cancel at the right, the text field along the bottom, as VB lays it out.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, short cx, short cy, const std::wstring& title, WORD fontSize,
                   const wchar_t* font) {
        addDword(style | DS_SETFONT);
        addDword(0);
        countAt_ = data_.size();
        data_.push_back(0);  // number of items, filled in by item()
        for (short v : {short(0), short(0), cx, cy}) data_.push_back(WORD(v));
        data_.push_back(0);  // no menu
        data_.push_back(0);  // the standard dialog class
        addText(title.c_str());
        data_.push_back(fontSize);
        addText(font);
    }

    void item(WORD atomClass, DWORD style, short x, short y, short cx, short cy, WORD id,
              const wchar_t* text) {
        if (data_.size() % 2) data_.push_back(0);  // items start on a DWORD boundary
        addDword(style | WS_CHILD | WS_VISIBLE);
        addDword(0);
        for (short v : {x, y, cx, cy}) data_.push_back(WORD(v));
        data_.push_back(id);
        data_.push_back(0xFFFF);
        data_.push_back(atomClass);
        addText(text);
        data_.push_back(0);  // no creation data
        ++data_[countAt_];
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(data_.data()); }

private:
    void addDword(DWORD v) {
        data_.push_back(WORD(v & 0xFFFF));
        data_.push_back(WORD(v >> 16));
    }
    void addText(const wchar_t* s) {
        for (; *s; ++s) data_.push_back(WORD(*s));
        data_.push_back(0);
    }

    std::vector<WORD> data_;
    size_t countAt_ = 0;
};

constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;
constexpr WORD kPromptId = 100, kTextId = 101;

struct InputBoxState {
    std::wstring prompt, defaultText;
    std::wstring text;
};

INT_PTR CALLBACK inputBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        auto* st = reinterpret_cast<InputBoxState*>(lParam);
        SetDlgItemTextW(dlg, kPromptId, st->prompt.c_str());
        SetDlgItemTextW(dlg, kTextId, st->defaultText.c_str());
        HWND edit = GetDlgItem(dlg, kTextId);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SetFocus(edit);
        return FALSE;  // focus set here
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* st = reinterpret_cast<InputBoxState*>(GetWindowLongPtrW(dlg, DWLP_USER));
            HWND edit = GetDlgItem(dlg, kTextId);
            const int len = GetWindowTextLengthW(edit);
            st->text.assign(size_t(len) + 1, L'\0');
            st->text.resize(size_t(GetWindowTextW(edit, st->text.data(), len + 1)));
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

bool dialogsHeadless() { return false; }

std::optional<int32_t> showMessageBox(const vb::String& prompt, int32_t buttons,
                                      const vb::String& title) {
    // VB's Buttons values are MessageBoxW's flags and its answers are the IDOK… values.
    const int r = MessageBoxW(GetActiveWindow(), wide(prompt).c_str(), wide(title).c_str(),
                              UINT(buttons));
    if (r <= 0) return std::nullopt;
    return r;
}

std::optional<InputBoxResult> showInputBox(const vb::String& prompt, const vb::String& title,
                                           const vb::String& defaultText) {
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 260, 96,
                     wide(title), 9, L"MS Shell Dlg");
    t.item(kStatic, SS_LEFT | SS_NOPREFIX, 7, 7, 190, 60, kPromptId, L"");
    t.item(kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 203, 7, 50, 14, IDOK, L"确定");
    t.item(kButton, BS_PUSHBUTTON | WS_TABSTOP, 203, 25, 50, 14, IDCANCEL, L"取消");
    t.item(kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 75, 246, 13, kTextId, L"");

    InputBoxState st{wide(prompt), wide(defaultText), {}};
    const INT_PTR r = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), GetActiveWindow(),
                                              inputBoxProc, reinterpret_cast<LPARAM>(&st));
    if (r == IDOK) return InputBoxResult{vb::String(st.text.begin(), st.text.end()), false};
    if (r == IDCANCEL) return InputBoxResult{{}, true};
    return std::nullopt;  // the dialog could not be created
}

std::optional<InputBoxResult> showFolderPicker(const vb::String& title) {
    // The dialog needs COM on this thread (an apartment of its own when none is there yet).
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring t = wide(title);
    BROWSEINFOW bi{};
    bi.hwndOwner = GetActiveWindow();
    bi.lpszTitle = t.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    std::optional<InputBoxResult> result = InputBoxResult{{}, true};
    if (PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi)) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(pidl, path)) result = InputBoxResult{win32::fromWide(path), false};
        CoTaskMemFree(pidl);
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return result;
}

}  // namespace platform::backend
