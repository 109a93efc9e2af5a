// An ODBC driver used by a program of its own, the peer of the fetch benchmarks: one connection,
// the statement prepared with its date-time parameters bound, and the rows fetched into bound
// columns in one of the driver's two ways, row by row (SQLFetch) or in blocks into column arrays
// (SQLFetchScroll); the benchmarks time both and compare with the faster. Numbers come as doubles,
// date-times as timestamps, texts into a fixed buffer the program does not look into. Column 1 is
// the row's time.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

// Rows and Sum may hold a partial result when Ok is false, so test Ok before using them.
struct TBareFetch {
    bool Ok = false;
    size_t Rows = 0;
    double Sum = 0;        // of every number, so nothing is left unread
    size_t TimeFields = 0; // rows whose first column was delivered
    std::string Error;
};

// Owns one environment and one connection handle for its lifetime; each Fetch allocates and frees
// its own statement, so calls share only the connection.
class TBareOdbc {
public:
    explicit TBareOdbc(const std::string &connection) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
        // ODBC requires the version to be set before a connection handle is allocated from the
        // environment.
        SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc);
        // The driver manager takes a non-const pointer, so it gets a copy of the text.
        std::string text = connection;
        FConnected = SQL_SUCCEEDED(SQLDriverConnect(FDbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS,
                                                    nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    }
    ~TBareOdbc() {
        // Handles go in reverse order of creation: a connection must be disconnected before it is
        // freed, and freed before its environment.
        if (FConnected)
            SQLDisconnect(FDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
        SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    }
    // A copy would free the same handles a second time.
    TBareOdbc(const TBareOdbc &) = delete;
    TBareOdbc &operator=(const TBareOdbc &) = delete;
    bool Connected() const { return FConnected; }

    // Row by row when blockRows is 1.
    TBareFetch Fetch(const std::string &sql, std::vector<SQL_TIMESTAMP_STRUCT> params, SQLULEN blockRows) {
        TBareFetch r;
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!FConnected || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, FDbc, &stmt))) {
            r.Error = "not connected";
            return r;
        }
        std::string text = sql;
        // The driver keeps pointers to these lengths and to params until SQLExecute, so both live
        // in this call and are not resized after binding.
        std::vector<SQLLEN> paramLengths(params.size(), sizeof(SQL_TIMESTAMP_STRUCT));
        bool ok = SQL_SUCCEEDED(SQLPrepare(stmt, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS));
        // From here on ok carries the first failure forward: later steps are skipped and control
        // runs down to the diagnostics and the release of the statement.
        for (size_t p = 0; ok && p < params.size(); ++p)
            ok =
                SQL_SUCCEEDED(SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(p + 1), SQL_PARAM_INPUT, SQL_C_TIMESTAMP,
                                               SQL_TYPE_TIMESTAMP, 19, 0, &params[p], 0, &paramLengths[p]));
        const bool blocks = blockRows > 1;
        // Row by row nothing writes this, so each SQLFetch counts as one row. In block mode the
        // driver stores the size of each block here; 100 rows in blocks of 40 give 40, 40 and 20.
        SQLULEN fetched = 1;
        if (blocks)
            ok = ok &&
                 SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE,
                                              reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) &&
                 SQL_SUCCEEDED(
                     SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(blockRows), 0)) &&
                 SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
        ok = ok && SQL_SUCCEEDED(SQLExecute(stmt));
        SQLSMALLINT columns = 0;
        // A statement without result columns counts as a failure, which also guarantees that
        // bound[0] exists in the fetch loop.
        ok = ok && SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns)) && columns > 0;
        const size_t n = ok ? static_cast<size_t>(columns) : 0;
        std::vector<TColumn> bound(n);
        for (size_t c = 0; ok && c < n; ++c) {
            TColumn &column = bound[c];
            SQLSMALLINT type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(c + 1);
            ok = SQL_SUCCEEDED(SQLDescribeCol(stmt, number, nullptr, 0, nullptr, &type, &size, &digits, &nullable));
            // One length or NULL indicator per row of a block. Each buffer is sized once, before
            // its address is bound, because every fetch writes to that address.
            column.Lengths.resize(blockRows);
            // The first is the ODBC 3 type code, the second the ODBC 2 one.
            if (type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP) {
                column.Kind = TColumn::Stamp;
                column.Stamps.resize(blockRows);
                ok = ok && SQL_SUCCEEDED(SQLBindCol(stmt, number, SQL_C_TIMESTAMP, column.Stamps.data(),
                                                    sizeof(SQL_TIMESTAMP_STRUCT), column.Lengths.data()));
            } else if (type == SQL_DOUBLE || type == SQL_FLOAT || type == SQL_REAL || type == SQL_NUMERIC ||
                       type == SQL_DECIMAL || type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_BIGINT) {
                // The driver converts integers and decimals to double too, so all numeric columns
                // share one buffer type.
                column.Kind = TColumn::Number;
                column.Numbers.resize(blockRows);
                ok = ok && SQL_SUCCEEDED(SQLBindCol(stmt, number, SQL_C_DOUBLE, column.Numbers.data(), sizeof(double),
                                                    column.Lengths.data()));
            } else {
                column.Kind = TColumn::Text;
                // Each cell holds 31 characters and a terminator, so a block of 4096 rows takes
                // 131072 bytes. A longer text is truncated with SQL_SUCCESS_WITH_INFO, which
                // SQL_SUCCEEDED accepts, so the fetch goes on.
                column.Texts.resize(blockRows * TextBytes);
                ok = ok && SQL_SUCCEEDED(SQLBindCol(stmt, number, SQL_C_CHAR, column.Texts.data(), TextBytes,
                                                    column.Lengths.data()));
            }
        }
        SQLRETURN rc = SQL_SUCCESS;
        while (ok && SQL_SUCCEEDED(rc = blocks ? SQLFetchScroll(stmt, SQL_FETCH_NEXT, 0) : SQLFetch(stmt))) {
            for (SQLULEN row = 0; row < fetched; ++row) {
                // The indicator has to be tested first: for NULL the driver leaves the data buffer
                // as it was, possibly with a value from an earlier row.
                if (bound[0].Lengths[row] != SQL_NULL_DATA)
                    ++r.TimeFields;
                for (const TColumn &column : bound)
                    if (column.Kind == TColumn::Number && column.Lengths[row] != SQL_NULL_DATA)
                        r.Sum += column.Numbers[row];
            }
            r.Rows += fetched;
        }
        // The loop ends both at the end of the data and on an error; only SQL_NO_DATA means that
        // all rows were read.
        r.Ok = ok && rc == SQL_NO_DATA;
        if (!r.Ok) {
            SQLCHAR state[6] = {0}, message[512] = {0};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            // The message belongs to the statement handle, so it is read before the handle is
            // freed below.
            SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, message, sizeof message, &length);
            r.Error = reinterpret_cast<const char *>(message);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return r;
    }

private:
    static constexpr SQLLEN TextBytes = 32;
    // Only the vector that matches Kind is filled, along with Lengths; the others stay empty.
    struct TColumn {
        enum { Number, Stamp, Text } Kind = Number;
        std::vector<double> Numbers;
        std::vector<SQL_TIMESTAMP_STRUCT> Stamps;
        std::vector<char> Texts;
        std::vector<SQLLEN> Lengths;
    };
    SQLHENV FEnv = SQL_NULL_HENV;
    SQLHDBC FDbc = SQL_NULL_HDBC;
    bool FConnected = false;
};
