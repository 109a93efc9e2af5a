// Statements of the controls' own SQL on a database connection: values travel as typed
// parameters where the connection binds them (ODBC: integers, texts, date-times) and as
// literals written by the caller where it cannot (the remote SQLite line protocol, numbers
// and NULL): texts with their quotes doubled, date-times as day numbers. Table names from
// a document are accepted only when they are plain identifiers.
#pragma once

#include "shared/remote/sql/AbstractSQL.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

struct TSqlNull {};
struct TSqlDateTime {
    TDateTime fValue;
};
using TSqlValue = std::variant<TSqlNull, long long, double, std::string, TSqlDateTime>;

class TSqlStatement {
public:
    // The caller's own SQL text, each "?" standing for the next value. Raises std::logic_error
    // when the counts differ.
    TSqlStatement(const std::string &sql, const std::vector<TSqlValue> &values = {});

    // The statement as it is sent to a connection that binds nothing, and as logs show it.
    std::string LiteralText() const;
    // The statement with ":Pn" markers and the name/value pairs of the bound values.
    std::string MarkedText(TSqlArgs &args) const;

private:
    struct TPart {
        std::string fSql;
        bool fbValue = false;
        TSqlValue fValue;
    };
    std::vector<TPart> FParts;
};

// The value as an SQL literal, as a connection that binds nothing is sent it.
std::string SqlLiteral(const TSqlValue &value);

// A value that is NULL unless the number is finite and below the limit.
TSqlValue NumberOrNull(double value, double limit);
// A date-time, NULL unless above 0.
TSqlValue DateOrNull(TDateTime value);

// ESQLerror with the driver's reason when db is an ODBC connection whose last statement failed
// (it answers with a flag where the other connections raise).
void ThrowOnOdbcError(TAbstractSQL &db);
// Runs the statement; ESQLerror when it fails on any kind of connection.
void ExecSqlStatement(TAbstractSQL &db, const TSqlStatement &statement);
// Runs a query and reads the first column of its first row ("" when there is none).
std::string QueryFirstField(TAbstractSQL &db, const TSqlStatement &statement);

// Letters, digits, "_", "$", "." between parts and bytes of non-ASCII characters, or one
// double-quoted identifier without quotes inside.
bool IsPlainTableName(const std::string &name);

// None for an empty DSN; a DSN beginning with "*" gives the remote SQLite server (port
// remotePort) at the host after the "*", any other an ODBC data source with the user and
// password. The caller tests Connected. Connection errors raise.
std::unique_ptr<TAbstractSQL> OpenSqlConnection(const std::string &DSN, const std::string &UID, const std::string &PWD,
                                                int remotePort);

// The catalogue's spelling of table, quoted; ESQLerror when the name is not a plain name or
// the database has no such table.
std::string CheckedTableName(TAbstractSQL &db, const std::string &table);
