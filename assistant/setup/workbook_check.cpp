// MyClassSetup::get工作簿名校验模块: makes sure a workbook is open, the newest copy on disk
// or, for the presets the store holds, one the update routine fetches.
#include "assistant/common/host_workbook.h"
#include "assistant/common/workbook_helpers.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_post_get.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/my_folder.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/object.h"
#include "runtime/resume.h"

namespace qm {

namespace {

constexpr const char16_t* kBaseFolder = u"C:\\.zolv\\";

void openInHost(const vb::String& full) {
    vb::callByName(vb::callByName(xlApp, u"Workbooks", vb::CallKind::Get, {}), u"Open", vb::CallKind::Get,
                   {vb::Variant(full)});
}

vb::String firstText(const vb::Variant& list) {
    if (!list.isArray() || list.array().empty()) return {};
    return vb::CStr(list.array().get(list.array().lbound()));
}

}  // namespace

bool MyClassSetup::get工作簿名校验模块(vb::String& path, vb::String& wb_name, int16_t No, int16_t /*No2*/,
                                        int32_t No3, int16_t No4) {
    myClassEnvironment().get_xls(0, true);
    auto alreadyOpen = [&] {
        myFolder().get_path尾_斜杠处理(path, 1);
        return !firstText(myClassWorkbooks().get当前打开工作簿名(11, wb_name, No, u"")).empty();
    };
    if (No4 == 1) {
        path = u"C:\\.zolv";
        wb_name = u"Aldemor基础数据表.xlsm";
        if (alreadyOpen()) return true;
        const vb::String full = vb::String(kBaseFolder) + wb_name;
        if (myFolder().isTrue(full)) {
            vb::resume([&] { openInHost(full); });
            vb::String folder = kBaseFolder, name = wb_name;
            return myClassWorkbooks().wait_工作簿打开完成(folder, name, 8, No3);
        }
    }
    const bool fetchable = No4 == 1 || No4 == 2 || No4 == 3 || No4 == 10;
    if (fetchable) path = kBaseFolder;
    switch (No4) {
    case 1: wb_name = u"Aldemor基础数据表;xlsb,Aldemor基础数据表;xlsm"; break;
    case 2: wb_name = u"单一窗口平台货物申报商品数据导入新模板（2007版）.xlsx"; break;
    case 3: wb_name = u"单一窗口平台转关单数据导入模板（2007版）.xlsx"; break;
    case 4: wb_name = u"Bremott导出软件"; break;
    case 5: wb_name = u"Penhalo综合处理软件"; break;
    case 6: wb_name = u"Vintessa导入软件"; break;
    case 7: wb_name = u"Tembrow转关软件"; break;
    case 8: wb_name = u"Pelmora单证下载系统"; break;
    case 9: wb_name = u"Ombrisa综合处理软件"; break;
    case 10: wb_name = u"单一窗口平台核注清单导入模板.xlsx"; break;
    case 11:
        wb_name = u"zolv.xlsx";
        path = u"C:\\.zolv";
        break;
    case 41: wb_name = u"Miravel助手"; break;
    default: break;
    }
    // The keywords name a folder only as the whole path: inside a path ("C:\.zolv\") they are
    // part of a name.
    if (path == u"this") path = hostWorkbookFolder();
    else if (path == u"active") path = hostWorkbookFolder(true);
    else if (path == u"zolv") path = u"C:\\.zolv";
    if (alreadyOpen()) return true;

    auto newest = [&](vb::String folder) {
        return vb::CStr(myFolder().get_文件名_按日期数字判断(folder, wb_name, vb::Variant(int16_t(1)), 2, 2, true, No, 1,
                                                          vb::Variant::missing(), 4));
    };
    auto openAndCheck = [&](vb::String folder, vb::String file) {
        myClassWorkbooks().wait_工作簿打开完成(folder, file, 8, No3);
        return vb::CBool(myClassWorkbooks().get当前打开工作簿名(2, file, 1, u""));
    };
    if (const vb::String f = newest(path); !f.empty()) return openAndCheck(path, f);
    const vb::String hostFolder = hostWorkbookFolder();
    if (!hostFolder.empty())
        if (const vb::String f = newest(hostFolder); !f.empty()) return openAndCheck(hostFolder, f);
    if (!fetchable) return false;
    // The update routine brings the newest copy of the store into the item's folder and
    // names that folder in `path`.
    vb::resume([&] { myPostGet().set_Tavrel软件更新(wb_name, 1, path, false); });
    // The base-data preset is a name pattern and its copies carry their date: what arrived
    // is found as on disk before, else the name itself is opened.
    if (const vb::String f = newest(path); !f.empty()) return openAndCheck(path, f);
    return openAndCheck(path, wb_name);
}

}  // namespace qm
