// The data source of the event grid: the web server's database service inside a browser page,
// the remote SQLite server for a DSN beginning with "*", an ODBC data source otherwise.
#pragma once

#include "events/list/grid/EvGridParam.h"
#include "shared/remote/sql/AbstractSQL.h"
#include "shared/services/net/UrlUtil.h"

#include <memory>
#include <string>

struct TGridSourceSite {
    bool fbInWeb = false;
    std::string fHttpServer;
    std::string fFilename; // the document's address, used when fHttpServer is empty
    TSiteLocation fClientSite;
    int fRemotePort = 3778; // port of the remote SQLite server
};

// A new connection, asked to connect; the caller tests Connected. Connection errors raise.
std::unique_ptr<TAbstractSQL> OpenGridSource(const TEvGridParam &settings, const TGridSourceSite &site);
// What the grid says of a source named name that did not connect: an ODBC source that cannot be
// opened (one that does not exist among them) with the driver's reason, a server that does not
// answer as such.
std::string GridSourceFailure(const TAbstractSQL &source, const std::string &name);
// ODBC sources reconnect a broken connection before the next statement.
void SetReconnect(TAbstractSQL &source);
// Exec that raises ESQLerror with the source's message for a failed statement, on every source
// (ODBC keeps its failures in an error flag).
void RunGridQuery(TAbstractSQL &source, const std::string &sql, int max);
