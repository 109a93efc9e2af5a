// TLocalODBC over the ODBC call-level interface with ODBC 2 behaviour. Texts cross the
// interface as UTF-16 (the W functions and SQL_C_WCHAR), so no driver code page is involved.
// Long texts and binary values are read in pieces until the driver has no more.
#include "shared/services/db/LocalODBC.h"

#include "platform/system/CodePage.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/StampParameter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t MaxBlobBytes = 33554432;
// Rows of one block fetch: large enough that the calls per row vanish, small enough that the
// buffers of a wide row stay in the cache.
constexpr SQLULEN BlockRows = 512;

bool Ok(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

std::u16string Wide(const std::string &utf8) {
    return Utf8ToUtf16(utf8);
}
SQLWCHAR *W(std::u16string &text) {
    return reinterpret_cast<SQLWCHAR *>(text.data());
}
std::string FromWide(const SQLWCHAR *text, size_t units) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(text), units));
}

bool IsNameChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// The whole text of a column, read in pieces into all (kept by the caller for its capacity);
// false for NULL.
bool ReadWideText(SQLHSTMT stmt, SQLUSMALLINT col, std::string &out, std::u16string &all) {
    out.clear();
    all.clear();
    SQLWCHAR buffer[2048];
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc = SQLGetData(stmt, col, SQL_C_WCHAR, buffer, sizeof buffer, &ind);
        if (rc == SQL_NO_DATA)
            break;
        if (!Ok(rc))
            return false;
        if (ind == SQL_NULL_DATA)
            return false;
        size_t maxUnits = sizeof buffer / sizeof(SQLWCHAR) - 1;
        size_t units = (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) / sizeof(SQLWCHAR) > maxUnits)
                           ? maxUnits
                           : static_cast<size_t>(ind) / sizeof(SQLWCHAR);
        all.append(reinterpret_cast<const char16_t *>(buffer), units);
        if (rc == SQL_SUCCESS)
            break;
    }
    out = Utf16ToUtf8(all);
    return true;
}

bool ReadBytes(SQLHSTMT stmt, SQLUSMALLINT col, std::vector<uint8_t> &out) {
    out.clear();
    uint8_t buffer[65536];
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc = SQLGetData(stmt, col, SQL_C_BINARY, buffer, sizeof buffer, &ind);
        if (rc == SQL_NO_DATA)
            break;
        if (!Ok(rc) || ind == SQL_NULL_DATA)
            return false;
        size_t n = (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > sizeof buffer) ? sizeof buffer
                                                                                     : static_cast<size_t>(ind);
        if (out.size() + n > MaxBlobBytes)
            n = MaxBlobBytes - out.size();
        out.insert(out.end(), buffer, buffer + n);
        if (rc == SQL_SUCCESS || out.size() >= MaxBlobBytes)
            break;
    }
    return true;
}

std::string DiagText(SQLSMALLINT type, SQLHANDLE handle, std::string &state, int32_t &native) {
    SQLWCHAR sqlState[6] = {0}, message[1024] = {0};
    SQLINTEGER code = 0;
    SQLSMALLINT length = 0;
    std::string text;
    state.clear();
    native = 0;
    for (SQLSMALLINT rec = 1; rec <= 4; ++rec) {
        if (!Ok(SQLGetDiagRecW(type, handle, rec, sqlState, &code, message, 1024, &length)))
            break;
        if (rec == 1) {
            state = FromWide(sqlState, 5);
            native = code;
        } else {
            text += " ";
        }
        text += FromWide(message, std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), 1023));
    }
    return text;
}

} // namespace

std::string MarkersToPlaceholders(const std::string &sql, std::vector<std::string> &names) {
    names.clear();
    std::string out;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            out += "::"; // a type cast, not a marker
            ++i;
            continue;
        } else if (c == ':' && i + 1 < sql.size() && IsNameChar(static_cast<unsigned char>(sql[i + 1]))) {
            size_t end = i + 1;
            while (end < sql.size() && IsNameChar(static_cast<unsigned char>(sql[end])))
                ++end;
            names.push_back(UpperAscii(sql.substr(i + 1, end - i - 1)));
            out += '?';
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out;
}

