// The running processes: a snapshot of their image names, full paths, ids, parents and
// (when asked) command lines, the end of one process by its id, and the path of this
// program's own executable.
//
// Windows: Toolhelp32 (wide records); the full path through QueryFullProcessImageNameW,
//          empty where the process may not be opened (system processes, other users').
//          The command line through NtQueryInformationProcess (class 60, Windows 8.1 and
//          later), else read from the process's PEB with ReadProcessMemory, which works
//          only for a process of this program's bitness; else none.
// Linux:   /proc. The image name is the last part of the executable's path
//          (/proc/PID/exe), else of the first command-line word; never the kernel's short
//          name, which cuts "chromedriver.exe" to 15 characters. Kernel threads (neither
//          an executable nor a command line) and zombies are not listed. Paths come as
//          Windows text (see paths.h: "/usr/bin/x" is "Z:\usr\bin\x"). The command line is
//          /proc/PID/cmdline with each argument written by quoteArgument (launcher.h) and
//          joined by blanks, so that splitArguments gives the arguments back.
//
// Tests put a process world (below) in place of the system's processes, as they put a
// recording launcher in place of the system's launcher.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/string.h"

namespace platform {

struct ProcessEntry {
    uint32_t id = 0;
    uint32_t parentId = 0;
    vb::String imageName;  // "chrome.exe", in the case the system gives
    vb::String fullPath;   // "" when it cannot be read
    // The whole command line, program first, as the process was started (Windows) or as
    // its arguments are now (Linux). nullopt when it was not asked for or cannot be read
    // (another user's process, a different bitness before Windows 8.1, a process that
    // ended meanwhile). It may hold secrets (passwords, tokens): never log or print it.
    std::optional<vb::String> commandLine = std::nullopt;
};

// What a snapshot reads besides ids, parents and image names. Each costs: a full path
// opens every process on Windows, a command line opens it and reads its memory.
struct SnapshotFields {
    bool fullPaths = true;
    bool commandLines = false;
};

// The processes running now, in the system's order (Windows: the idle process first;
// Linux: by id). nullopt when no snapshot can be taken. Fields not asked for stay empty.
std::optional<std::vector<ProcessEntry>> processSnapshot(SnapshotFields fields);
// `withFullPaths` false leaves every fullPath empty, which is much cheaper on Windows (no
// process is opened). No command lines.
std::optional<std::vector<ProcessEntry>> processSnapshot(bool withFullPaths = true);

// ---- Ending a process --------------------------------------------------------------------

enum class EndStatus {
    Ended,         // the process was ended and is gone
    NotRunning,    // no process had the id: nothing to end
    OtherImage,    // the id now belongs to a program of another image name (ids are
                   // reused): it was left alone
    AccessDenied,  // the system refused (a process of higher rights, a protected one)
    StillRunning,  // the end was sent but the process was still listed after the wait
    Failed,        // anything else (osError says what); also an empty image name
};

struct EndResult {
    EndStatus status = EndStatus::Failed;
    uint32_t osError = 0;  // GetLastError / errno where the system gave one
    // True when no process of that id and image name runs any more: Ended, NotRunning
    // and OtherImage.
    bool gone() const {
        return status == EndStatus::Ended || status == EndStatus::NotRunning ||
               status == EndStatus::OtherImage;
    }
};

// Ends the process `id` when, checked again now, it still has the image name `imageName`
// (compared ignoring case): a listing is a moment's picture, and an id that was freed can
// already name another program. Waits up to one second for it to go.
// Windows: OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE), the name checked while the handle
//          holds the id, TerminateProcess with exit code 1, a wait of up to 1 s on the
//          handle.
// Linux:   a pidfd holds the id while the name is checked (plain kill where pidfds are
//          missing), SIGKILL, then up to 1 s until the listing drops the process.
// This very process may be ended as well: the call then does not return.
EndResult endProcess(uint32_t id, vb::StringView imageName);

// ---- Test support ------------------------------------------------------------------------

// Processes that every snapshot reports after the real ones (or after a process world's),
// so that a test can make a spreadsheet host or a browser "run" on any machine.
// clearFakeProcesses() removes them. endProcess does not see them.
void addFakeProcess(ProcessEntry entry);
void clearFakeProcesses();

// The processes' side of the system, behind processSnapshot and endProcess.
class ProcessService {
public:
    virtual ~ProcessService() = default;
    virtual std::optional<std::vector<ProcessEntry>> snapshot(SnapshotFields fields) = 0;
    virtual EndResult end(uint32_t id, vb::StringView imageName) = 0;
};

// The system's processes, whatever is installed.
ProcessService& systemProcesses();
// nullptr: the system's again. The caller keeps the service alive while installed.
void setProcessService(ProcessService* service);

// A world of processes for tests, in place of the system's: its records are the whole
// listing (in the order added), and an end is recorded instead of done. An end first
// checks the id and the image name as the system's does; a matching record is then
// removed, unless it was added as one that refuses to end (the answer is then
// StillRunning at once, and it stays listed). Nothing here waits.
class ProcessWorld : public ProcessService {
public:
    struct Ending {
        uint32_t id = 0;
        vb::String imageName;  // as the caller named it
        bool refused = false;
        friend bool operator==(const Ending&, const Ending&) = default;
    };

