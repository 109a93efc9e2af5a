// The data-logger client against the stand-in logger: listing, the real-time link with its
// packets and keep-alives, refusals, and peers that stop half-way through a message.
#include "outside/datalogger/DataLoggerServer.h"
#include "platform/net/TcpServer.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/tests/UiTestMain.h"
#include "shared/services/logger/FormMelDL.h"
#include "shared/services/logger/MelDL.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "testing/TempFolder.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Each table is a #TABLE line, a line of column entries and its records. The link test reads the
// second part of Temp:5 back as fkata 5 and the third part of Label:9:4 as flen 4. The two records
// of Line1 differ in every column, so a test can tell from a value which one it got.
const char *const kCsv = "#TABLE,Line1\n"
                         "Temp:5,Count:3,Label:9:4,Code:7\n"
                         "20.5,1,abcd,1234\n"
                         "21.5,2,efgh,5678\n"
                         "#TABLE,Line2\n"
                         "P1:6,P2:6\n"
                         "1,2\n";

// The table has more columns than the sixteen a choice may hold, C1:1 to C20:1, and no records.
// The last entry ends the line instead of adding a comma.
std::vector<TLoggerTable> WideTable() {
    std::string csv = "#TABLE,Wide\n";
    for (int i = 1; i <= 20; ++i)
        csv += "C" + std::to_string(i) + ":1" + (i < 20 ? "," : "\n");
    return ParseLoggerCsv(csv);
}

// Googletest builds a new fixture for each test, so a logger that one test stops or sets to refuse
// does not reach the next.
class MelLink : public ::testing::Test {
protected:
    void SetUp() override {
        FLogger = std::make_unique<TDataLoggerServer>(ParseLoggerCsv(kCsv));
        // Short intervals keep the tests quick. With a keep-alive every 30 ms and a packet every
        // 50 ms, the two mix on the wire and the client has to tell them apart.
        FLogger->PacketIntervalMs = 50;
        FLogger->KeepAliveMs = 30;
        ASSERT_TRUE(FLogger->Start());
    }
    std::unique_ptr<TDataLoggerServer> FLogger;
};

TEST_F(MelLink, ListsTablesAndColumns) {
    TMelDL dl;
    dl.Connect("127.0.0.1", FLogger->CommandPort());
    dl.GetTables();
    // This must be an ASSERT, because the next lines index the second table.
    ASSERT_EQ(dl.fTables.size(), 2u);
    EXPECT_EQ(dl.fTables[1].first, "Line2");
    EXPECT_EQ(dl.fTables[1].second, 2);
    EXPECT_EQ(dl.GetCol("Line1"), (std::vector<std::string>{"Temp", "Count", "Label", "Code"}));
    EXPECT_EQ(dl.GetCol("Line2"), (std::vector<std::string>{"P1", "P2"}));
    // An unknown table gives an empty list, not an exception.
    EXPECT_TRUE(dl.GetCol("Gone").empty());
    // Keep-alives of the logger arrived in between and were skipped.
    EXPECT_TRUE(WaitFor([&] { return FLogger->Requests().size() >= 14; }));
    // The open request comes first on a connection, with the 35 bytes that MelOpenRequest builds.
    EXPECT_EQ(FLogger->Requests()[0].size(), 35u);
}

