#include "assistant/window/win32/win32_view.h"

#include <windows.h>

#include <map>
#include <set>
#include <unordered_map>

namespace qm::window {

namespace {

constexpr wchar_t kFrameClass[] = L"QmFrame";
// Posted to the top-level window: apply the deferred changes; run Activate after painting.
constexpr UINT kApplyMessage = WM_APP + 1;
constexpr UINT kActivateMessage = WM_APP + 2;

const wchar_t* wide(const vb::String& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

COLORREF colourOf(int32_t vbColour) {
    if (vbColour & int32_t(0x80000000)) return GetSysColor(vbColour & 0xFF);
    return COLORREF(vbColour);
}

LRESULT CALLBACK viewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK childProc(HWND, UINT, WPARAM, LPARAM);

void registerClass(const wchar_t* name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = viewProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);  // a second registration fails harmlessly
}

}  // namespace

struct Win32View::Impl {
    Form& form;
    HWND top = nullptr;
    int dpi = 96;
    std::vector<HWND> children;  // by control index
    std::unordered_map<HWND, Control*> controlOf;
    std::unordered_map<HWND, WNDPROC> original;
    std::map<COLORREF, HBRUSH> brushes;
    std::vector<HFONT> fonts;  // by control index
    std::set<Control*> pendingCaptions;
    std::set<HWND> redrawSuspended;
    bool applyPosted = false;

    explicit Impl(Form& f) : form(f) {}

    int px(int32_t twips) const { return MulDiv(twips, dpi, 1440); }
    int32_t twips(int pixels) const { return MulDiv(pixels, 1440, dpi); }

    HBRUSH brush(COLORREF c) {
        auto it = brushes.find(c);
        if (it != brushes.end()) return it->second;
        return brushes[c] = CreateSolidBrush(c);
    }

    HFONT makeFont(const FontSpec& f) {
        return CreateFontW(-MulDiv(int(f.size * 100), dpi, 7200), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                           GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, wide(f.name));
    }

    HWND hwndOf(const Control& c) const { return children[size_t(c.index())]; }

    // The colour behind a control: its container's, or the window's.
    int32_t behind(const Control& c) const {
        return c.container() ? c.container()->backColor() : form.backColor();
    }

    int rowHeight(const Control& c) const { return MulDiv(int(c.font().size * 100), dpi, 7200) + 6; }

    void create() {
        registerClass(wide(form.name()));
        registerClass(kFrameClass);
        HDC screen = GetDC(nullptr);
        dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);

        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
        RECT r{0, 0, px(form.scaleWidth()), px(form.scaleHeight())};
        AdjustWindowRectEx(&r, style, FALSE, 0);
        const int outerW = r.right - r.left, outerH = r.bottom - r.top;
        const int32_t clientW = form.scaleWidth(), clientH = form.scaleHeight();
        form.setFrameExtent(twips(outerW) - clientW, twips(outerH) - clientH);
        form.setClientSize(clientW, clientH);
        top = CreateWindowExW(0, wide(form.name()), wide(form.caption()), style, CW_USEDEFAULT, CW_USEDEFAULT, outerW,
                              outerH, nullptr, nullptr, GetModuleHandleW(nullptr), this);

        children.assign(form.controls().size(), nullptr);
        fonts.assign(form.controls().size(), nullptr);
        for (const auto& ref : form.controls()) createChild(*ref);
    }

