// One text through the library's JSON members: the preparation, both routes (with and
// without ids) and the cut routines. The members never raise; a fault aborts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "comlib/my_dll.h"
#include "runtime/string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first line, when there is one, is the id list; the rest the text.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const vb::String ids = cut == std::string_view::npos ? vb::String() : vb::fromUtf8(input.substr(0, cut));
    const vb::String text = vb::fromUtf8(cut == std::string_view::npos ? input : input.substr(cut + 1));

    auto o = qm::MyDll::create();
    o->json_get类型及预处理(text);
    o->get_string_根据首尾标志取文本(text);
    o->get_string_根据首尾标志取文本(text, u"{", u"}", 4, 2);
    vb::String mark = ids;
    o->get去除字符串首尾_双竖线(text, mark);
    for (int16_t listPart : {1, 2}) {
        vb::String json = text;
        o->json字符串解析_best(json, vb::Variant::missing(), 1, 1, vb::Variant(listPart), true);
        json = text;
        o->json字符串解析_best(json, vb::Variant(ids), 1, 2, vb::Variant(listPart), true, u";");
    }
    o->get解析json字符串_Eval返回可填表数组_优先(text, ids);
    o->get解析json字符串_Eval返回可填表数组_优先(text, u"a|b||c");
    return 0;
}
