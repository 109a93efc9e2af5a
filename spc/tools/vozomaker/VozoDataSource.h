// The generator's data source: a user data source of the SQLite ODBC driver for its database
// file, made through unixODBC's installer in the file the user's data sources live in
// ($ODBCINI when set), never the machine's.
#pragma once

#include <string>

inline constexpr const char *KVozoDsn = "KorSPC_Vozo";
inline constexpr const char *KVozoDriver = "SQLite3";

// Adds or updates the user data source dsn for the database file; false with the installer's
// reason when it cannot.
bool CreateUserDataSource(const std::string &dsn, const std::string &database, std::string &error);
