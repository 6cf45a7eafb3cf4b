// A watch over the handles our Win32 code owns, for the test programs: it names the code that
// closes a handle it does not own. A handle number closed by mistake is handed out again at
// once, so the damage shows far away, in whoever receives the number next (a thread's
// sockets that all fail with WSAENOTSOCK); the watch reports at the moment it can still say
// who and where.
//
// Off by default: the programs we ship never switch it on, and then every call below is one
// test of a flag. A test program switches it on before its first case and reports through
// gtest (platform/testing/win32/handle_watch_report.cpp).
//
// What it catches:
// - a close, by our code, of a value we do not hold (closed twice, or never ours): reported,
//   and while the watch is on, not carried out, so that it cannot close the handle that now
//   has the number;
// - an open that returns a number we still hold: ours was closed by someone else;
// - a close of ours that fails: someone closed it first (or it is refused);
// - with protection on, a foreign close of one of our kernel handles is refused by the system
//   (HANDLE_FLAG_PROTECT_FROM_CLOSE) instead of freeing the number.
// - a start of a Unix program from a test program (below), refused, since its handles are
//   none of ours.
// What it cannot see: a closer that never touches our values, such as code inside the system
// that closes a number belonging to the system's own per-thread state.
#pragma once

#include <windows.h>

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

namespace platform::win32::handlewatch {

// Each kind of handle numbers its values on its own: kernel objects (files, pipes, events,
// processes, snapshots, registry keys and Winsock sockets share one table), WinHTTP's handles
// and WinINet's.
enum class Space : uint8_t { kernel, winhttp, wininet };

using Reporter = void (*)(const std::string& message);

// Switches the watch on (a null reporter switches it off). `protect` also marks our kernel
// handles as not closable while we hold them.
void enable(Reporter report, bool protect);
bool enabled();

// Records a value we now own, opened where `where` says. A failure value is not passed here.
void opened(Space space, const void* value, std::source_location where = std::source_location::current());

// Before our close of `value`: true when the close should go ahead. Takes away the record and
// any protection; when the value is not ours, reports and answers false.
bool closing(Space space, const void* value, std::source_location where = std::source_location::current());

// After our close: reports a close that failed, with the system's error.
void closed(Space space, const void* value, bool succeeded, DWORD error,
            std::source_location where = std::source_location::current());

// Closes a kernel handle of ours through the watch: what every owner of a raw kernel handle
// calls. True when it was closed.
bool closeKernel(HANDLE h, std::source_location where = std::source_location::current());

// Under Wine, CreateProcessW and ShellExecuteExW of a Unix program (an ELF file or a script)
// hand back process and thread handles they never filled: values left on the stack, which
// the caller then closes as its own, taking the handles that have those numbers from whoever
// holds them. True, with a report, when the watch is on and `program` (a path, or a name
// looked up as CreateProcessW would) is such a program: the caller then starts nothing. A
// test that needs a Unix program starts it from a program of its own (the test child's "run").
bool refusesUnixProgram(std::wstring_view program, std::source_location where = std::source_location::current());

}  // namespace platform::win32::handlewatch
