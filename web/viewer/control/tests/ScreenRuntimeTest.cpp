// The viewer control end to end over the real web server and a tag server process: screens
// written by the suite's screen writer load from a file and over HTTP, show live values (tags
// the server does not know as missing), keep the last good screen when a damaged one comes,
// and write tags from clicks and value entries that another process reads; a secured write is
// refused without the right and goes through after a login at the user-security service.
#include "testing/TempFolder.h"
#include "web/viewer/control/KorvaneCtrl.h"
#include "web/viewer/controls/CKvCtl2.h"
#include "web/viewer/controls/CKvCtlEdit.h"
#include "web/viewer/controls/CKvCtlPicture.h"
#include "web/viewer/controls/CKvCtlPush.h"
#include "web/viewer/controls/CKvCtlScroll.h"

#include "GateTestSupport.h"
#include "outside/securityservice/SecurityService.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/com/ClientSite.h"
#include "platform/registry/Registry.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/DialogDriver.h"
#include "shared/services/net/InternetRequest.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "web/viewer/control/PasswordDialog.h"
#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/control/ScreenView.h"
#include "web/viewer/control/ValueDialogs.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"
#include "web/viewer/model/expr/TagValueTable.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/writer/ScreenDescription.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace {

constexpr const char *Tags = "name,type,value\n"
                             "Level,double,40\n"
                             "Flag,byte,0\n"
                             "Setpoint,double,10\n"
                             "Guarded,byte,0\n"
                             "Note,text,\n"
                             "Pump$Run.Cmd$SP,double,0\n"
                             "Pump$Run.Cmd$WLCMT,text,checked by hand\n"
                             ".127.0.0.1_Kv_LANG,double,1\n";

// Objects 0 to 6 in this order: the level bar, its value, the value of an unknown tag, the
// flag button, the setpoint entry, the secured button, and a momentary push.
constexpr const char *Screen = "screen 320 240 background #ffffff\n"
                               "rect 10 10 60 200 fill #3a7bd5 level [Level] 0 100 line #000000 1\n"
                               "value 80 10 100 24 [Level] digits 4 decimals 1\n"
                               "value 80 40 100 24 [Nope] digits 3 decimals 1\n"
                               "rect 200 10 100 40 fill #c0c0c0 when [Flag] #00c000 click write [Flag] 1-[Flag]\n"
                               "value 200 60 100 30 [Setpoint] digits 4 decimals 1 click entry [Setpoint] 0 100\n"
                               "rect 200 100 100 40 fill #c0c0c0 name Guard click write [Guarded] 1 secure 5\n"
                               "rect 200 150 100 40 fill #808080 click momentary [Flag]\n";

// The web server gives every station its own language tag, named after its address.
constexpr const char *StationLanguage = ".127.0.0.1_Kv_LANG";

bool WriteTagValue(const std::string &name, const std::string &value) {
    return RunProgram({std::string(KV_BIN_DIR) + "/KvTagClient", "write", name, value}) == 0;
}

std::string ReadTag(const std::string &name) {
    std::string out;
    RunProgram({std::string(KV_BIN_DIR) + "/KvTagClient", "read", name}, &out);
    const size_t eq = out.find(" = ");
    return eq == std::string::npos ? out : out.substr(eq + 3, out.find('\n', eq) - eq - 3);
}

void WriteKda(const std::string &path, const std::string &description) {
    TScreenDocument document = BuildScreenDocument(description);
    WriteScreenDocument(path, document);
}

class ScreenRuntime : public testing::Test {
protected:
    void SetUp() override {
        TDialogDriver::Clear();
        Tagger = std::make_unique<TTagServerProcess>(Gate.Folder, Tags);
        ASSERT_TRUE(Tagger->Running());
        ASSERT_TRUE(Gate.Start());
        TRegistry reg(THive::HKLM);
        reg.OpenKey("Software\\Ryx\\KvWebScreen", true);
        reg.WriteInteger("RETRY_COUNT", 1);
        reg.WriteInteger("RETRY_INTERVAL", 10);
        reg.WriteInteger("DEBUG_FILE_RETRY", 1);
        reg.WriteString("LOG_FILE_PATH", Gate.Folder.File("link.log"));
        ScreenPath = Gate.Root() + "/plant.kda";
        WriteKda(ScreenPath, Screen);
        Ctrl = TAutoPtr<CKorvaneCtrl>(new CKorvaneCtrl());
        Ctrl->Put("KvWebServer", "127.0.0.1:" + std::to_string(Gate.Port()));
        Ctrl->Widget()->resize(320, 240);
    }
    void TearDown() override {
        Ctrl = TAutoPtr<CKorvaneCtrl>();
        Gate.Stop();
        Tagger.reset();
        EXPECT_TRUE(TDialogDriver::Failures().empty());
        TDialogDriver::Clear();
    }
    bool Pump(const std::function<bool()> &condition, int timeoutMs = 8000) {
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            timeoutMs);
    }
    CData *Object(int i) const { return Ctrl->RootGroup()->Member(i); }
    // The text a value display shows, without the blanks that pad it to its digits.
    std::string Shown(int i) const {
        std::string text = static_cast<CChar *>(Object(i))->FCurrentText;
        text.erase(0, text.find_first_not_of(' '));
        return text;
    }
    // A left click at the centre of object i.
    void Click(int i) {
        const TRect &r = Object(i)->FBounds;
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        Ctrl->OnLeftPress(x, y);
        Ctrl->OnLeftRelease(x, y);
    }
    void OpenLive(const std::string &src) {
        Ctrl->Put("SRC", src);
        ASSERT_NE(Ctrl->RootGroup(), nullptr) << Ctrl->LoadError();
        ASSERT_TRUE(Pump([&] { return Ctrl->HasLink() && Shown(1) == "40.0"; }))
            << Shown(1) << " link " << Ctrl->HasLink() << " status " << Ctrl->StatusState();
    }
    void Save(const std::string &name) {
        const QImage picture = static_cast<TScreenView *>(Ctrl->Widget())->Render();
        if (const std::string folder = PictureFolder("viewer-png"); !folder.empty())
            picture.save(QString::fromStdString(folder + "/" + name));
    }

    TGateFixture Gate;
    std::unique_ptr<TTagServerProcess> Tagger;
    std::string ScreenPath;
    TAutoPtr<CKorvaneCtrl> Ctrl;
};

TEST_F(ScreenRuntime, FileScreenShowsLiveValuesAndUnknownTagsAsMissing) {
    OpenLive(ScreenPath);
    EXPECT_EQ(Ctrl->StatusState(), StatusShown);
    EXPECT_FALSE(Ctrl->WaitingForValues()) << "the first frame brought a value for every known tag";
    EXPECT_EQ(Shown(2), "?????") << "a tag the server does not know has no value";
    ASSERT_TRUE(Tagger->Write("Level", "72.5"));
    EXPECT_TRUE(Pump([&] { return Shown(1) == "72.5"; })) << Shown(1);
    Save("screen-runtime-file.png");
}

// A screen whose tags the server all knows stops waiting with the frame that brings each of them.
TEST_F(ScreenRuntime, TheFirstFrameWithEveryKnownTagEndsTheWait) {
    const std::string path = Gate.Root() + "/known.kda";
    WriteKda(path, "screen 320 240\nvalue 80 10 100 24 [Level] digits 4 decimals 1\n");
    Ctrl->Put("SRC", path);
    ASSERT_NE(Ctrl->RootGroup(), nullptr) << Ctrl->LoadError();
    ASSERT_TRUE(Pump([&] { return Shown(0) == "40.0"; })) << Shown(0);
    EXPECT_FALSE(Ctrl->WaitingForValues());
}

