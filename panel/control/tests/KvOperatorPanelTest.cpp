// The operator panel control: the sample panel document opened with the suite's trend, event
// list and screen controls registered in a temporary registry, damaged documents refused with
// the file and the cause, and the members that change windows, keys and the exit request.
#include "panel/control/KvOperatorPanel.h"

#include "panel/document/PanelDocument.h"
#include "panel/hosted/PanelWrapperClasses.h"
#include "panel/view/DocumentKinds.h"
#include "platform/com/ClientSite.h"
#include "platform/net/Socket.h"
#include "platform/system/Process.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

const std::string Sample = std::string(KV_SAMPLES) + "/panel/DemoPlant.kvp";

// One application for the whole run, as the other panel tests of this program need.
class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gUi = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

// Google Test builds a new fixture object for each test, so Panel starts fresh every time, while
// the static Registry folder with the registered controls is shared by the whole suite.
class TPanelFixture : public ::testing::Test {
protected:
    // The controls are registered once, by a separate KvControlHost process for each module. The
    // registry variable is set first, so that the processes started here and the panels in this
    // process look at the same temporary registry. A failed registration ends the setup at that
    // module, and the message names it.
    static void SetUpTestSuite() {
        Registry = new TTempFolder;
        setenv("KORVANE_REGISTRY_DIR", Registry->File("registry").c_str(), 1);
        for (const char *module : {"libKvPlotControl.so", "libKvAlarmBoard.so", "libKvWebScreen.so"})
            ASSERT_EQ(RunProgram({std::string(KV_BIN_DIR) + "/KvControlHost", "--register",
                                  std::string(KV_BIN_DIR) + "/" + module}),
                      0)
                << module;
    }
    // The variable goes before the folder does, so that it never points to a deleted registry.
    static void TearDownTestSuite() {
        unsetenv("KORVANE_REGISTRY_DIR");
        delete Registry;
    }

    // Sets SRC by name through Invoke, the way a container does, rather than by calling a setter.
    // The span covers the one local variant and holds only for the duration of the call. The
    // result carries the Description that the failure tests search.
    TInvokeResult PutSrc(const std::string &src) {
        TVariant value(src);
        return Panel->Invoke("SRC", DISPATCH_PROPERTYPUT, std::span<TVariant>(&value, 1));
    }

    static TTempFolder *Registry;
    TAutoPtr<TKvOperatorPanel> Panel{MakeAuto<TKvOperatorPanel>()};
};

TTempFolder *TPanelFixture::Registry = nullptr;

} // namespace

TEST_F(TPanelFixture, SamplePanelHostsTheTrendEventListAndScreen) {
    Panel->SetSize(QSize(1000, 720));
    // The second PutSrc in the message runs only when the first one failed, because the streamed
    // part of an assertion is evaluated on failure alone.
    ASSERT_TRUE(PutSrc(Sample).Ok()) << PutSrc(Sample).Description;
    CPanelView &view = *Panel->View();
    // The extension is all a case says about its control. The expected class and control id are
    // looked up from it in the panel's own tables, so a new wrapper class needs no change here.
    struct TCase {
        int Window;
        const char *Caption, *Extension;
    } cases[] = {{0, "Tank levels", ".kdt"}, {1, "Plant events", ".kgr"}, {2, "Tanks", ".kda"}};
    for (const TCase &c : cases) {
        CPanelWindow &w = view.Window(c.Window);
        EXPECT_EQ(w.Caption(), c.Caption);
        // isVisibleTo asks whether the window would show if the view did, so the view itself need
        // not be on the screen.
        EXPECT_TRUE(w.isVisibleTo(&view)) << c.Caption;
        // Outside a browser page the screen viewer stands in for the screen runtime control.
        const TDocumentKind *kind = DocumentKindOf(c.Extension, true);
        EXPECT_EQ(w.Host().ControlClass(), PanelWrapperClassOf(kind->Wrapper)->ClassId)
            << c.Caption << ": " << w.Host().LoadProblem();
        EXPECT_EQ(w.Host().ControlId(), kind->ControlId);
    }
    // The sample fills windows 0 to 2, so the next one has to stay hidden.
    EXPECT_FALSE(view.Window(3).isVisibleTo(&view));
    EXPECT_TRUE(view.FitToSize());
    EXPECT_EQ(view.ZOrder().front(), 0);
}

