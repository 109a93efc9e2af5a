// URL splitting, host and port parsing, path encoding and resolution against the page.
#include "shared/services/net/UrlUtil.h"

#include <gtest/gtest.h>

#include <cstdio>

// These tests pin down how the URL helpers split addresses, read host and port, encode paths,
// resolve relative names against a page and read year-first dates. Most feed literal text to a
// helper and compare the fields it fills; the larger sets of cases run from tables whose failures
// name the URL. Two parsers are held to different contracts: TryParseHttpHostPort keeps the
// brackets of an IPv6 host and accepts non-HTTP text with an empty host, while CrackUrl strips the
// brackets and refuses text without a scheme. The tests share no state, so their order doesn't
// matter.
TEST(UrlUtil, SplitsEveryPartOfAUrl) {
    TSplitUrl p;
    SplitUrl("https://u:p@srv:8443/a/b?x=1", p);
    EXPECT_EQ(p.Scheme, "https");
    EXPECT_EQ(p.User, "u");
    EXPECT_EQ(p.Password, "p");
    EXPECT_EQ(p.Host, "srv");
    EXPECT_EQ(p.Port, "8443");
    EXPECT_EQ(p.Path, "/a/b");
    EXPECT_EQ(p.Query, "x=1");
    EXPECT_EQ(p.PathWithQuery, "/a/b?x=1");
    // The same object is filled again, so parts of the previous URL must be overwritten: port 8443
    // gives way to the default 80, and a bare word counts as the host.
    SplitUrl("srv", p);
    EXPECT_EQ(p.Host, "srv");
    EXPECT_EQ(p.Port, "80");
    EXPECT_EQ(p.Path, "/");
    SplitUrl("ftp://files/x", p);
    EXPECT_EQ(p.Port, "21");
    SplitUrl("http:///x", p);
    EXPECT_EQ(p.Host, "localhost");
    std::string out;
    TextBefore("  a : b ", ":", out);
    EXPECT_EQ(out, "a");
    TextAfter("  a : b ", ":", out);
    EXPECT_EQ(out, "b");
    // Without the separator TextAfter returns the whole text, trimmed.
    TextAfter(" ab ", ":", out);
    EXPECT_EQ(out, "ab");
}