// A load request that repeats the last path and rename text does nothing; a change of SRC, even
// to the value it has, reloads.
TEST_F(ScreenRuntime, TheSameLoadRequestLoadsOnceAndSrcReloads) {
    int shown = 0;
    Ctrl->Advise([&](const std::string &name, TDispId, std::span<TVariant>) { shown += name == "DispChange"; });
    ASSERT_TRUE(Ctrl->LoadKdaFile(ScreenPath, "", -1)) << Ctrl->LoadError();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Ctrl->LoadKdaFile(ScreenPath, "", -1));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Ctrl->LoadKdaFile(ScreenPath, "Level=Other", -1));
    EXPECT_EQ(shown, 2);
    Ctrl->Put("SRC", ScreenPath);
    Ctrl->Put("SRC", ScreenPath);
    EXPECT_EQ(shown, 4);
}

TEST_F(ScreenRuntime, HttpScreenLoadsFromTheServer) {
    OpenLive("http://127.0.0.1:" + std::to_string(Gate.Port()) + "/plant.kda");
    EXPECT_TRUE(Ctrl->LoadError().empty());
    Save("screen-runtime-http.png");
}

// The screen's language follows its language tag; the dictionary of that language comes from the
// running web server the screen takes its values from (its @@@LOOKUPDIC), as the viewer asks it.
TEST_F(ScreenRuntime, TheDictionaryOfTheLanguageComesFromTheWebServer) {
    const std::string folder = CommonAppDataFolder() + "/Ryx/Korvane";
    std::filesystem::create_directories(folder);
    std::string utf16 = "\xff\xfe";
    for (char c : std::string("id\tgroup\tbase\tlang2\r\n1\tg\tLevel\tNiveau\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    std::ofstream(folder + "/LookupDic.txt", std::ios::binary) << utf16;
    OpenLive("http://127.0.0.1:" + std::to_string(Gate.Port()) + "/plant.kda");
    EXPECT_EQ(Ctrl->Dictionary, nullptr);
    // The integer part of the language tag chooses the column: 2.7 is language 2.
    ASSERT_TRUE(Tagger->Write(".127.0.0.1_Kv_LANG", "2.7"));
    ASSERT_TRUE(Pump([&] { return Ctrl->Dictionary != nullptr; }, 15000));
    EXPECT_EQ(*Ctrl->Dictionary, (std::map<std::string, std::string>{{"Level", "Niveau"}}));
    std::filesystem::remove(folder + "/LookupDic.txt");
}

TEST_F(ScreenRuntime, HostedControlsGetTheViewersSiteAndResolveAgainstThePage) {
    std::filesystem::create_directories(Gate.Root() + "/more");
    const std::string path = Gate.Root() + "/more/hosted.kda";
    WriteKda(path, "screen 320 240\ntrend 0 0 300 200 \"plant.kdt\"\n");
    const std::string http = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/";
    for (const std::string &page : {Gate.Root() + "/plant.kda", http + "plant.kda"}) {
        SCOPED_TRACE(page);
        auto site = std::make_shared<TFixedClientSite>(page);
        std::vector<TVariant> args{TVariant(TAutoPtr<TAutoObject>(new TClientSiteObject(site))), TVariant(true)};
        ASSERT_TRUE(Ctrl->Invoke("SetClientSite", DISPATCH_PROPERTYPUT, args).Ok());
        // A screen opened later from another folder: its hosted controls still sit in the page.
        ASSERT_TRUE(Ctrl->LoadKdaFile(page == http + "plant.kda" ? http + "more/hosted.kda" : path, "", 1))
            << Ctrl->LoadError();
        auto *trend = dynamic_cast<CKvCtl2 *>(Object(0));
        ASSERT_NE(trend, nullptr);
        EXPECT_EQ(trend->FClientSite, site);
        EXPECT_EQ(ResolveLocation(trend->FClientSite->Location(), "plant.kdt"),
                  page.substr(0, page.rfind('/') + 1) + "plant.kdt");
    }
}

TEST_F(ScreenRuntime, DamagedScreensKeepTheLastGoodOne) {
    OpenLive(ScreenPath);
    const TScreenDocument *good = Ctrl->Document();
    std::string bytes;
    {
        std::ifstream in(ScreenPath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct TCase {
        const char *Name;
        std::string Bytes; // written to Name in the server's folder, unless empty
        const char *Cause;
    };
    const std::string http = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/";
    const TCase cases[] = {
        {"cut.kda", bytes.substr(0, bytes.size() / 2), "cannot be read"},
        {"head.kda", bytes.substr(0, 6), "cannot be read"},
        {"noise.kda", std::string(300, '\x7F'), "cannot be read"},
        {"absent.kda", "", "cannot be read"},
        {"plant.txt", "plain text", "is not a screen document"},
    };
    for (const TCase &c : cases) {
        if (!c.Bytes.empty())
            Gate.WriteFile(c.Name, c.Bytes);
        Ctrl->Put("SRC", Gate.Root() + "/" + c.Name);
        EXPECT_EQ(Ctrl->Document(), good) << c.Name;
        EXPECT_NE(Ctrl->LoadError().find(c.Cause), std::string::npos) << c.Name << ": " << Ctrl->LoadError();
        EXPECT_EQ(Ctrl->StatusState(), StatusShown) << c.Name;
    }
    Ctrl->Put("SRC", http + "missing.kda");
    EXPECT_EQ(Ctrl->Document(), good);
    EXPECT_NE(Ctrl->LoadError().find("HTTP 404"), std::string::npos) << Ctrl->LoadError();
    // A damaged document from the server is named by its address, not by the file it came into.
    Ctrl->Put("SRC", http + "cut.kda");
    EXPECT_EQ(Ctrl->Document(), good);
    EXPECT_EQ(Ctrl->LoadError().rfind("the screen document " + http + "cut.kda cannot be read: ", 0), 0u)
        << Ctrl->LoadError();
    Save("screen-runtime-damaged.png");
    // A good screen afterwards clears the message.
    Ctrl->Put("SRC", http + "plant.kda");
    EXPECT_TRUE(Ctrl->LoadError().empty());
    EXPECT_NE(Ctrl->Document(), nullptr);
}

// A download that ends before the length its server declared is no screen, even when what came
// would read as one.
TEST_F(ScreenRuntime, ACutDownloadIsNotShownAsTheScreen) {
    TRegistry reg(THive::HKLM);
    reg.OpenKey("Software\\Ryx\\KvWebScreen", true);
    reg.WriteInteger("DEBUG_FILE_RETRY", 1);
    std::string bytes;
    {
        std::ifstream in(ScreenPath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    TLoopbackHttp cut([&](const THttpSeen &) {
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(bytes.size() + 10) +
                                      "\r\n\r\n" + bytes};
    });
    ASSERT_FALSE(Ctrl->LoadKdaFile(cut.Base() + "/plant.kda", "", -1));
    EXPECT_NE(Ctrl->LoadError().find("plant.kda cannot be downloaded: the server's reply was cut after " +
                                     std::to_string(bytes.size()) + " of " + std::to_string(bytes.size() + 10) +
                                     " bytes"),
              std::string::npos)
        << Ctrl->LoadError();
}

// A server that announces more than a reply may hold, or whose body runs past it, is refused at
// the bound with its cause; and no download of a screen stays in the temporary folder, whether
// the screen was shown or refused.
TEST_F(ScreenRuntime, AReplyPastTheBoundIsRefusedAndNoDownloadStays) {
    auto downloads = [] {
        int found = 0;
        for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
            found += entry.path().filename().string().rfind("Ko", 0) == 0;
        return found;
    };
    const std::string http = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/";
    ASSERT_TRUE(Ctrl->LoadKdaFile(http + "plant.kda", "", -1));
    EXPECT_EQ(downloads(), 0);
    const struct {
        const char *Name;
        std::string Bytes;
    } cases[] = {
        {"announced", "HTTP/1.0 200 OK\r\nContent-Length: 1099511627776\r\n\r\nKDA"},
        {"endless", "HTTP/1.0 200 OK\r\n\r\n" + std::string(MaxReplyBytes + 1, 'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TLoopbackHttp hostile([&](const THttpSeen &) { return TLoopbackHttp::TAnswer{c.Bytes}; });
        EXPECT_FALSE(Ctrl->LoadKdaFile(hostile.Base() + "/" + c.Name + ".kda", "", -1));
        EXPECT_NE(Ctrl->LoadError().find("cannot be downloaded: the reply from 127.0.0.1:" +
                                         std::to_string(hostile.Port()) + " is longer than 67108864 bytes"),
                  std::string::npos)
            << Ctrl->LoadError();
        EXPECT_EQ(downloads(), 0);
    }
    // The bound itself is a reply like any other: it is read and, being no screen, refused as such.
    TLoopbackHttp full([&](const THttpSeen &) {
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\n\r\n" + std::string(MaxReplyBytes, 'x')};
    });
    EXPECT_FALSE(Ctrl->LoadKdaFile(full.Base() + "/full.kda", "", -1));
    EXPECT_EQ(Ctrl->LoadError().find("longer than"), std::string::npos) << Ctrl->LoadError();
    EXPECT_NE(Ctrl->LoadError().find("full.kda cannot be read"), std::string::npos) << Ctrl->LoadError();
    EXPECT_EQ(downloads(), 0);
}

// Each try downloads up to R times, then the file is opened; R and the debug dialogs come from
// the registry at every try.
TEST_F(ScreenRuntime, WhyNoScreenCameStandsUnderTheWrappedName) {
    Ctrl->Widget()->resize(300, 240);
    const std::string url = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/plants/north/missing-screen.kda";
    Ctrl->Put("SRC", url);
    ASSERT_EQ(Ctrl->StatusState(), StatusReadError);
    const QImage picture = static_cast<TScreenView *>(Ctrl->Widget())->Render();
    Save("screen-runtime-read-error.png");
    // The name in black takes two lines at this width; the cause in red starts below them.
    int lastBlack = -1, firstRed = picture.height();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                lastBlack = std::max(lastBlack, y);
            if (c.red() > 120 && c.green() < 90 && c.blue() < 90)
                firstRed = std::min(firstRed, y);
        }
    EXPECT_GT(lastBlack, 100) << "the name wraps";
    EXPECT_LT(lastBlack, firstRed);
}

TEST_F(ScreenRuntime, DownloadTriesNestTheirAttempts) {
    TRegistry reg(THive::HKLM);
    reg.OpenKey("Software\\Ryx\\KvWebScreen", true);
    reg.WriteInteger("DEBUG_FILE_RETRY", 2);
    reg.WriteInteger("DEBUG_FILE_DIALOG", 3);
    ClearRecordedMessages();
    const std::string url = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/missing.kda";
    Ctrl->Put("SRC", url);
    reg.WriteInteger("DEBUG_FILE_DIALOG", 0);
    std::vector<std::string> shown;
    for (const TRecordedMessage &m : RecordedMessages())
        if (m.Caption == "DEBUG")
            shown.push_back(m.Text);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"TRY Download " + url, "Download FAIL 1/2 " + url, "Download FAIL 2/2 " + url,
                                        "Download FAIL2 1/2 " + url, "TRY Download " + url, "Download FAIL 1/2 " + url,
                                        "Download FAIL 2/2 " + url, "Download FAIL2 2/2 " + url}));
    EXPECT_EQ(Ctrl->StatusState(), StatusReadError);
    EXPECT_NE(Ctrl->LoadError().find("HTTP 404"), std::string::npos) << Ctrl->LoadError();
}

// When every download fails, SRC is read in its place, but only when it names a local screen
// document in full.
TEST_F(ScreenRuntime, FailedDownloadsFallBackToSrcAsALocalScreen) {
    std::vector<std::string> problems;
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    Gate.WriteFile("notes.txt", "plain text");
    const std::string copy = Gate.Root() + "/copy.kda";
    std::filesystem::copy_file(ScreenPath, copy);
    const std::string missing = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/missing.kda";
    const struct {
        std::string Src;
        std::string Read; // the file read in the place of the download, if any
    } cases[] = {
        {ScreenPath, ScreenPath},
        {"file://" + copy, copy},
        {"plant.kda", ""},                // relative: it would be read from wherever the program runs
        {Gate.Root() + "/notes.txt", ""}, // no screen document
        {"http://127.0.0.1:1/plant.kda", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Src);
        Ctrl->Put("SRC", c.Src);
        problems.clear();
        Ctrl->LoadKdaFile(missing, "", -1);
        if (!c.Read.empty()) {
            EXPECT_TRUE(Ctrl->LoadError().empty()) << Ctrl->LoadError();
            ASSERT_NE(Ctrl->RootGroup(), nullptr);
            EXPECT_EQ(Ctrl->RootGroup()->MemberCount(), 7) << "the screen of SRC";
            ASSERT_EQ(problems.size(), 1u) << "the stand-in is said";
            EXPECT_NE(problems[0].find("missing.kda cannot be downloaded"), std::string::npos) << problems[0];
            EXPECT_NE(problems[0].find("SRC " + c.Read + " is opened in its place"), std::string::npos) << problems[0];
        } else {
            EXPECT_NE(Ctrl->LoadError().find("HTTP 404"), std::string::npos) << Ctrl->LoadError();
        }
    }
    SetProblemHandler({});
}

// A load that leaves nothing shown puts the status screen at the origin without scroll bars.
TEST_F(ScreenRuntime, EmptiedScreenDropsItsScrollPosition) {
    const std::string big = Gate.Root() + "/big.kda";
    WriteKda(big, "screen 640 480\nrect 500 400 100 40 fill #ff0000\n");
    ASSERT_TRUE(Ctrl->LoadKdaFile(big, "", 1));
    Ctrl->ScrollTo(100, 80);
    ASSERT_EQ(Ctrl->ScrollOrigin(), (TPoint{100, 80}));
    Ctrl->Put("SRC", "");
    EXPECT_EQ(Ctrl->RootGroup(), nullptr);
    EXPECT_EQ(Ctrl->DisplayMode(), 0);
    EXPECT_EQ(Ctrl->ScrollOrigin(), (TPoint{0, 0}));
    for (QScrollBar *bar : Ctrl->Widget()->findChildren<QScrollBar *>()) {
        EXPECT_FALSE(bar->isVisibleTo(Ctrl->Widget()));
    }
}

TEST_F(ScreenRuntime, ClicksWriteTagsThatAnotherProcessReads) {
    OpenLive(ScreenPath);
    Click(3);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Flag") == "1"; })) << ReadTag("Flag");
    ASSERT_TRUE(Pump([&] { return Ctrl->ServerTags()->Find("Flag")->FCurrentNumber == 1; }));
    Click(3);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Flag") == "0"; })) << ReadTag("Flag");
    // A momentary push writes 1 while held and 0 at the release.
    const TRect &r = Object(6)->FBounds;
    Ctrl->OnLeftPress((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Flag") == "1"; }));
    Ctrl->OnLeftRelease(0, 0);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Flag") == "0"; }));
}

// A pulsed write still pending when the control goes away falls back to 0 at once.
TEST_F(ScreenRuntime, AClosingControlEndsItsPulsedWrites) {
    TScreenDocument document = BuildScreenDocument(Screen);
    ActionData &flag = *document.Root->Member(3)->FTouchAction.FData;
    flag.FExtra1 = "1";
    flag.FReserved = 600; // ten minutes: only the closing can end it
    WriteScreenDocument(ScreenPath, document);
    OpenLive(ScreenPath);
    Click(3);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Flag") == "1"; })) << ReadTag("Flag");
    Ctrl = TAutoPtr<CKorvaneCtrl>();
    EXPECT_EQ(ReadTag("Flag"), "0");
}

// With the machine's Rq_NO_TAG_WRITE switch set a write is taken as done and nothing reaches the
// server. The switch is read once per process: the test runs in a process of its own.
TEST_F(ScreenRuntime, TheNoWriteSwitchSendsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TRegistry reg(THive::HKLM);
            reg.OpenKey("\\SOFTWARE\\Ryx\\Korvane", true);
            reg.WriteInteger("Rq_NO_TAG_WRITE", 1);
            OpenLive(ScreenPath);
            ClearRecordedMessages();
            Click(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const bool sent = ReadTag("Flag") != "0";
            const bool said = !RecordedMessages().empty();
            // The process ends here: its tag server must not outlive it.
            Ctrl = TAutoPtr<CKorvaneCtrl>();
            Gate.Stop();
            Tagger.reset();
            std::exit(!sent && !said ? 0 : 10 + (sent ? 1 : 0) + (said ? 2 : 0));
        },
        ::testing::ExitedWithCode(0), "");
}

// A click whose target is a list writes every target of it: an assignment list its own values,
// a plain list the action's value; a value entry gives the entered number to every target.
TEST_F(ScreenRuntime, AClickOnAListWritesEveryTarget) {
    struct {
        const char *Kind; // the description's click kind
        const char *Target;
        const char *Entered; // null: no entry dialog
        const char *Setpoint, *Flag;
    } rows[] = {{"write", "*[Setpoint]:=5\n[Flag]:=[Setpoint]+1", nullptr, "5", "1"},
                {"write", "%[Setpoint];[Flag]", nullptr, "3", "3"},
                {"entry", "%[Setpoint];[Flag]", "12", "12", "12"},
                {"entry", "*[Setpoint]:=1", "9", "9", "0"}};
    int screen = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Target);
        ASSERT_TRUE(WriteTagValue("Setpoint", "0"));
        ASSERT_TRUE(WriteTagValue("Flag", "0"));
        TScreenDocument document =
            BuildScreenDocument(std::string("screen 320 240\nrect 10 10 100 40 fill #c0c0c0 click ") + row.Kind +
                                " [Setpoint] " + (std::string(row.Kind) == "write" ? "3" : "0 100") + "\n");
        document.Root->Member(0)->FTouchAction.FData->FTarget = row.Target;
        const std::string path = Gate.Root() + "/list" + std::to_string(++screen) + ".kda";
        WriteScreenDocument(path, document);
        Ctrl->Put("SRC", path);
        ASSERT_TRUE(Pump([&] {
            const TagValueEntry *flag = Ctrl->ServerTags()->Find("Flag");
            return Ctrl->HasLink() && Ctrl->StatusState() == StatusShown &&
                   Ctrl->ServerTags()->Find("Setpoint")->FCurrentNumber == 0 && (!flag || flag->FCurrentNumber == 0);
        }));
        if (row.Entered)
            TDialogDriver::Expect<CValueDialog>([&](CValueDialog &d) {
                d.Edit()->setText(row.Entered);
                d.Press("OK");
            });
        Click(0);
        EXPECT_TRUE(WaitUntil([&] { return ReadTag("Setpoint") == row.Setpoint; })) << ReadTag("Setpoint");
        EXPECT_TRUE(WaitUntil([&] { return ReadTag("Flag") == row.Flag; })) << ReadTag("Flag");
    }
}

TEST_F(ScreenRuntime, ValueEntryRefusesOutOfRangeAndWritesTheNumber) {
    OpenLive(ScreenPath);
    std::vector<std::string> messages;
    TDialogDriver::Expect<CValueDialog>([&](CValueDialog &d) {
        EXPECT_EQ(d.Edit()->text().toStdString(), "10.00");
        d.Edit()->setText("150");
        EXPECT_FALSE(d.TryAccept());
        messages.push_back(d.Message()->text().toStdString());
        d.Edit()->setText("12.345");
        EXPECT_FALSE(d.TryAccept());
        messages.push_back(d.Message()->text().toStdString());
        d.Edit()->setText("55.5");
        d.Press("OK");
    });
    Click(4);
    EXPECT_EQ(messages, (std::vector<std::string>{"Out of range", "Warrning format check"}));
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Setpoint") == "55.5"; })) << ReadTag("Setpoint");
    // Cancel writes nothing.
    TDialogDriver::Expect<CValueDialog>([](CValueDialog &d) { d.Press("Cancel"); });
    Click(4);
    EXPECT_EQ(ReadTag("Setpoint"), "55.5");
}

// The user-security service with an operator holding right 5 and a guest without it, and the
// user-security library's login and logout.
struct TSecuritySite {
    TTempFolder Folder;
    TSecurityStore Store;
    std::unique_ptr<TSecurityService> Service;
    TDynamicLibrary Guard;
    int32_t (*Login)(int32_t, intptr_t *, const char *, const char *, int32_t, int32_t) = nullptr;
    void (*Logout)(intptr_t *) = nullptr;
    void (*Close)(intptr_t *) = nullptr;
    intptr_t Session = 0;

    ~TSecuritySite() {
        if (Close && Session)
            Close(&Session);
    }

    bool Start() {
        Store.Open(Folder.File("security.db"));
        Store.SetUser("oper", "Secr3t!x", {1, 5});
        Store.SetUser("guest", "guest1", {1});
        Service = std::make_unique<TSecurityService>(Store);
        if (!Service->Start("127.0.0.1", 0))
            return false;
        TRegistry reg(THive::HKCU);
        if (!reg.OpenKey("\\Software\\Ryx\\Korvane\\ServerSideServer", true))
            return false;
        reg.WriteString("DefaultHost", "127.0.0.1");
        reg.WriteInteger("SecurityPort", Service->Port());
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
        if (!Guard.Load("KvGuard.dll"))
            return false;
        auto init = Guard.Bind<intptr_t (*)(const char *, uint16_t)>("KvSecInitServer");
        Login = Guard.Bind<decltype(Login)>("KvSecLogin");
        Logout = Guard.Bind<decltype(Logout)>("KvSecLogout");
        Close = Guard.Bind<decltype(Close)>("KvSecClose");
        Session = init && Login && Logout && Close ? init(nullptr, 0) : 0;
        return Session != 0;
    }
};

TEST_F(ScreenRuntime, SecuredWriteNeedsTheRightGivenByALogin) {
    TSecuritySite site;
    ASSERT_TRUE(site.Start()) << site.Guard.LastError();
    auto login = site.Login;
    auto logout = site.Logout;
    intptr_t &session = site.Session;
    OpenLive(ScreenPath);

    // Nobody logged in: the login the library asks for is not given, nothing is written.
    Click(5);
    EXPECT_EQ(ReadTag("Guarded"), "0");
    // A user without the right is refused too.
    ASSERT_NE(login(1, &session, "guest", "guest1", 0, 0), 0);
    Click(5);
    EXPECT_EQ(ReadTag("Guarded"), "0");
    logout(&session);
    // The right holder's write goes through.
    ASSERT_NE(login(1, &session, "oper", "Secr3t!x", 0, 0), 0);
    Click(5);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "1"; })) << ReadTag("Guarded");
    logout(&session);
    TDialogDriver::Clear();
}

