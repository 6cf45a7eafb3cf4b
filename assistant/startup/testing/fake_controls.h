// Stand-ins for a form and its controls as the check-mark helpers and the browser set-up
// reach them by late binding: a control of any type name with the properties it was given
// (reading another raises 438, as a control without it does), and a form whose Controls is
// a Collection of them. Header-only; tests alone include it.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/variant.h"

namespace qm::testing {

class FakeControl : public vb::Object {
public:
    FakeControl(vb::String type, std::map<vb::String, vb::Variant> properties)
        : properties(std::move(properties)), type_(std::move(type)) {}
    vb::String typeName() const override { return type_; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        for (auto& [key, value] : properties) {
            if (!vb::equalsIgnoreCase(key, name)) continue;
            if (kind == vb::CallKind::Let && !args.empty()) {
                value = args.back();
                writes.emplace_back(key, value);
                return {};
            }
            return value;
        }
        vb::raiseNoSuchMember(name);
    }
    vb::Variant get(const vb::String& name) const { return properties.at(name); }

    std::map<vb::String, vb::Variant> properties;
    std::vector<std::pair<vb::String, vb::Variant>> writes;

private:
    vb::String type_;
};

class FakeForm : public vb::Object {
public:
    vb::String typeName() const override { return u"FakeForm"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args) override {
        if (vb::equalsIgnoreCase(name, u"Controls") && kind != vb::CallKind::Let) return vb::Variant(controls);
        vb::raiseNoSuchMember(name);
    }
    // Adds a control; the form keeps it.
    vb::Ref<FakeControl> add(vb::String type, std::map<vb::String, vb::Variant> properties) {
        auto c = vb::makeRef<FakeControl>(std::move(type), std::move(properties));
        controls->add(vb::Variant(vb::ObjectRef(c)));
        return c;
    }
    vb::Ref<vb::Collection> controls = vb::Collection::create();
};

}  // namespace qm::testing
