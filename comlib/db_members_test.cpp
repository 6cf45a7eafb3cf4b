// The database members: the exact connection strings and statements on a recording
// connection, and the reading, screening and mended rows against the local MariaDB server
// through the ADO stand-in.
#include <gtest/gtest.h>

#include <vector>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/settings/settings.h"
#include "platform/adodb.h"
#include "platform/com.h"
#include "platform/odbc.h"
#include "platform/testing/mariadb_fixture.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"

namespace qm {
namespace {

using testing::call;
using vb::String;
using vb::Variant;

// ---- A recording ADO: what the members ask of a connection and a recordset ----------------

struct Record {
    // Each call the recording objects receive is appended in call order, and tests compare this
    // whole or by index, so they clear it just before the calls under check.
    std::vector<String> lines;
    // Each RecordingConnection reads this at its own Open, so setting it to false partway through
    // a test affects only later connects.
    bool openConnections = true;  // whether Open succeeds
};

// Answers only State, Open and Close; Open logs the source and the cursor type, lock type and
// options of ADO's Recordset.Open, leaving the connection argument out.
class RecordingRecordset final : public vb::Object {
public:
    explicit RecordingRecordset(Record& r) : r_(r) {}
    String typeName() const override { return u"Recordset"; }
    Variant invoke(vb::StringView name, vb::CallKind, vb::Args args) override {
        // Reports 1 while open and 0 otherwise, which lets a member see an open recordset and
        // close it before reopening.
        if (vb::equalsIgnoreCase(name, u"State")) return Variant(int32_t(open_ ? 1 : 0));
        if (vb::equalsIgnoreCase(name, u"Open")) {
            // A mode-1 read of goods, for example, logs "rst.Open SELECT * FROM `goods`; |
            // 3,3,-1".
            r_.lines.push_back(u"rst.Open " + vb::CStr(args[0]) + u" | " + vb::CStr(args[2]) + u"," + vb::CStr(args[3]) +
                               u"," + vb::CStr(args[4]));
            open_ = true;
            return {};
        }
        if (vb::equalsIgnoreCase(name, u"Close")) {
            r_.lines.push_back(u"rst.Close");
            open_ = false;
            return {};
        }
        // Any other member raises NoSuchMember, so a member that asks for something this class
        // does not record fails loudly.
        vb::raise(vb::err::NoSuchMember);
    }

private:
    // Refers to the fixture's Record, so the object must not outlive the fixture that created it.
    Record& r_;
    bool open_ = false;
};

// Logs Open with its connection string, user and password in brackets, and options; the "[][]" the
// tests expect shows that credentials travel only inside the string.
class RecordingConnection final : public vb::Object {
public:
    explicit RecordingConnection(Record& r) : r_(r) {}
    String typeName() const override { return u"Connection"; }
    Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        if (vb::equalsIgnoreCase(name, u"State")) return Variant(int32_t(open_ ? 1 : 0));
        if (vb::equalsIgnoreCase(name, u"Open")) {
            r_.lines.push_back(u"Open " + vb::CStr(args[0]) + u" | [" + vb::CStr(args[1]) + u"][" + vb::CStr(args[2]) +
                               u"] " + vb::CStr(args[3]));
            // With openConnections false, the connection stays closed and Open raises a COM error,
            // as a refusing server would.
            open_ = r_.openConnections;
            if (!open_) vb::raise(int32_t(0x80004005u), u"refused");
            return {};
        }
        // CursorLocation is recorded only when assigned; reading it falls through to NoSuchMember.
        if (vb::equalsIgnoreCase(name, u"CursorLocation") && kind == vb::CallKind::Let) {
            r_.lines.push_back(u"CursorLocation " + vb::CStr(args.back()));
            return {};
        }
        if (vb::equalsIgnoreCase(name, u"Close")) {
            r_.lines.push_back(u"Close");
            open_ = false;
            return {};
        }
        vb::raise(vb::err::NoSuchMember);
    }

private:
    Record& r_;
    bool open_ = false;
};

// Replaces both ADO classes with recording ones bound to rec and supplies account settings; the
// password holds ';' and '}' so that its escaping shows.
class RecordedDb : public ::testing::Test {
protected:
    void SetUp() override {
        // The factories capture this, so every object created during a test writes into the same
        // rec.
        platform::registerFactory(u"adodb.connection", [this] { return vb::ObjectRef(new RecordingConnection(rec)); });
        platform::registerFactory(u"adodb.recordset", [this] { return vb::ObjectRef(new RecordingRecordset(rec)); });
        settings::overrideSettingForTests(settings::kLibraryDbHost, u"db.example.com");
        settings::overrideSettingForTests(settings::kLibraryDbDatabase, u"customs");
        settings::overrideSettingForTests(settings::kLibraryDbUser, u"macro");
        settings::overrideSettingForTests(settings::kLibraryDbPassword, u"s;cr}t");
    }
    void TearDown() override {
        platform::registerAdoStandIn();
        settings::resetSettingsForTests();
    }
    // Argument order: mode, database, table, a fixed 1, host, user, password, kind, path; the
    // indices checked at 146–149 follow this order.
    std::vector<Variant> connectArgs(int16_t mode, String database, String table, String host, String user,
                                     String password, int16_t kind, String path) {
        return {Variant(mode), Variant(database), Variant(table), Variant(int16_t(1)), Variant(host),
                Variant(user), Variant(password), Variant(kind), Variant(path)};
    }

