// The Preferences file of a Chrome profile: reading and writing it, and its download folder.
#include <cstdint>
#include <optional>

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
#include "runtime/resume.h"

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
        // A testing browser that cannot be asked leaves the standard profile.
        const std::optional<String> testing = vb::valueOr(
            [&]() -> std::optional<String> {
                const Variant cft = myClassEnvironment().is_ChromeForTesting(2);
                if (cft.isArray() && cft.array().dims() == 1 && cft.array().lbound() <= 0 &&
                    cft.array().ubound() >= 3 && vb::CBool(cft.array().get(0)))
                    return vb::TextOf(cft.array().get(3));
                return std::nullopt;
            },
            std::optional<String>());
        if (testing) return *testing;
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

namespace {

// The Preferences file of the kind's profile, "" when its folder is unknown.
String preferencesFile(int16_t kind) {
    const String folder = profileFolder(kind);
    return folder.empty() ? String() : folder + u"Preferences";
}

// The file's whole text ("" when it is missing, too large or unreadable).
String readPreferences(int16_t kind) {
    return vb::valueOr(
        [&]() -> String {
            const String file = preferencesFile(kind);
            if (file.empty()) return {};
            const auto entry = platform::entryInfo(file);
            if (!entry || entry->folder || entry->size > kMaxPreferencesBytes) return {};
            const Variant read = myClassFiles().txtFile_readFile(file, 1, 3);
            if (read.isString()) return read.str();
            return {};
        },
        String());
}

Variant parsePreferences(const String& text) {
    int16_t filterMode = 2;
    return JsonReadText(text, String(), filterMode);
}

}  // namespace

Variant EditChromePreferences(int16_t mode, int16_t kind, String& text) {
    if (mode == 6) return Variant(profileFolder(kind));
    if (mode > 6) return {};
    if (mode == 4) {
        if (text.empty()) return {};
        vb::resume([&] {
            // Only into a profile that exists: a missing folder means the browser has never
            // made one there, and a file of ours would not make it one.
            const String folder = profileFolder(kind);
            if (!folder.empty() && platform::folderExists(folder))
                myClassFiles().txtFile_写入文本(folder + u"Preferences", text, 1, u"UTF-8");
        });
        return {};
    }
    text = readPreferences(kind);
    switch (mode) {
        case 1:
            return Variant(text);
        case 2:
            return parsePreferences(text);
        case 3:
            return Variant(vb::Array::vector({Variant(text), parsePreferences(text)}));
        case 5: {
            const Variant tree = parsePreferences(text);
            const Variant* extensions = member(tree, u"extensions");
            const Variant* version = extensions ? member(*extensions, u"last_chrome_version") : nullptr;
            return version ? *version : Variant();
        }
        default:
            return {};
    }
}

Variant ReadPreferencesDownloadDirectory() {
    String text;
    EditChromePreferences(1, 1, text);
    if (text.empty()) {
        kj::dp(Variant(String(u"函数“MyH.set_chrome配置文件修改”获取chrome配置文件失败！")));
        return {};
    }
    // Not JSON: no tree, and so no folder.
    PreferencesDict = vb::valueOr(
        [&] {
            int16_t filterMode = 2;
            return JsonReadText(std::move(text), String(), filterMode);
        },
        Variant());
    const Variant* download = member(PreferencesDict, u"download");
    const Variant* folder = download ? member(*download, u"default_directory") : nullptr;
    return folder ? *folder : Variant();
}

}  // namespace qm
