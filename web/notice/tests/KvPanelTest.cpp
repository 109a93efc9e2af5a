// The message panel against the real web server library over a KvTagServer: the definition and
// its sounds fetched from the server, values arriving through the live subscription and shown at
// the next tick (the test drives the ticks), the lost link, the operator's reconnect and
// definitions that cannot be used; then the bad replies of a loopback server.
#include "web/notice/KvPanel.h"

#include "GateTestSupport.h"
#include "platform/system/CodePage.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/sound/WaveOut.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "testing/TempFolder.h"
#include "web/notice/LightStr.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// Gives the panel its ticks until its opening has ended.
bool Opened(TKvPanel &panel) {
    // The panel takes the result of an opening in its ticks, so waiting without them would not
    // end. True says only that the opening is over, not that it succeeded.
    return WaitUntil(
        [&] {
            panel.TimerTick();
            return !panel.Opening();
        },
        20000);
}

// Writes the lowest byte first: Le(8000, 2) gives 40 1F in hexadecimal. At most 4 bytes can be
// asked for, since a shift by 32 is undefined for a 32-bit value.
std::string Le(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

// A short 8-bit mono PCM file whose samples are all fill.
std::string Wave(char fill, size_t samples = 800) {
    // The fill byte makes two files differ, so a test can tell which one the panel fetched. 800
    // samples at 8000 a second last a tenth of a second.
    std::string data(samples, fill);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // head of the data chunk and the data itself, hence 36 plus the data.
    return "RIFF" + Le(static_cast<uint32_t>(36 + data.size()), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) +
           Le(8000, 4) + Le(8000, 4) + Le(1, 2) + Le(8, 2) + "data" + Le(static_cast<uint32_t>(data.size()), 4) + data;
}

// Five entries of six lines. Value 3 occurs twice to show that the first one wins, 2.50 has to
// match the number 2.5, and missing.wav is a file that SetUp does not write. Colours are BBGGRR,
// so 0000FF is red. %HOST% stands where the port is known only once the server runs.
const char *const Definition = "KvWebNotice\nLEVEL\n通常運転\n5\n"
                               "1\nレベル低\n0\nhttp://%HOST%/notice/low.wav\n0000FF\n\n"
                               "3\n満水警報\n1\nalarm.wav\nFFFF00\n\n"
                               "3\nunused three\n0\n\n00FF00\n\n"
                               "2.50\n半分\n0\n\n00FFFF\n\n"
                               "7\n音なし\n1\nmissing.wav\n0080FF\n\n";

// Runs a panel against a real web server and tag server. A test changes a tag with Tagger->Write,
// waits for the value with Arrives, which also gives the tick, and then compares what the panel
// shows.
class KvPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProblemHandler([this](const std::string &text) { Problems.push_back(text); });
        Tagger = std::make_unique<TTagServerProcess>(Gate.Folder, "name,type,value\nLEVEL,double,1\nOTHER,double,0\n");
        ASSERT_TRUE(Tagger->Running());
        ASSERT_TRUE(Gate.Start());
        Base = "http://127.0.0.1:" + std::to_string(Gate.Port());
        std::string text = Definition;
        // Done after Gate.Start, because the sound address needs the running server's port. The 6
        // is the length of %HOST%.
        text.replace(text.find("%HOST%"), 6, "127.0.0.1:" + std::to_string(Gate.Port()));
        // The reader converts from the ANSI code page, so the Japanese texts have to be stored in
        // it.
        Gate.WriteFile("notice/tank.txt", Utf8ToAnsi(text));
        Gate.WriteFile("notice/low.wav", Wave('L'));
        Gate.WriteFile("notice/alarm.wav", Wave('A'));
        // A definition without entries: any value shows its default text.
        Gate.WriteFile("notice/other.txt", "x\nOTHER\nother default\n0\n");
        // The sound output is shared with the fixture, so a test can count how often the panel
        // opened it.
        Panel = std::make_unique<TKvPanel>(nullptr, Sound);
        // The page that hosts the control; relative sounds resolve against its folder.
        const std::string page = Base + "/notice/plant.htm";
        // Nothing is served for this page, as only its folder matters: alarm.wav becomes
        // /notice/alarm.wav on the same server.
        Panel->fClientSite = [page] { return page; };
        Panel->resize(400, 60);
        Panel->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The panel goes while its server still runs, and the problem handler goes last, since it
        // captures this and may be called until then.
        Panel.reset();
        Gate.Stop();
        Tagger.reset();
        SetProblemHandler({});
    }
    // Checks that the opening ended and leaves its success to the caller, because some tests open
    // definitions that must fail.
    void Open(const std::string &address) {
        Panel->OpenDefinition(address);
        EXPECT_TRUE(Opened(*Panel)) << address;
    }
    // Waits until the link has stored the value, then gives the panel its tick.
    bool Arrives(double value) {
        // Compares doubles exactly, so the expected value has to be the very double that the
        // written text stands for. NaN would never arrive this way.
        bool ok = WaitUntil([&] { return Panel->Value() == value; }, 8000);
        Panel->TimerTick();
        return ok;
    }
    std::string Caption() const { return Panel->StatusButton()->text().toStdString(); }
    std::string Shown() const {
        // The reference points into the display, so the text is copied out before a resize can
        // replace that display.
        const QStringList &lines = Panel->Display()->ShowStrings();
        return lines.isEmpty() ? std::string() : lines[0].toStdString();
    }
    bool ButtonIs(const char *colour) const {
        return Panel->StatusButton()->styleSheet().contains(QString("background-color: ") + colour);
    }

    TGateFixture Gate;
    std::unique_ptr<TTagServerProcess> Tagger;
    std::shared_ptr<TSilentWaveOut> Sound = std::make_shared<TSilentWaveOut>();
    std::unique_ptr<TKvPanel> Panel;
    std::string Base;
    std::vector<std::string> Problems;
};

} // namespace

