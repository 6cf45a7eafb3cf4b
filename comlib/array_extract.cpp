// The library's list maker: any list, table, range or nested rows as one vector, with an
// optional filter evaluated by the spreadsheet host.
#include <algorithm>
#include <mutex>
#include <optional>

#include "comlib/my_dll.h"
#include "lib/array/array_access.h"
#include "lib/array/my_array.h"
#include "lib/condition/host_access.h"
#include "platform/com.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// Excel's application-level global object (_Global), whose Evaluate the filter uses. Made on
// the first filter that needs it, without starting a spreadsheet host of ours, and kept
// while the library is loaded; a failed creation is tried again next time.
constexpr char16_t kExcelGlobalClass[] = u"{00020812-0000-0000-C000-000000000046}";

struct HostGlobal {
    std::mutex mutex;
    vb::Variant object;
};
HostGlobal& hostGlobal() {
    static HostGlobal g;
    return g;
}

vb::Variant excelGlobal() {
    HostGlobal& g = hostGlobal();
    std::lock_guard lock(g.mutex);
    if (!g.object.isObject() || g.object.isNothing())
        g.object = vb::valueOr([] { return platform::createObject(kExcelGlobalClass); }, vb::Variant::nothing());
    return g.object;
}

vb::Variant pair(vb::Variant value, int32_t position) {
    return arr::vectorOf({std::move(value), vb::Variant(position)});
}

// A plain decimal number written as text ("12", "-0.5"): the filter treats it as that number.
bool isPlainDecimal(vb::StringView s) {
    size_t i = 0;
    if (i < s.size() && s[i] == u'-') ++i;
    const size_t digits = i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ++i;
    if (i == digits) return false;
    if (i < s.size() && s[i] == u'.') {
        const size_t point = ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ++i;
        if (i == point) return false;
    }
    return i == s.size();
}

