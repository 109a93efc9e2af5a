// The database holder of a trend chart: one SQL connection, ODBC for a data source name or the
// remote SQLite server for a name that starts with "*".
#pragma once

#include "shared/remote/sql/AbstractSQL.h"

#include <memory>
#include <string>

class TKvChartDB {
public:
    TKvChartDB() = default;
    ~TKvChartDB();
    TKvChartDB(const TKvChartDB &) = delete;
    TKvChartDB &operator=(const TKvChartDB &) = delete;

    std::unique_ptr<TAbstractSQL> fDatabase;
    // Port of the remote SQLite server; sites and tests with another port set it.
    int fRemotePort = 3778;

    // Replaces the connection; an empty dsn leaves none. Failures leave Connected false.
    void DoConnect(const std::string &dsn, const std::string &uid, const std::string &pwd);
    void DisConnect();
    bool Connected() const;
    bool IsRemote() const;
    void GetTableNames(TStringList &list);
    void GetColumnNames(const std::string &table, TStringList &list);
};
