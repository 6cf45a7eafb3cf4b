// The working folders: the Tavrel software's, the catalogue items' save folders, the main folder.
#include <array>
#include <cmath>

#include "lib/condition/my_class_condition.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_files.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// Row labels for index 11, in row order: row n takes kLabels[n - 1] before its path.
constexpr std::array<StringView, 6> kLabels{u"chrome安装目录：",   u"chrome执行文件路径：", u"chrome驱动及selenium目录：",
                                            u"dll及zolv目录：",   u"Tavrel软件主目录：",   u"chrome下载目录："};

// Where the download catalogue's items go.
enum class ItemFolder { None, Main, Base, Program, Desktop };

// Compares the number to each list in turn. Only exact integral values can match, so 1.5 or 29
// fall through to None. For example, 21 gives Desktop and 8 gives Base.
ItemFolder folderOfItem(double number) {
    static constexpr int kMain[] = {1, 2, 3, 4, 5, 6, 11};
    static constexpr int kBase[] = {7, 8, 9, 10, 12, 25, 26, 27};
    static constexpr int kProgram[] = {13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 28};
    for (int n : kMain)
        if (number == n) return ItemFolder::Main;
    for (int n : kBase)
        if (number == n) return ItemFolder::Base;
    for (int n : kProgram)
        if (number == n) return ItemFolder::Program;
    if (number == 21) return ItemFolder::Desktop;
    return ItemFolder::None;
}

// The lists are tried in order and the first hit wins. A name that touches two lists goes to the
// earlier one: "chrome_installer_基础数据表" gives Base, not Program. An array result from the match is
// never taken as a hit.
ItemFolder folderOfName(const Variant& name) {
    static constexpr std::array<std::pair<StringView, ItemFolder>, 4> kLists{{
        {u"Miravel助手,Penhalo综合,Tembrow转关,Ombrisa综合,Vintessa导入,Tolvane随附单据,qmHelper", ItemFolder::Main},
        {u"Dll,基础数据表,商品归类,法规查询,工具箱,报关模板,转关模板,核注模板", ItemFolder::Base},
        {u"SeleniumBasic,Visual_C++_2015,WPS_Setup_15374,mysql,chrome_installer,chromedriver,chrome_installer109,"
         u"chromedriver109,wps2019vba,zolv,chrome-win",
         ItemFolder::Program},
        {u"Tavrel软件安装包", ItemFolder::Desktop},
    }};
    for (const auto& [list, folder] : kLists) {
        const Variant hit = kj::IsMatchAnyParam(name, Variant(String(list)), 2, 3, u",", 2, 1);
        if (!hit.isArray() && vb::CBool(hit)) return folder;
    }
    return ItemFolder::None;
}

}  // namespace

// When bl2 is set, bl is forced true, and through the reference the caller's variable is set too.
// recommend is copied after that, so bl2 implies recommend.
Variant MyClassEnvironment::get_常用Tavrel软件路径(int16_t index, bool& bl, bool bl2) {
    if (bl2) bl = true;
    const bool recommend = bl;
    // Each row's lookup runs under valueOr, so an error in it gives an empty string, not a raise.
    // Rows 1, 2, 3 and 5 ask get_常用App安装路径 for kinds 3, 1, 2 and 4. Row 4 is fixed.
    auto path = [&](int16_t n) -> String {
        return vb::valueOr(
            [&]() -> String {
                Variant v;
                switch (n) {
                case 1: v = get_常用App安装路径(3, u"", u"", 1, 2, 1, recommend, false); break;
                case 2: v = get_常用App安装路径(1, u"", u"", 1, 1, 1, recommend, false); break;
                case 3: v = get_常用App安装路径(2, u"", u"", 1, 2, 1, recommend, false); break;
                case 4: return u"C:\\.zolv";
                case 5: v = get_常用App安装路径(4, u"", u"", 1, 2, 1, recommend, false); break;
                case 6: {
                    // recommend does not reach this row. The folder comes only from the browser's
                    // Preferences. Mode 2 of the slash handling drops one final backslash, so
                    // "E:\下载\" becomes "E:\下载".
                    v = ReadPreferencesDownloadDirectory();
                    if (!v.isString()) return {};
                    String folder(v.str());
                    return myFolder().get_path尾_斜杠处理(folder, 2);
                }
                default: return {};
                }
                return v.isString() ? String(v.str()) : String();
            },
            String());
    };

    if (index >= 1 && index <= 6) {
        String result = path(index);
        // Folders are made only on bl2, and never for row 2, which names a program file. Each
        // successful creation waits 100 ms on the wait clock.
        if (bl2 && index != 2 && !result.empty() && !myFolder().isFolder(result)) {
            auto& clock = platform::waitClock();
            if (platform::createFolder(result)) clock.sleep(100);
            // The main folder also gets its program subfolder. Mode 1 of the slash handling makes
            // the join come out as "D:\Tavrel软件\program".
            if (index == 5) {
                if (platform::createFolder(myFolder().get_path尾_斜杠处理(String(result), 1) + u"program"))
                    clock.sleep(100);
            }
        }
        return Variant(std::move(result));
    }
    // Indexes of 0 or less give an empty string. Any other index above 6 gives a 1-to-6 array,
    // which is filled only for 10 (bare paths) and 11 (labelled paths). For 7 or 32767 the array
    // holds six empty strings.
    if (index <= 0) return Variant(String());
    vb::Array all(vb::vbVariant, {vb::Bound{1, 6}});
    for (int16_t n = 1; n <= 6; ++n) {
        if (index == 10 || index == 11) {
            const String p = path(n);
            all.set(n, Variant(index == 11 ? String(kLabels[size_t(n - 1)]) + p : p));
        } else {
            all.set(n, Variant(String()));
        }
    }
    return Variant(std::move(all));
}

