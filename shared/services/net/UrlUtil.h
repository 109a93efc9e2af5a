// URL splitting and resolution for the controls' HTTP exchanges: the parts of a URL, the host
// and port of a server address, and relative addresses resolved against the page that hosts
// the control (the client site's location).
#pragma once

#include "platform/system/DateTime.h"

#include <functional>
#include <stdexcept>
#include <string>

struct TUrlInfo {
    std::string HostName;
    std::string UrlPath;
    std::string Scheme;
    int32_t port = 0;
};

// The client site of a hosted control: answers the address of the hosting browser page, or
// an empty text when the host is not a browser. An empty function stands for no site.
using TSiteLocation = std::function<std::string()>;

class EUrlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool CrackUrl(const std::string &url, TUrlInfo &info);

void TextBefore(const std::string &text, const std::string &separator, std::string &out);
void TextAfter(const std::string &text, const std::string &separator, std::string &out);

struct TSplitUrl {
    std::string Scheme = "http", User, Password, Host, Port = "80", Path, Query, PathWithQuery;
};
void SplitUrl(const std::string &url, TSplitUrl &parts);

// Host and port of an "http://" or "https://" address (scheme in any case); other texts
// leave an empty host and port 80. False, with host and port left as defaults, when the
// port is not a number from 1 to 65535.
bool TryParseHttpHostPort(const std::string &url, std::string &host, int &port);
// As TryParseHttpHostPort, raising EUrlError naming the bad port.
void ParseHttpHostPort(const std::string &url, std::string &host, int &port);

bool SiteIsWebBrowser(const TSiteLocation &site);
// A relative URL (no host) resolved against the hosting page's folder.
std::string ResolveAgainstPage(const std::string &url, const TSiteLocation &site);

// "2021/12/24 13:05:00" and the short forms TextToDateTime reads; EConvertError otherwise.
TDateTime StrToDateTimeYMD(const std::string &text);