// A live control bound to the tag in cell i of a row of 80 x 30 cells; secured: it needs
// right 5 of the logged-in user, as the writer's "secure 5" asks.
template <class T> std::unique_ptr<T> LiveControl(int cell, const std::string &tag, bool secured = false) {
    auto control = std::make_unique<T>();
    control->FDesignRect[0] = {(10 + cell * 80) * 16, 10 * 16};
    control->FDesignRect[1] = {(80 + cell * 80) * 16, 35 * 16};
    control->SetCornersFromPoints(control->FDesignRect[0], control->FDesignRect[1]);
    control->FDisplayMode = 1;
    control->FBinding->FExpression = tag;
    control->FBinding->FEnabled = 1;
    if (secured) {
        TScreenDocument guarded =
            BuildScreenDocument("screen 80 30\nrect 0 0 80 30 name Guard click write [Guarded] 1 secure 5\n");
        control->FIdentity = guarded.Root->Member(0)->FIdentity;
    }
    return control;
}

void Press(QWidget *window, QEvent::Type type) {
    QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

TEST_F(ScreenRuntime, LiveControlsWriteWhatTheyAreOperatedTo) {
    const std::string next = Gate.Root() + "/next.kda";
    WriteKda(next, "screen 320 240\n");
    TScreenDocument document = BuildScreenDocument("screen 560 240\n");
    auto push = LiveControl<CKvCtlPush>(0, "[Setpoint]");
    push->FBinding->FNumber = 7.5;
    auto check = LiveControl<CKvCtlPush>(1, "[Flag]");
    check->FButtonType = 2;
    auto slider = LiveControl<CKvCtlSlider>(2, "[Level]");
    auto momentary = LiveControl<CKvCtlPush>(3, "[Guarded]");
    momentary->FMomentary = 1;
    momentary->FBinding->FNumber = 3;
    auto second = LiveControl<CKvCtlPush>(6, "[Level]");
    second->FMomentary = 1;
    second->FBinding->FNumber = 9;
    auto entry = LiveControl<CKvCtlEditNum>(5, "[Setpoint]");
    entry->FDecimalMode = 1;
    entry->FDecimals = 2;
    auto picture = LiveControl<CKvCtlPicture>(4, "");
    picture->FBinding->FEnabled = 0;
    picture->FJumpScreen = next;
    auto turner = LiveControl<CKvCtlPush>(7, "[Setpoint]");
    turner->FButtonType = 2;
    auto note = LiveControl<CKvCtlEdit>(8, "[Note]");
    for (CData *control :
         std::initializer_list<CData *>{push.release(), check.release(), slider.release(), momentary.release(),
                                        picture.release(), entry.release(), second.release(), turner.release(),
                                        note.release()})
        document.Root->InsertMember(std::unique_ptr<CData>(control), -1);
    WriteScreenDocument(ScreenPath, document);
    Ctrl->Put("SRC", ScreenPath);
    ASSERT_TRUE(Pump([&] { return Ctrl->HasLink() && Ctrl->ServerTags()->Find("Level")->FCurrentNumber == 40; }));
    auto window = [&](int i) { return static_cast<CKvCtl *>(Object(i))->Window(); };
    ASSERT_TRUE(window(0) && window(1) && window(2) && window(3) && window(4) && window(5) && window(6));

    // A push button writes its own value, a check box turns its tag over.
    static_cast<QAbstractButton *>(window(0))->click();
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Setpoint") == "7.5"; })) << ReadTag("Setpoint");
    // A numeric entry writes what it holds when the focus leaves it; emptied, it writes nothing.
    const auto enter = [&](const char *typed) {
        static_cast<QLineEdit *>(window(5))->setText(typed);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(window(5), &out);
    };
    enter("");
    EXPECT_EQ(ReadTag("Setpoint"), "7.5"); // a write is answered before the commit returns
    enter("-12.25");
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Setpoint") == "-12.25"; })) << ReadTag("Setpoint");
    static_cast<QAbstractButton *>(window(1))->click();
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Flag") == "1"; })) << ReadTag("Flag");
    // A slider writes the position each key moves it to.
    ASSERT_TRUE(Pump([&] { return Object(2)->GetValue() == 40; }));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(window(2), &right);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Level") == "41"; })) << ReadTag("Level");
    // A momentary button writes its own value while pressed and 0 at the release.
    Press(window(3), QEvent::MouseButtonPress);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "3"; })) << ReadTag("Guarded");
    Press(window(3), QEvent::MouseButtonRelease);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "0"; })) << ReadTag("Guarded");
    // Two held at once: each release writes its own 0.
    Press(window(3), QEvent::MouseButtonPress);
    Press(window(6), QEvent::MouseButtonPress);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "3" && ReadTag("Level") == "9"; }));
    Press(window(3), QEvent::MouseButtonRelease);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "0"; })) << ReadTag("Guarded");
    Press(window(6), QEvent::MouseButtonRelease);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Level") == "0"; })) << ReadTag("Level");
    // A check box turns over the value last written: 0.5 counts as set, -1 as clear.
    for (const auto &[start, turned] : {std::pair<const char *, const char *>{"0.5", "0"}, {"-1", "1"}}) {
        ASSERT_TRUE(WriteTagValue("Setpoint", start));
        ASSERT_TRUE(Pump([&] { return Ctrl->ServerTags()->Find("Setpoint")->FSecondNumber == std::atof(start); }));
        static_cast<QAbstractButton *>(window(7))->click();
        EXPECT_TRUE(WaitUntil([&] { return ReadTag("Setpoint") == turned; })) << start << " " << ReadTag("Setpoint");
    }
    // A longer text entry reaches the tag as its first 16 characters.
    static_cast<QLineEdit *>(window(8))->setText("ABCDEFGHIJKLMNOPQRST");
    QFocusEvent left(QEvent::FocusOut);
    QCoreApplication::sendEvent(window(8), &left);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Note") == "ABCDEFGHIJKLMNOP"; })) << ReadTag("Note");
    // A picture with a jump screen opens it.
    Press(window(4), QEvent::MouseButtonRelease);
    EXPECT_TRUE(Pump([&] {
        return Ctrl->Filename() == next && Ctrl->RootGroup() && Ctrl->RootGroup()->MemberCount() == 0;
    })) << Ctrl->Filename();
}

