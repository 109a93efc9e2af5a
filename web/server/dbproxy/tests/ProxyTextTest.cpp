// The text rules of the database proxy: command line, date sections, trend request text,
// cell forms and the framing of requests.
#include "web/server/dbproxy/DateSections.h"
#include "web/server/dbproxy/ProxyConnection.h"
#include "web/server/dbproxy/ProxySettings.h"
#include "web/server/dbproxy/ReplyBuffer.h"
#include "web/server/dbproxy/TrendRequest.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

// Flags are given with a slash, one dash or two dashes. The settings s are used again at the end
// for the password.
TEST(ProxySettings, FlagsSelectTheNextPlainArgument) {
    TProxySettings s = ParseProxyCommandLine({"/DSN", "DSN=x;UID=u", "-CALLER", "123", "/STOPEVENT", "KvWEBSTOPEVENT7",
                                              "/PORT", "4000", "--idle", "5", "/BIND", "0.0.0.0"});
    EXPECT_EQ(s.ConnectString, "DSN=x;UID=u");
    EXPECT_EQ(s.CallerPid, 123);
    EXPECT_EQ(s.StopEvent, "KvWEBSTOPEVENT7");
    EXPECT_EQ(s.Port, 4000);
    EXPECT_EQ(s.IdleSeconds, 5);
    EXPECT_EQ(s.Bind, "0.0.0.0");
    EXPECT_FALSE(s.Help);
    // A bare name is a data source's, as isql takes it.
    TProxySettings d = ParseProxyCommandLine({"/DSN", "a"});
    // A value without "=" gets "DSN=" put before it, while the connect string above is kept as it
    // is. The other values here are the defaults.
    EXPECT_EQ(d.ConnectString, "DSN=a");
    EXPECT_EQ(d.Port, 3781);
    EXPECT_EQ(d.Bind, "127.0.0.1");
    EXPECT_EQ(d.IdleSeconds, 60);
    EXPECT_TRUE(ParseProxyCommandLine({"--help"}).Help);
    EXPECT_TRUE(ParseProxyCommandLine({"-h"}).Help);
    // The flag words are compared case-sensitively; a flag the proxy does not know, its value and
    // a plain argument with no flag before it fill nothing.
    TProxySettings o = ParseProxyCommandLine({"/dsn", "x", "/OTHER", "y", "plain", "/DSN", "z", "/CALLER", "7", "w"});
    // The "x" after "/dsn" is not taken, and "w" does not replace the 7, because /CALLER has
    // already had its one value.
    EXPECT_EQ(o.ConnectString, "DSN=z");
    EXPECT_EQ(o.CallerPid, 7);
    EXPECT_EQ(o.StopEvent, "");

    // Each command line must throw EProxyUsage. The two last cases show that neither the end of
    // the line nor another flag counts as a value for /DSN.
    struct {
        std::vector<std::string> args;
        const char *message;
    } bad[] = {
        {{"/PORT", "abc"}, "/PORT takes a number from 0 to 65535, not \"abc\""},
        {{"--port", "99999"}, "/PORT takes a number from 0 to 65535, not \"99999\""},
        {{"/CALLER", "12x"}, "/CALLER takes a number"},
        {{"/IDLE", "0"}, "/IDLE takes a number from 1"},
        {{"/DSN"}, "/DSN needs a value"},
        {{"/DSN", "/CALLER", "1"}, "/DSN needs a value"},
    };
    for (const auto &c : bad) {
        try {
            ParseProxyCommandLine(c.args);
            // Reached only when the parser accepted the bad command line.
            ADD_FAILURE() << c.message;
        } catch (const EProxyUsage &e) {
            // rfind with position 0 matches at the start only, so the message must begin with the
            // expected text but may go on after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }

    ::setenv(TProxySettings::PasswordVariable, "se;cret", 1);
    // A ";" would end the attribute in a connect string, so the password has to stand in braces.
    // The variable must be gone from the environment once it has been read.
    TakePasswordFromEnvironment(s);
    EXPECT_EQ(s.ConnectString, "DSN=x;UID=u;PWD={se;cret}");
    EXPECT_EQ(std::getenv(TProxySettings::PasswordVariable), nullptr);
}

TEST(DateSections, SectionsBecomeMarkersOutsideQuotes) {
    // Sections inside single or double quotes stay as they are, and so does an empty "##", which
    // is no error and yields no date.
    struct {
        const char *Text, *Converted;
        int Dates;
    } cases[] = {
        {"select 1 where t > #2024/01/31 08:05:00#", "select 1 where t > ?", 1},
        {"select '#2024/01/31#', \"a#b\" from x where t = #2024/01/31#",
         "select '#2024/01/31#', \"a#b\" from x where t = ?", 1},
        {"select ## from x", "select ## from x", 0},
        {"#2024/01/31 08:05:00# and #2024/02/01 00:00:01#", "? and ?", 2},
    };
    for (auto &c : cases) {
        std::string converted, error;
        std::vector<SQL_TIMESTAMP_STRUCT> dates;
        ASSERT_TRUE(TryConvertDateSections(c.Text, converted, dates, error)) << c.Text;
        EXPECT_EQ(converted, c.Converted);
        EXPECT_EQ(static_cast<int>(dates.size()), c.Dates) << c.Text;
    }
    std::string converted, error;
    std::vector<SQL_TIMESTAMP_STRUCT> dates;
    ASSERT_TRUE(TryConvertDateSections("x = #2024/01/31 08:05:00# or y = #2024/01/31#", converted, dates, error));
    // The parts are checked in the order of the sections, since the dates must line up with their
    // markers.
    EXPECT_EQ(dates[0].year, 2024);
    EXPECT_EQ(dates[0].month, 1);
    EXPECT_EQ(dates[0].day, 31);
    EXPECT_EQ(dates[0].hour, 8);
    EXPECT_EQ(dates[0].minute, 5);
    // A section without a time means midnight.
    EXPECT_EQ(dates[1].hour, 0);
    // Month 13 is refused, and the error must quote the section so that the sender can find it.
    EXPECT_FALSE(TryConvertDateSections("x = #2024/13/01#", converted, dates, error));
    EXPECT_NE(error.find("2024/13/01"), std::string::npos);
    // The short form with a two-digit year and one-digit month and day is refused as well.
    EXPECT_FALSE(TryConvertDateSections("x = #24/1/1#", converted, dates, error));
}

// The time is read from 18 characters on; the second only when its two digits are there.
TEST(DateSections, TheTimeNeedsEighteenCharacters) {
    // The cases are 16, 17, 18 and 19 characters long. The first two have a time that is too
    // short, which is left at zero without making the read fail; at 18 the hour and minute count,
    // and at 19 the second too.
    struct {
        const char *Section;
        int Hour, Minute, Second;
    } cases[] = {{"2024/01/31 08:05", 0, 0, 0},
                 {"2024/01/31 08:05:", 0, 0, 0},
                 {"2024/01/31 08:05:0", 8, 5, 0},
                 {"2024/01/31 08:05:07", 8, 5, 7}};
    for (const auto &c : cases) {
        SQL_TIMESTAMP_STRUCT date{};
        ASSERT_TRUE(TryReadDateSection(c.Section, date)) << c.Section;
        EXPECT_EQ(date.day, 31) << c.Section;
        EXPECT_EQ(date.hour, c.Hour) << c.Section;
        EXPECT_EQ(date.minute, c.Minute) << c.Section;
        EXPECT_EQ(date.second, c.Second) << c.Section;
    }
}

TEST(TrendRequestText, NumbersAndLiterals) {
    TTrendRequestText r;
    ASSERT_TRUE(TryParseTrendRequest(".TREND,45322.5,45323.25,select t from x where t >= 45322.5;", r));
    // 45322.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(r.T1, 45322.5);
    // The limit's text ends before the comma that follows it.
    EXPECT_EQ(r.T2Text, "45323.25");
    EXPECT_EQ(r.Statement, "select t from x where t >= 45322.5;");
    // The first request has no number where T1 belongs; the second ends right after T1.
    EXPECT_FALSE(TryParseTrendRequest(".TREND,abc,1,select 1;", r));
    EXPECT_FALSE(TryParseTrendRequest(".TREND,1", r));
    // The limits outside quotes and inside no longer number become markers, to the second.
    ASSERT_TRUE(TryParseTrendRequest(".TREND,45322.5000001,45323.25,select t from x where t >= 45322.5000001 and "
                                     "'45323.25' <> t and t <= 45323.25 and t <> 45323.255;",
                                     r));
    std::vector<double> limits;
    // The quoted 45323.25 stays, and so does 45323.255, because a further digit follows the
    // limit's text there.
    EXPECT_EQ(MarkTrendLimits(r, limits),
              "select t from x where t >= ? and '45323.25' <> t and t <= ? and t <> 45323.255;");
    // The 0.0000001 day on the first limit is 0.00864 seconds and falls away; the second limit is
    // already a whole second and keeps its value.
    EXPECT_EQ(limits, (std::vector<double>{45322.5, 45323.25}));
    // Laid out as the trend request builds it, with the empty text at 0, so that 2e201 stands for
    // "second".
    std::vector<std::string> texts = {"", "first", "second"};
    EXPECT_EQ(TrendCell(2.5, texts), "2.5");
    EXPECT_EQ(TrendCell(2 * 1e201, texts), "second");
    EXPECT_EQ(TrendCell(1e200, texts), "");
    EXPECT_EQ(TrendCell(1e208, texts), "");
}

TEST(ReplyCells, NumberDateAndTextForms) {
    // Whole numbers print without decimals, others with six; a date cell has ten.
    EXPECT_EQ(PlainNumberCell(2.0), "2");
    EXPECT_EQ(PlainNumberCell(2.5), "2.500000");
    EXPECT_EQ(PlainNumberCell(-3), "-3");
    EXPECT_EQ(PlainDateCell(45322.5), "45322.5000000000");
    // Each tab or line feed inside the text becomes a blank, and white space at the end is
    // dropped.
    EXPECT_EQ(CleanCell("a\tb\nc  \t"), "a b c");
    TReplyBuffer reply;
    // An append over the ceiling is refused as a whole, leaving the buffer empty rather than
    // filled up to the limit.
    EXPECT_FALSE(reply.Append(std::string(TReplyBuffer::MaxBytes + 1, 'x')));
    EXPECT_EQ(reply.Length(), 0u);
}

namespace {

// A connection over one end of a socket pair; the test reads the replies at the other end.
struct TPair {
    int Fd[2];
    // Non-blocking ends let Received stop when nothing more is there; with blocking ones its last
    // recv would wait forever.
    TPair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, Fd); }
    // Fd[0] is handed to the connection under test, so only the test's own end is closed here.
    ~TPair() { ::close(Fd[1]); }
    // Takes everything sent since the last call, so each comparison sees only the newer replies.
    std::string Received() {
        std::string all;
        char buffer[65536];
        ssize_t n;
        while ((n = ::recv(Fd[1], buffer, sizeof buffer, 0)) > 0)
            all.append(buffer, static_cast<size_t>(n));
        return all;
    }
};

} // namespace

