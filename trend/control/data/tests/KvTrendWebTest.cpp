// The web trend service exchange: request layout, reply blocks to pens in query order, the
// read-password code, and replies whose counts run past their length.
#include "trend/control/data/KvTrendWeb.h"
#include "platform/system/CodePage.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"

#include <cmath>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Appends the four bytes as they lie in memory, so the expected layout comes out on a
// little-endian machine.
void PutInt(std::string &b, std::int32_t v) {
    b.append(reinterpret_cast<const char *>(&v), 4);
}

// One point takes 12 bytes: an 8-byte date-time, then a 4-byte float. Appending the two separately
// keeps out the padding a struct could bring.
void PutPoint(std::string &b, double dt, float v) {
    b.append(reinterpret_cast<const char *>(&dt), 8);
    b.append(reinterpret_cast<const char *>(&v), 4);
}

class TrendWebTest : public ::testing::Test {
protected:
    // Pens 1 and 2 share table and time column and so form one query with two value columns, while
    // pen 3 gets its own. That is why three pens make the two queries the request test counts.
    void SetUp() override {
        // Any column name left from the chart's defaults would add its pen to the queries and
        // shift the blocks.
        for (int n = 1; n <= KvPenCount; ++n)
            chart.SeriesAttribute[n].colName.clear();
        auto pen = [&](int n, const char *table, const char *col) {
            chart.SeriesAttribute[n].tabName = table;
            chart.SeriesAttribute[n].colName = col;
            chart.SeriesAttribute[n].XCol = "t";
        };
        pen(1, "h", "a");
        pen(3, "g", "c");
        pen(2, "h", "b");
        // Pen 3 serves as the text pen, the one whose type is expected to be dtString once a reply
        // is applied.
        chart.SeriesAttribute[3].MinValueC = chart.SeriesAttribute[3].MaxValueC = 0;
        chart.FSrc = "trend.kdt";
        // Must follow the pen setup, since the queries are made from the names the pens hold at
        // this moment.
        data.BuildQueries();
    }
    TKvChart chart;
    // Holds on to the chart, so it is declared after it and destroyed before it.
    TKvChartData data{chart};
};

} // namespace

TEST_F(TrendWebTest, RequestListsTheQueries) {
    std::string b = BuildTrendRequest(data, 46000.5, 46001.0);
    std::int32_t total, srcLen, count;
    std::memcpy(&total, b.data(), 4);
    std::memcpy(&srcLen, b.data() + 4, 4);
    // The leading length counts its own four bytes too.
    EXPECT_EQ(total, static_cast<std::int32_t>(b.size()));
    EXPECT_EQ(b.substr(8, static_cast<size_t>(srcLen)), "trend.kdt");
    double from;
    std::memcpy(&from, b.data() + 8 + srcLen, 8);
    EXPECT_EQ(from, 46000.5);
    // Skips two 8-byte values, the window's start and the one after it. With the 9-byte
    // "trend.kdt" the start lies at offset 17 and the count at 33.
    std::memcpy(&count, b.data() + 8 + srcLen + 16, 4);
    EXPECT_EQ(count, 2);
    EXPECT_NE(b.find("select t,a,b"), std::string::npos);
    EXPECT_NE(b.find("select t,c"), std::string::npos);
}

