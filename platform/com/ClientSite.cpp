// Location handling of client sites.
#include "platform/com/ClientSite.h"

namespace {

// Relative names are resolved by plain string cutting, with no file or network access, and the
// scheme test decides whether URL or file rules apply. Segments such as ".." are kept as written.
bool StartsWithNoCase(const std::string &text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameNameNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

} // namespace

bool TClientSite::IsWebBrowser() const {
    return IsHttpUrl(Location());
}

bool TClientSite::TryGetAmbient(const std::string &, TVariant &) const {
    return false;
}

const TMemberTable &TClientSiteObject::Members() const {
    static const TMemberTable table("IOleClientSite");
    return table;
}

bool IsHttpUrl(const std::string &text) {
    return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://");
}

bool HasUrlScheme(const std::string &text) {
    std::size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

std::string ResolveLocation(const std::string &location, const std::string &src) {
    if (src.empty() || HasUrlScheme(src) || location.empty())
        return src;
    if (HasUrlScheme(location)) {
        // The query goes first, because a '/' inside it would be taken for the end of the folder.
        std::string page = location.substr(0, location.find_first_of("?#"));
        std::size_t hostStart = page.find("://") + 3;
        std::size_t pathStart = page.find('/', hostStart);
        std::string origin = pathStart == std::string::npos ? page : page.substr(0, pathStart);
        if (src.front() == '/')
            return origin + src;
        if (pathStart == std::string::npos)
            return origin + "/" + src;
        return page.substr(0, page.rfind('/') + 1) + src;
    }
    if (src.front() == '/')
        return src;
    std::size_t slash = location.rfind('/');
    if (slash == std::string::npos)
        return src;
    return location.substr(0, slash + 1) + src;
}
