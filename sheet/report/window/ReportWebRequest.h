// The report-data request of web mode: the body posted for one table to the web server's
// "KorDashCmd" path, and the reply as the data table's stream. Integers little-endian; a text
// is its int32 byte length and that many UTF-8 bytes. The query's values follow its text
// (SqlValueBytes.h), so that the server binds them rather than reading them as SQL.
#pragma once

#include <string>
#include <vector>

#include "platform/system/DateTime.h"
#include "shared/services/net/UrlUtil.h"
#include "sheet/report/data/DbLoader.h"

namespace sheet {

// Definition lines and columns each end with CR LF.
std::string WebRequestBody(const std::vector<std::string> &definition, const std::string &table, int repType,
                           TDateTime date1, TDateTime date2, const std::string &parameter,
                           const std::vector<std::string> &columns, const TReportQuery &query);

// Posts the body to the server that httpServer names (else the hosting page's). The reply
// without its first four bytes, behind their int32 length, as the data table reads it; empty
// when the request failed or the reply had nothing after those bytes.
std::string WebRequestStream(const TSiteLocation &site, const std::string &httpServer, const std::string &body);

} // namespace sheet
