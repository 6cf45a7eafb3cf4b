// The Windows facts and the adapter rates: on the system-information double (the family
// rule, the codes, the rates between two readings), against the system (/proc/net/dev read
// here; under Wine the script host running WMI's query itself).
#include <gtest/gtest.h>

#include <new>

#include "lib/environment/my_class_environment.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/system_info.h"
#include "platform/testing/system_oracles.h"
#include "platform/testing/test_folder.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

// Each test installs a system-information double and a fake wait clock for its own lifetime, so
// the process-wide instance reads the double's facts and counters and waits on fake time.
class OsInfo : public ::testing::Test {
protected:
    platform::FakeSystemInfo fake_;
    // Declared after fake_, so the double is built before it is installed and is still alive when
    // the scope ends.
    platform::ScopedSystemInfo scope_{fake_};
    platform::FakeWaitClock clock_;
    platform::ScopedWaitClock clockScope_{clock_};
    // The shared process-wide instance; every test goes through myClassEnvironment().
    MyClassEnvironment& env_ = myClassEnvironment();
};

// Each caption is checked both ways the family is reached: entry 2 of the facts array and code 6.
TEST_F(OsInfo, TheFamilyOfAWindowsName) {
    const struct {
        const char16_t *caption, *family;
    } rows[] = {
        {u"Microsoft Windows 7 旗舰版", u"WIN7"},
        {u"Microsoft Windows 8.1 Pro", u"WIN8.1"},  // before "Windows 8", which it holds
        {u"Microsoft Windows 8 Enterprise", u"WIN8"},
        {u"Microsoft Windows 10 专业版", u"WIN10"},
        {u"Microsoft Windows 11 家庭中文版", u"WIN11"},
        {u"Microsoft Windows Server 2019 Standard", u"WIN7"},
        {u"microsoft windows 10 pro", u"WIN7"},  // case counts
        {u"", u"WIN7"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.caption));
        fake_.facts.caption = String(r.caption);
        EXPECT_EQ(env_.get_OS详细信息().array().get(2), Variant(String(r.family)));
        EXPECT_EQ(env_.get_获取系统信息(6), r.family);
    }
}

// The architecture "64 位" shows the two-character cut: entry 4 becomes "64".
TEST_F(OsInfo, ThirteenFactsAsWmiGivesThem) {
    fake_.facts = {u"Microsoft Windows 10 专业版", u"10.0.19045", u"64 位",
                   u"Microsoft Windows 10 专业版|C:\\WINDOWS|\\Device\\Harddisk0\\Partition3",
                   u"86", u"19045", true, 1u, u"00331-10000-00001-AA123", 0};
    // The machine and user names come from the environment, not from the facts, so the test sets
    // them here and removes them at the end.
    platform::setEnv(u"COMPUTERNAME", u"电脑-1");
    platform::setEnv(u"USERNAME", u"张三");
    const Variant d = env_.get_OS详细信息();
    ASSERT_EQ(vb::LBound(d), 1);
    ASSERT_EQ(vb::UBound(d), 13);
    const Variant expected[] = {
        Variant(u"Microsoft Windows 10 专业版"), Variant(u"WIN10"), Variant(u"10.0.19045"), Variant(u"64"),
        Variant(int16_t(32)), Variant(u"电脑-1"), Variant(u"张三"),
        Variant(u"Microsoft Windows 10 专业版|C:\\WINDOWS|\\Device\\Harddisk0\\Partition3"), Variant(u"86"),
        Variant(u"19045"), Variant(true), Variant(int32_t(1)), Variant(u"00331-10000-00001-AA123"),
    };
    for (int32_t i = 1; i <= 13; ++i) {
        EXPECT_EQ(d.array().get(i), expected[i - 1]) << i;
        // Type names are compared too, so entry 5 must stay a 16-bit integer and entry 12 a 32-bit
        // one, not merely compare equal.
        EXPECT_EQ(vb::TypeName(d.array().get(i)), vb::TypeName(expected[i - 1])) << i;
    }

    // The codes: 2, 3 and 5 read no facts.
    const struct {
        int32_t code;
        const char16_t* answer;
        int factCalls;
    } codes[] = {{1, u"Microsoft Windows 10 专业版", 1}, {2, u"电脑-1", 0}, {3, u"张三", 0}, {4, u"64", 1},
                 {5, u"32", 0}, {6, u"WIN10", 1}, {7, u"", 0}, {0, u"", 0}, {-4, u"", 0}};
    // Codes 1, 4 and 6 each cost exactly one facts read; the unknown codes 7, 0 and -4 answer ""
    // without reading.
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        const int before = fake_.factCalls;
        EXPECT_EQ(env_.get_获取系统信息(c.code), c.answer);
        EXPECT_EQ(fake_.factCalls - before, c.factCalls);
    }
    platform::unsetEnv(u"COMPUTERNAME");
    platform::unsetEnv(u"USERNAME");
}

