// The hosts of embedded controls: the entry choice, the trend host showing a trend definition
// whose pen follows a tag of the core API stand-in, the document host choosing and switching
// its component by extension, the placeholders of controls that are not installed here, and
// the building-automation point without a BA library.
#include "ControlFixtures.h"

#include "platform/com/Control.h"
#include "platform/com/ObjectLoader.h"
#include "testing/TempFolder.h"
#include "web/viewer/controls/CKvCtlKv.h"
#include "web/viewer/controls/ControlWindows.h"
#include "web/viewer/controls/HostKinds.h"

#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Spins a nested event loop for ms milliseconds, so that timers and queued events of the controls
// under test go on running; a plain sleep would hold them up on this thread.
void Settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A private registry with the suite's control modules of this build registered, and the core
// API stand-in with one tag.
class SuiteHosts : public ::testing::Test {
protected:
    // The variables are set before the modules register, so that the registrations go to the
    // private registry. The assertion in the loop is fatal: when one module fails to register,
    // gtest skips the test body but still calls TearDown.
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Temp.File("data").c_str(), 1);
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
        Temp.Write("tags.csv", "name,type,value\nFlow,double,60\n");
        setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
        // A tag server set in the caller's shell must not compete with the tag file written above.
        unsetenv("KORVANE_TAGSERVER");
        for (const char *module : {"libKvPlotControl.so", "libKvAlarmBoard.so", "libKvWebScreen.so"}) {
            std::string output;
            ASSERT_EQ(
                RunProgram({KV_BIN_DIR "/KvControlHost", "--register", std::string(KV_BIN_DIR "/") + module}, &output),
                0)
                << output;
        }
    }
    // The environment belongs to the whole process, so the paths into this test's folder are taken
    // out again before the next test runs.
    void TearDown() override {
        for (const char *name : {"KORVANE_REGISTRY_DIR", "XDG_DATA_HOME", "KORVANE_LIB_PATH", "KORVANE_TAGFILE"})
            unsetenv(name);
    }
    // A trend definition with a red first pen on the tag Flow, connected to the core API.
    std::string LiveDefinition(const std::string &name) {
        // The control itself writes the definition, and the two settings for live data are then
        // patched into the saved text. The result is written back under the same name, so the
        // returned path leads to the patched file.
        TAutoPtr<TAutoObject> trend = CreateObject(TrendControlProgId);
        trend->Put("SeriesIndex", TVariant(1));
        // Colours hold red in the low byte, so 0x0000FF is pure red, the colour that CountRed
        // looks for.
        trend->Put("SeriesColor", TVariant(0x0000FF));
        trend->Put("SeriesLineWidth", TVariant(3));
        trend->Put("XValueRange", TVariant(1.0 / 24 / 60));
        const std::string path = Temp.File(name);
        // A fatal assertion needs a function returning void, so a failed save is only recorded
        // here and the method goes on.
        EXPECT_TRUE(trend->Call("SaveToFile", path).AsBoolean());
        std::string text = Temp.Read(name);
        // Replaces the first occurrence only. The ASSERT is allowed because the lambda returns
        // void, and it leaves just the lambda. It reports a saved text that no longer has the
        // expected element, which would otherwise leave the definition without its tag or
        // connection.
        const auto replace = [&text](const std::string &from, const std::string &to) {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
        replace("<connectkv>FALSE</connectkv>", "<connectkv>TRUE</connectkv>");
        replace("<KvTag></KvTag>", "<KvTag>Flow</KvTag>");
        Temp.Write(name, text);
        return path;
    }
    // Members are destroyed in reverse order, so the viewer goes before the folder whose files its
    // controls may have loaded.
    TTempFolder Temp;
    TViewerWindow Viewer;
};

// Counts by thresholds instead of one exact colour, so red pixels slightly blended with their
// surroundings still count. The comparison yields 0 or 1, which is added directly.
int CountRed(const QImage &image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return n;
}

// An entry of this host is a pair of strings, the condition and then the source. In the first case
// entries 1 and 2 both hold and 1 wins; in the second, entry 1 does not hold and 2 is taken. Entry
// 0 is the fallback even when its own condition is false, as in the fourth case, and a host with
// no entries answers -1.
TEST(HostEntries, TheFirstHoldingConditionFromEntryOneOnWins) {
    struct TCase {
        std::vector<std::string> Entries;
        int Chosen;
    } cases[] = {
        {{"", "a", "[On]=1", "b", "[On]=1", "c"}, 1},
        {{"", "a", "[Missing]", "b", "[On]=1", "c"}, 2},
        {{"", "a", "[Missing]", "b"}, 0},
        {{"[On]=0", "a"}, 0},
        {{"", "a", "[On]=0", "b"}, 0},
        {{}, -1},
    };
    for (const TCase &t : cases) {
        CKvCtlPX host;
        host.FEntries = t.Entries;
        TBoundTags tags;
        tags.Bind(host);
        // Not every case names On, so the value is set only where the binding knows the tag.
        if (tags.Tags.Find("On"))
            tags.SetNumber("On", 1);
        EXPECT_EQ(host.ChooseEntry(tags.Tags, tags.Variables, tags.Context, ""), t.Chosen);
    }
}