    void createChild(Control& c) {
        HWND parent = c.container() ? hwndOf(*c.container()) : top;
        const wchar_t* cls = kFrameClass;
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (c.visible() ? WS_VISIBLE : 0);
        switch (c.kind()) {
            case ControlKind::Frame:
                style |= WS_CLIPCHILDREN;
                break;
            case ControlKind::Label:
                cls = L"STATIC";
                style |= SS_NOTIFY | SS_NOPREFIX | SS_LEFT;
                break;
            case ControlKind::ListBox:
                cls = L"LISTBOX";
                style |= WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
                if (c.style() == 1) style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
                break;
            case ControlKind::Shape:
                // Drawn by its container; the child only keeps the id and the place.
                style &= ~WS_VISIBLE;
                break;
        }
        HWND h = CreateWindowExW(0, cls, wide(c.caption()), style, px(c.left()), px(c.top()), px(c.width()),
                                 px(c.height()), parent, HMENU(INT_PTR(kFirstControlId + c.index())),
                                 GetModuleHandleW(nullptr), this);
        children[size_t(c.index())] = h;
        controlOf[h] = &c;
        fonts[size_t(c.index())] = makeFont(c.font());
        SendMessageW(h, WM_SETFONT, WPARAM(fonts[size_t(c.index())]), FALSE);
        if (c.kind() == ControlKind::Label || c.kind() == ControlKind::ListBox) {
            SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(this));
            original[h] = WNDPROC(SetWindowLongPtrW(h, GWLP_WNDPROC, LONG_PTR(childProc)));
        }
        if (c.kind() == ControlKind::ListBox)
            for (const auto& row : c.rows()) SendMessageW(h, LB_ADDSTRING, 0, LPARAM(wide(row)));
    }

    void suspendRedraw(HWND h) {
        if (redrawSuspended.insert(h).second) SendMessageW(h, WM_SETREDRAW, FALSE, 0);
        postApply();
    }

    void postApply() {
        if (applyPosted) return;
        applyPosted = true;
        PostMessageW(top, kApplyMessage, 0, 0);
    }

    void invalidate(Control& c) {
        HWND h = hwndOf(c);
        if (c.kind() == ControlKind::Label && c.backStyle() == 0) {
            // A transparent label shows its container: repaint that part of it.
            RECT r;
            GetWindowRect(h, &r);
            HWND parent = GetParent(h);
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
            RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        } else if (c.kind() == ControlKind::Shape) {
            InvalidateRect(GetParent(h), nullptr, TRUE);
        } else {
            InvalidateRect(h, nullptr, TRUE);
        }
    }

    // Captions and list rows changed since the last apply reach the screen here; a text
    // written twice in between ("" then the hint) costs nothing when it ends as it was.
    void apply() {
        applyPosted = false;
        for (Control* c : pendingCaptions) {
            HWND h = hwndOf(*c);
            const int n = GetWindowTextLengthW(h);
            std::wstring shown(size_t(n) + 1, L'\0');
            GetWindowTextW(h, shown.data(), n + 1);
            shown.resize(size_t(n));
            if (shown != wide(c->caption())) {
                SetWindowTextW(h, wide(c->caption()));
                invalidate(*c);
            }
        }
        pendingCaptions.clear();
        for (HWND h : redrawSuspended) {
            SendMessageW(h, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(h, nullptr, TRUE);
        }
        redrawSuspended.clear();
    }

    void syncListIndex(Control& c) {
        HWND h = hwndOf(c);
        SendMessageW(h, LB_SETCURSEL, WPARAM(c.listIndex()), 0);
    }

    void changed(Control* c, Change what, int32_t row) {
        if (!top) return;
        if (!c) {
            switch (what) {
                case Change::Caption: SetWindowTextW(top, wide(form.caption())); break;
                case Change::Colors: InvalidateRect(top, nullptr, TRUE); break;
                case Change::Geometry:
                    SetWindowPos(top, nullptr, 0, 0, px(form.width()), px(form.height()),
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                    break;
                default: break;
            }
            return;
        }
        HWND h = hwndOf(*c);
        switch (what) {
            case Change::Caption:
                if (c->kind() == ControlKind::ListBox) break;
                pendingCaptions.insert(c);
                postApply();
                break;
            case Change::Colors: invalidate(*c); break;
            case Change::Geometry:
                MoveWindow(h, px(c->left()), px(c->top()), px(c->width()), px(c->height()), TRUE);
                break;
            case Change::Visible:
                if (c->kind() != ControlKind::Shape) ShowWindow(h, c->visible() ? SW_SHOWNA : SW_HIDE);
                invalidate(*c);
                break;
            case Change::Enabled: EnableWindow(h, c->enabled()); break;
            case Change::Font: {
                HFONT old = fonts[size_t(c->index())];
                fonts[size_t(c->index())] = makeFont(c->font());
                SendMessageW(h, WM_SETFONT, WPARAM(fonts[size_t(c->index())]), TRUE);
                if (old) DeleteObject(old);
                break;
            }
            case Change::RowInserted:
                suspendRedraw(h);
                SendMessageW(h, LB_INSERTSTRING, WPARAM(row), LPARAM(wide(c->list(row))));
                break;
            case Change::RowRemoved:
                suspendRedraw(h);
                SendMessageW(h, LB_DELETESTRING, WPARAM(row), 0);
                break;
            case Change::RowsCleared:
                suspendRedraw(h);
                SendMessageW(h, LB_RESETCONTENT, 0, 0);
                break;
            case Change::RowText:
                suspendRedraw(h);
                SendMessageW(h, LB_DELETESTRING, WPARAM(row), 0);
                SendMessageW(h, LB_INSERTSTRING, WPARAM(row), LPARAM(wide(c->list(row))));
                syncListIndex(*c);
                break;
            case Change::Check: {
                RECT r;
                if (SendMessageW(h, LB_GETITEMRECT, WPARAM(row), LPARAM(&r)) != LB_ERR) InvalidateRect(h, &r, TRUE);
                break;
            }
            case Change::ListIndex: syncListIndex(*c); break;
            case Change::Focus:
                // Not before the window is on the screen: focusing a child of a hidden window
                // activates that window first (a round trip to the display), and showing it
                // focuses the active control anyway.
                if (form.visible() && IsWindowVisible(top)) SetFocus(h);
                break;
        }
    }

    // ---- Input ----

    Input mouseInput(InputKind kind, HWND h, Control* c, LPARAM lp) {
        const int x = short(LOWORD(lp)), y = short(HIWORD(lp));
        Input in{kind, c, float(twips(x)), float(twips(y))};
        if (c && c->kind() == ControlKind::ListBox) {
            const LRESULT hit = SendMessageW(h, LB_ITEMFROMPOINT, 0, lp);
            if (HIWORD(hit) == 0) {
                in.row = int32_t(LOWORD(hit));
                in.onBox = c->style() == 1 && x < rowHeight(*c);
            }
        }
        return in;
    }

    // A mouse message as model input.
    void mouse(HWND h, Control* c, UINT msg, LPARAM lp) {
        switch (msg) {
            case WM_MOUSEMOVE: form.input(mouseInput(InputKind::Move, h, c, lp)); break;
            case WM_LBUTTONDOWN: form.input(mouseInput(InputKind::Down, h, c, lp)); break;
            case WM_LBUTTONUP: form.input(mouseInput(InputKind::Up, h, c, lp)); break;
            case WM_LBUTTONDBLCLK: form.input(mouseInput(InputKind::DoubleClick, h, c, lp)); break;
            default: break;
        }
    }

    LRESULT colours(HWND h, UINT msg, HDC dc, HWND child) {
        auto it = controlOf.find(child);
        if (it == controlOf.end()) return DefWindowProcW(h, msg, WPARAM(dc), LPARAM(child));
        Control& c = *it->second;
        SetTextColor(dc, colourOf(c.foreColor()));
        if (c.kind() == ControlKind::Label && c.backStyle() == 0) {
            const COLORREF back = colourOf(behind(c));
            SetBkColor(dc, back);
            SetBkMode(dc, TRANSPARENT);
            return LRESULT(brush(back));
        }
        SetBkColor(dc, colourOf(c.backColor()));
        return LRESULT(brush(colourOf(c.backColor())));
    }

    void drawItem(const DRAWITEMSTRUCT& d) {
        auto it = controlOf.find(d.hwndItem);
        if (it == controlOf.end() || d.itemID == UINT(-1)) return;
        Control& c = *it->second;
        const int32_t row = int32_t(d.itemID);
        const bool current = (d.itemState & ODS_SELECTED) != 0;
        const COLORREF back = current ? GetSysColor(COLOR_HIGHLIGHT) : colourOf(c.backColor());
        FillRect(d.hDC, &d.rcItem, brush(back));
        const int box = d.rcItem.bottom - d.rcItem.top;
        RECT b{d.rcItem.left + 2, d.rcItem.top + 2, d.rcItem.left + box - 2, d.rcItem.bottom - 2};
        bool checked = false;
        if (row < c.listCount()) checked = c.selected(row);
        DrawFrameControl(d.hDC, &b, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
        const int n = int(SendMessageW(d.hwndItem, LB_GETTEXTLEN, d.itemID, 0));
        std::wstring text(size_t(n > 0 ? n : 0) + 1, L'\0');
        if (n > 0) SendMessageW(d.hwndItem, LB_GETTEXT, d.itemID, LPARAM(text.data()));
        text.resize(size_t(n > 0 ? n : 0));
        RECT t = d.rcItem;
        t.left += box + 2;
        SetBkMode(d.hDC, TRANSPARENT);
        SetTextColor(d.hDC, current ? GetSysColor(COLOR_HIGHLIGHTTEXT) : colourOf(c.foreColor()));
        DrawTextW(d.hDC, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }

    void paint(HWND h) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        auto it = controlOf.find(h);
        if (h == top) {
            FillRect(dc, &r, brush(colourOf(form.backColor())));
        } else if (it != controlOf.end()) {
            FillRect(dc, &r, brush(colourOf(it->second->backColor())));
            if (it->second->borderStyle() == 1) DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        }
        // Shapes are drawn by their container.
        for (const auto& ref : form.controls()) {
            const Control& s = *ref;
            if (s.kind() != ControlKind::Shape || !s.visible()) continue;
            if ((s.container() ? hwndOf(*s.container()) : top) != h) continue;
            RECT sr{px(s.left()), px(s.top()), px(s.left() + s.width()), px(s.top() + s.height())};
            if (s.backStyle() == 1) FillRect(dc, &sr, brush(colourOf(s.backColor())));
            FrameRect(dc, &sr, brush(colourOf(s.foreColor())));
        }
        EndPaint(h, &ps);
    }

    LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
            case WM_ERASEBKGND: return 1;  // WM_PAINT fills
            case WM_PAINT: paint(h); return 0;
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORLISTBOX: return colours(h, msg, HDC(wp), HWND(lp));
            case WM_MEASUREITEM: {
                auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
                const size_t i = size_t(m->CtlID - kFirstControlId);
                if (i < form.controls().size()) m->itemHeight = UINT(rowHeight(*form.controls()[i]));
                return TRUE;
            }
            case WM_DRAWITEM: drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lp)); return TRUE;
            case WM_MOUSEMOVE:
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_LBUTTONDBLCLK: {
                auto it = controlOf.find(h);
                mouse(h, h == top ? nullptr : (it == controlOf.end() ? nullptr : it->second), msg, lp);
                return 0;
            }
            case kApplyMessage: apply(); return 0;
            case kActivateMessage: form.activate(); return 0;
            case WM_CLOSE:
                form.queryUnload();
                form.hide();
                return 0;
            case WM_QUERYENDSESSION: form.queryUnload(); return TRUE;
            default: return DefWindowProcW(h, msg, wp, lp);
        }
    }
};