// The element as a literal of a worksheet formula: the element is data, and never becomes
// formula syntax. Numbers (and texts that are plain decimal numbers) as numbers, truth
// values as TRUE/FALSE, everything else as a quoted text with its quotes doubled.
vb::String formulaLiteral(const vb::Variant& v, const vb::String& text) {
    auto number = [](vb::String digits) {
        return digits.starts_with(u'-') ? u"(" + digits + u")" : digits;
    };
    if (v.isBoolean()) return v.boolean() ? u"TRUE" : u"FALSE";
    if (v.isNumber()) return number(text);
    if (isPlainDecimal(text)) return number(text);
    vb::String out = u"\"";
    for (char16_t c : text) {
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

// Whether the host's answer keeps the element: anything but False (or a zero, or nothing).
bool keeps(const vb::Variant& answer) {
    if (answer.isBoolean()) return answer.boolean();
    if (answer.isNumber()) return vb::CDbl(answer) != 0;
    return !answer.isEmpty();
}

vb::String joined(std::initializer_list<vb::String> parts) {
    vb::String out;
    bool first = true;
    for (const auto& p : parts) {
        if (!first) out += u' ';
        out += p;
        first = false;
    }
    return out;
}
vb::String num(int64_t n) { return vb::CStr(vb::Variant(static_cast<long long>(n))); }

}  // namespace

void MyDll::forgetHostGlobalForTests() {
    HostGlobal& g = hostGlobal();
    std::lock_guard lock(g.mutex);
    g.object = vb::Variant();
}

vb::Variant MyDll::get_取得一维数组(const vb::Variant& args, int32_t row, int16_t col, int16_t mode,
                                   vb::StringView expression, int16_t monitor) {
    // A SeleniumBasic list: its items, whatever else is asked.
    if (arr::isList(args)) {
        std::vector<vb::Variant> items;
        vb::resume([&] {
            const int32_t n = vb::CLng(vb::callByName(args, u"Count", vb::CallKind::Get, {}));
            for (int32_t i = 1; i <= n; ++i)
                items.push_back(vb::callByName(args, u"Item", vb::CallKind::Get, {vb::Variant(i)}));
        });
        return arr::vectorOf(std::move(items));
    }

    vb::Variant data = args;
    if (arr::isRange(args)) data = vb::valueOr([&] { return arr::rangeValue(args); }, vb::Variant());
    if (!data.isArray()) return arr::vectorOf({data});

    vb::Array watch(vb::vbVariant, {vb::Bound{1, 10}});
    watch.set(1, vb::Variant(u"1：" + vb::String(expression)));
    watch.set(2, data);
    const int16_t dims = myArray().arr_is_1维or2维(data);
    watch.set(3, vb::Variant(u"3：" + num(dims)));

    const vb::Array& a = data.array();
    if (!a.isSized()) return arr::unallocated();
    const vb::Bound b1 = a.bound(1);

    // Two dimensions in mode 3: every column as a vector, at once.
    if (dims == 2 && mode == 3) {
        const vb::Bound b2 = a.bound(2);
        std::vector<vb::Variant> columns;
        for (int64_t c = 0; c < b2.count(); ++c) {
            std::vector<vb::Variant> cells;
            for (int64_t r = 0; r < b1.count(); ++r) cells.push_back(arr::cellAt(a, b1.lower + r, b2.lower + c));
            columns.push_back(arr::vectorOf(std::move(cells)));
        }
        return arr::vectorOf(std::move(columns));
    }

    vb::Variant result = arr::unallocated();
    std::vector<vb::Variant> out;
    // Every shape below gives at most one element per row (or column) of the data.
    out.reserve(size_t(dims == 2 && row >= 1 ? std::max<int64_t>(a.bound(2).count(), 2) : b1.count()));
    auto element = [&](vb::Variant v, int32_t i) { out.push_back(mode == 2 ? pair(std::move(v), i) : std::move(v)); };

    if (dims == 1) {
        const int64_t n = b1.count() - 1;
        const bool nested = arr::addressable(a, 0) && a.cat(0).isArray();
        if (!nested) {
            watch.set(6, vb::Variant(u"6：" + joined({num(n), num(b1.upper), num(b1.lower)})));
            if (mode == 1 && a.elemType() == vb::vbVariant) {
                result = data;
            } else {
                for (int64_t i = 0; i <= n; ++i) {
                    if (mode == 3)
                        out.emplace_back();
                    else
                        element(a.get(int32_t(b1.lower + i)), int32_t(i));
                }
                result = arr::vectorOf(std::move(out));
            }
        } else {
            // Rows of a vector. The library once gave nothing for one or two rows; every
            // row count gives its elements now.
            watch.set(5, vb::Variant(u"5：" + joined({num(b1.count()), num(b1.lower)})));
            if (col >= 1) {
                for (int64_t i = 0; i <= n; ++i) {
                    const vb::Variant& e = a.cat(int32_t(b1.lower + i));
                    if (mode == 3) {
                        out.emplace_back();
                    } else if (!e.isArray()) {
                        if (col == 1)
                            element(e, int32_t(i));
                        else
                            out.emplace_back(u"");
                    } else if (e.array().dims() == 1) {
                        element(arr::cellAt(e.array(), col - 1), int32_t(i));
                    } else {
                        element(arr::cellAt(e.array(), col, 1), int32_t(i));
                    }
                }
                result = arr::vectorOf(std::move(out));
            }
        }
    } else {
        const vb::Bound b2 = a.bound(2);
        if (row < 1) {
            watch.set(7, vb::Variant(u"7：" + joined({num(b1.count() - 1), num(b1.lower)})));
            if (col >= 1) {
                for (int64_t i = 0; i < b1.count(); ++i) element(arr::cellAt(a, b1.lower + i, col), int32_t(i));
                result = arr::vectorOf(std::move(out));
            }
        } else {
            // A row of a single column has two elements, the second Empty, as the library
            // always gave it.
            int64_t m = b2.count() - 1;
            if (m == 0) m = 1;
            watch.set(8, vb::Variant(u"8：" + joined({num(m), num(b2.upper), num(b2.lower)})));
            for (int64_t i = 0; i <= m; ++i) element(arr::cellAt(a, row, b2.lower + i), int32_t(i));
            result = arr::vectorOf(std::move(out));
        }
    }

    if ((expression.empty() || mode == 2) && monitor == 1) return result;

    // The filter: each element, as a literal, in place of every "val" of the expression.
    std::vector<vb::Variant> keptTexts, keptPositions;
    if (result.isArray() && result.array().isSized()) {
        const vb::Array& r = result.array();
        const vb::Variant host = excelGlobal();
        int32_t position = 0;
        for (int32_t i = r.lbound(); i <= r.ubound(); ++i, ++position) {
            const vb::Variant& v = r.cat(i);
            const vb::String text = vb::TextOf(v);
            const vb::String formula = vb::Replace(expression, u"val", formulaLiteral(v, text));
            if (position == 0)
                watch.set(9, vb::Variant(u"9：" + joined({num(r.ubound()), text, formula})));
            // A host that is missing or fails keeps the element, as a refused formula does.
            bool keep = true;
            if (host.isObject() && !host.isNothing())
                vb::resume([&] { keep = keeps(evaluate::hostEvaluate(host, formula)); });
            if (keep) {
                keptTexts.emplace_back(text);
                keptPositions.emplace_back(position);
            }
        }
    }
    vb::Array filtered(vb::vbVariant, {vb::Bound{1, 2}});
    if (!keptTexts.empty()) {
        filtered.set(1, arr::vectorOf(std::move(keptTexts)));
        filtered.set(2, arr::vectorOf(std::move(keptPositions)));
    }
    if (monitor == 2) {
        watch.set(10, filtered.get(1));
        return vb::Variant(std::move(watch));
    }
    return vb::Variant(std::move(filtered));
}

}  // namespace qm
