// Proxy choice, bypass patterns, token splitting and the bounded wide-text copy.
#include "web/viewer/control/ProxyResolve.h"
#include "web/viewer/control/WideText.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

// Tables of inputs run through the proxy resolution and its helpers. Target turns the resolved
// socket address into "address:port", or "none" when resolution fails, so one string comparison
// covers the choice of host, of port and of failure. Loopback numbers keep most rows independent
// of a name server. The wildcard matcher, the token splitter and the wide-text copy are then
// checked directly.
std::string Target(const std::string &host, int port, const TProxySettings &proxy) {
    sockaddr_in address{};
    if (!ResolveServerAddress(host, port, proxy, address))
        return "none";
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

TEST(ProxyResolve, ProxyListsAndBypassEntries) {
    struct {
        const char *Proxy, *Bypass, *Host;
        std::string Expected;
    } cases[] = {
        {"", "", "127.0.0.2", "127.0.0.2:80"},
        {"127.0.0.9:3128", "", "127.0.0.2", "127.0.0.9:3128"},
        {"127.0.0.9:3128", "", "localhost", "127.0.0.9:3128"},
        {"ftp=127.0.0.8:21 http=127.0.0.9:8000", "", "127.0.0.2", "127.0.0.9:8000"},
        {"ftp=127.0.0.8:21", "", "127.0.0.2", "none"}, // only an ftp entry: empty proxy host
        {"https=127.0.0.8:443 http=127.0.0.9:8000", "", "127.0.0.2", "127.0.0.9:8000"}, // the name is exact
        {"127.0.0.9", "", "127.0.0.2", "127.0.0.9:8080"},
        {"127.0.0.9:3128", "127.0.0.* <local>", "127.0.0.2", "127.0.0.2:80"},
        {"127.0.0.9:3128", "127.0.0.* <local>", "localhost", "127.0.0.1:80"},
        {"127.0.0.9:3128", "10.* <local>", "127.0.0.2", "127.0.0.9:3128"},
        // "<local>" ends the scan for a dotted host: a later matching entry is not reached.
        {"127.0.0.9:3128", "<local> 127.0.0.*", "127.0.0.2", "127.0.0.9:3128"},
        {"127.0.0.9:3128", "127.0.0.2:81", "127.0.0.2", "127.0.0.2:80"}, // the port part is cut off
        {"", "", "no-such-host.invalid", "none"},
    };
    // Each host is asked for on port 80, so port 80 in a result means a direct connection. A proxy
    // entry without a port gives 8080.
    for (const auto &c : cases)
        EXPECT_EQ(Target(c.Host, 80, {c.Proxy, c.Bypass}), c.Expected)
            << c.Proxy << " | " << c.Bypass << " | " << c.Host;
}

TEST(ProxyResolve, MatchWildcardIgnoresCaseAndMatchesWholeText) {
    struct {
        const char *Text, *Pattern;
        bool Match;
    } cases[] = {
        {"abcdef", "A?C*", true}, {"abc", "A*Z", false}, {"", "*", true},
        {"abc", "abc", true},     {"abc", "ab", false},  {"a.b.c", "*.c", true},
        {"aXbXc", "a*b*c", true}, {"abc", "a?", false},  {"aaab", "*a*ab", true},
    };
    // A pattern must cover the text to its end, hence "ab" fails on "abc". "*a*ab" on "aaab"
    // succeeds only if a star grows after a first failed try at "ab".
    for (const auto &c : cases)
        EXPECT_EQ(MatchWildcard(c.Text, c.Pattern), c.Match) << c.Text << " ~ " << c.Pattern;
}

TEST(ProxyResolve, SplitToken) {
    std::string token;
    // The result points behind the separator, or is null once no separator is left, so a loop can
    // pass it straight back in. A null input also empties the token.
    const char *rest = SplitToken("a b c", token, ' ');
    EXPECT_EQ(token, "a");
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "b c");
    EXPECT_EQ(SplitToken("last", token, ' '), nullptr);
    EXPECT_EQ(token, "last");
    EXPECT_EQ(SplitToken(nullptr, token, ' '), nullptr);
    EXPECT_EQ(token, "");
}

TEST(WideText, BoundedToTheBuffer) {
    std::u16string out;
    // The count includes the closing NUL: two characters give 3. With 1023 letters the 1024 places
    // are full; one more letter gives 0 and an empty result, not a cut text.
    EXPECT_EQ(Utf8ToWide(out, "\xe6\xb8\xa9\xe5\xba\xa6"), 3);
    EXPECT_EQ(out, u"温度");
    EXPECT_EQ(Utf8ToWide(out, std::string(1023, 'x').c_str()), 1024);
    EXPECT_EQ(Utf8ToWide(out, std::string(1024, 'x').c_str()), 0);
    EXPECT_TRUE(out.empty());
}

} // namespace
