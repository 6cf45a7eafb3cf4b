#include "platform/processes.h"

#include <mutex>

#include "platform/processes_backend.h"

namespace platform {

namespace {

struct Fakes {
    std::mutex mutex;
    std::vector<ProcessEntry> entries;
};

Fakes& fakes() {
    static Fakes f;
    return f;
}

}  // namespace

std::optional<std::vector<ProcessEntry>> processSnapshot(bool withFullPaths) {
    auto list = backend::systemProcessSnapshot(withFullPaths);
    if (!list) return list;
    auto& f = fakes();
    std::lock_guard lock(f.mutex);
    for (ProcessEntry e : f.entries) {
        if (!withFullPaths) e.fullPath.clear();
        list->push_back(std::move(e));
    }
    return list;
}

void addFakeProcess(ProcessEntry entry) {
    auto& f = fakes();
    std::lock_guard lock(f.mutex);
    f.entries.push_back(std::move(entry));
}

void clearFakeProcesses() {
    auto& f = fakes();
    std::lock_guard lock(f.mutex);
    f.entries.clear();
}

}  // namespace platform
