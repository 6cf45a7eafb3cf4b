// The command-line runner: one StartParamString carried out command by command, then the
// window or the end of the process as its header says.
#include <optional>

#include "assistant/common/my_class_startup.h"
#include "assistant/common/start_param.h"
#include "assistant/common/window_refs.h"
#include "assistant/common/wizard_binding.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

using vb::String;
using vb::Variant;

// The element `i` of a decoded slot; nullopt when the slot is no array or has no such index.
std::optional<Variant> element(const Variant& slot, int32_t i) {
    if (!slot.isArray()) return std::nullopt;
    const vb::Array& a = slot.array();
    if (a.dims() != 1 || i < a.lbound() || i > a.ubound()) return std::nullopt;
    return a.get(i);
}

// A header field as a truth value: "true"/"false" in any case, a number as CBool reads it;
// a field that is missing or reads as neither is true, so that its step runs.
bool headerTruth(const Variant& fields, int32_t index) {
    const std::optional<Variant> field = element(fields, index);
    if (!field) return true;
    const String text = vb::valueOr([&] { return vb::CStr(*field); }, String());
    if (vb::equalsIgnoreCase(text, u"true")) return true;
    if (vb::equalsIgnoreCase(text, u"false")) return false;
    if (!vb::IsNumeric(Variant(text))) return true;
    return vb::valueOr([&] { return vb::CBool(Variant(text)); }, true);
}

// The items of a value: cut at the value-list separator (not at all when the header has
// none); an empty value has none.
std::vector<String> valueItems(const Variant& value, const Variant& fields) {
    const String text = vb::valueOr([&] { return vb::CStr(value); }, String());
    if (text.empty()) return {};
    const std::optional<Variant> field = element(fields, kj::kFieldValueSeparator);
    const String separator = field ? vb::valueOr([&] { return vb::CStr(*field); }, String()) : String();
    if (separator.empty()) return {text};
    std::vector<String> items;
    const vb::Array cut = vb::Split(text, separator);
    for (int32_t i = cut.lbound(); i <= cut.ubound(); ++i) items.push_back(vb::CStr(cut.get(i)));
    return items;
}

void runCommand(const String& name, const Variant& value, const Variant& fields) {
    if (name == u"msgbox") {
        platform::messageBox(vb::CStr(value), platform::vbOKOnly);
        return;
    }
    if (name == u"inputbox") {
        platform::inputBox(vb::CStr(value));
        return;
    }
    int16_t action = 0;
    if (name == u"下载文件")
        action = 3;
    else if (name == u"归档文件")
        action = 2;
    else if (name == u"打开位置")
        action = 4;
    else if (name != u"执行操作")
        return;
    for (const String& item : valueItems(value, fields)) {
        vb::resume([&] {
            Variant text(item);
            if (action == 0) {
                Variant noPath{String()};
                callItemExecutor(text, noPath);
            } else {
                callListExecutor(text, action, Variant::nothing());
            }
        });
    }
}

}  // namespace

Variant MyClassStartup::set_启动参数控制qmHelper(String& command_2) {
    if (command_2.empty()) command_2 = kj::ownStartString();
    const Variant parts = kj::argSDecode(command_2);
    const vb::Array& slots = parts.array();
    const Variant fields = slots.get(kj::kStartFields);
    const Variant names = slots.get(kj::kStartNames);
    const Variant values = slots.get(kj::kStartValues);
    if (names.isArray()) {
        const vb::Array& list = names.array();
        for (int32_t i = list.lbound(); i <= list.ubound(); ++i) {
            // A command without a value (a lone name) does nothing, boxes included.
            const std::optional<Variant> value = element(values, i);
            if (!value) continue;
            vb::resume([&] { runCommand(vb::LCase(vb::CStr(list.get(i))), *value, fields); });
        }
    }
    if (headerTruth(fields, kj::kFieldShowWindow)) {
        vb::resume([&] {
            if (auto open = windowOpener()) open();
        });
        return {};
    }
    if (headerTruth(fields, kj::kFieldEndProcess)) platform::endOwnProcess(0);
    return {};
}

}  // namespace qm
