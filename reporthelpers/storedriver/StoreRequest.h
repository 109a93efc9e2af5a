// A report-data request of the web server's store driver: the template's query section, the
// table, the report type, the two dates, a parameter, the column list and an SQL text.
// Little-endian; a string is a 32-bit byte count and that many UTF-8 bytes.
#pragma once

#include "reporthelpers/storedriver/DataManager.h"

#include <string>
#include <vector>

namespace storedriver {

struct TStoreRequest {
    std::string Query, Table;
    std::int32_t Type = 0;
    double Date1 = 0, Date2 = 0;
    std::string Param, Columns, Sql;
};

// Fields missing at the end read as 0 or empty; a string whose count runs past the end ends
// the reading there. False, with the cause in error, when the request was cut short.
bool ReadStoreRequest(const std::string &bytes, TStoreRequest &request, std::string &error);
std::string WriteStoreRequest(const TStoreRequest &request);

// Report types other than daily, monthly and annual pass on as repNone.
TRepType RequestRepType(std::int32_t type);
// Lines split at CR LF (a lone LF also ends a line); no empty line after the last break.
std::vector<std::string> SplitLines(const std::string &text);
// The values of DSN, UID and PWD of a connection text ("DSN=a;UID=b;PWD=c"), names in any case.
void ReadConnectText(const std::string &text, std::string &dsn, std::string &uid, std::string &pwd);

} // namespace storedriver