std::string DateLiteralsToMarkers(const std::string &sql, std::vector<TDateTime> &values) {
    values.clear();
    std::string out;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '#') {
            size_t close = sql.find('#', i + 1);
            if (close != std::string::npos) {
                values.push_back(TextToDateTime(sql.substr(i + 1, close - i - 1)));
                out += ":p" + std::to_string(values.size()) + " ";
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

TLocalODBC::~TLocalODBC() {
    DisConnect();
}

void TLocalODBC::TakeError(SQLSMALLINT handleType, SQLHANDLE handle) {
    fErrorInfo.ErrorMsg = DiagText(handleType, handle, fErrorInfo.NativeError, fErrorInfo.NativeCode);
}

void TLocalODBC::ExecArray(const std::string &s, const std::vector<TSqlColumn> &columns) {
    Final();
    fcol.clear();
    fdl.clear();
    fPresent.clear();
    std::vector<std::string> names;
    const std::string text = MarkersToPlaceholders(s, names);
    const std::vector<TStampSide> sides = PlaceholderStampSides(text, names.size());
    std::u16string wide = Wide(text);
    const SQLULEN rows = columns.empty() ? 0 : columns.front().Rows();
    for (const TSqlColumn &column : columns)
        if (column.Rows() != rows)
            throw ESQLerror("column " + column.Name + " has " + std::to_string(column.Rows()) + " rows, not " +
                            std::to_string(rows));
    if (rows == 0)
        return;
    if (!fbConnected || !Ok(SQLAllocHandle(SQL_HANDLE_STMT, fhDBC, &fStmt))) {
        fStmt = SQL_NULL_HSTMT;
        throw ESQLerror("not connected");
    }
    // The buffers of every row, column by column; they must outlive SQLExecute.
    std::vector<SQLUSMALLINT> status(rows, SQL_PARAM_UNUSED);
    SQLULEN processed = 0;
    std::deque<TStampColumn> stamps;
    std::deque<std::vector<SQLWCHAR>> texts;
    std::deque<std::vector<SQLLEN>> lengths;
    auto fail = [this](const std::string &what) {
        TakeError(SQL_HANDLE_STMT, fStmt);
        std::string reason = fErrorInfo.ErrorMsg;
        Final();
        throw ESQLerror(what + (reason.empty() ? std::string() : ": " + reason));
    };
    if (!Ok(SQLPrepareW(fStmt, W(wide), SQL_NTS)))
        fail("the statement does not prepare");
    if (!Ok(SQLSetStmtAttr(fStmt, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN),
                           0)) ||
        !Ok(SQLSetStmtAttr(fStmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0)) ||
        !Ok(SQLSetStmtAttr(fStmt, SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0)) ||
        !Ok(SQLSetStmtAttr(fStmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0)))
        fail("the driver takes no parameter arrays");
    for (size_t p = 0; p < names.size(); ++p) {
        auto column = std::find_if(columns.begin(), columns.end(),
                                   [&](const TSqlColumn &c) { return UpperAscii(c.Name) == names[p]; });
        if (column == columns.end())
            fail("no values for :" + names[p]);
        const SQLUSMALLINT position = static_cast<SQLUSMALLINT>(p + 1);
        SQLRETURN rc = SQL_SUCCESS;
        std::vector<SQLLEN> &length = lengths.emplace_back(rows, 0);
        if (column->Kind == TSqlColumn::Number) {
            rc = SQLBindParameter(fStmt, position, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                  const_cast<double *>(column->Values.data()), 0, length.data());
        } else if (column->Kind == TSqlColumn::Timestamp) {
            rc = BindStampColumn(fStmt, position, column->Values, sides[p],
                                 stamps.emplace_back());
        } else {
            size_t width = 1;
            std::vector<std::u16string> wideTexts;
            for (const std::string &text : column->Texts)
                width = std::max(width, wideTexts.emplace_back(Wide(text)).size());
            std::vector<SQLWCHAR> &buffer = texts.emplace_back(rows * (width + 1), 0);
            for (SQLULEN r = 0; r < rows; ++r) {
                std::copy(wideTexts[r].begin(), wideTexts[r].end(), buffer.begin() + r * (width + 1));
                length[r] = static_cast<SQLLEN>(wideTexts[r].size() * sizeof(SQLWCHAR));
            }
            rc = SQLBindParameter(fStmt, position, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, width, 0, buffer.data(),
                                  static_cast<SQLLEN>((width + 1) * sizeof(SQLWCHAR)), length.data());
        }
        if (!Ok(rc))
            fail("cannot bind :" + names[p]);
    }
    SQLRETURN rc = SQLExecute(fStmt);
    auto bad = std::find_if(status.begin(), status.end(), [](SQLUSMALLINT s) { return s == SQL_PARAM_ERROR; });
    if (!Ok(rc) || bad != status.end()) {
        const size_t row = bad != status.end() ? static_cast<size_t>(bad - status.begin()) : processed;
        fail("row " + std::to_string(row + 1) + " of " + std::to_string(rows) + " was not written");
    }
    Final();
}

void TLocalODBC::StartTransaction() {
    if (!Ok(SQLSetConnectAttr(fhDBC, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                              SQL_IS_UINTEGER))) {
        TakeError(SQL_HANDLE_DBC, fhDBC);
        throw ESQLerror(fErrorInfo.ErrorMsg);
    }
}

void TLocalODBC::Commit() {
    const bool ok = Ok(SQLEndTran(SQL_HANDLE_DBC, fhDBC, SQL_COMMIT));
    if (!ok)
        TakeError(SQL_HANDLE_DBC, fhDBC);
    SQLSetConnectAttr(fhDBC, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
    if (!ok)
        throw ESQLerror(fErrorInfo.ErrorMsg);
}

void TLocalODBC::Rollback() {
    SQLEndTran(SQL_HANDLE_DBC, fhDBC, SQL_ROLLBACK);
    SQLSetConnectAttr(fhDBC, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
}

bool TLocalODBC::ConnectionLost() const {
    if (fErrorInfo.NativeError.rfind("08", 0) == 0)
        return true;
    SQLUINTEGER dead = SQL_CD_FALSE;
    return fhDBC != SQL_NULL_HDBC && Ok(SQLGetConnectAttr(fhDBC, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

bool TLocalODBC::RefusedForNow() const {
    const std::string &state = fErrorInfo.NativeError;
    // Transaction rollback, insufficient resources, operator intervention, system error,
    // time-outs; a lock not had in time; a read-only (standby) server.
    for (const char *prefix : {"40", "53", "57", "58", "HYT", "55P03", "25006"})
        if (state.rfind(prefix, 0) == 0)
            return true;
    if ((state != "S1000" && state != "HY000") || fhDBC == SQL_NULL_HDBC)
        return false;
    // SQLite's driver says S1000 to every failure, with SQLite's own result code: busy, locked,
    // out of memory, read-only, I/O error, full, cannot open.
    SQLWCHAR driver[128] = {0};
    SQLSMALLINT length = 0;
    if (!Ok(SQLGetInfoW(fhDBC, SQL_DRIVER_NAME, driver, sizeof driver, &length)) ||
        UpperAscii(FromWide(driver, std::min<size_t>(length / sizeof(SQLWCHAR), 127))).find("SQLITE") ==
            std::string::npos)
        return false;
    switch (fErrorInfo.NativeCode & 0xFF) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 13:
    case 14:
        return true;
    default:
        return false;
    }
}

void TLocalODBC::Connect(const std::string &host) {
    if (fbConnected)
        return;
    fHost = host;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &fhEnv)))
        fhEnv = SQL_NULL_HENV;
    bool ok = fhEnv != SQL_NULL_HENV &&
              Ok(SQLSetEnvAttr(fhEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0)) &&
              Ok(SQLAllocHandle(SQL_HANDLE_DBC, fhEnv, &fhDBC));
    if (ok) {
        std::u16string text = Wide(host);
        SQLWCHAR completed[256];
        SQLSMALLINT length = 0;
        ok = Ok(SQLDriverConnectW(fhDBC, nullptr, W(text), SQL_NTS, completed, 256, &length, SQL_DRIVER_NOPROMPT));
    }
    if (ok) {
        fbConnected = true;
        return;
    }
    std::string state;
    int32_t native = 0;
    std::string message = fhDBC   ? DiagText(SQL_HANDLE_DBC, fhDBC, state, native)
                          : fhEnv ? DiagText(SQL_HANDLE_ENV, fhEnv, state, native)
                                  : "no ODBC environment";
    if (fDbNotify)
        fDbNotify("ODBC connect error" + message + " " + state);
    // Kept for the caller that says why the source is not there.
    fbError = true;
    fErrorInfo = {state, native, message};
    // Every control that reads a database comes through here: the user learns which source
    // failed and the driver's reason, not an empty chart.
    ReportProblem("data source " + DataSourceLabel(host) + " cannot be opened: " + message);
    if (fhDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, fhDBC);
    if (fhEnv)
        SQLFreeHandle(SQL_HANDLE_ENV, fhEnv);
    fhDBC = SQL_NULL_HDBC;
    fhEnv = SQL_NULL_HENV;
}

void TLocalODBC::DisConnect() {
    Final();
    if (fbConnected) {
        SQLDisconnect(fhDBC);
        SQLFreeHandle(SQL_HANDLE_DBC, fhDBC);
        SQLFreeHandle(SQL_HANDLE_ENV, fhEnv);
        fhDBC = SQL_NULL_HDBC;
        fhEnv = SQL_NULL_HENV;
    }
    fbConnected = false;
    fcol.clear();
    fdl.clear();
    fPresent.clear();
}

int TLocalODBC::Exec(const std::string &s, int) {
    std::vector<TDateTime> dates;
    std::string text = DateLiteralsToMarkers(s, dates);
    TSqlArgs args;
    for (size_t i = 0; i < dates.size(); ++i) {
        args.emplace_back("p" + std::to_string(i + 1));
        args.emplace_back(dates[i]);
    }
    return ExecWP(text, args);
}

int TLocalODBC::ExecWP(const std::string &s, const TSqlArgs &args) {
    fErrorInfo = TODBCErrorInfo();
    fbError = false;
    RunStatement(s, args);
    if (fbError && fbRecconnect) {
        try {
            DisConnect();
            Connect(fHost);
            fErrorInfo = TODBCErrorInfo();
            fbError = false;
            RunStatement(s, args);
        } catch (...) {
        }
    }
    return 0;
}

bool TLocalODBC::BindParameters(const std::vector<std::string> &names, const std::vector<TStampSide> &sides,
                                const TSqlArgs &args) {
    fTimestamps.clear();
    fTexts.clear();
    fIntegers.clear();
    fIndicators.clear();
    for (size_t r = 0; r < names.size(); ++r) {
        for (size_t i = 0; i + 1 < args.size(); i += 2) {
            const std::string *name = std::get_if<std::string>(&args[i]);
            if (!name || UpperAscii(*name) != names[r])
                continue;
            SQLUSMALLINT position = static_cast<SQLUSMALLINT>(r + 1);
            SQLRETURN rc = SQL_SUCCESS;
            if (const double *value = std::get_if<double>(&args[i + 1])) {
                rc = BindStampParameter(fStmt, position, *value, sides[r],
                                        fTimestamps.emplace_back());
            } else if (const std::string *text = std::get_if<std::string>(&args[i + 1])) {
                std::u16string &w = fTexts.emplace_back(Wide(*text));
                SQLLEN &ind = fIndicators.emplace_back(static_cast<SQLLEN>(w.size() * sizeof(SQLWCHAR)));
                rc = SQLBindParameter(fStmt, position, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                      std::max<SQLULEN>(w.size(), 1), 0, W(w), ind, &ind);
            } else if (const long long *number = std::get_if<long long>(&args[i + 1])) {
                SQLBIGINT &v = fIntegers.emplace_back(*number);
                SQLLEN &ind = fIndicators.emplace_back(0);
                rc = SQLBindParameter(fStmt, position, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &v, 0, &ind);
            } else {
                continue;
            }
            if (!Ok(rc))
                return false;
            break;
        }
    }
    return true;
}

void TLocalODBC::RunStatement(const std::string &s, const TSqlArgs &args) {
    Final();
    fcol.clear();
    fdl.clear();
    fPresent.clear();
    fLastFetch = 0;
    std::vector<std::string> names;
    std::string text = (fbNoParam || fbNoColonConvert) ? s : MarkersToPlaceholders(s, names);
    fParamCount = static_cast<int>(names.size());
    if (!fbConnected || !Ok(SQLAllocHandle(SQL_HANDLE_STMT, fhDBC, &fStmt))) {
        fStmt = SQL_NULL_HSTMT;
        fbError = true;
        fErrorInfo.ErrorMsg = "not connected";
        return;
    }
    std::u16string wide = Wide(text);
    const std::vector<TStampSide> sides = PlaceholderStampSides(text, names.size());
    bool ok = Ok(SQLPrepareW(fStmt, W(wide), SQL_NTS)) && BindParameters(names, sides, args);
    fAIndex = -99;
    if (ok) {
        SQLRETURN rc = SQLExecute(fStmt);
        // A warning or a statement that touched no rows is still a success.
        ok = Ok(rc) || rc == SQL_NO_DATA;
    }
    if (!ok) {
        fbError = true;
        TakeError(SQL_HANDLE_STMT, fStmt);
        if (fDbNotify)
            fDbNotify("ODBC Exec error" + fErrorInfo.ErrorMsg + " " + fErrorInfo.NativeError);
        return;
    }
    SQLSMALLINT columns = 0;
    SQLNumResultCols(fStmt, &columns);
    SQLLEN rows = -1;
    AffectedRecord = columns > 0 ? -1 : (Ok(SQLRowCount(fStmt, &rows)) ? static_cast<int32_t>(rows) : 0);
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
        SQLWCHAR name[257];
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!Ok(SQLDescribeColW(fStmt, static_cast<SQLUSMALLINT>(c), name, 257, &nameLength, &type, &size, &digits,
                                &nullable)))
            continue;
        if (type == SQL_DECIMAL)
            type = digits <= 0 ? SQL_INTEGER : SQL_DOUBLE;
        fcol.push_back({FromWide(name, std::min<SQLSMALLINT>(std::max<SQLSMALLINT>(nameLength, 0), 256)), type});
    }
    fBlock = !fcol.empty() && BindBlock();
}