namespace {

LRESULT CALLBACK viewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(cs->lpCreateParams));
    }
    auto* impl = reinterpret_cast<Win32View::Impl*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!impl) return DefWindowProcW(h, msg, wp, lp);
    if (msg == WM_NCCREATE || msg == WM_CREATE) return DefWindowProcW(h, msg, wp, lp);
    return impl->handle(h, msg, wp, lp);
}

LRESULT CALLBACK childProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* impl = reinterpret_cast<Win32View::Impl*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    WNDPROC base = impl->original.at(h);
    switch (msg) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK: {
            // The control's own handling first (a list selects the row), then the model's.
            const LRESULT r = CallWindowProcW(base, h, msg, wp, lp);
            impl->mouse(h, impl->controlOf.at(h), msg, lp);
            return r;
        }
        case WM_KEYDOWN:
            if (wp == VK_SPACE) {
                impl->form.input({InputKind::Space, impl->controlOf.at(h)});
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            if (impl->controlOf.at(h)->kind() == ControlKind::Label) {
                // Labels fill themselves through WM_CTLCOLORSTATIC; a transparent one shows
                // its container's colour.
                RECT r;
                GetClientRect(h, &r);
                Control& c = *impl->controlOf.at(h);
                const int32_t back = c.backStyle() == 0 ? impl->behind(c) : c.backColor();
                FillRect(HDC(wp), &r, impl->brush(colourOf(back)));
                return 1;
            }
            break;
        default: break;
    }
    return CallWindowProcW(base, h, msg, wp, lp);
}

}  // namespace

