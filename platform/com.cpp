/*
 * Keeps the tables behind CreateObject and GetObject: factories by ProgID, running objects by
 * ProgID, and objects by file name, all guarded by one mutex. Each public call trims the name
 * first. It then searches its table by a linear scan that ignores case, and only then falls back
 * to the backend. The backend's default factories are added lazily, on the first search of the
 * factory table by any of the calls. Factories and backend calls run after the lock is released,
 * so they may call back into this code.
 */
#include "platform/com.h"

#include <mutex>
#include <optional>
#include <vector>

#include "platform/com_backend.h"
#include "runtime/error.h"

namespace platform {

namespace {

// One ProgID and its factory; the name is stored trimmed, with its case as first registered.
struct Registration {
    vb::String progId;
    ObjectFactory factory;
};

// Used for both running objects and file objects; for file objects progId holds the path. A null
// object is a real entry: it means "none runs" or "nothing binds".
struct RunningRegistration {
    vb::String progId;
    vb::ObjectRef object;
};

struct Registry {
    std::mutex mutex;
    std::vector<Registration> entries;
    std::vector<RunningRegistration> running;
    std::vector<RunningRegistration> files;  // by file name
    // Set once the backend's defaults have been appended; from then on they are ordinary entries
    // that may be replaced or erased.
    bool defaultsAdded = false;

    // Called with the mutex held.
    std::vector<Registration>::iterator find(vb::StringView progId) {
        // Loading the defaults here, rather than at startup, means replacing or unregistering a
        // default class works even before any object has been created.
        if (!defaultsAdded) {
            defaultsAdded = true;
            for (auto& [name, factory] : backend::defaultFactories())
                entries.push_back({std::move(name), std::move(factory)});
        }
        // Register replaces an existing match instead of adding a second entry, so each name
        // appears once and the first match is the only one.
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (vb::equalsIgnoreCase(it->progId, progId)) return it;
        return entries.end();
    }

    // Static so that both the running table and the file table can be searched with it.
    static std::vector<RunningRegistration>::iterator findIn(std::vector<RunningRegistration>& list,
                                                              vb::StringView name) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (vb::equalsIgnoreCase(it->progId, name)) return it;
        return list.end();
    }
    std::vector<RunningRegistration>::iterator findRunning(vb::StringView progId) { return findIn(running, progId); }
};

// A function-local static, built on first use, whatever file's initializer calls it first.
Registry& registry() {
    static Registry r;
    return r;
}

// ProgIDs arrive from user text: blanks around them are not part of the name.
vb::StringView trimmed(vb::StringView s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
    // Only spaces and tabs are removed; for example "  qm.testcollection " becomes
    // "qm.testcollection".
    return s;
}

}  // namespace

vb::Variant createObject(vb::StringView progId) {
    progId = trimmed(progId);
    // A name that is empty after trimming raises the same error as an unknown class, without
    // searching.
    if (progId.empty()) vb::raise(vb::err::CannotCreateObject);
    std::optional<ObjectFactory> factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.find(progId);
        // The factory is copied out, so a registration changed by another thread during the call
        // does not affect it.
        if (it != r.entries.end()) factory = it->factory;
    }
    // The factory runs unlocked: it may create other objects in turn.
    vb::ObjectRef object = factory ? (*factory)() : backend::createSystemObject(progId);
    // A null object from a registered factory raises just as a failure of the system class does.
    if (!object) vb::raise(vb::err::CannotCreateObject);
    return vb::Variant(std::move(object));
}

void registerFactory(vb::StringView progId, ObjectFactory factory) {
    progId = trimmed(progId);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.find(progId);
    // Replacing keeps the entry's first spelling and its place in the list.
    if (it != r.entries.end())
        it->factory = std::move(factory);
    else
        r.entries.push_back({vb::String(progId), std::move(factory)});
}

void unregisterFactory(vb::StringView progId) {
    progId = trimmed(progId);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.find(progId);
    if (it != r.entries.end()) r.entries.erase(it);
}

bool hasFactory(vb::StringView progId) {
    progId = trimmed(progId);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.find(progId) != r.entries.end();
}

vb::ObjectRef runningObject(vb::StringView progId) {
    progId = trimmed(progId);
    // Unlike createObject, an empty name gives Nothing rather than an error.
    if (progId.empty()) return {};
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.findRunning(progId);
        // A registered null object is returned here too, so the system is never asked for that
        // class.
        if (it != r.running.end()) return it->object;
    }
    // Reached only when no entry exists; the lock has already been released.
    return backend::activeSystemObject(progId);
}

void registerRunningObject(vb::StringView progId, vb::ObjectRef object) {
    progId = trimmed(progId);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.findRunning(progId);
    if (it != r.running.end())
        it->object = std::move(object);
    else
        r.running.push_back({vb::String(progId), std::move(object)});
}

void unregisterRunningObject(vb::StringView progId) {
    progId = trimmed(progId);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.findRunning(progId);
    if (it != r.running.end()) r.running.erase(it);
}

// Paths are matched only by trimming and case-insensitive comparison; two spellings of the same
// file that differ otherwise do not match.
vb::ObjectRef objectByFileName(vb::StringView path) {
    path = trimmed(path);
    if (path.empty()) return {};
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = Registry::findIn(r.files, path);
        // As with running objects, a registered null answers without asking the backend.
        if (it != r.files.end()) return it->object;
    }
    return backend::fileSystemObject(path);
}

void registerFileObject(vb::StringView path, vb::ObjectRef object) {
    path = trimmed(path);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = Registry::findIn(r.files, path);
    if (it != r.files.end())
        it->object = std::move(object);
    else
        r.files.push_back({vb::String(path), std::move(object)});
}

void unregisterFileObject(vb::StringView path) {
    path = trimmed(path);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = Registry::findIn(r.files, path);
    if (it != r.files.end()) r.files.erase(it);
}

}  // namespace platform
