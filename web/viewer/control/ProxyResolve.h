// Where the viewer's raw-socket session connects: the web server itself, or the HTTP proxy of
// the internet options when one is set and the bypass list does not exempt the server. The
// options are kept where the Windows internet settings keep them, in the registry stand-in.
#pragma once

#include <netinet/in.h>

#include <string>

struct TProxySettings {
    std::string ProxyList;  // "host:port", or blank-separated "name=host:port" entries
    std::string BypassList; // blank-separated host patterns and "<local>"
};

// HKCU "Software\Microsoft\Windows\CurrentVersion\Internet Settings": "ProxyServer" and
// "ProxyOverride" while "ProxyEnable" is not 0; empty when unset or unreadable.
TProxySettings InternetProxySettings();

// Fills address (family, port in network order, IPv4 address) for host:port, or for the
// proxy that applies to host. False when the name does not resolve.
bool ResolveServerAddress(const std::string &host, int port, sockaddr_in &address);
bool ResolveServerAddress(const std::string &host, int port, const TProxySettings &proxy, sockaddr_in &address);

// Copies source up to the delimiter into token; the position after the delimiter, or nullptr
// when the source ends first (token holds the rest) or there is no source (token empty).
const char *SplitToken(const char *source, std::string &token, char delimiter);

// Case-insensitive match of the whole text with the whole pattern: "*" any run, "?" any one
// character.
bool MatchWildcard(const std::string &text, const std::string &pattern);
