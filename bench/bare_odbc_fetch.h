// The baseline of the database reading's timings (db_bench.cpp, db_timing.cpp): connect, run
// the statement and fetch the five columns of the table "bulk" into plain buffers through the
// driver directly. Header-only, for the benchmarks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

namespace qm::bench {

// The number of rows fetched (0 when the connection failed).
inline size_t bareOdbcFetch(std::u16string_view connectionString, std::u16string_view statement) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::u16string text(connectionString), sql(statement);
    size_t rows = 0;
    if (SQL_SUCCEEDED(SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        SQLExecDirectW(st, reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS);
        SQLINTEGER id;
        SQLWCHAR buffer[64];
        double number;
        SQL_TIMESTAMP_STRUCT stamp;
        SQLLEN ind;
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            SQLGetData(st, 1, SQL_C_SLONG, &id, 0, &ind);
            SQLGetData(st, 2, SQL_C_WCHAR, buffer, sizeof buffer, &ind);
            SQLGetData(st, 3, SQL_C_WCHAR, buffer, sizeof buffer, &ind);
            SQLGetData(st, 4, SQL_C_TYPE_TIMESTAMP, &stamp, sizeof stamp, &ind);
            SQLGetData(st, 5, SQL_C_DOUBLE, &number, 0, &ind);
            ++rows;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return rows;
}

}  // namespace qm::bench
