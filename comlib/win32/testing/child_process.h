// Running a program of the test's Wine prefix (regsvr32, the script host) and reading what
// it prints, for the COM tests. The child inherits only the write end of its output pipe
// (standard input is the null device), so that nothing it leaves behind holds the test's
// own streams; a child that outlives its time is ended by its handle. Header-only, included
// by tests alone.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/win32_support.h"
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
    platform::win32::Handle readEnd, writeEnd;
    if (!CreatePipe(readEnd.out(), writeEnd.out(), &inherit, 0)) return run;
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    platform::win32::Handle nul(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                            OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul.get();
    si.hStdOutput = writeEnd.get();
    si.hStdError = writeEnd.get();
    PROCESS_INFORMATION pi{};
    run.started = platform::win32::startProcess(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                                CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi) != FALSE;
    writeEnd.reset();
    nul.reset();
    if (!run.started) return run;
    const platform::win32::Handle process(pi.hProcess), thread(pi.hThread);

    // Read while it runs (a full pipe would stop it), until it ends or the time is up.
    std::string bytes;
    const DWORD started = GetTickCount();
    for (;;) {
        DWORD available = 0;
        if (PeekNamedPipe(readEnd.get(), nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            std::string chunk(available, '\0');
            DWORD got = 0;
            if (ReadFile(readEnd.get(), chunk.data(), available, &got, nullptr)) bytes.append(chunk.data(), got);
            continue;
        }
        if (WaitForSingleObject(process.get(), 20) == WAIT_OBJECT_0) {
            run.finished = true;
            break;
        }
        if (GetTickCount() - started > timeoutMs) break;
    }
    if (!run.finished) {
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), 5000);
    }
    // What is left in the pipe once it has ended.
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(readEnd.get(), nullptr, 0, nullptr, &available, nullptr) || available == 0) break;
        std::string chunk(available, '\0');
        DWORD got = 0;
        if (!ReadFile(readEnd.get(), chunk.data(), available, &got, nullptr)) break;
        bytes.append(chunk.data(), got);
    }
    GetExitCodeProcess(process.get(), &run.exitCode);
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