TEST_F(ScreenRuntime, SecuredLiveControlsWriteOnlyForTheRightHolder) {
    TSecuritySite site;
    ASSERT_TRUE(site.Start()) << site.Guard.LastError();
    TScreenDocument document = BuildScreenDocument("screen 320 240\n");
    auto push = LiveControl<CKvCtlPush>(0, "[Setpoint]", true);
    push->FBinding->FNumber = 33;
    auto momentary = LiveControl<CKvCtlPush>(1, "[Guarded]", true);
    momentary->FMomentary = 1;
    momentary->FBinding->FNumber = 1;
    document.Root->InsertMember(std::move(push), -1);
    document.Root->InsertMember(std::move(momentary), -1);
    WriteScreenDocument(ScreenPath, document);
    Ctrl->Put("SRC", ScreenPath);
    ASSERT_TRUE(Pump([&] { return Ctrl->HasLink() && Ctrl->ServerTags()->Find("Setpoint")->FCurrentNumber == 10; }));
    QWidget *button = static_cast<CKvCtl *>(Object(0))->Window();
    QWidget *held = static_cast<CKvCtl *>(Object(1))->Window();
    ASSERT_TRUE(button && held);
    const auto operate = [&] {
        static_cast<QAbstractButton *>(button)->click();
        Press(held, QEvent::MouseButtonPress);
        Press(held, QEvent::MouseButtonRelease);
    };
    // Nobody logged in, then a user without the right: nothing is written, the release neither.
    ASSERT_TRUE(WriteTagValue("Guarded", "2"));
    operate();
    ASSERT_NE(site.Login(1, &site.Session, "guest", "guest1", 0, 0), 0);
    operate();
    site.Logout(&site.Session);
    EXPECT_EQ(ReadTag("Setpoint"), "10");
    EXPECT_EQ(ReadTag("Guarded"), "2");
    // The right holder's operations go through.
    ASSERT_NE(site.Login(1, &site.Session, "oper", "Secr3t!x", 0, 0), 0);
    static_cast<QAbstractButton *>(button)->click();
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Setpoint") == "33"; })) << ReadTag("Setpoint");
    Press(held, QEvent::MouseButtonPress);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "1"; })) << ReadTag("Guarded");
    Press(held, QEvent::MouseButtonRelease);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "0"; })) << ReadTag("Guarded");
    site.Logout(&site.Session);
    TDialogDriver::Clear();
}

