// The data source of the control-line table: connected from the DSN, user and password of the
// settings ("*host" = the remote SQLite server), with the table and column lists the settings
// and SQL dialogs offer. Failures show in an error box.
#pragma once

#include "shared/remote/sql/AbstractSQL.h"

#include <memory>
#include <string>
#include <vector>

class TLineDataSource {
public:
    // Port of the remote SQLite server for a DSN beginning with "*".
    int RemotePort = 3778;

    // False (with the box) for an empty DSN or a connection that fails.
    bool ConnectDataSource(const std::string &dsn, const std::string &user, const std::string &password);
    void DisconnectDataSource();
    bool Connected() const { return FDb != nullptr; }
    TAbstractSQL &Db() { return *FDb; }
    bool Remote() const { return FRemote; }

    // The data source's tables (connects and disconnects); the box for an empty DSN.
    std::vector<std::string> ListTables(const std::string &dsn, const std::string &user, const std::string &password);
    // The columns of "select * from table" in result order, on the open connection; empty on a
    // failure or a table name that is not a plain name.
    std::vector<std::string> ListColumns(const std::string &table);

private:
    std::unique_ptr<TAbstractSQL> FDb;
    bool FRemote = false;
};

// "データソース名を選択してください"
extern const char *const NoDataSourceText;
