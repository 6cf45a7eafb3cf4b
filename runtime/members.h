// Member tables: how our own classes answer late-bound calls by name.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "runtime/error.h"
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

    // A property read by get(self) and assigned by let(self, value), each a member function or
    // a callable. Any call but an assignment (Let, Set) reads; an assignment passes the value
    // VB puts last (449 when there is none) and answers Empty. The setter converts the value,
    // so that a value of the wrong type raises the class's own error.
    template <class Get, class Let>
    MemberTable& property(StringView name, Get get, Let let) {
        return add(name, [get = std::move(get), let = std::move(let)](Self& self, CallKind kind,
                                                                      Args args) -> Variant {
            if (kind == CallKind::Let || kind == CallKind::Set) {
                if (args.empty()) raise(err::ArgumentNotOptional);
                std::invoke(let, self, args.back());
                return {};
            }
            return std::invoke(get, self);
        });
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
