// Stand-ins for a form and its controls as the check-mark helpers and the browser set-up
// reach them by late binding: a control of any type name with the properties it was given
// (reading another raises 438, as a control without it does), and a form whose Controls is
// a Collection of them. Header-only; tests alone include it.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "runtime/array.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/error.h"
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

// A list control of another host as late binding sees it: ListCount, List(i) and, without
// an index, the whole List as a table (rows and one column from 0), AddItem, Clear, Name and
// Caption; Selected(i) only when `hasSelected` (a combo box has none: 438). Rows named in
// `unreadable` raise 5 when read.
class FakeList : public vb::Object {
public:
    FakeList(vb::String type, std::vector<vb::String> rows, bool hasSelected = true)
        : rows(std::move(rows)), hasSelected(hasSelected), type_(std::move(type)) {
        checked.assign(this->rows.size(), 0);
    }
    vb::String typeName() const override { return type_; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        auto row = [&]() -> size_t {
            const int32_t i = vb::CLng(vb::argAt(args, 0));
            if (i < 0 || size_t(i) >= rows.size()) vb::raise(381);
            return size_t(i);
        };
        if (vb::equalsIgnoreCase(name, u"ListCount")) return vb::Variant(int32_t(rows.size()));
        if (vb::equalsIgnoreCase(name, u"List")) {
            if (args.empty()) {
                vb::Array whole(vb::vbVariant, {vb::Bound{0, int32_t(rows.size()) - 1}, vb::Bound{0, 0}});
                for (size_t i = 0; i < rows.size(); ++i) whole.set(int32_t(i), 0, vb::Variant(rows[i]));
                return vb::Variant(std::move(whole));
            }
            const size_t i = row();
            for (size_t u : unreadable)
                if (u == i) vb::raise(5);
            return vb::Variant(rows[i]);
        }
        if (hasSelected && vb::equalsIgnoreCase(name, u"Selected")) {
            const size_t i = row();
            if (kind == vb::CallKind::Let) {
                checked[i] = vb::CBool(args.back());
                return {};
            }
            return vb::Variant(checked[i] != 0);
        }
        if (vb::equalsIgnoreCase(name, u"AddItem")) {
            if (!rejected.empty() && rejected == vb::CStr(vb::argAt(args, 0))) vb::raise(5);
            rows.push_back(vb::CStr(vb::argAt(args, 0)));
            checked.push_back(0);
            return {};
        }
        if (vb::equalsIgnoreCase(name, u"Clear")) {
            rows.clear();
            checked.clear();
            return {};
        }
        if (vb::equalsIgnoreCase(name, u"Name")) return vb::Variant(type_ + u"1");
        if (vb::equalsIgnoreCase(name, u"Caption")) {
            if (kind == vb::CallKind::Let) {
                caption = vb::CStr(args.back());
                return {};
            }
            return vb::Variant(caption);
        }
        vb::raiseNoSuchMember(name);
    }

    std::vector<vb::String> rows;
    std::vector<char> checked;
    std::vector<size_t> unreadable;
    vb::String rejected;  // AddItem of this text raises
    vb::String caption;
    bool hasSelected;

private:
    vb::String type_;
};

}  // namespace qm::testing
