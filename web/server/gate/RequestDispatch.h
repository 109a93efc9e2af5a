// Routing of a complete request (DispatchHttpRequest): GET to the file service, OPTIONS, and
// POST by the ending of its path to the live sessions, named services, tag writes, the trend
// history, SPC data and data-row services, driver plug-ins and the upload and report handlers;
// everything else gets 501.
#pragma once

#include "web/server/gate/WebConnection.h"

#include <string>

class TWebServer;

void DispatchHttpRequest(TWebServer &server, const TWebConnectionRef &connection);

// True when text ends with suffix (case-sensitive), as every path ending is compared.
bool PathEndsWith(const std::string &text, const char *suffix);
