// output_capture.h's system capture on Windows: CreateProcessW hidden, its standard output a
// pipe that is polled against the time limit; the process is ended through its own handle.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/launcher.h"
#include "platform/output_capture.h"
#include "platform/win32/win32_support.h"

namespace platform {

namespace {

using win32::Handle;
using win32::wide;

// Maps the error from a failed start to a status: a missing file or a malformed path name gives
// NotFound, two codes give AccessDenied, and any other code gives Failed.
CaptureStatus startFailure(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return CaptureStatus::NotFound;
        case ERROR_ACCESS_DENIED:
        case 740:  // ERROR_ELEVATION_REQUIRED
            return CaptureStatus::AccessDenied;
        default:
            return CaptureStatus::Failed;
    }
}

// Reads what the pipe holds now; false once it is broken (every writer gone).
bool drain(HANDLE pipe, std::string& out, size_t max) {
    // Each pass peeks first, so ReadFile only asks for bytes already waiting and never blocks; the
    // loop ends true when the pipe is empty and false when a peek or read fails.
    char buffer[4096];
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
        if (available == 0) return true;
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr)) return false;
        // Bytes past max are still read and then dropped, so the pipe keeps emptying; with max 10
        // and 8 bytes held, a 4096-byte read appends only 2.
        if (out.size() < max) out.append(buffer, std::min<size_t>(got, max - out.size()));
    }
}

class Win32OutputCapture : public OutputCapture {
public:
    CaptureResult capture(const CaptureRequest& request) override {
        CaptureResult r;
        // A refused program is reported as ERROR_BAD_EXE_FORMAT without starting anything;
        // startFailure turns that code into Failed.
        if (win32::handlewatch::refusesUnixProgram(wide(request.program))) {
            r.osError = ERROR_BAD_EXE_FORMAT;
            r.status = startFailure(ERROR_BAD_EXE_FORMAT);
            return r;
        }
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        Handle readEnd, writeEnd;
        // The pipe's ends are held once the call's statement ends: only then can they be used.
        const BOOL piped = CreatePipe(readEnd.out(), writeEnd.out(), &inheritable, 0);
        // Only the write end may pass to the child; on this or any later setup failure the status
        // keeps its default and only osError is set.
        if (!piped || !SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0)) {
            r.osError = GetLastError();
            return r;
        }
        // Both NUL handles are inheritable, so the child reads an empty input and its error output
        // is thrown away.
        Handle in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                              nullptr));
        Handle err(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                               0, nullptr));
        if (!in.get() || !err.get()) {
            r.osError = GetLastError();
            return r;
        }

        // The handle list limits inheritance to exactly these three handles, so other inheritable
        // handles of this process do not reach the child.
        HANDLE inherited[3] = {in.get(), writeEnd.get(), err.get()};
        SIZE_T size = 0;
        // This first call only reports the size needed; the list is then built in storage, which
        // stays alive until DeleteProcThreadAttributeList.
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::vector<char> storage(size);
        auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
        if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size) ||
            !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                       nullptr, nullptr)) {
            r.osError = GetLastError();
            return r;
        }

        STARTUPINFOEXW info{};
        info.StartupInfo.cb = sizeof info;
        info.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        info.StartupInfo.wShowWindow = SW_HIDE;
        info.StartupInfo.hStdInput = in.get();
        info.StartupInfo.hStdOutput = writeEnd.get();
        info.StartupInfo.hStdError = err.get();
        info.lpAttributeList = attributes;

        // A bare name is looked up by CreateProcessW itself from the command line.
        const bool bare = request.program.find_first_of(u"\\/:") == vb::String::npos;
        const std::wstring application = wide(request.program);
        std::wstring commandLine = wide(joinArguments(quoteArgument(request.program), request.arguments));
        PROCESS_INFORMATION process{};
        const BOOL ok = win32::startProcess(bare ? nullptr : application.c_str(), commandLine.data(), nullptr,
                                            nullptr, TRUE, CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                                            nullptr, nullptr, &info.StartupInfo, &process);
        // The error is saved at once, because the calls that follow can overwrite the last error.
        const DWORD error = ok ? 0 : GetLastError();
        DeleteProcThreadAttributeList(attributes);
        // Our copy of the write end is closed so that the pipe breaks once every handle the child
        // holds is closed; while it is open, drain would never report a broken pipe.
        writeEnd.reset();
        if (!ok) {
            r.osError = error;
            r.status = startFailure(error);
            return r;
        }
        Handle(process.hThread).reset();  // nothing waits on the first thread
        Handle child(process.hProcess);
        r.processId = process.dwProcessId;

        // With timeoutMs 5000 at tick 1000, the deadline is tick 6000.
        const ULONGLONG deadline = GetTickCount64() + request.timeoutMs;
        bool open = true;
        for (;;) {
            // The child's end first: a grandchild may keep the pipe open after it.
            if (WaitForSingleObject(child.get(), 0) == WAIT_OBJECT_0) {
                // A last drain picks up whatever the child wrote before it ended.
                if (open) drain(readEnd.get(), r.output, request.maxBytes);
                DWORD code = 0;
                GetExitCodeProcess(child.get(), &code);
                r.status = CaptureStatus::Ended;
                r.exitCode = int32_t(code);
                return r;
            }
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) break;
            // After drain reports a broken pipe, open stays false and the loop only waits on the
            // process.
            if (open) open = drain(readEnd.get(), r.output, request.maxBytes);
            // Each wait lasts at most 10 ms, or whatever time is left if that is less (3 ms left
            // waits 3), and returns early if the child ends.
            WaitForSingleObject(child.get(), DWORD(std::min<ULONGLONG>(deadline - now, 10)));
        }
        if (open) drain(readEnd.get(), r.output, request.maxBytes);
        // On timeout, the remaining output is read first, then the child is ended with code 1;
        // exitCode is left unset.
        TerminateProcess(child.get(), 1);
        WaitForSingleObject(child.get(), 1000);
        r.status = CaptureStatus::TimedOut;
        return r;
    }
};

}  // namespace

OutputCapture& systemOutputCapture() {
    // A single function-local static instance is shared by every caller.
    static Win32OutputCapture c;
    return c;
}

}  // namespace platform
