/*
 * Supports tests that run a helper child program. It finds the built child through an environment
 * variable and copies it under a chosen name, with an instructions file beside the copy. It parses
 * the tab-separated log the child writes into start records and polls for a condition until a
 * deadline. ChildProcesses keeps the id and the last path part of each started or adopted process,
 * so that endAll can pass both when ending them.
 */
#include "platform/testing/test_child.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/processes.h"

namespace platform {

namespace {

vb::String lastPart(vb::StringView path) {
    // Either separator counts, so "C:\x/y.exe" gives "y.exe"; a path with neither is returned
    // whole.
    const size_t cut = path.find_last_of(u"\\/");
    return vb::String(cut == vb::StringView::npos ? path : path.substr(cut + 1));
}

}  // namespace

vb::String testChildProgram() {
    const vb::String path = envOrEmpty(u"QM_TEST_CHILD_PROGRAM");
    // Natively the variable holds a Linux path: its Windows name (Z:\...).
    if (!path.empty() && path.front() == u'/') return fromNative(std::filesystem::path(vb::toUtf8(path)));
    return path;
}

vb::String copyTestChild(vb::StringView folder, vb::StringView name, std::optional<vb::StringView> instructions) {
    const vb::String program = testChildProgram();
    if (program.empty()) return {};
    std::error_code ec;
    // Errors are ignored here; a folder that could not be made shows up as a failed copy below.
    std::filesystem::create_directories(toNative(folder), ec);
    vb::String target(folder);
    // A backslash is added only when missing, so "C:\t\" and "C:\t" both give "C:\t\<name>"; an
    // empty folder leaves the bare name.
    if (!target.empty() && target.back() != u'\\') target += u'\\';
    target += name;
    if (!copyFile(program, target)) return {};
#ifndef _WIN32
    // Adds owner read, write and execute so the copy can be run on Linux whatever mode copying
    // left it with.
    std::filesystem::permissions(toNative(target), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
#endif
    // The instructions go to the target path plus ".child"; failing to write them fails the whole
    // call even though the copy exists.
    if (instructions && !writeFile(target + u".child", vb::toUtf8(*instructions))) return {};
    return target;
}

std::vector<ChildStart> readChildLog(vb::StringView file) {
    std::vector<ChildStart> starts;
    const auto content = readFile(file);
    if (!content) return starts;
    const vb::String text = vb::fromUtf8(*content);
    std::optional<ChildStart> current;
    size_t start = 0;
    // Each line is a key, a tab and a value; a line without a tab has an empty value. A record
    // opens with "start" and is kept only when its "end" arrives, so "start\t7", "exe\tC:\a.exe",
    // "end" give one start with id 7. Lines before any start are skipped, and a second start drops
    // an unfinished record.
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == vb::String::npos) break;  // a line still being written
        const vb::String line = text.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.find(u'\t');
        const vb::String key = line.substr(0, tab);
        const vb::String value = tab == vb::String::npos ? vb::String() : line.substr(tab + 1);
        if (key == u"start") {
            current = ChildStart{};
            // std::stoul throws on an id that is not a number.
            current->id = uint32_t(std::stoul(vb::toUtf8(value)));
        } else if (!current) {
            continue;
        } else if (key == u"exe") {
            current->exe = value;
        } else if (key == u"cwd") {
            current->cwd = value;
        } else if (key == u"arg") {
            current->arguments.push_back(value);
        } else if (key == u"end") {
            starts.push_back(std::move(*current));
            current.reset();
        }
    }
    return starts;
}

bool waitUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done()) return true;
        // One last check at the deadline counts a condition met during the final sleep; a timeout
        // of 0 checks twice without sleeping.
        if (std::chrono::steady_clock::now() >= deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

uint32_t ChildProcesses::start(vb::StringView program, std::vector<vb::String> arguments) {
    const LaunchResult r = systemLauncher().launch({vb::String(program), std::move(arguments), kWindowHidden, false});
    // A launch that reports success with id 0 counts as a failure and is not tracked.
    if (!r.started || r.processId == 0) return 0;
    adopt(r.processId, lastPart(program));
    return r.processId;
}

void ChildProcesses::adopt(uint32_t id, vb::StringView imageName) { children_.push_back({id, vb::String(imageName)}); }

void ChildProcesses::endAll() {
    std::vector<Child> left;
    for (const auto& c : children_)
        if (!systemProcesses().end(c.id, c.imageName).gone()) left.push_back(c);
    children_ = std::move(left);
}

std::vector<uint32_t> ChildProcesses::ids() const {
    std::vector<uint32_t> out;
    for (const auto& c : children_) out.push_back(c.id);
    return out;
}

}  // namespace platform