TEST_F(KvPanelTest, ShowsNotConnectedUntilTheFirstValueThenTheEntryItSelects) {
    // A tick without a definition already paints the disconnected state, so the panel does not
    // stay blank until something is opened.
    Panel->TimerTick();
    EXPECT_EQ(Caption(), "未接続");
    EXPECT_EQ(Shown(), "※未接続 ");
    EXPECT_TRUE(ButtonIs("#ff0000"));
    Open(Base + "/notice/tank.txt");
    ASSERT_TRUE(Panel->Subscribed()) << Panel->LinkError();
    ASSERT_TRUE(Arrives(1));
    EXPECT_EQ(Caption(), "1");
    EXPECT_TRUE(ButtonIs("#008000"));
    EXPECT_EQ(Shown(), "レベル低");
    EXPECT_EQ(Panel->Display()->LightColor(), clRed);
    // An absolute sound address, played once: the check box stays off.
    EXPECT_EQ(Panel->Sound(), Wave('L'));
    EXPECT_FALSE(Panel->SoundCheck()->isEnabled());
    EXPECT_TRUE(Panel->Display()->ShowActive());
    // The message is built only when the check fails, and then Problems has a first element.
    EXPECT_TRUE(Problems.empty()) << Problems[0];
}

TEST_F(KvPanelTest, TheFirstMatchingEntryLoopsItsSoundUntilSilenced) {
    Open(Base + "/notice/tank.txt");
    // The first value is awaited before the tag changes, so that 3 reaches the panel as a change
    // and not as its initial value.
    ASSERT_TRUE(Arrives(1));
    ASSERT_TRUE(Tagger->Write("LEVEL", "3"));
    ASSERT_TRUE(Arrives(3));
    EXPECT_EQ(Shown(), "満水警報");
    // Cyan belongs to the first entry with value 3; the second one would show 0x00FF00 and another
    // text.
    EXPECT_EQ(Panel->Display()->LightColor(), 0xFFFF00);
    // A relative sound address resolves against the hosting page.
    EXPECT_EQ(Panel->Sound(), Wave('A'));
    EXPECT_TRUE(Panel->SoundPlaying());
    ASSERT_TRUE(Panel->SoundCheck()->isEnabled());
    // Ticking the box stops the loop and also disables the box, so a silenced sound cannot be
    // started again from it.
    Panel->SoundCheck()->click();
    EXPECT_FALSE(Panel->SoundPlaying());
    EXPECT_FALSE(Panel->SoundCheck()->isEnabled());
    // The next change clears the tick.
    ASSERT_TRUE(Tagger->Write("LEVEL", "2.5"));
    // The entry is written as 2.50 but matches, because Match compares the parsed numbers and not
    // their text.
    ASSERT_TRUE(Arrives(2.5));
    EXPECT_EQ(Shown(), "半分");
    EXPECT_FALSE(Panel->SoundCheck()->isChecked());
}