TEST_F(TrendWebTest, BlocksGoToThePensInQueryOrder) {
    // The entered code is shared state that outlives a test, so a nonzero value is put in first to
    // make the clearing visible.
    KvEnteredReadPassword() = 77;
    TDateTime t = EncodeDate(2026, 12, 19) + EncodeTime(11, 59, 0);
    std::string r;
    PutInt(r, 0);
    PutInt(r, 0); // no read password: the entered code is cleared
    // The number of blocks; each block is a point count followed by that many points.
    PutInt(r, 3);
    PutInt(r, 1);
    PutPoint(r, t, 1.5f); // pen 1
    PutInt(r, 1);
    PutPoint(r, t, 2.5f); // pen 2
    PutInt(r, 1);
    PutPoint(r, t, 1.0f); // pen 3, a text pen: index 1
    // The text table: a 16-bit count of 1, a 16-bit length of 3, then "on" with its terminator.
    // The explicit sizes are needed because a plain literal would end at the first zero byte.
    r += std::string("\x01\x00", 2) + std::string("\x03\x00", 2) + std::string("on\0", 3);
    // The list starts with one empty entry, so the reply's first text lands at index 1, the value
    // pen 3's point carries.
    chart.fStrList = {""};
    ASSERT_TRUE(ApplyTrendReply(data, 0, r));
    EXPECT_EQ(KvEnteredReadPassword(), 0);
    EXPECT_EQ(chart.SeriesAttribute[1].Data->DataXY[0].y, 1.5);
    EXPECT_EQ(chart.SeriesAttribute[2].Data->DataXY[0].y, 2.5);
    EXPECT_EQ(chart.SeriesAttribute[3].fDataType, dtString);
    EXPECT_EQ(chart.fStrList, (std::vector<std::string>{"", "on"}));

    // A block that claims more points than the reply holds is refused.
    std::string bad;
    PutInt(bad, 0);
    PutInt(bad, 5);
    PutInt(bad, 1);
    // A million points would need 12,000,000 bytes, but only one point of 12 bytes follows.
    PutInt(bad, 1000000);
    PutPoint(bad, t, 1);
    EXPECT_FALSE(ApplyTrendReply(data, 0, bad));
    // The password code is taken over from the header even though the blocks after it are refused.
    EXPECT_EQ(chart.Frpwd, 5);
    // Four bytes cannot hold the three integers every reply starts with.
    EXPECT_FALSE(ApplyTrendReply(data, 0, std::string(4, '\0')));

    // A point's date-time that no calendar holds refuses the reply before it becomes milliseconds.
    for (double when : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1.6e190, -1e6, 2958466.0}) {
        std::string odd;
        PutInt(odd, 0);
        PutInt(odd, 0);
        PutInt(odd, 1);
        PutInt(odd, 1);
        // Counts and length agree here, so the date-time is the sole ground for refusing.
        PutPoint(odd, when, 1);
        EXPECT_FALSE(ApplyTrendReply(data, 0, odd)) << when;
    }
}

TEST_F(TrendWebTest, AReadPasswordDisablesTheChartUntilItIsEntered) {
    // Starts without an entered code, whatever an earlier test left behind.
    KvEnteredReadPassword() = 0;
    std::vector<int> asked;
    // Records each question in place of a dialog, so the test can count them.
    data.AskReadPassword = [&](int code) { asked.push_back(code); };
    // A reply with no blocks: only the code differs from call to call.
    auto reply = [](std::int32_t code) {
        std::string r;
        PutInt(r, 0);
        PutInt(r, code);
        PutInt(r, 0);
        return r;
    };
    ASSERT_TRUE(ApplyTrendReply(data, 0, reply(5)));
    EXPECT_EQ(asked, std::vector<int>{5});
    EXPECT_FALSE(chart.isEnabled());
    data.ReadPasswordEntered(5);
    EXPECT_TRUE(chart.isEnabled());
    EXPECT_EQ(KvEnteredReadPassword(), 5);
    ASSERT_TRUE(ApplyTrendReply(data, 0, reply(5))); // entered already: no question
    EXPECT_EQ(asked.size(), 1u);
    data.ReadPasswordEntered(0); // a cancel leaves the chart without data
    ASSERT_TRUE(ApplyTrendReply(data, 0, reply(0)));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(chart.isEnabled());
    EXPECT_EQ(chart.Frpwd, 0);
}

TEST_F(TrendWebTest, StringTablesOfManyAndLongTextsAreRead) {
    // The counts are 16-bit: 200 texts, one of them 150 bytes long.
    std::string r;
    PutInt(r, 0);
    PutInt(r, 0);
    PutInt(r, 0);
    // Both 200 and the longest length, 151, lie above 127, so reading either as a signed byte
    // would fail here.
    std::uint16_t k = 200;
    r.append(reinterpret_cast<const char *>(&k), 2);
    for (int i = 0; i < 200; ++i) {
        std::string text = i == 199 ? std::string(150, 'x') : "t" + std::to_string(i);
        // The length includes the terminator: 3 for "t0", 151 for the last text.
        std::uint16_t length = static_cast<std::uint16_t>(text.size() + 1);
        r.append(reinterpret_cast<const char *>(&length), 2);
        r += text;
        r += '\0';
    }
    chart.fStrList = {""};
    ASSERT_TRUE(ApplyTrendReply(data, 0, r));
    // The initial empty entry plus 200 texts, so text i stands at index i + 1.
    ASSERT_EQ(chart.fStrList.size(), 201u);
    EXPECT_EQ(chart.fStrList[1], "t0");
    EXPECT_EQ(chart.fStrList[200], std::string(150, 'x'));
}