    Record rec;
    MyDllRef o = MyDll::create();
};

// Each case connects in mode 1 and checks the first Open and the CursorLocation 3 that follows.
// Kind 2 prefixes the MySQL driver, and a value with ';' or a leading space is wrapped in braces
// with '}' doubled. Kind 1 picks ACE for ".accdb" and Jet for ".mdb"; a path with ';' is
// double-quoted with inner quotes doubled. An uppercase ".ACCDB" and kind 3 both give an empty
// string.
TEST_F(RecordedDb, ConnectionStringsAreBuiltByKindWithTheirValuesEscaped) {
    const String mysql = u"DRIVER={MySQL ODBC 8.0 Unicode Driver};";
    const struct {
        int16_t kind;
        const char16_t *host, *password, *path, *open;
    } cases[] = {
        {2, u"h", u"pw", u"", u"SERVER=h;DATABASE=d;UID=u;PWD=pw;OPTION=3;stmt=SET NAMES GB2312"},
        // A password that would end the value and add a key of its own stays one value.
        {2, u"h", u"x;DRIVER={Evil}", u"", u"SERVER=h;DATABASE=d;UID=u;PWD={x;DRIVER={Evil}}};OPTION=3;stmt=SET NAMES GB2312"},
        {2, u" h", u"pw", u"", u"SERVER={ h};DATABASE=d;UID=u;PWD=pw;OPTION=3;stmt=SET NAMES GB2312"},
        {1, u"", u"", u"C:\\数据\\a.accdb", u"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\数据\\a.accdb"},
        {1, u"", u"", u"C:\\a.mdb", u"Provider=Microsoft.jet.OLEDB.4.0;Data Source=C:\\a.mdb"},
        {1, u"", u"", u"C:\\a.accdb.mdb", u"Provider=Microsoft.jet.OLEDB.4.0;Data Source=C:\\a.accdb.mdb"},
        {1, u"", u"", u"C:\\x;Mode=Share\"d.mdb",
         u"Provider=Microsoft.jet.OLEDB.4.0;Data Source=\"C:\\x;Mode=Share\"\"d.mdb\""},
        {1, u"", u"", u"C:\\A.ACCDB", u""},
        {3, u"h", u"pw", u"C:\\a.mdb", u""},
    };
    for (const auto& c : cases) {
        rec.lines.clear();
        EXPECT_EQ(call(*o, u"DB_Connect数据库", connectArgs(1, u"d", u"t", c.host, u"u", c.password, c.kind, c.path)),
                  Variant(true));
        // Only kind 2 gets the driver prefix, so an empty c.open for kind 1 or 3 means Open
        // received an empty string, yet the call still answers True.
        const String expected = (c.kind == 2 ? mysql : String()) + c.open;
        ASSERT_GE(rec.lines.size(), 2u);
        // The failure message names the case by its expected string.
        EXPECT_EQ(rec.lines[0], u"Open " + expected + u" | [][] -1") << vb::toUtf8(c.open);
        EXPECT_EQ(rec.lines[1], u"CursorLocation 3");
    }
    // table keeps the table argument of the last connect.
    EXPECT_EQ(o->table, u"t");
}

TEST_F(RecordedDb, EmptyAccountValuesComeFromTheSettingsAndAreWrittenBack) {
    // The vector is passed by reference so the call can write back its by-ref parameters; the
    // empty database, host, user and password are filled from the settings.
    std::vector<Variant> args = connectArgs(1, u"", u"", u"", u"", u"", 2, u"");
    call(*o, u"DB_Connect数据库", args);
    EXPECT_EQ(args[1], Variant(u"customs"));
    EXPECT_EQ(args[4], Variant(u"db.example.com"));
    EXPECT_EQ(args[5], Variant(u"macro"));
    // The message deliberately leaves out the values so the password never appears in failure
    // output.
    EXPECT_TRUE(args[6] == Variant(u"s;cr}t")) << "the password is written back (not shown)";
    // "s;cr}t" becomes "{s;cr}}t}": braces around the value, with its '}' doubled.
    EXPECT_TRUE(rec.lines[0].find(u"PWD={s;cr}}t}") != String::npos) << "escaped (not shown)";
    // A failed open answers False and raises nothing.
    rec.openConnections = false;
    EXPECT_EQ(call(*o, u"DB_Connect数据库", connectArgs(1, u"d", u"", u"h", u"u", u"p", 2, u"")), Variant(false));
    EXPECT_EQ(call(*o, u"DB_is_connection", {}), Variant(false));
}

// Mode 2 does nothing while a connection is open: it answers Empty, logs no calls, and keeps table
// and conn. Mode 3 closes the recordset, then the connection, then opens anew.
TEST_F(RecordedDb, ModeTwoKeepsAnOpenConnectionAndModeThreeClosesItFirst) {
    call(*o, u"DB_Connect数据库", connectArgs(1, u"d", u"first", u"h", u"u", u"p", 2, u""));
    const Variant first = o->conn;
    rec.lines.clear();
    EXPECT_EQ(call(*o, u"DB_Connect数据库", connectArgs(2, u"d", u"second", u"h", u"u", u"p", 2, u"")), Variant());
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_EQ(o->table, u"first");
    EXPECT_EQ(o->conn, first);
    // Opens a recordset so that mode 3 has one to close.
    call(*o, u"DB_RST_get_记录集", {Variant(int16_t(2)), Variant(u"SELECT 1")});
    rec.lines.clear();
    EXPECT_EQ(call(*o, u"DB_Connect数据库", connectArgs(3, u"d", u"third", u"h", u"u", u"p", 2, u"")), Variant(true));
    // At least three calls: rst.Close, Close, then the new Open.
    ASSERT_GE(rec.lines.size(), 3u);
    EXPECT_EQ(rec.lines[0], u"rst.Close");
    EXPECT_EQ(rec.lines[1], u"Close");
    EXPECT_TRUE(o->rst.isNothing());
    EXPECT_NE(o->conn, first);
    EXPECT_EQ(o->table, u"third");
}

// Mode 1 builds "SELECT * FROM <table>;" from the third argument, quoted by the kind of the last
// connect. Kind 2 uses backticks with inner backticks doubled and splits on '.'. Kind 1 uses
// brackets and refuses ']'. A connection set by hand gets backticks.
TEST_F(RecordedDb, ModeOneQuotesTheTableNameByTheKindOfTheLastConnect) {
    const struct {
        int16_t kind;  // 0: a connection the caller set
        const char16_t *table, *statement;
    } cases[] = {
        {2, u"goods", u"SELECT * FROM `goods`;"},
        {2, u"a`b", u"SELECT * FROM `a``b`;"},
        {2, u"t where 1=1", u"SELECT * FROM `t where 1=1`;"},
        {2, u"db.t", u"SELECT * FROM `db`.`t`;"},
        {2, u"t;DROP TABLE x", u"SELECT * FROM `t;DROP TABLE x`;"},
        {2, u"", u"SELECT * FROM ;"},
        {1, u"报关", u"SELECT * FROM [报关];"},
        {1, u"a]b", u""},  // brackets cannot hold "]": refused, nothing opened
        {0, u"t", u"SELECT * FROM `t`;"},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so the kind from the previous case does not carry over.
        o = MyDll::create();
        if (c.kind) call(*o, u"DB_Connect数据库", connectArgs(1, u"d", u"", u"h", u"u", u"p", c.kind, u"C:\\a.mdb"));
        else o->conn = Variant(vb::ObjectRef(new RecordingConnection(rec)));
        rec.lines.clear();
        // The second argument is an empty SQL string and the third the table; the member answers
        // Empty even when it refuses.
        EXPECT_EQ(call(*o, u"DB_RST_get_记录集", {Variant(int16_t(1)), Variant(u""), Variant(c.table)}), Variant());
        EXPECT_EQ(o->sql_rst, c.statement) << vb::toUtf8(c.table);
        // An empty expected statement marks a refusal with nothing opened; the empty table name
        // still yields "SELECT * FROM ;", which is opened.
        if (*c.statement)
            EXPECT_EQ(rec.lines, std::vector<String>{u"rst.Open " + String(c.statement) + u" | 3,3,-1"});
        else
            EXPECT_TRUE(rec.lines.empty());
    }
}

TEST_F(RecordedDb, AnOpenRecordsetIsClosedBeforeItOpensAgainAndCloseAnswersWithoutAConnection) {
    // Closing with no connection answers the same success text.
    EXPECT_EQ(call(*o, u"DB_Close", {}), Variant(u"关闭成功"));  // never connected
    call(*o, u"DB_Connect数据库", connectArgs(1, u"d", u"", u"h", u"u", u"p", 2, u""));
    call(*o, u"DB_RST_get_记录集", {Variant(int16_t(2)), Variant(u"SELECT a")});
    rec.lines.clear();
    // The fourth and fifth arguments become the cursor and lock values, logged as "1,2".
    call(*o, u"DB_RST_get_记录集", {Variant(int16_t(2)), Variant(u"SELECT b"), Variant(u""), Variant(int32_t(1)), Variant(int32_t(2))});
    EXPECT_EQ(rec.lines, (std::vector<String>{u"rst.Close", u"rst.Open SELECT b | 1,2,-1"}));
    // By value: a new recordset; rst is left alone.
    const Variant before = o->rst;
    // A sixth argument of 1 returns a new recordset instead of storing it in rst.
    const Variant rs = call(*o, u"DB_RST_get_记录集", {Variant(int16_t(2)), Variant(u"SELECT c"), Variant(u""),
                                                       Variant::missing(), Variant::missing(), Variant(int16_t(1))});
    EXPECT_TRUE(rs.isObject());
    EXPECT_NE(rs, before);
    EXPECT_EQ(o->rst, before);
    EXPECT_EQ(call(*o, u"DB_Close", {}), Variant(u"关闭成功"));
    // DB_Close leaves both conn and rst Nothing.
    EXPECT_TRUE(o->conn.isNothing() && o->rst.isNothing());
}

// ---- Against MariaDB through the stand-in -------------------------------------------------

class ServerDb : public ::testing::Test {
protected:
    // Skipped when no fixture is configured, but a fixture that is configured and not running is a
    // failure.
    void SetUp() override {
        if (!fx.configured()) GTEST_SKIP() << "no database server (QM_MARIADB_FIXTURE)";
        ASSERT_TRUE(fx.available()) << "the MariaDB fixture named by QM_MARIADB_FIXTURE is not running";
        platform::registerAdoStandIn();
        // With these settings, connect() can pass empty account values and still reach the
        // fixture.
        settings::overrideSettingForTests(settings::kLibraryDbHost, fx.address());
        settings::overrideSettingForTests(settings::kLibraryDbDatabase, fx.database());
        settings::overrideSettingForTests(settings::kLibraryDbUser, fx.user());
        settings::overrideSettingForTests(settings::kLibraryDbPassword, fx.password());
    }
    void TearDown() override {
        // Uses a separate ODBC connection, so the drop works whatever state o's connection was
        // left in.
        if (!scratch.empty()) {
            platform::OdbcConnectResult c = platform::odbcConnect(fx.connectionString(), 15);
            if (c.connection) c.connection->execute(u"DROP TABLE IF EXISTS " + scratch);
        }
        settings::resetSettingsForTests();
    }
    // Only seven arguments: kind and path are left out, and the empty account values come from the
    // settings.
    Variant connect() {
        return call(*o, u"DB_Connect数据库", {Variant(int16_t(1)), Variant(u""), Variant(u""), Variant(int16_t(1)),
                                            Variant(u""), Variant(u""), Variant(u"")});
    }
    // Connects, opens the table in mode 1, then fetches with the given reading mode into the
    // six-part result.
    Variant read(vb::StringView table, int16_t mode) {
        connect();
        call(*o, u"DB_RST_get_记录集", {Variant(int16_t(1)), Variant(u""), Variant(table)});
        return call(*o, u"DB_RST_get_数据库数据", {Variant(u""), Variant(mode), Variant(int16_t(1))});
    }
    // A table of this test's own, with rows 1 and 2.
    void makeScratch() {
        // Stored before the table is created, so TearDown drops it even when a later step fails.
        scratch = platform::testing::MariaDbFixture::tableName("dbm");
        platform::OdbcConnectResult c = platform::odbcConnect(fx.connectionString(), 15);
        ASSERT_TRUE(c.connection);
        // The column named deleted is what the screening at 349 rejects.
        ASSERT_TRUE(c.connection->execute(u"CREATE TABLE " + scratch + u" (x INT, deleted INT)").status.ok);
        ASSERT_TRUE(c.connection->execute(u"INSERT INTO " + scratch + u" VALUES (1, 0), (2, 0)").status.ok);
    }

