// The route by which what a control could not read (its document, its data source, a table)
// reaches the program that holds it. The control shows the text where it reports (its status
// line or message box) and passes it here; the program's handler takes it on: KvControlHost and
// KvHistView write it on standard error and, under --snapshot, end with a failure. Without a
// handler the text goes to the debug trace. Each text is passed on once per process, so a
// chart that retries every minute does not repeat itself.
#pragma once

#include <functional>
#include <string>

void ReportProblem(const std::string &text);

using TProblemHandler = std::function<void(const std::string &text)>;
// An empty handler brings back the debug trace; the texts already passed on are forgotten.
void SetProblemHandler(TProblemHandler handler);

// The connection text of an ODBC or remote source as a user may see it: the data source name
// (or the driver and database of a DSN-less text), never the user's password.
std::string DataSourceLabel(const std::string &connection);