TEST_F(KvPanelTest, NoMatchShowsTheDefaultOnLimeWithoutSound) {
    Open(Base + "/notice/tank.txt");
    ASSERT_TRUE(Arrives(1));
    // The caption beside its 15 significant digits, and the value beside the connected limit.
    const struct {
        // Written goes to the tag server as text and Value is the double it has to arrive as. The
        // eighteen threes round to the same double as 1.0 / 3, while the caption stops after 15
        // digits. 1e100 arrives over a live link but is shown as not connected.
        const char *Written;
        double Value;
        const char *Caption, *Shown;
    } cases[] = {
        {"4.25", 4.25, "4.25", "通常運転"},
        {"-0.5", -0.5, "-0.5", "通常運転"},
        {"0.333333333333333333", 1.0 / 3, "0.333333333333333", "通常運転"},
        {"123456789012345", 123456789012345.0, "123456789012345", "通常運転"},
        {"9.9e99", 9.9e99, "9.9E+99", "通常運転"},
        {"1e100", 1e100, "未接続", "※未接続 "},
    };
    // None of these values is in an entry, so Match gives nullptr. The rows build on each other:
    // the lime checked for 1e100 is also what the row before it left.
    for (const auto &c : cases) {
        ASSERT_TRUE(Tagger->Write("LEVEL", c.Written)) << c.Written;
        ASSERT_TRUE(Arrives(c.Value)) << c.Written;
        EXPECT_EQ(Caption(), c.Caption) << c.Written;
        EXPECT_EQ(Shown(), c.Shown) << c.Written;
        EXPECT_EQ(Panel->Display()->LightColor(), clLime) << c.Written;
        EXPECT_TRUE(Panel->Sound().empty()) << c.Written;
        EXPECT_FALSE(Panel->SoundPlaying()) << c.Written;
    }
}

TEST_F(KvPanelTest, ASoundThatDoesNotDownloadIsSilentButStillOffersTheBox) {
    Open(Base + "/notice/tank.txt");
    ASSERT_TRUE(Arrives(1));
    ASSERT_TRUE(Tagger->Write("LEVEL", "7"));
    // The entry for 7 has its loop flag set, but its sound is not on the server.
    ASSERT_TRUE(Arrives(7));
    EXPECT_EQ(Shown(), "音なし");
    EXPECT_FALSE(Panel->SoundPlaying());
    // The box follows the loop flag of the entry, not the success of the download.
    EXPECT_TRUE(Panel->SoundCheck()->isEnabled());
    ASSERT_FALSE(Problems.empty());
    // The report names the file, so an operator can find out which sound is missing.
    EXPECT_NE(Problems.back().find("missing.wav"), std::string::npos) << Problems.back();
}

TEST_F(KvPanelTest, ALostLinkShowsNotConnectedAndTheRedButtonReconnects) {
    Open(Base + "/notice/tank.txt");
    ASSERT_TRUE(Arrives(1));
    ASSERT_TRUE(Tagger->Write("LEVEL", "3"));
    ASSERT_TRUE(Arrives(3));
    ASSERT_TRUE(Panel->SoundPlaying());
    // The panel reconnects to the address of its definition, so the restarted server has to listen
    // on the same port.
    const int port = Gate.Port();
    Gate.Stop();
    // The end of the link is noticed beside the UI thread; the button changes only with the tick
    // below.
    ASSERT_TRUE(WaitUntil([&] { return Panel->LinkEnded(); }, 8000));
    Panel->TimerTick();
    EXPECT_EQ(Caption(), "未接続");
    EXPECT_EQ(Shown(), "※未接続 ");
    // Losing the link replaces the text but keeps the colour of the last entry.
    EXPECT_EQ(Panel->Display()->LightColor(), 0xFFFF00);
    // The looping sound goes on; the box stays off.
    EXPECT_TRUE(Panel->SoundPlaying());
    EXPECT_FALSE(Panel->SoundCheck()->isEnabled());
    // Pressed while the server is down: stays red.
    Panel->StatusButton()->click();
    // This opening fails, as there is no server, but it has to end so that the button can be
    // pressed again.
    ASSERT_TRUE(Opened(*Panel));
    EXPECT_FALSE(Panel->Subscribed());
    EXPECT_EQ(Caption(), "未接続");
    Gate.Config.Port = port;
    ASSERT_TRUE(Gate.Start());
    // The tag changes before the reconnect, so that 2.5 can only come from the new subscription;
    // the old link had delivered 3.
    ASSERT_TRUE(Tagger->Write("LEVEL", "2.5"));
    Panel->StatusButton()->click();
    ASSERT_TRUE(Opened(*Panel));
    ASSERT_TRUE(Panel->Subscribed()) << Panel->LinkError();
    ASSERT_TRUE(Arrives(2.5));
    EXPECT_EQ(Caption(), "2.5");
    EXPECT_EQ(Shown(), "半分");
    // A click while connected does nothing.
    Panel->StatusButton()->click();
    EXPECT_TRUE(Panel->Subscribed());
}

