/*
 * Implements the host access on the shared xlApp: the overloads without a host pass xlApp to the
 * host forms, and every call reaches the host by name through callByName. The gate is checked
 * before Evaluate, WorksheetFunction is fetched afresh for each call, and hostSelectionValue calls
 * get_xls every time rather than only when no host is attached.
 */
#include "lib/condition/host_access.h"

#include <vector>

#include "lib/environment/my_class_environment.h"
#include "lib/condition/evaluate_gate.h"

namespace qm::evaluate {

// An object Variant holding Nothing counts as no host.
bool hasHost() { return xlApp.isObject() && !xlApp.isNothing(); }

void ensureHost() {
    if (!hasHost()) myClassEnvironment().get_xls(0, true);
}

vb::Variant hostEvaluate(const vb::Variant& host, vb::StringView formula) {
    if (!formulaPassesGate(formula)) return gateRefusal();
    return vb::callByName(host, u"Evaluate", vb::CallKind::Method, {vb::Variant(formula)});
}

vb::Variant hostEvaluate(vb::StringView formula) { return hostEvaluate(xlApp, formula); }

vb::Variant hostWorksheet(const vb::Variant& host, vb::StringView member,
                          std::initializer_list<vb::String> args) {
    const vb::Variant functions = vb::callByName(host, u"WorksheetFunction", vb::CallKind::Get, {});
    std::vector<vb::Variant> values;
    for (const auto& a : args) values.emplace_back(a);
    return vb::callByName(functions, member, vb::CallKind::Method, vb::Args(values));
}

vb::Variant hostWorksheet(vb::StringView member, std::initializer_list<vb::String> args) {
    return hostWorksheet(xlApp, member, args);
}

vb::Variant hostSelectionValue() {
    myClassEnvironment().get_xls(0, true);
    const vb::Variant selection = vb::callByName(xlApp, u"Selection", vb::CallKind::Get, {});
    return vb::callByName(selection, u"Value", vb::CallKind::Get, {});
}

}  // namespace qm::evaluate
