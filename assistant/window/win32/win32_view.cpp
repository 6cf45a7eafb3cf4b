#include "assistant/window/win32/win32_view.h"

#include <windows.h>

#include <climits>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/win32/win32_support.h"

namespace qm::window {

namespace {

using platform::win32::wide;

// Posted to the top-level window: apply the deferred changes; run Activate after painting.
constexpr UINT kApplyMessage = WM_APP + 1;
constexpr UINT kActivateMessage = WM_APP + 2;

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
    std::vector<HWND> children;  // by control index; a list's only
    std::unordered_map<HWND, Control*> controlOf;
    std::unordered_map<HWND, WNDPROC> original;
    std::map<COLORREF, HBRUSH> brushes;
    std::vector<HFONT> fonts;  // by control index; none for a frame or a shape
    // What a drawn control last put on the screen: its rectangle in the window (set by each
    // paint, since a frame's move carries what it holds) and, for a label, its text. Both are
    // what a change must wipe before the new state is drawn.
    std::vector<RECT> places;
    std::vector<vb::String> shownTexts;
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
                           DEFAULT_PITCH | FF_DONTCARE, wide(f.name).c_str());
    }

    HWND hwndOf(const Control& c) const { return children[size_t(c.index())]; }

    // Only a list is a window of its own. Frames, labels and shapes are drawn by the window
    // itself: under Wine each child window costs its creation and a redraw of its own every
    // time the window is shown, which was most of this window's start.
    static bool windowed(const Control& c) { return c.kind() == ControlKind::ListBox; }
    static bool hasText(const Control& c) { return c.kind() == ControlKind::Label || c.kind() == ControlKind::ListBox; }

    // A control's rectangle in the window's client area: its offsets added up through its
    // frames, each rounded to pixels on its own as nested windows would be.
    RECT placeOf(const Control& c) const {
        int x = px(c.left()), y = px(c.top());
        for (const Control* f = c.container(); f; f = f->container()) {
            x += px(f->left());
            y += px(f->top());
        }
        return {x, y, x + px(c.width()), y + px(c.height())};
    }
    // The part of the window a control may show in: its frames clip it (the window's own
    // edges clip every child anyway, also while the window is folded).
    RECT clipOf(const Control& c) const {
        RECT clip{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
        for (const Control* f = c.container(); f; f = f->container()) {
            const RECT r = placeOf(*f);
            IntersectRect(&clip, &clip, &r);
        }
        return clip;
    }
    // Shown and taking input only while its frames are too.
    static bool shownWithFrames(const Control& c) {
        for (const Control* f = &c; f; f = f->container())
            if (!f->visible()) return false;
        return true;
    }
    static bool enabledWithFrames(const Control& c) {
        for (const Control* f = &c; f; f = f->container())
            if (!f->enabled()) return false;
        return true;
    }
    static int depth(const Control& c) {
        int d = 0;
        for (const Control* f = c.container(); f; f = f->container()) ++d;
        return d;
    }

    int rowHeight(const Control& c) const { return MulDiv(int(c.font().size * 100), dpi, 7200) + 6; }

    void create() {
        registerClass(wide(form.name()).c_str());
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
        top = CreateWindowExW(0, wide(form.name()).c_str(), wide(form.caption()).c_str(), style, CW_USEDEFAULT,
                              CW_USEDEFAULT, outerW, outerH, nullptr, nullptr, GetModuleHandleW(nullptr), this);

        const size_t n = form.controls().size();
        children.assign(n, nullptr);
        fonts.assign(n, nullptr);
        places.assign(n, RECT{});
        shownTexts.assign(n, vb::String());
        for (const auto& ref : form.controls()) {
            Control& c = *ref;
            if (hasText(c)) fonts[size_t(c.index())] = makeFont(c.font());
            if (windowed(c)) {
                createList(c);
            } else {
                places[size_t(c.index())] = placeOf(c);
                shownTexts[size_t(c.index())] = c.caption();
            }
        }
    }

    void createList(Control& c) {
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        if (c.style() == 1) style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
        if (shownWithFrames(c)) style |= WS_VISIBLE;
        if (!enabledWithFrames(c)) style |= WS_DISABLED;
        const RECT r = placeOf(c);
        HWND h = CreateWindowExW(0, L"LISTBOX", L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, top,
                                 HMENU(INT_PTR(kFirstControlId + c.index())), GetModuleHandleW(nullptr), this);
        children[size_t(c.index())] = h;
        controlOf[h] = &c;
        SendMessageW(h, WM_SETFONT, WPARAM(fonts[size_t(c.index())]), FALSE);
        SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(this));
        original[h] = WNDPROC(SetWindowLongPtrW(h, GWLP_WNDPROC, LONG_PTR(childProc)));
        for (const auto& row : c.rows()) SendMessageW(h, LB_ADDSTRING, 0, LPARAM(wide(row).c_str()));
        clipList(c, FALSE);
    }

    // A list is cut to its frames: the lists here reach past their frames' edges so that the
    // frames hide their borders.
    void clipList(const Control& c, BOOL redraw) {
        const RECT r = placeOf(c), clip = clipOf(c);
        RECT seen;
        IntersectRect(&seen, &r, &clip);
        // The region becomes the window's own.
        HRGN region = EqualRect(&seen, &r) ? nullptr
                                           : CreateRectRgn(seen.left - r.left, seen.top - r.top, seen.right - r.left,
                                                           seen.bottom - r.top);
        if (region || redraw) SetWindowRgn(hwndOf(c), region, redraw);
    }

    // A list where its frames put it now, shown and enabled as they are.
    void placeList(const Control& c) {
        HWND h = hwndOf(c);
        const RECT r = placeOf(c);
        SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        clipList(c, TRUE);
        EnableWindow(h, enabledWithFrames(c));
        const bool show = shownWithFrames(c);
        if (show != ((GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0)) ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
    }

    // After a frame moved, appeared or went: the lists inside it follow.
    void placeListsWithin(const Control& frame) {
        for (const auto& ref : form.controls()) {
            if (!windowed(*ref)) continue;
            for (const Control* f = ref->container(); f; f = f->container())
                if (f == &frame) {
                    placeList(*ref);
                    break;
                }
        }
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
        if (windowed(c)) {
            InvalidateRect(hwndOf(c), nullptr, TRUE);
            return;
        }
        // The window repaints where the control was and where it is now; a frame's rectangle
        // holds everything drawn inside it.
        RECT& shown = places[size_t(c.index())];
        const RECT now = placeOf(c);
        InvalidateRect(top, &shown, FALSE);
        if (!EqualRect(&shown, &now)) InvalidateRect(top, &now, FALSE);
        shown = now;
    }

    // Captions and list rows changed since the last apply reach the screen here; a text
    // written twice in between ("" then the hint) costs nothing when it ends as it was.
    void apply() {
        applyPosted = false;
        for (Control* c : pendingCaptions) {
            vb::String& shown = shownTexts[size_t(c->index())];
            if (shown == c->caption()) continue;
            shown = c->caption();
            // A frame here shows no caption.
            if (c->kind() == ControlKind::Label) invalidate(*c);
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
                case Change::Caption: SetWindowTextW(top, wide(form.caption()).c_str()); break;
                case Change::Colors: InvalidateRect(top, nullptr, TRUE); break;
                case Change::Geometry:
                    SetWindowPos(top, nullptr, 0, 0, px(form.width()), px(form.height()),
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                    break;
                default: break;
            }
            return;
        }
        if (!windowed(*c)) {
            switch (what) {
                case Change::Caption:
                    pendingCaptions.insert(c);
                    postApply();
                    break;
                case Change::Font:
                    if (hasText(*c)) replaceFont(*c);
                    invalidate(*c);
                    break;
                case Change::Geometry:
                case Change::Visible:
                case Change::Enabled:
                    invalidate(*c);
                    if (c->kind() == ControlKind::Frame) placeListsWithin(*c);
                    break;
                case Change::Colors: invalidate(*c); break;
                default: break;  // rows, checks and focus are a list's
            }
            return;
        }
        HWND h = hwndOf(*c);
        switch (what) {
            case Change::Caption: break;  // a list shows its rows
            case Change::Colors: invalidate(*c); break;
            case Change::Geometry:
            case Change::Visible:
            case Change::Enabled: placeList(*c); break;
            case Change::Font:
                replaceFont(*c);
                SendMessageW(h, WM_SETFONT, WPARAM(fonts[size_t(c->index())]), TRUE);
                break;
            case Change::RowInserted:
                suspendRedraw(h);
                SendMessageW(h, LB_INSERTSTRING, WPARAM(row), LPARAM(wide(c->list(row)).c_str()));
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
                SendMessageW(h, LB_INSERTSTRING, WPARAM(row), LPARAM(wide(c->list(row)).c_str()));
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

    void replaceFont(const Control& c) {
        HFONT old = fonts[size_t(c.index())];
        fonts[size_t(c.index())] = makeFont(c.font());
        if (old) DeleteObject(old);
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

    // The drawn control under a point of the window that takes the mouse: the deepest one, a
    // frame above a label beside it as a window lies above what its container draws, and of
    // two alike the first in the form's order. Hidden and disabled controls, their contents
    // and shapes let the mouse through to what lies below.
    Control* controlAt(POINT at) const {
        Control* found = nullptr;
        int rank = -1;
        for (const auto& ref : form.controls()) {
            Control& c = *ref;
            if (c.kind() != ControlKind::Label && c.kind() != ControlKind::Frame) continue;
            if (!shownWithFrames(c) || !enabledWithFrames(c)) continue;
            const RECT r = placeOf(c), clip = clipOf(c);
            if (!PtInRect(&r, at) || !PtInRect(&clip, at)) continue;
            const int cRank = depth(c) * 2 + (c.kind() == ControlKind::Frame ? 1 : 0);
            if (cRank > rank) {
                found = &c;
                rank = cRank;
            }
        }
        return found;
    }

    LRESULT colours(HWND h, UINT msg, HDC dc, HWND child) {
        auto it = controlOf.find(child);
        if (it == controlOf.end()) return DefWindowProcW(h, msg, WPARAM(dc), LPARAM(child));
        Control& c = *it->second;
        SetTextColor(dc, colourOf(c.foreColor()));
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

    void paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(top, &ps);
        RECT r;
        GetClientRect(top, &r);
        FillRect(dc, &r, brush(colourOf(form.backColor())));
        drawContents(dc, nullptr);
        EndPaint(top, &ps);
    }

    // What lies in a frame, or on the window: shapes, then labels, then frames above them as
    // windows would lie, each frame's contents cut to it.
    void drawContents(HDC dc, const Control* container) {
        for (const auto& ref : form.controls()) {
            const Control& s = *ref;
            if (s.kind() != ControlKind::Shape || s.container() != container || !s.visible()) continue;
            const RECT& sr = placeNow(s);
            if (!RectVisible(dc, &sr)) continue;
            if (s.backStyle() == 1) FillRect(dc, &sr, brush(colourOf(s.backColor())));
            FrameRect(dc, &sr, brush(colourOf(s.foreColor())));
        }
        for (const auto& ref : form.controls()) {
            const Control& l = *ref;
            if (l.kind() == ControlKind::Label && l.container() == container && l.visible()) drawLabel(dc, l);
        }
        for (const auto& ref : form.controls()) {
            const Control& f = *ref;
            if (f.kind() != ControlKind::Frame || f.container() != container || !f.visible()) continue;
            const RECT& fr = placeNow(f);
            if (!RectVisible(dc, &fr)) continue;
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
            FillRect(dc, &fr, brush(colourOf(f.backColor())));
            if (f.borderStyle() == 1) {
                RECT edge = fr;
                DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
            }
            drawContents(dc, &f);
            RestoreDC(dc, saved);
        }
    }

    // Where a drawn control goes in this paint, kept as the place it was last drawn.
    const RECT& placeNow(const Control& c) { return places[size_t(c.index())] = placeOf(c); }

    // A label as a static text control draws one: its back colour unless transparent, then
    // the text from the top left, broken at words and line feeds, clipped to its rectangle.
    void drawLabel(HDC dc, const Control& l) {
        RECT r = placeNow(l);
        if (!RectVisible(dc, &r)) return;
        if (l.backStyle() == 1) FillRect(dc, &r, brush(colourOf(l.backColor())));
        const vb::String& text = shownTexts[size_t(l.index())];
        if (text.empty()) return;
        HGDIOBJ old = SelectObject(dc, fonts[size_t(l.index())]);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, l.enabled() ? colourOf(l.foreColor()) : GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, wide(text).c_str(), int(text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        SelectObject(dc, old);
    }

    LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
            case WM_ERASEBKGND: return 1;  // WM_PAINT fills
            case WM_PAINT: paint(); return 0;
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
                const POINT at{short(LOWORD(lp)), short(HIWORD(lp))};
                Control* c = controlAt(at);
                if (!c) {
                    mouse(h, nullptr, msg, lp);
                    return 0;
                }
                const RECT r = placeOf(*c);
                mouse(nullptr, c, msg, MAKELPARAM(at.x - r.left, at.y - r.top));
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

Win32View::Place Win32View::placeOnWindow(const Control& control) const {
    const RECT r = impl_->placeOf(control);
    return {r.left, r.top, r.right, r.bottom};
}

vb::String Win32View::shownText(const Control& control) const {
    if (Impl::windowed(control)) return vb::String();
    return impl_->shownTexts[size_t(control.index())];
}

void* Win32View::controlFont(const Control& control) const { return impl_->fonts[size_t(control.index())]; }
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
    if (Control* c = impl_->form.activeControl())
        if (HWND h = impl_->hwndOf(*c)) SetFocus(h);
    PostMessageW(impl_->top, kActivateMessage, 0, 0);
    return true;
}

void Win32View::hidden() { ShowWindow(impl_->top, SW_HIDE); }

}  // namespace qm::window
