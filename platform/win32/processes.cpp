#include "platform/processes.h"

#include "platform/processes_backend.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>

namespace platform {

namespace {

vb::String text(const wchar_t* s, size_t n) { return vb::String(s, s + n); }

vb::String fullPathOf(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    std::wstring buf(MAX_PATH, L'\0');
    vb::String path;
    for (int tries = 0; tries < 4; ++tries) {
        DWORD size = DWORD(buf.size());
        if (QueryFullProcessImageNameW(process, 0, buf.data(), &size)) {
            path = text(buf.data(), size);
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        buf.resize(buf.size() * 4);
    }
    CloseHandle(process);
    return path;
}

}  // namespace

namespace backend {

std::optional<std::vector<ProcessEntry>> systemProcessSnapshot(bool withFullPaths) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
    PROCESSENTRY32W record{};
    record.dwSize = sizeof record;
    if (!Process32FirstW(snapshot, &record)) {
        CloseHandle(snapshot);
        return std::nullopt;
    }
    std::vector<ProcessEntry> list;
    do {
        ProcessEntry entry;
        entry.id = record.th32ProcessID;
        entry.parentId = record.th32ParentProcessID;
        entry.imageName = text(record.szExeFile, wcsnlen(record.szExeFile, MAX_PATH));
        if (withFullPaths && entry.id != 0) entry.fullPath = fullPathOf(entry.id);
        list.push_back(std::move(entry));
    } while (Process32NextW(snapshot, &record));
    CloseHandle(snapshot);
    return list;
}

}  // namespace backend

uint32_t currentProcessId() { return GetCurrentProcessId(); }

vb::String currentExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        if (n < path.size()) return text(path.data(), n);
        path.resize(path.size() * 2);
    }
}

}  // namespace platform
