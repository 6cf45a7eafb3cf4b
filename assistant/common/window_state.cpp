// form_is_oUF关闭 and form_is_窗体启动完成: the tests of the assistant's window that end
// waits when it has gone and tell the catalogue whether it is up.
#include "assistant/common/window_state.h"

#include "assistant/common/window_refs.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {

bool MyClassWindowState::form_is_oUF关闭() {
    // A window that is gone (or was never made) cannot tell its name.
    return !vb::resume([] { vb::callByName(oUF(), u"Name", vb::CallKind::Get, {}); });
}

vb::Variant MyClassWindowState::form_is_窗体启动完成(vb::Variant& uf) {
    if (uf.isNothing() || uf.isEmpty() || uf.isMissing()) uf = oUF();
    bool up = false;
    vb::resume([&] {
        if (uf.isNothing() || uf.isEmpty()) return;
        if (!vb::CBool(vb::callByName(uf, u"Visible", vb::CallKind::Get, {}))) return;
        const vb::Variant active = vb::callByName(uf, u"ActiveControl", vb::CallKind::Get, {});
        // VB's "Is Nothing" on a value that holds no object fails, and a failing read is false.
        up = active.isObject() && !active.isNothing();
    });
    return vb::Variant(up);
}

vb::Variant MyClassWindowState::form_is_窗体启动完成(vb::Variant&& uf) {
    vb::Variant window = std::move(uf);
    return form_is_窗体启动完成(window);
}

MyClassWindowState& myClassWindowState() {
    static MyClassWindowState instance;
    return instance;
}

}  // namespace qm
