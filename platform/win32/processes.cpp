// processes_backend.h on Windows: Toolhelp32 for the listing, TerminateProcess for the end;
// the fakes and the installed service stay in processes.cpp.
#include "platform/processes.h"

#include <windows.h>
#include <winternl.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/processes_backend.h"
#include "platform/win32/process_command_line.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

// NtQueryInformationProcess's class for the command line (not in every SDK's enum).
constexpr PROCESSINFOCLASS kProcessCommandLineInformation = PROCESSINFOCLASS(60);

using win32::fromWide;
using win32::Handle;

vb::String fullPathOf(HANDLE process) {
    std::wstring buf(MAX_PATH, L'\0');
    for (int tries = 0; tries < 4; ++tries) {
        DWORD size = DWORD(buf.size());
        if (QueryFullProcessImageNameW(process, 0, buf.data(), &size)) return fromWide(buf.data(), size);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        buf.resize(buf.size() * 4);
    }
    return {};
}

bool sameBitness(HANDLE process) {
    BOOL self = FALSE, other = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &self) || !IsWow64Process(process, &other)) return false;
    return self == other;
}

bool readMemory(HANDLE process, const void* at, void* into, size_t size) {
    SIZE_T got = 0;
    return ReadProcessMemory(process, at, into, size, &got) && got == size;
}

// How far the loader of a process has got, read from its PEB.
enum class Loader { Unreadable, NotListing, Listing };

// Whether the loader has listed a module yet: until it has, the PEB's Ldr is null or its
// module list is empty (the list EnumProcessModules reads, which its documentation allows
// to be "not yet initialized").
Loader loaderOf(HANDLE process, const char* peb) {
    PPEB_LDR_DATA ldr = nullptr;
    if (!readMemory(process, peb + offsetof(PEB, Ldr), &ldr, sizeof ldr)) return Loader::Unreadable;
    if (!ldr) return Loader::NotListing;
    const char* head = reinterpret_cast<const char*>(ldr) + offsetof(PEB_LDR_DATA, InMemoryOrderModuleList);
    LIST_ENTRY modules{};
    if (!readMemory(process, head, &modules, sizeof modules)) return Loader::Unreadable;
    return modules.Flink && reinterpret_cast<const char*>(modules.Flink) != head ? Loader::Listing
                                                                                 : Loader::NotListing;
}

// Whether NtQueryInformationProcess knows the command-line class; asked once (Windows 7
// and 8, and Wine 8, do not).
std::atomic<int> infoClassKnown{-1};

// `process` was opened with PROCESS_QUERY_LIMITED_INFORMATION, and PROCESS_VM_READ when
// `canRead`; `waitMs` bounds the wait for a process that has not initialised yet.
std::optional<vb::String> commandLineOf(HANDLE process, bool canRead, uint32_t waitMs) {
    if (infoClassKnown.load(std::memory_order_relaxed) != 0) {
        if (auto line = win32::commandLineByInfoClass(process)) {
            infoClassKnown.store(1, std::memory_order_relaxed);
            return line;
        }
        if (infoClassKnown.load(std::memory_order_relaxed) == -1) {
            ULONG needed = 0;
            const NTSTATUS status =
                NtQueryInformationProcess(GetCurrentProcess(), kProcessCommandLineInformation, nullptr, 0, &needed);
            if (status == NTSTATUS(0xC0000003L)) infoClassKnown.store(0, std::memory_order_relaxed);  // invalid class
        }
    }
    return canRead ? win32::commandLineFromPeb(process, waitMs) : std::nullopt;
}

// The image name of a listed process; nullopt when the id is not listed.
std::optional<vb::String> listedImageName(DWORD pid) {
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return std::nullopt;
    PROCESSENTRY32W record{};
    record.dwSize = sizeof record;
    std::optional<vb::String> name;
    for (BOOL more = Process32FirstW(snapshot.get(), &record); more;
         more = Process32NextW(snapshot.get(), &record)) {
        if (record.th32ProcessID == pid) {
            name = fromWide(record.szExeFile, wcsnlen(record.szExeFile, MAX_PATH));
            break;
        }
    }
    return name;
}

}  // namespace

