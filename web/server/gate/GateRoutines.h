// Small shared pieces of KvHttpGate: formatted debugger output, the order of time-stamped
// records and the report of an ODBC failure to the host's log.
#pragma once

#include <sql.h>

#include <string>

class TWebServer;

// Formats into 4096 bytes (longer text is cut) and writes it to the debugger output.
void DebugPrint(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatDebugText(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Records that begin with an 8-byte double: 0 equal, 1 first greater, -1 first smaller.
int CompareTimeRecords(const void *a, const void *b);

// For a failure code: one log line "error " + context + the driver's message, answer 1;
// success codes write nothing and answer 0.
int ReportSqlError(TWebServer &server, SQLRETURN code, const std::string &context, SQLHENV env, SQLHDBC dbc,
                   SQLHSTMT stmt);