TEST_F(ScreenRuntime, SecuredMomentaryPushWritesNothingWithoutTheRight) {
    TSecuritySite site;
    ASSERT_TRUE(site.Start()) << site.Guard.LastError();
    WriteKda(ScreenPath,
             "screen 320 240\nrect 10 10 100 40 fill #808080 name Pulse click momentary [Guarded] secure 5\n");
    Ctrl->Put("SRC", ScreenPath);
    ASSERT_TRUE(Pump([&] { return Ctrl->HasLink() && Ctrl->StatusState() == StatusShown; }));
    ASSERT_TRUE(WriteTagValue("Guarded", "2"));
    ASSERT_TRUE(Pump([&] { return Ctrl->ServerTags()->Find("Guarded")->FCurrentNumber == 2; }));
    // Nobody logged in, then a user without the right: neither the press nor the release writes.
    for (const char *user : {"", "guest"}) {
        if (*user) {
            ASSERT_NE(site.Login(1, &site.Session, user, "guest1", 0, 0), 0);
        }
        Ctrl->OnLeftPress(50, 30);
        Ctrl->OnLeftRelease(50, 30);
        EXPECT_EQ(ReadTag("Guarded"), "2") << (*user ? user : "nobody");
    }
    site.Logout(&site.Session);
    // The right holder's press writes 1 and its release 0.
    ASSERT_NE(site.Login(1, &site.Session, "oper", "Secr3t!x", 0, 0), 0);
    Ctrl->OnLeftPress(50, 30);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "1"; })) << ReadTag("Guarded");
    Ctrl->OnLeftRelease(50, 30);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "0"; })) << ReadTag("Guarded");
    site.Logout(&site.Session);
    TDialogDriver::Clear();
}