// An error with no facts stands for a failed query: the WMI entries stay Empty, the family falls
// back to WIN7, entry 5 stays 32 and the environment names are still read.
TEST_F(OsInfo, NothingReadLeavesTheFactsEmpty) {
    fake_.facts = {};
    fake_.facts.error = 0x80041003;
    const Variant d = env_.get_OS详细信息();
    for (int32_t i : {1, 3, 4, 8, 9, 10, 11, 12, 13}) EXPECT_TRUE(d.array().get(i).isEmpty()) << i;
    EXPECT_EQ(d.array().get(2), Variant(u"WIN7"));
    EXPECT_EQ(d.array().get(5), Variant(int16_t(32)));
    EXPECT_EQ(d.array().get(6), Variant(platform::envOrEmpty(u"COMPUTERNAME")));
    // Empty facts become "" for codes 1 and 4, while code 5 never needed them.
    EXPECT_EQ(env_.get_获取系统信息(1), u"");
    EXPECT_EQ(env_.get_获取系统信息(4), u"");
    EXPECT_EQ(env_.get_获取系统信息(5), u"32");
}

// The facts service raising: a run-time error is nothing read, while a failed allocation is
// no missing fact and reaches the caller.
TEST_F(OsInfo, AFactsReadThatRaises) {
    // Only the facts read is overridden; counters and the other fields come from the base double.
    struct RaisingSystemInfo : platform::FakeSystemInfo {
        bool outOfMemory = false;
        platform::WindowsFacts windowsFacts() override {
            if (outOfMemory) throw std::bad_alloc();
            // The run-time error is absorbed by vb::resume inside get_OS详细信息, leaving the same
            // picture as a failed query.
            vb::raise(vb::err::AutomationError, u"WMI refused the query");
        }
    } raising;
    platform::ScopedSystemInfo scope{raising};

    const Variant d = env_.get_OS详细信息();
    for (int32_t i : {1, 3, 4, 8, 9, 10, 11, 12, 13}) EXPECT_TRUE(d.array().get(i).isEmpty()) << i;
    EXPECT_EQ(d.array().get(2), Variant(u"WIN7"));

    raising.outOfMemory = true;
    // Code 1 goes through get_OS详细信息, so the allocation failure passes through get_获取系统信息 as well.
    EXPECT_THROW(env_.get_OS详细信息(), std::bad_alloc);
    EXPECT_THROW(env_.get_获取系统信息(1), std::bad_alloc);
}

// One adapter's counters in order: name, bytes sent, bytes received.
platform::AdapterCounters counters(const char16_t* name, uint64_t sent, uint64_t received) {
    return {String(name), sent, received};
}

