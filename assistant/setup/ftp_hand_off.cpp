// The hand-off of FTP transfers to the maker's FTP program and the fixed file bundles.
#include "assistant/setup/ftp_hand_off.h"

#include <vector>

#include "assistant/common/host_workbook.h"
#include "assistant/common/workbook_helpers.h"
#include "assistant/setup/my_class_setup.h"
#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "lib/environment/install_paths.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "lib/settings/settings.h"
#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

constexpr StringView kIniFile = u"C:\\.zolv\\zolv.ini";
constexpr StringView kLibraryFile = u"Veldra.dll";
constexpr StringView kNewVersionPrefix = u"新版本";
constexpr int16_t kFtpProgram = 2;
constexpr uint32_t kArrivalWaitSeconds = 10;

struct Bundle {
    std::vector<String> files;
    String watched;
    double threshold = 0;  // bytes the watched file must pass
};

Bundle bundleOf(int16_t code) {
    switch (code) {
    case 1: return {{u"Veldra.lib", u"Veldra.exp", String(kLibraryFile)}, String(kLibraryFile), 20000};
    case 2: {
        // The newest base-data workbook on this computer names the one to move, whichever
        // way it goes.
        String name;
        vb::resume([&] { name = vb::TextOf(myClassEnvironment().get_基础数据表文件名称()); });
        if (name.empty()) return {};
        return {{name}, name, 2000000};
    }
    case 3: return {{u"单一窗口平台货物申报商品数据导入新模板（2007版）.xlsx"}, u"单一窗口平台货物申报商品数据导入新模板（2007版）.xlsx", 20000};
    case 4: return {{u"单一窗口平台转关单数据导入模板（2007版）.xlsx"}, u"单一窗口平台转关单数据导入模板（2007版）.xlsx", 20000};
    case 5: return {{u"单一窗口平台核注清单导入模板.xlsx"}, u"单一窗口平台核注清单导入模板.xlsx", 20000};
    case 6: return {{u"Tavrel通关软件基础更新.exe"}, u"Tavrel通关软件基础更新.exe", 200000};
    default: return {};
    }
}

bool hasLineBreak(StringView s) { return s.find_first_of(u"\r\n") != StringView::npos; }

// A path the program reads from the comma-joined list: a comma would make two of it, a line
// break another INI line.
bool joinable(StringView path) { return !hasLineBreak(path) && path.find(u',') == StringView::npos; }

// The local folder of an upload bundle's folder code; "" when it has none.
String uploadFolder(int16_t code) {
    String root;
    vb::resume([&] { root = settings::setting(settings::kReleaseRootFolder); });
    myFolder().get_path尾_斜杠处理(root, 2);
    const String deployment = root.empty() ? String() : root + u"\\对外发布程序\\程序部署";
    switch (code) {
    case 1: return root;
    case 2: return deployment;
    case 3: return u"D:\\Chrome下载";
    case 4: return systemFolderElement(4);
    case 5: return deployment.empty() ? String() : deployment + u"\\Veldra";
    case 8: return u"C:\\.zolv";
    default: return {};
    }
}

double fileBytes(const String& folder, const String& name) {
    double bytes = 0;
    vb::resume([&] {
        String path = folder;
        const Variant info = myFolder().get_File信息(path, name);
        if (info.isArray()) bytes = vb::CDbl(info.array().get(13));
    });
    return bytes;
}

}  // namespace

AssistantFtp::AssistantFtp() : MyFtp(MyFtpOptions{}) {}