TEST_F(KvPanelTest, AHiddenPanelDrawsNothingAndShowsTheLatestValueWhenShownAgain) {
    Open(Base + "/notice/tank.txt");
    ASSERT_TRUE(Arrives(1));
    Panel->hide();
    ASSERT_TRUE(Tagger->Write("LEVEL", "3"));
    // Arrives gives a tick too, so the hidden panel has had its chance to draw: Value() is 3 while
    // ShownValue() stays 1.
    ASSERT_TRUE(Arrives(3));
    EXPECT_EQ(Shown(), "レベル低");
    EXPECT_EQ(Panel->ShownValue(), 1);
    Panel->show();
    // Showing the panel does not count as a tick; the value that was held back appears with this
    // one.
    Panel->TimerTick();
    EXPECT_EQ(Shown(), "満水警報");
}

TEST_F(KvPanelTest, AResizeReplacesTheDisplayAndReplaysTheEntrysSound) {
    Open(Base + "/notice/tank.txt");
    ASSERT_TRUE(Arrives(1));
    // A QPointer turns null when its object is deleted, which a plain pointer could not show.
    QPointer<TLightStr> before = Panel->Display();
    // Remembered before the resize, because the replaced display plays the sound of its entry
    // again.
    const size_t played = Sound->Opens();
    Panel->resize(600, 90);
    QApplication::processEvents();
    EXPECT_TRUE(before.isNull());
    // Counts the message displays among the children, so an old one left behind the new one would
    // be noticed.
    int displays = 0;
    for (QObject *child : Panel->children())
        displays += dynamic_cast<TLightStr *>(child) != nullptr;
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(Panel->Display()->ShowFontH(), 30);
    // At a height of 90 the button and the check box are squares of 45, one above the other, and
    // the display starts to their right.
    EXPECT_EQ(Panel->Display()->geometry().left(), 45);
    EXPECT_EQ(Panel->StatusButton()->size(), QSize(45, 45));
    EXPECT_EQ(Panel->SoundCheck()->geometry(), QRect(0, 45, 45, 45));
    EXPECT_EQ(Panel->SoundCheck()->text().toStdString(), "音");
    EXPECT_EQ(Shown(), "レベル低");
    EXPECT_GT(static_cast<size_t>(Sound->Opens()), played);
    // Too small a box for its caption beside it: the caption goes to its tip.
    Panel->resize(300, 40);
    QApplication::processEvents();
    EXPECT_EQ(Panel->SoundCheck()->text().toStdString(), "");
    EXPECT_EQ(Panel->SoundCheck()->toolTip().toStdString(), "音");
}

TEST_F(KvPanelTest, OpeningASecondDefinitionEndsTheFirstSubscription) {
    Open(Base + "/notice/tank.txt");
    ASSERT_TRUE(Arrives(1));
    Open(Base + "/notice/other.txt");
    ASSERT_TRUE(Panel->Subscribed()) << Panel->LinkError();
    ASSERT_TRUE(Arrives(0));
    EXPECT_EQ(Shown(), "other default");
    // LEVEL is written before OTHER. Were the first subscription still alive, its 3 could turn up
    // in the panel; the caption has to follow OTHER alone.
    ASSERT_TRUE(Tagger->Write("LEVEL", "3"));
    ASSERT_TRUE(Tagger->Write("OTHER", "5"));
    ASSERT_TRUE(Arrives(5));
    EXPECT_EQ(Caption(), "5");
}

