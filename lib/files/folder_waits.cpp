// Waits of MyFolder for files and folders to appear or go.
#include <cmath>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// The clock's time in whole seconds: the deadlines compare whole seconds, as the clock
// moves in them.
int64_t secondsOf(vb::Date d) { return std::llround(d.days * 86400.0); }

// The first entry of a pattern listing that is not a browser's partial download: Chrome
// writes "<name>.crdownload" while the file is coming, and that name contains the name
// awaited.
vb::String firstArrived(const vb::Variant& list) {
    // A listing that is not an array means nothing matched.
    if (!list.isArray()) return {};
    const vb::Array& a = list.array();
    for (int32_t i = a.lbound(); i <= a.ubound(); ++i) {
        const vb::String entry = vb::TextOf(a.get(i));
        if (entry.empty()) return {};
        // Right(…, 11) is exactly the length of ".crdownload" and is lowered first, so
        // "X.CRDOWNLOAD" is passed over in any case while "x.crdownloaded" is returned.
        if (!vb::LCase(vb::Right(entry, 11)).ends_with(u".crdownload")) return entry;
    }
    return {};
}

}  // namespace

bool MyFolder::wait_单文件或文件夹存在(vb::String& path, vb::StringView str_name, int16_t wait_time,
                                        int16_t mode) {
    vb::String watched = path;
    // With a name, the caller's `path` gets its trailing backslash written back before the name is
    // joined; without one, `path` itself is watched.
    if (!str_name.empty()) watched = get_path尾_斜杠处理(path, 1) + vb::String(str_name);
    platform::WaitClock& clock = platform::waitClock();
    // The deadline is the current whole second plus `wait_time`, so a wait of 0 lasts until the
    // second changes and a negative wait fails at the first check after its pause.
    const int64_t deadline = secondsOf(clock.now()) + wait_time;
    for (;;) {
        const bool present = isTrue(watched);
        // Mode 1 waits for the path to exist as file or folder; any other mode waits for it to be
        // gone.
        const bool met = mode == 1 ? present : !present;
        // The pause comes before the result is used, so even a condition already met costs one 100
        // ms pause; messages are pumped only after polls that neither succeed nor pass the
        // deadline.
        clock.sleep(100);
        if (met) return true;
        if (secondsOf(clock.now()) > deadline) return false;
        clock.pumpMessages();
    }
}

bool MyFolder::wait_单文件或文件夹存在(vb::String&& path, vb::StringView str_name, int16_t wait_time,
                                        int16_t mode) {
    return wait_单文件或文件夹存在(path, str_name, wait_time, mode);
}

bool MyFolder::wait_多个文件文件夹同时存在(vb::String& path, const vb::Variant& str_arr_name, int16_t wait_time) {
    std::vector<vb::String> names;
    // A non-array is split on commas, an array is read from index 0 with unconvertible elements
    // taken as ""; a failure inside leaves `names` as filled so far.
    vb::resume([&] {
        if (!myArray().arr_is_是否数组(str_arr_name).boolean()) {
            const vb::Array parts = vb::Split(vb::CStr(str_arr_name), u",");
            for (int32_t i = 0; i <= parts.ubound(); ++i) names.emplace_back(parts.cat(i).str());
        } else {
            const vb::Array& a = str_arr_name.array();
            for (int32_t i = 0; i <= a.ubound(); ++i) names.push_back(vb::valueOr([&] { return vb::CStr(a.get(i)); }, vb::String()));
        }
    });
    get_path尾_斜杠处理(path, 1);
    platform::WaitClock& clock = platform::waitClock();
    const int64_t deadline = secondsOf(clock.now()) + wait_time;
    for (;;) {
        bool all = true;
        for (const vb::String& n : names) {
            // Only files count, so a folder with one of the names keeps the wait going; an empty
            // name list is met at the first poll.
            if (!isFile(path + n)) {
                all = false;
                break;
            }
        }
        clock.sleep(150);
        if (all) return true;
        if (secondsOf(clock.now()) > deadline) return false;
        clock.pumpMessages();
    }
}

bool MyFolder::wait_多个文件文件夹同时存在(vb::String&& path, const vb::Variant& str_arr_name, int16_t wait_time) {
    return wait_多个文件文件夹同时存在(path, str_arr_name, wait_time);
}

vb::Variant MyFolder::wait_文件或文件夹存在(vb::String& path, const vb::Variant& str_arr_name, int16_t wait_time) {
    std::vector<vb::String> names;
    vb::resume([&] {
        if (!str_arr_name.isArray()) {
            names.push_back(vb::CStr(str_arr_name));
        } else if (str_arr_name.array().dims() == 1) {
            const vb::Array& a = str_arr_name.array();
            for (int32_t i = 0; i <= a.ubound(); ++i) names.push_back(vb::valueOr([&] { return vb::CStr(a.get(i)); }, vb::String()));
        } else {
            // The first column, rows read as 1, 2, 3 … as many as the first dimension counts.
            const vb::Array& a = str_arr_name.array();
            const int64_t rows = a.bound(1).count();
            for (int32_t r = 1; r <= rows; ++r)
                names.push_back(vb::valueOr([&] { return vb::CStr(a.get(r, 1)); }, vb::String()));
        }
    });
    // Result (1 To 3): found, the name or entry found, and whether it is a file; element 2 stays
    // Empty if no name is ever checked.
    vb::Array result(vb::vbVariant, {vb::Bound{1, 3}});
    result.set(1, vb::Variant(false));
    result.set(3, vb::Variant(false));
    platform::WaitClock& clock = platform::waitClock();
    const int64_t deadline = secondsOf(clock.now()) + wait_time;
    for (;;) {
        bool found = false;
        for (const vb::String& name : names) {
            // An empty name watches `path` itself; any other name makes the caller's `path` gain a
            // trailing backslash that is written back.
            const vb::String watched = name.empty() ? path : get_path尾_斜杠处理(path, 1) + name;
            if (isFile(watched)) {
                result.set(1, vb::Variant(true));
                result.set(2, vb::Variant(name));
                result.set(3, vb::Variant(true));
                found = true;
                break;
            }
            if (isFolder(watched)) {
                result.set(1, vb::Variant(true));
                result.set(2, vb::Variant(name));
                result.set(3, vb::Variant(false));
                found = true;
                break;
            }
            // Neither an exact file nor folder: the folder is listed with `name` as a pattern, and
            // the first entry not still downloading is taken.
            const vb::Variant list = get_Filelist(path, 1, u"DateCreated", vb::Variant(name), vb::Variant(int16_t(2)),
                                                  false, false, false, true);
            const vb::String first = firstArrived(list);
            if (!first.empty()) {
                result.set(1, vb::Variant(true));
                result.set(2, vb::Variant(first));
                result.set(3, vb::Variant(isFile(path + first)));
                found = true;
                break;
            }
            // A miss resets all three elements, so after the loop they describe the last name
            // checked.
            result.set(1, vb::Variant(false));
            result.set(2, vb::Variant(u""));
            result.set(3, vb::Variant(false));
        }
        clock.sleep(150);
        if (found) break;
        if (secondsOf(clock.now()) > deadline) break;
        clock.pumpMessages();
    }
    return result;
}

vb::Variant MyFolder::wait_文件或文件夹存在(vb::String&& path, const vb::Variant& str_arr_name, int16_t wait_time) {
    return wait_文件或文件夹存在(path, str_arr_name, wait_time);
}

}  // namespace qm
