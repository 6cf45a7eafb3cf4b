/*
 * Keeps the window references and the window opener as function-local statics, shared
 * process-wide.
 */
#include "assistant/common/window_refs.h"

namespace qm {

vb::Variant& oUF() {
    static vb::Variant form = vb::Variant::nothing();
    return form;
}

vb::Variant& CurrentForm() {
    static vb::Variant form = vb::Variant::nothing();
    return form;
}

void setWindowReferences(const vb::Variant& form) {
    CurrentForm() = form;
    // Copied from CurrentForm, so both hold one value.
    oUF() = CurrentForm();
}

std::function<void()>& windowOpener() {
    static std::function<void()> opener;
    return opener;
}

}  // namespace qm
