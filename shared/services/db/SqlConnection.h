// The history connection a control's settings name: a data source name starting with "*" is
// the remote SQLite server (the rest names its host), any other the ODBC data source of that
// name.
#pragma once

#include "shared/remote/sql/AbstractSQL.h"

#include <memory>
#include <string>

// Null for an empty name. The connection is returned connected or not (Connected tells).
std::unique_ptr<TAbstractSQL> CreateSQLConnection(const std::string &dataSource, const std::string &user,
                                                  const std::string &password);
