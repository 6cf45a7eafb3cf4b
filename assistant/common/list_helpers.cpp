// MyClassStartup's list routines: filling a list control and reading its rows and selection,
// late-bound, for any form's lists.
#include <algorithm>
#include <vector>

#include "assistant/common/list_rows.h"
#include "assistant/common/my_class_startup.h"
#include "runtime/array.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::CallKind;
using vb::String;
using vb::Variant;

namespace {

bool given(const Variant& v) { return !v.isMissing() && !v.isEmpty() && !v.isNothing() && !v.isNull(); }

// The elements `data` offers as rows, in order; nothing for other values.
std::vector<Variant> elementsOf(const Variant& data) {
    std::vector<Variant> out;
    if (data.isArray()) {
        const vb::Array& a = data.array();
        if (!a.isSized()) return out;
        out.reserve(a.size());
        for (size_t k = 0; k < a.size(); ++k) out.push_back(a.getLinear(k));
    } else if (data.isObject()) {
        if (auto* c = dynamic_cast<vb::Collection*>(data.objectPtr())) out = c->items();
    }
    return out;
}

}  // namespace

void MyClassStartup::list_读入数组(const Variant& list, const Variant& data, int16_t 全新读入1累加读入2) {
    if (全新读入1累加读入2 == 1) vb::resume([&] { vb::callByName(list, u"Clear", CallKind::Method, {}); });
    for (const Variant& element : elementsOf(data))
        vb::resume([&] { vb::callByName(list, u"AddItem", CallKind::Method, {Variant(vb::CStr(element))}); });
}

Variant MyClassStartup::form_listbox选择项(const Variant& obj_list, int16_t 不计尾空项1要计2, const Variant& obj_label,
                                          int32_t num_修正) {
    std::vector<Variant> texts;
    std::vector<char> selected;
    auto* source = obj_list.isObject() ? dynamic_cast<const ListRowSource*>(obj_list.objectPtr()) : nullptr;
    if (source) {
        vb::resume([&] { source->readRows(texts, selected); });
    } else {
        int32_t count = 0;
        vb::resume([&] { count = vb::CLng(vb::callByName(obj_list, u"ListCount", CallKind::Get, {})); });
        texts.resize(size_t(std::max(count, 0)), Variant(String()));
        selected.resize(texts.size(), 0);
        for (int32_t i = 0; i < int32_t(texts.size()); ++i) {
            vb::resume([&] { texts[size_t(i)] = Variant(vb::CStr(vb::callByName(obj_list, u"List", CallKind::Get, {Variant(i)}))); });
            vb::resume([&] { selected[size_t(i)] = vb::CBool(vb::callByName(obj_list, u"Selected", CallKind::Get, {Variant(i)})); });
        }
    }
    if (不计尾空项1要计2 == 1 && !texts.empty() && texts.back().str().empty()) {
        texts.pop_back();
        selected.pop_back();
    }

    std::vector<Variant> chosen, rows;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!selected[i]) continue;
        chosen.push_back(texts[i]);
        rows.push_back(Variant(int32_t(i) + num_修正));
    }
    const int32_t n = int32_t(texts.size()), m = int32_t(chosen.size());

    vb::Array result(vb::vbVariant, {vb::Bound{1, 7}});
    result.set(1, Variant(n));
    vb::resume([&] {
        Variant whole = vb::callByName(obj_list, u"List", CallKind::Get, {});
        if (whole.isArray()) result.set(2, std::move(whole));
    });
    result.set(3, Variant(m));
    result.set(4, Variant(vb::Array::stringsOf(std::move(chosen))));
    result.set(5, Variant(vb::Array::vector(std::move(rows))));
    result.set(6, Variant(vb::Array::stringsOf(std::move(texts))));
    result.set(7, result.get(m > 0 ? 4 : 6));
    if (given(obj_label))
        vb::resume([&] {
            vb::callByName(obj_label, u"Caption", CallKind::Let,
                           {Variant(u"共 " + vb::CStr(Variant(n)) + u" 条，选中 " + vb::CStr(Variant(m)) + u" 条")});
        });
    return Variant(std::move(result));
}

}  // namespace qm