TEST_F(MelLink, RealTimeLinkHandsOverDecodedPackets) {
    TFormMelDL link;
    link.CommandPort = FLogger->CommandPort();
    int records = 0;
    std::vector<double> temps;
    std::vector<std::string> labels;
    // A packet holds fnRec records. Each DoParse call decodes the next one into fColInfo over the
    // values of the one before, so the values are copied out inside the loop.
    link.fNotify = [&](std::unique_ptr<TMelPacket> packet) {
        for (int i = 0; i < link.fnRec; ++i) {
            link.DoParse(*packet);
            ++records;
            temps.push_back(link.fColInfo[0].fdblData);
            labels.push_back(link.fColInfo[2].fstrData);
        }
    };
    // Nope is not a column of Line1. It keeps its place in the request but gets no entry in
    // fColInfo, so five names give four entries and Label is at index 2.
    link.StartRealTime("127.0.0.1", "Line1", "Temp;Nope;Count;Label;Code;");
    ASSERT_EQ(link.fColInfo.size(), 4u);
    EXPECT_EQ(link.fColInfo[0].fCaption, "Temp");
    EXPECT_EQ(link.fColInfo[0].fkata, 5);
    EXPECT_EQ(link.fColInfo[2].flen, 4);
    // The unknown name went out as column 0.
    std::string rt = FLogger->Requests().back();
    ASSERT_EQ(rt.size(), 555u);
    // Column numbers count from 1 and take two bytes each from offset 42, low byte first. Temp,
    // Nope and Count therefore give 1, 0 and 2 at offsets 42, 44 and 46.
    EXPECT_EQ(rt[42], 1);
    EXPECT_EQ(rt[44], 0);
    EXPECT_EQ(rt[46], 2);
    TDateTime before = Now();
    ASSERT_TRUE(WaitFor([&] { return records >= 4; }));
    EXPECT_EQ(temps[0], 20.5);
    EXPECT_EQ(temps[1], 21.5);
    EXPECT_EQ(labels[1], "efgh");
    // fColInfo keeps the last record decoded, and the logger sends its two records in turn. After
    // an even count that is the second, 1234 + 4444 = 5678; after an odd count it is the first,
    // 1234.
    EXPECT_EQ(link.fColInfo[3].fdblData, 1234 + (records % 2 == 0 ? 4444 : 0));
    // Logger times are local, like every date-time of the suite.
    EXPECT_NEAR(link.fDate, before, 5.0 / 86400);
    EXPECT_TRUE(link.fLinkError.empty());
    // A keep-alive goes out once three seconds passed since the last one.
    int seen = FLogger->KeepAlivesSeen();
    // Moving the time of the last keep-alive back by four seconds passes the three-second limit,
    // so the next tick sends one without a real wait.
    link.fdwWD -= std::chrono::seconds(4);
    link.TimerTick();
    EXPECT_TRUE(WaitFor([&] { return FLogger->KeepAlivesSeen() > seen; }));
    link.StopRealtime();
    EXPECT_FALSE(link.ftcp.Connected());
}

// A refusal while starting is thrown, but a logger lost later has no caller to throw to and shows
// up in fLinkError.
TEST_F(MelLink, RefusalAndLostLoggerAreErrors) {
    FLogger->RefuseRealTime = true;
    TFormMelDL link;
    link.CommandPort = FLogger->CommandPort();
    try {
        link.StartRealTime("127.0.0.1", "Line2", "P1;");
        FAIL();
    } catch (const EMelDLError &e) {
        EXPECT_STREQ(e.what(), "MELDL ERROR");
    }
    FLogger->RefuseRealTime = false;
    // The same object must be able to start again after a refusal.
    link.StartRealTime("127.0.0.1", "Line2", "P2;");
    FLogger->Stop();
    // The loss is noticed while the event loop runs, so the test has to pump events until the text
    // appears.
    EXPECT_TRUE(WaitFor([&] { return !link.fLinkError.empty(); }));
    // These tests expect 104 when the peer has gone and 110 when the wait ran out.
    EXPECT_EQ(link.fLinkError, "Recv  err=104");
    TFormMelDL other;
    other.CommandPort = FreeLoopbackPort();
    EXPECT_THROW(other.StartRealTime("127.0.0.1", "Line1", "Temp;"), EMelDLError);
}

// A logger that answers the open request with half a message, then stays silent or hangs up.
class HalfLogger {
public:
    explicit HalfLogger(bool hangUp) {
        FServer.OnRead = [this, hangUp](long long client, const char *, size_t) {
            // A message starts with its length in four bytes, low byte first. This one announces
            // 33 bytes and brings 20, so the reader is left waiting for 13 more.
            std::string half(20, '\0');
            half[0] = 33;
            FServer.Send(client, half);
            if (hangUp)
                FServer.CloseAfterSend(client);
        };
        // Port 0 lets the system pick a free port, which Port() then reports. The handler is set
        // before this, so the first client already meets it.
        FServer.Listen("127.0.0.1", 0);
        FServer.Start();
    }
    int Port() const { return FServer.Port(); }

private:
    TTcpServer FServer;
};

