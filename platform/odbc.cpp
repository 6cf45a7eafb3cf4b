// platform/odbc.h over ODBC's wide API. The same code serves both systems: SQLWCHAR is a
// UTF-16 unit in odbc32 and in Debian's unixODBC, so texts pass as they are.
#include "platform/odbc.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <cstring>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/error.h"
#include "runtime/resume.h"

// Every reinterpret_cast between SQLWCHAR and char16_t in this file depends on the two being the
// same size. A build where they differ stops here instead of misreading texts.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC's wide characters must be UTF-16 units");

namespace platform {

namespace {

// Our text as ODBC takes it, in place: the driver only reads it, whatever the signature says.
SQLWCHAR* sqlText(const vb::String& s) { return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(s.c_str())); }

// This builds a failed status from the handle's first diagnostic record. If no record can be read,
// the message is the caller's fallback and sqlState stays empty. The state buffer holds five
// characters and a NUL.
OdbcStatus diagnostic(SQLSMALLINT handleType, SQLHANDLE handle, vb::StringView fallback) {
    OdbcStatus status;
    status.ok = false;
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR text[1024] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN r = SQLGetDiagRecW(handleType, handle, 1, state, &native, text, SQLSMALLINT(std::size(text)), &length);
    if (SQL_SUCCEEDED(r)) {
        status.sqlState.assign(reinterpret_cast<const char16_t*>(state));
        status.nativeError = int32_t(native);
        // length is the full text's length in characters and can exceed the buffer. A
        // 1500-character diagnostic keeps only the 1023 characters that fit before the NUL, and a
        // negative length counts as 0.
        const size_t n = std::min<size_t>(size_t(std::max<SQLSMALLINT>(length, 0)), std::size(text) - 1);
        status.message.assign(reinterpret_cast<const char16_t*>(text), n);
    } else {
        status.message = vb::String(fallback);
    }
    return status;
}

// The environment handle of the process, made once: ODBC 3 behaviour, no pooling.
SQLHENV environment() {
    // A function-local static is initialized once, even when several login threads call at the
    // same time. A failed allocation is cached as the null handle, so every later login reports
    // IM004 instead of trying again.
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h))) return SQLHENV(SQL_NULL_HENV);
        // The ODBC version has to be set on the environment before any connection handle is
        // allocated from it. The call's result is not checked.
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    return env;
}

// A statement handle for one execution, freed on every way out.
struct Statement {
    // SQLAllocHandle in execute fills h, and the destructor frees it on each of execute's early
    // returns.
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Statement() {
        if (h != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};

// One bound parameter's value, kept alive until the statement has run.
struct Bound {
    // Only the field that matches the bound type is used. SQLBindParameter keeps the addresses of
    // these fields until the statement runs, so they must not move before then.
    vb::String text;
    double number = 0;
    int32_t integer = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT stamp{};
    // This holds the text's length in bytes, or SQL_NULL_DATA for a null parameter.
    SQLLEN indicator = 0;
};

// This chooses the C and SQL types from the Variant's type. Null and Empty bind as a null with no
// buffer at all, only the indicator.
SQLRETURN bindParameter(SQLHSTMT st, SQLUSMALLINT index, const vb::Variant& v, Bound& b) {
    switch (v.type()) {
        case vb::vbNull:
        case vb::vbEmpty:
            b.indicator = SQL_NULL_DATA;
            return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0,
                                    &b.indicator);
        case vb::vbBoolean:
            b.bit = v.boolean() ? 1 : 0;
            return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, &b.bit, 0, nullptr);
        case vb::vbByte:
        case vb::vbInteger:
        case vb::vbLong:
            // Byte, Integer and Long all fit in 32 bits, so they share one SLONG binding through
            // CLng.
            b.integer = vb::CLng(v);
            return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &b.integer, 0,
                                    nullptr);
        case vb::vbSingle:
        case vb::vbDouble:
            b.number = vb::CDbl(v);
            return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.number, 0,
                                    nullptr);
        case vb::vbDate: {
            // The stamp was value-initialized, so its fraction stays 0 and only whole seconds are
            // sent.
            const vb::DateParts p = vb::splitDate(v.date());
            b.stamp.year = SQLSMALLINT(p.year);
            b.stamp.month = SQLUSMALLINT(p.month);
            b.stamp.day = SQLUSMALLINT(p.day);
            b.stamp.hour = SQLUSMALLINT(p.hour);
            b.stamp.minute = SQLUSMALLINT(p.minute);
            b.stamp.second = SQLUSMALLINT(p.second);
            return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0,
                                    &b.stamp, 0, nullptr);
        }
        default:
            // Texts, Currency and Decimal (exactly, as their text) and anything else by CStr.
            b.text = vb::CStr(v);
            // The indicator is in bytes: ten UTF-16 units give 20.
            b.indicator = SQLLEN(b.text.size() * sizeof(char16_t));
            // Texts longer than 4000 units bind as long text. The column size is never below 1, so
            // an empty text declares a size of 1 with an indicator of 0.
            return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                    b.text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR,
                                    std::max<SQLULEN>(1, b.text.size()), 0, sqlText(b.text), b.indicator, &b.indicator);
    }
}