TEST_F(KvPanelTest, DefinitionsThatCannotBeUsedSubscribeNothingAndSaySo) {
    // The first file has a count line that is no number, so reading it raises an error. The second
    // is well formed and fails later, when the server does not know its tag.
    Gate.WriteFile("notice/bad.txt", "x\nLEVEL\nd\nmany\n");
    Gate.WriteFile("notice/unknown.txt", "x\nNO_SUCH_TAG\nd\n0\n");
    struct Case {
        std::string Path, Cause;
    } cases[] = {
        {"/notice/absent.txt", "could not be downloaded"},
        {"/notice/bad.txt", "line 4: the entry count \"many\""},
        {"/notice/unknown.txt", "did not subscribe the tag \"NO_SUCH_TAG\""},
    };
    // The rows fail at three stages: the download, the reading and the subscription. The error has
    // to name both the cause and the address, whichever stage it was.
    for (const Case &c : cases) {
        Open(Base + c.Path);
        EXPECT_FALSE(Panel->Subscribed()) << c.Path;
        EXPECT_NE(Panel->LinkError().find(c.Cause), std::string::npos) << Panel->LinkError();
        EXPECT_NE(Panel->LinkError().find(c.Path), std::string::npos) << Panel->LinkError();
        Panel->TimerTick();
        EXPECT_EQ(Caption(), "未接続");
    }
    // An empty address is no error: it leaves the panel without subscription and entries.
    Open("");
    EXPECT_FALSE(Panel->Subscribed());
    EXPECT_TRUE(Panel->Definition().Entries.empty());
}

TEST_F(KvPanelTest, TheMessageScrollsInTwoColumnsPerTickAndStopsOneScreenIn) {
    Open(Base + "/notice/tank.txt");
    ASSERT_TRUE(Arrives(1));
    // This pointer and the screen reference below hold only while the panel keeps its size, since
    // a resize replaces the display.
    TLightStr *display = Panel->Display();
    const QImage &screen = display->Screen();
    // A dot cell is 3 pixels wide, so columns are counted in cells and not in pixels.
    const int cells = screen.width() / 3;
    // Lists from left to right the columns with at least one red dot. One pixel for each cell is
    // looked at, its upper left one.
    auto litCells = [&] {
        std::vector<int> lit;
        for (int cell = 0; cell < cells; ++cell)
            for (int y = 0; y < screen.height(); y += 3)
                if (QColor(screen.pixel(3 * cell, y)) == ToQColor(clRed)) {
                    lit.push_back(cell);
                    break;
                }
        return lit;
    };
    // The text starts beyond the right edge, so no column is lit before the first tick.
    EXPECT_TRUE(litCells().empty());
    // Counts the ticks until the display stops its timer. With 100 cells the text moves 99
    // columns, which takes 50 ticks at two columns each, and one more tick stops it: 51.
    int ticks = 0;
    // The bound of 1000 turns a display that never stops into a failed check and not into an
    // endless test.
    while (display->TimerEnabled() && ticks < 1000) {
        display->Tick();
        ++ticks;
        if (ticks == 10) {
            // Twenty columns in: the text's first column stands twenty cells from the right.
            std::vector<int> lit = litCells();
            ASSERT_FALSE(lit.empty());
            EXPECT_GE(lit.front(), cells - 20);
        }
    }
    // One screen less one column, two per tick, then the tick that finds the count used up.
    EXPECT_EQ(ticks, (cells - 1 + 1) / 2 + 1);
    std::vector<int> lit = litCells();
    ASSERT_FALSE(lit.empty());
    // The glyphs keep a few blank columns before their first stroke.
    EXPECT_LT(lit.front(), 10);
}

