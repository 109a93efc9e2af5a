// HTTP/1.0 requests through platform/net. An "https" URL or port 443 goes over TLS.
#include "shared/services/net/InternetRequest.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include <chrono>
#include <thread>

namespace {

// Ten minutes, in milliseconds.
constexpr int ReceiveTimeoutMs = 600000;
constexpr int SendTries = 3;
constexpr size_t ReadBlock = 131072;
// GetDataFromInternet and LoadUrlBounded put this text into their reasons and ReplyWasCut looks
// for it, so the wording must stay in this one constant and out of other messages.
constexpr const char *CutText = " was cut after ";

// %g drops needless zeros: 1500 gives "1.5 s" and 2000 gives "2 s".
std::string SecondsText(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", ms / 1000.0);
    return text;
}

// Port 443 means TLS even when the scheme is http, and the scheme is compared without regard to
// case.
bool Secure(const TUrlInfo &info) {
    return info.port == 443 || strcasecmp(info.Scheme.c_str(), "https") == 0;
}

} // namespace

// Returns the HTTP status, or 0 when there is no usable reply: a bad address, no answer, or a body
// too long or cut short. With out null the body is not read, and 200 then says nothing about
// whether it would have come whole.
int GetDataFromInternet(const std::string &url, const void *body, size_t bodyLength, std::string *out,
                        std::string *why, size_t maxBytes) {
    TUrlInfo info;
    if (!CrackUrl(url, info)) {
        if (why)
            *why = "not an address: " + url;
        return 0;
    }
    // The body length alone picks the method, so a POST with an empty body cannot be sent from
    // here.
    const bool post = bodyLength > 0;
    THttpRequest request;
    int status = 0;
    // Only a missing answer is tried again. Any status, an error such as 500 too, ends the loop,
    // so a request the server has answered is not repeated.
    for (int attempt = 0; attempt < SendTries && status == 0; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        if (request.Send(info.HostName, info.port, post ? "POST" : "GET", info.UrlPath,
                         post ? "Content-type: application/x-www-form-urlencoded\r\n" : "", body, bodyLength,
                         ReceiveTimeoutMs, Secure(info)))
            status = request.Status();
    }
    const std::string server = info.HostName + ":" + std::to_string(info.port);
    if (status == 0) {
        // A server that is not there is said as such, not as one that kept silent.
        if (why)
            *why = !request.ConnectError().empty() ? request.ConnectError() : "no reply from " + server;
        return 0;
    }
    if (status != 200) {
        if (why)
            *why = "status " + std::to_string(status) + " from " + server;
        return status;
    }
    if (out) {
        // The reply is collected here first, so out stays untouched unless the whole body arrived.
        std::string body;
        if (!ReadBodyWithin(request, maxBytes, body)) {
            if (why)
                *why = ReplyTooLongText(server, maxBytes);
            return 0;
        }
        // A body cut by a reset, a time-out or an early close is no reply: its part is dropped.
        if (!request.BodyWhole()) {
            // With an announced length this reads like "the reply from host:80 was cut after 500
            // of 1200 bytes"; without one the "of 1200" is left out.
            if (why)
                *why = "the reply from " + server + CutText + std::to_string(body.size()) +
                       (request.ContentLength() >= 0 ? " of " + std::to_string(request.ContentLength()) : "") +
                       " bytes";
            // The server did say 200, but 0 keeps callers that compare with 200 from taking a
            // partial reply.
            return 0;
        }
        // Adds to what out already holds; a caller who wants only this reply passes an empty
        // string.
        out->append(body);
    }
    return status;
}

// False means only that the bound was passed. The loop also ends normally when the connection
// breaks, so after true the caller still has to ask BodyWhole().
bool ReadBodyWithin(THttpRequest &request, size_t maxBytes, std::string &body) {
    body.clear();
    // A server that never ends its body, or announces more than may be held, must not fill the
    // memory: past the bound the reply is refused.
    if (request.ContentLength() > static_cast<long long>(maxBytes))
        return false;
    std::string block(ReadBlock, '\0');
    size_t n;
    while ((n = request.Read(block.data(), block.size())) > 0) {
        // The check comes before the append, so body never grows past the bound. A reply of
        // exactly maxBytes is accepted.
        if (body.size() + n > maxBytes) {
            body.clear();
            return false;
        }
        body.append(block.data(), n);
    }
    return true;
}

std::string ReplyTooLongText(const std::string &server, size_t maxBytes) {
    return "the reply from " + server + " is longer than " + std::to_string(maxBytes) + " bytes";
}

int HttpGetToStream(const std::string &url, std::string &stream, std::string *why) {
    return GetDataFromInternet(url, nullptr, 0, &stream, why);
}