// Kind groups the SQL types by how readCell fetches them.
enum class Kind { Integer, Exact, Floating, Bit, DateTime, Time, Binary, Text };

// Any type not listed, including driver-specific ones, falls to Text and is fetched as wide
// characters.
Kind kindOf(SQLSMALLINT type) {
    switch (type) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
            return Kind::Integer;
        // BIGINT counts as Exact, so it is read as text and converted by CDec rather than squeezed
        // into a Long.
        case SQL_BIGINT:
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            return Kind::Exact;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return Kind::Floating;
        case SQL_BIT:
            return Kind::Bit;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATE:
        case SQL_TIMESTAMP:
            return Kind::DateTime;
        case SQL_TYPE_TIME:
        case SQL_TIME:
            return Kind::Time;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            return Kind::Binary;
        default:
            return Kind::Text;
    }
}

// A whole text or binary value, read in pieces when it is long. nullopt for NULL.
template <class Unit>
std::optional<std::basic_string<Unit>> readLong(SQLHSTMT st, SQLUSMALLINT column, SQLSMALLINT cType, bool& failed) {
    // Each SQLGetData call on the same column returns the next piece of the value, and the pieces
    // are appended to out.
    std::basic_string<Unit> out;
    Unit buffer[2048];
    // A text piece ends in a NUL that the driver adds; a binary piece does not.
    const size_t terminator = cType == SQL_C_BINARY ? 0 : 1;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(st, column, cType, buffer, sizeof(buffer), &indicator);
        // SQL_NO_DATA means nothing is left for the column, so out already holds the value.
        if (r == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(r)) {
            failed = true;
            // On failure the partial value is returned with failed set, and execute then discards
            // the whole row set.
            return out;
        }
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        // A text piece holds 2047 units because of the driver's NUL, while a binary piece holds
        // all 2048 bytes.
        const size_t room = std::size(buffer) - terminator;
        // The indicator gives the length that remains, or SQL_NO_TOTAL. Take a 5000-unit text: the
        // first piece reports 5000 units, more than 2047, so 2047 are appended. The second reports
        // 2953 and again 2047 are appended. The third reports 906, which fits, so 906 are appended
        // and the loop ends with all 5000.
        if (r == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || size_t(indicator) / sizeof(Unit) > room)) {
            out.append(buffer, room);  // a piece of a longer value: more follows
            continue;
        }
        out.append(buffer, std::min(room, size_t(indicator) / sizeof(Unit)));
        break;
    }
    return out;
}

// This caps the up-front reservation at 2^21 = 2,097,152 cells, however large a row count the
// driver reports.
constexpr size_t kMaxReservedCells = size_t(1) << 21;