namespace {

std::string Int(int32_t v) {
    // The cast keeps the bit pattern of negative numbers: -1 becomes four bytes of FF.
    return Le(static_cast<uint32_t>(v), 4);
}
std::string Double(double v) {
    // Copies the double as it lies in memory, which agrees with the byte order of Int on a
    // little-endian machine.
    return std::string(reinterpret_cast<const char *>(&v), 8);
}
std::string Header(int32_t id) {
    // The id stands at byte 20, after the letters, two zero bytes, the number 24 and twelve zero
    // bytes. The tests use 7 for a tag that the server knows and -1 for one that it does not.
    return "Kv" + std::string(2, '\0') + Int(24) + std::string(12, '\0') + Int(id) + Int(0);
}
std::string Packet(int32_t count, const std::string &entries) {
    // The first number is the real length, 12 bytes of head plus the entries: 24 for one entry of
    // an Int and a Double. The count is passed separately, so a test can announce more than it
    // sends.
    return Int(static_cast<int32_t>(12 + entries.size())) + Int(0) + Int(count) + entries;
}

// A server that serves the definition and answers /CONNECT with the test's reply header.
class KvPanelBadReplies : public ::testing::Test {
protected:
    void SetUp() override {
        SetProblemHandler([](const std::string &) {});
    }
    void TearDown() override {
        Panel.reset();
        SetProblemHandler({});
    }
    void Open(const std::string &header) {
        Server = std::make_unique<TLoopbackHttp>([header](const THttpSeen &seen) {
            // The definition always arrives intact, so what goes wrong in these tests comes from
            // the reply to the subscription.
            if (seen.Path == "/tank.txt")
                return TLoopbackHttp::Reply(200, "x\nLEVEL\nnormal\n0\n");
            // A header cut short ends with the connection, so that its reader does not wait.
            return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n\r\n" + header, header.size() < 8};
        });
        Panel = std::make_unique<TKvPanel>(nullptr, std::make_shared<TSilentWaveOut>());
        Panel->resize(300, 40);
        Panel->show();
        QApplication::processEvents();
        Panel->OpenDefinition(Server->Base() + "/tank.txt");
        EXPECT_TRUE(Opened(*Panel));
    }
    std::string Caption() const { return Panel->StatusButton()->text().toStdString(); }

    std::unique_ptr<TLoopbackHttp> Server;
    std::unique_ptr<TKvPanel> Panel;
};

} // namespace

TEST_F(KvPanelBadReplies, AHeaderThatIsNoSubscriptionOrKnowsNoTagMakesNoLink) {
    // Three ways to be no subscription: wrong first letters, the id -1, and a header that ends
    // after two bytes.
    for (const std::string &header : {std::string("XX") + std::string(22, '\0'), Header(-1), std::string("Kv")}) {
        Open(header);
        EXPECT_FALSE(Panel->Subscribed());
        EXPECT_FALSE(Panel->LinkError().empty());
        Panel->TimerTick();
        EXPECT_EQ(Caption(), "未接続");
    }
}

TEST_F(KvPanelBadReplies, ALyingChangePacketEndsTheLinkVisibly) {
    Open(Header(7));
    ASSERT_TRUE(Panel->Subscribed()) << Panel->LinkError();
    // A correct packet comes first and proves that the link works, so its end below is due to the
    // second packet.
    Server->Push(Packet(1, Int(0) + Double(4)));
    ASSERT_TRUE(WaitUntil([&] { return Panel->Value() == 4; }));
    Panel->TimerTick();
    EXPECT_EQ(Caption(), "4");
    // Five entries announced, one present.
    Server->Push(Packet(5, Int(0) + Double(9)));
    // The panel must not wait for the four entries that are absent, nor show the 9 of the one that
    // came.
    ASSERT_TRUE(WaitUntil([&] { return Panel->LinkEnded(); }));
    Panel->TimerTick();
    EXPECT_EQ(Caption(), "未接続");
}

TEST_F(KvPanelBadReplies, ATextEntryCarriesNoValue) {
    Open(Header(7));
    ASSERT_TRUE(Panel->Subscribed()) << Panel->LinkError();
    // This entry starts with 0x80000000 and carries letters in place of a double. The next packet
    // is read correctly only if the reader passes over exactly these bytes.
    Server->Push(Packet(1, Int(static_cast<int32_t>(0x80000000u)) + std::string(16, 'A')));
    Server->Push(Packet(1, Int(0) + Double(2)));
    ASSERT_TRUE(WaitUntil([&] { return Panel->Value() == 2; }));
    Panel->TimerTick();
    EXPECT_EQ(Caption(), "2");
}

