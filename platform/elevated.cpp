/*
 * Holds the shared state of one elevated start and routes startElevated to the installed starter
 * or the system's. A start settles once under its mutex and wakes its waiters. The installed
 * pointer is read with acquire and written with release, so a starter set on one thread is seen
 * whole on another.
 */
#include "platform/elevated.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {
std::atomic<ElevatedStarter*> installed{nullptr};
}

bool ElevatedStart::settled() const {
    std::lock_guard lock(mutex_);
    return settled_;
}

bool ElevatedStart::wait(uint32_t ms) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return settled_; });
}

ElevatedOutcome ElevatedStart::outcome() const {
    std::lock_guard lock(mutex_);
    return settled_ ? outcome_ : ElevatedOutcome{};
}

void ElevatedStart::settle(ElevatedOutcome outcome) {
    {
        std::lock_guard lock(mutex_);
        if (settled_) return;
        settled_ = true;
        outcome_ = std::move(outcome);
    }
    // Notified after unlocking; the wait predicate rechecks settled_, so a waiter that wakes
    // spuriously or arrives late still sees the outcome.
    changed_.notify_all();
}

ElevatedStartRef startElevated(const LaunchRequest& request) {
    ElevatedStarter* s = installed.load(std::memory_order_acquire);
    return (s ? *s : systemElevatedStarter()).start(request);
}

void setElevatedStarter(ElevatedStarter* starter) { installed.store(starter, std::memory_order_release); }

}  // namespace platform
