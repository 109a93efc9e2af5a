// The driver manager's files for a whole test executable: a folder holding the machine's drivers
// (ODBCSYSINI), whose odbc.ini the tests write with the system data sources they need, and the
// user data sources (ODBCINI, user.ini there). unixODBC takes the folder once per process, so both
// are named before the first test runs (any executable that uses them) and outlast them all.
#pragma once

#include "testing/TempFolder.h"

#include <string>

const TTempFolder &OdbcSystemFolder();
// base with a number no earlier call of the process gave: the driver manager keeps what it read
// of a data source for the process, so a test that writes its own source names a new one.
std::string UniqueDataSourceName(const std::string &base);
// An odbc.ini section of a SQLite data source over a database file.
std::string SqliteOdbcSource(const std::string &name, const std::string &database);
// Adds a user data source with the attributes ("Driver=...\n" lines) and answers its name: the
// stem and a number no other data source of the run has, so no test reaches another one's
// database by a name the driver manager or a driver already knows.
std::string AddUserOdbcSource(const std::string &stem, const std::string &attributes);
// The same for a SQLite database file.
std::string AddSqliteUserSource(const std::string &stem, const std::string &database);
