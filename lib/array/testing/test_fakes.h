// Stand-ins for the host objects the library code looks at, shared by the tests of
// lib/array and lib/files. Header-only and included by tests alone.
#pragma once

#include <utility>
#include <vector>

#include "runtime/object.h"
#include "runtime/variant.h"

namespace qm {

// A spreadsheet range as the library sees one: type name "Range" and a Value member that
// gives the values of its cells.
class FakeRange : public vb::Object {
public:
    explicit FakeRange(vb::Variant value) : value_(std::move(value)) {}
    vb::String typeName() const override { return u"Range"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        if (name == u"Value" && kind == vb::CallKind::Get) return value_;
        return Object::invoke(name, kind, args);
    }

private:
    vb::Variant value_;
};

inline vb::Variant rangeOf(vb::Variant value) {
    return vb::Variant(vb::makeRef<FakeRange>(std::move(value)));
}

// A SeleniumBasic list: only its type name matters to the library, whatever it holds.
class FakeList : public vb::Object {
public:
    explicit FakeList(std::vector<vb::Variant> items = {}) : items_(std::move(items)) {}
    vb::String typeName() const override { return u"List"; }

private:
    std::vector<vb::Variant> items_;
};

}  // namespace qm
