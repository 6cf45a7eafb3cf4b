// The browser component's List object: an ordered list of values counted from 1, with a
// bulk append, an ascending sort and the values as an array.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/variant.h"

namespace vb {

class List : public Object {
public:
    static Ref<List> create();

    String typeName() const override { return u"List"; }
    // Members: Add, AddRange, Count, Item (the default member, read and written), Set,
    // Sort, Values.
    Variant invoke(StringView name, CallKind kind, Args args) override;

    void add(Variant value) { values_.push_back(std::move(value)); }
    // Appends every element of an array (in storage order: the first index varies
    // fastest), every item of a Collection, or every value of another List (the list
    // itself included). Anything else raises 13.
    void addRange(const Variant& source);

    // Item(position) / Set(position, value), positions from 1 (9 outside 1 to Count).
    const Variant& item(int32_t position) const;
    void set(int32_t position, Variant value);

    int32_t count() const noexcept { return int32_t(values_.size()); }

    // Ascending and stable. Numbers (every numeric subtype, Boolean, Date) and texts that
    // read as a decimal number ("10", " -2.5", "1e3") compare by value, so that the
    // positions "9" and "10" come out as 9, 10; they come before the other texts, which
    // compare by code unit. Empty and Null come first, objects, arrays and error values
    // last, each group in its original order.
    List& sort();

    // The values as a zero-based Variant() (upper bound -1 when the list is empty).
    Array values() const;
    const std::vector<Variant>& data() const noexcept { return values_; }

    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

private:
    List() = default;

    std::vector<Variant> values_;
};

}  // namespace vb