namespace win32 {

std::optional<vb::String> commandLineByInfoClass(HANDLE process) {
    ULONG needed = 0;
    NTSTATUS status = NtQueryInformationProcess(process, kProcessCommandLineInformation, nullptr, 0, &needed);
    if (needed < sizeof(UNICODE_STRING) || needed > (64u << 20)) return std::nullopt;
    (void)status;
    // Room for the UNICODE_STRING and the text after it, aligned for the former.
    std::vector<ULONG_PTR> buf((needed + sizeof(ULONG_PTR) - 1) / sizeof(ULONG_PTR));
    status = NtQueryInformationProcess(process, kProcessCommandLineInformation, buf.data(),
                                       ULONG(buf.size() * sizeof(ULONG_PTR)), &needed);
    if (status < 0) return std::nullopt;
    const auto* s = reinterpret_cast<const UNICODE_STRING*>(buf.data());
    if (!s->Buffer && s->Length) return std::nullopt;
    const char* begin = reinterpret_cast<const char*>(buf.data());
    const char* text = reinterpret_cast<const char*>(s->Buffer);
    if (s->Length && (text < begin || text + s->Length > begin + buf.size() * sizeof(ULONG_PTR)))
        return std::nullopt;
    return vb::String(reinterpret_cast<const char16_t*>(s->Buffer), s->Length / 2);
}

std::optional<vb::String> commandLineFromPeb(HANDLE process, uint32_t waitMs) {
    if (!sameBitness(process)) return std::nullopt;
    PROCESS_BASIC_INFORMATION info{};
    ULONG got = 0;
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &info, sizeof info, &got) < 0 ||
        !info.PebBaseAddress)
        return std::nullopt;
    const char* peb = reinterpret_cast<const char*>(info.PebBaseAddress);
    const ULONGLONG waitEnds = GetTickCount64() + waitMs;
    for (;;) {
        const Loader loader = loaderOf(process, peb);
        if (loader == Loader::Listing) break;
        if (loader == Loader::Unreadable || GetTickCount64() >= waitEnds) return std::nullopt;
        Sleep(5);
    }
    // The parameters' address is read after the module list: read before, it could be that
    // of the block the process was still copying from.
    PRTL_USER_PROCESS_PARAMETERS parameters = nullptr;
    if (!readMemory(process, peb + offsetof(PEB, ProcessParameters), &parameters, sizeof parameters) ||
        !parameters)
        return std::nullopt;
    UNICODE_STRING line{};
    if (!readMemory(process,
                    reinterpret_cast<const char*>(parameters) + offsetof(RTL_USER_PROCESS_PARAMETERS, CommandLine),
                    &line, sizeof line))
        return std::nullopt;
    if (line.Length == 0) return vb::String();
    if (!line.Buffer || line.Length % 2) return std::nullopt;
    vb::String out(line.Length / 2, u'\0');
    if (!readMemory(process, line.Buffer, out.data(), line.Length)) return std::nullopt;
    return out;
}

}  // namespace win32

namespace backend {

std::optional<std::vector<ProcessEntry>> systemProcessSnapshot(SnapshotFields fields) {
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return std::nullopt;
    PROCESSENTRY32W record{};
    record.dwSize = sizeof record;
    if (!Process32FirstW(snapshot.get(), &record)) return std::nullopt;
    // One wait for processes still initialising, shared by the whole listing.
    const ULONGLONG waitEnds = GetTickCount64() + win32::kInitialisationWaitMs;
    std::vector<ProcessEntry> list;
    do {
        // A process that is still being created has no image yet (Wine lists it so for a
        // moment); it cannot be found by name, and a list of names would show a blank.
        if (record.szExeFile[0] == L'\0') continue;
        ProcessEntry entry;
        entry.id = record.th32ProcessID;
        entry.parentId = record.th32ParentProcessID;
        entry.imageName = fromWide(record.szExeFile, wcsnlen(record.szExeFile, MAX_PATH));
        if ((fields.fullPaths || fields.commandLines) && entry.id != 0) {
            // One handle for the path and the command line; the memory read may be refused
            // where the path is not.
            bool canRead = fields.commandLines;
            Handle process(canRead ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, entry.id)
                                   : nullptr);
            if (!process) {
                canRead = false;
                process.reset(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.id));
            }
            if (process) {
                if (fields.fullPaths) entry.fullPath = fullPathOf(process.get());
                if (fields.commandLines) {
                    const ULONGLONG now = GetTickCount64();
                    entry.commandLine = commandLineOf(process.get(), canRead, now < waitEnds ? DWORD(waitEnds - now) : 0);
                }
            }
        }
        list.push_back(std::move(entry));
    } while (Process32NextW(snapshot.get(), &record));
    return list;
}

EndResult systemEndProcess(uint32_t id, vb::StringView imageName) {
    auto nameCheck = [&]() -> std::optional<EndResult> {
        const auto name = listedImageName(id);
        if (!name) return EndResult{EndStatus::NotRunning, 0};
        if (!vb::equalsIgnoreCase(*name, imageName)) return EndResult{EndStatus::OtherImage, 0};
        return std::nullopt;
    };
    Handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (!process) {
        const DWORD err = GetLastError();
        if (err == ERROR_INVALID_PARAMETER) return {EndStatus::NotRunning, 0};
        if (auto answer = nameCheck()) return *answer;
        return {err == ERROR_ACCESS_DENIED ? EndStatus::AccessDenied : EndStatus::Failed, uint32_t(err)};
    }
    // The handle keeps the id from being reused: a process listed under it now is the one
    // the handle holds.
    if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) return {EndStatus::NotRunning, 0};
    if (auto answer = nameCheck()) return *answer;
    if (!TerminateProcess(process.get(), 1)) {
        const DWORD err = GetLastError();
        // A process that is already ending refuses with access denied.
        if (WaitForSingleObject(process.get(), 1000) == WAIT_OBJECT_0) return {EndStatus::Ended, 0};
        return {err == ERROR_ACCESS_DENIED ? EndStatus::AccessDenied : EndStatus::Failed, uint32_t(err)};
    }
    if (WaitForSingleObject(process.get(), 1000) == WAIT_OBJECT_0) return {EndStatus::Ended, 0};
    return {EndStatus::StillRunning, 0};
}

void systemEndOwnProcess(int32_t exitCode) {
    ExitProcess(UINT(exitCode));
}

}  // namespace backend

uint32_t currentProcessId() { return GetCurrentProcessId(); }

vb::String currentExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        if (n < path.size()) return fromWide(path.data(), n);
        path.resize(path.size() * 2);
    }
}

vb::String ownCommandLine() {
    const wchar_t* line = GetCommandLineW();
    return line ? fromWide(line) : vb::String();
}

}  // namespace platform