    // Adds a record (its fullPath and commandLine as the system would give them).
    void add(ProcessEntry entry, bool refusesEnd = false);
    // Removes a record as if the process had ended by itself; unknown ids are ignored.
    void remove(uint32_t id);
    // The records now, in listing order.
    std::vector<ProcessEntry> processes() const;
    // Every end that found its process (image name matching), in the order asked, refused
    // ones included.
    std::vector<Ending> endings() const;
    // The ids of the endings that removed their process, in order.
    std::vector<uint32_t> endedIds() const;
    // When false (set by a test), snapshot() answers nullopt, as a failing system does.
    void setAvailable(bool available);

    std::optional<std::vector<ProcessEntry>> snapshot(SnapshotFields fields) override;
    EndResult end(uint32_t id, vb::StringView imageName) override;

private:
    struct Record {
        ProcessEntry entry;
        bool refuses = false;
    };
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    std::vector<Ending> endings_;
    bool available_ = true;
};

// Installs a process service (a world) for the life of a scope.
class ScopedProcessService {
public:
    explicit ScopedProcessService(ProcessService& s) { setProcessService(&s); }
    ~ScopedProcessService() { setProcessService(nullptr); }
    ScopedProcessService(const ScopedProcessService&) = delete;
    ScopedProcessService& operator=(const ScopedProcessService&) = delete;
};

// This process.
uint32_t currentProcessId();
// The full path of this program's executable (GetModuleFileNameW; /proc/self/exe).
vb::String currentExecutablePath();
// That file's name without its folder and extension ("qmHelper"); "" when the path is unknown.
vb::String currentProgramName();
// This process's command line as the system holds it (GetCommandLineW); on Linux the
// arguments joined as a Windows command line, each quoted as Windows' rules need.
vb::String ownCommandLine();

// Ends this process at once with `exitCode` (ExitProcess; _exit): nothing of the program
// runs any further, no destructor, no handler, and no other process is touched. While a
// test has set the hook (ScopedOwnEndHook), throws OwnProcessEnded instead, a type outside
// vb::Error so that no step that goes on past errors swallows it.
[[noreturn]] void endOwnProcess(int32_t exitCode);

struct OwnProcessEnded {
    int32_t exitCode = 0;
};

class ScopedOwnEndHook {
public:
    ScopedOwnEndHook();
    ~ScopedOwnEndHook();
    ScopedOwnEndHook(const ScopedOwnEndHook&) = delete;
    ScopedOwnEndHook& operator=(const ScopedOwnEndHook&) = delete;
};

}  // namespace platform
