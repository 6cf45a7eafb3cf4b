// The list-operation dispatcher: one coded operation on a list.
#include <algorithm>
#include <optional>
#include <vector>

#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/array/value_rules.h"
#include "lib/keyed/my_collection.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/resume.h"

namespace qm {

namespace {

// The list's positions 0 to n (a position that cannot be read gives Empty).
std::vector<vb::Variant> positionsOf(const vb::Variant& list, int64_t n) {
    std::vector<vb::Variant> out;
    if (n >= 0) out.reserve(size_t(n + 1));
    // A list that is not an array gives Empty at each position; n of -1 gives an empty vector.
    for (int64_t i = 0; i <= n; ++i)
        out.push_back(list.isArray() ? arr::cellAt(list.array(), i) : vb::Variant());
    return out;
}

// Element 1 of a multi-part result.
vb::Variant partOne(const vb::Variant& parts, int32_t k) {
    // Empty when `parts` is not an array or has no cell `k`. Callers take cell 1 of the sort
    // results and cell 2 of the collection result.
    if (!parts.isArray() || !arr::addressable(parts.array(), k)) return {};
    return arr::cellAt(parts.array(), k);
}

}  // namespace

vb::Variant MyArray::myArray_综合函数(vb::Variant& argS, int16_t code, int32_t index,
                                      const vb::Variant& element, int16_t ByVal1ByRef2,
                                      int32_t offset) {
    // An Empty argument returns Empty for every code, code 9 included, and argS is left as it is.
    if (argS.isEmpty()) return {};
    vb::Variant list = get_取一维simple(argS, 1, 2, 1, 1);
    const std::optional<vb::Bound> b = arrayrules::boundsOf(list, 1);
    // A list without bounds and a one-element list both give n = 0; noStorage tells them apart for
    // codes 1, 7 and 8.
    const int64_t n = b ? int64_t(b->upper) : 0;
    const bool noStorage = arr_get_具体数组种类(argS).integer() == kKindEmpty;

    // Code 9 compares argS and element themselves, not the one-dimensional copy. It returns before
    // the delivery step, so argS is never replaced.
    if (code == 9) {
        // argS and element as given, position by position from 0.
        const std::optional<vb::Bound> x = arrayrules::boundsOf(argS, 1), y = arrayrules::boundsOf(element, 1);
        if (!x || !y || x->upper != y->upper) return vb::Variant(false);
        for (int64_t i = 0; i <= x->upper; ++i) {
            std::optional<vb::Variant> p = arrayrules::element(argS, int32_t(i));
            std::optional<vb::Variant> q = arrayrules::element(element, int32_t(i));
            // A position 0 that cannot be read, as in lists starting at 1, makes the lists differ;
            // so does a comparison that fails, through the Null fallback.
            if (!p || !q) return vb::Variant(false);
            const vb::CompareResult c = vb::valueOr([&] { return vb::compareValues(*q, *p); },
                                                    vb::CompareResult::Null);
            if (c != vb::CompareResult::Equal) return vb::Variant(false);
        }
        return vb::Variant(true);
    }

    vb::Variant result;
    switch (code) {
        case 1: {
            if (noStorage) {
                result = arr::vectorOf({element});
                break;
            }
            std::vector<vb::Variant> l = positionsOf(list, n);
            // With one element, index -1 appends and any other index prepends: index 1 on {a}
            // gives {x, a}.
            if (n == 0) {
                result = index == -1 ? arr::vectorOf({l[0], element}) : arr::vectorOf({element, l[0]});
                break;
            }
            // Valid positions run 0 to n + 1. For {a, b, c}, index 1 gives {a, x, b, c} and index
            // 3 or -1 appends.
            const int64_t p = index == -1 ? n + 1 : index;
            // A position outside the list leaves it as it is.
            if (p < 0 || p > n + 1) {
                result = list;
                break;
            }
            l.insert(l.begin() + p, element);
            result = arr::vectorOf(std::move(l));
            break;
        }
        case 2: {
            const int64_t p = index == -1 ? n : index;
            // Removing from a one-element or unbounded list leaves the result Empty.
            if (n == 0) break;
            if (p < 0 || p > n) {
                result = list;
                break;
            }
            std::vector<vb::Variant> l = positionsOf(list, n);
            l.erase(l.begin() + p);
            result = arr::vectorOf(std::move(l));
            break;
        }
        case 3: {
            std::vector<vb::Variant> l = positionsOf(list, n);
            std::reverse(l.begin(), l.end());
            result = arr::vectorOf(std::move(l));
            break;
        }
        case 4:
        case 5:
            result = partOne(mySort_JScript(list, 1, code == 4 ? 1 : 2, 1), 1);
            break;
        case 6: {
            vb::String separator = u"tab";
            // The collection's second part becomes the result.
            result = partOne(myCollection().newColl(list, vb::Variant::missing(), vb::Variant(int32_t(1)),
                                                    vb::Variant(int32_t(2)), 1, separator),
                             2);
            break;
        }
        case 7: {
            if (noStorage) {
                result = element;
                break;
            }
            // The element is flattened and each item is pushed onto the local copy in turn, so
            // argS changes only through delivery by reference.
            const vb::Variant e = get_取一维simple(vb::Variant(element), 1, 3, 1, 1);
            if (e.isArray() && e.array().isSized())
                for (int32_t i = e.array().lbound(); i <= e.array().ubound(); ++i)
                    myPush(list, e.array().get(i), 1);
            result = list;
            break;
        }
        case 8: {
            vb::Variant e = get_取一维simple(vb::Variant(element), 1, 3, 1, 1);
            // Both sides go through the same conversion before they are joined. In the tests, {10,
            // 9} joined with 100 comes back as the texts "10", "100", "9", sorted ascending as
            // texts.
            get_数据类型转换_数组元素(e, 3, vb::Variant(int16_t(0)), 2);
            if (noStorage) {
                list = e;
            } else {
                get_数据类型转换_数组元素(list, 3, vb::Variant(int16_t(0)), 2);
                if (e.isArray() && e.array().isSized())
                    for (int32_t i = e.array().lbound(); i <= e.array().ubound(); ++i)
                        myPush(list, e.array().get(i), 1);
            }
            result = partOne(mySort_JScript(list, 1, 1, 1), 1);
            break;
        }
        case 13: {
            // A zero offset or an index outside 0..n leaves the list as it is.
            if (offset == 0 || index < 0 || index > n) {
                result = list;
                break;
            }
            const std::vector<vb::Variant> l = positionsOf(list, n);
            // The moved element is stored as its text, so a moved 1 comes back as "1".
            const vb::Variant moved(arrayrules::textOrEmpty(l[size_t(index)]));
            // The target is clamped to the list, so an offset of 10 from index 1 in four elements
            // moves to 3.
            const int64_t t = std::clamp<int64_t>(int64_t(index) + offset, 0, n);
            std::vector<vb::Variant> r(size_t(n + 1));
            // When clamping keeps the target at the index, only the moved value changes to its
            // text.
            if (t == index) {
                r = l;
                r[size_t(t)] = moved;
            } else if (offset < 0) {
                // Moving back: for {a, b, c, d} with index 3 and offset -2, t = 1 and the result
                // is a, d, b, c. Elements from t up to index shift right by one.
                for (int64_t i = 0; i <= n; ++i) {
                    if (i < t) r[size_t(i)] = l[size_t(i)];
                    else if (i == t) {
                        r[size_t(t)] = moved;
                        r[size_t(t + 1)] = l[size_t(t)];
                    } else if (i < index) r[size_t(i + 1)] = l[size_t(i)];
                    else if (i > index) r[size_t(i)] = l[size_t(i)];
                }
            } else {
                // Moving forward: for {a, b, c, d} with index 0 and offset 2, t = 2 and the result
                // is b, c, a, d. Elements after index up to t shift left by one.
                for (int64_t i = 0; i <= n; ++i) {
                    if (i < index) r[size_t(i)] = l[size_t(i)];
                    else if (i == index) continue;
                    else if (i < t) r[size_t(i - 1)] = l[size_t(i)];
                    else if (i == t) {
                        r[size_t(t - 1)] = l[size_t(t)];
                        r[size_t(t)] = moved;
                    } else r[size_t(i)] = l[size_t(i)];
                }
            }
            result = arr::vectorOf(std::move(r));
            break;
        }
        // An unknown code leaves the result Empty.
        default:
            break;
    }

    // 1 returns the result. 2 stores it into argS, even when it is Empty, and returns Empty. Any
    // other value drops it.
    if (ByVal1ByRef2 == 1) return result;
    if (ByVal1ByRef2 == 2) argS = std::move(result);
    return {};
}

}  // namespace qm