Win32View::Win32View(Form& form) : impl_(std::make_unique<Impl>(form)) {
    impl_->create();
    form.setView(this);
}

Win32View::~Win32View() {
    impl_->form.setView(nullptr);
    if (impl_->top) DestroyWindow(impl_->top);
    for (auto& [colour, b] : impl_->brushes) DeleteObject(b);
    for (HFONT f : impl_->fonts)
        if (f) DeleteObject(f);
}

void* Win32View::window() const { return impl_->top; }
void* Win32View::controlWindow(const Control& control) const { return impl_->hwndOf(control); }
int Win32View::dpi() const { return impl_->dpi; }

void Win32View::changed(Control* control, Change what, int32_t row) { impl_->changed(control, what, row); }

void Win32View::flush() {
    impl_->apply();
    UpdateWindow(impl_->top);
    RedrawWindow(impl_->top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool Win32View::shown() {
    ShowWindow(impl_->top, SW_SHOW);
    UpdateWindow(impl_->top);
    if (Control* c = impl_->form.activeControl()) SetFocus(impl_->hwndOf(*c));
    PostMessageW(impl_->top, kActivateMessage, 0, 0);
    return true;
}

void Win32View::hidden() { ShowWindow(impl_->top, SW_HIDE); }

}  // namespace qm::window
