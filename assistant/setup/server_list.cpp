// The maker's web server's list of its files ("/file/list.txt"): names and sizes, optionally
// rebuilt by the server first and filtered by keywords.
#include "assistant/setup/server_list.h"

#include "assistant/common/my_class_startup.h"
#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/my_post_get.h"
#include "assistant/setup/plain_name.h"
#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "lib/environment/my_class_environment.h"
#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "lib/settings/settings.h"
#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// A half-width ":" does not split a line, so "a.zip:3K" stays one name, and isPlainFileName then
// drops it for its ':'.
constexpr StringView kColon = u"：";

}  // namespace

std::vector<ServerListEntry> parseServerList(StringView text) {
    std::vector<ServerListEntry> entries;
    size_t at = 0;
    // The `<=` lets a last line without an LF be read. The loop runs once per LF plus once more,
    // which caps the entries at the line count: for "a\n", at goes 0, 2, 3.
    while (at <= text.size()) {
        size_t end = text.find(u'\n', at);
        if (end == StringView::npos) end = text.size();
        StringView line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        if (line.empty() || line == u"list.txt") continue;
        const size_t colon = line.find(kColon);
        // Without a colon, substr(0, npos) keeps the whole line as the name and the size stays "".
        const StringView name = line.substr(0, colon);
        StringView size;
        if (colon != StringView::npos) {
            size = line.substr(colon + kColon.size());
            // The size is cut at a second colon: "d.bin：1K：x" gives "1K".
            size = size.substr(0, size.find(kColon));
        }
        // This check comes after the size is cut, so a rejected name drops its size with it and
        // the two lists stay aligned.
        if (!isPlainFileName(name)) continue;
        entries.push_back({String(name), String(size)});
    }
    return entries;
}

Variant MyClassSetup::get_服务器文件名称list(StringView name_, bool 刷新服务器清单) {
    // No list read: two empty lists.
    Variant names(vb::Array(vb::vbVariant, {vb::Bound{0, -1}})), sizes = names;
    vb::resume([&] {
        const String host = settings::setting(settings::kMakerWebHost);
        if (刷新服务器清单) {
            myClassStartup().openURL(u"https://" + host + u"/file_update.php?key=" +
                                         settings::setting(settings::kMakerRefreshKey),
                                     1);
            // Waits 500 ms on the wait clock so the server's rebuild can finish before the list is
            // fetched.
            platform::waitClock().sleep(500);
        }
        // With no main folder nothing is fetched, and both lists stay empty.
        const String main = myFolder().get_path尾_斜杠处理(vb::TextOf(myClassEnvironment().get_常用Tavrel软件路径(5)), 2);
        if (!main.empty()) {
            String other = main + u"\\program\\other";
            const String local = other + u"\\list.txt";
            // The old copy is deleted first: if the fetch saves nothing, the read finds no string
            // rather than the previous list.
            myFolder().set_Delete_FileFolder(Variant(local));
            myFolder().set_新建文件夹(other);
            myPostGet().get_下载文件(u"https://" + host + u"/file/list.txt", local, 1);
            const Variant text = myClassFiles().txtFile_readFile(local, 1, 3);
            if (text.isString()) {
                for (const ServerListEntry& e : parseServerList(text.str())) {
                    myArray().myPush(names, Variant(e.name));
                    myArray().myPush(sizes, Variant(e.size));
                }
            }
        }
    });
    // Keywords that keep nothing leave Empty in place of both lists.
    if (!name_.empty()) {
        Variant keptNames, keptSizes;
        const vb::Array keywords = vb::Split(name_, u",");
        const vb::Array& all = names.array();
        // Keywords form the outer loop, so matches come in keyword order: "exe,a." gives b.exe
        // before a.zip. A name that two keywords match is kept twice, as "a,zip" keeps a.zip
        // twice.
        for (int32_t k = keywords.lbound(); k <= keywords.ubound(); ++k) {
            const Variant keyword = keywords.get(k);
            for (int32_t i = all.lbound(); i <= all.ubound(); ++i) {
                if (!isMatchTrue(kj::IsMatchAnyParam(all.get(i), keyword, 2, 3, u",", 2, 1))) continue;
                myArray().myPush(keptNames, all.get(i));
                // The same index i reaches into sizes, since both lists were pushed together with
                // equal bounds.
                myArray().myPush(keptSizes, sizes.array().get(i));
            }
        }
        names = std::move(keptNames);
        sizes = std::move(keptSizes);
    }
    // The names go at index 0 and the sizes at index 1.
    vb::Array result(vb::vbVariant, {vb::Bound{0, 1}});
    result.set(0, names);
    result.set(1, sizes);
    return Variant(std::move(result));
}

}  // namespace qm
