/*
 * Decides by inWeb alone: a browser page never consults the data source settings, and any other
 * host ignores the site and both web names.
 */
#include "energy/report/ReportConnection.h"

#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/SqlConnection.h"

namespace Energy {

std::unique_ptr<TAbstractSQL> OpenReportConnection(const TEnergySettings &settings, bool inWeb,
                                                   const std::shared_ptr<TClientSite> &site,
                                                   const std::string &httpServer, const std::string &webFile) {
    if (inWeb) {
        auto web = std::make_unique<TWebDB>();
        // The lambda shares ownership of the site, so the connection can still ask for the page
        // address after this function returns.
        web->fClientSite = [site] { return site ? site->Location() : std::string(); };
        web->Connect(httpServer.empty() ? webFile : httpServer);
        return web;
    }
    return CreateSQLConnection(settings.fstrDBDSN, settings.fstrDBUID, settings.fstrDBPWD);
}

} // namespace Energy
