#include "assistant/common/wizard_binding.h"

namespace qm {

WizardBinding& wizardBinding() {
    static WizardBinding binding;
    return binding;
}

// Each call copies the routine first: a routine may rebind the binding while it runs.
void callWizardEntry(vb::Variant& itemName, int16_t mode, const vb::Variant& list) {
    if (auto f = wizardBinding().set_Tavrel软件安装向导) f(itemName, mode, list);
}

void callItemExecutor(vb::Variant& itemName, vb::Variant& qmPath) {
    if (auto f = wizardBinding().set_Tavrel软件安装向导_2) f(itemName, qmPath);
}

void callListDispatcher(const vb::Variant& list, int16_t mode) {
    if (auto f = wizardBinding().form_列表框点击处理qmHelper) f(list, mode);
}

void callListExecutor(vb::Variant& text, int16_t action, const vb::Variant& list) {
    if (auto f = wizardBinding().form_列表框点击处理qmHelper_2) f(text, action, list);
}

}  // namespace qm
