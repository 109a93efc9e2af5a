// The viewer's small services: the URL encoding of document names (against Python's quote_plus),
// the password digest, and the UI language dictionary file.
#include "web/viewer/control/BrowserNavigation.h"
#include "web/viewer/control/LanguageDictionary.h"
#include "web/viewer/control/PageServices.h"
#include "web/viewer/control/PasswordDialog.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::string Utf16(const std::u16string &text, bool mark) {
    std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

TEST(UrlEncodeUtf8, AgreesWithPythonQuotePlus) {
    const char *texts[] = {"a b/ü", "http://host:80/dir/画面 1.kda", "x*y,z-._!'()#?&=+%", "tab\there", ""};
    for (const char *text : texts) {
        std::string python;
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys, urllib.parse; sys.stdout.write(urllib.parse.quote_plus(sys.argv[1], "
                              "safe='*,-./:;@_'))",
                              text},
                             &python),
                  0);
        EXPECT_EQ(Lower(UrlEncodeUtf8(text)), Lower(python)) << text;
    }
    EXPECT_EQ(UrlEncodeUtf8("a b/ü"), "a+b/%c3%bc");
    // Python keeps the tilde unreserved; the viewer encodes every byte outside its own set.
    EXPECT_EQ(UrlEncodeUtf8("~"), "%7e");
}

TEST(PasswordDigest, RollsTimesFourAndAddsTheLength) {
    EXPECT_EQ(EntryPasswordDigest("abc"), ((97 * 4 + 98) * 4 + 99) + 3);
    EXPECT_EQ(EntryPasswordDigest(""), 0);
}

TEST(LanguageDictionary, ColumnsByLanguage) {
    const std::string file = Utf16(u"id\tgroup\tbase\tlang2\tlang3\r\n"
                                   u"1\tg\tTank\tタンク\tCuve\r\n"
                                   u"2\tg\tPump\t\tPompe\n"
                                   u"3\tg\t\tnothing\tnothing\n"
                                   u"4\tg\tTank\t槽\n"
                                   u"5\tg\tValve",
                                   true);
    const struct {
        int Language;
        std::map<std::string, std::string> Expected;
    } cases[] = {
        {2, {{"Tank", "槽"}}},                          // a later line replaces; empty translations skipped
        {3, {{"Tank", "Cuve"}, {"Pump", "Pompe"}}},    // the fifth field
        {1, {}},                                       // the base language needs no dictionary
        {9, {}},                                       // no line has that column
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseLanguageDictionary(file, c.Language), c.Expected) << c.Language;
    EXPECT_TRUE(ParseLanguageDictionary(Utf16(u"heading only\r\n", false), 2).empty());
    // Without a byte-order mark, and with a line longer than the line buffer.
    const std::u16string longText(5000, u'x');
    const auto cut = ParseLanguageDictionary(Utf16(u"h\n1\t2\tKey\tValue\n1\t2\t" + longText + u"\tT\n", false), 2);
    EXPECT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut.at("Key"), "Value");
}

TEST(BrowserNavigation, FramesNamesAndFolders) {
    struct TCase {
        const char *Filename, *PageUrl, *CurrentUrl;
        bool Wanted;
        const char *Frame, *Name;
    } cases[] = {
        // Not a screen: the browser opens it in the named frame, in the folder of the page.
        {"frame1;next.htm", "http://h/s/a.kda", "http://h/s/index.htm", true, "frame1", "http://h/s/next.htm"},
        // A screen inside a page: the control loads it itself.
        {"b.kda", "http://h/s/a.kda", "http://h/s/index.htm", false, "", "http://h/s/b.kda"},
        // The control is the page itself: the browser goes to the next screen.
        {"b.kda", "http://h/s/a.kda", "http://h/s/a.kda", true, "", "http://h/s/b.kda"},
        {"file:///srv/b.kda", "http://h/a.kda", "http://h/index.htm", false, "", "file:///srv/b.kda"},
        {"HTTP://other/c.kda", "http://h/a.kda", "http://h/x/index.htm", false, "", "HTTP://other/c.kda"},
        {"c.kda", "http://h/a.kda", "http://h", false, "", "http://h/c.kda"},
        {";c.htm", "http://h/a.kda", "http://h/i.htm", true, "", "http://h/;c.htm"},
    };
    for (const TCase &c : cases) {
        const TNavigation plan = PlanNavigation(c.Filename, c.PageUrl, c.CurrentUrl);
        EXPECT_EQ(plan.Wanted, c.Wanted) << c.Filename;
        EXPECT_EQ(plan.Frame, c.Frame) << c.Filename;
        EXPECT_EQ(plan.Name, c.Name) << c.Filename;
    }
}
