// Member tables: how our own classes answer late-bound calls by name.
#pragma once

#include <functional>
#include <vector>

#include "runtime/object.h"
#include "runtime/variant.h"

namespace vb {

// A table of members for a class of ours: names compared ignoring case as VB does.
template <class Self>
class MemberTable {
public:
    using Fn = std::function<Variant(Self&, CallKind, Args)>;

    MemberTable& add(StringView name, Fn fn) {
        entries_.push_back({String(name), std::move(fn)});
        return *this;
    }

    // Raises 438 when no member has the name.
    Variant dispatch(Self& self, StringView name, CallKind kind, Args args) const;

    bool has(StringView name) const {
        for (const auto& e : entries_)
            if (equalsIgnoreCase(e.name, name)) return true;
        return false;
    }

private:
    struct Entry {
        String name;
        Fn fn;
    };
    std::vector<Entry> entries_;
};

template <class Self>
Variant MemberTable<Self>::dispatch(Self& self, StringView name, CallKind kind, Args args) const {
    for (const auto& e : entries_)
        if (equalsIgnoreCase(e.name, name)) return e.fn(self, kind, args);
    raiseNoSuchMember(name);
}

}  // namespace vb
