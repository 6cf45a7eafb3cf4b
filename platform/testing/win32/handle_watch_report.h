// The handle watch (platform/win32/handle_watch.h) as every Windows test program has it: on
// from before the first case, with protection, reporting each finding as a test failure.
#pragma once

#include <string>
#include <vector>

namespace platform::testing {

// The reporter the test programs install: a failure of the running test, or of the program
// when no test runs (gtest takes a failure from any thread).
void reportHandleWatchFinding(const std::string& message);

// For the watch's own tests: while it lives, findings are kept in `findings` instead, and the
// watch protects nothing; afterwards the programs' watch is back.
class HandleWatchRecorder {
public:
    explicit HandleWatchRecorder(bool protect = false);
    ~HandleWatchRecorder();
    HandleWatchRecorder(const HandleWatchRecorder&) = delete;
    HandleWatchRecorder& operator=(const HandleWatchRecorder&) = delete;

    std::vector<std::string> findings() const;
};

}  // namespace platform::testing