TEST_F(TrendWebTest, ATextTableNeedsThreeBytesAfterTheBlocks) {
    // Two bytes left are no table, whatever they hold; three are one and must read whole.
    const struct {
        // In the second case the table announces one text but has a single byte left for its
        // 2-byte length, so the reply is refused.
        const char *Tail;
        size_t Size;
        bool Read;
    } cases[] = {{"\x01\x00", 2, true}, {"\x01\x00\x02", 3, false}};
    for (const auto &c : cases) {
        std::string r;
        PutInt(r, 0);
        PutInt(r, 0);
        PutInt(r, 0);
        // The size is passed along because the tails contain zero bytes.
        r.append(c.Tail, c.Size);
        chart.fStrList = {""};
        EXPECT_EQ(ApplyTrendReply(data, 0, r), c.Read) << c.Size;
        // Neither case adds an entry: a refused table leaves the list as it was.
        EXPECT_EQ(chart.fStrList.size(), 1u) << c.Size;
    }
}

TEST_F(TrendWebTest, AWebServerThatDoesNotAnswerIsSaidNotShownAsAnEmptyChart) {
    chart.FbInWeb = true;
    // A port nobody listens on makes the connection itself fail.
    chart.FHTTPServ = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/";
    chart.FXValueMAX64D = DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(12, 0, 0));
    chart.FXValueRange64 = 600000;
    data.LoadHistory(0);
    EXPECT_EQ(data.FLoadNotes, "trend service of " + chart.FHTTPServ + " does not answer\n");
    // The plot says it too, until the service answers again.
    EXPECT_EQ(Utf16ToUtf8(chart.FErrMsg), "trend service of " + chart.FHTTPServ + " does not answer");
    std::string r;
    PutInt(r, 0);
    PutInt(r, 0);
    PutInt(r, 0);
    // Over HTTP four more bytes precede the reply that ApplyTrendReply takes.
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, std::string(4, '\0') + r); });
    chart.FHTTPServ = server.Base() + "/";
    data.LoadHistory(0);
    EXPECT_TRUE(chart.FErrMsg.empty()) << Utf16ToUtf8(chart.FErrMsg);
}

// In a page the window goes to the trend service in one exchange: to "KvTREND00", or to
// "sKvTREND00" when the server is to thin the rows; the reply after its first four bytes fills
// the pens.
TEST_F(TrendWebTest, APageLoadsItsWindowFromTheTrendService) {
    TDateTime t = EncodeDate(2026, 12, 19) + EncodeTime(11, 55, 0);
    // Nonzero filler shows that these four bytes are skipped, not read as a field.
    std::string r(4, '\x7f');
    PutInt(r, 0);
    PutInt(r, 0);
    // Two blocks for three pens: pens 1 and 2 are filled, pen 3 receives none.
    PutInt(r, 2);
    PutInt(r, 2);
    PutPoint(r, t, 1.5f);
    // 1/1440 of a day is one minute, so both points lie inside the ten-minute window.
    PutPoint(r, t + 1.0 / 1440, 2.5f);
    PutInt(r, 1);
    PutPoint(r, t, 7.0f);
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, r); });
    chart.FbInWeb = true;
    chart.FHTTPServ = server.Base() + "/";
    chart.FXValueMAX64D = DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(12, 0, 0));
    chart.FXValueRange64 = 600000;
    for (bool thin : {false, true}) {
        chart.fbSimpleCull = thin;
        data.LoadHistory(0);
        EXPECT_EQ(data.FLoadNotes, "");
        // The server keeps earlier requests, so the second pass expects two and looks at the last.
        std::vector<THttpSeen> seen = server.Seen(thin ? 2 : 1);
        ASSERT_EQ(seen.size(), thin ? 2u : 1u);
        EXPECT_EQ(seen.back().Method, "POST");
        EXPECT_EQ(seen.back().Path, thin ? "/sKvTREND00" : "/KvTREND00");
        std::int32_t total = 0;
        ASSERT_GE(seen.back().Body.size(), 4u);
        std::memcpy(&total, seen.back().Body.data(), 4);
        EXPECT_EQ(total, static_cast<std::int32_t>(seen.back().Body.size()));
        EXPECT_NE(seen.back().Body.find("select t,a,b"), std::string::npos);
        // Collects only values below 1e37, leaving out entries that are not readings from the
        // reply.
        std::vector<double> pen1;
        for (int i = 0; i < chart.SeriesAttribute[1].Data->fUsedRec; ++i)
            if (chart.SeriesAttribute[1].Data->DataXY[i].y < 1e37)
                pen1.push_back(chart.SeriesAttribute[1].Data->DataXY[i].y);
        // Still exactly two values after the second pass: a load replaces the pen's points and
        // does not append.
        EXPECT_EQ(pen1, (std::vector<double>{1.5, 2.5})) << thin;
        EXPECT_EQ(chart.SeriesAttribute[2].Data->DataXY[0].y, 7.0);
    }
}
