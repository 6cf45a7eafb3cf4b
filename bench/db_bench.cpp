// The database member's reading against a bare ODBC fetch loop over the same statement and
// server: 100,000 rows of 5 columns (the MariaDB fixture's table "bulk"), each reading mode of
// DB_RST_get_数据库数据 (which also builds the clip text and the field names), and the clip
// text alone over growing row counts (it should grow linearly).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bare_odbc_fetch.h"

#include "comlib/my_dll.h"
#include "lib/settings/settings.h"
#include "platform/env.h"
#include "platform/odbc.h"
#include "runtime/variant.h"

#ifndef QM_MARIADB_SCRIPT
#error "QM_MARIADB_SCRIPT names platform/testdata/mariadb_fixture.py"
#endif

namespace fs = std::filesystem;

namespace {

using vb::String;
using vb::Variant;

const char16_t kStatement[] = u"SELECT id, name, amount, made, rate FROM bulk";

struct Database {
    fs::path state;
    String address, password;
    Database() {
        state = fs::temp_directory_path() / "qm-db-bench";
        const std::string start = std::string("/usr/bin/python3 ") + QM_MARIADB_SCRIPT + " start '" + state.string() + "' >/dev/null";
        if (std::system(start.c_str()) != 0) std::abort();
        std::ifstream port(state / "port");
        std::string word, host;
        port >> word >> host;
        address = vb::fromUtf8(host);
        std::string pw;
        std::ifstream(state / "password") >> pw;
        password = vb::fromUtf8(pw);
        platform::setEnv(u"ODBCSYSINI", vb::fromUtf8((state / "odbc").string()));
        platform::setEnv(u"ODBCINI", vb::fromUtf8((state / "odbc" / "odbc.ini").string()));
        qm::settings::overrideSettingForTests(qm::settings::kLibraryDbHost, address);
        qm::settings::overrideSettingForTests(qm::settings::kLibraryDbDatabase, u"qmtest");
        qm::settings::overrideSettingForTests(qm::settings::kLibraryDbUser, u"qmuser");
        qm::settings::overrideSettingForTests(qm::settings::kLibraryDbPassword, password);
    }
    ~Database() {
        const std::string stop = std::string("/usr/bin/python3 ") + QM_MARIADB_SCRIPT + " stop '" + state.string() + "'";
        std::system(stop.c_str());
    }
    String connectionString() const {
        return u"DRIVER={MySQL ODBC 8.0 Unicode Driver};SERVER=" + address + u";DATABASE=qmtest;UID=qmuser;PWD=" +
               platform::odbcConnectionValue(password) + u";OPTION=3;stmt=SET NAMES GB2312";
    }
};

Database& database() {
    static Database d;
    return d;
}

// The member, as a macro calls it: connect, open the statement in rst, read it (closing the
// connection afterwards).
void BM_DbReadMember(benchmark::State& state) {
    database();
    const int16_t mode = int16_t(state.range(0));
    for (auto _ : state) {
        auto o = qm::MyDll::create();
        std::vector<Variant> connect{Variant(int16_t(1))};
        o->invoke(u"DB_Connect数据库", vb::CallKind::Method, vb::Args(connect));
        std::vector<Variant> open{Variant(int16_t(2)), Variant(kStatement)};
        o->invoke(u"DB_RST_get_记录集", vb::CallKind::Method, vb::Args(open));
        std::vector<Variant> read{Variant(u""), Variant(mode), Variant(int16_t(1))};
        const Variant result = o->invoke(u"DB_RST_get_数据库数据", vb::CallKind::Method, vb::Args(read));
        if (!result.isArray() || !result.array().get(5).boolean()) state.SkipWithError("the read failed");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DbReadMember)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: connect, run the statement and fetch every value as text or number into
// plain buffers, through the same driver.
void BM_DbBareOdbcFetch(benchmark::State& state) {
    const String cs = database().connectionString();
    for (auto _ : state)
        if (qm::bench::bareOdbcFetch(cs, kStatement) != 100000) state.SkipWithError("not every row");
}
BENCHMARK(BM_DbBareOdbcFetch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The clip text over the first N rows (through the recordset the member reads).
void BM_DbClipText(benchmark::State& state) {
    database();
    const String sql = u"SELECT id, name, amount, made, rate FROM bulk LIMIT " + vb::fromUtf8(std::to_string(state.range(0)));
    auto o = qm::MyDll::create();
    std::vector<Variant> connect{Variant(int16_t(1))};
    o->invoke(u"DB_Connect数据库", vb::CallKind::Method, vb::Args(connect));
    std::vector<Variant> open{Variant(int16_t(2)), Variant(sql)};
    o->invoke(u"DB_RST_get_记录集", vb::CallKind::Method, vb::Args(open));
    for (auto _ : state) {
        std::vector<Variant> first;
        vb::callByName(o->rst, u"MoveFirst", vb::CallKind::Method, first);
        benchmark::DoNotOptimize(vb::callByName(o->rst, u"GetString", vb::CallKind::Method, {Variant(int32_t(2))}));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DbClipText)->RangeMultiplier(4)->Range(1000, 64000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
