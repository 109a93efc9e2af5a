// The report data loader as the store driver carries it: the query section of a report
// template names how the records are loaded; "QUERY_SQL" runs its statement (or the one the
// request gives) for the report's period against the server's database and fills a data
// manager. Only a single SELECT statement is run: the statement comes from the client.
#pragma once

#include "reporthelpers/storedriver/DataManager.h"
#include "shared/services/db/SqlStatement.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace storedriver {

class EDbLoaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TDbLoader {
public:
    // When set, these replace the connection a query section names.
    bool fbExternalDSN = false;
    std::string fExternalDSN, fExternalUID, fExternalPWD;

    // The request's SQL text (when not empty) replaces the section's, its "?" markers bound to
    // the values. Raises EDbLoaderError when the statement is refused, ESQLerror or
    // std::logic_error (values that do not match the markers) when the database fails it.
    void DoNotify(const std::string &table, TRepType type, TDateTime date1, TDateTime date2, const std::string &param,
                  const std::vector<std::string> &query, const std::vector<std::string> &columns, TDataManager &data,
                  const std::string &sql, const std::vector<TSqlValue> &values);
};

// The period a report of this type covers for the two dates: [start, end); EDbLoaderError for
// dates outside the calendar.
void ReportPeriod(TRepType type, TDateTime date1, TDateTime date2, TDateTime &start, TDateTime &end);
// "{ts 'yyyy-mm-dd hh:nn:ss'}".
std::string TimestampLiteral(TDateTime value);
// One SELECT (or WITH) statement, nothing after it but blanks and one ";".
bool IsSingleSelect(const std::string &sql);

} // namespace storedriver