TEST(MelHalfMessage, EndsWithAnErrorInsteadOfWaiting) {
    HalfLogger silent(false);
    TMelDL dl;
    // The silent peer never ends the wait, so this limit decides how long the test takes.
    dl.ReadTimeoutMs = 300;
    try {
        dl.Connect("127.0.0.1", silent.Port());
        FAIL();
    } catch (const EMelDLError &e) {
        EXPECT_STREQ(e.what(), "Recv  err=110");
    }
    HalfLogger closing(true);
    try {
        // The client that just failed is used again, so a failed Connect must leave nothing behind
        // that spoils the next one.
        dl.Connect("127.0.0.1", closing.Port());
        FAIL();
    } catch (const EMelDLError &e) {
        EXPECT_STREQ(e.what(), "Recv  err=104");
    }
    TFormMelDL link;
    link.ReadTimeoutMs = 300;
    link.CommandPort = silent.Port();
    EXPECT_THROW(link.StartRealTime("127.0.0.1", "Line1", "A;"), EMelDLError);
}

// A logger that answers the open request with keep-alives only, or with a reply that drips.
class ChattyLogger {
public:
    explicit ChattyLogger(bool drip) {
        // The handler only notes who asked; the talker thread does the sending. The two run on
        // different threads, so FClient is atomic.
        FServer.OnRead = [this](long long client, const char *, size_t) { FClient = client; };
        FServer.Listen("127.0.0.1", 0);
        FServer.Start();
        FTalker = std::thread([this, drip] {
            // Both messages carry their true length in the first byte. The keep-alive is whole but
            // is not the awaited reply.
            std::string keepAlive(17, '\0'), reply(33, '\0');
            keepAlive[0] = 17;
            reply[0] = 33;
            long long client = -1;
            for (size_t i = 0; !FStop; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (FClient != client) {
                    client = FClient; // each new client's reply starts at its beginning
                    i = 0;
                }
                // Dripping sends one byte every 50 ms, so the 33 bytes need about 1650 ms, far
                // more than the 300 ms the client waits.
                if (client >= 0)
                    FServer.Send(client, drip ? reply.substr(i % reply.size(), 1) : keepAlive);
            }
        });
    }
    ~ChattyLogger() {
        // The thread uses FServer and the atomics, so it must be joined before they are destroyed.
        // Destroying a joinable std::thread would also end the program.
        FStop = true;
        FTalker.join();
    }
    int Port() const { return FServer.Port(); }

private:
    TTcpServer FServer;
    std::atomic<long long> FClient{-1};
    std::atomic<bool> FStop{false};
    std::thread FTalker;
};

// Something arrives about every 50 ms, so a wait that began anew with each read would never run
// out. The limit has to cover the reply as a whole.
TEST(MelChattyLogger, AReplyMustComeWholeWithinTheWait) {
    for (bool drip : {false, true}) {
        ChattyLogger logger(drip);
        TMelDL dl;
        dl.ReadTimeoutMs = 300;
        try {
            dl.Connect("127.0.0.1", logger.Port());
            FAIL() << drip;
        } catch (const EMelDLError &e) {
            EXPECT_STREQ(e.what(), "Recv  err=110");
        }
        TFormMelDL link;
        link.ReadTimeoutMs = 300;
        link.CommandPort = logger.Port();
        try {
            link.StartRealTime("127.0.0.1", "Line1", "Temp;");
            FAIL() << drip;
        } catch (const EMelDLError &e) {
            EXPECT_STREQ(e.what(), "Recv  err=110");
        }
    }
}

class MelDialog : public MelLink {
protected:
    int Checked(TMOStringGrid *grid) {
        int n = 0;
        for (int r = 1; r < grid->RowCount(); ++r)
            n += grid->Cells(1, r) == "1";
        return n;
    }
};

