// Starting a program, or opening a document with the program registered for it, with an
// argument list. There is no shell and no command line to build by hand: each argument
// reaches the program as one argument, whatever blanks or quotes it holds.
//
// Windows: a program given by its path (".exe", ".com") starts through CreateProcessW with
//          the null device as its standard streams and no handle inherited; anything else
//          (a document, which opens by its association, a bare program name, a program
//          that needs elevation) through ShellExecuteExW. The arguments are quoted by the
//          standard rules; a waited start waits on the process handle. Under Wine a child
//          still shares the caller's Unix stderr (Wine's own debug channel): tests end the
//          children they start.
// Linux:   posix_spawnp with the arguments; a path that is a folder or a file without the
//          execute bit is opened through xdg-open when that exists. The child gets null
//          standard streams.
// Tests put a recording launcher in place of the system's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/string.h"

namespace platform {

// The window styles of a started program: WScript.Shell's Run values (ShowWindow's).
enum WindowStyle : int32_t {
    kWindowHidden = 0,
    kWindowNormal = 1,
    kWindowMinimized = 2,
    kWindowMaximized = 3,
};

struct LaunchRequest {
    vb::String program;              // a program (path or name) or a document
    std::vector<vb::String> arguments;
    int32_t windowStyle = kWindowNormal;
    bool wait = false;               // return only when the program has ended
    friend bool operator==(const LaunchRequest&, const LaunchRequest&) = default;
};

struct LaunchResult {
    bool started = false;
    uint32_t processId = 0;               // 0 when the system did not say
    std::optional<int32_t> exitCode;      // a waited start that ended
};

class Launcher {
public:
    virtual ~Launcher() = default;
    virtual LaunchResult launch(const LaunchRequest& request) = 0;
};

// Starts through the installed launcher (the system's unless a test installed another).
LaunchResult launch(const LaunchRequest& request);
// nullptr: the system's launcher again. The caller keeps the launcher alive while installed.
void setLauncher(Launcher* launcher);
// The system's launcher, whatever is installed.
Launcher& systemLauncher();

// A launcher for tests: records each request and answers `result`.
class RecordingLauncher : public Launcher {
public:
    LaunchResult launch(const LaunchRequest& request) override {
        requests.push_back(request);
        return result;
    }
    std::vector<LaunchRequest> requests;
    LaunchResult result{true, 4242, std::nullopt};
};

class ScopedLauncher {
public:
    explicit ScopedLauncher(Launcher& l) { setLauncher(&l); }
    ~ScopedLauncher() { setLauncher(nullptr); }
    ScopedLauncher(const ScopedLauncher&) = delete;
    ScopedLauncher& operator=(const ScopedLauncher&) = delete;
};

// Windows' rules for the arguments of a command line (as the C runtime and
// CommandLineToArgvW read them): blanks and tabs separate; a double quote starts or ends
// a quoted part; 2n backslashes before a quote are n backslashes and the quote is special,
// 2n+1 are n and a literal quote; "" inside a quoted part is a literal quote.
std::vector<vb::String> splitArguments(vb::StringView commandLine);
// The argument written so that splitArguments reads it back as one argument.
vb::String quoteArgument(vb::StringView argument);
// `line` followed by the arguments, each quoted with quoteArgument and set off by one blank
// (none before the first when `line` is empty): what a command line or a parameter text is.
vb::String joinArguments(vb::String line, const std::vector<vb::String>& arguments);

}  // namespace platform