// An entry of the trend host has three strings, so index 0 is the condition of entry 0 and index 3
// that of entry 1. Both tags get bound, but the enumeration reports only the condition of entry 1,
// and just once.
TEST(HostEntries, ConditionsTakePartInTheSubscription) {
    CKvCtlTrend host;
    host.FEntries = {"[Zero]=1", "", "a.kdt", "[One]=1", "", "b.kdt"};
    TBoundTags tags;
    tags.Bind(host);
    EXPECT_NE(tags.Tags.Find("Zero"), nullptr);
    EXPECT_NE(tags.Tags.Find("One"), nullptr);
    std::vector<std::string> seen;
    host.EnumerateExpressions([&seen](std::string text) { seen.push_back(text); });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "[One]=1"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "[Zero]=1"), 0) << "entry 0 is the default";
    // Renaming rewrites the conditions from entry 1 on, as it collects them.
    host.FEntries = {"[A$B.C$D]=1", "", "a.kdt", "[A$B.C$D]=2", "", "b.kdt"};
    // The name has four parts, and only the last one changes, from D to E; the comparison behind
    // the bracket stays. Entry 0 keeps the old name, because its condition is not among the
    // collected expressions.
    host.RenameAllExpressions({"A$B.C$D"}, {"", "", "", "E"}, 0, nullptr);
    EXPECT_EQ(host.FEntries[0], "[A$B.C$D]=1");
    EXPECT_EQ(host.FEntries[3], "[A$B.C$E]=2");
}

TEST_F(SuiteHosts, TheTrendHostShowsALiveTrendOfItsDefinition) {
    const std::string kdt = LiveDefinition("flow.kdt");
    CKvCtlTrend host;
    Frame(host, 0, 0, 640, 400);
    host.FEntries = {"", "", kdt};
    // Set before the window is created, since the control is expected to have this colour before
    // the first update. All three bytes are equal, so the byte order of the colour does not matter
    // to the check.
    host.FHostBackColor = 0xF0F0F0;
    host.FClientSite = std::make_shared<TFixedClientSite>(Temp.File("screen.kda"));
    host.AssignControlId(1000);
    TBoundTags tags;
    tags.Bind(host);
    // Creation only brings up the hidden control. The first OnValueUpdate chooses the entry, hands
    // its document to SRC and shows the window.
    host.CreateControlWindow(&Viewer, 0, 0, false);
    ASSERT_NE(host.Window(), nullptr) << "the trend control did not come up";
    EXPECT_EQ(host.Window()->objectName(), "KvTREND");
    EXPECT_TRUE(host.Window()->isHidden()) << "hidden until its first document";
    EXPECT_EQ(host.Hosted().Object()->Get("BackColor").AsInt32(), 0xF0F0F0);
    host.Window()->resize(640, 400);
    host.OnValueUpdate(tags.Tags, tags.Variables, tags.Context, 0, "");
    EXPECT_EQ(host.FCurrentSource, kdt);
    EXPECT_FALSE(host.Window()->isHidden());
    EXPECT_EQ(host.Hosted().Object()->Get("SRC").AsText(), kdt);
    // Gives the trend time to take values of Flow and draw them before the image is grabbed.
    Settle(3500);
    // The pointer is kept to show that a second update with an unchanged entry does not build the
    // control anew, which would also drop the curve gathered so far.
    QWidget *window = host.Window();
    host.OnValueUpdate(tags.Tags, tags.Variables, tags.Context, 0, "");
    EXPECT_EQ(host.Window(), window) << "the same document keeps the control";
    const QImage image = WindowImage(host.Window(), "trend-host");
    EXPECT_GT(CountRed(image), 30) << "the pen of the live tag is drawn";
}

