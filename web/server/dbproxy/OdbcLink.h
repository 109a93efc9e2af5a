// The proxy's one ODBC connection (unixODBC) and the statement handle its requests run on.
// Failures are sorted into those the request answers with the error reply and those that
// mean the connection is gone, after which the program ends and the web server restarts it.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>

class TOdbcLink {
public:
    TOdbcLink() = default;
    ~TOdbcLink() { Disconnect(); }
    TOdbcLink(const TOdbcLink &) = delete;
    TOdbcLink &operator=(const TOdbcLink &) = delete;

    // Environment (ODBC 3), connection read/write, driver cursors, no prompting.
    bool Connect(const std::string &connectString);
    void Disconnect();
    bool Connected() const { return FDbc != SQL_NULL_HDBC; }
    SQLHDBC Handle() const { return FDbc; }
    const std::string &LastError() const { return FLastError; }
    // True when the driver has wide functions of its own. Without them the driver manager
    // narrows wide texts unit by unit, so UTF-8 texts go to such a driver through the ANSI calls.
    bool WideDriver() const { return FWideDriver; }

private:
    SQLHENV FEnv = SQL_NULL_HENV;
    SQLHDBC FDbc = SQL_NULL_HDBC;
    std::string FLastError;
    bool FWideDriver = true;
};

// How a request that touched the database ended.
enum class TExecOutcome {
    Answered, // the reply holds what the client gets (the error reply included)
    Fatal,    // the connection is unusable: the program ends without a reply
};

// A statement handle freed on scope exit, with the calls the executors share. UTF-8 mode
// passes texts through the wide calls; otherwise the bytes go through the ANSI calls unchanged.
class TOdbcStatement {
public:
    explicit TOdbcStatement(const TOdbcLink &link);
    // The calls of UTF-8 mode: wide ones when the driver has them.
    ~TOdbcStatement();
    TOdbcStatement(const TOdbcStatement &) = delete;
    TOdbcStatement &operator=(const TOdbcStatement &) = delete;

    bool Valid() const { return FStmt != SQL_NULL_HSTMT; }
    SQLHSTMT Handle() const { return FStmt; }

    SQLRETURN ExecDirect(const std::string &text, bool utf8);
    SQLRETURN Prepare(const std::string &text, bool utf8);
    // True when the last failure says the connection itself is lost (SQLSTATE class 08) or
    // the handle is invalid: such a failure is fatal, any other one answers the error reply.
    bool ConnectionLost(SQLRETURN rc) const;
    // The column's name (UTF-8 in UTF-8 mode) and its SQL data type.
    bool Describe(SQLUSMALLINT column, bool utf8, std::string &name, SQLSMALLINT &sqlType);
    // The text of a column cut to 511 bytes (never inside a UTF-8 sequence in UTF-8 mode);
    // false for NULL. rc receives the driver's result.
    bool GetText(SQLUSMALLINT column, bool utf8, std::string &text, SQLRETURN &rc);
    bool GetDouble(SQLUSMALLINT column, double &value, SQLRETURN &rc);
    // The value as an OLE automation date, fractions of a second dropped.
    bool GetDateTime(SQLUSMALLINT column, double &value, SQLRETURN &rc);

private:
    bool Wide(bool utf8) const { return utf8 && FWideDriver; }

    SQLHSTMT FStmt = SQL_NULL_HSTMT;
    bool FWideDriver = true;
    std::u16string FWide;
};

bool OdbcOk(SQLRETURN rc);
// "error" in the sense of the reply rules: SQL_ERROR or SQL_INVALID_HANDLE.
bool OdbcFailed(SQLRETURN rc);

// The class number written with "*" and used for fetching: 3 text, 2 number or date-time,
// 0 for every other type (always an empty cell).
enum class TColumnClass { Other = 0, Number = 2, Text = 3, DateTime = 4 };
TColumnClass ClassifySqlType(SQLSMALLINT sqlType);
int ClassNumber(TColumnClass columnClass);
