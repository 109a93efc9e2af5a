// DispatchHttpRequest of KvHttpGate. Paths of the services are matched by their ending, so any
// folder part may stand in front of them.
#include "web/server/gate/RequestDispatch.h"

#include "web/server/gate/AlarmRequest.h"
#include "web/server/gate/DataService.h"
#include "web/server/gate/DriverPlugins.h"
#include "web/server/gate/FileService.h"
#include "web/server/gate/ServiceRelay.h"
#include "web/server/gate/TrendHistoryService.h"
#include "web/server/gate/UploadHandlers.h"
#include "web/server/gate/ViewerSessions.h"
#include "web/server/gate/WebServer.h"

#include <strings.h>

#include <cstring>

// Routes a complete HTTP request by its method and, for a POST, by the ending of its path.
// DispatchHttpRequest hands a POST to RoutePost, which cuts out the path and offers it to one
// service after another until one answers true, then tries the fixed endings and last replies 404.
// A service that answers true has taken over the reply, so nothing further may be sent for that
// request.
bool PathEndsWith(const std::string &text, const char *suffix) {
    size_t n = std::strlen(suffix);
    // The size test comes first, as the subtraction would wrap for a text shorter than the suffix.
    // Letter case counts.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The data services; false when the path names none of them.
static bool RouteDataService(TWebServer &server, const TWebConnectionRef &c, const std::string &pathEnd) {
    // A path ending in sKvTREND00 passes the KvTREND00 test too; the longer ending is told apart
    // only when the trend request is handed over.
    bool rows = PathEndsWith(pathEnd, "KvDATA000"), spc = PathEndsWith(pathEnd, "VuRIZIRIZ");
    if (!rows && !spc && !PathEndsWith(pathEnd, "KvTREND00"))
        return false;
    // Checked after the path is recognized, so requests for other services go on to their handlers
    // even when the database is not allowed.
    if (!server.Config().DatabaseAllowed) {
        c->CloseAfterSend = true;
        server.SendResponse(c, "HTTP/1.0 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
        return true;
    }
    if (rows || spc)
        HandleDataRequest(server, c, rows ? 1 : 0);
    else
        HandleTrendRequest(server, c, PathEndsWith(pathEnd, "sKvTREND00"));
    return true;
}

static void RoutePost(TWebServer &server, const TWebConnectionRef &c) {
    const std::string &header = c->HeaderText;
    // Six skips "POST /": "POST /app/KvDATA000 HTTP/1.0" gives the path "app/KvDATA000".
    size_t end = 6;
    while (end < header.size() && header[end] != ' ' && header[end] != '\r')
        ++end;
    if (end >= header.size() || header[end] == '\r') {
        server.SendResponse(c, "HTTP/1.0 400 Bad Request\r\n\r\n"); // no HTTP version
        return;
    }
    std::string pathEnd = header.substr(6, end - 6);
    // A POST without a body is no request of any service: the client learns so at once, a relayed
    // service's with the reason it gives for every body under 4 bytes.
    if (c->ContentLength <= 0) {
        if (!RouteNamedService(server, c, pathEnd))
            server.SendResponse(c, "HTTP/1.0 400 Bad Request\r\n\r\n");
        return;
    }
    TViewerSessions &sessions = server.Sessions();
    // Evaluation stops at the first true, so the order here is the precedence between services,
    // and the plugins see only paths that the ones before them declined.
    if (sessions.HandleConnect(c, pathEnd) || sessions.HandlePolling(c, pathEnd) ||
        RouteNamedService(server, c, pathEnd) || sessions.HandleTagWrite(c, pathEnd) ||
        RouteDataService(server, c, pathEnd) || server.Plugins().Call(server, c, pathEnd))
        return;
    // None of the four alarm endings is the ending of another, so their order does not matter. The
    // first number is 1 for the LOG paths, the second 1 for those with a T before the zeros.
    if (PathEndsWith(pathEnd, "ALARMLOG00"))
        HandleAlarmRequest(server, c, 1, 0, c->Body);
    else if (PathEndsWith(pathEnd, "ALARM00"))
        HandleAlarmRequest(server, c, 0, 0, c->Body);
    else if (PathEndsWith(pathEnd, "ALARMLOGT00"))
        HandleAlarmRequest(server, c, 1, 1, c->Body);
    else if (PathEndsWith(pathEnd, "ALARMT00"))
        HandleAlarmRequest(server, c, 0, 1, c->Body);
    else if (PathEndsWith(pathEnd, "@@@USERDEF001"))
        SaveUserDefinitions(server, c);
    else if (PathEndsWith(pathEnd, "@@@LOAD_KREP"))
        SendReportFile(server, c);
    else if (PathEndsWith(pathEnd, "@@@AGRE_KREP"))
        RunReportAssistant(server, c);
    else if (PathEndsWith(pathEnd, "@@@PROXY_KREP"))
        BridgeDataEdit(server, c);
    else if (PathEndsWith(pathEnd, "@@@SAVE_TREND"))
        SaveTrendDefinition(server, c);
    else
        server.SendResponse(c, "HTTP/1.0 404 Object Not Found\r\n\r\n");
}

void DispatchHttpRequest(TWebServer &server, const TWebConnectionRef &c) {
    const std::string &header = c->HeaderText;
    if (strncasecmp(header.c_str(), "GET /", 5) == 0) {
        // Set before the handler runs, so that the handler already finds the connection in this
        // state.
        c->State = csServingGet;
        HandleGetRequest(server, c);
    } else if (strncasecmp(header.c_str(), "OPTIONS ", 8) == 0) {
        server.SendResponse(c, "HTTP/1.0 200 OK\r\nAllow: OPTIONS, GET, POST\r\nContent-Length: 0\r\n\r\n");
    } else if (strncasecmp(header.c_str(), "POST ", 5) == 0) {
        RoutePost(server, c);
    } else {
        server.SendResponse(c, "HTTP/1.0 501 Not Implemented\r\n\r\n");
    }
}