Variant AssistantFtp::ftp_文件上传下载(String& LocalPath, const Variant& str_arr_filename, String& serverPath,
                                    int16_t 下载文件1上传文件2, bool 中文转码, StringView server, StringView user,
                                    StringView passwd, int32_t port, bool dll文件改名) {
    Variant given = str_arr_filename;
    const Variant names = myArray().get_取一维simple(given, 1, 3, 1, 1);
    myFolder().get_path尾_斜杠处理(LocalPath, 1);
    if (!serverPath.ends_with(u'/')) serverPath += u'/';

    std::vector<String> locals, remotes;
    if (names.isArray()) {
        const vb::Array& list = names.array();
        for (int32_t i = list.lbound(); i <= list.ubound(); ++i) {
            const String name = vb::valueOr([&] { return vb::TextOf(list.get(i)); }, String());
            locals.push_back(LocalPath + (dll文件改名 && name == kLibraryFile ? String(kNewVersionPrefix) + name : name));
            String remote = name;
            if (中文转码 && myClassCondition().myLike(Variant(name), 6, {}, 1)) {
                Variant one(name);
                const Variant coded = myFolder().get_文件名称编解码(one, 1);
                if (coded.isArray()) remote = vb::TextOf(coded.array().get(coded.array().lbound()));
            }
            remotes.push_back(serverPath + remote);
        }
    }
    for (const auto* list : {&locals, &remotes})
        for (const String& path : *list)
            if (!joinable(path)) return Variant(false);
    if (hasLineBreak(server) || hasLineBreak(user) || hasLineBreak(passwd)) return Variant(false);

    const Variant keys(vb::Array::strings(
        {u"server", u"user", u"passwd", u"port", u"localpath", u"remotepath", u"ftp调用模块"}));
    const Variant values(vb::Array::vector({Variant(String(server)), Variant(String(user)), Variant(String(passwd)),
                                            Variant(port), Variant(vb::Join(vb::Array::strings(locals), u",")),
                                            Variant(vb::Join(vb::Array::strings(remotes), u",")),
                                            Variant(下载文件1上传文件2)},
                                           0));
    String ini(kIniFile);
    myClassFiles().iniFile_write(u"2", keys, values, ini, 1);
    String folder = u"C:\\.zolv\\";
    // Whatever the start gives, the password is cleared after it.
    vb::resume([&] { myClassWorkbooks().open_python程序(kFtpProgram, folder); });
    // The program has ended and read its order: the password does not stay behind in a file
    // every program of this user can read.
    myClassFiles().iniFile_write(u"2", Variant(String(u"passwd")), Variant(String()), ini, 1);
    return {};
}

Variant AssistantFtp::ftp_通关必备文件下载(String& LocalPath, int16_t code, int16_t 打开1不打开2, bool dll文件改名) {
    myClassEnvironment().get_xls(0, true);
    if (LocalPath.empty()) LocalPath = hostWorkbookFolder();
    myFolder().get_path尾_斜杠处理(LocalPath, 1);
    const Bundle bundle = bundleOf(code);
    if (bundle.files.empty()) return Variant(false);
    // The library file arrives under the name it was handed off with.
    const String watched =
        code == 1 && dll文件改名 ? String(kNewVersionPrefix) + bundle.watched : bundle.watched;

    String root = u"/";
    const Variant handed = ftp_文件上传下载(LocalPath, Variant(vb::Array::strings(bundle.files)), root, 1, false, u"",
                                         u"", u"", 21, dll文件改名);
    if (handed.isBoolean() && !handed.boolean()) return Variant(false);

    platform::WaitClock& clock = platform::waitClock();
    const double deadline = vb::dateToLinear(clock.now()) + double(kArrivalWaitSeconds) / 86400.0;
    for (;;) {
        clock.sleep(100);
        const double bytes = fileBytes(LocalPath, watched);
        clock.sleep(200);
        if (bytes > bundle.threshold || vb::dateToLinear(clock.now()) > deadline) break;
    }
    if (!myFolder().isTrue(LocalPath + watched)) return Variant(false);
    // Only the bundle's workbooks are opened: the host cannot open the library or a program.
    if (打开1不打开2 == 1 && code >= 2 && code <= 5) {
        String folder = LocalPath, name = watched;
        myClassSetup().get工作簿名校验模块(folder, name, 2, 2, 1, 0);
    }
    return Variant(true);
}

Variant AssistantFtp::ftp_通关常用文件上传(String& LocalPath, int16_t code, int16_t folderCode) {
    if (LocalPath.empty()) LocalPath = uploadFolder(folderCode);
    // Without a folder the program would take the files from the root of its drive.
    if (LocalPath.empty()) return {};
    myFolder().get_path尾_斜杠处理(LocalPath, 1);
    const Bundle bundle = bundleOf(code);
    if (bundle.files.empty()) return {};
    String root = u"/";
    ftp_文件上传下载(LocalPath, Variant(vb::Array::strings(bundle.files)), root, 2, false, u"", u"2", u"", 21, false);
    return {};
}

}  // namespace qm
