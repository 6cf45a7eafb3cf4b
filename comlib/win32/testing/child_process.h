// Running a program of the test's Wine prefix (regsvr32, the script host) and reading what
// it prints, for the COM tests. The child inherits only the write end of its output pipe
// (standard input is the null device), so that nothing it leaves behind holds the test's
// own streams; a child that outlives its time is ended by its handle. Header-only, included
// by tests alone.
#pragma once

#include <windows.h>

#include <string>

#include "runtime/codepage.h"
#include "runtime/string.h"

namespace qm::dll::comtest {

struct ChildRun {
    bool started = false;
    bool finished = false;      // ended within the time given
    DWORD exitCode = 0;
    vb::String output;          // standard output and error, read in the ANSI code page (936)
};

inline ChildRun runChild(std::wstring commandLine, DWORD timeoutMs = 120000) {
    ChildRun run;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi{};
    run.started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                 nullptr, &si, &pi) != FALSE;
    CloseHandle(writeEnd);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (!run.started) {
        CloseHandle(readEnd);
        return run;
    }

    // Read while it runs (a full pipe would stop it), until it ends or the time is up.
    std::string bytes;
    const DWORD started = GetTickCount();
    for (;;) {
        DWORD available = 0;
        if (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            std::string chunk(available, '\0');
            DWORD got = 0;
            if (ReadFile(readEnd, chunk.data(), available, &got, nullptr)) bytes.append(chunk.data(), got);
            continue;
        }
        if (WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) {
            run.finished = true;
            break;
        }
        if (GetTickCount() - started > timeoutMs) break;
    }
    if (!run.finished) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    // What is left in the pipe once it has ended.
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) || available == 0) break;
        std::string chunk(available, '\0');
        DWORD got = 0;
        if (!ReadFile(readEnd, chunk.data(), available, &got, nullptr)) break;
        bytes.append(chunk.data(), got);
    }
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(readEnd);
    run.output = vb::codepage::decode(bytes, vb::codepage::kCodePageGbk);
    return run;
}

// The prefix's own copy of a system program ("regsvr32.exe", "cscript.exe").
inline std::wstring systemProgram(const wchar_t* name) {
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    return std::wstring(dir, n) + L"\\" + name;
}

}  // namespace qm::dll::comtest
