/*
 * Tests the ODBC layer in two parts: connection-string escaping and a recording fake service need
 * no database, while the OdbcServer fixture connects to a MariaDB server before each test and
 * checks type mapping, bound parameters, changed-row counts, long and binary values, error
 * reports, refused logins and login time limits. Each server test gets its own connection from
 * SetUp.
 */
#include "platform/odbc.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/testing/mariadb_fixture.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"

namespace platform {
namespace {

using testing::MariaDbFixture;

TEST(OdbcConnectionValue, ValuesThatWouldEndOrOpenAFieldGoInBraces) {
    // Each value pairs with its expected text: one holding ';' or '}', starting with '{', or
    // starting or ending with blank goes in braces with each '}' doubled, so "p;w}d" becomes
    // "{p;w}}d}" and "}}" becomes "{}}}}}"; an inner space, empty or non-ASCII value is written as
    // it is.
    const struct {
        const char16_t* value;
        const char16_t* written;
    } cases[] = {
        {u"plain", u"plain"},
        {u"", u""},
        {u"p;w}d", u"{p;w}}d}"},
        {u"{open", u"{{open}"},
        {u"}}", u"{}}}}}"},
        {u" blank", u"{ blank}"},
        {u"blank\t", u"{blank\t}"},
        {u"in side", u"in side"},
        {u"密码=1", u"密码=1"},
    };
    // Streaming the input names the failing case in the report.
    for (const auto& c : cases) EXPECT_EQ(odbcConnectionValue(c.value), vb::String(c.written)) << vb::toUtf8(c.value);
}

TEST(OdbcRecordingService, RecordsConnectsAndStatementsAndRefusesOnRequest) {
    // The fake answers with the one-column, one-row reply set here and records connection strings,
    // login timeouts and calls.
    RecordingOdbcService fake;
    fake.reply.hasRecords = true;
    fake.reply.columns = {u"x"};
    fake.reply.cells = {vb::Variant(int32_t(1))};
    // Installs the fake for this scope, so odbcConnect below goes through it and no driver is
    // needed.
    ScopedOdbcService scoped(fake);
    OdbcConnectResult c = odbcConnect(u"DRIVER={X};", 15);
    ASSERT_TRUE(c.connection);
    const vb::Variant p[] = {vb::Variant(u"a'b")};
    EXPECT_EQ(c.connection->execute(u"SELECT ?", p).rowCount(), 1u);
    c.connection->close();
    EXPECT_FALSE(c.connection->execute(u"SELECT 1").status.ok);
    fake.refuse = true;
    // With refuse set the connect fails, yet its string and timeout are still recorded, as the
    // checks below show.
    EXPECT_FALSE(odbcConnect(u"DRIVER={Y};", 3).connection);
    EXPECT_EQ(fake.connectionStrings, (std::vector<vb::String>{u"DRIVER={X};", u"DRIVER={Y};"}));
    EXPECT_EQ(fake.loginTimeouts, (std::vector<uint32_t>{15, 3}));
    ASSERT_EQ(fake.calls.size(), 2u);
    // The quote in the parameter reaches the service unchanged, as a separate value.
    EXPECT_EQ(fake.calls[0].parameters, (std::vector<vb::Variant>{vb::Variant(u"a'b")}));
}

class OdbcServer : public ::testing::Test {
protected:
    void SetUp() override {
        // An unconfigured fixture skips the test; a configured one that is not running fails it,
        // so a missing server cannot pass silently.
        if (!fixture.configured()) GTEST_SKIP() << "no database server (QM_MARIADB_FIXTURE)";
        ASSERT_TRUE(fixture.available()) << "the MariaDB fixture named by QM_MARIADB_FIXTURE is not running";
        OdbcConnectResult r = odbcConnect(fixture.connectionString(), 15);
        ASSERT_TRUE(r.connection) << vb::toUtf8(r.status.message);
        db = std::move(r.connection);
    }
    // The initializer list's elements live to the end of the full expression, which covers
    // execute, so the span stays valid for the call.
    OdbcResult run(vb::StringView sql, std::initializer_list<vb::Variant> params = {}) {
        return db->execute(sql, std::span<const vb::Variant>(params.begin(), params.size()));
    }

