// Waits of MyFolder for files and folders to appear or go.
#include <cmath>

#include "lib/files/my_folder.h"
#include "platform/clock.h"

namespace qm {

namespace {

// The clock's time in whole seconds: the deadlines compare whole seconds, as the clock
// moves in them.
int64_t secondsOf(vb::Date d) { return std::llround(d.days * 86400.0); }

}  // namespace

bool MyFolder::wait_单文件或文件夹存在(vb::String& path, vb::StringView str_name, int16_t wait_time,
                                        int16_t mode) {
    vb::String watched = path;
    if (!str_name.empty()) watched = get_path尾_斜杠处理(path, 1) + vb::String(str_name);
    platform::WaitClock& clock = platform::waitClock();
    const int64_t deadline = secondsOf(clock.now()) + wait_time;
    for (;;) {
        const bool present = isTrue(watched);
        const bool met = mode == 1 ? present : !present;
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

}  // namespace qm