TEST_F(ScreenRuntime, ActionListsLogOnlyWhatTheServerTook) {
    TSecuritySite site;
    ASSERT_TRUE(site.Start()) << site.Guard.LastError();
    OpenLive(ScreenPath);
    // The secured object's check opens the session the operation log goes through.
    ASSERT_NE(site.Login(1, &site.Session, "oper", "Secr3t!x", 0, 0), 0);
    std::string user, comment;
    ASSERT_TRUE(Ctrl->CheckUserRights(*Object(5), user, comment));
    std::string target = "[Setpoint]", value = "42";
    std::unique_ptr<CompiledExpression> compiledTarget, compiledValue;
    CompileExpression(target, compiledTarget, *Ctrl->ServerTags(), *Ctrl->UserTags(), cmBind);
    CompileExpression(value, compiledValue, *Ctrl->ServerTags(), *Ctrl->UserTags(), cmBind);
    ASSERT_TRUE(compiledTarget && compiledValue);
    const CKorvaneCtrl::TActionLog log{"Guard", 0, "", "", user, comment};
    const auto logged = [&] {
        int n = 0;
        for (const TOperationLogRow &row : site.Store.LogRows())
            n += row.Kind == 87;
        return n;
    };
    Ctrl->RunActions({{compiledTarget.get(), compiledValue.get(), "Setpoint"}}, {}, &log);
    EXPECT_EQ(ReadTag("Setpoint"), "42");
    ASSERT_TRUE(WaitUntil([&] { return logged() == 1; })) << logged();
    // The server gone, the write fails and leaves no entry.
    Gate.Stop();
    Ctrl->RunActions({{compiledTarget.get(), compiledValue.get(), "Setpoint"}}, {}, &log);
    EXPECT_EQ(logged(), 1);
    site.Logout(&site.Session);
    TDialogDriver::Clear();
}

// A logged write names the record's texts 3 and 2 and the written tag's comment companion.
TEST_F(ScreenRuntime, ALoggedWriteCarriesTheRecordTextsAndTheComment) {
    TSecuritySite site;
    ASSERT_TRUE(site.Start()) << site.Guard.LastError();
    TScreenDocument document =
        BuildScreenDocument("screen 320 240\nrect 10 10 100 40 fill #c0c0c0 name Pump click write [Pump$Run.Cmd$SP] 7 "
                            "secure 5\n");
    IdentityLink &security = *document.Root->Member(0)->FIdentity.FLinkPart;
    security.FExpressions[1] = "\"second text\"";
    security.FExpressions[2] = "\"third text\"";
    document.Root->Member(0)->FTouchAction.FData->FLabel = "Start";
    WriteScreenDocument(ScreenPath, document);
    Ctrl->Put("SRC", ScreenPath);
    ASSERT_TRUE(Pump([&] {
        const TagValueEntry *comment = Ctrl->HasLink() ? Ctrl->ServerTags()->Find("Pump$Run.Cmd$WLCMT") : nullptr;
        return comment && comment->FCurrentText == "checked by hand" &&
               Ctrl->ServerTags()->Find("Pump$Run.Cmd$SP")->FCurrentNumber == 0;
    }));
    ASSERT_NE(site.Login(1, &site.Session, "oper", "Secr3t!x", 0, 0), 0);
    Click(0);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Pump$Run.Cmd$SP") == "7"; })) << ReadTag("Pump$Run.Cmd$SP");
    const auto written = [&] {
        for (const TOperationLogRow &row : site.Store.LogRows())
            if (row.Kind == 87)
                return std::optional<TOperationLogRow>(row);
        return std::optional<TOperationLogRow>();
    };
    ASSERT_TRUE(WaitUntil([&] { return written().has_value(); }));
    const TOperationLogRow row = *written();
    EXPECT_EQ(row.Text1, "Pump");
    std::string texts;
    for (const std::string &text : row.Texts3To9)
        texts += text + "|";
    EXPECT_EQ(row.Text2 + "|" + texts, "oper|Start|third text|checked by hand|second text||0.000000|7.000000|");
    site.Logout(&site.Session);
    TDialogDriver::Clear();
}

// A double click on a guarded object asks for the right whatever the kind of its action.
TEST_F(ScreenRuntime, ADoubleClickChecksTheRightOfEveryGuardedObject) {
    const std::string secured = Gate.Root() + "/secured.kda";
    WriteKda(secured, "screen 320 240\nrect 10 10 100 40 fill #c0c0c0 click write [Guarded] 1 secure 1005\n");
    Ctrl->Put("SRC", secured);
    ASSERT_TRUE(Pump([&] { return Ctrl->HasLink() && Ctrl->StatusState() == StatusShown; }));
    const TRect &r = Object(0)->FBounds;
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    ClearRecordedMessages();
    Ctrl->OnLeftPress(x, y);
    Ctrl->OnLeftRelease(x, y);
    ASSERT_EQ(RecordedMessages().size(), 1u) << "the click asks; the check library is not on the search path";
    Ctrl->OnLeftDoubleClick(x, y);
    ASSERT_EQ(RecordedMessages().size(), 2u) << "the double click asks again";
    EXPECT_EQ(RecordedMessages()[1].Text, "System DLL \"Ryx_KvS_SEC001.dll\" Not Found ");
    EXPECT_EQ(ReadTag("Guarded"), "0");
}

