// Relay of named back-end services for KvHttpGate: a POST whose path ends with a service name
// is forwarded to that service over TCP on a thread of its own, and the service's reply,
// framed by the service's reply mode, becomes the HTTP reply.
#pragma once

#include "web/server/gate/WebConnection.h"

#include <string>

class TWebServer;

struct TNamedService {
    const char *PathEnd;
    int Port;
    int Mode;
};

// True when the path end names one of the six services (whatever then happens).
bool RouteNamedService(TWebServer &server, const TWebConnectionRef &connection, const std::string &pathEnd);
