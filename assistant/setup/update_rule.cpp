// The update rule: per catalogue item, whether the local copy is older than the newest
// object of the bucket, and the download when it is.
#include <vector>

#include "assistant/setup/main_folder.h"
#include "assistant/setup/my_post_get.h"
#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "lib/condition/regexp.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_files.h"
#include "lib/files/my_folder.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

enum class Rule { Digits, Date, Always };

Rule ruleOf(const Variant& number) {
    const int32_t n = vb::valueOr([&] { return vb::IsNumeric(number) ? vb::CLng(number) : 0; }, 0);
    if ((n >= 1 && n <= 11) || n == 17 || n == 18 || n == 28) return Rule::Digits;
    if (n == 12 || (n >= 25 && n <= 27)) return Rule::Always;
    return Rule::Date;
}

// How a keyword finds names: as a regular expression (3), or as contained text (2) when it
// is no valid one (item 14's "Visual_C++_2015" would otherwise find nothing, ever).
int16_t keywordMatchType(const String& keyword) {
    const bool valid = vb::resume([&] {
        auto re = RegExp::create();
        re->setPattern(keyword);
        re->test(u"");
    });
    return valid ? 3 : 2;
}

// The rows of the listing table whose name the keyword finds, ordered by the digit run
// `digits` (a pattern count such as "2," or "8"), largest first.
Variant newestRows(const Variant& table, const String& keyword, const String& digits) {
    return vb::valueOr(
        [&] {
            if (!table.isArray()) return Variant();
            Variant data = table;
            const Variant pair = kj::FilterRowsByKeys(data, Variant(keyword), 1, keywordMatchType(keyword), 1, false, 2, 0);
            if (!pair.isArray()) return Variant();
            const Variant rows = pair.array().get(1);
            if (!rows.isArray()) return Variant();
            return myArray().mySort_提取数字排序2D(rows, digits, 1, 2);
        },
        Variant());
}

Variant firstRowCell(const Variant& rows, int32_t column) {
    const vb::Array& a = rows.array();
    return a.get(a.lbound(1), a.lbound(2) + column - 1);
}

// The newest local copy in `folder` by the digits in its name: the largest eight-digit date
// with the keyword as contained text (`byDate`), else the largest run of digits with the
// keyword found as the listing's rows find it. "" when there is none.
String newestLocal(const String& folder, const String& keyword, bool byDate) {
    if (folder.empty()) return {};
    return vb::valueOr(
        [&] {
            return vb::TextOf(myFolder().get_文件名_按日期数字判断(String(folder), keyword, Variant(int16_t(byDate ? 1 : 5)), 2, 2,
                                                                true, byDate ? int16_t(2) : keywordMatchType(keyword), 1));
        },
        String());
}

// The local file's modification date as yyyymmdd; "0" when there is none.
String localDate(const String& folder, const String& local) {
    if (local.empty()) return u"0";
    return vb::valueOr(
        [&] {
            String path = folder;
            myFolder().get_path尾_斜杠处理(path, 1);
            const Variant info = myFolder().get_File信息(path + local);
            if (!info.isArray()) return String(u"0");
            return vb::Format(info.array().get(2), u"yyyymmdd");
        },
        String(u"0"));
}

void showCurrent(const String& local, const String& savePath) {
    platform::messageBox(u"1、文件“" + local + u"”已存在，不需要更新！\n2、文件路径：" + savePath, platform::vbOKOnly);
}

// Whether `remote`'s first run of two or more digits is greater than `local`'s.
bool digitsGreater(const String& remote, const String& local) {
    return vb::valueOr([&] { return vb::CBool(myClassCondition().get_日期_字符串中数字组比较(remote, local, u"2,", 1, 1)); },
                       false);
}

}  // namespace

Variant MyPostGet::set_Tavrel软件更新(StringView No, int32_t No2, String& savePath, bool ts) {
    Variant result;
    const auto download = [&](const Variant& x) {
        vb::resume([&] { result = get_下载Tavrel常用文件(x, 1, 2, 1, Variant(int16_t(0)), u"tavrel", u"", 2); });
    };

    vb::resume([&] {
        const String program = GetMainFolderPath(2, 1);
        const String from = program + u"mysql-connector-odbc-8.0.13-win32.msi";
        const String to = program + u"mysql-connector.msi";
        if (platform::fileExists(from) && !platform::fileExists(to)) platform::moveEntry(from, to);
    });

    const Variant items = myArray().get_Array_解析待查询数据(Variant(String(No)), 1);
    vb::resume([&] { ListingTable = get_hw对象存储桶清单(u"", Variant::missing(), u"tavrel", 2, 2); });

    if (!items.isArray()) return result;
    const vb::Array& list = items.array();
    for (int32_t i = list.lbound(); i <= list.ubound(); ++i) {
        vb::resume([&] {
            Variant item = list.get(i);
            const Variant r = get_通关软件文件名关键字及序号(item);
            if (!r.isArray()) return;
            const Variant number = r.array().get(0);
            const String keyword = vb::TextOf(r.array().get(1));
            const Rule rule = ruleOf(number);

            if (rule == Rule::Always) {
                if (No2 == 3) {
                    const Variant local = kj::GetNewestFile(vb::TextOf(r.array().get(2)), keyword, 1, Variant(int16_t(2)));
                    if (local.isArray() && local.array().ubound() >= local.array().lbound()) return;
                }
                download(number);
                return;
            }

            savePath = vb::TextOf(myClassEnvironment().get_常用软件默认保存路径(item));
            const Variant rows = newestRows(ListingTable, keyword, rule == Rule::Digits ? u"2," : u"8");
            if (!rows.isArray()) return;
            const String remote = vb::TextOf(firstRowCell(rows, 1));
            const int32_t n = vb::valueOr([&] { return vb::IsNumeric(number) ? vb::CLng(number) : 0; }, 0);
            const bool byDate = rule == Rule::Digits && n != 17 && n != 18;
            const String local = newestLocal(savePath, keyword, byDate);
            if (No2 == 3) {
                if (local.empty()) download(Variant(remote));
                return;
            }
            bool newer;
            if (rule == Rule::Digits) {
                newer = local.empty() || digitsGreater(remote, local);
            } else {
                const String remoteDate = vb::Replace(vb::TextOf(firstRowCell(rows, 3)), u"-", u"");
                newer = remoteDate > localDate(savePath, local);
            }
            if (newer || No2 == 2)
                download(rule == Rule::Digits ? Variant(remote) : item);
            else if (ts)
                showCurrent(local, savePath);
        });
    }
    return result;
}

Variant MyPostGet::set_Tavrel软件更新(StringView No, int32_t No2, String&& savePath, bool ts) {
    return set_Tavrel软件更新(No, No2, savePath, ts);
}

}  // namespace qm