// The two samples feed the two readings in order. Ethernet grows by 3 × 1048576 bytes sent and
// 2048 received over 1000 ms, so the automatic unit with its text gives "3.00 MB" and "2.00 KB";
// "gone" is only in the first reading and is not listed.
TEST_F(OsInfo, RatesAreTheGrowthOverOneSecond) {
    fake_.samples = {
        {counters(u"Intel[R] Ethernet", 1000, 5000), counters(u"WLAN", 0, 0), counters(u"gone", 1, 1)},
        {counters(u"Intel[R] Ethernet", 1000 + 3 * 1048576, 5000 + 2048), counters(u"WLAN", 0, 0),
         counters(u"new", 100, 100)},
    };
    const Variant first = env_.get_获取上传下载流量(1, 5, true);
    EXPECT_EQ(first, Variant(vb::Array::vector({Variant(u"Intel[R] Ethernet"), Variant(u"3.00 MB"), Variant(u"2.00 KB")})));
    // A second apart, the window kept responsive meanwhile.
    EXPECT_EQ(clock_.elapsedMs(), 1000u);
    EXPECT_GE(clock_.pumps(), 1u);
    // Exactly two counter reads per call: one before the second of waiting and one after.
    EXPECT_EQ(fake_.adapterCalls, 2);

    // Every adapter of the second reading; one not read before has no rate yet.
    fake_.adapterCalls = 0;
    // Unit 1 without its text gives raw bytes per second as numbers, listed in the second
    // reading's order from 0; "new" gets 0 for both rates.
    const Variant all = env_.get_获取上传下载流量(2, 1, false);
    ASSERT_EQ(vb::UBound(all), 2);
    EXPECT_EQ(all.array().get(0), Variant(vb::Array::vector({Variant(u"Intel[R] Ethernet"), Variant(3.0 * 1048576), Variant(2048.0)})));
    EXPECT_EQ(all.array().get(1), Variant(vb::Array::vector({Variant(u"WLAN"), Variant(0.0), Variant(0.0)})));
    EXPECT_EQ(all.array().get(2), Variant(vb::Array::vector({Variant(u"new"), Variant(0.0), Variant(0.0)})));
    fake_.adapterCalls = 0;
    // Unit 3 without its text still gives formatted text: 3 × 1048576 bytes per second is "3.00".
    EXPECT_EQ(env_.get_获取上传下载流量(2, 3, false).array().get(0).array().get(1), Variant(u"3.00"));
}

// 150 adapters, each sending 1024 × i more bytes and receiving 7: adapter 149 gives 152576 bytes,
// shown as "149.00 KB", and 7 bytes round to "0.01 KB".
TEST_F(OsInfo, RatesOfManyOrNoAdapters) {
    // The list grows past the hundred and first adapter.
    std::vector<platform::AdapterCounters> before, after;
    for (int i = 0; i < 150; ++i) {
        const String name = u"adapter " + vb::fromUtf8(std::to_string(i));
        before.push_back({name, uint64_t(i), 0});
        after.push_back({name, uint64_t(i) + 1024 * uint64_t(i), 7});
    }
    fake_.samples = {before, after};
    const Variant all = env_.get_获取上传下载流量(2, 2, true);
    ASSERT_EQ(vb::UBound(all), 149);
    EXPECT_EQ(all.array().get(149).array().get(0), Variant(u"adapter 149"));
    EXPECT_EQ(all.array().get(149).array().get(1), Variant(u"149.00 KB"));
    EXPECT_EQ(all.array().get(149).array().get(2), Variant(u"0.01 KB"));

    // No adapter: Empty in both modes. Counters that cannot be read: error 440.
    fake_.samples = {{}};
    EXPECT_EQ(env_.get_获取上传下载流量(1, 5, true), Variant());
    EXPECT_EQ(env_.get_获取上传下载流量(2, 5, true), Variant());
    fake_.adaptersFail = true;
    // The unreadable counters surface as a vb::Error carrying the automation error number.
    try {
        env_.get_获取上传下载流量(1, 5, true);
        ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::err::AutomationError);
    }
    // A counter that went back (the adapter restarted) is no negative rate; an unknown unit
    // gives what the conversion gives for it.
    fake_.adaptersFail = false;
    fake_.adapterCalls = 0;
    // Sent falls from 5000 to 10, so perSecond gives 0; received grows by 1000 bytes over 1000 ms,
    // 1000 bytes per second in unit 1.
    fake_.samples = {{counters(u"eth0", 5000, 5000)}, {counters(u"eth0", 10, 6000)}};
    const Variant r = env_.get_获取上传下载流量(1, 1, false);
    EXPECT_EQ(r.array().get(1), Variant(0.0));
    EXPECT_EQ(r.array().get(2), Variant(1000.0));
    fake_.adapterCalls = 0;
    // Unit -3 goes to the size conversion as it is; only that no error escapes is checked.
    EXPECT_NO_THROW(env_.get_获取上传下载流量(1, -3, true));
}