bool ReplyWasCut(const std::string &why) {
    return why.find(CutText) != std::string::npos;
}

// Sends once, without a retry, and leaves the reply unread in request. True does not mean the
// server agreed: the caller checks Status() itself, as DoPost and DoRequst do.
bool OpenHttpPost(const std::string &url, const std::string &body, THttpRequest &request) {
    TUrlInfo info;
    if (!CrackUrl(url, info))
        return false;
    return request.Send(info.HostName, info.port, "POST", info.UrlPath,
                        "Accept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\nUser-Agent: Korvane/2\r\n",
                        body.data(), body.size(), -1, Secure(info));
}

// Any failure gives an empty string, just like an empty page. fullUrl is filled in before the
// load, so it is set even then.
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

// Unlike GetDataFromInternet, this puts one time limit over everything: the tries, the pauses
// between them and the body. On failure body is empty and why is set.
bool LoadUrlBounded(const TSiteLocation &site, const std::string &url, size_t maxBytes, int waitMs, std::string &body,
                    std::string &why) {
    body.clear();
    const std::string full = ResolveAgainstPage(url, site);
    TUrlInfo info;
    if (!CrackUrl(full, info)) {
        why = "not an address: " + full;
        return false;
    }
    // The steady clock keeps the limit right when the system time is changed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // Stops at 0 instead of going negative, since -1 is the value ThttpSend passes to SetDeadline
    // once its wait is over.
    auto left = [&] {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count()));
    };
    THttpRequest request;
    int status = 0;
    for (int attempt = 0; attempt < SendTries && status == 0 && left() > 0; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(1000, left())));
        // Each try gets only what is left. With 5000 ms in all, a first try of 1800 ms and a pause
        // of 1000 ms leave 2200 ms for the second.
        request.SetDeadline(left());
        if (request.Send(info.HostName, info.port, "GET", info.UrlPath, "", nullptr, 0, ReceiveTimeoutMs, Secure(info)))
            status = request.Status();
    }
    if (status != 200) {
        why = status != 0                       ? "status " + std::to_string(status) + " from " + full
              : !request.ConnectError().empty() ? full + ": " + request.ConnectError()
                                                : "no reply from " + full + " within " + SecondsText(waitMs);
        return false;
    }
    if (!ReadBodyWithin(request, maxBytes, body)) {
        why = full + " is longer than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // A body cut short by the deadline or the server is not the whole file.
    if (!request.BodyWhole() || left() == 0) {
        // Time that has run out is named first, even if the body came whole at the last moment;
        // otherwise the text says how much arrived.
        why = request.TimedOut() || left() == 0
                  ? full + " did not come whole within " + SecondsText(waitMs)
                  : full + CutText + std::to_string(body.size()) +
                        (request.ContentLength() >= 0 ? " of " + std::to_string(request.ContentLength()) : "") +
                        " bytes";
        body.clear();
        return false;
    }
    return true;
}

// A host in baseUrl wins. If baseUrl parses but names none, the address of the page is used,
// provided the site is a web browser. A baseUrl that does not parse fails at once, without trying
// the page.
bool WebServerHostPort(const std::string &baseUrl, const TSiteLocation &site, std::string &host, int &port) {
    if (!TryParseHttpHostPort(baseUrl, host, port))
        return false;
    if (host.empty() && SiteIsWebBrowser(site) && !TryParseHttpHostPort(site(), host, port))
        return false;
    return !host.empty();
}

// Hands over the reply without its first four bytes, so a reply of 10 bytes gives 6 in data. data
// and status are reset first and hold nothing old after a failure.
bool HttpExchange(const std::string &path, const TSiteLocation &site, std::string &data, const void *body,
                  size_t bodyLength, const std::string &baseUrl, int *status, std::string *why) {
    data.clear();
    if (status)
        *status = 0;
    std::string host;
    int port = 80;
    if (!WebServerHostPort(baseUrl, site, host, port)) {
        if (why)
            *why = "no web server address in \"" + baseUrl + "\"";
        return false;
    }
    std::string reply;
    int code =
        GetDataFromInternet("http://" + host + ":" + std::to_string(port) + "/" + path, body, bodyLength, &reply, why);
    if (status)
        *status = code;
    // A failed request also ends here, because reply is then still empty.
    if (reply.size() <= 4) {
        // For any other code GetDataFromInternet has already given the reason, which must not be
        // overwritten.
        if (why && code == 200)
            *why = "a reply of " + std::to_string(reply.size()) + " bytes from " + host + ":" + std::to_string(port);
        return false;
    }
    data = reply.substr(4);
    return true;
}