// The ok lambda sets failed when the call fails, and returns false for both a failure and a NULL.
// Both cases therefore give Null, and only the failed flag tells them apart.
vb::Variant readCell(SQLHSTMT st, SQLUSMALLINT column, Kind kind, bool& failed) {
    SQLLEN indicator = 0;
    auto ok = [&](SQLRETURN r) {
        if (!SQL_SUCCEEDED(r)) failed = true;
        return SQL_SUCCEEDED(r) && indicator != SQL_NULL_DATA;
    };
    switch (kind) {
        case Kind::Integer: {
            SQLBIGINT v = 0;
            if (!ok(SQLGetData(st, column, SQL_C_SBIGINT, &v, sizeof v, &indicator))) return vb::null;
            // Fetching as 64-bit keeps an unsigned 32-bit value from wrapping. 3000000000 is above
            // INT32_MAX, so it goes to the Decimal path.
            if (v >= INT32_MIN && v <= INT32_MAX) return vb::Variant(int32_t(v));
            return vb::CDec(vb::Variant(double(v)));  // an unsigned INT beyond Long, exact in a Double
        }
        case Kind::Floating: {
            double v = 0;
            if (!ok(SQLGetData(st, column, SQL_C_DOUBLE, &v, sizeof v, &indicator))) return vb::null;
            return vb::Variant(v);
        }
        case Kind::Bit: {
            unsigned char v = 0;
            if (!ok(SQLGetData(st, column, SQL_C_BIT, &v, sizeof v, &indicator))) return vb::null;
            return vb::Variant(v != 0);
        }
        case Kind::DateTime: {
            SQL_TIMESTAMP_STRUCT t{};
            if (!ok(SQLGetData(st, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator))) return vb::null;
            // A date VB cannot hold (MySQL's zero date) is Null.
            const vb::DateParts parts{t.year, t.month, t.day, t.hour, t.minute, t.second};
            return vb::valueOr([&] { return vb::makeDate(parts); }, vb::Variant(vb::null));
        }
        case Kind::Time: {
            SQL_TIME_STRUCT t{};
            if (!ok(SQLGetData(st, column, SQL_C_TYPE_TIME, &t, sizeof t, &indicator))) return vb::null;
            // A time on its own becomes a Date on 1899-12-30, the day VB's dates count from, so
            // only its time part is set.
            const vb::DateParts parts{1899, 12, 30, t.hour, t.minute, t.second};
            return vb::valueOr([&] { return vb::makeDate(parts); }, vb::Variant(vb::null));
        }
        case Kind::Binary: {
            auto bytes = readLong<unsigned char>(st, column, SQL_C_BINARY, failed);
            if (!bytes) return vb::null;
            // The bytes are handed to the runtime's Array::bytes as a span, so the Variant holds a
            // Byte array.
            return vb::Variant(vb::Array::bytes(std::span<const uint8_t>(bytes->data(), bytes->size())));
        }
        case Kind::Exact:
        case Kind::Text: {
            auto text = readLong<char16_t>(st, column, SQL_C_WCHAR, failed);
            if (!text) return vb::null;
            // Beyond Decimal's range: the text as the server gave it.
            if (kind == Kind::Exact)
                return vb::valueOr([&] { return vb::Variant(vb::CDec(vb::Variant(*text))); }, vb::Variant(*text));
            return vb::Variant(std::move(*text));
        }
    }
    // This is reached only for a Kind value that none of the cases above handles.
    return vb::null;
}

// Each SystemConnection owns one connected dbc handle. close() disconnects and frees the handle
// and then nulls it, so a second close and any later execute find it closed.
class SystemConnection final : public OdbcConnection {
public:
    explicit SystemConnection(SQLHDBC dbc) : dbc_(dbc) {}
    ~SystemConnection() override { close(); }

    bool isOpen() const override { return dbc_ != SQL_NULL_HDBC; }

    void close() override {
        if (dbc_ == SQL_NULL_HDBC) return;
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
    }

