// Replacing lists of texts, the page-JSON clean-up, and traditional/simplified Chinese.
#include <optional>

#include "lib/array/my_array.h"
#include "lib/array/result_switch.h"
#include "lib/array/value_rules.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "lib/files/text_form.h"
#include "platform/chinese.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// The clean-up of the JSON text copied from the customs pages, pass by pass: a tripled
// escape before the single one, then line breaks, then the quotes around an array of objects.
constexpr StringView kPageJsonFind[] = {u"\\\\\\\"", u"\\\"", u"\n", u"\r", u"\"[{", u"}]\""};
constexpr StringView kPageJsonReplace[] = {u"\"", u"\"", u" ", u" ", u"[{", u"}]"};

String converted(const String& text, int16_t direction) {
    return direction == 1 ? platform::toSimplifiedChinese(text) : platform::toTraditionalChinese(text);
}

}  // namespace

Variant MyClassFiles::myReplace(Variant& text, const Variant& Source, const Variant& Target,
                                int16_t start, int16_t count, int16_t mode, int16_t ByVal1ByRef2) {
    // A text without a text form cannot be worked on: nothing is returned or written.
    std::optional<String> working = textFormOf(text);
    if (!working) return {};
    const bool preset = mode == 2 || mode == 3;
    if (preset) {
        for (size_t i = 0; i < std::size(kPageJsonFind); ++i)
            vb::resume([&] { *working = vb::Replace(*working, kPageJsonFind[i], kPageJsonReplace[i], start, count); });
    } else if (mode == 1) {
        const Variant sources = myArray().array_(Variant(Source));
        const bool targetList = Target.isArray();
        const Variant targets = targetList ? myArray().array_(Variant(Target)) : Variant();
        const std::optional<String> single = targetList ? std::nullopt : textFormOf(Target);
        const int32_t upper = sources.isArray() ? sources.array().ubound() : -1;
        for (int32_t i = 0; i <= upper; ++i) {
            // A pass without a search text or a replacement leaves the text as it was.
            const std::optional<Variant> find = arrayrules::element(sources, i);
            if (!find) continue;
            const std::optional<String> f = textFormOf(*find);
            std::optional<String> r = single;
            if (targetList) {
                if (const std::optional<Variant> t = arrayrules::element(targets, i)) r = textFormOf(*t);
            }
            if (!f || !r) continue;
            vb::resume([&] { *working = vb::Replace(*working, *f, *r, start, count); });
        }
    }
    if (ByVal1ByRef2 == 1 && mode == 3) {
        // The page's text goes to a fixed script as data: it is parsed, never run.
        return vb::valueOr(
            [&] {
                const Variant result = vb::callByName(cd, u"ExecuteScript", vb::CallKind::Method,
                                                      {Variant(u"return JSON.parse(arguments[0])"),
                                                       Variant(*working)});
                return result.isObject() ? result : Variant();
            },
            Variant());
    }
    return deliverResult(text, Variant(std::move(*working)), ByVal1ByRef2);
}

Variant MyClassFiles::myReplace(Variant&& text, const Variant& Source, const Variant& Target,
                                int16_t start, int16_t count, int16_t mode, int16_t ByVal1ByRef2) {
    return myReplace(text, Source, Target, start, count, mode, ByVal1ByRef2);
}

Variant MyClassFiles::get_繁简字体转换(Variant& str_arr, int16_t direction, int16_t ByVal1ByRef2) {
    const bool known = direction == 1 || direction == 2;
    Variant result;
    if (vb::valueOr([&] { return vb::TypeName(str_arr); }, String()) == u"Range") {
        result = vb::Array();
    } else if (myArray().arr_is_1维or2维(str_arr) == 2) {
        const vb::Array& in = str_arr.array();
        const vb::Bound rows = in.bound(1), cols = in.bound(2);
        vb::Array out(vb::vbVariant, {vb::Bound{1, int32_t(rows.count())}, vb::Bound{1, int32_t(cols.count())}});
        for (int32_t i = 1; i <= int32_t(rows.count()); ++i)
            for (int32_t j = 1; j <= int32_t(cols.count()); ++j) {
                if (!known) continue;
                const String t = converted(
                    textFormOf(in.get(rows.lower + i - 1, cols.lower + j - 1)).value_or(String()),
                    direction);
                if (direction == 1) kj::dp(Variant(t), Variant::missing(), Variant::missing(), 1,
                                           u"tab", u"|", u"chr(13)", false, u" □ ");
                out.set(i, j, Variant(t));
            }
        result = std::move(out);
    } else {
        const Variant list = str_arr.isArray() ? str_arr : Variant(vb::Array::vector({str_arr}));
        const vb::Array& in = list.array();
        const int32_t upper = in.dims() == 1 ? in.ubound() : -1;
        vb::Array out(vb::vbVariant, {vb::Bound{0, upper}});
        for (int32_t i = 0; i <= upper; ++i) {
            if (!known) continue;
            // An element without a text form gives the empty text.
            std::optional<String> t;
            if (i >= in.lbound()) t = textFormOf(in.get(i));
            out.set(i, Variant(converted(t.value_or(String()), direction)));
        }
        result = std::move(out);
    }
    return deliverResult(str_arr, std::move(result), ByVal1ByRef2);
}

Variant MyClassFiles::get_繁简字体转换(Variant&& str_arr, int16_t direction, int16_t ByVal1ByRef2) {
    return get_繁简字体转换(str_arr, direction, ByVal1ByRef2);
}

}  // namespace qm
