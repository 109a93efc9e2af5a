// Report documents on demand for KvHttpGate: a GET of "REP_" + report name + date + extension
// is answered from the cache folder when made within the last minute, else the report
// assistant KvRepAst makes it on a report thread, one report at a time.
#pragma once

#include "web/server/gate/WebConnection.h"

#include <ctime>
#include <string>

class TWebServer;

struct TReportKind {
    const char *Extension;
    int Kind;
    char Option;
    const char *ContentTypeLine;
};

// Splits "REP_<name><yyyymmdd><ext>": false for an unknown extension, a name that is not
// plain, or a date that is not a calendar date.
bool TryParseReportName(const std::string &requested, std::string &reportName, std::string &dateText,
                        const TReportKind *&kind);

// True when it answered (from the cache or by a report thread); false lets the GET go on.
bool HandleReportRequest(TWebServer &server, const TWebConnectionRef &connection, const std::string &decodedPath);

// Deletes the "REP_*" files (in any letter case) of the folder that are 60 seconds old or more at now.
void PurgeReportCache(const std::string &folder, time_t now = ::time(nullptr));

// The report assistant: the registry's "Software\Ryx\Korvane\Net" "path" + "KvRepAst".
std::string ReportAssistantPath();
