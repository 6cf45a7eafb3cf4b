/*
 * Hover help and the fold toggle for the window, both worked late-bound through callByName on
 * whatever Variant they are handed. Each property read or write is wrapped in vb::resume, so a
 * failing call is skipped and the rest goes on. Both methods act through one process-wide
 * instance, made on first use.
 */
#include "assistant/window/my_class_window.h"

#include "assistant/common/window_refs.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

constexpr vb::StringView kHintMarker = u"提示语：";

// The text between the first marker and the next one (or the end).
vb::String hintOf(vb::StringView tag) {
    // Example: the Tag "x提示语：a<br>b提示语：c" yields "a<br>b". With no second marker, the rest of the
    // Tag is taken.
    const size_t first = tag.find(kHintMarker);
    if (first == vb::StringView::npos) return {};
    const size_t from = first + kHintMarker.size();
    const size_t next = tag.find(kHintMarker, from);
    return vb::String(tag.substr(from, next == vb::StringView::npos ? vb::StringView::npos : next - from));
}

}  // namespace

void MyClassWindow::form_控件MouseMove判断(const vb::Variant& ele) {
    if (!oUF().isObject() || oUF().isNothing()) return;
    vb::String tag;
    // If the Tag cannot be read, it stays empty, so the welcome text is shown instead.
    vb::resume([&] { tag = vb::CStr(vb::callByName(ele, u"Tag", vb::CallKind::Get, {})); });
    const vb::String hint = hintOf(tag);
    vb::String text;
    if (hint.empty()) {
        vb::resume([&] { if (welcomeText) text = welcomeText(); });
    } else {
        text = vb::Replace(hint, u"<br>", u"\n");
    }
    vb::resume([&] {
        const vb::Variant label = vb::callByName(oUF(), u"Controls", vb::CallKind::Get, {vb::Variant(u"Label2")});
        vb::callByName(label, u"Caption", vb::CallKind::Let, {vb::Variant(u"")});
        vb::callByName(label, u"Caption", vb::CallKind::Let, {vb::Variant(text)});
    });
}

void MyClassWindow::form_缩放窗体(const vb::Variant& uf, int32_t height, int32_t width) {
    vb::resume([&] {
        // The height alone decides the state. A window 900 high counts as folded and opens to
        // `height` by `width`; one 1000 or taller folds.
        const bool folded = vb::CDbl(vb::callByName(uf, u"Height", vb::CallKind::Get, {})) < 1000;
        vb::callByName(uf, u"Height", vb::CallKind::Let, {vb::Variant(folded ? height : 900)});
        vb::callByName(uf, u"Width", vb::CallKind::Let, {vb::Variant(folded ? width : 2400)});
    });
}

MyClassWindow& myClassWindow() {
    static MyClassWindow instance;
    return instance;
}

}  // namespace qm