TEST_F(ScreenRuntime, OutsideChecksAskTheUserSecurityLibrary) {
    TSecuritySite site;
    ASSERT_TRUE(site.Start()) << site.Guard.LastError();
    // Level 1005 goes to the outside check library, which asks for right 5.
    const std::string secured = Gate.Root() + "/secured.kda";
    WriteKda(secured,
             "screen 320 240\nrect 10 10 100 40 fill #c0c0c0 name Valve click write [Guarded] 1 secure 1005\n");
    Ctrl->Put("SRC", secured);
    ASSERT_TRUE(Pump([&] { return Ctrl->HasLink() && Ctrl->StatusState() == StatusShown; }));
    ClearRecordedMessages();
    Click(0);
    ASSERT_EQ(RecordedMessages().size(), 1u) << "the check library is not on the search path";
    EXPECT_EQ(RecordedMessages()[0].Text, "System DLL \"Ryx_KvS_SEC001.dll\" Not Found ");
    EXPECT_EQ(RecordedMessages()[0].Caption, "ERROR");
    const std::string outside = std::string(KV_BIN_DIR) + "/outside:" + KV_BIN_DIR;
    setenv("KORVANE_LIB_PATH", outside.c_str(), 1);
    struct TCase {
        const char *User, *Password;
        const char *Written;
        const char *Told; // what the refusal says; null: nothing (the page may log someone in)
    } cases[] = {{nullptr, nullptr, "0", nullptr},
                 {"guest", "guest1", "0", "User \"guest\" does not hold right 5"},
                 {"oper", "Secr3t!x", "1", nullptr}};
    for (const TCase &c : cases) {
        if (c.User) {
            ASSERT_NE(site.Login(1, &site.Session, c.User, c.Password, 0, 0), 0) << c.User;
        }
        ClearRecordedMessages();
        Click(0);
        EXPECT_TRUE(WaitUntil([&] { return ReadTag("Guarded") == c.Written; }, 1500))
            << (c.User ? c.User : "nobody") << ": " << ReadTag("Guarded");
        if (c.Told) {
            ASSERT_EQ(RecordedMessages().size(), 1u) << c.User;
            EXPECT_NE(RecordedMessages()[0].Text.find(c.Told), std::string::npos) << RecordedMessages()[0].Text;
        } else {
            EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages()[0].Text;
        }
    }
    // The user lookup library, found when the control starts, decides left clicks of level 5.
    site.Logout(&site.Session);
    auto lookup = TAutoPtr<CKorvaneCtrl>(new CKorvaneCtrl());
    lookup->Put("KvWebServer", "127.0.0.1:" + std::to_string(Gate.Port()));
    lookup->Widget()->resize(320, 240);
    WriteKda(secured, "screen 320 240\nrect 10 10 100 40 fill #c0c0c0 name Valve click write [Guarded] 0 secure 5\n");
    lookup->Put("SRC", secured);
    ASSERT_TRUE(Pump([&] { return lookup->HasLink() && lookup->StatusState() == StatusShown; }));
    auto click = [&] {
        lookup->OnLeftPress(50, 30);
        lookup->OnLeftRelease(50, 30);
    };
    ClearRecordedMessages();
    click();
    EXPECT_EQ(ReadTag("Guarded"), "1") << "nobody logged in: refused without a login dialog";
    ASSERT_EQ(RecordedMessages().size(), 1u) << "a refused click says why";
    EXPECT_NE(RecordedMessages()[0].Text.find("Nobody is logged in"), std::string::npos) << RecordedMessages()[0].Text;
    ASSERT_NE(site.Login(1, &site.Session, "oper", "Secr3t!x", 0, 0), 0);
    click();
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "0"; })) << ReadTag("Guarded");
    site.Logout(&site.Session);
    setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
    TDialogDriver::Clear();
}

// The server's write password is asked before the first write; Cancel writes nothing, a right
// entry is remembered for the process.
class WritePassword : public ScreenRuntime {
protected:
    void SetUp() override {
        Gate.Config.WriteDigest = PasswordDigest("w1");
        ScreenRuntime::SetUp();
    }
};

TEST_F(WritePassword, AskedOnceAndCancelWritesNothing) {
    OpenLive(ScreenPath);
    EXPECT_EQ(Ctrl->WritePasswordDigest(), PasswordDigest("w1"));
    ClearRecordedMessages();
    TDialogDriver::Expect<CPasswordDialog>([](CPasswordDialog &d) { d.Press("Cancel"); });
    Click(3);
    EXPECT_EQ(ReadTag("Flag"), "0");
    const auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "You can't write");
    EXPECT_EQ(messages[0].Caption, "Korvane Web");
    TDialogDriver::Expect<CPasswordDialog>([](CPasswordDialog &d) {
        d.Edit()->setText("w1");
        d.Press("OK");
    });
    Click(3);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Flag") == "1"; }));
    ASSERT_TRUE(Pump([&] { return Ctrl->ServerTags()->Find("Flag")->FCurrentNumber == 1; }));
    Click(3); // no dialog this time
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Flag") == "0"; }));
    EXPECT_EQ(TDialogDriver::Log().size(), 2u) << "two password prompts, then none";
}

// A password of each test's own: an accepted one holds for the process, and these prompts must come.
class MomentaryWritePassword : public ScreenRuntime {
protected:
    void SetUp() override {
        Password = testing::UnitTest::GetInstance()->current_test_info()->name();
        Gate.Config.WriteDigest = PasswordDigest(Password);
        ScreenRuntime::SetUp();
    }
    void AnswerPassword() {
        TDialogDriver::Expect<CPasswordDialog>([this](CPasswordDialog &d) {
            d.Edit()->setText(QString::fromStdString(Password));
            d.Press("OK");
        });
    }
    std::string Password;
};