TEST_F(SuiteHosts, TheDocumentHostSwitchesComponentsByExtension) {
    const std::string kdt = LiveDefinition("flow.kdt");
    Temp.Write("alarms.kgr", "<?xml version=\"1.0\"?><KvEvGrid/>");
    CKvCtlKv host;
    Frame(host, 0, 0, 300, 200);
    // An entry of the document host has four strings: the condition comes first, the document
    // third and the parameter last. Entry 0 is the trend, entry 1 the event list when Alarm is 1,
    // and entry 2 a document of no known kind when Alarm is 2.
    host.FEntries = {"", "", kdt, "", "[Alarm]=1", "", Temp.File("alarms.kgr"), "", "[Alarm]=2", "", "x.kev2", ""};
    host.AssignControlId(1000);
    TBoundTags tags;
    tags.Bind(host);
    host.CreateControlWindow(&Viewer, 0, 0, false);
    EXPECT_EQ(host.Window(), nullptr) << "nothing until the first update";
    // With Alarm at 0 neither condition holds, so the update falls back to entry 0.
    tags.SetNumber("Alarm", 0);
    EXPECT_TRUE(tags.Update(host));
    EXPECT_EQ(host.FDisplayModeKv, ModeTrend);
    ASSERT_TRUE(host.Component(ModeTrend).Exists());
    EXPECT_EQ(host.Window()->objectName(), "TREND");
    EXPECT_EQ(host.Component(ModeTrend).Object()->Get("SRC").AsText(), kdt);
    EXPECT_FALSE(tags.Update(host)) << "the same document creates nothing new";

    tags.SetNumber("Alarm", 1);
    EXPECT_TRUE(tags.Update(host));
    EXPECT_EQ(host.FDisplayModeKv, ModeEventList);
    // The host keeps one component at a time: the new document has another mode, so the old
    // control goes and Window() follows the new one.
    EXPECT_FALSE(host.Component(ModeTrend).Exists()) << "the trend control is destroyed";
    ASSERT_TRUE(host.Component(ModeEventList).Exists());
    EXPECT_EQ(host.Window(), host.Component(ModeEventList).Widget());
    // The event list's window bears the name that the trend host gives its own trend, so the
    // object name does not tell the two kinds apart; the mode does.
    EXPECT_EQ(host.Window()->objectName(), "KvTREND");

    tags.SetNumber("Alarm", 2);
    // False does not mean that the screen stayed as it was: the event list is destroyed by this
    // very call, and the host is left without a window.
    EXPECT_FALSE(tags.Update(host)) << "an extension outside the table shows nothing";
    EXPECT_EQ(host.FDisplayModeKv, ModeNothing);
    EXPECT_EQ(host.Window(), nullptr);
    EXPECT_FALSE(host.Component(ModeEventList).Exists());
}

TEST_F(SuiteHosts, ANestedScreenIsASecondViewer) {
    CKvCtlKv host;
    Frame(host, 0, 0, 200, 100);
    host.FEntries = {"", "", "", "A=B;"};
    host.AssignControlId(1000);
    TBoundTags tags;
    tags.Bind(host);
    host.CreateControlWindow(&Viewer, 0, 0, false);
    EXPECT_TRUE(tags.Update(host));
    EXPECT_EQ(host.FDisplayModeKv, ModeScreen);
    ASSERT_TRUE(host.NestedScreen().Exists());
    EXPECT_EQ(host.Window(), host.NestedScreen().Widget());
    // The fourth string of the chosen entry is kept as the current parameter.
    EXPECT_EQ(host.FCurrentParameter, "A=B;");
}

// The extension is compared without regard to case, as a.KDA and p.BMP show, and a query behind it
// is cut off first: t.kdt?x=1 counts as kdt. An unknown or absent extension gives ModeNothing.
TEST(DocumentModes, ExtensionTable) {
    struct TCase {
        const char *Document;
        int Mode;
    } cases[] = {
        {"", ModeScreen},
        {"a.KDA", ModeScreen},
        {"p.jpeg", ModePicture},
        {"p.BMP", ModePicture},
        {"c.kcam", ModeCamera},
        {"e.kgr", ModeEventList},
        {"m.kemsm", ModeEnergy},
        {"g.kvgr", ModeGrid},
        {"t.kdt", ModeTrend},
        {"http://h/t.kdt?x=1", ModeTrend},
        {"g.kvgnt", ModeGantt},
        {"r.xlsx", ModeReport},
        {"r.xls", ModeReport},
        {"e.kev2", ModeNothing},
        {"noextension", ModeNothing},
    };
    for (const TCase &t : cases)
        EXPECT_EQ(DocumentModeOf(t.Document), t.Mode) << t.Document;
}