TEST_F(MelDialog, ShowsRequestedColumnsFirstAndAnswersTheChoice) {
    TFormMelDL form;
    form.CommandPort = FLogger->CommandPort();
    std::string host = "127.0.0.1", tab = "Line1", cols = "Code;Nope;Temp;";
    std::vector<std::string> names, uses, tables;
    bool enabled = false;
    TTempFolder temp;
    // DoEdit returns only when the dialog closes, so the handler that looks at it and presses a
    // button must be set up beforehand.
    TDialogDriver::OnNextModal([&](QDialog &) {
        for (int r = 1; r < form.MOStringGrid1->RowCount(); ++r) {
            names.push_back(form.MOStringGrid1->Cells(2, r));
            uses.push_back(form.MOStringGrid1->Cells(1, r));
        }
        tables = form.ListBox1->Items();
        enabled = form.Button2->isEnabled();
        RenderWidgetToPng(&form, temp.File("FormMelDL.png"));
        KeepSnapshot(temp.File("FormMelDL.png"));
        // The rows are the requested columns the table has, in the order asked, then the others in
        // table order: Code, Temp, Count, Label. Row 4 is thus Label, and checking it makes the
        // answer "Code;Temp;Label;".
        form.MOStringGrid1->ToggleCheck(1, 4); // Label
        form.Press("Button2");
    });
    EXPECT_EQ(form.DoEdit(host, tab, cols), mrYes);
    EXPECT_EQ(names, (std::vector<std::string>{"Code", "Temp", "Count", "Label"}));
    EXPECT_EQ(uses, (std::vector<std::string>{"1", "1", "0", "0"}));
    EXPECT_EQ(tables, (std::vector<std::string>{"Line1", "Line2"}));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(tab, "Line1");
    EXPECT_EQ(cols, "Code;Temp;Label;");
    EXPECT_FALSE(form.ftcp.Connected());

    // Cancel changes nothing; Disconnect answers no with the values.
    TDialogDriver::OnNextModal([&](QDialog &) { form.Press("Button3"); });
    EXPECT_EQ(form.DoEdit(host, tab, cols), mrCancel);
    EXPECT_EQ(cols, "Code;Temp;Label;");
    TDialogDriver::OnNextModal([&](QDialog &) {
        form.ListBox1->SetItemIndex(1);
        form.Press("Button4");
    });
    // Unlike Cancel, mrNo still hands back the chosen table, so a caller must not take it as
    // unchanged.
    EXPECT_EQ(form.DoEdit(host, tab, cols), mrNo);
    EXPECT_EQ(tab, "Line2");
}

TEST_F(MelDialog, AStoredTableTheLoggerLacksIsListedFirstWithoutColumns) {
    TFormMelDL form;
    form.CommandPort = FLogger->CommandPort();
    std::string host = "127.0.0.1", tab = "Old", cols = "X;";
    std::vector<std::string> tables;
    int rows = 0;
    // It starts as true, so the false expected below can only come from the handler.
    bool enabled = true;
    TDialogDriver::OnNextModal([&](QDialog &) {
        tables = form.ListBox1->Items();
        rows = form.MOStringGrid1->RowCount();
        enabled = form.Button2->isEnabled();
        // Clicking a real table fills the names.
        form.ListBox1->SetItemIndex(2);
        // The stored name Old takes index 0 and moves the logger's tables down by one, so index 2
        // is Line2.
        form.ListBox1->OnClick();
        form.Press("Button3");
    });
    form.DoEdit(host, tab, cols);
    EXPECT_EQ(tables, (std::vector<std::string>{"Old", "Line1", "Line2"}));
    // The grid keeps two rows even when there are no names to show, so a count of 2 does not prove
    // that a column is listed.
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(form.MOStringGrid1->Cells(2, 2), "P2");
}

TEST(MelDialogLimits, SixteenColumnsAtMost) {
    TDataLoggerServer logger(WideTable());
    ASSERT_TRUE(logger.Start());
    TFormMelDL form;
    form.CommandPort = logger.CommandPort();
    std::string host = "127.0.0.1", tab = "Wide", cols;
    for (int i = 1; i <= 17; ++i)
        cols += "C" + std::to_string(i) + ";";
    // Both start as the opposite of what is expected, so the test fails if the handler never runs.
    bool with17 = true, with16 = false;
    TDialogDriver::OnNextModal([&](QDialog &) {
        with17 = form.Button2->isEnabled();
        // All 17 requested columns come up checked in the order asked, so row 17 is C17. Clearing
        // it leaves 16, and the button becomes usable.
        form.MOStringGrid1->ToggleCheck(1, 17);
        with16 = form.Button2->isEnabled();
        form.Press("Button3");
    });
    form.DoEdit(host, tab, cols);
    EXPECT_FALSE(with17);
    EXPECT_TRUE(with16);
}

} // namespace
