// The history connection of the report and its meter dialog: the web server's database service
// inside a browser page, else the data source of the settings.
#pragma once

#include "energy/report/EnergySettings.h"
#include "platform/com/ClientSite.h"
#include "shared/remote/sql/AbstractSQL.h"

#include <memory>
#include <string>

namespace Energy {

// Null when no data source is named; the connection may still be unconnected.
std::unique_ptr<TAbstractSQL> OpenReportConnection(const TEnergySettings &settings, bool inWeb,
                                                   const std::shared_ptr<TClientSite> &site,
                                                   const std::string &httpServer, const std::string &webFile);

} // namespace Energy
