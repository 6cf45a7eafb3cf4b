// Running a helper program hidden and reading what it writes to its standard output (a
// version query, say), within a time limit.
//
// The program gets the null device as its standard input and error and a pipe as its
// standard output, and inherits nothing else. At most `maxBytes` of the output are kept;
// the rest is read and dropped, so that a talkative program is never blocked on a full
// pipe. A program still running when the time limit passes is ended (the process this
// call started, by its own handle or unreaped id) and the answer says so, with what it had
// written by then.
//
// Windows: CreateProcessW with CREATE_NO_WINDOW and an explicit list of inherited handles
//          (the pipe and the null device). Under Wine a Windows program reads nothing from a
//          native (Linux) child's output: tests run Windows programs.
// Linux:   posix_spawnp with the pipe as descriptor 1, everything above 2 closed.
// Tests put a recording capture in place of the system's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/string.h"

namespace platform {

struct CaptureRequest {
    vb::String program;  // a path (Windows text) or, on Linux, a bare name looked up on PATH
    std::vector<vb::String> arguments;
    uint32_t timeoutMs = 5000;
    size_t maxBytes = 64 * 1024;
    friend bool operator==(const CaptureRequest&, const CaptureRequest&) = default;
};

enum class CaptureStatus {
    Ended,         // the program ended by itself (exitCode holds its code)
    TimedOut,      // it was still running at the limit and was ended
    NotFound,      // no such program
    AccessDenied,  // the system refused to start it
    Failed,        // anything else (osError says what)
};

struct CaptureResult {
    CaptureStatus status = CaptureStatus::Failed;
    uint32_t osError = 0;    // GetLastError / errno where the system gave one
    uint32_t processId = 0;  // 0 when nothing started
    int32_t exitCode = 0;    // for Ended
    std::string output;      // the bytes written to standard output, at most maxBytes
};

class OutputCapture {
public:
    virtual ~OutputCapture() = default;
    virtual CaptureResult capture(const CaptureRequest& request) = 0;
};

// Through the installed capture (the system's unless a test installed another).
CaptureResult captureOutput(const CaptureRequest& request);
// nullptr: the system's again. The caller keeps the capture alive while installed.
void setOutputCapture(OutputCapture* capture);
// The system's capture, whatever is installed.
OutputCapture& systemOutputCapture();

// A capture for tests: records each request and answers `result`.
class RecordingOutputCapture : public OutputCapture {
public:
    CaptureResult capture(const CaptureRequest& request) override {
        requests.push_back(request);
        return result;
    }
    std::vector<CaptureRequest> requests;
    CaptureResult result{CaptureStatus::Ended, 0, 4242, 0, ""};
};

class ScopedOutputCapture {
public:
    explicit ScopedOutputCapture(OutputCapture& c) { setOutputCapture(&c); }
    ~ScopedOutputCapture() { setOutputCapture(nullptr); }
    ScopedOutputCapture(const ScopedOutputCapture&) = delete;
    ScopedOutputCapture& operator=(const ScopedOutputCapture&) = delete;
};

}  // namespace platform
