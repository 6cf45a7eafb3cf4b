// The running processes as lists of names, paths and ids, filtered by image name.
#include <vector>

#include "lib/environment/my_class_environment.h"
#include "lib/array/my_array.h"
#include "lib/environment/process_match.h"
#include "platform/processes.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// This method's own codes: the browsers the install-path lookup asks for among them.
String listCodeName(int32_t code) {
    static constexpr StringView names[] = {u"",           u"chrome.exe",    u"EXCEL.EXE",
                                           u"wps.exe",    u"CnEport.Pub.WebSocketServer.exe",
                                           u"msedge.exe", u"opera.exe",     u"360chrome.exe",
                                           u"firefox.exe", u"iexplore.exe"};
    return code >= 0 && code <= 9 ? String(names[code]) : String();
}

}  // namespace

Variant MyClassEnvironment::get_Process进程_可筛选(String& text, int32_t mode, int32_t code, int32_t form) {
    if (text.empty()) text = listCodeName(code);
    Variant names, paths, ids;
    bool found = false;
    const bool queried = code == 0 || mode == 1 || mode == 2;
    if (queried) {
        const auto snapshot = platform::processSnapshot(true);
        for (const platform::ProcessEntry& p : snapshot.value_or(std::vector<platform::ProcessEntry>())) {
            const bool selected = code == 0 || imageNameSelected(p.imageName, text, mode);
            if (!selected) continue;
            found = true;
            myArray().myPush(names, Variant(p.imageName));
            myArray().myPush(paths, Variant(p.fullPath));
            myArray().myPush(ids, Variant(int32_t(p.id)));
            if (form < 3) break;
        }
    }
    if (form == 3) return vb::Array::vector({names, paths, ids}, 1);
    if (!found || (form != 1 && form != 2)) return {};
    const String first(paths.array().get(0).str());
    if (form == 1) return Variant(first);
    // The parent folder, as the file-system object names it: no final backslash.
    const size_t cut = first.find_last_of(u"\\/");
    return Variant(cut == String::npos ? String() : first.substr(0, cut));
}

Variant MyClassEnvironment::get_Process进程_可筛选(String&& text, int32_t mode, int32_t code, int32_t form) {
    return get_Process进程_可筛选(text, mode, code, form);
}

}  // namespace qm