TEST(ProxyConnection, FramingAtSemicolons) {
    const size_t PendingUsable = TProxyConnection::PendingBytes - 1;
    TPair pair;
    TProxyConnection connection(pair.Fd[0], 0);
    std::vector<std::string> seen;
    // Each reply carries the number of requests served so far, which shows in the received text
    // which request it answers.
    auto handler = [&](const std::string &request, std::string &reply) {
        seen.push_back(request);
        reply = "0\t" + std::to_string(seen.size()) + "\n";
        return true;
    };
    // A request split over two receives is served once; two in one receive are both answered.
    ASSERT_TRUE(connection.Feed("select 1 ", 9, handler));
    // Without a ";" nothing is served yet; the 9 characters wait for the rest.
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(connection.Feed("from t;select 2;sel", 19, handler));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "select 1 from t;");
    EXPECT_EQ(seen[1], "select 2;");
    EXPECT_EQ(pair.Received(), "0\t1\n0\t2\n");
    // Completes the "sel" left over from the previous receive.
    ASSERT_TRUE(connection.Feed("ect 3;", 6, handler));
    EXPECT_EQ(seen.back(), "select 3;");
    // Empties the socket so that the next comparison starts with the reply to the long request.
    pair.Received();

    // A request longer than the pending buffer is answered with the error reply, not served,
    // and the next request is served normally.
    std::string longText(20000, 'x');
    ASSERT_TRUE(connection.Feed(longText.data(), longText.size(), handler));
    // The leading ";" ends the 20000 characters sent before it. That request gets one error reply
    // and never reaches the handler, so "select 4;" is the fourth one seen.
    ASSERT_TRUE(connection.Feed(";select 4;", 10, handler));
    EXPECT_EQ(seen.back(), "select 4;");
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(pair.Received(), "-1\t0\n0\t4\n");
    // The buffer's 16383 usable bytes hold a request with its ";"; one byte more is refused.
    std::string fits = std::string(PendingUsable - 1, 'y') + ";";
    // 16382 letters and the ";" make exactly 16383 bytes; the "z" put in front below makes 16384.
    ASSERT_TRUE(connection.Feed(fits.data(), fits.size(), handler));
    EXPECT_EQ(seen.back(), fits);
    std::string over = "z" + fits;
    ASSERT_TRUE(connection.Feed(over.data(), over.size(), handler));
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(pair.Received(), "0\t5\n-1\t0\n");

    auto fatal = [](const std::string &, std::string &) { return false; };
    // A handler that returns false makes Feed return false as well.
    EXPECT_FALSE(connection.Feed("x;", 2, fatal));
}