    platform::testing::MariaDbFixture fx;
    MyDllRef o = MyDll::create();
    String scratch;
};

// The result runs 1..6: column names (6 columns), rows (3×6), clip text, statement, success flag,
// and recordset. The clip text joins cells with a tab and rows with "\r", renders Null as empty,
// and shows dates as 2024/1/5. Column 5 is compared as text because 9007199254740993 exceeds a
// double's exact integers.
TEST_F(ServerDb, TheThreeReadingModesGiveTheSameRecordsAndTheClipText) {
    for (int16_t mode : {1, 2, 3}) {
        const Variant r = read(u"goods", mode);
        ASSERT_TRUE(r.isArray()) << mode;
        const vb::Array& a = r.array();
        EXPECT_EQ(a.lbound(), 1);
        EXPECT_EQ(a.ubound(), 6);
        const Variant names = a.get(1);
        EXPECT_EQ(vb::UBound(names, 2), 6);
        EXPECT_EQ(names.array().get(1, 2), Variant(u"name"));
        const Variant rows = a.get(2);
        ASSERT_TRUE(rows.isArray()) << mode;
        EXPECT_EQ(vb::LBound(rows, 1), 1);
        EXPECT_EQ(vb::UBound(rows, 1), 3);
        EXPECT_EQ(vb::UBound(rows, 2), 6);
        EXPECT_EQ(rows.array().get(1, 2), Variant(u"报关单"));
        EXPECT_EQ(rows.array().get(1, 4), Variant(vb::DateSerial(2024, 1, 5)));
        EXPECT_EQ(vb::CStr(rows.array().get(1, 5)), u"9007199254740993");
        // The bulk fetch goes through the transpose, which stores Null as "".
        EXPECT_EQ(rows.array().get(2, 2), mode == 1 ? Variant(u"") : Variant(vb::null)) << mode;
        EXPECT_EQ(a.get(3), Variant(u"1\t报关单\t12.5\t2024/1/5\t9007199254740993\t1.5\r2\t\t\t\t\t\r"
                                    u"3\ttab\there\t-0.01\t1999/12/31\t-5\t-2.25"));
        EXPECT_EQ(a.get(4), Variant(u"SELECT * FROM `goods`;"));
        EXPECT_EQ(a.get(5), Variant(true));
        EXPECT_EQ(vb::TypeName(a.get(6)), u"Recordset");
        // Reading closes the connection, so each read() connects again.
        EXPECT_EQ(call(*o, u"DB_is_connection", {}), Variant(false)) << "closed after reading";
    }
}

TEST_F(ServerDb, MendedRowsEmptyResultsQuotedNamesStaleRecordsetsFailedOpens) {
    // A query without records is a success.
    Variant r = read(u"empty_goods", 2);
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(r.array().get(5), Variant(true));
    EXPECT_EQ(vb::UBound(r.array().get(1), 2), 6);
    EXPECT_TRUE(r.array().get(2).isEmpty());
    EXPECT_EQ(r.array().get(3), Variant(u""));
    // A name with a backtick reads its own table.
    r = read(u"a`b", 2);
    EXPECT_EQ(r.array().get(3), Variant(u"7"));
    // A name that would extend the statement is one (missing) table: the open fails.
    r = read(u"goods where 1=1", 2);
    EXPECT_EQ(r.array().get(5), Variant(false));
    EXPECT_TRUE(r.array().get(2).isEmpty());
    // An open recordset is replaced by the new query's records.
    connect();
    call(*o, u"DB_RST_get_记录集", {Variant(int16_t(1)), Variant(u""), Variant(u"goods")});
    call(*o, u"DB_RST_get_记录集", {Variant(int16_t(2)), Variant(u"SELECT x FROM `a``b`")});
    r = call(*o, u"DB_RST_get_数据库数据", {Variant(u""), Variant(int16_t(2)), Variant(int16_t(1))});
    EXPECT_EQ(r.array().get(3), Variant(u"7"));
    // No password in anything the members hand back.
    EXPECT_EQ(o->sql_rst.find(fx.password()), String::npos);
}

// Leading spaces are trimmed and written back, and the statement's first word decides between
// query and command.
TEST_F(ServerDb, DirectStatementsAreToldApartByTheirHead) {
    makeScratch();
    std::vector<Variant> args{Variant(u"   select x from " + scratch + u" order by x")};
    Variant r = call(*o, u"DB_RST_get_直接SQL语句", args);
    EXPECT_EQ(args[0], Variant(u"select x from " + scratch + u" order by x"));  // trimmed, written back
    ASSERT_TRUE(r.isArray());
    // A single column gives clip text with no tabs: rows 1 and 2 become "1\r2".
    EXPECT_EQ(r.array().get(3), Variant(u"1\r2"));
    // An insert in query mode is a command: Empty, and the connection stays open.
    EXPECT_EQ(call(*o, u"DB_RST_get_直接SQL语句", {Variant(u"INSERT INTO " + scratch + u" VALUES (3, 0)"), Variant(int16_t(1))}),
              Variant());
    EXPECT_EQ(call(*o, u"DB_is_connection", {}), Variant(true));
    // A failed command answers False.
    EXPECT_EQ(call(*o, u"DB_RST_get_直接SQL语句", {Variant(u"INSERT INTO no_such_table VALUES (1)")}), Variant(false));
    // "SET" heads neither list: a query in mode 1, a command in mode 2.
    r = call(*o, u"DB_RST_get_直接SQL语句", {Variant(u"SET @a = 1"), Variant(int16_t(1))});
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(r.array().get(5), Variant(false));
    connect();
    EXPECT_EQ(call(*o, u"DB_RST_get_直接SQL语句", {Variant(u"SET @a = 1"), Variant(int16_t(2))}), Variant());
}

// Answers the rows directly as a 1-based two-dimensional array. Screening refuses "deleted" past
// the first ten characters and "union" anywhere, even inside a string literal, answering a warning
// text.
TEST_F(ServerDb, TheQueryMemberScreensRunsAndReturnsRecords) {
    makeScratch();
    Variant r = call(*o, u"DB_查询执行", {Variant(u"SELECT x FROM " + scratch + u" ORDER BY x")});
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(vb::LBound(r, 1), 1);
    EXPECT_EQ(vb::UBound(r, 1), 2);
    EXPECT_EQ(r.array().get(2, 1), Variant(int32_t(2)));
    // Screened: a column called "deleted" after the first ten characters, and "union".
    EXPECT_EQ(call(*o, u"DB_查询执行", {Variant(u"DELETE FROM " + scratch + u" WHERE deleted = 1")}),
              Variant(u"请检查sql语句规范性！"));
    EXPECT_EQ(call(*o, u"DB_查询执行", {Variant(u"SELECT x FROM " + scratch + u" WHERE 'a' LIKE '%union%'")}),
              Variant(u"请检查sql语句规范性！"));
    // An update runs and keeps the connection; a failing one answers False; mode 3 runs nothing.
    EXPECT_EQ(call(*o, u"DB_查询执行", {Variant(u"UPDATE " + scratch + u" SET x = x + 10")}), Variant());
    EXPECT_EQ(call(*o, u"DB_is_connection", {}), Variant(true));
    EXPECT_EQ(call(*o, u"DB_查询执行", {Variant(u"UPDATE no_such_table SET x = 1")}), Variant(false));
    // Mode 3 runs nothing: rows 1 and 2 became 11 and 12 at 354, so MIN(x) stays 11 instead of 0.
    EXPECT_EQ(call(*o, u"DB_查询执行", {Variant(u"UPDATE " + scratch + u" SET x = 0"), Variant(int16_t(3))}), Variant());
    r = call(*o, u"DB_查询执行", {Variant(u"SELECT MIN(x) FROM " + scratch)});
    EXPECT_EQ(vb::CStr(r.array().get(1, 1)), u"11");
}

// A wrong password makes connect answer False, and a fetch with no arguments then answers Empty.
TEST_F(ServerDb, AWrongPasswordOrNoConnectionClassFailsQuietly) {
    settings::overrideSettingForTests(settings::kLibraryDbPassword, u"wrong;pw");
    EXPECT_EQ(connect(), Variant(false));
    EXPECT_EQ(call(*o, u"DB_RST_get_数据库数据", {}), Variant());
    // A class that cannot be created leaves `conn` Nothing.
    platform::registerFactory(u"adodb.connection", [] { return vb::ObjectRef(); });
    o = MyDll::create();
    EXPECT_EQ(call(*o, u"DB_RST_get_直接SQL语句", {Variant(u"SELECT 1")}), Variant(u"conn is Nothing！"));
    // Restored here because TearDown only resets the settings.
    platform::registerAdoStandIn();
}

// An ADO that is installed but answers nothing (Wine's: its type library is not registered)
// gives way to the stand-in for connections and recordsets alike.
class DeadObject final : public vb::Object {
public:
    String typeName() const override { return u"Object"; }
    // Raises the same COM error for every member, whatever is asked.
    Variant invoke(vb::StringView, vb::CallKind, vb::Args) override { vb::raise(int32_t(0x8002801Du)); }
};

TEST_F(ServerDb, AnAdoThatAnswersNothingGivesWayToTheStandIn) {
    platform::registerFactory(u"adodb.connection", [] { return vb::ObjectRef(new DeadObject()); });
    platform::registerFactory(u"adodb.recordset", [] { return vb::ObjectRef(new DeadObject()); });
    const Variant r = call(*o, u"DB_查询执行", {Variant(u"SELECT id FROM goods ORDER BY id")});
    // Restored before the assertions, so a failing ASSERT cannot leave DeadObject registered.
    platform::registerAdoStandIn();
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(r.array().get(3, 1), Variant(int32_t(3)));
}

}  // namespace
}  // namespace qm
