// Column writes and sums: one operation over a vector or a table column, the extremes and
// sums of a vector, and the tolerant sum of texts with grouping blanks and commas.
#include <optional>

#include "lib/array/my_array.h"
#include "lib/array/value_rules.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/resume.h"

namespace qm {

namespace {

using arrayrules::isNested;

// A position inside an array held by a Variant: reads and writes that may fail.
struct Slot {
    vb::Array* array;
    int32_t i;
    int32_t j;
    bool twoDims;

    std::optional<vb::Variant> read() const {
        return vb::valueOr([&] { return twoDims ? array->get(i, j) : array->get(i); },
                           std::optional<vb::Variant>());
    }
    // Writing a typed array converts; a value the element type cannot hold leaves it.
    bool write(vb::Variant v) const {
        return vb::resume([&] {
            if (twoDims)
                array->set(i, j, std::move(v));
            else
                array->set(i, std::move(v));
        });
    }
    // The element as a Variant to work inside (nested arrays live in Variant() arrays).
    vb::Variant* ref() const {
        if (array->elemType() == vb::vbByte) return nullptr;
        return vb::valueOr([&] { return twoDims ? &array->at(i, j) : &array->at(i); },
                           static_cast<vb::Variant*>(nullptr));
    }
};

class ColumnOperation {
public:
    ColumnOperation(vb::Variant& text, int16_t op, int16_t nested)
        : text_(text), op_(op), nested_(nested) {}

    // One top-level position with its index in the work copy.
    void visit(const Slot& slot, int32_t index) {
        if (op_ < 1 || op_ > 5 || nested_ < 1 || nested_ > 3) return;
        std::optional<vb::Variant> x = slot.read();
        if (!x) return;
        if (isNested(*x)) {
            if (nested_ == 3) return enter(slot);
            if (nested_ == 2 && (op_ == 1 || op_ == 5)) return;
        }
        apply(slot, *x, index);
    }

private:
    // The positions inside a nested element: (a, b) from 1 when it has two dimensions,
    // otherwise k from 0; positions that do not exist are skipped.
    void enter(const Slot& outer) {
        vb::Variant* inner = outer.ref();
        if (!inner || !inner->isArray()) return;  // a range or a list: no positions to walk
        vb::Array& e = inner->arrayMut();
        if (!e.isSized()) return;
        const int32_t upper1 = e.ubound(1);
        if (e.dims() >= 2) {
            const int32_t upper2 = e.ubound(2);
            for (int32_t a = 1; a <= upper1; ++a)
                for (int32_t b = 1; b <= upper2; ++b) applyInside(Slot{&e, a, b, true});
        } else {
            for (int32_t k = 0; k <= upper1; ++k) applyInside(Slot{&e, k, 0, false});
        }
    }

    void applyInside(const Slot& slot) {
        std::optional<vb::Variant> x = slot.read();
        if (!x) return;
        apply(slot, *x, 0);
    }

    void apply(const Slot& slot, const vb::Variant& x, int32_t index) {
        switch (op_) {
            case 1:
                slot.write(text_);
                break;
            case 2:
                vb::resume([&] {
                    std::optional<vb::String> mine = vb::TryCStr(x);
                    if (!mine) return;
                    const double added = vb::Val(*mine) + vb::Val(vb::CStr(text_));
                    slot.write(vb::Variant(added));
                });
                break;
            case 3:
                vb::resume([&] { slot.write(vb::Concat(text_, x)); });
                break;
            case 4:
                vb::resume([&] { slot.write(vb::Concat(x, text_)); });
                break;
            case 5: {
                // Entered elements take a running count over everything written; otherwise
                // the number is the element's own index.
                const int32_t number = nested_ == 3 ? ++running_ : index;
                text_ = vb::Variant(number);
                slot.write(text_);
                break;
            }
            default:
                break;
        }
    }