bool TLocalODBC::BindBlock() {
    fBound.assign(fcol.size(), TBoundColumn());
    for (size_t i = 0; i < fcol.size(); ++i) {
        switch (fcol[i].SqlType) {
        case SQL_NUMERIC:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
            fBound[i].Kind = fdtDouble;
            break;
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
            fBound[i].Kind = fdtInteger;
            break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            fBound[i].Kind = fdtDate;
            break;
        case SQL_BIT:
            fBound[i].Kind = fdtBoolean;
            break;
        default:
            // Texts and bytes of any length are read value by value.
            fBound.clear();
            return false;
        }
    }
    fRowStatus.assign(BlockRows, SQL_ROW_SUCCESS);
    fBlockRows = fBlockAt = 0;
    SQLULEN granted = 0;
    bool ok = Ok(SQLSetStmtAttr(fStmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) &&
              Ok(SQLSetStmtAttr(fStmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(BlockRows), 0)) &&
              Ok(SQLGetStmtAttr(fStmt, SQL_ATTR_ROW_ARRAY_SIZE, &granted, 0, nullptr)) && granted >= 1 &&
              granted <= BlockRows && Ok(SQLSetStmtAttr(fStmt, SQL_ATTR_ROWS_FETCHED_PTR, &fBlockRows, 0)) &&
              Ok(SQLSetStmtAttr(fStmt, SQL_ATTR_ROW_STATUS_PTR, fRowStatus.data(), 0));
    for (size_t i = 0; ok && i < fBound.size(); ++i) {
        TBoundColumn &b = fBound[i];
        const SQLUSMALLINT col = static_cast<SQLUSMALLINT>(i + 1);
        b.Indicators.assign(BlockRows, 0);
        if (b.Kind == fdtDate) {
            b.Stamps.assign(BlockRows, SQL_TIMESTAMP_STRUCT{});
            ok = Ok(SQLBindCol(fStmt, col, SQL_C_TIMESTAMP, b.Stamps.data(), sizeof(SQL_TIMESTAMP_STRUCT),
                               b.Indicators.data()));
        } else if (b.Kind == fdtBoolean) {
            b.Bits.assign(BlockRows, 0);
            ok = Ok(SQLBindCol(fStmt, col, SQL_C_BIT, b.Bits.data(), 1, b.Indicators.data()));
        } else {
            b.Numbers.assign(BlockRows, 0.0);
            ok = Ok(SQLBindCol(fStmt, col, SQL_C_DOUBLE, b.Numbers.data(), sizeof(double), b.Indicators.data()));
        }
    }
    if (ok)
        return true;
    // The driver takes no row arrays: back to one row at a time, value by value.
    SQLFreeStmt(fStmt, SQL_UNBIND);
    SQLSetStmtAttr(fStmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    SQLSetStmtAttr(fStmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(fStmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    fBound.clear();
    return false;
}

int TLocalODBC::FetchNext() {
    if (fbError || fStmt == SQL_NULL_HSTMT)
        return -1;
    if (fcol.empty())
        return fLastFetch = 100;
    fAIndex = -100;
    if (fBlock) {
        if (fBlockAt + 1 < fBlockRows) {
            ++fBlockAt;
        } else {
            fBlockRows = 0;
            SQLRETURN rc = SQLFetchScroll(fStmt, SQL_FETCH_NEXT, 0);
            if (Ok(rc) && fBlockRows == 0)
                rc = SQL_NO_DATA;
            if (!Ok(rc))
                return fLastFetch = rc;
            fBlockResult = rc;
            fBlockAt = 0;
        }
        ReadBlockRow();
        return fLastFetch = fBlockResult;
    }
    SQLRETURN rc = SQLFetch(fStmt);
    if (Ok(rc))
        ReadRow();
    fLastFetch = rc;
    return rc;
}

void TLocalODBC::ReadBlockRow() {
    fdl.resize(fcol.size());
    fPresent.assign(fcol.size(), 0);
    const bool rowRead = fRowStatus[fBlockAt] != SQL_ROW_ERROR && fRowStatus[fBlockAt] != SQL_ROW_NOROW;
    for (size_t i = 0; i < fBound.size(); ++i) {
        const TBoundColumn &b = fBound[i];
        TData1 &value = fdl[i];
        value.fdt = b.Kind;
        value.FString.clear();
        value.fData.clear();
        const bool present = rowRead && b.Indicators[fBlockAt] != SQL_NULL_DATA;
        TDateTime stamp = 0;
        if (b.Kind == fdtDate)
            value.fDouble = present && TryTimestampToDateTime(b.Stamps[fBlockAt], stamp) ? stamp : 0;
        else if (b.Kind == fdtBoolean)
            value.fDouble = b.Bits[fBlockAt] ? 1 : 0;
        else
            value.fDouble = b.Numbers[fBlockAt];
        fPresent[i] = present;
    }
}

void TLocalODBC::ReadRow() {
    fdl.resize(fcol.size());
    fPresent.assign(fcol.size(), 0);
    for (size_t i = 0; i < fcol.size(); ++i) {
        SQLUSMALLINT col = static_cast<SQLUSMALLINT>(i + 1);
        // The slot is reused row after row: its text and bytes keep their capacity.
        TData1 &value = fdl[i];
        value.fDouble = 0;
        value.FString.clear();
        value.fData.clear();
        SQLLEN ind = 0;
        bool present = false;
        switch (fcol[i].SqlType) {
        case SQL_NUMERIC:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
            value.fdt =
                (fcol[i].SqlType == SQL_INTEGER || fcol[i].SqlType == SQL_SMALLINT || fcol[i].SqlType == SQL_TINYINT)
                    ? fdtInteger
                    : fdtDouble;
            present = Ok(SQLGetData(fStmt, col, SQL_C_DOUBLE, &value.fDouble, 0, &ind)) && ind != SQL_NULL_DATA;
            break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP: {
            SQL_TIMESTAMP_STRUCT ts{};
            value.fdt = fdtDate;
            present = Ok(SQLGetData(fStmt, col, SQL_C_TIMESTAMP, &ts, sizeof ts, &ind)) && ind != SQL_NULL_DATA;
            if (present && !TryTimestampToDateTime(ts, value.fDouble))
                value.fDouble = 0;
            break;
        }
        case SQL_BIT: {
            unsigned char bit = 0;
            value.fdt = fdtBoolean;
            present = Ok(SQLGetData(fStmt, col, SQL_C_BIT, &bit, 1, &ind)) && ind != SQL_NULL_DATA;
            value.fDouble = bit ? 1 : 0;
            break;
        }
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            // Bytes of any binary type stay bytes: read as text they would lose every NUL.
            value.fdt = fdtBlob;
            ReadBytes(fStmt, col, value.fData);
            present = true; // a NULL is an empty byte array
            break;
        default:
            value.fdt = fdtString;
            present = ReadWideText(fStmt, col, value.FString, fWideText);
            break;
        }
        fPresent[i] = present;
    }
}

void TLocalODBC::Final() {
    if (fStmt != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, fStmt);
    fStmt = SQL_NULL_HSTMT;
    // The bound buffers go with the statement; the current row stays readable.
    fBlock = false;
    fBound.clear();
    fBlockRows = fBlockAt = 0;
}

bool TLocalODBC::Eof() {
    return fbError || fStmt == SQL_NULL_HSTMT || fLastFetch == SQL_NO_DATA;
}

const TData1 *TLocalODBC::Value(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= fdl.size() || !fPresent[static_cast<size_t>(id)])
        return nullptr;
    return &fdl[static_cast<size_t>(id)];
}

std::string TLocalODBC::FieldString(int id) {
    const TData1 *v = Value(id);
    if (!v)
        return std::string();
    switch (v->fdt) {
    case fdtString:
        return v->FString;
    case fdtBoolean:
        return v->fDouble != 0 ? "1" : "0";
    case fdtInteger: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.0f", v->fDouble);
        return buffer;
    }
    case fdtDouble:
        return FloatToText(v->fDouble);
    case fdtDate:
        return DateTimeToText(v->fDouble);
    case fdtBlob:
        return std::string();
    }
    return std::string();
}

double TLocalODBC::FieldDouble(int id) {
    const TData1 *v = Value(id);
    return v ? v->fDouble : -1;
}

int TLocalODBC::FieldType(int id) {
    const TData1 *v = Value(id);
    return v ? static_cast<int>(v->fdt) : -1;
}

void TLocalODBC::FieldBlob(int id, std::vector<uint8_t> &dat) {
    const TData1 *v = Value(id);
    dat = v ? v->fData : std::vector<uint8_t>();
}

TDateTime TLocalODBC::FieldDateTime(int idx) {
    const TData1 *v = Value(idx);
    if (!v)
        return 0;
    // SQLite keeps time stamps as texts; a text that is no date-time reads as 0.
    TDateTime t = 0;
    if (v->fdt == fdtString)
        return TryTextToDateTime(v->FString, t) ? t : 0;
    return v->fDouble;
}

std::string TLocalODBC::Colname(int id) {
    return id >= 0 && static_cast<size_t>(id) < fcol.size() ? fcol[static_cast<size_t>(id)].Name : std::string();
}

int TLocalODBC::ColumnSqlType(int id) const {
    return id >= 0 && static_cast<size_t>(id) < fcol.size() ? fcol[static_cast<size_t>(id)].SqlType : 0;
}

// A catalogue that could not be read whole says why (fbError, fErrorInfo), rather than looking
// empty.
void TLocalODBC::TakeCatalogError(SQLRETURN rc, SQLHSTMT stmt) {
    if (rc == SQL_NO_DATA)
        return;
    fbError = true;
    TakeError(SQL_HANDLE_STMT, stmt);
}

void TLocalODBC::GetTableNames(TStringList &sl) {
    SQLHSTMT stmt;
    if (!fbConnected || !Ok(SQLAllocHandle(SQL_HANDLE_STMT, fhDBC, &stmt)))
        return;
    SQLRETURN rc = SQLTablesW(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    if (Ok(rc)) {
        while (Ok(rc = SQLFetch(stmt))) {
            std::string name, type;
            std::u16string scratch;
            ReadWideText(stmt, 3, name, scratch);
            ReadWideText(stmt, 4, type, scratch);
            type = UpperAscii(type);
            if (type == "TABLE" || type == "VIEW")
                sl.push_back(name);
        }
    }
    TakeCatalogError(rc, stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

void TLocalODBC::GetColumnNames(const std::string &tabname, TStringList &sl) {
    bool connectedHere = !fbConnected;
    if (connectedHere)
        Connect(fHost);
    SQLHSTMT stmt;
    if (fbConnected && Ok(SQLAllocHandle(SQL_HANDLE_STMT, fhDBC, &stmt))) {
        std::string wanted = UpperAscii(tabname);
        SQLRETURN rc = SQLColumnsW(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        if (Ok(rc)) {
            while (Ok(rc = SQLFetch(stmt))) {
                std::string table, column;
                std::u16string scratch;
                ReadWideText(stmt, 3, table, scratch);
                ReadWideText(stmt, 4, column, scratch);
                if (UpperAscii(table) == wanted)
                    sl.push_back(column);
            }
        }
        TakeCatalogError(rc, stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
    if (connectedHere)
        DisConnect();
}

void TLocalODBC::GetSQLColumns(const std::string &sql, TStringList &sl) {
    sl.clear();
    SQLHSTMT stmt;
    if (!fbConnected || !Ok(SQLAllocHandle(SQL_HANDLE_STMT, fhDBC, &stmt)))
        return;
    std::u16string wide = Wide(sql);
    SQLSMALLINT columns = 0;
    if (Ok(SQLPrepareW(stmt, W(wide), SQL_NTS)) && Ok(SQLNumResultCols(stmt, &columns))) {
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
            SQLWCHAR name[64];
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!Ok(SQLDescribeColW(stmt, static_cast<SQLUSMALLINT>(c), name, 64, &nameLength, &type, &size, &digits,
                                    &nullable)))
                continue;
            std::string text;
            switch (type) {
            case 1:
                text = "CHAR(" + std::to_string(size) + ")";
                break;
            case 2:
                text = "NUMERIC";
                break;
            case 3:
                text = "DECIMAL";
                break;
            case 4:
                text = "INTEGER";
                break;
            case 5:
                text = "SMALLINT";
                break;
            case 6:
                text = "FLOAT";
                break;
            case 7:
                text = "REAL";
                break;
            case 8:
                text = "DOUBLE";
                break;
            case 9:
                text = "DATETIME";
                break;
            case 11:
                text = "TIMESTAMP";
                break;
            case 12:
                text = "VARCHAR(" + std::to_string(size) + ")";
                break;
            case -9:
                text = "WVARCHAR(" + std::to_string(size) + ")";
                break;
            case -8:
                text = "WCHAR(" + std::to_string(size) + ")";
                break;
            case -7:
                text = "BIT";
                break;
            case -4:
                text = "LONGVARBINARY";
                break;
            default:
                text = "TEXT";
                break;
            }
            sl.push_back(FromWide(name, std::min<SQLSMALLINT>(std::max<SQLSMALLINT>(nameLength, 0), 63)));
            sl.push_back(text);
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

void TLocalODBC::ReplaceDatetime(std::string &sql, const std::string &src, TDateTime dt) {
    sql = ReplaceTextNoCase(sql, src, "{ts '" + FormatIsoDateTime(dt) + ".0'}");
}

namespace {

std::vector<std::string> DataSourceNames(SQLUSMALLINT first) {
    std::vector<std::string> names;
    SQLHENV env;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1], description[256];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = first;
    while (SQL_SUCCEEDED(SQLDataSourcesW(env, direction, name, SQL_MAX_DSN_LENGTH + 1, &nameLength, description, 256,
                                         &descriptionLength))) {
        names.push_back(
            FromWide(name, std::min<SQLSMALLINT>(std::max<SQLSMALLINT>(nameLength, 0), SQL_MAX_DSN_LENGTH)));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

} // namespace

void TLocalODBC::GetDataSourceNames(TStringList &sl) {
    for (std::string &name : DataSourceNames(SQL_FETCH_FIRST))
        sl.push_back(std::move(name));
}

std::vector<std::string> TLocalODBC::SystemDataSourceNames() {
    std::vector<std::string> names = DataSourceNames(SQL_FETCH_FIRST_SYSTEM);
    std::sort(names.begin(), names.end());
    return names;
}

// unixODBC's folder of its system files ($ODBCSYSINI, or the folder it was built for), which
// holds the system data sources in odbc.ini; libodbcinst exports it without a public header.
extern "C" char *odbcinst_system_file_path(char *buffer);

std::string TLocalODBC::SystemDataSourceFile() {
    char folder[FILENAME_MAX + 1] = {};
    const char *path = odbcinst_system_file_path(folder);
    return std::string(path ? path : "") + "/odbc.ini";
}

std::string OdbcAttributeValue(const std::string &value) {
    const bool plain = value.find_first_of(";{}") == std::string::npos &&
                       (value.empty() || (value.front() != ' ' && value.back() != ' '));
    if (plain)
        return value;
    std::string quoted = "{";
    for (char c : value) {
        quoted += c;
        if (c == '}')
            quoted += '}';
    }
    return quoted + "}";
}

std::string QuoteSqlIdentifier(const std::string &name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

bool TryTimestampToDateTime(const SQL_TIMESTAMP_STRUCT &ts, TDateTime &value) {
    TCalendarTime t;
    t.Year = ts.year;
    t.Month = ts.month;
    t.Day = ts.day;
    t.Hour = ts.hour;
    t.Minute = ts.minute;
    t.Second = ts.second;
    t.Millisecond = static_cast<int>(ts.fraction / 1000000); // the fraction counts nanoseconds
    return TryEncodeDateTime(t, value);
}
