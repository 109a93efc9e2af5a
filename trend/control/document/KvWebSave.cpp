// The web save of the trend definition.
#include "trend/control/document/KvWebSave.h"

#include "platform/net/HttpClient.h"
#include "platform/system/CodePage.h"
#include "shared/services/net/InternetRequest.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/document/KvTrendDef.h"

namespace {

// How long a server that took the definition may keep the connection before the chart goes on.
constexpr int WebSaveReplyWaitMs = 30000;

} // namespace

std::string BuildWebSaveBody(const std::string &name, const std::string &document) {
    std::string path = name;
    if (name.find(':') != std::string::npos) {
        TUrlInfo info;
        path = CrackUrl(name, info) ? info.UrlPath : std::string();
    }
    for (char &c : path)
        if (c == '/')
            c = '\\';
    std::u16string wide = Utf8ToUtf16(path + "\t");
    std::string body;
    for (char16_t ch : wide) {
        body += static_cast<char>(ch & 0xFF);
        body += static_cast<char>(ch >> 8);
    }
    return body + document;
}

bool SaveToWeb(TKvChart &chart, const TKvDefLinks &links, const TSiteLocation &site, const std::string &name) {
    std::string body = BuildWebSaveBody(name, SaveToText(chart, links));
    std::string host;
    int port = 0;
    if (!WebServerHostPort(chart.FHTTPServ.empty() ? name : chart.FHTTPServ, site, host, port))
        return false;
    // Sent once: the web server keeps the definition and closes without a reply, which a
    // request retried while no status came would take for a failure and post twice more,
    // holding the window for the pauses between.
    THttpRequest request;
    request.Send(host, port, "POST", "/@@@SAVE_TREND", "Content-type: application/x-www-form-urlencoded\r\n",
                 body.data(), body.size(), WebSaveReplyWaitMs, port == 443);
    return request.RequestSent();
}
