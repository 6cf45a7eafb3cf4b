// Starting a program with administrator rights, without waiting for it: the caller gets a
// start it can look at or wait on later, which settles when the user declines the system's
// elevation prompt, the program cannot start, or the program ends (with its exit code).
//
// Windows: ShellExecuteExW with the verb "runas" and SEE_MASK_NOCLOSEPROCESS, on a worker
//          thread of its own that initialises COM (the shell's execute needs an apartment,
//          and the prompt may take as long as the user likes); the thread waits on the
//          process handle and settles the start. Under Wine "runas" starts the program
//          without a prompt.
// Linux:   the program starts unelevated through the system's launcher, waited for on a
//          worker thread.
// Tests put a recording starter in place of the system's and settle its starts themselves.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/launcher.h"

namespace platform {

// What became of an elevated start once it settled.
struct ElevatedOutcome {
    // The program ran: it has ended (exitCode) or the system gave no process to wait on.
    bool ran = false;
    std::optional<int32_t> exitCode;
    // Why it did not run: the OS error (Windows: ERROR_CANCELLED 1223 for a declined
    // prompt, ERROR_FILE_NOT_FOUND 2, ...; Linux: ENOENT for a missing program). Empty when
    // it ran.
    std::error_code error;
};

// The Windows error a declined elevation prompt gives (ERROR_CANCELLED).
constexpr int kElevationDeclined = 1223;

// One start, shared by the caller and the thread that settles it. Settles once.
class ElevatedStart {
public:
    bool settled() const;
    // Waits up to `ms` milliseconds (blocking the thread: callers that keep a window
    // responsive poll settled() on the wait clock instead); whether it has settled.
    bool wait(uint32_t ms) const;
    // The outcome; an empty one (ran false, no error) while not settled.
    ElevatedOutcome outcome() const;

    // The settling side: the first call counts, later ones are ignored.
    void settle(ElevatedOutcome outcome);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool settled_ = false;
    ElevatedOutcome outcome_;
};

using ElevatedStartRef = std::shared_ptr<ElevatedStart>;

class ElevatedStarter {
public:
    virtual ~ElevatedStarter() = default;
    // Starts the request's program with its arguments and window style (its `wait` is not
    // read: the start is always waitable). Never null.
    virtual ElevatedStartRef start(const LaunchRequest& request) = 0;
};

// Starts through the installed starter (the system's unless a test installed another).
ElevatedStartRef startElevated(const LaunchRequest& request);
// nullptr: the system's starter again. The caller keeps the starter alive while installed.
void setElevatedStarter(ElevatedStarter* starter);
// The system's starter, whatever is installed.
ElevatedStarter& systemElevatedStarter();

// A starter for tests: records each request and hands out starts that settle only when the
// test settles them (settle(), or through the start itself).
class RecordingElevatedStarter : public ElevatedStarter {
public:
    ElevatedStartRef start(const LaunchRequest& request) override {
        requests.push_back(request);
        starts.push_back(std::make_shared<ElevatedStart>());
        return starts.back();
    }
    // Settles start `i` as a program that ran and ended with `exitCode`.
    void finish(size_t i, int32_t exitCode = 0) { starts.at(i)->settle({true, exitCode, {}}); }
    // Settles start `i` as a declined prompt.
    void decline(size_t i) {
        starts.at(i)->settle({false, std::nullopt, std::error_code(kElevationDeclined, std::system_category())});
    }
    std::vector<LaunchRequest> requests;
    std::vector<ElevatedStartRef> starts;
};

class ScopedElevatedStarter {
public:
    explicit ScopedElevatedStarter(ElevatedStarter& s) { setElevatedStarter(&s); }
    ~ScopedElevatedStarter() { setElevatedStarter(nullptr); }
    ScopedElevatedStarter(const ScopedElevatedStarter&) = delete;
    ScopedElevatedStarter& operator=(const ScopedElevatedStarter&) = delete;
};

}  // namespace platform
