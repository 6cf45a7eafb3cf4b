#include "assistant/setup/main_folder.h"

#include "lib/environment/my_class_environment.h"
#include "platform/dialogs.h"
#include "runtime/resume.h"

namespace qm {

vb::String GetMainFolderPath(int16_t mode, int16_t sub, bool create) {
    if (mode != 3) return GetMainFolderPathNoDownload(mode, sub, create);
    const vb::String path = GetMainFolderPathNoDownload(2, sub, create);
    // The download's failures show themselves; the caller gets the path either way.
    vb::resume([&] {
        if (!myClassEnvironment().is_有效Tavrel主目录() &&
            platform::messageBox(u"运行环境不完善，将下载安装包（250M左右）！\r\n是否立即下载？", platform::vbYesNo,
                                 u"Orsanto") == platform::vbYes)
            downloadInstallationPackage();
    });
    return path;
}

}  // namespace qm
