/*
 * Sends each request for facts or counters to the service that setSystemInfo installed, or, when
 * none is, to the system's own, which forwards to the backend. The pointer is stored with release
 * and loaded with acquire, so a service installed on one thread is seen whole by calls on another.
 */
#include "platform/system_info.h"

#include <atomic>

#include "platform/system_info_backend.h"

namespace platform {

namespace {

class SystemSystemInfo : public SystemInfo {
public:
    WindowsFacts windowsFacts() override { return backend::systemWindowsFacts(); }
    std::optional<std::vector<AdapterCounters>> adapterCounters() override { return backend::systemAdapterCounters(); }
};

std::atomic<SystemInfo*> installed{nullptr};

SystemInfo& current() {
    SystemInfo* s = installed.load(std::memory_order_acquire);
    return s ? *s : systemSystemInfo();
}

}  // namespace

SystemInfo& systemSystemInfo() {
    // A function-local static, built on its first use, and it lasts for the rest of the process.
    static SystemSystemInfo s;
    return s;
}

void setSystemInfo(SystemInfo* info) { installed.store(info, std::memory_order_release); }

WindowsFacts windowsFacts() { return current().windowsFacts(); }

std::optional<std::vector<AdapterCounters>> adapterCounters() { return current().adapterCounters(); }

}  // namespace platform
