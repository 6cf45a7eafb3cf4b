// Timings of the database member's reading against a bare ODBC fetch loop over the same
// statement and server, in one run: 100,000 rows of 5 columns (the MariaDB fixture's table
// "bulk"), each reading mode of DB_RST_get_数据库数据 (which also makes the field names and the
// clip text), and the clip text alone over growing row counts. A plain program with its own
// medians rather than Google Benchmark, so that the Windows build makes it too and it runs
// under Wine beside its native twin (tools/db-timing.sh starts the server and runs both).
//
//   qm_db_timing ADDRESS PASSWORD_FILE [passes]      (default 5 passes)
//
// ODBCSYSINI must name the fixture's driver list. Not a test: nothing here decides pass or
// fail; the bar is printed beside the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <time.h>
#endif

#include "bench/bare_odbc_fetch.h"

#include "comlib/my_dll.h"
#include "lib/settings/settings.h"
#include "platform/adodb.h"
#include "platform/com.h"
#include "platform/odbc.h"
#include "runtime/convert.h"
#include "runtime/variant.h"

namespace {

using Clock = std::chrono::steady_clock;
using vb::String;
using vb::Variant;

const char16_t kStatement[] = u"SELECT id, name, amount, made, rate FROM bulk";
constexpr size_t kRows = 100000;

// The process's own processor time in ms (user and system): on a shared machine the wall
// time also counts the time other processes held the core.
double cpuMs() {
#ifdef _WIN32
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto ms = [](const FILETIME& t) { return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
#else
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
#endif
}

// Minor page faults of the process so far (first touches of fresh memory), where the
// system counts them; 0 elsewhere.
double pageFaults() {
#ifdef _WIN32
    return 0;
#else
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_minflt);
#endif
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
    double median = 0, low = 0, high = 0, cpu = 0;  // wall: median, range; processor: median
    double faults = 0;                               // minor page faults: median
};

Figures timed(int passes, const std::function<bool()>& f, bool& failed) {
    std::vector<double> times, cpu, faults;
    for (int i = 0; i < passes; ++i) {
        const double faultsStart = pageFaults();
        const double cpuStart = cpuMs();
        const auto start = Clock::now();
        if (!f()) failed = true;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        cpu.push_back(cpuMs() - cpuStart);
        faults.push_back(pageFaults() - faultsStart);
    }
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    return {medianOf(times), *low, *high, medianOf(cpu), medianOf(faults)};
}

String connectionString(const String& address, const String& password) {
    return u"DRIVER={MySQL ODBC 8.0 Unicode Driver};SERVER=" + address + u";DATABASE=qmtest;UID=qmuser;PWD=" +
           platform::odbcConnectionValue(password) + u";OPTION=3;stmt=SET NAMES GB2312";
}

Variant invoke(qm::MyDll& o, vb::StringView name, std::vector<Variant> args) {
    return o.invoke(name, vb::CallKind::Method, vb::Args(args));
}

// The member as a macro calls it: connect, open the statement in rst, read it (the
// connection closed afterwards).
bool readMember(int16_t mode) {
    auto o = qm::MyDll::create();
    invoke(*o, u"DB_Connect数据库", {Variant(int16_t(1))});
    invoke(*o, u"DB_RST_get_记录集", {Variant(int16_t(2)), Variant(kStatement)});
    const Variant result = invoke(*o, u"DB_RST_get_数据库数据", {Variant(u""), Variant(mode), Variant(int16_t(1))});
    return result.isArray() && result.array().get(5).boolean() && result.array().get(2).isArray() &&
           result.array().get(2).array().ubound(1) == int32_t(kRows);
}

// The recordset's part alone: connect and open the statement (every row fetched into
// Variants), then close.
bool openOnly() {
    auto o = qm::MyDll::create();
    invoke(*o, u"DB_Connect数据库", {Variant(int16_t(1))});
    invoke(*o, u"DB_RST_get_记录集", {Variant(int16_t(2)), Variant(kStatement)});
    const bool read = vb::CLng(vb::callByName(o->rst, u"RecordCount", vb::CallKind::Get, {})) == int32_t(kRows);
    invoke(*o, u"DB_Close", {});
    return read;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: qm_db_timing ADDRESS PASSWORD_FILE [passes]\n");
        return 2;
    }
    const String address = vb::fromUtf8(argv[1]);
    std::string pw;
    std::ifstream(argv[2]) >> pw;
    const String password = vb::fromUtf8(pw);
    const int passes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    namespace s = qm::settings;
    s::overrideSettingForTests(s::kLibraryDbHost, address);
    s::overrideSettingForTests(s::kLibraryDbDatabase, u"qmtest");
    s::overrideSettingForTests(s::kLibraryDbUser, u"qmuser");
    s::overrideSettingForTests(s::kLibraryDbPassword, password);
#ifdef _WIN32
    // The system's ADO is not used here (Wine's does not load): the stand-in serves, as in
    // the Windows tests.
    platform::registerAdoStandIn();
#endif
    const String cs = connectionString(address, password);

