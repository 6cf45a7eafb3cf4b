#include "assistant/setup/main_folder.h"

#include "assistant/setup/my_post_get.h"
#include "lib/environment/my_class_environment.h"
#include "platform/dialogs.h"
#include "runtime/resume.h"

namespace qm {

namespace {

constexpr int16_t kInstallationPackage = 21;

}  // namespace

vb::String GetMainFolderPath(int16_t mode, int16_t sub, bool create) {
    if (mode != 3) return GetMainFolderPathNoDownload(mode, sub, create);
    const vb::String path = GetMainFolderPathNoDownload(2, sub, create);
    // The download's failures show themselves; the caller gets the path either way.
    vb::resume([&] {
        if (!myClassEnvironment().is_有效Tavrel主目录() &&
            platform::messageBox(u"运行环境不完善，将下载安装包（250M左右）！\r\n是否立即下载？", platform::vbYesNo,
                                 u"Orsanto") == platform::vbYes)
            myPostGet().get_下载Tavrel常用文件(vb::Variant(kInstallationPackage), 1, 2, 1, vb::Variant(int16_t(0)),
                                              u"tavrel", u"", 2);
    });
    return path;
}

}  // namespace qm
