// The test child program (platform/testing/child/) as tests use it: copied under the names
// production code starts ("chrome.exe", "wps.exe", an installer), told what to do by a
// file beside the copy, its starts read back from its log, and ended by id at teardown.
// Test support only; never part of a deliverable.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/launcher.h"
#include "runtime/string.h"

namespace platform {

// The built test child as a Windows path (QM_TEST_CHILD_PROGRAM, set by qm_tests for every
// test program); "" when the variable is missing.
vb::String testChildProgram();

// Copies the test child to `folder`\`name` (the folder and its parents are created) and, when
// `instructions` are given, writes them beside it as `name`.child (one instruction a line,
// see child/test_child.cpp). The copy's path; "" when it failed.
vb::String copyTestChild(vb::StringView folder, vb::StringView name,
                         std::optional<vb::StringView> instructions = std::nullopt);

// One start of a child as its `log` instruction recorded it.
struct ChildStart {
    uint32_t id = 0;
    vb::String exe;  // its own path
    vb::String cwd;  // its working folder
    std::vector<vb::String> arguments;
};
// The starts a log holds, in order; empty when the file is missing. A start whose record
// is not complete yet (the child still writing) is left out.
std::vector<ChildStart> readChildLog(vb::StringView file);

// Polls `done` every 20 ms until it is true or `timeoutMs` have passed; its last answer.
bool waitUntil(const std::function<bool()>& done, uint32_t timeoutMs = 10000);

// The children a test starts, ended by id (with their image names checked) when it goes
// out of scope, so that none outlives the test (under Wine one would hold ctest's pipes).
class ChildProcesses {
public:
    ChildProcesses() = default;
    ~ChildProcesses() { endAll(); }
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    // Starts `program` through the system's launcher (whatever launcher a test installed),
    // not waited for; its id, 0 when it did not start.
    uint32_t start(vb::StringView program, std::vector<vb::String> arguments = {});
    // Takes a child started otherwise (by the code under test) into its care.
    void adopt(uint32_t id, vb::StringView imageName);
    // Ends every child still running, through the system's processes (not a process world a
    // test installed); those that did not go are left in the list.
    void endAll();
    std::vector<uint32_t> ids() const;

private:
    struct Child {
        uint32_t id;
        vb::String imageName;
    };
    std::vector<Child> children_;
};

}  // namespace platform
