// What the SPC charts share about their database queries: a query text is one or more
// statements, each followed by a line "---"; ":tfrom" and ":tto" stand for the chart's period,
// given to ODBC (":tto" bound, ":tfrom" as a time-stamp escape) and written as
// "#yyyy/mm/dd hh:nn:ss#" for the remote SQLite server. Also the error box every chart form shows its user.
#pragma once

#include "platform/system/DateTime.h"

#include <string>
#include <vector>

class TLocalODBC;

// The statements of a query text: each ends at a "---", which is skipped with the line break
// after it; text after the last "---" is no statement.
std::vector<std::string> SplitChartStatements(const std::string &sql);
// The statement for the remote SQLite server: ":tto" and ":tfrom" as "#yyyy/mm/dd hh:nn:ss#".
std::string RemoteChartStatement(const std::string &statement, TDateTime start, TDateTime end);
// Runs the statement over ODBC, ":tto" bound to the end and ":tfrom" to the start. Failures as
// ExecWP: fbError and fErrorInfo.
void ExecOdbcChartStatement(TLocalODBC &db, const std::string &statement, TDateTime start, TDateTime end);
// A period text "start,end" with dates, or "start,days": the last part and the one before it.
// False when a part does not read.
bool ParseChartPeriod(const std::string &text, TDateTime &start, TDateTime &end);

// The query text with a line "---" appended unless the text before its trailing CR LF pairs
// already ends with one; an empty text stays empty.
std::string ClosedChartQuery(std::string sql);

// The chart's error box ("エラーメッセージ", OK, error icon).
void ChartError(const std::string &text);
// The same box for a document or data the chart cannot read; the text, with the detail (the
// data source, the driver's reason) when there is one, also goes to the program holding the chart.
void ChartDataError(const std::string &text, const std::string &detail = {});