// A true result doesn't mean that a host was found: a relative name or an ftp address succeeds
// with an empty host and port 80. The scheme matches in either case, while the host keeps its own,
// as Web1 shows.
TEST(UrlUtil, ParsesHostAndPortOfServerAddresses) {
    struct {
        const char *url;
        bool ok;
        const char *host;
        int port;
    } cases[] = {
        {"http://web1:8080/x.kdt", true, "web1", 8080},
        {"HTTP://Web1/x", true, "Web1", 80},
        {"https://user@secure/x", true, "secure", 443},
        {"ftp://x/y", true, "", 80},
        {"data/x.csv", true, "", 80},
        {"http://web1:80a/", false, "", 80},
        {"http://web1:99999/", false, "", 80},
        {"http://web1:/", false, "", 80},
        // An IPv6 address keeps its brackets, so that host and port make the address again.
        {"http://[::1]:8080/x.kdt", true, "[::1]", 8080},
        {"https://[fe80::2]/x", true, "[fe80::2]", 443},
        {"http://[::1]", true, "[::1]", 80},
        {"http://[::1:8080/", false, "", 80},
        {"http://[::1]8080/", false, "", 80},
        {"http://[::1]:/", false, "", 80},
    };
    for (const auto &c : cases) {
        // Starting values that no case expects prove that both outputs are written on refusal too:
        // port 99999 returns false and leaves an empty host and 80.
        std::string host = "?";
        int port = -1;
        EXPECT_EQ(TryParseHttpHostPort(c.url, host, port), c.ok) << c.url;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
    std::string host;
    int port;
    EXPECT_THROW(ParseHttpHostPort("http://h:x/", host, port), EUrlError);
}

TEST(UrlUtil, CracksUrlsAndEncodesThePath) {
    TUrlInfo info;
    // The host is decoded (%41 becomes A), and the path comes out in one encoding: %20 turns into
    // +, a bare & into %26, and the UTF-8 bytes stay escaped. The query is not part of UrlPath.
    ASSERT_TRUE(CrackUrl("http://h%41st:81/dir/a%20b&c%E6%B8%A9.csv?q=1", info));
    EXPECT_EQ(info.HostName, "hAst");
    EXPECT_EQ(info.port, 81);
    EXPECT_EQ(info.Scheme, "http");
    EXPECT_EQ(info.UrlPath, "/dir/a+b%26c%E6%B8%A9.csv");
    ASSERT_TRUE(CrackUrl("HTTPS://h", info));
    EXPECT_EQ(info.port, 443);
    EXPECT_EQ(info.UrlPath, "/");
    // A fresh object shows that a URL refused for its length leaves HostName empty.
    TUrlInfo untouched;
    EXPECT_FALSE(CrackUrl("http://h/" + std::string(2100, 'a'), untouched));
    EXPECT_TRUE(untouched.HostName.empty());
    EXPECT_FALSE(CrackUrl("no scheme", info));
    EXPECT_FALSE(CrackUrl("http://h:0/", info));
    EXPECT_FALSE(CrackUrl("http://:80/", info));
}

TEST(UrlUtil, ResolvesRelativeUrlsAgainstTheHostingPage) {
    TSiteLocation none;
    EXPECT_FALSE(SiteIsWebBrowser(none));
    EXPECT_EQ(ResolveAgainstPage("data/x.csv", none), "data/x.csv");
    // A page address without a path gets a slash before the relative name.
    TSiteLocation root = [] { return std::string("http://web1:8080"); };
    EXPECT_EQ(ResolveAgainstPage("data/x.csv", root), "http://web1:8080/data/x.csv");
    TSiteLocation page = [] { return std::string("http://web1/app/view.html"); };
    EXPECT_TRUE(SiteIsWebBrowser(page));
    EXPECT_EQ(ResolveAgainstPage("data/x.csv", page), "http://web1/app/data/x.csv");
    EXPECT_EQ(ResolveAgainstPage("http://other/y", page), "http://other/y");
    // The page's folder ends before its query and fragment, whatever they hold.
    const std::pair<const char *, const char *> pages[] = {
        {"http://web1/app/", "http://web1/app/data/x.csv"},
        {"http://web1/app/view.html?screen=plant/line1", "http://web1/app/data/x.csv"},
        {"http://web1/app/view.html#part/2", "http://web1/app/data/x.csv"},
        {"http://web1?x=a/b", "http://web1/data/x.csv"},
    };
    // Cutting at the last slash of the whole address would fail here: for ?screen=plant/line1 it
    // would keep view.html?screen=plant/ as the folder.
    for (const auto &[address, resolved] : pages)
        EXPECT_EQ(ResolveAgainstPage("data/x.csv", [address] { return std::string(address); }), resolved) << address;
    // An exception from the location callback counts as having no browser and doesn't reach the
    // caller.
    TSiteLocation failing = []() -> std::string { throw std::runtime_error("gone"); };
    EXPECT_FALSE(SiteIsWebBrowser(failing));
}

TEST(UrlUtil, ReadsYearFirstDateTimes) {
    EXPECT_DOUBLE_EQ(StrToDateTimeYMD("2021/12/24 13:05:00"), EncodeDate(2021, 12, 24) + EncodeTime(13, 5, 0));
    EXPECT_THROW(StrToDateTimeYMD("24.12.2021"), EConvertError);
    EXPECT_THROW(StrToDateTimeYMD("/12/24"), EConvertError);
}

// Two digits fit a single year within 49 years either way. If now is 2030, 81 must read as 1981
// and 79 as 2079; a distance of exactly 50 would fit two years, so it is left out.
TEST(UrlUtil, PlacesTwoDigitYearsWithinFiftyYearsOfNow) {
    const int now = DecodeDateTime(Now()).Year;
    const int below = now - 49, above = now + 49;
    auto shortForm = [](int year) {
        char text[32];
        std::snprintf(text, sizeof text, "%02d/03/04 05:06:07", year % 100);
        return std::string(text);
    };
    EXPECT_DOUBLE_EQ(StrToDateTimeYMD(shortForm(now)), EncodeDate(now, 3, 4) + EncodeTime(5, 6, 7));
    EXPECT_DOUBLE_EQ(StrToDateTimeYMD(shortForm(below)), EncodeDate(below, 3, 4) + EncodeTime(5, 6, 7));
    EXPECT_DOUBLE_EQ(StrToDateTimeYMD(shortForm(above)), EncodeDate(above, 3, 4) + EncodeTime(5, 6, 7));
    // Four digits are taken literally, so 0021 is the year 21 and not 2021; the missing time reads
    // as midnight.
    EXPECT_DOUBLE_EQ(StrToDateTimeYMD("0021/12/24"), EncodeDate(21, 12, 24));
}

TEST(UrlUtil, TheUrlLimitCountsCharacters) {
    const std::string head = "http://h/";
    TUrlInfo info;
    EXPECT_TRUE(CrackUrl(head + std::string(2084 - head.size(), 'a'), info));
    EXPECT_FALSE(CrackUrl(head + std::string(2085 - head.size(), 'a'), info));
    // 2084 characters of which most take three UTF-8 bytes each.
    std::string wide = head;
    // The loop adds 2075 characters to the 9 of the head, which makes 6234 bytes; a limit counted
    // in bytes would refuse this URL.
    for (size_t i = head.size(); i < 2084; ++i)
        wide += "温";
    ASSERT_TRUE(CrackUrl(wide, info));
    EXPECT_EQ(info.UrlPath.substr(0, 10), "/%E6%B8%A9");
    EXPECT_FALSE(CrackUrl(wide + "a", info));
}

TEST(UrlUtil, CracksIPv6AddressesWithoutTheirBrackets) {
    const struct {
        const char *Url;
        bool Read;
        const char *Host;
        int Port;
    } cases[] = {
        {"http://[::1]:8080/a.kda", true, "::1", 8080},
        {"http://[fe80::2]/", true, "fe80::2", 80},
        {"http://[::1]", true, "::1", 80},
        {"http://[::1/", false, "", 0},
        {"http://[::1]x/", false, "", 0},
        {"http://[::1]:0/", false, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Url);
        TUrlInfo info;
        // ASSERT_EQ leaves the whole test at the first mismatch. The host and port of refused rows
        // are fillers that are not compared.
        ASSERT_EQ(CrackUrl(c.Url, info), c.Read);
        if (c.Read) {
            EXPECT_EQ(info.HostName, c.Host);
            EXPECT_EQ(info.port, c.Port);
        }
    }
}

// Both parsers must agree on the limits, so each URL goes through the two of them.
TEST(UrlUtil, PortsRunFrom1To65535) {
    const struct {
        const char *Url;
        bool Read;
    } cases[] = {{"http://h:1/", true}, {"http://h:65535/", true}, {"http://h:65536/", false}, {"http://h:0/", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Url);
        TUrlInfo info;
        EXPECT_EQ(CrackUrl(c.Url, info), c.Read);
        std::string host;
        int port = 0;
        EXPECT_EQ(TryParseHttpHostPort(c.Url, host, port), c.Read);
    }
}
