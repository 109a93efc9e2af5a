// TParetoLoader: the rows of a Pareto chart from its database query (the web server's SPC
// database service in a browser page, the remote SQLite server for a data source "*host",
// else an ODBC data source) or from a CSV file, summed per item code over the period.
#pragma once

#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/net/UrlUtil.h"
#include "spc/charts/common/ChartQuery.h"
#include "spc/charts/pareto/ParetoPlot.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The longest code a database row keeps, in characters.
inline constexpr size_t ParetoCodeLength = 64;

// Where a web load goes: the hosting page and the web server address.
struct TParetoWebRoad {
    TSiteLocation Site;
    std::string Server;
};

struct TParetoQuery {
    std::string DataSource;
    std::string Login;
    std::string Password;
    std::string SQL;
    TDateTime Start = 0;
    TDateTime End = 0;
};

class TParetoLoader {
public:
    // The remote SQLite server's port; tests set their server's.
    int FRemotePort = 3778;

    // The items of the query, or none when the load ended with a message (the chart stays).
    // web: the web road when hosted in a browser page; a failed request sets webError.
    std::optional<TParetoItems> QueryDatabase(const TParetoQuery &query, const TParetoWebRoad *web,
                                              std::string &webError);
    // The items of the CSV file's lines inside the period; none when the file is missing.
    std::optional<TParetoItems> ReadCSVFile(const std::string &path, TDateTime start, TDateTime end);

private:
    std::optional<TParetoItems> QueryWeb(const TParetoQuery &query, const TParetoWebRoad &web, std::string &error);
    std::optional<TParetoItems> QueryRemote(const TParetoQuery &query);
    std::optional<TParetoItems> QueryOdbc(const TParetoQuery &query);

    std::unique_ptr<TRemoteSQLite3> FRemote;
};
