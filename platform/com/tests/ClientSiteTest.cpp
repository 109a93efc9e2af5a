// Resolving a control's SRC against the location its client site reports.
#include "platform/com/ClientSite.h"

#include <gtest/gtest.h>

namespace {

// Checks how a control's source is resolved against the location of the page or file that holds
// it. A table of location, source and expected result goes through ResolveLocation, and the second
// test asks TFixedClientSite and HasUrlScheme what counts as a web page or a URL. Nothing here
// needs a widget, a server or a real file, since the cases work on text alone.
TEST(ClientSite, ResolvesRelativeSources) {
    struct TCase {
        const char *Location, *Src, *Expected;
    };
    // A relative source replaces what follows the last slash of the path, ignoring query and
    // fragment: "/dir/?page=/x/y" still gives "/dir/a.kdt". A leading slash keeps only scheme and
    // host, and a source with its own scheme replaces the location.
    const TCase cases[] = {
        {"http://server/screens/main.html", "trend/a.kdt", "http://server/screens/trend/a.kdt"},
        {"http://server:8080/screens/main.html?x=1#top", "a.kdt", "http://server:8080/screens/a.kdt"},
        {"http://server/screens/main.html", "/defs/a.kdt", "http://server/defs/a.kdt"},
        {"https://server", "a.kdt", "https://server/a.kdt"},
        {"http://server/", "a.kdt", "http://server/a.kdt"},
        {"http://server/dir/?page=/x/y", "a.kdt", "http://server/dir/a.kdt"},
        {"http://server/screens/main.html", "http://other/b.kdt", "http://other/b.kdt"},
        {"http://server/screens/main.html", "..\\up.kdt", "http://server/screens/..\\up.kdt"},
        {"file:///home/op/page.html", "a.kdt", "file:///home/op/a.kdt"},
        {"/home/op/screens/main.kda", "a.kdt", "/home/op/screens/a.kdt"},
        {"/home/op/screens/", "sub/a.kdt", "/home/op/screens/sub/a.kdt"},
        {"/home/op/screens/main.kda", "/etc/a.kdt", "/etc/a.kdt"},
        {"/home/op/screens/main.kda", "https://h/a.kdt", "https://h/a.kdt"},
        {"main.kda", "a.kdt", "a.kdt"},
        {"", "a.kdt", "a.kdt"},
        {"http://server/x.html", "", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Location) + " + " + c.Src);
        EXPECT_EQ(ResolveLocation(c.Location, c.Src), c.Expected);
    }
}

TEST(ClientSite, TellsABrowserPageFromAFile) {
    EXPECT_TRUE(TFixedClientSite("http://server/a.html").IsWebBrowser());
    EXPECT_TRUE(TFixedClientSite("HTTPS://server/a.html").IsWebBrowser());
    EXPECT_FALSE(TFixedClientSite("/home/op/a.kda").IsWebBrowser());
    EXPECT_FALSE(TFixedClientSite("file:///home/op/a.kda").IsWebBrowser());
    EXPECT_FALSE(TFixedClientSite("").IsWebBrowser());
    TVariant value;
    EXPECT_FALSE(TFixedClientSite("").TryGetAmbient("UserMode", value));
    EXPECT_FALSE(TFixedClientSite("").PageScript());
    EXPECT_TRUE(HasUrlScheme("svn+ssh://h/x"));
    // A colon and backslash before "://" make no scheme, and neither does an empty prefix.
    EXPECT_FALSE(HasUrlScheme("C:\\x://y"));
    EXPECT_FALSE(HasUrlScheme("://x"));
}

} // namespace
