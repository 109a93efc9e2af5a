// The ODBC calls of the proxy: connection set-up, the shared statement calls and the
// classification of result columns by their SQL data type.
#include "web/server/dbproxy/OdbcLink.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "shared/services/db/LocalODBC.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string_view>

namespace {

struct TDriverSearch {
    std::string_view Name;
    std::string Path;
};

// Whether the loaded driver library named by the driver has its own SQLPrepareW.
bool DriverHasWideCalls(SQLHDBC dbc) {
    SQLCHAR name[512] = {0};
    SQLSMALLINT length = 0;
    if (!OdbcOk(SQLGetInfoA(dbc, SQL_DRIVER_NAME, name, sizeof name, &length)) || name[0] == 0)
        return true;
    TDriverSearch search{reinterpret_cast<const char *>(name), {}};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *wanted = static_cast<TDriverSearch *>(data);
            std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            size_t slash = path.rfind('/');
            std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
            // The driver reports its file name with or without the "lib" in front.
            if (base != wanted->Name && !(base.substr(0, 3) == "lib" && base.substr(3) == wanted->Name))
                return 0;
            wanted->Path = path;
            return 1;
        },
        &search);
    if (search.Path.empty())
        return true;
    void *library = dlopen(search.Path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return true;
    // dlsym also searches the library's dependencies: only the driver's own symbol counts.
    void *symbol = dlsym(library, "SQLPrepareW");
    Dl_info where{};
    bool wide = symbol && dladdr(symbol, &where) && where.dli_fname && search.Path == where.dli_fname;
    dlclose(library);
    return wide;
}

} // namespace

bool OdbcOk(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

bool OdbcFailed(SQLRETURN rc) {
    return rc == SQL_ERROR || rc == SQL_INVALID_HANDLE;
}

bool TOdbcLink::Connect(const std::string &connectString) {
    Disconnect();
    FLastError.clear();
    if (!OdbcOk(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv))) {
        FEnv = SQL_NULL_HENV;
        FLastError = "no ODBC environment";
        return false;
    }
    SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!OdbcOk(SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &dbc))) {
        FLastError = "no ODBC connection handle";
        Disconnect();
        return false;
    }
    SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_WRITE), 0);
    SQLSetConnectAttr(dbc, SQL_ATTR_ODBC_CURSORS, reinterpret_cast<SQLPOINTER>(SQL_CUR_USE_DRIVER), 0);
    SQLRETURN rc =
        SQLDriverConnectA(dbc, nullptr, reinterpret_cast<SQLCHAR *>(const_cast<char *>(connectString.c_str())), SQL_NTS,
                          nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!OdbcOk(rc)) {
        SQLCHAR state[6] = {0}, message[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (OdbcOk(SQLGetDiagRecA(SQL_HANDLE_DBC, dbc, 1, state, &native, message, sizeof message, &length)))
            FLastError = std::string(reinterpret_cast<char *>(state)) + " " + reinterpret_cast<char *>(message);
        else
            FLastError = "connect failed";
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        Disconnect();
        return false;
    }
    FDbc = dbc;
    FWideDriver = DriverHasWideCalls(dbc);
    return true;
}

void TOdbcLink::Disconnect() {
    if (FDbc != SQL_NULL_HDBC) {
        SQLDisconnect(FDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
        FDbc = SQL_NULL_HDBC;
    }
    if (FEnv != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
        FEnv = SQL_NULL_HENV;
    }
}

TOdbcStatement::TOdbcStatement(const TOdbcLink &link) {
    FWideDriver = link.WideDriver();
    if (!link.Connected() || !OdbcOk(SQLAllocHandle(SQL_HANDLE_STMT, link.Handle(), &FStmt)))
        FStmt = SQL_NULL_HSTMT;
}

TOdbcStatement::~TOdbcStatement() {
    if (FStmt != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
}

SQLRETURN TOdbcStatement::ExecDirect(const std::string &text, bool utf8) {
    if (Wide(utf8)) {
        FWide = Utf8ToUtf16(text);
        return SQLExecDirectW(FStmt, reinterpret_cast<SQLWCHAR *>(FWide.data()), static_cast<SQLINTEGER>(FWide.size()));
    }
    return SQLExecDirectA(FStmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.data())),
                          static_cast<SQLINTEGER>(text.size()));
}

