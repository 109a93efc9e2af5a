// The driver manager's system files (ODBCSYSINI) for a whole test executable: a folder holding
// the machine's drivers, whose odbc.ini the tests write with the data sources they need.
// unixODBC takes the folder once per process, so it is named before the first test runs (any
// executable that uses it) and outlasts them all.
#pragma once

#include "testing/TempFolder.h"

#include <string>

const TTempFolder &OdbcSystemFolder();
// An odbc.ini section of a SQLite data source over a database file.
std::string SqliteOdbcSource(const std::string &name, const std::string &database);
