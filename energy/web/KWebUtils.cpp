/*
 * Turns a document name into an address and downloads it over HTTP. WebFileUrl first splits the
 * name to see whether it already has a host, then asks IsInWebBrowser whether there is a page to
 * resolve against, and joins the page's origin and folder with the name. OpenWebFile hands that
 * address to DownloadUrl. Nothing is kept between calls.
 */
#include "energy/web/KWebUtils.h"

#include "shared/services/net/InternetRequest.h"

namespace {

// An empty Host is how WebFileUrl recognises text that is no full address, such as "ems1.xml".
struct TUrlParts {
    std::string Protocol, Host, Port, Folder;
};

// scheme "://" [user@] host [":" port] [path]; the folder is the path up to its last '/'.
TUrlParts SplitPageUrl(const std::string &url) {
    TUrlParts parts;
    size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return parts;
    parts.Protocol = url.substr(0, scheme);
    size_t hostStart = scheme + 3;
    size_t pathStart = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos
                                                                                  : pathStart - hostStart);
    if (size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    size_t colon = authority.rfind(':');
    // The last colon starts a port unless a ']' follows it: "[::1]:81" gives port 81, while the
    // colons in "[::1]" belong to the address.
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        parts.Port = authority.substr(colon + 1);
        authority.erase(colon);
    }
    parts.Host = authority;
    std::string path;
    // With no '?' or '#' the search gives npos, and the huge count left after the subtraction lets
    // substr run to the end.
    if (pathStart != std::string::npos && url[pathStart] == '/')
        path = url.substr(pathStart, url.find_first_of("?#", pathStart) - pathStart);
    size_t slash = path.rfind('/');
    parts.Folder = slash == std::string::npos ? "/" : path.substr(0, slash + 1);
    return parts;
}

} // namespace

bool IsInWebBrowser(const std::shared_ptr<TClientSite> &site) {
    try {
        return site && site->IsWebBrowser();
    } catch (...) {
        return false;
    }
}

std::optional<std::string> DownloadUrl(const std::string &url) {
    std::string body;
    if (HttpGetToStream(url, body) != 200)
        return std::nullopt;
    // An empty 200 body is still a value, distinct from nullopt.
    return body;
}

std::string WebFileUrl(const std::shared_ptr<TClientSite> &site, const std::string &fileName) {
    if (!SplitPageUrl(fileName).Host.empty() || !IsInWebBrowser(site))
        return fileName;
    TUrlParts page = SplitPageUrl(site->Location());
    if (page.Host.empty())
        return fileName;
    std::string url = page.Protocol + "://" + page.Host;
    if (!page.Port.empty())
        url += ":" + page.Port;
    return url + page.Folder + fileName;
}

std::optional<std::string> OpenWebFile(bool &inWeb, const std::shared_ptr<TClientSite> &site,
                                       const std::string &fileName) {
    inWeb = IsInWebBrowser(site);
    return DownloadUrl(WebFileUrl(site, fileName));
}
