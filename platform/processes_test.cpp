// The process snapshot sees this test program and the children it starts, with their
// command lines; processes end by id after their image name is checked again; a process
// world takes the system's place in tests.
#include "platform/processes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/env.h"
#include "platform/launcher.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"
#include "runtime/error.h"

namespace {

using platform::EndStatus;
using platform::ProcessEntry;

// The text after the last backslash or slash; with neither, find_last_of gives npos, which wraps
// to 0 when one is added, so the whole string comes back (u"C:\\a\\b.exe" gives u"b.exe", u"b.exe"
// stays u"b.exe").
vb::String lastPart(const vb::String& path) {
    return path.substr(path.find_last_of(u"\\/") + 1);
}

// Linear search that returns the first entry with the id, or nullptr; the pointer points into
// `list` and is only valid while that vector lives.
const ProcessEntry* findId(const std::vector<ProcessEntry>& list, uint32_t id) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.id == id; });
    return it == list.end() ? nullptr : &*it;
}

// False both when the snapshot fails and when the id is absent; the tests poll this with
// waitUntil, since a child just started may not be listed yet.
bool listed(uint32_t id) {
    const auto list = platform::processSnapshot(false);
    return list && findId(*list, id);
}

// The own command line, split back into words, must equal gtest's argv word for word, compared as
// UTF-8.
TEST(OwnCommandLine, SplitsBackIntoThisProgramAndItsArguments) {
    const auto args = platform::splitArguments(platform::ownCommandLine());
    const auto& argv = ::testing::internal::GetArgvs();
    ASSERT_EQ(args.size(), argv.size());
    for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(vb::toUtf8(args[i]), argv[i]);
}

TEST(ProcessSnapshot, ListsThisProgramWithItsImageNameAndPath) {
    const vb::String exe = platform::currentExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_NE(exe.find_last_of(u"\\/"), vb::String::npos) << "a full path";
    // The program name is the bare image name, with both the folder and the extension dropped.
    EXPECT_EQ(platform::currentProgramName(), u"qm_platform_tests") << "no folder, no extension";

    // The default snapshot fills full paths (checked below) but, as the fake-process test shows,
    // not command lines.
    const auto snapshot = platform::processSnapshot();
    ASSERT_TRUE(snapshot.has_value());
    const auto* self = findId(*snapshot, platform::currentProcessId());
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(vb::equalsIgnoreCase(self->imageName, lastPart(exe)));
    EXPECT_TRUE(vb::equalsIgnoreCase(self->fullPath, exe));
    // Image name and path are compared ignoring case; the parent id only has to differ from the
    // own id.
    EXPECT_NE(self->parentId, self->id);
}

TEST(ProcessSnapshot, WithoutFullPathsStillNamesEveryProcess) {
    // With `false`, every entry has an empty path and no command line, yet each still has a
    // non-empty image name; more than one process must be listed.
    const auto snapshot = platform::processSnapshot(false);
    ASSERT_TRUE(snapshot.has_value());
    ASSERT_GT(snapshot->size(), 1u);
    for (const auto& e : *snapshot) {
        EXPECT_TRUE(e.fullPath.empty());
        EXPECT_FALSE(e.commandLine.has_value()) << "read only when asked";
        EXPECT_FALSE(e.imageName.empty()) << e.id;
        // A name, never a path.
        EXPECT_EQ(e.imageName.find_first_of(u"\\/"), vb::String::npos);
    }
    EXPECT_NE(findId(*snapshot, platform::currentProcessId()), nullptr);
}

TEST(ProcessSnapshot, FakeProcessesFollowTheRealOnes) {
    // The fake carries a command line, and the default snapshot must still drop it.
    platform::addFakeProcess({4242424, 1, u"EXCEL.EXE", u"C:\\Office\\EXCEL.EXE", u"EXCEL.EXE /x"});
    const auto withPaths = platform::processSnapshot();
    const auto names = platform::processSnapshot(false);
    // The fakes are cleared before any ASSERT can return early, so a failure here leaves no fake
    // behind for the following tests.
    platform::clearFakeProcesses();
    const auto after = platform::processSnapshot(false);

    ASSERT_TRUE(withPaths && names && after);
    // The fake is appended after the real processes, so it is back() in each snapshot.
    EXPECT_EQ(withPaths->back().imageName, u"EXCEL.EXE");
    EXPECT_EQ(withPaths->back().fullPath, u"C:\\Office\\EXCEL.EXE");
    EXPECT_FALSE(withPaths->back().commandLine.has_value());
    EXPECT_EQ(names->back().id, 4242424u);
    EXPECT_TRUE(names->back().fullPath.empty());
    for (const auto& e : *after) EXPECT_NE(e.id, 4242424u);
}