    MariaDbFixture fixture;
    std::unique_ptr<OdbcConnection> db;
};

TEST_F(OdbcServer, ColumnsArriveAsTheirVbTypesAndNullAsNull) {
    // Three rows in id order: the first fills every column, the second holds only its id, the
    // third carries the edge cases checked last.
    const OdbcResult r = run(u"SELECT id, name, amount, made, qty, rate FROM goods ORDER BY id");
    ASSERT_TRUE(r.status.ok) << vb::toUtf8(r.status.message);
    ASSERT_TRUE(r.hasRecords);
    EXPECT_EQ(r.columns, (std::vector<vb::String>{u"id", u"name", u"amount", u"made", u"qty", u"rate"}));
    ASSERT_EQ(r.rowCount(), 3u);
    EXPECT_EQ(r.cell(0, 0), vb::Variant(int32_t(1)));
    EXPECT_EQ(r.cell(0, 1), vb::Variant(u"报关单"));
    EXPECT_EQ(r.cell(0, 2).type(), vb::vbDecimal);
    // The decimal is compared through its text, so no binary rounding enters the check.
    EXPECT_EQ(vb::CStr(r.cell(0, 2)), u"12.5");
    EXPECT_EQ(r.cell(0, 3), vb::Variant(vb::DateSerial(2024, 1, 5)));
    // A BIGINT beyond a Double's 53 bits stays exact.
    EXPECT_EQ(r.cell(0, 4).type(), vb::vbDecimal);
    EXPECT_EQ(vb::CStr(r.cell(0, 4)), u"9007199254740993");
    EXPECT_EQ(r.cell(0, 5), vb::Variant(1.5));
    for (size_t c = 1; c < 6; ++c) EXPECT_TRUE(r.cell(1, c).isNull()) << c;
    EXPECT_EQ(r.cell(2, 1), vb::Variant(u"tab\there"));
    EXPECT_EQ(vb::CStr(r.cell(2, 2)), u"-0.01");
    EXPECT_EQ(vb::CStr(r.cell(2, 4)), u"-5");
}

TEST_F(OdbcServer, ParametersTravelAsValuesNeverAsStatementText) {
    // Text that would end a quoted literal and start a statement of its own.
    const vb::String hostile = u"x'); DROP TABLE goods; -- 报";
    OdbcResult r = run(u"SELECT ?", {vb::Variant(hostile)});
    ASSERT_TRUE(r.status.ok) << vb::toUtf8(r.status.message);
    ASSERT_EQ(r.rowCount(), 1u);
    EXPECT_EQ(r.cell(0, 0), vb::Variant(hostile));
    // The name matches the row with id 1 and the id matches another row, so the count is 2.
    r = run(u"SELECT COUNT(*) FROM goods WHERE name = ? OR id = ?", {vb::Variant(u"报关单"), vb::Variant(int32_t(3))});
    ASSERT_TRUE(r.status.ok);
    EXPECT_EQ(vb::CStr(r.cell(0, 0)), u"2");

    // Each kind of value comes back as it went.
    const vb::Variant values[] = {vb::null, vb::Variant(int16_t(-7)), vb::Variant(2.25), vb::Variant(true),
                                  vb::Variant(vb::DateSerial(2023, 12, 31)), vb::CDec(vb::Variant(u"123456789012.34"))};
    // Expected text per value: null is checked with isNull instead, true comes back as "1", and
    // the date reads back in CStr's "yyyy/mm/dd" form.
    const char16_t* texts[] = {nullptr, u"-7", u"2.25", u"1", u"2023/12/31", u"123456789012.34"};
    for (size_t i = 0; i < std::size(values); ++i) {
        // Only the date parameter is cast to DATE, so its result column is a date.
        r = run(i == 4 ? u"SELECT CAST(? AS DATE)" : u"SELECT ?", {values[i]});
        ASSERT_TRUE(r.status.ok) << i << ": " << vb::toUtf8(r.status.message);
        if (!texts[i])
            EXPECT_TRUE(r.cell(0, 0).isNull());
        else
            EXPECT_EQ(vb::CStr(r.cell(0, 0)), vb::String(texts[i])) << i;
    }
    // The table is still there.
    EXPECT_EQ(run(u"SELECT COUNT(*) FROM goods").rowCount(), 1u);
}

TEST_F(OdbcServer, CommandsReportTheRowsTheyChanged) {
    // A temporary table belongs to this connection alone and needs no cleanup.
    ASSERT_TRUE(run(u"CREATE TEMPORARY TABLE scratch (x INT, t VARCHAR(10))").status.ok);
    const OdbcResult inserted = run(u"INSERT INTO scratch VALUES (1, 'a'), (2, 'b'), (3, NULL)");
    EXPECT_TRUE(inserted.status.ok);
    EXPECT_FALSE(inserted.hasRecords);
    EXPECT_EQ(inserted.affectedRows, 3);
    // x > 1 matches rows 2 and 3, so two rows change.
    EXPECT_EQ(run(u"UPDATE scratch SET t = 'z' WHERE x > ?", {vb::Variant(int32_t(1))}).affectedRows, 2);
    const OdbcResult none = run(u"DELETE FROM scratch WHERE x = 99");
    EXPECT_TRUE(none.status.ok);
    EXPECT_EQ(none.affectedRows, 0);
    // A query without rows still names its columns.
    const OdbcResult empty = run(u"SELECT * FROM empty_goods");
    EXPECT_TRUE(empty.status.ok && empty.hasRecords);
    EXPECT_EQ(empty.columns.size(), 6u);
    EXPECT_EQ(empty.rowCount(), 0u);
}

TEST_F(OdbcServer, LongTextsAndBinaryValuesArriveWhole) {
    // REPEAT gives 5000 two-unit pairs, 10000 UTF-16 units ending in "报a"; UNHEX gives three
    // bytes, so UBound is 2 and index 1 holds 0xFF; the empty CAST must arrive as an empty string,
    // not null.
    const OdbcResult r = run(u"SELECT REPEAT('报a', 5000), UNHEX('00FF10'), CAST('' AS CHAR)");
    ASSERT_TRUE(r.status.ok) << vb::toUtf8(r.status.message);
    const vb::String& text = r.cell(0, 0).str();
    EXPECT_EQ(text.size(), 10000u);
    EXPECT_EQ(text.substr(9998), u"报a");
    ASSERT_TRUE(r.cell(0, 1).isArray());
    EXPECT_EQ(vb::TypeName(r.cell(0, 1)), u"Byte()");
    EXPECT_EQ(vb::UBound(r.cell(0, 1)), 2);
    EXPECT_EQ(r.cell(0, 1).array().get(1), vb::Variant(uint8_t(0xFF)));
    EXPECT_EQ(r.cell(0, 2), vb::Variant(u""));
}

TEST_F(OdbcServer, FailuresCarryTheDriversStateAndTextAndAClosedConnectionRunsNothing) {
    const OdbcResult bad = run(u"SELEKT 1");
    EXPECT_FALSE(bad.status.ok);
    // The SQLSTATE and native code come from the driver, and the message quotes the bad keyword.
    EXPECT_EQ(bad.status.sqlState, u"42000");
    EXPECT_EQ(bad.status.nativeError, 1064);
    EXPECT_NE(bad.status.message.find(u"SELEKT"), vb::String::npos);
    // The connection is still usable after a failed statement.
    EXPECT_TRUE(run(u"SELECT 1").status.ok);
    db->close();
    // A second close is accepted.
    db->close();
    EXPECT_FALSE(db->isOpen());
    EXPECT_FALSE(run(u"SELECT 1").status.ok);
}

TEST_F(OdbcServer, RefusedLoginsFailWithoutRepeatingThePassword) {
    const vb::String wrong = u"no;such}pw";
    // The wrong password holds ';' and '}', so it is escaped; the checks below require that
    // neither it nor the fixture's real password appears in the refusal.
    const OdbcConnectResult r = odbcConnect(u"DRIVER={MySQL ODBC 8.0 Unicode Driver};SERVER=" + fixture.address() +
                                                u";DATABASE=qmtest;UID=qmuser;PWD=" + odbcConnectionValue(wrong) + u";",
                                            15);
    EXPECT_FALSE(r.connection);
    EXPECT_EQ(r.status.nativeError, 1045);
    EXPECT_EQ(r.status.message.find(u"no;such"), vb::String::npos);
    EXPECT_EQ(r.status.message.find(fixture.password()), vb::String::npos);
    // A driver that is not installed.
    EXPECT_FALSE(odbcConnect(u"DRIVER={No Such Driver};SERVER=127.0.0.1;", 5).connection);
}

TEST_F(OdbcServer, AHangingLoginEndsAtItsTimeOut) {
    const auto started = std::chrono::steady_clock::now();
    // A 2-second login limit on the silent port must end in failure within 10 seconds.
    const OdbcConnectResult r = odbcConnect(u"DRIVER={MySQL ODBC 8.0 Unicode Driver};SERVER=" + fixture.address() +
                                                u";PORT=" + vb::fromUtf8(std::to_string(fixture.silentPort())) +
                                                u";DATABASE=qmtest;UID=qmuser;PWD=x;",
                                            2);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_FALSE(r.connection);
    EXPECT_LT(seconds, 10.0);
}

}  // namespace
}  // namespace platform
