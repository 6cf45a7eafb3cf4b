#include <cstdint>

#include "lib/environment/install_paths.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "lib/keyed/json.h"
#include "platform/files.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/error.h"

namespace qm {

using vb::String;
using vb::Variant;

Variant PreferencesDict;

namespace {

// Chrome keeps its Preferences well below a megabyte; a file far larger is not one, and
// reading it whole would only exhaust the memory of the spreadsheet host we run in.
constexpr uint64_t kMaxPreferencesBytes = 64ull << 20;

// The profile folder whose Preferences the kind asks for, with its final backslash.
String profileFolder(int16_t kind) {
    if (kind == 1) {
        try {
            const Variant cft = myClassEnvironment().is_ChromeForTesting(2);
            if (cft.isArray() && cft.array().dims() == 1 && cft.array().lbound() <= 0 &&
                cft.array().ubound() >= 3 && vb::CBool(cft.array().get(0)))
                return vb::TextOf(cft.array().get(3));
        } catch (const vb::Error&) {
        }
    }
    String appData = systemFolderElement(19);
    if (appData.empty()) return {};
    return myFolder().get_path尾_斜杠处理(appData, 1) + u"Local\\Google\\Chrome\\User Data\\Default\\";
}

// A member of a JSON object by name; nullptr when `tree` is no object or lacks it.
const Variant* member(const Variant& tree, const String& name) {
    if (!tree.isObject()) return nullptr;
    const auto* object = dynamic_cast<const vb::Dictionary*>(tree.objectPtr());
    return object ? object->find(Variant(name)) : nullptr;
}

}  // namespace

Variant EditChromePreferences(int16_t mode, int16_t kind, String& text) {
    if (mode == 6) return Variant(profileFolder(kind));
    if (mode != 1) return {};
    text.clear();
    try {
        const String folder = profileFolder(kind);
        if (!folder.empty()) {
            const String file = folder + u"Preferences";
            const auto entry = platform::entryInfo(file);
            if (entry && !entry->folder && entry->size <= kMaxPreferencesBytes) {
                const Variant read = myClassFiles().txtFile_readFile(file, 1, 3);
                if (read.isString()) text = read.str();
            }
        }
    } catch (const vb::Error&) {
        text.clear();
    }
    return Variant(text);
}

Variant ReadPreferencesDownloadDirectory() {
    String text;
    EditChromePreferences(1, 1, text);
    if (text.empty()) {
        kj::dp(Variant(String(u"函数“MyH.set_chrome配置文件修改”获取chrome配置文件失败！")));
        return {};
    }
    try {
        int16_t filterMode = 2;
        PreferencesDict = JsonReadText(std::move(text), String(), filterMode);
    } catch (const vb::Error&) {
        // Not JSON: no tree, and so no folder.
        PreferencesDict = Variant();
    }
    const Variant* download = member(PreferencesDict, u"download");
    const Variant* folder = download ? member(*download, u"default_directory") : nullptr;
    return folder ? *folder : Variant();
}

}  // namespace qm