TEST_F(KvPanelBadReplies, AValueThatIsNoNumberShowsTheLiveLinkAndScrollsOnce) {
    Open(Header(7));
    ASSERT_TRUE(Panel->Subscribed()) << Panel->LinkError();
    Server->Push(Packet(1, Int(0) + Double(std::numeric_limits<double>::quiet_NaN())));
    // NaN is unequal to itself, so comparing for equality would wait until the time runs out.
    ASSERT_TRUE(WaitUntil([&] { return std::isnan(Panel->Value()); }));
    Panel->TimerTick();
    EXPECT_EQ(Caption(), "NAN");
    EXPECT_TRUE(Panel->StatusButton()->styleSheet().contains("background-color: #008000"));
    TLightStr *display = Panel->Display();
    ASSERT_EQ(display->ShowStrings(), QStringList{"normal"});
    // Moves the text away from its start, so that a restarted scroll would give a different
    // picture.
    for (int i = 0; i < 5; ++i)
        display->Tick();
    // A copy is needed, because Screen() refers to the image that the display goes on drawing
    // into.
    const QImage scrolled = display->Screen().copy();
    // The next ticks of the panel find the same value: the text goes on from where it stands.
    Panel->TimerTick();
    Panel->TimerTick();
    // A plain comparison would take NaN for a new value at every tick and start the text over each
    // time.
    EXPECT_TRUE(display->Screen() == scrolled);
    // A click on the green button keeps the link.
    Panel->StatusButton()->click();
    EXPECT_TRUE(Panel->Subscribed());
    EXPECT_FALSE(Panel->Opening());
}

namespace {

// A web server that does not answer, answers only a status line, drips its reply a byte at a
// time or sends a definition without end; the definition or the subscription meets it.
class KvPanelHostileServer : public ::testing::Test {
protected:
    // The ways a server can treat a request. Except for hmAnswer they leave the connection open,
    // so the panel has to end the wait by itself.
    enum TMode { hmAnswer, hmSilent, hmStatusOnly, hmDrip, hmEndless };
    void SetUp() override {
        SetProblemHandler([](const std::string &) {});
    }
    void TearDown() override {
        Panel.reset();
        Server.reset();
        SetProblemHandler({});
    }
    // Takes one behaviour for /tank.txt and one for every other path, which lets a test place the
    // trouble in the download or in the subscription.
    void Start(TMode definition, TMode connect) {
        Server = std::make_unique<TLoopbackHttp>([definition, connect](const THttpSeen &seen) {
            const TMode mode = seen.Path == "/tank.txt" ? definition : connect;
            switch (mode) {
            case hmAnswer:
                return TLoopbackHttp::Reply(200, "x\nLEVEL\nnormal\n0\n");
            case hmSilent:
                return TLoopbackHttp::TAnswer{"", false};
            case hmStatusOnly:
                return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n", false};
            case hmDrip:
                // Sends the first letter alone; the test pushes the rest byte by byte.
                return TLoopbackHttp::TAnswer{"H", false};
            default:
                return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n\r\n", false};
            }
        });
        Panel = std::make_unique<TKvPanel>(nullptr, std::make_shared<TSilentWaveOut>());
        Panel->resize(300, 40);
        Panel->show();
        QApplication::processEvents();
    }
    std::string Caption() const { return Panel->StatusButton()->text().toStdString(); }

    std::unique_ptr<TLoopbackHttp> Server;
    std::unique_ptr<TKvPanel> Panel;
};

} // namespace

TEST_F(KvPanelHostileServer, TheUiThreadNeverWaitsForASilentServer) {
    Start(hmSilent, hmSilent);
    // Ten minutes: if the UI thread waited for the network anywhere below, the test would visibly
    // hang.
    Panel->fNetworkWaitMs = 600000;
    Panel->OpenDefinition(Server->Base() + "/tank.txt");
    // Back at once, still opening: the panel draws and shows it is not connected.
    EXPECT_TRUE(Panel->Opening());
    Panel->TimerTick();
    EXPECT_EQ(Caption(), "未接続");
    // Drawing into a picture shows that the panel can paint while its opening is still under way.
    QImage picture(Panel->size(), QImage::Format_RGB32);
    Panel->render(&picture);
    // Going away does not wait for the opening either.
    Panel.reset();
}

