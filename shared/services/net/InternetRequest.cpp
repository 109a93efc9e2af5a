// HTTP/1.0 requests through platform/net. An "https" URL or port 443 goes over TLS.
#include "shared/services/net/InternetRequest.h"

#include <strings.h>

#include <chrono>
#include <thread>

namespace {

constexpr int ReceiveTimeoutMs = 600000;
constexpr int SendTries = 3;
constexpr size_t ReadBlock = 131072;

bool Secure(const TUrlInfo &info) {
    return info.port == 443 || strcasecmp(info.Scheme.c_str(), "https") == 0;
}

} // namespace

int GetDataFromInternet(const std::string &url, const void *body, size_t bodyLength, std::string *out) {
    TUrlInfo info;
    if (!CrackUrl(url, info))
        return 0;
    const bool post = bodyLength > 0;
    THttpRequest request;
    int status = 0;
    for (int attempt = 0; attempt < SendTries && status == 0; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        if (request.Send(info.HostName, info.port, post ? "POST" : "GET", info.UrlPath,
                         post ? "Content-type: application/x-www-form-urlencoded\r\n" : "", body, bodyLength,
                         ReceiveTimeoutMs, Secure(info)))
            status = request.Status();
    }
    if (status == 200 && out) {
        std::string block(ReadBlock, '\0');
        size_t n;
        while ((n = request.Read(block.data(), block.size())) > 0)
            out->append(block.data(), n);
    }
    request.Close();
    return status;
}

int HttpGetToStream(const std::string &url, std::string &stream) {
    return GetDataFromInternet(url, nullptr, 0, &stream);
}

bool OpenHttpPost(const std::string &url, const std::string &body, THttpRequest &request) {
    TUrlInfo info;
    if (!CrackUrl(url, info))
        return false;
    return request.Send(info.HostName, info.port, "POST", info.UrlPath,
                        "Accept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\nUser-Agent: Korvane/2\r\n",
                        body.data(), body.size(), -1, Secure(info));
}

std::string LoadUrlToStream(bool &inBrowser, const TSiteLocation &site, const std::string &url, std::string *fullUrl) {
    inBrowser = SiteIsWebBrowser(site);
    std::string full = ResolveAgainstPage(url, site);
    if (fullUrl)
        *fullUrl = full;
    std::string stream;
    if (HttpGetToStream(full, stream) != 200)
        stream.clear();
    return stream;
}

bool WebServerHostPort(const std::string &baseUrl, const TSiteLocation &site, std::string &host, int &port) {
    if (!TryParseHttpHostPort(baseUrl, host, port))
        return false;
    if (host.empty() && SiteIsWebBrowser(site) && !TryParseHttpHostPort(site(), host, port))
        return false;
    return !host.empty();
}

bool HttpExchange(const std::string &path, const TSiteLocation &site, std::string &data, const void *body,
                  size_t bodyLength, const std::string &baseUrl, int *status) {
    data.clear();
    if (status)
        *status = 0;
    std::string host;
    int port = 80;
    if (!WebServerHostPort(baseUrl, site, host, port))
        return false;
    std::string reply;
    int code =
        GetDataFromInternet("http://" + host + ":" + std::to_string(port) + "/" + path, body, bodyLength, &reply);
    if (status)
        *status = code;
    if (reply.size() <= 4)
        return false;
    data = reply.substr(4);
    return true;
}