TEST(DocumentHost, PicturesComeThroughTheViewersFetch) {
    TTempFolder temp;
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(QColor(0, 160, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(temp.File("cached.bmp"))));
    TViewerWindow viewer;
    std::string asked;
    int fetches = 0;
    // Stands in for the download: it records the address asked for and answers with the path of a
    // local file, so the test needs no server. The count later tells a new fetch from a reuse.
    viewer.Fetch = [&](const std::string &document) {
        asked = document;
        ++fetches;
        return temp.File("cached.bmp");
    };
    CKvCtlKv host;
    Frame(host, 0, 0, 64, 32);
    host.FEntries = {"", "", "http://server/plant.bmp", "", "[P]=1", "", "http://server/plant.bmp", ""};
    host.CreateControlWindow(&viewer, 0, 0, false);
    TBoundTags tags;
    tags.Bind(host);
    EXPECT_TRUE(tags.Update(host));
    EXPECT_EQ(asked, "http://server/plant.bmp");
    EXPECT_EQ(host.FDisplayModeKv, ModePicture);
    // The size is that of the picture, 8 by 4, not of the 64 by 32 frame it is drawn into.
    EXPECT_EQ(host.FPictureSize[0], 8);
    const TBitmap image = StaticImage(host, 70, 40, "document-host-picture");
    // The fill of (0, 160, 0) is 0x00A000, as 160 is 0xA0.
    EXPECT_EQ(const_cast<TBitmap &>(image).Canvas().Pixel(30, 15), TColor(0x00A000));
    // Another entry with the same picture fetches it again; the same entry does not.
    EXPECT_FALSE(tags.Update(host));
    tags.SetNumber("P", 1);
    EXPECT_TRUE(tags.Update(host));
    // One fetch comes from the first update and one from the switch to entry 1. The two updates
    // that stayed on their entry added none.
    EXPECT_EQ(fetches, 2);
    EXPECT_FALSE(tags.Update(host));
    EXPECT_EQ(host.FDisplayModeKv, ModePicture);

    // An entry without its parameter string names no document, as the host began: nothing
    // changes.
    CKvCtlKv incomplete;
    Frame(incomplete, 0, 0, 64, 32);
    // Three strings make a full entry for the trend host, but this host needs four.
    incomplete.FEntries = {"", "", "t.kdt"};
    incomplete.CreateControlWindow(&viewer, 0, 0, false);
    tags.Bind(incomplete);
    EXPECT_FALSE(tags.Update(incomplete));
    EXPECT_EQ(incomplete.FCurrentSource, "");
    EXPECT_EQ(incomplete.FDisplayModeKv, ModeNothing);
}

TEST(PlaceholderHosts, AbsentControlsAndTheBaPoint) {
    TViewerWindow viewer;
    CKvCtlPX px;
    Frame(px, 0, 0, 80, 40);
    px.FEntries = {"", "first", "[Mode]=1", "second"};
    TBoundTags tags;
    tags.Bind(px);
    px.CreateControlWindow(&viewer, 0, 0, false);
    ASSERT_NE(px.Window(), nullptr);
    EXPECT_FALSE(px.HostsOutsideControl());
    EXPECT_NE(qobject_cast<QLabel *>(px.Window()), nullptr) << "a plain static window stands in";
    EXPECT_TRUE(px.Window()->isEnabled());
    for (const uint8_t state : {3, 6, 255}) {
        CKvCtlPX disabled;
        Frame(disabled, 0, 0, 80, 40);
        disabled.FDisplayMode = state;
        disabled.CreateControlWindow(&viewer, 0, 0, false);
        // The unary plus promotes the uint8_t to int, so a failure prints the number and not a
        // character.
        EXPECT_FALSE(disabled.Window()->isEnabled()) << +state;
    }
    EXPECT_TRUE(tags.Update(px));
    EXPECT_EQ(px.FCurrentSource, "first");
    tags.SetNumber("Mode", 1);
    EXPECT_TRUE(tags.Update(px));
    EXPECT_EQ(px.FCurrentSource, "second") << "remembered although nothing shows it";
    // The same entry is chosen again, so the update reports no change even for a host that shows
    // nothing.
    EXPECT_FALSE(tags.Update(px));

    CKvCtlJPG jpg;
    Frame(jpg, 0, 0, 80, 40);
    jpg.CreateControlWindow(&viewer, 0, 0, false);
    auto *picture = dynamic_cast<TPictureWindow *>(jpg.Window());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks pass through";

    CKvCtlBA ba;
    Frame(ba, 4, 4, 124, 36);
    ba.FPointName = "AHU-1 運転";
    ba.FFontHeight = 14;
    ba.CreateControlWindow(&viewer, 0, 0, false);
    EXPECT_EQ(ba.Window(), nullptr) << "a BA point has no window";
    TBitmap image = StaticImage(ba, 130, 40, "ba-placeholder");
    // The point's rectangle runs from (4, 4) to (124, 36), so this pixel lies on its left edge at
    // half height, away from the text.
    EXPECT_EQ(image.Canvas().Pixel(4, 20), TColor(0)) << "the frame";
    TBitmap blank;
    blank.SetSize(1, 1);
    EXPECT_EQ(ba.HitTestByPixel(blank.Canvas(), 10, 10, nullptr), nullptr) << "no point drawn, nothing to hit";
    EXPECT_EQ(ba.HandlePointer(0, 10, 10, 1), 1);
}

} // namespace