TEST_F(KvPanelHostileServer, EveryWaitEndsAndShowsNotConnected) {
    const struct {
        TMode Definition, Connect;
        const char *Cause;
    } cases[] = {
        {hmSilent, hmAnswer, "could not be downloaded: no reply"},
        {hmStatusOnly, hmAnswer, "could not be downloaded: no reply"},
        {hmDrip, hmAnswer, "could not be downloaded: no reply"},
        {hmAnswer, hmSilent, "did not subscribe the tag \"LEVEL\""},
        {hmAnswer, hmStatusOnly, "did not subscribe the tag \"LEVEL\""},
        {hmAnswer, hmDrip, "did not subscribe the tag \"LEVEL\""},
    };
    for (const auto &c : cases) {
        Start(c.Definition, c.Connect);
        // Has to be set before the opening starts. 400 ms keeps the six cases short.
        Panel->fNetworkWaitMs = 400;
        Panel->OpenDefinition(Server->Base() + "/tank.txt");
        // Waits until the server has seen the request under test: the first when the definition is
        // held back, the second when the definition is answered and the subscription is held back.
        Server->Seen(c.Definition == hmAnswer ? 2 : 1);
        // A byte every 50 ms keeps a wait for the next byte alive, never the whole wait.
        const std::string drip = "HTTP/1.0 200 OK\r\nX-Slow: " + std::string(200, 'a');
        // Starts at 1 because the server has already sent the H. The reply has 225 bytes and would
        // take about 11 seconds to drip, so the loop is expected to end through Opening().
        for (size_t i = 1; i < drip.size() && Panel->Opening(); ++i) {
            if (c.Definition == hmDrip || c.Connect == hmDrip)
                Server->Push(drip.substr(i, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Panel->TimerTick();
        }
        ASSERT_TRUE(Opened(*Panel));
        EXPECT_FALSE(Panel->Subscribed());
        EXPECT_NE(Panel->LinkError().find(c.Cause), std::string::npos) << Panel->LinkError();
        EXPECT_EQ(Caption(), "未接続");
    }
}

// No server at the address: the refusal is said as it is, not as a server that kept silent.
TEST_F(KvPanelHostileServer, ARefusedConnectionIsSaid) {
    Start(hmAnswer, hmAnswer);
    // A port on which nothing listens, so the connection is refused at once; the server made by
    // Start is not asked.
    const std::string server = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    const std::string address = "http://" + server + "/tank.txt";
    std::vector<std::string> said;
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    Panel->OpenDefinition(address);
    ASSERT_TRUE(Opened(*Panel));
    const std::string cause = address + ": cannot connect to " + server + ": Connection refused";
    EXPECT_EQ(Panel->LinkError(), "the message definition " + address + " could not be downloaded: " + cause);
    // Comparing the whole list shows that the failure is reported exactly once, with the text of
    // LinkError() behind the control's name.
    EXPECT_EQ(said, std::vector<std::string>{"KvWebNotice: " + Panel->LinkError()});
    EXPECT_EQ(Caption(), "未接続");
}

TEST_F(KvPanelHostileServer, ADefinitionWithoutEndIsRefused) {
    Start(hmEndless, hmAnswer);
    Panel->OpenDefinition(Server->Base() + "/tank.txt");
    // The blocks can be pushed only after the request has come in and been answered with an open
    // reply.
    ASSERT_EQ(Server->Seen(1).size(), 1u);
    const std::string block(65536, 'x');
    // Sends at most four times the permitted size in blocks of 64 KiB and stops as soon as the
    // panel gives up. The ticks in between let it take the result.
    for (size_t sent = 0; sent < 4 * TKvPanel::MaxDefinitionBytes && Panel->Opening(); sent += block.size()) {
        Server->Push(block);
        Panel->TimerTick();
    }
    ASSERT_TRUE(Opened(*Panel));
    EXPECT_FALSE(Panel->Subscribed());
    EXPECT_NE(Panel->LinkError().find("is longer than 1048576 bytes"), std::string::npos) << Panel->LinkError();
    EXPECT_EQ(Caption(), "未接続");
}
