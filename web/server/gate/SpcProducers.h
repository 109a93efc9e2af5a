// The producers of the SPC data service over the server's ODBC connection: key sums for the SPC
// charts (kinds 0, 1, 3) and values grouped by time (kind 2).
#pragma once

#include "web/server/gate/DataService.h"

#include <sql.h>

#include <string>

class TWebServer;

// The pairs of one time-group request: at most this many values are read.
constexpr size_t SpcTimeGroupLimit = 60000;

// Kind 0: per key the sum of the value column; kind 1: per key the sums of two value columns;
// kind 3: every row as its own record. Keys in order of first appearance. False when a binding,
// execution or read failed (logged).
bool SpcKeySums(TWebServer &server, const TDataRequest &request, SQLHSTMT stmt, SQL_TIMESTAMP_STRUCT &from,
                SQL_TIMESTAMP_STRUCT &to, std::string &data);

// Kind 2: every non-NULL value of the columns after the time column, grouped by equal times in
// ascending time.
bool SpcTimeGroups(TWebServer &server, const TDataRequest &request, SQLHSTMT stmt, SQL_TIMESTAMP_STRUCT &from,
                   SQL_TIMESTAMP_STRUCT &to, std::string &data);
