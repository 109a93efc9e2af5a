// The records a store request asks for, loaded by the report's own data loader into the report
// data table, under the web server's data source. Only QUERY_SQL sections are loaded, and only a
// single SELECT statement is run: the section and the statement come from the client.
#pragma once

#include "reporthelpers/storedriver/StoreRequest.h"
#include "sheet/report/core/DataManager.h"

#include <stdexcept>
#include <string>

namespace storedriver {

class EStoreLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TStoreConnection {
    std::string Dsn, Uid, Pwd;
};

// Raises EStoreLoadError for a refused statement or a date outside the calendar, ESQLerror when
// the database fails the statement; the table then holds no record of it.
void LoadStoreRequest(const TStoreRequest &request, const TStoreConnection &connection, sheet::TDataManager &data);
// The table's stream as the reply carries it.
std::string StreamOf(const sheet::TDataManager &data);
// One SELECT (or WITH) statement that only reads, nothing after it but blanks and one ";".
bool IsSingleSelect(const std::string &sql);
// The statement of a QUERY_SQL section: from "SQL:" to the section's end; empty without one.
std::string SectionStatement(const std::vector<std::string> &lines);

} // namespace storedriver