// This lets a temporary be passed as bl. Whatever the callee writes into it is lost.
Variant MyClassEnvironment::get_常用Tavrel软件路径(int16_t index, bool&& bl, bool bl2) {
    return get_常用Tavrel软件路径(index, bl, bl2);
}

Variant MyClassEnvironment::get_常用软件默认保存路径(const Variant& arg) {
    return vb::valueOr(
        [&]() -> Variant {
            // Arrays and objects have no item number or name. The isEmpty check keeps an Empty
            // value off the number path, so it gives "" like any other unmatched item. Numeric
            // strings such as "6" are looked up by number.
            if (arg.isArray() || arg.isObject()) return Variant(String());
            ItemFolder folder = ItemFolder::None;
            if (vb::IsNumeric(arg) && !arg.isEmpty())
                folder = folderOfItem(vb::CDbl(arg));
            else if (arg.isString())
                folder = folderOfName(arg);
            // The lookups never recommend or create anything. Program items append "program" with
            // no separator, so with no main folder the result is just "program".
            auto lookup = [&](int16_t kind) {
                const Variant v = get_常用App安装路径(kind, u"", u"", 1, 1, 1, false, false);
                return v.isString() ? String(v.str()) : String();
            };
            switch (folder) {
            case ItemFolder::Main: return Variant(lookup(4));
            case ItemFolder::Base: return Variant(lookup(8));
            case ItemFolder::Program: return Variant(lookup(4) + u"program");
            case ItemFolder::Desktop: return Variant(lookup(9));
            case ItemFolder::None: break;
            }
            return Variant(String());
        },
        Variant(String()));
}

bool MyClassEnvironment::is_有效Tavrel主目录() {
    return vb::valueOr(
        [&] {
            // The main folder's program subfolder is named without creating anything. The folder
            // counts as valid only when at least two entries come back for the three package
            // names.
            const String program = GetMainFolderPathNoDownload(2, 1, false);
            const Variant found = kj::GetNewestFile(program, u"SeleniumBasic,chrome_installer,chrome-win", 1,
                                                    Variant(int16_t(2)), false, 0);
            return found.isArray() && found.array().size() >= 2;
        },
        false);
}

Variant MyClassEnvironment::get_基础数据表文件名称() {
    return vb::valueOr(
        [&] {
            // The newest base-data workbook, xlsb or xlsm, in the fixed C:\.zolv folder. A failure
            // gives "".
            return myFolder().get_文件名_按日期数字判断(u"C:\\.zolv", u"基础数据表;xlsb,基础数据表;xlsm", Variant(int16_t(3)), 2,
                                                       2, true, 2, 1, Variant::missing(), 4);
        },
        Variant(String()));
}

String GetMainFolderPathNoDownload(int16_t mode, int16_t sub, bool create) {
    // Only modes 1 and 2 are valid. A sub outside 1 to 3 adds no tail, so the result is the main
    // folder alone.
    if (mode != 1 && mode != 2) return {};
    StringView tail;
    switch (sub) {
    case 1: tail = u"program\\"; break;
    case 2: tail = u"program\\workbooks\\"; break;
    case 3: tail = u"program\\.zolv\\"; break;
    default: break;
    }
    // bl is a local because the callee takes it by reference and may set it. Mode 2 recommends a
    // main folder, and creates it only when create is also set. For example, (2, 1, false) with no
    // main folder gives "D:\Tavrel软件\program\" and makes nothing. (1, 1, false) gives just
    // "program\".
    bool bl = mode == 2;
    const Variant folder = myClassEnvironment().get_常用Tavrel软件路径(5, bl, mode == 2 && create);
    return (folder.isString() ? String(folder.str()) : String()) + String(tail);
}

}  // namespace qm
