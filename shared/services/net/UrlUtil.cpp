// URL parts as the controls have always cut them (SplitUrl keeps its historic defaults) and
// the percent-encoding of request paths.
#include "shared/services/net/UrlUtil.h"

#include "platform/system/CodePage.h"

#include <cctype>
#include <charconv>
#include <strings.h>

namespace {

// Cuts URLs into parts with differing strictness: SplitUrl takes any text and fills in defaults,
// TryParseHttpHostPort checks the port and brackets of http and https addresses, and CrackUrl
// demands a scheme and a host and encodes the path anew. ResolveAgainstPage uses the first two to
// place a relative address in the hosting page's folder. Nothing is kept between calls; results go
// out through the reference parameters or the return value. The date reader at the end shares only
// the trimming.
std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool StartsNoCase(const std::string &text, const char *prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// -1 marks a character that is no hex digit, by which PercentDecode knows a broken escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Broken escapes are copied as they stand: "%41%zz" gives "A%zz".
std::string PercentDecode(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        int hi, lo;
        // The length test comes first, so both digits lie inside the text: "%41" passes with 2 <
        // 3, while "%4" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() + 0 && (hi = HexValue(text[i + 1])) >= 0 &&
            (lo = HexValue(text[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "+" is not in the list, so a real plus becomes "%2B" and cannot be confused with the "+" that
// CrackUrl writes for a blank.
bool PathByteStays(unsigned char c) {
    return std::isalnum(c) || c == '*' || c == ',' || c == '-' || c == '.' || c == '/' || c == ':' || c == ';' ||
           c == '@' || c == '_';
}

bool ReadPort(const std::string &text, int &port) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "", "80x" and "65536" all fail, and port is then
    // left as it was.
    if (ec != std::errc() || ptr != text.data() + text.size() || value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

} // namespace

// Without the separator the whole trimmed text is the answer, here and in TextAfter. That is why
// SplitUrl looks for "://" before calling them: "host/a" would otherwise become the scheme.
void TextBefore(const std::string &text, const std::string &separator, std::string &out) {
    size_t at = text.find(separator);
    out = Trim(at == std::string::npos ? text : text.substr(0, at));
}

void TextAfter(const std::string &text, const std::string &separator, std::string &out) {
    size_t at = text.find(separator);
    out = Trim(at == std::string::npos ? text : text.substr(at + separator.size()));
}

void SplitUrl(const std::string &url, TSplitUrl &parts) {
    // The fresh object brings back scheme "http" and port "80" and drops parts left from an
    // earlier call.
    parts = TSplitUrl();
    std::string rest = url;
    if (url.find("://") != std::string::npos) {
        TextBefore(url, "://", parts.Scheme);
        TextAfter(url, "://", rest);
    }
    if (strcasecmp(parts.Scheme.c_str(), "HTTPS") == 0)
        parts.Port = "443";
    else if (strcasecmp(parts.Scheme.c_str(), "FTP") == 0)
        parts.Port = "21";
    size_t at = rest.find('@'), slash = rest.find('/');
    // An "@" after the first "/" belongs to the path or query: "host/a@b" has no user.
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        std::string userInfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        size_t colon = userInfo.find(':');
        parts.User = userInfo.substr(0, colon);
        if (colon != std::string::npos)
            parts.Password = userInfo.substr(colon + 1);
        // rest has lost its user part, so the old slash position no longer fits it.
        slash = rest.find('/');
    }
    // "h:8080/a?b=1" gives Host "h", Port "8080", PathWithQuery "/a?b=1", Path "/a" and Query
    // "b=1". The port is kept as text and not checked.
    std::string hostPart = rest.substr(0, slash);
    std::string tail = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    size_t colon = hostPart.find(':');
    parts.Host = hostPart.substr(0, colon);
    if (colon != std::string::npos)
        parts.Port = hostPart.substr(colon + 1);
    parts.PathWithQuery = "/" + tail;
    size_t q = tail.find('?');
    if (q != std::string::npos) {
        parts.Path = "/" + tail.substr(0, q);
        parts.Query = tail.substr(q + 1);
    } else {
        parts.Path = "/" + tail;
    }
    if (parts.Host.empty())
        parts.Host = "localhost";
}

bool TryParseHttpHostPort(const std::string &url, std::string &host, int &port) {
    host.clear();
    port = 80;
    bool secure = StartsNoCase(url, "https://");
    // Relative addresses and other schemes count as success with an empty host, so a caller must
    // look at host as well as at the result.
    if (!secure && !StartsNoCase(url, "http://"))
        return true;
    std::string rest = url.substr(secure ? 8 : 7);
    size_t at = rest.find('@'), slash = rest.find('/');
    if (at != std::string::npos && (slash == std::string::npos || at < slash))
        rest = rest.substr(at + 1);
    std::string hostPart = rest.substr(0, rest.find('/'));
    // An IPv6 address stands in brackets, which it keeps: an address built again from host and
    // port reads as this one.
    const size_t hostEnd = !hostPart.empty() && hostPart.front() == '[' ? hostPart.find(']') : 0;
    if (hostEnd == std::string::npos)
        return false;
    // The search starts at the closing bracket to pass over the colons of the IPv6 address: in
    // "[::1]:8080" hostEnd is 4 and colon is 5.
    size_t colon = hostPart.find(':', hostEnd);
    if (hostEnd > 0 && colon != std::string::npos && colon != hostEnd + 1)
        return false;
    // Nothing but a port may follow the bracket, so "[::1]x" is refused here and "[::1]x:80" by
    // the check before.
    if (hostEnd > 0 && colon == std::string::npos && hostEnd + 1 != hostPart.size())
        return false;
    int value = secure ? 443 : 80;
    if (colon != std::string::npos && !ReadPort(hostPart.substr(colon + 1), value))
        return false;
    // Set only after all checks have passed, so a refused URL leaves the empty host and port 80
    // from the start.
    host = hostPart.substr(0, colon);
    port = value;
    return true;
}

void ParseHttpHostPort(const std::string &url, std::string &host, int &port) {
    if (!TryParseHttpHostPort(url, host, port))
        throw EUrlError("bad port in URL \"" + url + "\"");
}

// info is written only at the very end; when the answer is false it still holds what the caller
// had in it.
bool CrackUrl(const std::string &url, TUrlInfo &info) {
    if (Utf8ToUtf16(url).size() > 2084) // a limit in characters, not in UTF-8 bytes
        return false;
    size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0)
        return false;
    std::string scheme = url.substr(0, sep);
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    std::string rest = url.substr(sep + 3);
    size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    std::string path = end == std::string::npos ? std::string("/") : rest.substr(end);
    size_t cut = path.find_first_of("?#");
    if (cut != std::string::npos)
        path = path.substr(0, cut);
    if (path.empty())
        path = "/";
    // The last "@" ends the user part, so a user name or password may itself hold an "@".
    size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    const size_t bracket = !authority.empty() && authority.front() == '[' ? authority.find(']') : 0;
    if (bracket == std::string::npos)
        return false;
    size_t colon = authority.rfind(':');
    // In "[::1]" the last colon stands at 2, before the bracket at 4; it is part of the address
    // and starts no port.
    if (bracket > 0 && (colon < bracket || colon == std::string::npos))
        colon = std::string::npos;
    if (bracket > 0 && (colon == std::string::npos ? bracket + 1 != authority.size() : colon != bracket + 1))
        return false;
    int port = strcasecmp(scheme.c_str(), "https") == 0 ? 443 : strcasecmp(scheme.c_str(), "ftp") == 0 ? 21 : 80;
    if (colon != std::string::npos && !ReadPort(authority.substr(colon + 1), port))
        return false;
    // The host of an IPv6 address is the address, without its brackets.
    std::string host = bracket > 0 ? authority.substr(1, bracket - 1) : PercentDecode(authority.substr(0, colon));
    if (host.empty())
        return false;
    std::string encoded;
    static const char Hex[] = "0123456789ABCDEF";
    // Decoding first keeps an encoded path from being encoded twice: "/a b" and "/a%20b" both
    // become "/a+b". The bytes are taken as unsigned so that c >> 4 stays between 0 and 15 as an
    // index into Hex.
    for (unsigned char c : PercentDecode(path)) {
        if (c == ' ')
            encoded += '+';
        else if (PathByteStays(c))
            encoded += static_cast<char>(c);
        else {
            encoded += '%';
            encoded += Hex[c >> 4];
            encoded += Hex[c & 15];
        }
    }
    info.HostName = host;
    info.UrlPath = encoded;
    info.Scheme = scheme;
    info.port = port;
    return true;
}

// No site, an empty address and a site that throws all count as no browser.
bool SiteIsWebBrowser(const TSiteLocation &site) {
    try {
        return site && !site().empty();
    } catch (...) {
        return false;
    }
}

std::string ResolveAgainstPage(const std::string &url, const TSiteLocation &site) {
    std::string host;
    int port;
    // An address with its own host needs no page. Without a browser page the address comes back
    // unchanged, even when it is relative.
    if ((TryParseHttpHostPort(url, host, port) && !host.empty()) || !SiteIsWebBrowser(site))
        return url;
    // The page's folder ends before its query and fragment, which may hold a "/" of their own.
    std::string page = site();
    page = page.substr(0, page.find_first_of("?#"));
    TSplitUrl parts;
    SplitUrl(page, parts);
    if (parts.Path == "/" && (page.empty() || page.back() != '/'))
        page += "/";
    size_t last = page.rfind('/');
    if (last != std::string::npos)
        page = page.substr(0, last + 1);
    return page + url;
}

TDateTime StrToDateTimeYMD(const std::string &text) {
    std::string t = Trim(text);
    // The short form "YY/MM/DD": a year of one or two digits lies within 50 years before or
    // after the current year, as the system's default century window places it.
    size_t digits = t.find_first_not_of("0123456789");
    if ((digits == 1 || digits == 2) && t[digits] == '/') {
        int year = std::stoi(t.substr(0, digits));
        int base = DecodeDateTime(Now()).Year - 50;
        // In 2024 base is 1974, so 1900 is added first: "80" becomes 1980, while "24" becomes
        // 1924, lies before base and moves on to 2024. The window then runs from 1974 to 2073.
        year += base / 100 * 100;
        if (year < base)
            year += 100;
        t = std::to_string(year) + t.substr(digits);
    }
    return TextToDateTime(t);
}
