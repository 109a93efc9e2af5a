// The SRC of a chart panel: a local path, or in a browser page a document fetched through the
// page, which is read from a private temporary file (in the system's temporary folder, name
// prefix "XML") deleted once it was read.
#pragma once

#include "platform/com/ClientSite.h"

#include <functional>
#include <memory>
#include <string>

// Writes text and a line break to a new temporary file, runs read on its path and deletes it.
void ReadThroughTemporaryFile(const std::string &text, const std::function<void(const std::string &)> &read);
// Reads src with read(path, shown): in a browser page (the site says so) the fetched document
// through a temporary file, shown by the address it came from; otherwise the path, resolved
// beside the host's location when there is a site, shown as itself.
void LoadChartSource(const std::shared_ptr<TClientSite> &site, const std::string &src,
                     const std::function<void(const std::string &path, const std::string &shown)> &read);