    OdbcResult execute(vb::StringView statement, std::span<const vb::Variant> parameters) override {
        OdbcResult result;
        if (dbc_ == SQL_NULL_HDBC) {
            result.status = OdbcStatus{false, u"08003", 0, u"The connection is closed."};
            return result;
        }
        Statement st;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st.h))) {
            result.status = diagnostic(SQL_HANDLE_DBC, dbc_, u"No statement could be made.");
            return result;
        }
        // The vector is sized once, before binding, and never grows. That keeps every address
        // passed to SQLBindParameter valid until SQLExecDirectW has run.
        std::vector<Bound> bound(parameters.size());
        for (size_t i = 0; i < parameters.size(); ++i) {
            // ODBC numbers parameters from 1, so the first "?" is index 1.
            if (!SQL_SUCCEEDED(bindParameter(st.h, SQLUSMALLINT(i + 1), parameters[i], bound[i]))) {
                result.status = diagnostic(SQL_HANDLE_STMT, st.h, u"A parameter could not be bound.");
                return result;
            }
        }
        const vb::String text(statement);
        // The length passed is in characters, taken from the owned copy whose buffer sqlText hands
        // over.
        const SQLRETURN r = SQLExecDirectW(st.h, sqlText(text), SQLINTEGER(text.size()));
        // A searched UPDATE or DELETE that matches no row answers SQL_NO_DATA.
        if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
            result.status = diagnostic(SQL_HANDLE_STMT, st.h, u"The statement failed.");
            return result;
        }
        SQLSMALLINT columnCount = 0;
        SQLNumResultCols(st.h, &columnCount);
        // A statement with no result columns reports only a change count. SQL_NO_DATA counts as 0
        // rows, and -1 is used when the driver cannot say.
        if (columnCount <= 0) {
            SQLLEN changed = -1;
            if (r == SQL_NO_DATA) changed = 0;
            else if (!SQL_SUCCEEDED(SQLRowCount(st.h, &changed))) changed = -1;
            result.affectedRows = int64_t(changed);
            return result;
        }
        result.hasRecords = true;
        std::vector<Kind> kinds;
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columnCount); ++c) {
            // The name is clamped to its 511-character buffer the same way diagnostic clamps its
            // text. If the call fails, type stays 0, which kindOf maps to Text.
            SQLWCHAR name[512] = {};
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeColW(st.h, c, name, SQLSMALLINT(std::size(name)), &nameLength, &type, &size, &digits, &nullable);
            const size_t n = std::min<size_t>(size_t(std::max<SQLSMALLINT>(nameLength, 0)), std::size(name) - 1);
            result.columns.emplace_back(reinterpret_cast<const char16_t*>(name), n);
            kinds.push_back(kindOf(type));
        }
        // A driver that keeps the result on the client knows its row count (ODBC leaves it
        // to the driver for a query): the cells are then sized once instead of copied at
        // every doubling. Bounded, in case a driver answers something else.
        SQLLEN expected = -1;
        // With 1000 rows of 5 columns, 5000 cells are reserved. A reported 10 million rows of 3
        // columns reserves only 2^21.
        if (SQL_SUCCEEDED(SQLRowCount(st.h, &expected)) && expected > 0)
            result.cells.reserve(std::min<size_t>(size_t(expected) * size_t(columnCount), kMaxReservedCells));
        for (;;) {
            // Each fetched row appends exactly columnCount cells in column order, which is what
            // keeps rowCount() and cell() correct.
            const SQLRETURN f = SQLFetch(st.h);
            if (f == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(f)) {
                // A connection lost mid-read: what came so far is not the result.
                result.status = diagnostic(SQL_HANDLE_STMT, st.h, u"Reading the rows failed.");
                result.cells.clear();
                return result;
            }
            // failed is reset for each row. All of a row's columns are still read after one of
            // them fails, and then the whole result is dropped.
            bool failed = false;
            for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columnCount); ++c)
                result.cells.push_back(readCell(st.h, c, kinds[c - 1], failed));
            if (failed) {
                result.status = diagnostic(SQL_HANDLE_STMT, st.h, u"Reading a value failed.");
                result.cells.clear();
                return result;
            }
        }
        return result;
    }

private:
    SQLHDBC dbc_;
};

// One login, run on a thread of its own: drivers bound the network connect by the login
// time-out but may wait without end for a server that accepts and never answers. The caller
// stops waiting at the time-out; a login that ends later is undone by its thread.
struct Login {
    // connect and the login thread share this state through a shared_ptr, so whichever of them
    // ends last frees it. The mutex guards every field, and done signals when finished is set.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    SQLHDBC dbc = SQL_NULL_HDBC;
    OdbcStatus status;
};

// The connection string is taken by value so the detached thread owns its own copy. The login
// itself runs without the lock, which is taken only to hand over the result.
void runLogin(const std::shared_ptr<Login>& login, vb::String text, uint32_t seconds) {
    SQLHDBC dbc = SQL_NULL_HDBC;
    OdbcStatus status;
    const SQLHENV env = environment();
    if (env == SQL_NULL_HENV) {
        status = OdbcStatus{false, u"IM004", 0, u"The ODBC environment could not be made."};
    } else if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        status = diagnostic(SQL_HANDLE_ENV, env, u"No connection could be made.");
        dbc = SQL_NULL_HDBC;
    } else {
        // The time-out is passed as a pointer-sized integer, which is how ODBC takes integer
        // attributes.
        SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(seconds)), 0);
        // The length is capped at 32767, the largest value an SQLSMALLINT holds.
        const SQLRETURN r = SQLDriverConnectW(dbc, nullptr, sqlText(text), SQLSMALLINT(std::min<size_t>(text.size(), 32767)),
                                              nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(r)) {
            status = diagnostic(SQL_HANDLE_DBC, dbc, u"The connection failed.");
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            dbc = SQL_NULL_HDBC;
        }
    }
    std::fill(text.begin(), text.end(), u'\0');  // it may hold a password
    std::lock_guard lock(login->mutex);
    // Once connect has given up, nobody will read dbc, so this thread disconnects and frees it
    // itself. Checking abandoned under the lock means connect can never give up after the handle
    // has been stored.
    if (login->abandoned) {
        if (dbc != SQL_NULL_HDBC) {
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
        return;
    }
    login->dbc = dbc;
    login->status = std::move(status);
    login->finished = true;
    login->done.notify_all();
}

