// The advisory screening of statement texts for words that change what a statement does.
// It is a hint for macros, not a defence: the library passes caller text into SQL only as
// quoted names.
#include "comlib/my_dll.h"
#include "comlib/service_members.h"
#include "lib/array/my_array.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm::dll {

namespace {

// Every element of a list or table, in VB's For Each order (a table column by column).
std::vector<vb::Variant> elementsOf(const vb::Variant& value) {
    std::vector<vb::Variant> out;
    if (!value.isArray()) {
        out.push_back(value);
        return out;
    }
    const vb::Array& a = value.array();
    if (a.dims() == 1) {
        for (int32_t i = a.lbound(); i <= a.ubound(); ++i) out.push_back(a.get(i));
    } else if (a.dims() == 2) {
        for (int32_t j = a.lbound(2); j <= a.ubound(2); ++j)
            for (int32_t i = a.lbound(1); i <= a.ubound(1); ++i) out.push_back(a.get(i, j));
    }
    return out;
}

}  // namespace

vb::Variant sqlScreeningMember(MyDll& self, Frame& f) {
    const vb::Variant list = myArray().get_arr_传入数据数组化(f.arg(0), 1, 1, vb::String());
    const int16_t limit = f.i16(1);
    vb::String keywords = u"-- ,#,/*,*/,select,update,delete,insert,union";
    if (!f.str(2).empty()) keywords += u"," + f.str(2);
    const vb::Variant keywordList(vb::Split(vb::Replace(keywords, u",,", u","), u","));

    bool risk = false;
    vb::String prompt;
    for (const vb::Variant& element : elementsOf(list)) {
        const vb::String text = vb::valueOr([&] { return vb::CStr(element); }, vb::String());
        if (limit > 0 && int32_t(text.size()) > limit) {
            risk = true;
            prompt = u"超过字数限制！";
        }
        if (self.get_目标字符串_是否包含数组给定文本(text, keywordList, 1, true)) {
            risk = true;
            prompt = prompt.empty() ? vb::String(u"包含限制文本！") : prompt + u"\n包含限制文本！";
        }
        if (risk) break;
    }
    return vb::Array::vector({vb::Variant(risk), vb::Variant(prompt)}, 1);
}

}  // namespace qm::dll
