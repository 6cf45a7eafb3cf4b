// Switches the handle watch on in every Windows test program. The object below runs before
// main; the programs link this file because qm_platform_testing's link options name
// qm_handle_watch_on (a static library's member is otherwise left out when nothing calls it).
#include "platform/testing/win32/handle_watch_report.h"

#include <gtest/gtest.h>

#include <mutex>

#include "platform/win32/handle_watch.h"

extern "C" {
extern int qm_handle_watch_on;
int qm_handle_watch_on = 1;
}

namespace platform::testing {

namespace {

namespace watch = platform::win32::handlewatch;

struct SwitchedOn {
    SwitchedOn() { watch::enable(&reportHandleWatchFinding, true); }
} switchedOn;

std::mutex recordedMutex;
std::vector<std::string> recorded;

void record(const std::string& message) {
    std::lock_guard lock(recordedMutex);
    recorded.push_back(message);
}

}  // namespace

void reportHandleWatchFinding(const std::string& message) { ADD_FAILURE() << message; }

HandleWatchRecorder::HandleWatchRecorder(bool protect) {
    {
        std::lock_guard lock(recordedMutex);
        recorded.clear();
    }
    watch::enable(&record, protect);
}

HandleWatchRecorder::~HandleWatchRecorder() { watch::enable(&reportHandleWatchFinding, true); }

std::vector<std::string> HandleWatchRecorder::findings() const {
    std::lock_guard lock(recordedMutex);
    return recorded;
}

}  // namespace platform::testing
