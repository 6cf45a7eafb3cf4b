// Where the window and the command-line runner reach the set-up wizard and the list
// executor without knowing where they are built: each routine is bound once at start-up (a
// test binds recorders). A routine that is not bound does nothing, so a button whose routine
// is missing still shows and restores its busy caption.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/variant.h"

namespace qm {

struct WizardBinding {
    // The wizard entry: items from `itemName`, or from `list`'s rows in mode 2 with an empty
    // `itemName`; each handed to the configuration-item executor.
    std::function<void(vb::Variant& itemName, int16_t mode, const vb::Variant& list)> set_Tavrel软件安装向导;
    // The configuration-item executor: one item, with the main folder's path or empty.
    std::function<void(vb::Variant& itemName, vb::Variant& qmPath)> set_Tavrel软件安装向导_2;
    // The list dispatcher: mode 1 the help of `list`'s current row, other modes its rows
    // handed to the executor below.
    std::function<void(const vb::Variant& list, int16_t mode)> form_列表框点击处理qmHelper;
    // The list executor: download, archive or open the items of `list`'s rows, or of `text`.
    std::function<void(vb::Variant& text, int16_t action, const vb::Variant& list)> form_列表框点击处理qmHelper_2;
};

// The process-wide binding.
WizardBinding& wizardBinding();

// Calls through the binding; an unbound routine does nothing.
void callWizardEntry(vb::Variant& itemName, int16_t mode, const vb::Variant& list);
void callItemExecutor(vb::Variant& itemName, vb::Variant& qmPath);
void callListDispatcher(const vb::Variant& list, int16_t mode);
void callListExecutor(vb::Variant& text, int16_t action, const vb::Variant& list);

// Puts a binding in place for the life of a scope (tests), restoring the one before.
class ScopedWizardBinding {
public:
    explicit ScopedWizardBinding(WizardBinding binding) : saved_(std::move(wizardBinding())) {
        wizardBinding() = std::move(binding);
    }
    ~ScopedWizardBinding() { wizardBinding() = std::move(saved_); }
    ScopedWizardBinding(const ScopedWizardBinding&) = delete;
    ScopedWizardBinding& operator=(const ScopedWizardBinding&) = delete;

private:
    WizardBinding saved_;
};

}  // namespace qm
