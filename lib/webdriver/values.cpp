/*
 * Converts values between the caller's Variants and the trees the JSON reader and writer use.
 * fromWire walks a parsed tree recursively: number text and Doubles become Long when whole and in
 * range, Collections become Lists, and a one-member Dictionary with a string under kElementKey
 * becomes whatever the ElementMaker returns. toWire goes the other way, asking ElementId first, so
 * an element becomes its reference.
 */
#include "lib/webdriver/values.h"

#include <cmath>

#include "lib/keyed/json.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/list.h"
#include "runtime/resume.h"

namespace qm::webdriver {

namespace {

// The range check comes before the cast, because casting a value outside Int32 is undefined. For
// example, 1.0 becomes Long 1, 2147483648.0 stays a Double, and NaN or infinity stay Doubles.
vb::Variant number(double d) {
    if (std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
        return vb::Variant(int32_t(d));
    return vb::Variant(d);
}

}  // namespace

vb::Variant fromWire(const vb::Variant& tree, const ElementMaker& makeElement) {
    if (tree.isString()) {
        // The reader keeps some numbers as marked text. CDbl runs under resume, and a failed
        // conversion leaves the text as a string.
        if (tree.textMark() == kJsonNumberTextMark) {
            // A number beyond Double's range ("7e999") stays the text it was.
            double d = 0;
            if (vb::resume([&] { d = vb::CDbl(tree); })) return number(d);
            return vb::Variant(tree.str());
        }
        return tree;
    }
    if (tree.type() == vb::vbDouble) return number(tree.dbl());
    if (auto* c = dynamic_cast<vb::Collection*>(tree.objectPtr())) {
        auto list = vb::List::create();
        for (int32_t i = 1; i <= c->count(); ++i) list->add(fromWire(c->item(vb::Variant(i)), makeElement));
        return vb::Variant(list);
    }
    if (auto* d = dynamic_cast<vb::Dictionary*>(tree.objectPtr())) {
        // Only a dictionary with exactly one member, keyed kElementKey and holding a string, is an
        // element reference. Any other dictionary is copied member by member, keys unchanged.
        if (d->count() == 1) {
            const vb::Variant* id = d->find(vb::Variant(vb::StringView(kElementKey)));
            if (id && id->isString()) return makeElement(id->str());
        }
        auto out = vb::Dictionary::create();
        for (const auto& e : *d) out->add(e.key, fromWire(e.item, makeElement));
        return vb::Variant(out);
    }
    return tree;
}

// ElementId is asked before the container checks, so an object it recognises becomes a reference
// even if it is also a List or Dictionary.
vb::Variant toWire(const vb::Variant& value, const ElementId& elementId) {
    if (value.isObject() && !value.isNothing()) {
        if (std::optional<vb::String> id = elementId(value)) {
            auto ref = vb::Dictionary::create();
            ref->add(vb::Variant(vb::StringView(kElementKey)), vb::Variant(*id));
            return vb::Variant(ref);
        }
        if (auto* l = dynamic_cast<vb::List*>(value.objectPtr())) {
            auto c = vb::Collection::create();
            for (const vb::Variant& v : *l) c->add(toWire(v, elementId));
            return vb::Variant(c);
        }
        if (auto* d = dynamic_cast<vb::Dictionary*>(value.objectPtr())) {
            auto out = vb::Dictionary::create();
            // Keys go through CStr, so a numeric key 1 goes out as the text "1".
            for (const auto& e : *d) out->add(vb::Variant(vb::CStr(e.key)), toWire(e.item, elementId));
            return vb::Variant(out);
        }
        if (auto* c = dynamic_cast<vb::Collection*>(value.objectPtr())) {
            auto out = vb::Collection::create();
            for (int32_t i = 1; i <= c->count(); ++i) out->add(toWire(c->item(vb::Variant(i)), elementId));
            return vb::Variant(out);
        }
        return value;
    }
    // Only one-dimensional arrays are walked. Other arrays reach the last line and pass unchanged.
    if (value.isArray() && value.array().dims() == 1) {
        auto c = vb::Collection::create();
        const vb::Array& a = value.array();
        for (int32_t i = a.lbound(); i <= a.ubound(); ++i) c->add(toWire(a.get(i), elementId));
        return vb::Variant(c);
    }
    // Nothing reaches this line because the object branch excludes it. Missing, Null and Nothing
    // all become Empty, which the writer emits as null.
    if (value.isMissing() || value.isNull() || value.isNothing()) return vb::Variant();
    return value;
}

// The result is always a Collection, so the JSON is an array. Missing gives [], a one-dimensional
// array gives one entry per element, and anything else, a List included, is a single entry.
vb::Variant scriptArguments(const vb::Variant& args, const ElementId& elementId) {
    auto list = vb::Collection::create();
    if (args.isMissing()) return vb::Variant(list);
    if (args.isArray() && args.array().dims() == 1) {
        const vb::Array& a = args.array();
        for (int32_t i = a.lbound(); i <= a.ubound(); ++i) list->add(toWire(a.get(i), elementId));
        return vb::Variant(list);
    }
    list->add(toWire(args, elementId));
    return vb::Variant(list);
}

std::string writeJson(const vb::Variant& tree) { return vb::toUtf8(JsonWriteValue(tree)); }

vb::Variant readJson(std::string_view utf8) { return JsonReadText(vb::fromUtf8(utf8)); }

}  // namespace qm::webdriver