// connect starts runLogin on a detached thread and waits on done until the login finishes or the
// deadline passes.
class SystemService final : public OdbcService {
public:
    OdbcConnectResult connect(vb::StringView connectionString, uint32_t loginTimeoutSeconds) override {
        auto login = std::make_shared<Login>();
        std::thread(runLogin, login, vb::String(connectionString), loginTimeoutSeconds).detach();
        std::unique_lock lock(login->mutex);
        // A second beyond the time-out, so that a driver that keeps it reports its own error.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(loginTimeoutSeconds + 1);
        while (!login->finished) {
            // A time-out of 0 waits with no bound. The while loop absorbs spurious wake-ups.
            if (loginTimeoutSeconds == 0) {
                login->done.wait(lock);
            } else if (login->done.wait_until(lock, deadline) == std::cv_status::timeout && !login->finished) {
                login->abandoned = true;
                OdbcConnectResult out;
                out.status = OdbcStatus{false, u"HYT00", 0, u"Login timeout expired."};
                return out;
            }
        }
        OdbcConnectResult out;
        out.status = std::move(login->status);
        // SystemConnection takes ownership of the handle and frees it in its close.
        if (login->dbc != SQL_NULL_HDBC) out.connection = std::make_unique<SystemConnection>(login->dbc);
        return out;
    }
};

// This atomic pointer is null unless a service has been installed. While it is null, odbcConnect
// uses the system service.
std::atomic<OdbcService*> installed{nullptr};

// RecordingConnection records every statement, including those sent after close. It answers with
// the service's reply while open and with a closed status afterwards. It holds a reference to its
// service, so that service must outlive it.
class RecordingConnection final : public OdbcConnection {
public:
    explicit RecordingConnection(RecordingOdbcService& service) : service_(service) {}
    OdbcResult execute(vb::StringView statement, std::span<const vb::Variant> parameters) override {
        service_.calls.push_back({vb::String(statement), std::vector<vb::Variant>(parameters.begin(), parameters.end())});
        if (open_) return service_.reply;
        OdbcResult closed;
        closed.status = OdbcStatus{false, u"08003", 0, u"The connection is closed."};
        return closed;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

private:
    RecordingOdbcService& service_;
    bool open_ = true;
};

}  // namespace

// The service is a function-local static, made on first use.
OdbcService& systemOdbcService() {
    static SystemService service;
    return service;
}

void setOdbcService(OdbcService* service) { installed.store(service); }

OdbcConnectResult odbcConnect(vb::StringView connectionString, uint32_t loginTimeoutSeconds) {
    OdbcService* s = installed.load();
    return (s ? *s : systemOdbcService()).connect(connectionString, loginTimeoutSeconds);
}

// "a;b" becomes "{a;b}", "x}y" becomes "{x}}y}" and " pw" becomes "{ pw}", while "plain" and an
// empty value are returned as they are.
vb::String odbcConnectionValue(vb::StringView value) {
    const bool outerBlank = !value.empty() && (value.front() == u' ' || value.back() == u' ' ||
                                               value.front() == u'\t' || value.back() == u'\t');
    if (!outerBlank && value.find_first_of(u";{}") == vb::StringView::npos) return vb::String(value);
    vb::String out = u"{";
    for (char16_t c : value) {
        out += c;
        if (c == u'}') out += u'}';
    }
    out += u'}';
    return out;
}

OdbcConnectResult RecordingOdbcService::connect(vb::StringView connectionString, uint32_t loginTimeoutSeconds) {
    // The attempt is recorded before refuse is checked, so refused attempts also appear in
    // connectionStrings and loginTimeouts.
    connectionStrings.emplace_back(connectionString);
    loginTimeouts.push_back(loginTimeoutSeconds);
    OdbcConnectResult out;
    if (refuse) {
        out.status = OdbcStatus{false, u"08001", 2003, u"Refused by the test."};
        return out;
    }
    out.connection = std::make_unique<RecordingConnection>(*this);
    return out;
}

}  // namespace platform
