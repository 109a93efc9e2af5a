// The web hosting utilities of the energy, grid and Gantt controls: whether the control sits in
// a browser page, and fetching its settings document relative to that page.
#pragma once

#include "platform/com/ClientSite.h"

#include <memory>
#include <optional>
#include <string>

// True when the site leads to a web browser page.
bool IsInWebBrowser(const std::shared_ptr<TClientSite> &site);

// The whole body of a successful (200) GET; nothing when no server answered, the address does
// not parse or the server answered with an error page, so that an error page never loads as a
// document.
std::optional<std::string> DownloadUrl(const std::string &url);

// The address fetched for a file name: a name with a host, or any name without a browser page,
// unchanged; otherwise the page's scheme, "://", host, ":port" when the page names one, the
// page's folder (with its slashes) and the name as given.
std::string WebFileUrl(const std::shared_ptr<TClientSite> &site, const std::string &fileName);

// Downloads WebFileUrl of the name; inWeb receives IsInWebBrowser of the site.
std::optional<std::string> OpenWebFile(bool &inWeb, const std::shared_ptr<TClientSite> &site,
                                       const std::string &fileName);
