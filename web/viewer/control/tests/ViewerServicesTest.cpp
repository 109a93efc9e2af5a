// The viewer's small services: the URL encoding of document names (against Python's quote_plus),
// the password digest, and the UI language dictionary file.
#include "web/viewer/control/BrowserNavigation.h"
#include "web/viewer/control/LanguageDictionary.h"
#include "web/viewer/control/PageServices.h"
#include "web/viewer/control/PasswordDialog.h"
#include "web/viewer/control/TextReports.h"
#include "web/viewer/control/KorvaneCtrl.h"
#include "platform/system/CodePage.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// A UDP listener on 127.0.0.1 at a port of its own.
class TUdpListener {
public:
    TUdpListener() {
        FSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr *>(&at), sizeof at);
        socklen_t size = sizeof at;
        ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&at), &size);
        FPort = ntohs(at.sin_port);
    }
    ~TUdpListener() { ::close(FSocket); }
    uint16_t Port() const { return FPort; }
    // The next datagram; empty when none comes within a generous while.
    std::vector<uint8_t> Next() {
        pollfd wait{FSocket, POLLIN, 0};
        if (::poll(&wait, 1, 10000) <= 0)
            return {};
        std::vector<uint8_t> buffer(4096);
        const ssize_t n = ::recv(FSocket, buffer.data(), buffer.size(), 0);
        buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return buffer;
    }

private:
    int FSocket = -1;
    uint16_t FPort = 0;
};

// The UTF-16LE text at offset at of a datagram, to its NUL.
std::u16string TextAt(const std::vector<uint8_t> &d, size_t at) {
    std::u16string out;
    for (size_t i = at; i + 1 < d.size() && (d[i] || d[i + 1]); i += 2)
        out += static_cast<char16_t>(d[i] | d[i + 1] << 8);
    return out;
}

} // namespace

// The lookup service's pipe gives the port; each text a screen shows goes there once, numbers
// and times not at all.
TEST(TextReports, EachShownTextGoesOnceToThePortTheLookupPipeGave) {
    TTempFolder temp;
    const std::string pipe = temp.File("KvLookup");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    TUdpListener listener;
    const uint8_t port[4] = {uint8_t(listener.Port() & 0xFF), uint8_t(listener.Port() >> 8), 0x5A, 0x5A};
    ASSERT_EQ(::write(writer, port, sizeof port), 4);
    setenv("KORVANE_LOOKUP_PIPE", pipe.c_str(), 1);
    {
        CKorvaneCtrl ctrl;
        ctrl.LoadProperties({{"SRC", TVariant(std::string("plant.kda"))}});
        std::string shown;
        for (const char *text : {"ポンプ1 運転", "12:30 @-5", "A", "ポンプ1 運転", "____", "Boiler pressure"})
            ctrl.TranslateText(shown, text);
        const std::vector<uint8_t> first = listener.Next();
        ASSERT_EQ(first.size(), TTextReports::DatagramSize);
        EXPECT_EQ((std::vector<uint8_t>(first.begin(), first.begin() + 4)), (std::vector<uint8_t>{1, 0, 0, 0}));
        EXPECT_EQ(TextAt(first, 4), Utf8ToUtf16("ポンプ1 運転"));
        EXPECT_EQ(TextAt(first, 516), Utf8ToUtf16("plant.kda"));
        // "12:30 @-5" and "____" are no texts; "A" is; the repeated one is not sent again.
        EXPECT_EQ(TextAt(listener.Next(), 4), u"A");
        EXPECT_EQ(TextAt(listener.Next(), 4), u"Boiler pressure");
    }
    // A second control of the process has the port the first one read, and reports on its own.
    {
        CKorvaneCtrl again;
        std::string shown;
        again.TranslateText(shown, "A");
        EXPECT_EQ(TextAt(listener.Next(), 4), u"A");
    }
    unsetenv("KORVANE_LOOKUP_PIPE");
    ::close(writer);
}

TEST(TextReports, TheDatagramCutsItsTextsAt255UnitsAndSaysNothingWithoutAPort) {
    const struct {
        std::string Text;
        size_t Units; // what the datagram holds
    } cases[] = {{std::string(254, 'a'), 254}, {std::string(255, 'a'), 255}, {std::string(256, 'a'), 255},
                 // A character of two units does not fit in the last one.
                 {std::string(254, 'a') + "\xF0\x9F\x94\xA5", 254}, {std::string(253, 'a') + "\xF0\x9F\x94\xA5", 255},
                 {"", 0}};
    for (const auto &c : cases) {
        const std::vector<uint8_t> d = TTextReports::Datagram(c.Text, c.Text);
        ASSERT_EQ(d.size(), 1028u);
        EXPECT_EQ(TextAt(d, 4).size(), c.Units) << c.Text.size();
        EXPECT_EQ(TextAt(d, 516).size(), c.Units);
        EXPECT_EQ(d[4 + 2 * c.Units], 0);
        EXPECT_EQ(d[4 + 2 * c.Units + 1], 0);
    }
    // The characters from the space to "@" and the underscore are no text; the rest are.
    const struct {
        const char *Text;
        bool Reported;
    } texts[] = {{" !09:;@_", false}, {"", false}, {"A", true}, {"1[", true}, {"?`", true}, {"\x1F", true}};
    for (const auto &t : texts)
        EXPECT_EQ(TTextReports::IsReported(t.Text), t.Reported) << t.Text;

    TTempFolder temp;
    EXPECT_EQ(TTextReports::ReadPort(temp.File("missing")), 0);
    const std::string silent = temp.File("silent");
    ASSERT_EQ(::mkfifo(silent.c_str(), 0600), 0);
    const int writer = ::open(silent.c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_EQ(TTextReports::ReadPort(silent), 0) << "a pipe that gave no port";
    ASSERT_EQ(::write(writer, "\x39\x30\x00", 3), 3);
    EXPECT_EQ(TTextReports::ReadPort(silent), 0) << "three bytes are no port";
    ASSERT_EQ(::write(writer, "\x39\x30\x00\x00", 4), 4);
    EXPECT_EQ(TTextReports::ReadPort(silent), 0x3039);
    ::close(writer);
    EXPECT_EQ(TTextReports::ReadPort(""), 0);
}