// The panel is complete once the controls of its windows are: a snapshot of it waits for the
// tank screen's first values, which come from the web host.
TEST_F(TPanelFixture, IsCompleteOnceTheControlsOfItsWindowsAre) {
    TTempFolder web;
    const int port = FreeLoopbackPort();
    web.Write("Plant.kvw", "<?xml version=\"1.0\"?>\n<KorvaneWebServer>\n<PORTNO>" + std::to_string(port) +
                               "</PORTNO>\n<rootdir>" + KV_SAMPLES + "</rootdir>\n</KorvaneWebServer>\n");
    TProcess host;
    ASSERT_TRUE(host.Start({std::string(KV_BIN_DIR) + "/KvWebHost", web.File("Plant.kvw"), "/start"}));
    // The web host ends with the test, pass or fail.
    struct TEnd {
        TProcess &Host;
        // The object is declared after the process and therefore destroyed before it, while the
        // reference is still good. An assertion that fails returns from the test and passes
        // through here as well. The wait after SIGTERM is bounded, so a host that hangs cannot
        // hold up the run for ever.
        ~TEnd() {
            Host.Kill(SIGTERM);
            Host.Wait(5000);
        }
    } end{host};
    // Start does not tell when the host listens, so a connection is tried up to 500 times, with a
    // short wait on the process after each failure.
    for (int i = 0; i < 500 && !ConnectTcp("127.0.0.1", port).Valid(); ++i)
        host.Wait(10);
    Panel->SetSize(QSize(1000, 720));
    // The server has to be known before SRC is set, because the tank screen created by the load
    // takes its first values from there.
    Panel->SetHTTPServer("127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(PutSrc(Sample).Ok());
    TAutoObject *object = Panel->View()->Window(2).Host().ControlObject();
    ASSERT_NE(object, nullptr);
    TControl *screen = object->AsControl();
    ASSERT_NE(screen, nullptr);
    // No events have been processed yet, so both the screen and the panel must still be waiting.
    // Without this check the later ones could pass on a panel that was complete from the start.
    ASSERT_FALSE(screen->IsLoaded());
    EXPECT_FALSE(Panel->IsLoaded());
    bool told = false;
    // The callback is set before the event loop runs, so the notice cannot slip by unseen.
    Panel->OnLoaded = [&told] { told = true; };
    // The steady clock keeps the 30 seconds right even when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The loop watches the screen, not the panel. The checks after it then show that the panel is
    // complete, and has said so, by the time its last control is.
    while (!screen->IsLoaded() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(screen->IsLoaded());
    EXPECT_TRUE(Panel->IsLoaded());
    EXPECT_TRUE(told);
}

TEST_F(TPanelFixture, DamagedDocumentsAreRefusedNamingFileAndCause) {
    TTempFolder temp;
    std::ifstream in(Sample, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The damage lies at different depths: no bytes at all, the first 300 bytes, and everything
    // but the last 100. Cause is only a part of the expected description.
    struct TCase {
        const char *Name;
        std::string Bytes;
        const char *Cause;
    } cases[] = {
        {"empty.kvp", "", "ends inside a window caption"},
        {"cut.kvp", bytes.substr(0, 300), "window record"},
        {"second-half.kvp", bytes.substr(0, bytes.size() - 100), "window record 1"},
    };
    // A good panel is loaded first, so that there is a caption which a refused document could
    // wrongly replace.
    ASSERT_TRUE(PutSrc(Sample).Ok());
    for (const TCase &c : cases) {
        temp.Write(c.Name, c.Bytes);
        TInvokeResult result = PutSrc(temp.File(c.Name));
        EXPECT_FALSE(result.Ok()) << c.Name;
        EXPECT_EQ(Panel->View()->Window(0).Caption(), "Tank levels") << c.Name << ": the last good panel stays";
        // The full path must appear in the description, not just the file name.
        EXPECT_NE(result.Description.find(temp.File(c.Name)), std::string::npos) << result.Description;
        EXPECT_NE(result.Description.find(c.Cause), std::string::npos) << result.Description;
    }
    // The first half of the last one is shown.
    EXPECT_EQ(Panel->View()->Window(0).Caption(), "Tank levels");
    TInvokeResult missing = PutSrc(temp.File("missing.kvp"));
    EXPECT_NE(missing.Description.find("missing.kvp"), std::string::npos) << missing.Description;
}

// A window whose document cannot be shown is said with the panel, its window and the file,
// not left as an empty window without a word; the rest of the panel loads.
TEST_F(TPanelFixture, WindowsThatCannotShowTheirDocumentsAreSaid) {
    TTempFolder temp;
    // The text stops inside the ITEM tag, so the file exists and can be read but is not
    // well-formed.
    temp.Write("bad.kvmn", "<?xml version=\"1.0\"?>\n<KvMenu><GROUP NAME=\"ROOT\"><Items><ITEM NAME=\"x\"");
    TPanelDocument d;
    // The path is relative. The message expected below gives it as written and then resolved
    // against the folder of the panel document.
    d.Windows[0].Path = "bad.kvmn";
    d.Windows[0].Visible = 1;
    d.Windows[1].Path = "notes.txt";
    d.Windows[1].Visible = 1;
    temp.Write("menu.kvp", WritePanelDocument(d));
    std::vector<std::string> said;
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    // Setting SRC succeeds although neither window can show its document, so the problem handler
    // is the only way these failures are reported.
    EXPECT_TRUE(PutSrc(temp.File("menu.kvp")).Ok());
    // The handler refers to the local list, so it is removed before the assertion below, which may
    // leave the test early.
    SetProblemHandler(nullptr);
    ASSERT_EQ(said.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It leaves open the details that follow the cause.
    EXPECT_EQ(said[0].rfind("panel " + temp.File("menu.kvp") + ": window 0 (bad.kvmn): " + temp.File("bad.kvmn") +
                                ": not a well-formed menu file",
                            0),
              0u)
        << said[0];
    EXPECT_EQ(said[1], "panel " + temp.File("menu.kvp") + ": window 1 (notes.txt): no control of the suite shows .txt "
                                                          "documents");
}

TEST_F(TPanelFixture, EmptySrcLoadsNothing) {
    // An empty name counts as success, and window 0 keeps the caption it has before any load.
    EXPECT_TRUE(PutSrc("").Ok());
    EXPECT_EQ(Panel->View()->Window(0).Caption(), "Window0");
}

TEST_F(TPanelFixture, ShowFileMethodLoadsOnceThePostedCommandRuns) {
    Panel->Widget();
    // Caption, visibility and place take effect within the call, and only the path waits for the
    // posted command. With -1 for the position, window 3 lies at its own default place, 70, 70.
    Panel->ShowFile(3, "plain.none", "Caption 3", -1, -1, -1, -1, 1, -1, -1, -1, -1, -1);
    CPanelWindow &w = Panel->View()->Window(3);
    EXPECT_EQ(w.Caption(), "Caption 3");
    EXPECT_TRUE(w.isVisibleTo(Panel->View()));
    EXPECT_EQ(w.geometry().topLeft(), QPoint(70, 70));
    EXPECT_EQ(w.Host().m_strPath, "");
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Host().m_strPath, "plain.none");
    Panel->ShowFile(17, "x", "", -1, -1, -1, -1, 1, -1, -1, -1, -1, -1); // ignored
    // The window is hidden by the 0 and its design left edge becomes 5, while the row of ones
    // turns on the four flags checked below.
    Panel->ShowFile(3, "", "", 5, -1, -1, -1, 0, 1, 1, 1, 1, 1);
    EXPECT_FALSE(w.isVisibleTo(Panel->View()));
    EXPECT_EQ(w.FDesignX, 5);
    EXPECT_TRUE(w.FFixed && w.FNoTitleBar && w.FPrintButton && w.FCloseButton);
    EXPECT_EQ(w.Host().m_nMargin, 0);
    EXPECT_EQ(w.Host().m_nTopMargin, 0);
}

TEST_F(TPanelFixture, EndWithAnExitCodeFiresDoExitRequest) {
    Panel->Widget();
    int fired = 0;
    // The handler hears all events of the panel and counts by name, so other events do not disturb
    // the result.
    Panel->Advise([&](const std::string &name, TDispId, std::span<TVariant>) { fired += name == "DoExitRequest"; });
    Panel->View()->RunPanelCommand(TCommandSource::Of(0), "End", "2");
    // Pending events are run before the count is read. Exactly one is expected, so a request fired
    // twice fails too.
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
}

TEST_F(TPanelFixture, PrintKeyAndOtherSettings) {
    // The numbers are not Qt keys: 100 stands for the Print key and 3 for F3, while 13 gives no
    // key at all, which reads back as 0.
    Panel->SetPrintKey(100);
    EXPECT_EQ(Panel->PrintKey(), int(Qt::Key_Print));
    Panel->SetPrintKey(3);
    EXPECT_EQ(Panel->PrintKey(), int(Qt::Key_F3));
    Panel->SetPrintKey(13);
    EXPECT_EQ(Panel->PrintKey(), 0);
    // The -1 and the 0 leave the left edge at 90 and the width at 390, while 50 and 120 are taken
    // as top and height. The closing 3 turns on both flags checked below.
    Panel->SetWindowAttribute(4, "Four", 1, -1, 50, 0, 120, 3);
    CPanelWindow &w = Panel->View()->Window(4);
    EXPECT_EQ(w.geometry(), QRect(90, 50, 390, 120));
    EXPECT_TRUE(w.FFixed && w.FNoTitleBar);
    EXPECT_EQ(w.FDesignY, 90); // the design rectangle stays
    Panel->SetWindowAttribute(20, "none", 1, 0, 0, 0, 0, -1);
    // The lowest byte is red, so 0x0000FF reads back as 255, 0, 0.
    Panel->SetBackColor(0x0000FF);
    EXPECT_EQ(Panel->View()->BackColor(), QColor(255, 0, 0));
    EXPECT_TRUE(Panel->SetLoginUser("operator", "x"));
}

// In a browser page the panel document comes from the page's server; a name that is no panel
// document is left alone there, one that ends in .kvp in another case is fetched, and the web
// server of the reports is the one the document came from.
TEST_F(TPanelFixture, InABrowserPageTheDocumentComesFromThePagesServer) {
    TTempFolder web;
    std::filesystem::create_directories(web.File("panels"));
    TPanelDocument d;
    d.Windows[0].Caption = "From the web";
    d.Windows[0].Visible = 1;
    web.Write("panels/main.kvp", WritePanelDocument(d));
    const int port = FreeLoopbackPort();
    TProcess server;
    ASSERT_TRUE(server.Start({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
                              "--directory", web.Path()}));
    struct TEnd {
        TProcess &Server;
        // The server is stopped before its process object and the folder it serves are destroyed,
        // also when an assertion ends the test early.
        ~TEnd() {
            Server.Kill(SIGTERM);
            Server.Wait(5000);
        }
    } end{server};
    for (int i = 0; i < 500 && !ConnectTcp("127.0.0.1", port).Valid(); ++i)
        server.Wait(10);
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    // The page lies in /panels/, so the bare name main.kvp resolves to /panels/main.kvp on the
    // same server. The site must be set before SRC for that.
    Panel->SetClientSite(std::make_shared<TFixedClientSite>(origin + "/panels/page.htm"));
    TInvokeResult loaded = PutSrc("main.kvp");
    ASSERT_TRUE(loaded.Ok()) << loaded.Description;
    EXPECT_EQ(Panel->View()->Window(0).Caption(), "From the web");
    EXPECT_EQ(Panel->ServerHost(), "127.0.0.1");
    EXPECT_EQ(Panel->ServerPort(), port);

    // The call succeeds without loading anything, so the caption from the first load remains.
    EXPECT_TRUE(PutSrc("main.txt").Ok());
    EXPECT_EQ(Panel->View()->Window(0).Caption(), "From the web");
    // No such file is on the server, so the failure itself shows that the name was taken for a
    // panel document and asked for.
    TInvokeResult other = PutSrc("Other.KvP");
    EXPECT_FALSE(other.Ok());
    EXPECT_NE(other.Description.find("Other.KvP"), std::string::npos) << other.Description;
    EXPECT_EQ(Panel->View()->Window(0).Caption(), "From the web");
}
