// A report-data request of the web server's store driver: the template's query section, the
// table, the report type, the two dates, a parameter, the column list, an SQL text and the
// values of its "?" markers (SqlValueBytes.h). Little-endian; a string is a 32-bit byte count
// and that many UTF-8 bytes. A request that ends after the SQL text has no values.
#pragma once

#include "shared/services/db/SqlStatement.h"
#include "sheet/report/data/ReportKind.h"

#include <string>
#include <vector>

namespace storedriver {

struct TStoreRequest {
    std::string Query, Table;
    std::int32_t Type = 0;
    double Date1 = 0, Date2 = 0;
    std::string Param, Columns, Sql;
    std::vector<TSqlValue> Values;
};

// False, with the cause in error, when the request was cut short or a value's kind is unknown;
// the fields read so far are kept.
bool ReadStoreRequest(const std::string &bytes, TStoreRequest &request, std::string &error);
std::string WriteStoreRequest(const TStoreRequest &request);

// Report types other than daily, monthly and annual pass on as repNone.
sheet::TRepType RequestRepType(std::int32_t type);
// Lines split at CR LF (a lone LF also ends a line); no empty line after the last break.
std::vector<std::string> SplitLines(const std::string &text);
// The values of DSN, UID and PWD of a connection text ("DSN=a;UID=b;PWD=c"), names in any case.
void ReadConnectText(const std::string &text, std::string &dsn, std::string &uid, std::string &pwd);

} // namespace storedriver
