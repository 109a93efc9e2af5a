// Statements of the SPC tools on their data source: over ODBC the values are bound; the remote
// SQLite server takes statement text only, so there they are written as literals (texts quoted
// with their quotes doubled, numbers with '.', date-times as "#yyyy/mm/dd hh:nn:ss#").
#pragma once

#include "shared/services/db/SqlStatement.h"

#include <string>
#include <vector>

// The statement with each "?" replaced by the literal of its value, as the remote server takes it
// and as the tools' messages show it.
std::string RemoteStatementText(const std::string &sql, const std::vector<TSqlValue> &values);
// Runs the statement on either kind of connection; ESQLerror (ODBC: the driver's reason) on a
// failure. The result is left open for the caller to fetch and Final.
void RunToolStatement(TAbstractSQL &db, const std::string &sql, const std::vector<TSqlValue> &values);
bool IsRemoteConnection(TAbstractSQL &db);
// Rows of the table whose PTIME is before the limit; failures are ignored.
void DeleteRowsBefore(TAbstractSQL &db, const std::string &table, TDateTime limit);