// The password prompt of a momentary press takes the mouse, and with it the release: the press is
// let go as soon as its value is written, not left on.
TEST_F(MomentaryWritePassword, APressThatAskedIsLetGoAtOnce) {
    OpenLive(ScreenPath);
    ASSERT_TRUE(WriteTagValue("Flag", "5"));
    ASSERT_TRUE(Pump([&] { return Ctrl->ServerTags()->Find("Flag")->FCurrentNumber == 5; }));
    AnswerPassword();
    const TRect &r = Object(6)->FBounds;
    Ctrl->OnLeftPress((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // 1, then 0: no release follows, it went to the prompt.
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Flag") == "0"; })) << ReadTag("Flag");
    EXPECT_EQ(TDialogDriver::Log().size(), 1u) << "asked once";
}

// So is a momentary push button of the screen whose press asked.
TEST_F(MomentaryWritePassword, AButtonPressThatAskedIsLetGoAtOnce) {
    TScreenDocument document = BuildScreenDocument("screen 320 240\n");
    auto momentary = LiveControl<CKvCtlPush>(0, "[Guarded]");
    momentary->FMomentary = 1;
    momentary->FBinding->FNumber = 3;
    document.Root->InsertMember(std::move(momentary), -1);
    WriteScreenDocument(ScreenPath, document);
    Ctrl->Put("SRC", ScreenPath);
    ASSERT_TRUE(Pump([&] { return Ctrl->HasLink() && Ctrl->StatusState() == StatusShown; }));
    ASSERT_TRUE(WriteTagValue("Guarded", "5"));
    ASSERT_TRUE(Pump([&] { return Ctrl->ServerTags()->Find("Guarded")->FCurrentNumber == 5; }));
    AnswerPassword();
    QWidget *button = static_cast<CKvCtl *>(Object(0))->Window();
    ASSERT_NE(button, nullptr);
    Press(button, QEvent::MouseButtonPress);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Guarded") == "0"; })) << ReadTag("Guarded");
    EXPECT_FALSE(static_cast<QAbstractButton *>(button)->isDown());
}

// The server's read password hides the screen until it is given.
class ReadPassword : public ScreenRuntime {
protected:
    void SetUp() override {
        Gate.Config.ReadDigest = PasswordDigest("r1");
        ScreenRuntime::SetUp();
    }
};

TEST_F(ReadPassword, HidesTheScreenUntilGivenOnce) {
    OpenLive(ScreenPath);
    EXPECT_EQ(Ctrl->StatusState(), StatusServerPassword);
    auto *prompt = Ctrl->Widget()->findChild<CPasswordDialog *>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->Prompt()->text().toStdString(), "読込パスワードを入力してください");
    Save("screen-runtime-read-password.png");
    prompt->Edit()->setText("R1");
    prompt->Press("OK");
    EXPECT_TRUE(prompt->isVisible()) << "compared exactly";
    EXPECT_EQ(prompt->Prompt()->text().toStdString(), "再入力してください");
    // Enter in the edit is OK.
    prompt->Edit()->setText("r1");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(prompt->Edit(), &enter);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(Ctrl->StatusState(), StatusShown);
    // The same screen again: the password holds for the process.
    Ctrl->Put("SRC", "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/plant.kda");
    ASSERT_TRUE(Pump([&] { return Ctrl->HasLink(); }));
    EXPECT_EQ(Ctrl->StatusState(), StatusShown);
}

TEST_F(ScreenRuntime, FunctionKeysScrollBarsAndStretching) {
    const std::string big = Gate.Root() + "/big.kda";
    WriteKda(big, "screen 640 480\n"
                  "rect 0 0 100 40 name @a@flag click write [Flag] 1-[Flag]\n"
                  "rect 500 400 100 40 fill #ff0000\n");
    Ctrl->Put("SRC", big);
    ASSERT_TRUE(Pump([&] { return Ctrl->HasLink() && Ctrl->ServerTags()->Find("Flag")->FCurrentNumber == 0; }));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(Ctrl->Widget(), &f1);
    EXPECT_TRUE(WaitUntil([] { return ReadTag("Flag") == "1"; })) << "F1 runs the click of @a@flag";

    // Scroll bars: the 640 x 480 screen in a 320 x 240 window.
    ASSERT_TRUE(Ctrl->LoadKdaFile(big, "", 1));
    EXPECT_EQ(Ctrl->DisplayMode(), 1);
    auto bars = Ctrl->Widget()->findChildren<QScrollBar *>();
    ASSERT_EQ(bars.size(), 2);
    for (QScrollBar *bar : bars)
        EXPECT_TRUE(bar->isVisibleTo(Ctrl->Widget()));
    QWheelEvent notch(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Ctrl->Widget(), &notch);
    EXPECT_EQ(Ctrl->ScrollOrigin(), (TPoint{0, 20})) << "one line a notch, whatever its size";
    for (const auto &[delta, y] : {std::pair{1, 0}, {-1, 20}, {120, 0}}) {
        QWheelEvent small(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Ctrl->Widget(), &small);
        EXPECT_EQ(Ctrl->ScrollOrigin(), (TPoint{0, y})) << delta;
    }
    Ctrl->ScrollTo(10000, 10000);
    const int bar = bars[0]->orientation() == Qt::Vertical ? bars[0]->sizeHint().width() : bars[1]->sizeHint().width();
    EXPECT_EQ(Ctrl->ScrollOrigin(), (TPoint{640 - 320 + bar, 480 - 240 + bar}));

    // Stretched: the document fills the window.
    ASSERT_TRUE(Ctrl->LoadKdaFile(Gate.Root() + "/./big.kda", "", 2));
    const TRect &r = Ctrl->RootGroup()->Member(1)->FBounds;
    EXPECT_NEAR(r.Left, 250, 2);
    EXPECT_NEAR(r.Bottom, 220, 2);
    ASSERT_TRUE(Pump([&] { return Ctrl->HasLink() && Ctrl->ServerTags()->Find("Flag")->FCurrentNumber == 1; }));
    Save("screen-runtime-stretched.png");
}

TEST_F(ScreenRuntime, LanguageTagSwitchesTheDictionary) {
    TTempFolder common;
    setenv("KORVANE_COMMON_APPDATA", common.Path().c_str(), 1);
    std::filesystem::create_directories(common.File("Ryx/Korvane"));
    std::u16string table = u"id\tg\tbase\tlang2\tlang3\r\n1\tg\tTank\tタンク\tCuve\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : table) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    common.Write("Ryx/Korvane/LookupDic.txt", bytes);
    OpenLive(ScreenPath);
    auto shown = [&] {
        std::string out;
        Ctrl->TranslateText(out, "Tank");
        return out;
    };
    EXPECT_EQ(shown(), "Tank");
    ASSERT_TRUE(Tagger->Write(StationLanguage, "2.7"));
    EXPECT_TRUE(Pump([&] { return shown() == "タンク"; })) << shown();
    EXPECT_EQ(Ctrl->LanguageNumber(), 2);
    // Later frames that leave the language at 2 do not read the dictionary again.
    std::string changed = "\xFF\xFE";
    for (char16_t c : std::u16string(u"id\tg\tbase\tlang2\tlang3\r\n1\tg\tTank\tTANK2\tCuve\r\n")) {
        changed += static_cast<char>(c & 0xFF);
        changed += static_cast<char>(c >> 8);
    }
    common.Write("Ryx/Korvane/LookupDic.txt", changed);
    ASSERT_TRUE(Tagger->Write(StationLanguage, "2"));
    ASSERT_TRUE(Tagger->Write("Level", "41.5"));
    ASSERT_TRUE(Pump([&] { return Shown(1) == "41.5"; })) << Shown(1);
    EXPECT_EQ(shown(), "タンク");
    common.Write("Ryx/Korvane/LookupDic.txt", bytes);
    ASSERT_TRUE(Tagger->Write(StationLanguage, "3"));
    EXPECT_TRUE(Pump([&] { return shown() == "Cuve"; })) << shown();
    ASSERT_TRUE(Tagger->Write(StationLanguage, "1"));
    EXPECT_TRUE(Pump([&] { return shown() == "Tank"; })) << shown();
    // Language 0 takes the user's default language, or none without it.
    {
        TRegistry reg(THive::HKCU);
        ASSERT_TRUE(reg.OpenKey("Software\\Ryx\\Korvane\\KvTrans", true));
        reg.WriteInteger("DEFAULT_LANG", 3);
    }
    ASSERT_TRUE(Tagger->Write(StationLanguage, "0"));
    EXPECT_TRUE(Pump([&] { return shown() == "Cuve"; })) << shown();
    EXPECT_EQ(Ctrl->LanguageNumber(), 0);
    ASSERT_TRUE(Tagger->Write(StationLanguage, "2"));
    EXPECT_TRUE(Pump([&] { return shown() == "タンク"; })) << shown();
    TRegistry(THive::HKCU).DeleteKey("Software\\Ryx\\Korvane\\KvTrans");
    ASSERT_TRUE(Tagger->Write(StationLanguage, "0"));
    EXPECT_TRUE(Pump([&] { return shown() == "Tank"; })) << shown();
    unsetenv("KORVANE_COMMON_APPDATA");
}

} // namespace
