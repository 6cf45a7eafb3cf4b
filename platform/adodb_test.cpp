/*
 * Tests the ADO objects in two groups. Tests against a RecordingOdbcService, installed for their
 * scope by ScopedOdbcService, check connection-string handling without any database. AdoServer
 * tests run against a MariaDB fixture and are skipped when it is not configured. The helpers call,
 * get and errorOf drive the objects through callByName as script code would, and errorOf turns a
 * raised vb::Error into its number so each expected failure is a single comparison.
 */
#include "platform/adodb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/com.h"
#include "platform/odbc.h"
#include "platform/testing/mariadb_fixture.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/variant.h"

namespace platform {
namespace {

using testing::MariaDbFixture;
using vb::CallKind;

vb::Variant call(const vb::Variant& o, vb::StringView name, std::initializer_list<vb::Variant> args = {}) {
    return vb::callByName(o, name, CallKind::Method, args);
}
vb::Variant get(const vb::Variant& o, vb::StringView name, std::initializer_list<vb::Variant> args = {}) {
    return vb::callByName(o, name, CallKind::Get, args);
}
// The error number a call raises, 0 when it raises none.
template <class F>
int32_t errorOf(F&& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

TEST(AdoStandIn, ProviderStringsFailWithoutReachingOdbc) {
    RecordingOdbcService fake;
    ScopedOdbcService scoped(fake);
    const vb::Variant conn(newAdoConnection());
    EXPECT_EQ(get(conn, u"ConnectionTimeout"), vb::Variant(int32_t(15)));
    EXPECT_EQ(get(conn, u"State"), vb::Variant(int32_t(0)));
    // Mixed case and a leading " ; " must still be recognized as naming an OLE DB provider.
    for (const char16_t* text : {u"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\a.accdb",
                                 u"provider=Microsoft.jet.OLEDB.4.0;Data Source=C:\\a.mdb",
                                 u" ; Provider=SQLOLEDB;Server=x"})
        EXPECT_EQ(errorOf([&] { call(conn, u"Open", {vb::Variant(text)}); }), 3706) << vb::toUtf8(text);
    // The recording service saw no connection strings, so the provider check came before any ODBC
    // call.
    EXPECT_TRUE(fake.connectionStrings.empty());
    // An ODBC string goes through with the time-out in force; a user and password given
    // apart join it escaped.
    vb::callByName(conn, u"ConnectionTimeout", CallKind::Let, {vb::Variant(int32_t(4))});
    call(conn, u"Open", {vb::Variant(u"DRIVER={X};SERVER=h"), vb::Variant(u"u"), vb::Variant(u"p;w")});
    ASSERT_GE(fake.connectionStrings.size(), 1u);
    // The password is wrapped in braces because it contains a semicolon.
    EXPECT_EQ(fake.connectionStrings[0], u"DRIVER={X};SERVER=h;UID=u;PWD={p;w}");
    EXPECT_EQ(fake.loginTimeouts[0], 4u);
    // Empty ones (as the library passes) leave the string's own.
    const vb::Variant other(newAdoConnection());
    // The fourth argument is not read by Open. The empty user and password add no UID or PWD.
    call(other, u"Open", {vb::Variant(u"DRIVER={X};UID=a;PWD=b"), vb::Variant(u""), vb::Variant(u""), vb::Variant(int32_t(-1))});
    EXPECT_EQ(fake.connectionStrings.back(), u"DRIVER={X};UID=a;PWD=b");
    EXPECT_EQ(get(conn, u"State"), vb::Variant(int32_t(1)));
    EXPECT_EQ(errorOf([&] { call(conn, u"Open"); }), 3705);
    call(conn, u"Close");
    EXPECT_EQ(errorOf([&] { call(conn, u"Close"); }), 3704);
    EXPECT_EQ(errorOf([&] { call(conn, u"Execute", {vb::Variant(u"SELECT 1")}); }), 3709);
    // A refused login raises the provider's error and leaves the connection closed.
    fake.refuse = true;
    // Open with no arguments reuses the ConnectionString stored by the earlier Open, and the
    // refusal comes from the fake service.
    EXPECT_EQ(errorOf([&] { call(conn, u"Open"); }), int32_t(0x80004005u));
    EXPECT_EQ(get(conn, u"State"), vb::Variant(int32_t(0)));
}

TEST(AdoStandIn, CreatableByProgIdNativelyAndAfterRegistration) {
    registerAdoStandIn();
    EXPECT_EQ(vb::TypeName(createObject(u"adodb.connection")), u"Connection");
    EXPECT_EQ(vb::TypeName(createObject(u"ADODB.Recordset")), u"Recordset");
}

class AdoServer : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a configured server the whole AdoServer group is skipped instead of failing.
        if (!fixture.configured()) GTEST_SKIP() << "no database server (QM_MARIADB_FIXTURE)";
        ASSERT_TRUE(fixture.available()) << "the MariaDB fixture named by QM_MARIADB_FIXTURE is not running";
        conn = vb::Variant(newAdoConnection());
        call(conn, u"Open", {vb::Variant(fixture.connectionString())});
    }
    vb::Variant openRecordset(vb::StringView sql) {
        vb::Variant rst(newAdoRecordset());
        // The arguments are cursor type, lock type and options; the recordset stores the first two
        // and does not read the third.
        call(rst, u"Open", {vb::Variant(sql), conn, vb::Variant(int32_t(3)), vb::Variant(int32_t(3)), vb::Variant(int32_t(-1))});
        return rst;
    }

