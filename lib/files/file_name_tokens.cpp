// File names that carry any text: the characters Windows forbids in names as "[asc…]"
// tokens, and names whose stem is written in Base64.
#include <algorithm>
#include <optional>

#include "lib/array/my_array.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "lib/files/text_form.h"
#include "runtime/convert.h"
#include "runtime/convert.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// The table as two parallel lists, in this order.
constexpr StringView kCharacters = u"\\,/,:,*,?,\",<,>,|";
constexpr StringView kCodes = u"92,47,58,42,63,34,60,62,124";

String tokensOf(String text, int16_t mode) {
    const vb::Array characters = vb::Split(kCharacters, u",");
    const vb::Array codes = vb::Split(kCodes, u",");
    for (int32_t i = 0; i <= characters.ubound(); ++i) {
        const String c(characters.get(i).str());
        const String token = u"[asc" + codes.get(i).str() + u"]";
        if (mode == 1) {
            if (text.find(c) != String::npos) text = vb::Replace(text, c, token);
        } else if (mode == 2) {
            if (text.find(token) != String::npos) text = vb::Replace(text, token, c);
        }
    }
    return text;
}

// Each element of a list (positions from 0 to its upper bound) through `convert`; a position
// the list does not have, or an element without a text form, gives the empty text.
template <class Convert>
Variant eachElement(const Variant& list, Convert convert) {
    const vb::Array& a = list.array();
    const int32_t upper = a.dims() >= 1 ? a.ubound() : -1;
    vb::Array out(vb::vbVariant, {vb::Bound{0, upper}});
    for (int32_t i = 0; i <= upper; ++i) {
        std::optional<String> text;
        if (a.dims() == 1 && i >= a.lbound()) text = textFormOf(a.get(i));
        out.set(i, Variant(convert(text.value_or(String()))));
    }
    return out;
}

}  // namespace

Variant MyFolder::set_文件名特殊字符处理(const Variant& str_arr, int16_t mode) {
    if (mode == 3) {
        const Variant characters(vb::Split(kCharacters, u","));
        const Variant codes(vb::Split(kCodes, u","));
        const Variant shown = kj::dp(characters, codes, Variant::missing(), 2, u"tab", u"|",
                                     u"chr(13)", false, u" □ ");
        kj::dp(shown);
        return shown;
    }
    if (str_arr.isArray())
        return eachElement(str_arr, [&](const String& s) { return tokensOf(s, mode); });
    return Variant(tokensOf(textFormOf(str_arr).value_or(String()), mode));
}

Variant MyFolder::get_文件名称编解码(Variant& nameS, int16_t mode) {
    nameS = myArray().get_arr_传入数据数组化(nameS, 1, 1, String());
    if (!nameS.isArray() || nameS.array().dims() != 1) return nameS;
    auto coded = [&](const String& part) {
        return vb::TextOf(myClassFiles().get_base64编解码(part, mode));
    };
    vb::Array& names = nameS.arrayMut();
    // Positions from 0: a list that starts later has nothing at the first ones.
    for (int32_t i = std::max(0, names.lbound()); i <= names.ubound(); ++i) {
        const String name = textFormOf(names.get(i)).value_or(String());
        String result;
        if (name.find(u'.') == String::npos) {
            result = coded(name);
        } else {
            const Variant parts = myClassFiles().get_string_取分隔符前后文本(Variant(name), u".", 2, 2);
            result = coded(String(parts.array().get(1).str())) + u"." + parts.array().get(2).str();
        }
        names.set(i, Variant(std::move(result)));
    }
    return nameS;
}

Variant MyFolder::get_文件名称编解码(Variant&& nameS, int16_t mode) {
    return get_文件名称编解码(nameS, mode);
}

}  // namespace qm
