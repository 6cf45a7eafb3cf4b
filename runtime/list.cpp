/*
 * Implements a late-bound List object: a vector of Variants addressed from 1, filled one value at
 * a time or in bulk from an array, a Collection or another List, and sorted by a key computed once
 * per value. Sorting maps each value to a group plus a number or text, stable-sorts a vector of
 * indexes by those keys, then moves the values into the new order, so the Variants themselves are
 * never compared. invoke answers calls by name through a member table built on first use; Item and
 * the empty name share one handler, so the default member both reads and assigns.
 */
#include "runtime/list.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/members.h"

namespace vb {

namespace {

// A missing position raises ArgumentNotOptional and an object or array raises TypeMismatch before
// any conversion is tried.
int32_t positionFrom(const Variant& v) {
    if (v.isMissing()) raise(err::ArgumentNotOptional);
    if (v.isObject() || v.isArray()) raise(err::TypeMismatch);
    return CLng(v);
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// A text that is a plain decimal number: blanks around, a sign, digits with an optional
// decimal point, an optional exponent. Grouping commas, &H and currency signs do not count.
bool decimalNumberIn(StringView text, double& value) {
    // b and e shrink the view to the text without leading and trailing spaces or tabs, so "  -2.5
    // " becomes "-2.5".
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    // An empty text, or one longer than 400 units after trimming, is refused without being parsed.
    if (b == e || e - b > 400) return false;
    std::string ascii;
    ascii.reserve(e - b);
    for (size_t i = b; i < e; ++i) {
        char16_t c = text[i];
        // Any code unit outside ASCII rejects the text, so full-width digits never read as
        // numbers. The rest are narrowed to char for from_chars.
        if (c >= 0x80) return false;
        ascii.push_back(char(c));
    }
    const char* p = ascii.data();
    const char* end = p + ascii.size();
    bool negative = false;
    // The sign is handled here because from_chars does not accept a leading '+'; only the
    // magnitude is parsed, and it is negated afterwards.
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // from_chars would also take "inf", "nan" and hexadecimal forms: insist on a digit or
    // a point first.
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) return false;
    double v = 0;
    auto [stop, ec] = std::from_chars(p, end, v, std::chars_format::general);
    // The parse must use up every remaining character and give a finite value, so "10kg" fails on
    // the unconsumed text and "1e999" fails with a range error.
    if (ec != std::errc() || stop != end || !std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}

// Sort groups, in list order.
enum Group : uint8_t { kNone, kNumber, kText, kOther };

// Key for one value: the group decides first, then the number within kNumber or the text within
// kText. The other groups have no order of their own.
struct SortKey {
    Group group;
    double number;
    StringView text;
};

SortKey sortKeyOf(const Variant& v) {
    switch (v.type()) {
        case vbEmpty:
        case vbNull: return {kNone, 0, {}};
        // True sorts as -1, ahead of False at 0.
        case vbBoolean: return {kNumber, v.boolean() ? -1.0 : 0.0, {}};
        case vbByte: return {kNumber, double(v.byte()), {}};
        case vbInteger: return {kNumber, double(v.integer()), {}};
        case vbLong: return {kNumber, double(v.lng()), {}};
        case vbSingle: return {kNumber, double(v.single()), {}};
        case vbDouble:
            // NaN cannot be ordered with <, so it is placed with the objects at the end rather
            // than breaking the strict weak order that stable_sort needs.
            if (std::isnan(v.dbl())) return {kOther, 0, {}};
            return {kNumber, v.dbl(), {}};
        case vbCurrency: return {kNumber, v.currency().toDouble(), {}};
        // A Date sorts by its day count, so it mixes with the other numbers by that value.
        case vbDate: return {kNumber, v.date().days, {}};
        case vbDecimal: {
            const Decimal& d = v.decimal();
            // The 96-bit mantissa is rebuilt as hi × 2^64 + lo and divided by 10^scale. The
            // resulting double is approximate, which can only matter when ordering very close
            // values.
            double x = (double(d.hi) * 18446744073709551616.0 + double(d.lo)) /
                       std::pow(10.0, d.scale);
            return {kNumber, d.negative ? -x : x, {}};
        }
        case vbString: {
            double x;
            // A numeric text joins the numbers by its value, so "10" and 10 compare equal and keep
            // their list order.
            if (decimalNumberIn(v.str(), x)) return {kNumber, x, {}};
            return {kText, 0, v.str()};
        }
        default: return {kOther, 0, {}};
    }
}

// Groups compare by enum order, then kNumber by value and kText by code unit. Entries in kNone or
// kOther compare equal, so stable_sort leaves them in the order they came.
bool sortsBefore(const SortKey& a, const SortKey& b) {
    if (a.group != b.group) return a.group < b.group;
    switch (a.group) {
        case kNumber: return a.number < b.number;
        case kText: return a.text < b.text;  // UTF-16 code units
        default: return false;
    }
}

}  // namespace

Ref<List> List::create() { return Ref<List>(new List); }

void List::addRange(const Variant& source) {
    if (source.isArray()) {
        const Array& a = source.array();
        size_t n = a.size();
        values_.reserve(values_.size() + n);
        // A never-sized array has size 0 and adds nothing.
        for (size_t k = 0; k < n; ++k) values_.push_back(a.getLinear(k));
        return;
    }
    if (Object* o = source.objectPtr()) {
        if (auto* other = dynamic_cast<List*>(o)) {
            // Copying first matters when other is this list: inserting a vector's own range into
            // itself while it grows would read storage that reallocation has freed.
            std::vector<Variant> copy = other->values_;  // the list may be this one
            values_.insert(values_.end(), std::make_move_iterator(copy.begin()),
                           std::make_move_iterator(copy.end()));
            return;
        }
        if (auto* coll = dynamic_cast<Collection*>(o)) {
            values_.reserve(values_.size() + size_t(coll->count()));
            for (const Variant& v : *coll) values_.push_back(v);
            return;
        }
    }
    // Strings, numbers, Empty and objects of other classes all end up here.
    raise(err::TypeMismatch);
}

const Variant& List::item(int32_t position) const {
    // Valid positions run from 1 to count(), so position 0 and count()+1 both raise
    // SubscriptOutOfRange.
    if (position < 1 || position > count()) raise(err::SubscriptOutOfRange);
    return values_[size_t(position - 1)];
}

void List::set(int32_t position, Variant value) {
    if (position < 1 || position > count()) raise(err::SubscriptOutOfRange);
    // Swap first, release after: dropping the old value may run an object's teardown.
    Variant old = std::exchange(values_[size_t(position - 1)], std::move(value));
}

List& List::sort() {
    std::vector<SortKey> keys;
    keys.reserve(values_.size());
    for (const auto& v : values_) keys.push_back(sortKeyOf(v));
    // Sorting indexes instead of Variants lets each value be keyed once and moved once. The keys
    // hold StringViews into values_, and these stay valid because values_ is not changed until the
    // sort has finished.
    std::vector<size_t> order(values_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sortsBefore(keys[a], keys[b]); });
    std::vector<Variant> sorted;
    sorted.reserve(values_.size());
    // Each index appears exactly once in order, so every value is moved out once before values_ is
    // replaced.
    for (size_t i : order) sorted.push_back(std::move(values_[i]));
    values_ = std::move(sorted);
    return *this;
}

Array List::values() const { return Array::vector(values_); }

Variant List::invoke(StringView name, CallKind kind, Args args) {
    // The table is a function-local static: it is built on the first call and shared by every
    // List.
    static const MemberTable<List> table = [] {
        MemberTable<List> t;
        t.add(u"Add", [](List& l, CallKind, Args a) -> Variant {
            // The check runs before a[0] is read, so a call with no arguments raises
            // ArgumentNotOptional.
            if (argAt(a, 0).isMissing()) raise(err::ArgumentNotOptional);
            l.add(a[0]);
            return {};
        });
        t.add(u"AddRange", [](List& l, CallKind, Args a) -> Variant {
            if (argAt(a, 0).isMissing()) raise(err::ArgumentNotOptional);
            l.addRange(a[0]);
            return {};
        });
        t.add(u"Count", [](List& l, CallKind k, Args) -> Variant {
            // Count and Values are read-only; assigning to either raises NoSuchMember.
            if (k == CallKind::Let || k == CallKind::Set) raise(err::NoSuchMember);
            return l.count();
        });
        auto item = [](List& l, CallKind k, Args a) -> Variant {
            if (k == CallKind::Let || k == CallKind::Set) {
                if (a.size() < 2) raise(err::ArgumentNotOptional);
                // On assignment the position is the first argument and the value the last, as in
                // l(3) = "ten".
                l.set(positionFrom(a[0]), a.back());
                return {};
            }
            return l.item(positionFrom(argAt(a, 0)));
        };
        t.add(u"Item", item);
        t.add(u"", item);
        t.add(u"Set", [](List& l, CallKind, Args a) -> Variant {
            if (a.size() < 2 || a[1].isMissing()) raise(err::ArgumentNotOptional);
            l.set(positionFrom(a[0]), a[1]);
            return {};
        });
        t.add(u"Sort", [](List& l, CallKind, Args) -> Variant {
            l.sort();
            // Returning the list itself lets a caller chain .Sort.Values.
            return Ref<List>(&l);
        });
        t.add(u"Values", [](List& l, CallKind k, Args) -> Variant {
            if (k == CallKind::Let || k == CallKind::Set) raise(err::NoSuchMember);
            return l.values();
        });
        return t;
    }();
    return table.dispatch(*this, name, kind, args);
}

}  // namespace vb
