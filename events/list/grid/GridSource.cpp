// Choosing and connecting the grid's source. Document texts go into the ODBC connection string
// as attribute values that cannot add attributes of their own.
#include "events/list/grid/GridSource.h"

#include "shared/remote/sql/RemoteSL3.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/LocalODBC.h"

// The browser case is tested first, so inside a page a DSN beginning with "*" is not looked at.
// Each branch sets its connection's fields before it calls Connect.
std::unique_ptr<TAbstractSQL> OpenGridSource(const TEvGridParam &settings, const TGridSourceSite &site) {
    if (site.fbInWeb) {
        auto web = std::make_unique<TWebDB>();
        web->fbWebUnicode = settings.fbWebUnicode;
        web->fClientSite = site.fClientSite;
        web->Connect(site.fHttpServer.empty() ? site.fFilename : site.fHttpServer);
        return web;
    }
    if (!settings.fDBDsn.empty() && settings.fDBDsn[0] == '*') {
        auto remote = std::make_unique<TRemoteSQLite3>();
        remote->fServerPort = site.fRemotePort;
        // The "*" is only a mark and is cut off: "*host1" connects to "host1".
        remote->Connect(settings.fDBDsn.substr(1));
        return remote;
    }
    auto odbc = std::make_unique<TLocalODBC>();
    // Each value is converted on its own and the separators are added outside, so a ";" in a DSN,
    // user or password stays within its value.
    odbc->Connect("DSN=" + OdbcAttributeValue(settings.fDBDsn) + ";UID=" + OdbcAttributeValue(settings.FDBUid) +
                  ";PWD=" + OdbcAttributeValue(settings.FDbPwd));
    return odbc;
}

std::string GridSourceFailure(const TAbstractSQL &source, const std::string &name) {
    // The pointer form of the cast gives null for the other kinds of source, which then get the
    // general text below.
    if (const auto *odbc = dynamic_cast<const TLocalODBC *>(&source); odbc && !odbc->fErrorInfo.ErrorMsg.empty())
        return "data source \"" + name + "\" cannot be opened: " + odbc->fErrorInfo.ErrorMsg;
    return "data source \"" + name + "\" does not answer";
}

void SetReconnect(TAbstractSQL &source) {
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&source))
        odbc->fbRecconnect = true;
}

void RunGridQuery(TAbstractSQL &source, const std::string &sql, int max) {
    source.Exec(sql, max);
    // ODBC reports a failed statement through the flag, so it must be read right after Exec,
    // before another statement runs.
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&source); odbc && odbc->fbError)
        throw ESQLerror(odbc->fErrorInfo.ErrorMsg.empty() ? "ODBC Exec error" : odbc->fErrorInfo.ErrorMsg);
}
