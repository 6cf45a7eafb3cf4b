// Databases through ODBC: connect with a connection string and a login time-out, run a
// statement with bound parameters, read its columns and rows as Variants.
//
// One implementation over ODBC's wide API (platform/odbc.cpp): odbc32 on Windows, unixODBC
// natively. Wine's odbc32 hands its calls to the system's unixODBC, so both builds meet the
// same drivers and servers.
//
// Values arrive as VB would hold them: integer columns up to 32 bits Long, DECIMAL, NUMERIC
// and BIGINT Decimal, floating columns Double, BIT Boolean, dates and times Date, texts
// String, binary columns a Byte array, NULL Null. Caller text goes into a statement only as
// a bound parameter, never spliced in.
//
// Error texts are the driver's own; drivers do not repeat a password in them, and nothing
// here writes a connection string anywhere.
//
// Tests put another service in place of the system's (setOdbcService / ScopedOdbcService).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace platform {

struct OdbcStatus {
    bool ok = true;
    vb::String sqlState;    // the five-character state of the first diagnostic ("08001")
    int32_t nativeError = 0;  // the driver's or server's own number (MariaDB's 1045 …)
    vb::String message;     // the driver's text of the first diagnostic
};

// What a statement gave: its first result, the column names and the rows, or, for a
// statement without records, the number of rows it changed.
struct OdbcResult {
    OdbcStatus status;
    bool hasRecords = false;
    std::vector<vb::String> columns;
    // Row after row, columns.size() values each.
    std::vector<vb::Variant> cells;
    int64_t affectedRows = -1;  // -1 when the driver does not say (or for records)

    size_t rowCount() const { return columns.empty() ? 0 : cells.size() / columns.size(); }
    const vb::Variant& cell(size_t row, size_t column) const { return cells[row * columns.size() + column]; }
};

class OdbcConnection {
public:
    virtual ~OdbcConnection() = default;
    // Runs one statement; `parameters` bind to its "?" marks in order (Null, Boolean,
    // numbers, Date, String; any other value as its text).
    virtual OdbcResult execute(vb::StringView statement, std::span<const vb::Variant> parameters = {}) = 0;
    // Ends the session; later statements fail. Closing twice does nothing.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

struct OdbcConnectResult {
    std::unique_ptr<OdbcConnection> connection;  // null when the connect failed
    OdbcStatus status;
};

class OdbcService {
public:
    virtual ~OdbcService() = default;
    // Connects without prompting. `loginTimeoutSeconds` 0 waits as long as the driver does.
    virtual OdbcConnectResult connect(vb::StringView connectionString, uint32_t loginTimeoutSeconds) = 0;
};

// Connects through the installed service (the system's unless a test installed another).
OdbcConnectResult odbcConnect(vb::StringView connectionString, uint32_t loginTimeoutSeconds);
// nullptr: the system's service again. The caller keeps the service alive while installed.
void setOdbcService(OdbcService* service);
OdbcService& systemOdbcService();

class ScopedOdbcService {
public:
    explicit ScopedOdbcService(OdbcService& s) { setOdbcService(&s); }
    ~ScopedOdbcService() { setOdbcService(nullptr); }
    ScopedOdbcService(const ScopedOdbcService&) = delete;
    ScopedOdbcService& operator=(const ScopedOdbcService&) = delete;
};

// A value of a connection string's "name=value" pair as ODBC reads it back unchanged: in
// braces, with "}" doubled, when it holds ";", "{", "}" or blanks at either end; as it is
// otherwise.
vb::String odbcConnectionValue(vb::StringView value);

// A service for tests: records each connection string and statement, refuses connects
// while `refuse` is set, and answers every statement with `reply`.
class RecordingOdbcService : public OdbcService {
public:
    struct Call {
        vb::String statement;
        std::vector<vb::Variant> parameters;
    };
    OdbcConnectResult connect(vb::StringView connectionString, uint32_t loginTimeoutSeconds) override;

    std::vector<vb::String> connectionStrings;
    std::vector<uint32_t> loginTimeouts;
    std::vector<Call> calls;
    bool refuse = false;
    OdbcResult reply{};
};

}  // namespace platform