// Real children of this program: each listed under the id the launcher gave, with its path
// and its command line, and ended by id. The names carry this process's id, so that no
// other test's process can share them.
class Children : public ::testing::Test {
protected:
    void SetUp() override {
        // The child program comes from the environment variable named in the message; without it
        // no Children test can run.
        ASSERT_FALSE(platform::testChildProgram().empty()) << "QM_TEST_CHILD_PROGRAM is not set";
        // For example, process 1234 gives the prefix u"qmt1234_".
        prefix_ = u"qmt" + vb::fromUtf8(std::to_string(platform::currentProcessId())) + u"_";
    }
    // Copies the child program into folder_/bin under the prefixed name, with an optional
    // instructions file; the tests treat an empty result as failure.
    vb::String copy(vb::StringView name, std::optional<vb::StringView> instructions = std::nullopt) {
        return platform::copyTestChild(folder_ / u"bin", prefix_ + vb::String(name), instructions);
    }
    platform::TestFolder folder_;
    platform::ChildProcesses children_;
    vb::String prefix_;
};

TEST_F(Children, ListedWithPathAndCommandLine) {
    const vb::String chrome = copy(u"chrome.exe");
    ASSERT_FALSE(chrome.empty());
    // The arguments include a space, a non-ASCII folder name and an empty word, so quoting and
    // splitting must round-trip each of them exactly.
    const std::vector<vb::String> args = {u"--remote-debugging-port=9222", u"--user-data-dir=C:\\my profile\\数据",
                                          u"plain", u""};
    const uint32_t id = children_.start(chrome, args);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(platform::waitUntil([&] { return listed(id); }));

    // Both fields are asked for here, unlike the default snapshot, so the command line is filled.
    const auto snapshot = platform::processSnapshot({.fullPaths = true, .commandLines = true});
    ASSERT_TRUE(snapshot.has_value());
    const ProcessEntry* child = findId(*snapshot, id);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->imageName, prefix_ + u"chrome.exe");
    EXPECT_TRUE(vb::equalsIgnoreCase(child->fullPath, chrome)) << vb::toUtf8(child->fullPath);
    EXPECT_EQ(child->parentId, platform::currentProcessId());
    // Command lines may hold secrets: compared, never printed.
    ASSERT_TRUE(child->commandLine.has_value());
    const auto words = platform::splitArguments(*child->commandLine);
    // The split command line is the program followed by the four arguments: five words in all.
    ASSERT_EQ(words.size(), args.size() + 1);
    // Only the last part of the first word is compared, since the launcher may quote or spell the
    // program's path in its own way.
    EXPECT_TRUE(vb::equalsIgnoreCase(lastPart(words[0]), child->imageName));
    EXPECT_TRUE(std::equal(args.begin(), args.end(), words.begin() + 1)) << "arguments differ";
    EXPECT_NE(child->commandLine->find(u"remote-debugging-port=9222"), vb::String::npos);

    // This program's own command line is readable too.
    const ProcessEntry* self = findId(*snapshot, platform::currentProcessId());
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(self->commandLine.has_value());
}

TEST_F(Children, EndedByIdOnlyUnderTheirImageName) {
    const vb::String program = copy(u"chromedriver.exe");
    ASSERT_FALSE(program.empty());
    // Two children of one program, so that ending one of them shows the other is untouched.
    const uint32_t first = children_.start(program);
    const uint32_t second = children_.start(program);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(platform::waitUntil([&] { return listed(first) && listed(second); }));
    const vb::String image = prefix_ + u"chromedriver.exe";

    // An id that now names another program (ids are reused) is left alone.
    auto r = platform::endProcess(first, u"chrome.exe");
    // OtherImage still counts as gone(): the process that was meant is not running under that id,
    // and the one that is running stays listed.
    EXPECT_EQ(r.status, EndStatus::OtherImage);
    EXPECT_TRUE(r.gone()) << "the process meant is not there";
    EXPECT_TRUE(listed(first));
    // An empty image name fails outright and ends nothing.
    EXPECT_EQ(platform::endProcess(first, u"").status, EndStatus::Failed);
    EXPECT_TRUE(listed(first));

    // The name ignores case; only that id ends.
    r = platform::endProcess(first, vb::upperCased(image));
    EXPECT_EQ(r.status, EndStatus::Ended);
    EXPECT_TRUE(r.gone());
    // The process is already off the list when endProcess returns, so no wait is needed.
    EXPECT_FALSE(listed(first)) << "gone when endProcess returns";
    EXPECT_TRUE(listed(second));
    // A second end of the same id reports NotRunning.
    EXPECT_EQ(platform::endProcess(first, image).status, EndStatus::NotRunning);

    EXPECT_TRUE(platform::endProcess(second, image).gone());
    EXPECT_FALSE(listed(second));
}

