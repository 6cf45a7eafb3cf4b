/*
 * Sends process listing and ending through an installable ProcessService, which is the system's
 * unless a test has installed another, such as a ProcessWorld. processSnapshot appends the
 * registered fake entries to every snapshot that succeeds, trimmed to the fields asked for, while
 * endProcess never sees them. ProcessWorld keeps its records and endings under one mutex and
 * answers ends without waiting. endOwnProcess throws instead of exiting while any ScopedOwnEndHook
 * is alive.
 */
#include "platform/processes.h"

#include <algorithm>
#include <atomic>

#include "platform/processes_backend.h"

namespace platform {

namespace {

// The fake entries, guarded by their own mutex; the function-local static in fakes() is built on
// first use.
struct Fakes {
    std::mutex mutex;
    std::vector<ProcessEntry> entries;
};

Fakes& fakes() {
    static Fakes f;
    return f;
}

class SystemProcesses : public ProcessService {
public:
    std::optional<std::vector<ProcessEntry>> snapshot(SnapshotFields fields) override {
        return backend::systemProcessSnapshot(fields);
    }
    EndResult end(uint32_t id, vb::StringView imageName) override {
        // An empty image name fails here, before the backend is called, just as ProcessWorld::end
        // does.
        if (imageName.empty()) return {EndStatus::Failed, 0};
        return backend::systemEndProcess(id, imageName);
    }
};

// Null means the system's service; the release store in setProcessService pairs with the acquire
// load in service(), so another thread sees a fully built service.
std::atomic<ProcessService*> installed{nullptr};

ProcessService& service() {
    ProcessService* s = installed.load(std::memory_order_acquire);
    return s ? *s : systemProcesses();
}

// Clears the fields that were not asked for, so fake and world entries come out as empty as a real
// snapshot would leave them.
void keepFields(ProcessEntry& e, SnapshotFields fields) {
    if (!fields.fullPaths) e.fullPath.clear();
    if (!fields.commandLines) e.commandLine.reset();
}

}  // namespace

ProcessService& systemProcesses() {
    static SystemProcesses s;
    return s;
}

void setProcessService(ProcessService* s) { installed.store(s, std::memory_order_release); }

std::optional<std::vector<ProcessEntry>> processSnapshot(SnapshotFields fields) {
    auto list = service().snapshot(fields);
    // A failed snapshot stays nullopt: fakes are added only to a real listing.
    if (!list) return list;
    auto& f = fakes();
    std::lock_guard lock(f.mutex);
    // Each fake is copied, so the stored entry keeps its path and command line for a later call
    // that asks for them.
    for (ProcessEntry e : f.entries) {
        keepFields(e, fields);
        list->push_back(std::move(e));
    }
    return list;
}

std::optional<std::vector<ProcessEntry>> processSnapshot(bool withFullPaths) {
    return processSnapshot(SnapshotFields{withFullPaths, false});
}

// Goes straight to the service; fake processes cannot be ended.
EndResult endProcess(uint32_t id, vb::StringView imageName) { return service().end(id, imageName); }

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

// ---- ProcessWorld ------------------------------------------------------------------------

void ProcessWorld::add(ProcessEntry entry, bool refusesEnd) {
    std::lock_guard lock(mutex_);
    records_.push_back({std::move(entry), refusesEnd});
}

void ProcessWorld::remove(uint32_t id) {
    std::lock_guard lock(mutex_);
    // Removes every record with that id; an unknown id changes nothing.
    std::erase_if(records_, [&](const Record& r) { return r.entry.id == id; });
}

std::vector<ProcessEntry> ProcessWorld::processes() const {
    std::lock_guard lock(mutex_);
    std::vector<ProcessEntry> out;
    for (const auto& r : records_) out.push_back(r.entry);
    return out;
}

std::vector<ProcessWorld::Ending> ProcessWorld::endings() const {
    std::lock_guard lock(mutex_);
    return endings_;
}

std::vector<uint32_t> ProcessWorld::endedIds() const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> ids;
    for (const auto& e : endings_)
        if (!e.refused) ids.push_back(e.id);
    return ids;
}

void ProcessWorld::setAvailable(bool available) {
    std::lock_guard lock(mutex_);
    available_ = available;
}

std::optional<std::vector<ProcessEntry>> ProcessWorld::snapshot(SnapshotFields fields) {
    std::lock_guard lock(mutex_);
    if (!available_) return std::nullopt;
    std::vector<ProcessEntry> out;
    out.reserve(records_.size());
    for (const auto& r : records_) {
        out.push_back(r.entry);
        keepFields(out.back(), fields);
    }
    return out;
}

// Checks come in order: empty name, unknown id, other image. Only a call that passes all three is
// recorded. Example: a record 7 "a.exe" and end(7, "A.EXE") records the ending; without refusesEnd
// the record is erased and the answer is Ended.
EndResult ProcessWorld::end(uint32_t id, vb::StringView imageName) {
    std::lock_guard lock(mutex_);
    if (imageName.empty()) return {EndStatus::Failed, 0};
    const auto it = std::find_if(records_.begin(), records_.end(),
                                 [&](const Record& r) { return r.entry.id == id; });
    if (it == records_.end()) return {EndStatus::NotRunning, 0};
    if (!vb::equalsIgnoreCase(it->entry.imageName, imageName)) return {EndStatus::OtherImage, 0};
    endings_.push_back({id, vb::String(imageName), it->refuses});
    if (it->refuses) return {EndStatus::StillRunning, 0};
    records_.erase(it);
    return {EndStatus::Ended, 0};
}

vb::String currentProgramName() {
    vb::String name = currentExecutablePath();
    name.erase(0, name.find_last_of(u"\\/") + 1);
    // dot > 0 keeps a name that only starts with a dot, such as ".x", whole.
    if (const size_t dot = name.rfind(u'.'); dot != vb::String::npos && dot > 0) name.resize(dot);
    return name;
}

namespace {
// A count rather than a flag, so nested hooks work: the hook ends only when the last one is
// destroyed.
std::atomic<int> ownEndHooks{0};
}

void endOwnProcess(int32_t exitCode) {
    // Throws while any hook is alive; otherwise the backend ends the process and this never
    // returns.
    if (ownEndHooks.load(std::memory_order_acquire) > 0) throw OwnProcessEnded{exitCode};
    backend::systemEndOwnProcess(exitCode);
}

ScopedOwnEndHook::ScopedOwnEndHook() { ownEndHooks.fetch_add(1, std::memory_order_acq_rel); }
ScopedOwnEndHook::~ScopedOwnEndHook() { ownEndHooks.fetch_sub(1, std::memory_order_acq_rel); }

}  // namespace platform