// Against the live system: reading /proc/net/dev before and after brackets the call's own second,
// so each rate must lie between 0 and that whole growth. Loopback is dropped from the readings, as
// the rates leave it out.
TEST(OsInfoOnTheSystem, RatesAgreeWithProcNetDev) {
    auto before = platform::procNetDev();
    ASSERT_FALSE(before.empty()) << "no /proc/net/dev";
    const Variant all = myClassEnvironment().get_获取上传下载流量(2, 1, false);
    const auto after = platform::procNetDev();
    before.erase("lo");
    ASSERT_TRUE(all.isArray());
    ASSERT_EQ(size_t(vb::UBound(all) + 1), before.size());
    for (int32_t i = 0; i <= vb::UBound(all); ++i) {
        const Variant e = all.array().get(i);
        const std::string name = vb::toUtf8(e.array().get(0).str());
        SCOPED_TRACE(name);
        // A name must be in both readings for its growth to be computed.
        ASSERT_TRUE(before.count(name) && after.count(name));
        // The call's second lies inside the test's readings: no rate exceeds their growth.
        const double up = vb::CDbl(e.array().get(1)), down = vb::CDbl(e.array().get(2));
        EXPECT_GE(up, 0);
        EXPECT_GE(down, 0);
        EXPECT_LE(up, double(after.at(name).sent - before.at(name).sent));
        EXPECT_LE(down, double(after.at(name).received - before.at(name).received));
    }
}

#ifdef _WIN32
// The facts equal the script host's answer to the same WMI query, field by field.
TEST(OsInfoOnTheSystem, TheScriptHostAgrees) {
    // A script host runs the same WMI query in a scratch folder and returns type-tagged fields;
    // the END key shows that it ran to the end.
    platform::TestFolder folder;
    auto oracle = platform::scriptHostWindowsFacts(folder);
    ASSERT_TRUE(oracle.count(u"END")) << "the script did not finish";
    const Variant d = myClassEnvironment().get_OS详细信息();
    // Formats an entry the way the oracle does, type name then value: Empty as "Null:", booleans
    // as -1 or 0.
    auto typed = [&](int32_t i) {
        const Variant v = d.array().get(i);
        if (v.isEmpty()) return String(u"Null:");
        if (v.isBoolean()) return String(u"Boolean:") + (v.boolean() ? u"-1" : u"0");
        return vb::TypeName(v) + u":" + vb::CStr(v);
    };
    EXPECT_EQ(typed(1), oracle[u"Caption"]);
    EXPECT_EQ(typed(3), oracle[u"Version"]);
    // Only the oracle's first nine characters count, "String:" plus two, since entry 4 keeps only
    // two characters of the architecture.
    EXPECT_EQ(u"String:" + d.array().get(4).str(), oracle[u"OSArchitecture"].substr(0, 9));
    EXPECT_EQ(typed(8), oracle[u"Name"]);
    EXPECT_EQ(typed(9), oracle[u"CountryCode"]);
    EXPECT_EQ(typed(10), oracle[u"BuildNumber"]);
    EXPECT_EQ(typed(11), oracle[u"Primary"]);
    EXPECT_EQ(typed(12), oracle[u"ProductType"]);
    EXPECT_EQ(typed(13), oracle[u"SerialNumber"]);
    // Machine and user names come from the environment, not from WMI, so they are compared with
    // the environment directly.
    EXPECT_EQ(d.array().get(6), Variant(platform::envOrEmpty(u"COMPUTERNAME")));
    EXPECT_EQ(d.array().get(7), Variant(platform::envOrEmpty(u"USERNAME")));
}
#endif

}  // namespace
}  // namespace qm
