// The catalogue's rows and stems, and the lookup of an item by its number or a name.
#include "assistant/setup/catalogue.h"

#include <array>
#include <optional>

#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_post_get.h"
#include "lib/condition/regexp.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/my_folder.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

constexpr std::array<StringView, 29> kRows{
    u"",
    u"/1/|Miravel助手|Miravel助手",
    u"/2/|Penhalo综合处理软件|综合处理软件",
    u"/3/|Tembrow转关软件|Tembrow转关软件",
    u"/4/|Ombrisa综合处理软件|Ombrisa综合处理软件",
    u"/5/|Vintessa导入软件|Vintessa导入软件",
    u"/6/|Tolvane随附单据操作程序|随附单据操作",
    u"/7/|Aldemor基础数据表",
    u"/8/|Ubrenta商品归类软件",
    u"/9/|Ivandor法规查询软件",
    u"/10/|Nellisk工具箱",
    u"/11/|qmHelper",
    u"/12/|Veldra",
    u"/13/|Selenium",
    u"/14/|Visual_C++_2015",
    u"/15/|WPS_Setup_15374",
    u"/16/|mysql-connector",
    u"/17/|^(?!.*chrome_installer109)(?=.*chrome_installer).*$",
    u"/18/|^(?!.*chromedriver109)(?=.*chromedriver).*$",
    u"/19/|chrome_installer109.",
    u"/20/|chromedriver109",
    u"",
    u"/22/|wps2019vba",
    u"/23/|chrome_installer109（32位）",
    u"",
    u"/25/|商品数据导入新模板|报关模板",
    u"/26/|转关单数据导入模板|转关模板",
    u"/27/|核注清单导入模板|核注模板",
    u"/28/|chrome-win",
};

constexpr StringView kStems =
    u"1=Miravel助手,2=Penhalo综合,3=Tembrow转关,4=Ombrisa综合,5=Vintessa导入,6=Tolvane随附单据,7=基础数据表,"
    u"8=商品归类,9=法规查询,10=工具箱,11=qmHelper,12=Dll,13=SeleniumBasic,14=Visual_C++_2015,"
    u"15=WPS_Setup_15374,16=mysql,17=chrome_installer1,18=chromedriver1,19=chrome_installer109.,"
    u"20=chromedriver109,21=Tavrel软件安装包,22=wps2019vba,23=chrome_installer109（32位）,24=zolv,"
    u"25=商品数据导入新模板,26=转关单数据导入模板,27=核注清单导入模板,28=chrome-win";

// The item that stands for "Chrome for the running system", and the alias of item 2 that
// item 4's name also contains.
constexpr int kOwnChrome = 29;
constexpr StringView kItem2Alias = u"综合处理软件";
constexpr StringView kItem4Name = u"Ombrisa综合处理软件";

bool regexTest(StringView pattern, StringView text) {
    auto re = RegExp::create();
    re->setPattern(pattern);
    re->setIgnoreCase(true);
    return re->test(text);
}

// Whether a name (not a number) picks the row at `place`. A long name is tried with the row
// as the pattern (the row's alternatives are keywords and patterns); a short one is itself
// the pattern, found inside the row.
bool nameMatches(int place, StringView name) {
    if (place == 2 && vb::InStr(name, kItem4Name) > 0) return false;
    const StringView row = CatalogueRow(place);
    // A name that is no valid pattern, or one that runs away, picks nothing.
    return vb::valueOr([&] { return name.size() >= 7 ? regexTest(row, name) : regexTest(name, row); }, false);
}

bool hasControl(StringView text) {
    for (char16_t c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

String catalogueFolder(int place) {
    MyClassEnvironment& env = myClassEnvironment();
    if ((place >= 1 && place <= 6) || place == 11) return myFolder().get_path尾_斜杠处理(vb::TextOf(env.get_常用Tavrel软件路径(5)), 2);
    if ((place >= 7 && place <= 10) || place == 12 || (place >= 25 && place <= 27)) return u"C:\\.zolv\\";
    return vb::TextOf(env.get_常用App安装路径(4, u"", u"", 1, 1, 1, true, false)) + u"program\\";
}

Variant resultOf(const Variant& a, const Variant& b, const Variant& c) {
    vb::Array out(vb::vbVariant, {vb::Bound{0, 2}});
    out.set(0, a);
    out.set(1, b);
    out.set(2, c);
    return Variant(std::move(out));
}

}  // namespace

StringView CatalogueRow(int place) {
    if (place < 0 || place >= int(kRows.size())) return {};
    return kRows[size_t(place)];
}

StringView CatalogueStemList() { return kStems; }

Variant MyPostGet::get_通关软件文件名关键字及序号(Variant& arg) {
    const auto noMatch = [&] { return resultOf(arg, arg, Variant(String())); };
    if (arg.isArray() || arg.isObject() || arg.isNull()) return noMatch();
    // Nothing found, or a step that failed, gives the name back unmatched.
    const std::optional<Variant> found = vb::valueOr(
        [&]() -> std::optional<Variant> {
            if (arg.isString() && arg.str() == kItem2Alias) arg = Variant(u"Penhalo综合处理软件");
            const bool numeric = vb::IsNumeric(arg);
            if (numeric && vb::CDbl(arg) == kOwnChrome) {
                const String generation = vb::TextOf(myClassSetup().GetOSGeneration(8));
                if (generation == u"32WIN7") arg = Variant(u"23");
                else if (generation == u"64WIN7") arg = Variant(u"19");
                else if (generation == u"64WIN10") arg = Variant(u"28");
            }
            const String text = vb::TextOf(arg);
            // An empty name would be a pattern found in every row, and a control character is in
            // no catalogue name.
            if (!numeric && (text.empty() || hasControl(text))) return noMatch();
            for (int place = 1; place <= kOwnChrome; ++place) {
                bool hit;
                if (numeric) {
                    hit = vb::InStr(u"/" + text + u"/", u"/" + vb::CStr(Variant(int32_t(place))) + u"/") > 0;
                    if (hit && place == kOwnChrome) return Variant();  // the running system names no Chrome
                } else {
                    hit = !CatalogueRow(place).empty() && nameMatches(place, text);
                }
                if (!hit || CatalogueRow(place).empty()) continue;
                const vb::Array fields = vb::Split(CatalogueRow(place), u"|");
                return resultOf(Variant(int16_t(place)), fields.get(1), Variant(catalogueFolder(place)));
            }
            return std::nullopt;
        },
        std::optional<Variant>());
    return found ? *found : noMatch();
}

Variant MyPostGet::get_通关软件文件名关键字及序号(Variant&& arg) { return get_通关软件文件名关键字及序号(arg); }

}  // namespace qm
