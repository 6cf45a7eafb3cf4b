// Copies, moves, deletes, opening and folder creation of MyFolder.
#include "lib/files/my_folder.h"

#include "platform/files.h"
#include "runtime/text.h"

namespace qm {

bool MyFolder::set_新建文件夹(vb::String& path, vb::StringView folder_name, bool 忽略尾项名称) {
    vb::String target = path;
    if (!folder_name.empty()) target = get_path尾_斜杠处理(path, 1) + vb::String(folder_name);
    if (isFolder(target)) return true;

    std::vector<vb::String> parts;
    for (size_t i = 0;;) {
        const size_t j = target.find(u'\\', i);
        parts.emplace_back(target.substr(i, j == vb::String::npos ? vb::String::npos : j - i));
        if (j == vb::String::npos) break;
        i = j + 1;
    }
    if (忽略尾项名称) parts.back().clear();
    vb::String whole;
    for (size_t i = 0; i < parts.size(); ++i) whole += (i ? u"\\" : u"") + parts[i];

    if (!isFolder(whole)) {
        vb::String running = parts.front() + u"\\";
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i].empty()) continue;
            running += parts[i] + u"\\";
            if (!isFolder(running)) {
                platform::createFolder(running);
                vb::String watched = running;
                wait_单文件或文件夹存在(watched, u"", 3, 1);
            }
        }
    }
    return isFolder(whole);
}

bool MyFolder::set_新建文件夹(vb::String&& path, vb::StringView folder_name, bool 忽略尾项名称) {
    return set_新建文件夹(path, folder_name, 忽略尾项名称);
}

}  // namespace qm
