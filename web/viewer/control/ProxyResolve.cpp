// Proxy choice and name resolution of the viewer's raw-socket session.
#include "web/viewer/control/ProxyResolve.h"

#include "platform/net/Socket.h"
#include "platform/registry/Registry.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// Used when the proxy text names no port.
constexpr int DefaultProxyPort = 8080;

std::vector<std::string> SplitBlanks(const std::string &text) {
    std::vector<std::string> items;
    std::istringstream in(text);
    std::string item;
    while (in >> item)
        items.push_back(item);
    return items;
}

std::string Trim(const std::string &text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    // Blank text has no first character to keep, and substr would throw on npos.
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

bool ProxyApplies(const std::string &host, const TProxySettings &proxy) {
    if (proxy.ProxyList.empty())
        return false;
    for (std::string entry : SplitBlanks(proxy.BypassList)) {
        // A port in a bypass entry is ignored: "intra.local:8080" is compared as "intra.local".
        // The search starts at 1, so a leading colon does not cut the entry down to nothing.
        size_t colon = entry.find(':', 1);
        if (colon != std::string::npos)
            entry.resize(colon);
        if (MatchWildcard(host, entry))
            return false;
        // A host without a dot counts as local: "server1" is reached directly.
        if (entry == "<local>")
            return host.find('.') != std::string::npos;
    }
    return true;
}

std::string ProxyText(const std::string &list) {
    // Without "=" the one proxy serves all protocols. Otherwise the "http" entry is picked:
    // "ftp=a:21 http=b:80" gives "b:80". With no such entry the result is empty, and
    // ResolveServerAddress then fails.
    if (list.find('=') == std::string::npos)
        return list;
    for (const std::string &pair : SplitBlanks(list)) {
        size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.compare(0, equals, "http") == 0)
            return pair.substr(equals + 1);
    }
    return std::string();
}

} // namespace

TProxySettings InternetProxySettings() {
    TProxySettings settings;
    try {
        TRegistry reg(THive::HKCU);
        int enabled = 0;
        // The lists are read after ProxyEnable proves non-zero; left empty, they make ProxyApplies
        // answer false and the connection go direct.
        if (reg.OpenKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings") &&
            reg.TryReadInteger("ProxyEnable", enabled) && enabled != 0) {
            reg.TryReadString("ProxyServer", settings.ProxyList);
            reg.TryReadString("ProxyOverride", settings.BypassList);
        }
    } catch (const ERegistryError &) {
        // A fresh object drops whatever was read before the error, so a half-read setting is not
        // used.
        return TProxySettings();
    }
    return settings;
}

bool ResolveServerAddress(const std::string &host, int port, sockaddr_in &address) {
    return ResolveServerAddress(host, port, InternetProxySettings(), address);
}

bool ResolveServerAddress(const std::string &host, int port, const TProxySettings &proxy, sockaddr_in &address) {
    std::string target = host;
    int targetPort = port;
    if (ProxyApplies(host, proxy)) {
        std::string text = Trim(ProxyText(proxy.ProxyList));
        // "proxy1:3128" gives target "proxy1" and port 3128. With no colon, substr up to npos
        // takes the whole text and the port is 8080.
        size_t colon = text.find(':');
        targetPort = colon == std::string::npos ? DefaultProxyPort : std::atoi(text.c_str() + colon + 1);
        target = text.substr(0, colon);
    }
    // Cleared before resolving, so a failed call leaves zeros and not a former address.
    std::memset(&address, 0, sizeof address);
    in_addr resolved{};
    if (target.empty() || !ResolveIPv4(target, resolved))
        return false;
    address.sin_family = AF_INET;
    address.sin_addr = resolved;
    address.sin_port = htons(static_cast<uint16_t>(targetPort));
    return true;
}

const char *SplitToken(const char *source, std::string &token, char delimiter) {
    // source must not point into token, whose contents are replaced here.
    token.clear();
    if (!source)
        return nullptr;
    const char *end = std::strchr(source, delimiter);
    // With "a,b" and a comma, the token is "a" and the result points at "b". A zero delimiter is
    // treated as not found, since strchr would find the terminator and end + 1 would lie beyond
    // the string.
    if (!end || delimiter == '\0') {
        token = source;
        return nullptr;
    }
    token.assign(source, end);
    return end + 1;
}

bool MatchWildcard(const std::string &text, const std::string &pattern) {
    auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    };
    // Greedy match with one backtrack point: the last "*" seen.
    size_t t = 0, p = 0, starP = std::string::npos, starT = 0;
    while (t < text.size()) {
        // The star is tested before plain characters, so a "*" in the text cannot use up the
        // pattern's star as a literal.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (starP != std::string::npos) {
            // Lets the last star swallow one more character and tries again. For "abab" and "*ab"
            // the first "ab" matches too early, so the star grows until it holds "ab" and the
            // second pair ends the pattern.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run: "abc" fits "abc*".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