// The child program does what the file beside it says, and logs its starts.
TEST_F(Children, TheChildFollowsItsInstructions) {
    const vb::String log = folder_ / u"child.log";
    // A folder name with a space, so the instruction's quoted path must be kept whole.
    const vb::String made = folder_ / u"made\\by child";
    const vb::String source = folder_ / u"src.txt";
    folder_.file(u"src.txt", "content");
    // Five instructions: log the start, make a folder, copy a file into it, exit with 7, then a
    // sleep that must never be reached.
    const vb::String instructions = u"log \"" + log + u"\"\nmkdir \"" + made + u"\"\ncopy \"" + source + u"\" \"" + made +
                                    u"\\copied.txt\"\nexit 7\nsleep\n";
    // The program name holds a space and Chinese characters.
    const vb::String program = copy(u"setup 安装.exe", instructions);
    ASSERT_FALSE(program.empty());

    // The launch result holds the exit code, which is compared below.
    const auto r = platform::systemLauncher().launch(
        {program, {u"/S", u"two words", u"中文"}, platform::kWindowHidden, true});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 7) << "exit ends it before the sleep";
    EXPECT_TRUE(platform::folderExists(made));
    EXPECT_EQ(platform::readFile(made + u"\\copied.txt"), "content");
    // The log holds one record per start, with process id, executable, arguments and working
    // folder.
    const auto starts = platform::readChildLog(log);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].id, r.processId);
    EXPECT_TRUE(vb::equalsIgnoreCase(starts[0].exe, program));
    EXPECT_EQ(starts[0].arguments, (std::vector<vb::String>{u"/S", u"two words", u"中文"}));
    EXPECT_FALSE(starts[0].cwd.empty());

    // Without a file beside it, QM_TEST_CHILD; a second start appends to the log.
    const vb::String bare = copy(u"bare.exe");
    // With no instructions file beside it, the child reads QM_TEST_CHILD; the variable is unset
    // right after the launch so that later children do not pick it up.
    platform::setEnv(u"QM_TEST_CHILD", u"log \"" + log + u"\"\nexit 3");
    const auto second = platform::systemLauncher().launch({bare, {}, platform::kWindowHidden, true});
    platform::unsetEnv(u"QM_TEST_CHILD");
    EXPECT_EQ(second.exitCode, 3);
    // The same log path was given again, so the second start is appended: two records, the second
    // with no arguments.
    ASSERT_EQ(platform::readChildLog(log).size(), 2u);
    EXPECT_TRUE(platform::readChildLog(log)[1].arguments.empty());

    // An unknown instruction stops it with its own code.
    const vb::String wrong = copy(u"wrong.exe", u"jump 3");
    // "jump" is not an instruction, so the child stops with code 90.
    EXPECT_EQ(platform::systemLauncher().launch({wrong, {}, platform::kWindowHidden, true}).exitCode, 90);
}

// The program's own end: at once with its code, the instructions after it never run.
TEST_F(Children, TheOwnEndStopsTheProgramWithItsCode) {
    // Exit code 7, not 1, shows the `exit 1` after `endown` never ran.
    const vb::String program = copy(u"ends.exe", u"endown 7\nexit 1");
    ASSERT_FALSE(program.empty());
    const auto r = platform::systemLauncher().launch({program, {}, platform::kWindowHidden, true});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 7);
}

// Under the test hook the end is a throw that steps catching the system's errors let pass.
TEST(OwnEnd, TheTestHookThrowsPastErrorHandlers) {
    // While the hook is in scope, endOwnProcess throws OwnProcessEnded rather than ending the
    // program.
    platform::ScopedOwnEndHook hook;
    int32_t code = -1;
    try {
        // The inner handler stands for code that catches vb::Error; the end must pass it
        // untouched. `code` stays -1 if nothing is thrown.
        try {
            platform::endOwnProcess(4);
        } catch (const vb::Error&) {
            ADD_FAILURE() << "taken for an error";
        }
    } catch (const platform::OwnProcessEnded& ended) {
        code = ended.exitCode;
    }
    EXPECT_EQ(code, 4);
}