    bool failed = false;
    // One of each first: the server's caches and the driver's libraries warm up.
    if (qm::bench::bareOdbcFetch(cs, kStatement) != kRows || !readMember(2)) {
        std::fprintf(stderr, "qm_db_timing: the server did not give %zu rows\n", kRows);
        return 1;
    }
    std::printf("%d passes, %zu rows x 5 columns; ms: wall median [min-max], processor median of this process\n",
                passes, kRows);
    const Figures bare = timed(passes, [&] { return qm::bench::bareOdbcFetch(cs, kStatement) == kRows; }, failed);
    std::printf("%-34s %8.1f [%.1f-%.1f] cpu %.1f\n", "bare ODBC fetch loop", bare.median, bare.low, bare.high,
                bare.cpu);
    const Figures open = timed(passes, openOnly, failed);
    std::printf("%-34s %8.1f [%.1f-%.1f] cpu %.1f  %.2fx of the loop (cpu %.2fx)\n", "open: rows fetched into Variants",
                open.median, open.low, open.high, open.cpu, open.median / bare.median, open.cpu / bare.cpu);
    for (int16_t mode : {int16_t(1), int16_t(2), int16_t(3)}) {
        const Figures f = timed(passes, [&] { return readMember(mode); }, failed);
        char label[64];
        std::snprintf(label, sizeof label, "the member, reading mode %d", int(mode));
        std::printf("%-34s %8.1f [%.1f-%.1f] cpu %.1f  %.2fx of the loop (cpu %.2fx; bar 2x), %.0f page faults\n",
                    label, f.median, f.low, f.high, f.cpu, f.median / bare.median, f.cpu / bare.cpu, f.faults);
    }

    // The clip text over the first n rows: the time per row should stay flat.
    auto o = qm::MyDll::create();
    for (size_t n : {6250u, 25000u, 100000u}) {
        invoke(*o, u"DB_Connect数据库", {Variant(int16_t(1))});
        invoke(*o, u"DB_RST_get_记录集",
               {Variant(int16_t(2)), Variant(String(kStatement) + u" LIMIT " + vb::fromUtf8(std::to_string(n)))});
        const Figures f = timed(
            passes,
            [&] {
                vb::callByName(o->rst, u"MoveFirst", vb::CallKind::Method, {});
                return vb::CStr(vb::callByName(o->rst, u"GetString", vb::CallKind::Method, {Variant(int32_t(2))}))
                           .size() > n;
            },
            failed);
        // The same length of text appended in as many pieces to a string reserved once: what
        // the memory alone costs at that size (fresh pages are slow on some machines).
        size_t length = 0;
        const Figures plain = timed(
            passes,
            [&] {
                String out;
                out.reserve(n * 50);
                const String piece = u"item12345";
                for (size_t i = 0; i < n * 5; ++i) {
                    out += piece;
                    out += u'\t';
                }
                length = out.size();
                return length > n;
            },
            failed);
        std::printf("clip text, %6zu rows %17.2f [%.2f-%.2f] cpu %.2f  %.1f ns per row (cpu %.1f), %.0f page faults; "
                    "plain appends of %zu characters %.2f (cpu %.2f), %.0f page faults\n",
                    n, f.median, f.low, f.high, f.cpu, f.median * 1e6 / double(n), f.cpu * 1e6 / double(n), f.faults,
                    length, plain.median, plain.cpu, plain.faults);
        invoke(*o, u"DB_Close", {});
    }
    if (failed) std::fprintf(stderr, "qm_db_timing: a pass failed\n");
    return failed ? 1 : 0;
}
