// The driver manager's system files (ODBCSYSINI) for a whole test executable: a folder holding
// the machine's drivers, whose odbc.ini the tests write with the data sources they need.
// unixODBC takes the folder once per process, so it is named before the first test runs (any
// executable that uses it) and outlasts them all.
#pragma once

#include "testing/TempFolder.h"

#include <string>

const TTempFolder &OdbcSystemFolder();
// base with a number no earlier call of the process gave: the driver manager keeps what it read
// of a data source for the process, so a test that writes its own source names a new one.
std::string UniqueDataSourceName(const std::string &base);
// An odbc.ini section of a SQLite data source over a database file.
std::string SqliteOdbcSource(const std::string &name, const std::string &database);