SQLRETURN TOdbcStatement::Prepare(const std::string &text, bool utf8) {
    if (Wide(utf8)) {
        FWide = Utf8ToUtf16(text);
        return SQLPrepareW(FStmt, reinterpret_cast<SQLWCHAR *>(FWide.data()), static_cast<SQLINTEGER>(FWide.size()));
    }
    return SQLPrepareA(FStmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.data())),
                       static_cast<SQLINTEGER>(text.size()));
}

bool TOdbcStatement::ConnectionLost(SQLRETURN rc) const {
    if (rc == SQL_INVALID_HANDLE)
        return true;
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1;; ++record) {
        if (!OdbcOk(SQLGetDiagRecA(SQL_HANDLE_STMT, FStmt, record, state, &native, nullptr, 0, &length)))
            return false;
        if (state[0] == '0' && state[1] == '8')
            return true;
    }
}

bool TOdbcStatement::Describe(SQLUSMALLINT column, bool utf8, std::string &name, SQLSMALLINT &sqlType) {
    SQLULEN size = 0;
    SQLSMALLINT nameLength = 0, digits = 0, nullable = 0;
    sqlType = 0;
    if (Wide(utf8)) {
        SQLWCHAR buffer[256] = {0};
        if (!OdbcOk(SQLDescribeColW(FStmt, column, buffer, 256, &nameLength, &sqlType, &size, &digits, &nullable)))
            return false;
        size_t units = 0;
        while (units < 255 && buffer[units] != 0)
            ++units;
        name = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(buffer), units));
        return true;
    }
    SQLCHAR buffer[256] = {0};
    if (!OdbcOk(SQLDescribeColA(FStmt, column, buffer, 256, &nameLength, &sqlType, &size, &digits, &nullable)))
        return false;
    name = reinterpret_cast<char *>(buffer);
    return true;
}

namespace {

// The longest prefix of at most limit bytes that does not end inside a UTF-8 sequence.
size_t Utf8Cut(const std::string &text, size_t limit) {
    if (text.size() <= limit)
        return text.size();
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace

bool TOdbcStatement::GetText(SQLUSMALLINT column, bool utf8, std::string &text, SQLRETURN &rc) {
    SQLLEN indicator = 0;
    text.clear();
    if (utf8) {
        SQLWCHAR buffer[512] = {0};
        rc = SQLGetData(FStmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        if (!OdbcOk(rc) || indicator == SQL_NULL_DATA)
            return false;
        size_t units = 0;
        while (units < 511 && buffer[units] != 0)
            ++units;
        text = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(buffer), units));
        text.resize(Utf8Cut(text, 511));
        return true;
    }
    // One byte past the 511 kept shows whether the cut would split a double-byte character.
    char buffer[513] = {0};
    rc = SQLGetData(FStmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
    if (!OdbcOk(rc) || indicator == SQL_NULL_DATA)
        return false;
    text = AnsiCutBytes(std::string_view(buffer, strnlen(buffer, 512)), 511);
    return true;
}

bool TOdbcStatement::GetDouble(SQLUSMALLINT column, double &value, SQLRETURN &rc) {
    SQLLEN indicator = 0;
    value = 0;
    rc = SQLGetData(FStmt, column, SQL_C_DOUBLE, &value, sizeof value, &indicator);
    return OdbcOk(rc) && indicator != SQL_NULL_DATA;
}

bool TOdbcStatement::GetDateTime(SQLUSMALLINT column, double &value, SQLRETURN &rc) {
    SQL_TIMESTAMP_STRUCT ts{};
    SQLLEN indicator = 0;
    value = 0;
    rc = SQLGetData(FStmt, column, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator);
    if (!OdbcOk(rc) || indicator == SQL_NULL_DATA)
        return false;
    return TryTimestampToDateTime(ts, value);
}

TColumnClass ClassifySqlType(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return TColumnClass::Text;
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return TColumnClass::Number;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        return TColumnClass::DateTime;
    default:
        if (sqlType >= 101 && sqlType <= 113)
            return TColumnClass::Number;
        return TColumnClass::Other;
    }
}

int ClassNumber(TColumnClass columnClass) {
    return columnClass == TColumnClass::DateTime ? 2 : static_cast<int>(columnClass);
}
