// Copies, moves, deletes, opening and folder creation of MyFolder.
#include "lib/files/my_folder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/launch.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

// Makes the target exist as a folder one level at a time and reports whether the whole chain ends
// up a folder. When folder_name is given, the target is path joined with it, and get_path尾_斜杠处理
// leaves a trailing backslash on the caller's path, as the tests show.
bool MyFolder::set_新建文件夹(vb::String& path, vb::StringView folder_name, bool 忽略尾项名称) {
    vb::String target = path;
    if (!folder_name.empty()) target = get_path尾_斜杠处理(path, 1) + vb::String(folder_name);
    // An existing folder returns before any splitting or waiting, so a repeat call costs no pause.
    if (isFolder(target)) return true;

    std::vector<vb::String> parts;
    // Splits on every backslash and keeps empty pieces: "C:\a\b" gives "C:", "a", "b", and a
    // trailing backslash gives an empty last part.
    for (size_t i = 0;;) {
        const size_t j = target.find(u'\\', i);
        parts.emplace_back(target.substr(i, j == vb::String::npos ? vb::String::npos : j - i));
        if (j == vb::String::npos) break;
        i = j + 1;
    }
    // The last part is cleared rather than removed, so the join below ends in a backslash. For
    // example, "C:\b\c.ini" becomes "C:\b\", and the file name is never made into a folder.
    if (忽略尾项名称) parts.back().clear();
    vb::String whole;
    for (size_t i = 0; i < parts.size(); ++i) whole += (i ? u"\\" : u"") + parts[i];

    if (!isFolder(whole)) {
        // The first part, normally the drive, is taken as existing, so creation starts at the
        // second part. Empty parts from doubled or trailing backslashes are skipped.
        vb::String running = parts.front() + u"\\";
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i].empty()) continue;
            running += parts[i] + u"\\";
            if (!isFolder(running)) {
                // The result of createFolder is not used. Each level is waited on, and only the
                // final isFolder check decides the answer, so a level that cannot be made still
                // costs its wait.
                platform::createFolder(running);
                vb::String watched = running;
                wait_单文件或文件夹存在(watched, u"", 3, 1);
            }
        }
    }
    return isFolder(whole);
}

// Lets a temporary path be passed; any change the call makes to it is dropped.
bool MyFolder::set_新建文件夹(vb::String&& path, vb::StringView folder_name, bool 忽略尾项名称) {
    return set_新建文件夹(path, folder_name, 忽略尾项名称);
}

namespace {

// The types the open operation hands to their programs: downloaded documents, never
// programs or scripts.
bool isDocument(const vb::String& name) {
    // Only the text from the last dot counts, compared without case: "REPORT.PDF" matches, while
    // "a.pdf.bat" does not.
    static const char16_t* const kTypes[] = {u".xls", u".xlsx", u".xlsm", u".xlsb", u".et", u".csv",
                                             u".pdf", u".doc",  u".docx", u".wps",  u".txt"};
    const size_t dot = name.rfind(u'.');
    if (dot == vb::String::npos) return false;
    const vb::String ext = vb::upperCased(vb::StringView(name).substr(dot));
    return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char16_t* t) { return vb::upperCased(t) == ext; });
}

// A Date counts days, so 0.5 days gives 43200 seconds.
int64_t secondsOf(vb::Date d) { return std::llround(d.days * 86400.0); }

}  // namespace

