// A program for tests to start under any name ("chrome.exe", "wps.exe", an installer): it
// does what its instructions say, so that production code can start it with its own
// arguments. The instructions come from the file beside it named like it plus ".child"
// ("chrome.exe.child"), else from QM_TEST_CHILD, else it sleeps until it is ended. One
// instruction a line (arguments split and quoted as on a Windows command line):
//   sleep [seconds]   pause; without seconds until ended (at most 120 s)
//   log FILE          append a record of this start to FILE (UTF-8): id, own path, working
//                     folder and each argument (platform/testing/test_child.h reads it)
//   print TEXT        the rest of the line on standard output
//   mkdir FOLDER      create the folder and its parents
//   copy FROM TO      copy a file
//   exit CODE         end now with that code
//   endown CODE       end through the program's own-end service (processes.h)
//   run PROGRAM [ARG...]  start a program and go on without waiting for it; on Windows its
//                     handles are left alone (see runDetached)
// Paths are Windows paths (on Linux on the drives of paths.h). Any other line stops the
// program with exit code 90; a failed step with 91.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/win32_support.h"
#endif

#include "platform/env.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "runtime/string.h"

namespace {

constexpr int kBadInstruction = 90;
constexpr int kStepFailed = 91;

std::vector<vb::String> ownArguments(int argc, char** argv) {
    std::vector<vb::String> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    const wchar_t* line = GetCommandLineW();
    const std::wstring w(line ? line : L"");
    args = platform::splitArguments(vb::String(w.begin(), w.end()));
    if (!args.empty()) args.erase(args.begin());
#else
    for (int i = 1; i < argc; ++i) args.push_back(vb::fromUtf8(argv[i]));
#endif
    return args;
}

vb::String instructions(const vb::String& self) {
    if (auto text = platform::readFile(self + u".child")) {
        std::string_view t = *text;
        if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
        return vb::fromUtf8(t);
    }
    if (auto env = platform::getEnv(u"QM_TEST_CHILD")) return *env;
    return u"sleep";
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool appendLog(const vb::String& file, const vb::String& self, const std::vector<vb::String>& args) {
    std::error_code ec;
    vb::String cwd = platform::fromNative(std::filesystem::current_path(ec));
    std::string block = "start\t" + std::to_string(platform::currentProcessId()) + "\n";
    block += "exe\t" + vb::toUtf8(self) + "\n";
    block += "cwd\t" + vb::toUtf8(cwd) + "\n";
    for (const auto& a : args) block += "arg\t" + vb::toUtf8(a) + "\n";
    block += "end\n";
    std::ofstream out(platform::toNative(file), std::ios::binary | std::ios::app);
    out << block;
    out.flush();
    return bool(out);
}

// Under Wine a Unix program (a link made in the prefix by test support) starts through
// CreateProcessW, which then hands back handles it never filled: values left on its stack.
// Closing them would close whatever handle of this process has that number, so they are not
// touched; this program ends soon after and the system closes what is really open.
bool runDetached(const vb::String& program, const std::vector<vb::String>& arguments) {
#ifdef _WIN32
    std::wstring commandLine = platform::win32::wide(platform::joinArguments(platform::quoteArgument(program), arguments));
    const std::wstring application = platform::win32::wide(program);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    return CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process) != FALSE;
#else
    return platform::systemLauncher().launch({program, arguments}).started;
#endif
}

// The text after the first word of a line.
vb::String restOfLine(const vb::String& line) {
    size_t i = line.find_first_not_of(u" \t");
    i = line.find_first_of(u" \t", i);
    if (i == vb::String::npos) return {};
    i = line.find_first_not_of(u" \t", i);
    return i == vb::String::npos ? vb::String() : line.substr(i);
}

int run(const vb::String& self, const std::vector<vb::String>& args) {
    const vb::String text = instructions(self);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == vb::String::npos) end = text.size();
        vb::String line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        const auto words = platform::splitArguments(line);
        if (words.empty()) continue;
        const vb::String& what = words[0];
        if (what == u"sleep") {
            if (words.size() > 1)
                sleepSeconds(std::stod(vb::toUtf8(words[1])));
            else
                sleepSeconds(120);
        } else if (what == u"log" && words.size() == 2) {
            if (!appendLog(words[1], self, args)) return kStepFailed;
        } else if (what == u"print") {
            const std::string out = vb::toUtf8(restOfLine(line)) + "\n";
            std::fwrite(out.data(), 1, out.size(), stdout);
            std::fflush(stdout);
        } else if (what == u"mkdir" && words.size() == 2) {
            std::error_code ec;
            std::filesystem::create_directories(platform::toNative(words[1]), ec);
            if (!platform::folderExists(words[1])) return kStepFailed;
        } else if (what == u"copy" && words.size() == 3) {
            if (!platform::copyFile(words[1], words[2])) return kStepFailed;
        } else if (what == u"exit" && words.size() == 2) {
            return std::stoi(vb::toUtf8(words[1]));
        } else if (what == u"run" && words.size() >= 2) {
            if (!runDetached(words[1], {words.begin() + 2, words.end()})) return kStepFailed;
        } else if (what == u"endown" && words.size() == 2) {
            platform::endOwnProcess(std::stoi(vb::toUtf8(words[1])));
        } else {
            return kBadInstruction;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(platform::currentExecutablePath(), ownArguments(argc, argv));
    } catch (...) {
        return kBadInstruction;
    }
}