    MariaDbFixture fixture;
    vb::Variant conn;
};

TEST_F(AdoServer, ARecordsetWalksItsRowsAndExportsThemAsArraysAndClipText) {
    const vb::Variant rst = openRecordset(u"SELECT id, name FROM goods ORDER BY id");
    EXPECT_EQ(get(rst, u"State"), vb::Variant(int32_t(1)));
    EXPECT_EQ(get(rst, u"RecordCount"), vb::Variant(int32_t(3)));
    EXPECT_EQ(get(rst, u"BOF"), vb::Variant(false));
    const vb::Variant fields = get(rst, u"Fields");
    EXPECT_EQ(get(fields, u"Count"), vb::Variant(int32_t(2)));
    EXPECT_EQ(get(get(fields, u"Item", {vb::Variant(int32_t(1))}), u"Name"), vb::Variant(u"name"));
    // By name (case ignored) and through the default members, as rst("name") reads.
    EXPECT_EQ(get(get(rst, u"Fields", {vb::Variant(u"NAME")}), u"Value"), vb::Variant(u"报关单"));
    // The recordset's default member with a name gives a Field, and the Field's default member
    // gives its Value.
    EXPECT_EQ(get(get(rst, u"", {vb::Variant(u"id")}), u""), vb::Variant(int32_t(1)));
    EXPECT_EQ(errorOf([&] { get(rst, u"Fields", {vb::Variant(u"nope")}); }), 3265);
    call(rst, u"MoveNext");
    // The second row's name column holds Null in the fixture data.
    EXPECT_TRUE(get(get(rst, u"Fields", {vb::Variant(int32_t(1))}), u"Value").isNull());
    call(rst, u"MoveNext");
    call(rst, u"MoveNext");
    EXPECT_EQ(get(rst, u"EOF"), vb::Variant(true));
    // After three MoveNext calls position equals RecordCount, so a fourth MoveNext and any Value
    // read raise 3021.
    EXPECT_EQ(errorOf([&] { call(rst, u"MoveNext"); }), 3021);
    EXPECT_EQ(errorOf([&] { get(get(rst, u"Fields", {vb::Variant(int32_t(0))}), u"Value"); }), 3021);

    call(rst, u"MoveFirst");
    // With no count, GetRows takes every row from the first and leaves the recordset at EOF.
    const vb::Variant rows = call(rst, u"GetRows");
    ASSERT_TRUE(rows.isArray());
    EXPECT_EQ(vb::LBound(rows, 1), 0);
    EXPECT_EQ(vb::UBound(rows, 1), 1);  // fields
    EXPECT_EQ(vb::UBound(rows, 2), 2);  // records
    EXPECT_EQ(rows.array().get(1, 0), vb::Variant(u"报关单"));
    EXPECT_TRUE(rows.array().get(1, 1).isNull());
    EXPECT_EQ(get(rst, u"EOF"), vb::Variant(true));

    call(rst, u"MoveFirst");
    // The 2 is the unread format argument, not a row count, so all three rows come out. Null gives
    // "" and a tab inside a value is not escaped.
    EXPECT_EQ(call(rst, u"GetString", {vb::Variant(int32_t(2))}), vb::Variant(u"1\t报关单\r2\t\r3\ttab\there\r"));
    // The first GetString consumed every row, so no current record is left.
    EXPECT_EQ(errorOf([&] { call(rst, u"GetString"); }), 3021);
    EXPECT_EQ(errorOf([&] { call(rst, u"Open", {vb::Variant(u"SELECT 1"), conn}); }), 3705);
    call(rst, u"Close");
    EXPECT_EQ(get(rst, u"State"), vb::Variant(int32_t(0)));
    EXPECT_EQ(errorOf([&] { call(rst, u"MoveFirst"); }), 3704);
}

TEST_F(AdoServer, AnEmptyResultHasFieldsButNoFirstRecord) {
    const vb::Variant rst = openRecordset(u"SELECT * FROM empty_goods");
    EXPECT_EQ(get(rst, u"State"), vb::Variant(int32_t(1)));
    EXPECT_EQ(get(rst, u"BOF"), vb::Variant(true));
    EXPECT_EQ(get(rst, u"EOF"), vb::Variant(true));
    EXPECT_EQ(get(rst, u"RecordCount"), vb::Variant(int32_t(0)));
    EXPECT_EQ(get(get(rst, u"Fields"), u"Count"), vb::Variant(int32_t(6)));
    EXPECT_EQ(errorOf([&] { call(rst, u"MoveFirst"); }), 3021);
    EXPECT_EQ(errorOf([&] { call(rst, u"GetRows"); }), 3021);
}

TEST_F(AdoServer, ExecuteRunsCommandsAndQueriesAndFailuresRaiseTheDriversText) {
    call(conn, u"Execute", {vb::Variant(u"CREATE TEMPORARY TABLE scratch (x INT)")});
    std::vector<vb::Variant> args = {vb::Variant(u"INSERT INTO scratch VALUES (1), (2)"), vb::Variant(),
                                     vb::Variant(int32_t(-1))};
    // A vector is passed so the value written back into the second argument can be checked.
    const vb::Variant closed = vb::callByName(conn, u"Execute", CallKind::Method, args);
    EXPECT_EQ(args[1], vb::Variant(int32_t(2)));  // written back
    // An INSERT has no records, so Execute returns a recordset that is closed.
    EXPECT_EQ(get(closed, u"State"), vb::Variant(int32_t(0)));
    const vb::Variant rows = call(conn, u"Execute", {vb::Variant(u"SELECT SUM(x) FROM scratch")});
    EXPECT_EQ(vb::CStr(get(get(rows, u"Fields", {vb::Variant(int32_t(0))}), u"Value")), u"3");

    vb::Variant rst(newAdoRecordset());
    try {
        call(rst, u"Open", {vb::Variant(u"SELECT * FROM no_such_table"), conn});
        ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), int32_t(0x80004005u));
        EXPECT_NE(e.description().find(u"no_such_table"), vb::String::npos);
    }
    // The failed statement raised before take, so the recordset stays closed.
    EXPECT_EQ(get(rst, u"State"), vb::Variant(int32_t(0)));
    // A recordset needs an open connection of its own kind.
    EXPECT_EQ(errorOf([&] { call(rst, u"Open", {vb::Variant(u"SELECT 1"), vb::Variant(u"DRIVER={X}")}); }), 3001);
}

TEST_F(AdoServer, AConnectionEndsWithItsLastReference) {
    // The recordset from Execute holds no reference to the connection, so clearing conn on the
    // next line drops the only one.
    const vb::Variant id = get(get(call(conn, u"Execute", {vb::Variant(u"SELECT CONNECTION_ID()")}), u"", {vb::Variant(int32_t(0))}), u"Value");
    conn = vb::Variant();  // the only reference
    OdbcConnectResult other = odbcConnect(fixture.connectionString(), 15);
    ASSERT_TRUE(other.connection);
    const vb::Variant p[] = {id};
    vb::String left;
    // The server drops the session asynchronously; polling up to 100 times with 20 ms between
    // tries allows about two seconds.
    for (int i = 0; i < 100; ++i) {
        const OdbcResult r = other.connection->execute(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?", p);
        ASSERT_TRUE(r.status.ok);
        left = vb::CStr(r.cell(0, 0));
        if (left == u"0") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(left, u"0");
}

}  // namespace
}  // namespace platform