// Selects the files directly in path whose names match text under match mode No2. No picks the
// action: 1 returns the names, 5 opens the documents, 2 copies, 3 moves and 4 deletes. Copy, move
// and delete then poll until each file has arrived or gone. path gets a trailing backslash in the
// caller's variable.
vb::Variant MyFolder::set_path下file处理(vb::String& path, vb::StringView text, vb::String& path2, int16_t No,
                                        int16_t No2) {
    get_path尾_斜杠处理(path, 1);
    // An empty destination means the source folder itself, which is a folder, so each file keeps
    // its own name.
    if (path2.empty()) path2 = path;
    const bool toFolder = isFolder(path2);
    if (toFolder) get_path尾_斜杠处理(path2, 1);

    vb::Variant selected;
    std::vector<platform::DirEntry> files;
    for (const platform::DirEntry& e : platform::listFolder(path)) {
        // Subfolders, hidden and system entries, and lock files starting with "~$" are never
        // selected, so no action below touches them.
        if (e.folder || (e.attributes & (platform::kAttrHidden | platform::kAttrSystem))) continue;
        if (e.name.starts_with(u"~$")) continue;
        // valueOr turns an error from the match test into false, so such a name is skipped instead
        // of ending the listing.
        const bool match = vb::valueOr(
            [&] { return isMatchTrue(kj::IsMatchAnyParam(vb::Variant(e.name), vb::Variant(vb::String(text)), No2, 3,
                                                         u",", 2, 1, 0, false)); },
            false);
        if (!match) continue;
        myArray().myPush(selected, vb::Variant(e.name));
        files.push_back(e);
    }
    if (No == 1) return selected;

    if (No == 5) {
        for (const auto& f : files) {
            if (!isDocument(f.name)) continue;
            // Mode 1 with kNoApp hands each document to the launcher with waiting on, as the tests
            // show. A 500 ms pause follows each launch.
            launchApplication(path, f.name, u"", 1, kNoApp);
            platform::waitClock().sleep(500);
        }
        return {};
    }
    // Any No outside 1 to 5 returns Empty without touching a file.
    if (No < 2 || No > 4) return {};

    // Each selected file with where it must arrive (or stop being) and the size it must
    // have there; the result holds only when every one of them got there.
    struct Watch {
        vb::String source, target;
        uint64_t size;
        bool done;
    };
    std::vector<Watch> watches;
    for (size_t i = 0; i < files.size(); ++i) {
        const vb::String source = path + files[i].name;
        const uint64_t size = files[i].size;
        if (No == 2) {
            // A destination that is not a folder is taken as a file path, and the copy gets
            // exactly that name.
            const vb::String target = toFolder ? path2 + files[i].name : path2;
            watches.push_back({source, target, size, platform::copyFile(source, target)});
        } else if (No == 3) {
            const vb::String target = toFolder ? path2 + files[i].name : path2;
            watches.push_back({source, target, size, platform::moveEntry(source, target)});
        } else {
            // A delete watches the source itself, which has to disappear.
            watches.push_back({source, source, size, platform::deleteFile(source)});
        }
        // Deletes cover every selected file. A copy or move to a file path stops after the first
        // file, so a later file never lands on the same name.
        if (!toFolder && No != 4) break;  // a file path takes the first file only
    }
    // With nothing selected, a delete counts as done (true), while a copy or move gives false.
    if (watches.empty()) return vb::Variant(No == 4);

    // A failed call can never arrive. A delete needs the file gone. A copy or move needs a
    // non-folder entry at the target with the listed size, so an empty file counts once it exists;
    // a move also needs the source gone.
    auto arrived = [&](const Watch& w) {
        if (!w.done) return false;
        if (No == 4) return !isFile(w.target);
        const auto e = platform::entryInfo(w.target);
        if (!e || e->folder || e->size != w.size) return false;
        return No == 2 || !isFile(w.source);
    };
    auto allArrived = [&] { return std::all_of(watches.begin(), watches.end(), arrived); };
    platform::WaitClock& clock = platform::waitClock();
    // Polls every 500 ms, pumping messages first, for at most 30 s. One failed call therefore
    // holds the loop for the full 30 s.
    const int64_t deadline = secondsOf(clock.now()) + 30;
    for (;;) {
        clock.pumpMessages();
        if (allArrived()) break;
        if (secondsOf(clock.now()) > deadline) break;
        clock.sleep(500);
    }
    // The answer is checked again after a further 200 ms rather than reusing the loop's last
    // check.
    clock.sleep(200);
    return vb::Variant(allArrived());
}

vb::Variant MyFolder::set_path下file处理(vb::String&& path, vb::StringView text, vb::String&& path2, int16_t No,
                                        int16_t No2) {
    return set_path下file处理(path, text, path2, No, No2);
}

void MyFolder::copy_源路径内文件复制到目标路径下(vb::StringView sourceFolderPath, vb::StringView targetFolderPath,
                                                  int16_t No) {
    // Hidden and system entries are skipped. No 1 copies the files directly in the source. No 2
    // copies its subfolders, and only when the target folder exists. Targets are joined with a
    // backslash without looking at how targetFolderPath ends.
    const vb::String source(sourceFolderPath), target(targetFolderPath);
    const vb::String from = source.ends_with(u"\\") ? source : source + u"\\";
    for (const platform::DirEntry& e : platform::listFolder(source)) {
        if (e.attributes & (platform::kAttrHidden | platform::kAttrSystem)) continue;
        if (No == 1 && !e.folder) platform::copyFile(from + e.name, target + u"\\" + e.name);
        if (No == 2 && e.folder && platform::folderExists(target))
            platform::copyFolder(from + e.name, target + u"\\" + e.name);
    }
}

// An empty path is ignored. Any other path goes to the launcher unchanged, with a normal window
// and no wait, followed by a 200 ms pause.
void MyFolder::open_文件文件夹(vb::StringView pathname) {
    if (pathname.empty()) return;
    platform::launch({vb::String(pathname), {}, platform::kWindowNormal, false});
    platform::waitClock().sleep(200);
}

// Each path in the flattened list is deleted as a file or a folder, as isFilefolder reports. A
// path that is neither is passed over. If flattening leaves no one-dimensional array, nothing is
// deleted.
void MyFolder::set_Delete_FileFolder(const vb::Variant& arr_fullpath) {
    vb::Variant list;
    vb::resume([&] { list = myArray().get_取一维simple_byval(arr_fullpath, 1, 3, 1); });
    if (!list.isArray()) return;
    const vb::Array& a = list.array();
    if (a.dims() != 1) return;
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
        const vb::String p = vb::TextOf(a.get(i));
        const vb::Variant kind = isFilefolder(p);
        if (kind == vb::Variant(u"file")) platform::deleteFile(p);
        else if (kind == vb::Variant(u"folder")) platform::deleteFolder(p);
    }
}

}  // namespace qm