// ---- The process world -------------------------------------------------------------------

TEST(ProcessWorld, ReplacesTheSystemsListingAndRecordsEnds) {
    platform::ProcessWorld world;
    world.add({101, 4, u"chrome.exe", u"C:\\Chrome\\chrome.exe", u"chrome.exe --remote-debugging-port=9222"});
    world.add({102, 101, u"chrome.exe", u"C:\\Chrome\\chrome.exe", u"chrome.exe --type=renderer"});
    // 103 has no path and no command line, and refuses to be ended.
    world.add({103, 4, u"EXCEL.EXE", {}, std::nullopt}, /*refusesEnd=*/true);
    world.add({104, 4, u"wps.exe", u"C:\\WPS\\wps.exe", std::nullopt});
    // The fake is added before the scope, yet it still follows the world's processes.
    platform::addFakeProcess({999, 1, u"fake.exe", {}});
    // For the scope's lifetime, snapshots and ends go to `world` instead of the system.
    platform::ScopedProcessService scope(world);

    auto list = platform::processSnapshot({.fullPaths = true, .commandLines = true});
    ASSERT_TRUE(list.has_value());
    std::vector<uint32_t> ids;
    for (const auto& e : *list) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{101, 102, 103, 104, 999})) << "the world, then the fakes";
    EXPECT_EQ((*list)[0].commandLine, vb::String(u"chrome.exe --remote-debugging-port=9222"));
    // `true` asks only for paths: the path is filled, the command line is not.
    list = platform::processSnapshot(true);
    EXPECT_FALSE((*list)[0].commandLine.has_value());
    EXPECT_EQ((*list)[0].fullPath, u"C:\\Chrome\\chrome.exe");
    EXPECT_TRUE(platform::processSnapshot(false)->at(0).fullPath.empty());
    platform::clearFakeProcesses();

    struct Case {
        uint32_t id;
        const char16_t* name;
        EndStatus status;
    };
    // Traced in order: 102 ends (case ignored); ending it again finds nothing; 104 is wps.exe, so
    // asking for chrome.exe is OtherImage; 103 refuses and stays; 101 ends; 555 was never there;
    // an empty name fails.
    const Case cases[] = {
        {102, u"CHROME.EXE", EndStatus::Ended},
        {102, u"chrome.exe", EndStatus::NotRunning},  // already ended
        {104, u"chrome.exe", EndStatus::OtherImage},  // a reused id
        {103, u"excel.exe", EndStatus::StillRunning}, // refuses
        {101, u"chrome.exe", EndStatus::Ended},
        {555, u"x.exe", EndStatus::NotRunning},
        {104, u"", EndStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(platform::endProcess(c.id, c.name).status, c.status);
    }
    using Ending = platform::ProcessWorld::Ending;
    // Only the attempts that reached a matching process are recorded, with the refusal flag; the
    // OtherImage, NotRunning and Failed cases leave no record.
    EXPECT_EQ(world.endings(), (std::vector<Ending>{{102, u"CHROME.EXE", false},
                                                   {103, u"excel.exe", true},
                                                   {101, u"chrome.exe", false}}));
    // Only the ends that succeeded are listed, so refused 103 is absent.
    EXPECT_EQ(world.endedIds(), (std::vector<uint32_t>{102, 101}));
    ids.clear();
    list = platform::processSnapshot(false);
    for (const auto& e : *list) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{103, 104}));

    // A process that ends by itself, and a system that gives no listing.
    world.remove(104);
    EXPECT_EQ(world.processes().size(), 1u);
    // An unavailable world makes the snapshot itself fail, not return an empty list.
    world.setAvailable(false);
    EXPECT_FALSE(platform::processSnapshot(false).has_value());
}

TEST(ProcessWorld, TheSystemsProcessesAreBackOutsideTheScope) {
    {
        platform::ProcessWorld world;
        platform::ScopedProcessService scope(world);
        // An empty world gives an empty list, hiding even this process.
        EXPECT_TRUE(platform::processSnapshot(false)->empty());
    }
    // Once the scope has closed, the listing comes from the system again and includes this
    // process.
    const auto list = platform::processSnapshot(false);
    EXPECT_NE(findId(*list, platform::currentProcessId()), nullptr);
}

}  // namespace
