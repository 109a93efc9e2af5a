// The points of the scatter chart: a CSV file of "label,X,Y" or "X,Y" lines, or a query over
// ODBC, the remote SQLite server (data source "*host") or the web server's SPC database
// service in a browser page. A database load always ends in a point list (empty after a
// failure), which the chart plots.
#pragma once

#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/net/UrlUtil.h"
#include "spc/charts/scatter/ScatterSettings.h"

#include <memory>
#include <stdexcept>
#include <string>

inline constexpr const char *ScatterBadDataSourceText = "SQLエラー：データソース名が不正です";
// Point labels keep this many characters.
inline constexpr size_t ScatterLabelLength = 64;

// A CSV value that is not a number; the load plots nothing.
class EScatterConvert : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The CSV text's points: the first line is a header; two-field lines are labelled by their
// running number, three-field lines by their first field; other lines are ignored.
TScatterPoints ScatterCsvPoints(const std::string &text);

struct TScatterWebRoad {
    TSiteLocation Site;
    std::string Server;
};

class TScatterLoader {
public:
    int FRemotePort = 3778;

    // webError: set when the web road fails (the panel then shows it instead of the chart).
    TScatterPoints LoadDB(const TFormat &format, TDateTime start, TDateTime end, const TScatterWebRoad *web,
                          std::string &webError);

private:
    std::unique_ptr<TRemoteSQLite3> FRemote;
};