    vb::Variant& text_;
    int16_t op_;
    int16_t nested_;
    int32_t running_ = 0;
};

// The vector without its elements whose text is empty, as texts counted from 0.
vb::Variant withoutEmptyElements(const vb::Variant& w, int32_t lower, int32_t upper) {
    std::vector<vb::Variant> kept;
    for (int64_t i = lower; i <= upper; ++i) {
        std::optional<vb::Variant> x = arrayrules::element(w, int32_t(i));
        if (!x) continue;
        vb::String t = arrayrules::textOrEmpty(*x);
        if (!t.empty()) kept.emplace_back(std::move(t));
    }
    return vb::Array::vector(std::move(kept));
}

// The element's value times one, as variant arithmetic gives it: numbers keep their
// subtype, numeric texts become Doubles, Empty becomes 0.
std::optional<vb::Variant> numericValue(const vb::Variant& x) {
    return vb::valueOr([&] { return vb::Multiply(x, vb::Variant(int16_t(1))); }, std::optional<vb::Variant>());
}

}  // namespace

vb::Variant MyArray::arr某列清空或赋值(vb::Variant& data_1, int16_t Column, vb::Variant& text,
                                        int16_t op, int16_t nested, int16_t ByVal1ByRef2) {
    vb::Variant w = data_1;
    int32_t lower = 0, upper = 0;
    if (auto b = arrayrules::boundsOf(w)) {
        lower = b->lower;
        upper = b->upper;
    }

    const int16_t shape = arr_is_1维or2维(w);
    if (op == 6) {
        if (shape == 1) w = withoutEmptyElements(w, lower, upper);
    } else if (w.isArray() && (shape == 1 || shape == 2)) {
        ColumnOperation operation(text, op, nested);
        vb::Array& a = w.arrayMut();
        for (int64_t i = lower; i <= upper; ++i)
            operation.visit(Slot{&a, int32_t(i), Column, shape == 2}, int32_t(i));
    }

    switch (ByVal1ByRef2) {
        case 1:
            return w;
        case 2:
            data_1 = std::move(w);
            return {};
        default:
            return {};
    }
}

vb::Variant MyArray::arr某列清空或赋值(vb::Variant& data_1, int16_t Column, vb::Variant&& text,
                                        int16_t op, int16_t nested, int16_t ByVal1ByRef2) {
    vb::Variant temporary(std::move(text));
    return arr某列清空或赋值(data_1, Column, temporary, op, nested, ByVal1ByRef2);
}

vb::Variant MyArray::myMaxMinSum函数(const vb::Variant& arr_1D, int16_t Max1_Min2_Sum3,
                                     int16_t 返值1_最值返index2) {
    int32_t upper = 0;
    if (auto b = arrayrules::boundsOf(arr_1D)) upper = b->upper;

    vb::Variant best;
    int32_t bestIndex = 0;
    if (auto first = arrayrules::element(arr_1D, 0))
        if (auto v = numericValue(*first)) best = *v;

    if (Max1_Min2_Sum3 == 1 || Max1_Min2_Sum3 == 2) {
        const vb::CompareResult wanted =
            Max1_Min2_Sum3 == 1 ? vb::CompareResult::Greater : vb::CompareResult::Less;
        for (int64_t i = 0; i <= upper; ++i) {
            std::optional<vb::Variant> x = arrayrules::element(arr_1D, int32_t(i));
            if (!x || !vb::IsNumeric(*x)) continue;
            std::optional<vb::Variant> v = numericValue(*x);
            if (!v) continue;
            if (vb::valueOr([&] { return vb::compareValues(*v, best); },
                            vb::CompareResult::Null) == wanted) {
                best = *v;
                bestIndex = int32_t(i);
            }
        }
    } else if (Max1_Min2_Sum3 == 3) {
        best = vb::Variant(int16_t(0));
        for (int64_t i = 0; i <= upper; ++i) {
            std::optional<vb::Variant> x = arrayrules::element(arr_1D, int32_t(i));
            if (!x || !vb::IsNumeric(*x)) continue;
            vb::resume([&] {
                if (std::optional<vb::Variant> v = numericValue(*x)) best = vb::Add(best, *v);
            });
        }
    }

    if (返值1_最值返index2 == 2 && Max1_Min2_Sum3 != 3) return vb::Variant(bestIndex);
    return best;
}

namespace {

// Adds a value's text, without blanks and commas, read as a number.
void addTolerantly(vb::Variant& sum, const vb::Variant& x) {
    std::optional<vb::String> t = vb::TryCStr(x);
    if (!t) return;
    vb::String digits;
    digits.reserve(t->size());
    for (char16_t c : *t)
        if (c != u' ' && c != u',') digits.push_back(c);
    vb::resume([&] { sum = vb::Add(sum, vb::Variant(vb::CDbl(vb::Variant(std::move(digits))))); });
}

void addEntered(vb::Variant& sum, const vb::Variant& nestedValue) {
    if (!nestedValue.isArray()) return;  // a range or a list: no positions to walk
    const vb::Array& e = nestedValue.array();
    if (!e.isSized()) return;
    const int32_t upper1 = e.ubound(1);
    if (e.dims() >= 2) {
        const int32_t upper2 = e.ubound(2);
        for (int32_t a = 1; a <= upper1; ++a)
            for (int32_t b = 1; b <= upper2; ++b)
                if (auto x = arrayrules::cell(nestedValue, a, b)) addTolerantly(sum, *x);
    } else {
        for (int32_t k = 0; k <= upper1; ++k)
            if (auto x = arrayrules::element(nestedValue, k)) addTolerantly(sum, *x);
    }
}

}  // namespace

vb::Variant MyArray::mySum函数(const vb::Variant& data1, int16_t col_计算,
                               int16_t 遇子数组忽略1穿透2) {
    const vb::Variant w = arrayrules::valuesOf(data1);
    vb::Variant sum(int16_t(0));
    if (遇子数组忽略1穿透2 != 1 && 遇子数组忽略1穿透2 != 2) return sum;

    const bool vector = arr_is_1维or2维(w) == 1;
    const std::optional<vb::Bound> rows = arrayrules::boundsOf(w);
    if (!rows) return sum;
    for (int64_t i = rows->lower; i <= rows->upper; ++i) {
        std::optional<vb::Variant> x = vector ? arrayrules::element(w, int32_t(i))
                                              : arrayrules::cell(w, int32_t(i), col_计算);
        if (!x) continue;
        if (遇子数组忽略1穿透2 == 2 && isNested(*x))
            addEntered(sum, *x);
        else
            addTolerantly(sum, *x);
    }
    return sum;
}

}  // namespace qm
