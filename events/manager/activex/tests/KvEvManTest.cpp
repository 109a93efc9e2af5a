// The event manager control: the module registered into a private registry and the class
// created through its factory, SRC loading a .kev2 file into the server window over the core
// API stand-in, the members that reach the server window, the events, a missing document, the
// viewer window's refusals, and reloading when a permission changes.
#include "events/manager/activex/KvEvMan.h"
#include "events/manager/engine/tests/EngineFixture.h"
#include "events/manager/view/FormVSumm.h"
#include "events/manager/view/SummWindow.h"
#include "GateTestSupport.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/com/ObjectLoader.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/Process.h"
#include "platform/ui/ExtCtrls.h"
#include "shared/remote/sound/WaveOut.h"
#include "shared/remote/weblink/WebLinkPackets.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "shared/services/net/tests/LoopbackHttp.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// KV_BIN_DIR must be a string literal, because the compiler joins it to the file name. Two tests
// load this module for real; the others use the TKvEvMan linked into the test.
const std::string Module = KV_BIN_DIR "/libKvEventDesk.so";

// Polls a condition for up to ten seconds. It runs the Qt event loop between checks, because
// timers and queued calls of the windows under test run on this thread and would stall in a plain
// sleep. The condition is checked first, so one that already holds returns true without processing
// any event.
bool WaitFor(const std::function<bool()> &done) {
    // A steady clock keeps the limit at ten seconds even if the system time is changed during the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Builds the document the tests share: one rule on tag T1 and two points that use it. The scan
// interval is the caller's choice: "100" lets the engine scan by itself during a wait, while
// "3600000" keeps the timer out of the way so that a test decides when a scan happens.
TKevDocument Tanks(const char *scanInterval) {
    TKevDocument doc;
    doc.DB = {{"ScanInterval", scanInterval}, {"DoEvent", "1"}};
    // The raising and the return expressions leave a gap. T1 = 60 satisfies "[T1] > 50", T1 = 40
    // satisfies "[T1] < 45", and T1 = 47 satisfies neither.
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", "High"},
                  {"Rule", "[T1] > 50"},
                  {"DeadBand", "0"},
                  {"EnableRep", "1"},
                  {"RepRule", "[T1] < 45"},
                  {"RepDeadBand", "0"},
                  {"DbLevel", "2"},
                  {"DbCode", "H"}}};
    // Both points name rule 1, so a single write to T1 raises two events. The counts of 2 in the
    // tests below rest on this.
    doc.Points = {{{"ID", "1"}, {"Enabled", "1"}, {"EnableSum", "1"}, {"COMMENT", "Tank A"}, {"RuleID", "1"}},
                  {{"ID", "2"}, {"Enabled", "1"}, {"EnableSum", "1"}, {"COMMENT", "Tank B"}, {"RuleID", "1"}}};
    // The key 2 matches the rule's DbLevel, which is also the level the tests read back from a
    // raised point.
    doc.Levels[2] = {{"CAPTION", "Warning"}, {"COLOR", "65535"}};
    return doc;
}

// Tells whether something listens on the loopback port by making a full connection and dropping it
// at once. Each call opens and closes its own socket, so it can be polled.
bool Accepts(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port and address go into the structure in network byte order, hence htons here and htonl
    // below.
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

} // namespace

// Gives each test a fresh control, a private registry and the tag T1 on top of the engine fixture.
// Most tests drive Control by member name through Put, Get, Call and Invoke, as a host would, then
// look at the windows behind it directly. Invoke is used where a refusal is expected, because it
// hands the failure back as a result with a description.
class KvEvManTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The server window brings its own engine, so the one held by the base fixture is dropped
        // before a control loads anything.
        Engine.reset();
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
        // Registration writes under the test's temporary folder, where a test can read the result
        // as a plain file. This has to be set before DllRegisterServer is called.
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        // T1 starts at 0, so the rule "[T1] > 50" does not hold until a test writes a higher
        // value.
        Tags("T1,double,0\n");
    }
    void TearDown() override {
        // The control goes first, while the base fixture's services are still up. Left to the
        // destructor of the fixture object, it would outlive EngineTest::TearDown.
        Control.Reset();
        unsetenv("KORVANE_REGISTRY_DIR");
        EngineTest::TearDown();
    }
    // Stores the document as XML in the temporary folder and returns its full path, ready to be
    // put into SRC.
    std::string Document(const TKevDocument &doc, const std::string &name = "tanks.kev2") {
        Temp.Write(name, doc.Xml());
        return Temp.File(name);
    }
    // Built together with the fixture object, so its constructor runs before SetUp has set the
    // environment variables.
    TAutoPtr<TKvEvMan> Control = MakeAuto<TKvEvMan>();
    // Handed to the control only by the test that works with sound.
    std::shared_ptr<TSilentWaveOut> Sound = std::make_shared<TSilentWaveOut>();
};

// Follows the lookups a browser needs in turn: extension to MIME type, MIME type to class, class
// to module. The ProgId has to lead to the same class.
TEST_F(KvEvManTest, RegistersTheClassTheMimeTypeAndTheExtension) {
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(Module)) << library.LastError();
    ASSERT_EQ(library.Bind<TDllRegisterServer>("DllRegisterServer")(), S_OK);
    std::string classId, mime, module;
    ASSERT_TRUE(TryClassIdOfProgId("KvEventDesk.KvEvMan", classId));
    EXPECT_EQ(classId, "{03479AFE-DB41-464C-A67D-B948CE12B9E9}");
    ASSERT_TRUE(TryMimeTypeOfExtension(".kev2", mime));
    EXPECT_EQ(mime, "application/ryx-kev2");
    ASSERT_TRUE(TryClassIdOfMimeType("application/ryx-kev2", classId));
    EXPECT_EQ(classId, "{03479AFE-DB41-464C-A67D-B948CE12B9E9}");
    // classId still holds the answer of the MIME type lookup, so this closes the chain from the
    // extension to the library.
    ASSERT_TRUE(TryModuleOfClassId(classId, module));
    // The registered module may carry a full path, so only the file name is looked for.
    EXPECT_NE(module.find("libKvEventDesk.so"), std::string::npos);
    EXPECT_NE(Temp.Read("registry/HKLM.txt").find("EnableFullPage"), std::string::npos);
}

// Runs the whole path of a host: load the module, register it, create the class by its ProgId, and
// use it by member name only.
TEST_F(KvEvManTest, FactoryMadeControlLoadsTheDocumentAndFiresEvents) {
    // Declared before the control, so it is destroyed after it: the control's code lives in this
    // library and must stay loaded until the control is gone.
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(Module)) << library.LastError();
    ASSERT_EQ(library.Bind<TDllRegisterServer>("DllRegisterServer")(), S_OK);
    TAutoPtr<TAutoObject> control = CreateObject("KvEventDesk.KvEvMan");
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->AsControl());
    std::vector<std::string> fired;
    // The sink keeps a reference to the local vector, so it must not be called after that vector
    // has gone.
    control->Advise([&](const std::string &name, TDispId, std::span<TVariant>) { fired.push_back(name); });
    control->Put("SRC", TVariant(Document(Tanks("100"))));
    EXPECT_EQ(control->Get("SRC").AsText(), Temp.File("tanks.kev2"));
    // CallWith writes results back into the argument vector, so out parameters need a slot of
    // their own in it.
    std::vector<TVariant> out{TVariant(0)};
    control->CallWith("GetPointCount", out);
    EXPECT_EQ(out[0].AsInt32(), 2);
    // The point is given as a zero-based position, not by the document's ID: position 1 is the
    // point with ID 2, "Tank B".
    std::vector<TVariant> status{TVariant(1), TVariant(0), TVariant()};
    control->CallWith("GetPointStatus", status);
    EXPECT_EQ(status[2].AsText(), "Tank B");
    // A raised event changes the summary: OnNewAlarm.
    Write("T1", 60);
    // The scan runs on the engine's own timer here, so the event arrives some time after the write
    // and has to be waited for.
    ASSERT_TRUE(WaitFor([&] { return std::find(fired.begin(), fired.end(), "OnNewAlarm") != fired.end(); }));
    std::vector<TVariant> active{TVariant(0)};
    control->CallWith("GetActiveRowCount", active);
    EXPECT_EQ(active[0].AsInt32(), 2);
    std::vector<TVariant> level{TVariant(0), TVariant(4), TVariant()};
    control->CallWith("GetPointStatus", level);
    // The level comes back as a number, not as text; its value 2 is the rule's DbLevel.
    EXPECT_EQ(level[2].Type(), TVarType::Int32);
    EXPECT_EQ(level[2].AsInt32(), 2);
    control->Call("AckAll");
    std::vector<TVariant> ack{TVariant(0), TVariant(5), TVariant()};
    control->CallWith("GetPointStatus", ack);
    EXPECT_EQ(ack[2].AsText(), "1");
    // An empty source takes the windows away. GetPointCount then fails, unlike GetRowCount, which
    // answers -1 without a window.
    control->Put("SRC", TVariant(std::string()));
    out[0] = TVariant(0);
    EXPECT_FALSE(control->Invoke("GetPointCount", DISPATCH_METHOD, out).Ok());
    // Releases the control while the event list still exists. Locals are destroyed in reverse
    // order, so at the end of the scope the list would go first and OnDestroy would be added to a
    // dead vector.
    control.Reset();
}

TEST_F(KvEvManTest, ServerMembersRowsAndSound) {
    // Set before SRC, because the window receives its sound output when the document is loaded.
    Control->fSoundOutput = Sound;
    Control->Put("SRC", TVariant(Document(Tanks("3600000"))));
    ASSERT_TRUE(Control->ServerWindow());
    Write("T1", 60);
    TFormSumm &e = Control->ServerWindow()->Engine();
    // The position of a tag in fTagList is also its position in fpTagValues.
    const int i = e.fTagList->IndexOf("T1");
    ASSERT_TRUE(WaitFor([&] { return e.fpTagValues[static_cast<size_t>(i)].val0 == 60; }));
    // With the long interval no scan comes by itself, so one is run by hand, and only after the
    // new value has reached the engine. An earlier scan would still see 0 and raise nothing.
    e.Timer1Timer();
    std::vector<TVariant> out{TVariant(0)};
    Control->CallWith("GetRowCount", out);
    // Two points give two rows; the header row is not counted. Valid positions are therefore 1 and
    // 2.
    EXPECT_EQ(out[0].AsInt32(), 2);
    // Rows 0 and the row count are outside; row 2 is taken.
    Control->Call("SetRowPos", 0);
    Control->CallWith("GetRowPos", out);
    const int before = out[0].AsInt32();
    // Row 3 is one past the last row, so the position stays as it was.
    Control->Call("SetRowPos", 3);
    Control->CallWith("GetRowPos", out);
    EXPECT_EQ(out[0].AsInt32(), before);
    Control->Call("SetRowPos", 1);
    Control->CallWith("GetRowPos", out);
    EXPECT_EQ(out[0].AsInt32(), 1);
    Control->Call("SetRowPos", 2);
    Control->CallWith("GetRowPos", out);
    EXPECT_EQ(out[0].AsInt32(), 2);
    // The header row is never taken, from any row.
    Control->Call("SetRowPos", 0);
    Control->CallWith("GetRowPos", out);
    EXPECT_EQ(out[0].AsInt32(), 2);
    // Column 1 of the current row, which is still row 2 after the refused move, holds the point's
    // comment.
    std::vector<TVariant> col{TVariant(1), TVariant(std::string())};
    Control->CallWith("GetColStr", col);
    EXPECT_EQ(col[1].AsText(), "Tank B");
    // Acknowledge the current row only.
    Control->Call("Ack");
    // Grid row 2 belongs to list position 1, because the header takes row 0.
    EXPECT_EQ((*e.fPointList)[1].fbAck, true);
    EXPECT_EQ((*e.fPointList)[0].fbAck, false);
    // Silence through the control.
    EXPECT_FALSE(Control->Get("SuspendSound").AsBoolean());
    Control->Put("SuspendSound", TVariant(true));
    EXPECT_TRUE(Control->Get("SuspendSound").AsBoolean());
    EXPECT_TRUE(e.fbSilentDown);
    // The result slot starts at 5, so the 0 expected below shows that the call really wrote it.
    std::vector<TVariant> scale{TVariant(0), TVariant(12), TVariant(5)};
    EXPECT_TRUE(Control->Invoke("SetScaleFactor", DISPATCH_METHOD, scale).Ok());
    EXPECT_EQ(scale[2].AsInt32(), 0);
    // The bar, its controls and the rows follow the height of the new font.
    TFormSummWindow &w = *Control->ServerWindow();
    TFont font = w.MOStringGrid1->Font();
    EXPECT_EQ(font.Size(), 12);
    // The expected sizes come from the font's real metrics, so they hold whichever font the
    // machine supplies. A height of 18, for example, gives a bar of 28 and rows of 22.
    const int h = QFontMetrics(ToQFont(font)).height();
    EXPECT_EQ(w.Panel1->height(), h + 10);
    EXPECT_EQ(w.MOStringGrid1->DefaultRowHeight(), h + 4);
    // The controls stand in a row with gaps of 6, each placed from the right edge of the one
    // before. A wider font moves all that follow.
    EXPECT_EQ(w.btnAllAck->x(), w.ComboBox1->x() + w.ComboBox1->width() + 6);
    EXPECT_EQ(w.Edit1->x(), w.btnAllAck->x() + w.btnAllAck->width() + 6);
    EXPECT_EQ(w.Edit1->height(), h + 4);
}

TEST_F(KvEvManTest, MissingDocumentAndEmptySource) {
    std::vector<TVariant> none{TVariant(Temp.File("none.kev2"))};
    TInvokeResult missing = Control->Invoke("SRC", DISPATCH_PROPERTYPUT, none);
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Description, "File \"" + Temp.File("none.kev2") + "\" not found.");
    // The text of the failure is also shown in the panel, for a user whose host does not report
    // errors.
    EXPECT_EQ(Control->Panel()->Caption(), "File \"" + Temp.File("none.kev2") + "\" not found.");
    EXPECT_FALSE(Control->ServerWindow());
    std::vector<TVariant> out{TVariant(0)};
    Control->CallWith("GetRowCount", out);
    EXPECT_EQ(out[0].AsInt32(), -1);
    Control->Put("SRC", TVariant(Document(Tanks("3600000"))));
    EXPECT_TRUE(Control->ServerWindow());
    // A successful load clears the error text left by the failed one.
    EXPECT_EQ(Control->Panel()->Caption(), "");
    Control->Put("SRC", TVariant(std::string()));
    EXPECT_FALSE(Control->ServerWindow());
    // Filename is the same document name: writing it loads as SRC does.
    Control->Put("Filename", TVariant(Temp.File("tanks.kev2")));
    EXPECT_TRUE(Control->ServerWindow());
    EXPECT_EQ(Control->Get("SRC").AsText(), Temp.File("tanks.kev2"));
    Control->Put("Filename", TVariant(std::string()));
    EXPECT_FALSE(Control->ServerWindow());
    // A document that does not read fails the put and leaves no window.
    Temp.Write("bad.kev2", "<root");
    std::vector<TVariant> bad{TVariant(Temp.File("bad.kev2"))};
    TInvokeResult failed = Control->Invoke("SRC", DISPATCH_PROPERTYPUT, bad);
    EXPECT_FALSE(failed.Ok());
    // rfind with position 0 can match only at the start, so this is a "begins with" check. The
    // rest of the message, the reason for the failure, is left open.
    EXPECT_EQ(failed.Description.rfind(
                  "File \"" + Temp.File("bad.kev2") + "\" is not an event manager settings document: ", 0),
              0u)
        << failed.Description;
    EXPECT_FALSE(Control->ServerWindow());
}

TEST_F(KvEvManTest, ADocumentThatDoesNotLoadLeavesTheRunningOneShown) {
    const std::string good = Document(Tanks("3600000"));
    Control->Put("SRC", TVariant(good));
    // Kept to compare addresses later: the same window has to survive each failed load.
    TFormSummWindow *running = Control->ServerWindow();
    ASSERT_TRUE(running);
    Temp.Write("empty.kev2", "");
    // The length is given because the first byte is zero; built from the bare literal, the string
    // would be empty.
    Temp.Write("binary.kev2", std::string("\x00\x01\x02\xff", 4));
    for (const std::string &path : {Temp.File("none.kev2"), Temp.File("empty.kev2"), Temp.File("binary.kev2")}) {
        std::vector<TVariant> args{TVariant(path)};
        TInvokeResult result = Control->Invoke("SRC", DISPATCH_PROPERTYPUT, args);
        EXPECT_FALSE(result.Ok()) << path;
        EXPECT_EQ(result.Description.rfind("File \"" + path + "\" ", 0), 0u) << result.Description;
        // The message must hold no control characters, even when the file is binary. The cast
        // matters because char may be signed, and a byte such as 0xff would then compare as less
        // than 0x20.
        for (char c : result.Description)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << result.Description;
        EXPECT_EQ(Control->ServerWindow(), running) << path;
        // SRC goes on naming the document that is shown, not the one that failed.
        EXPECT_EQ(Control->Get("SRC").AsText(), good) << path;
    }
    // An empty file exists: it is never "not found".
    std::vector<TVariant> empty{TVariant(Temp.File("empty.kev2"))};
    EXPECT_EQ(Control->Invoke("SRC", DISPATCH_PROPERTYPUT, empty).Description,
              "File \"" + Temp.File("empty.kev2") +
                  "\" is not an event manager settings document: the document is empty");
}

TEST_F(KvEvManTest, PermissionsReloadOnlyWhenTheyChange) {
    Control->Put("SRC", TVariant(Document(Tanks("3600000"))));
    ASSERT_TRUE(Control->ServerWindow());
    // Logging is on until the host turns it off: the document's points decide what is logged.
    EXPECT_TRUE(Control->Get("EnableLog").AsBoolean());
    EXPECT_TRUE(Control->ServerWindow()->Engine().fbDoLog);
    TFormSummWindow *first = Control->ServerWindow();
    // The marker shows whether a reload took place, since a reload puts the document's path back
    // here. Comparing window pointers would not do, because a new window may get the address of
    // the old one.
    first->Engine().fFilename = "marker";
    Control->Put("EnableLog", TVariant(true));
    EXPECT_EQ(Control->ServerWindow()->Engine().fFilename, "marker");
    Control->Put("EnableLog", TVariant(false));
    // The window is fetched again after the change, since a reload may have replaced the one that
    // first points to.
    ASSERT_TRUE(Control->ServerWindow());
    EXPECT_FALSE(Control->ServerWindow()->Engine().fbDoLog);
    EXPECT_EQ(Control->ServerWindow()->Engine().fFilename, Temp.File("tanks.kev2"));
    // The published flag does not reload.
    Control->Put("bWT", TVariant(true));
    // Writing bWT changes only the control's flag; the running engine keeps the permission it was
    // loaded with.
    EXPECT_FALSE(Control->ServerWindow()->Engine().fbDoWt);
}

TEST_F(KvEvManTest, ViewerWindowRefusesTheServerMembers) {
    TKevDocument doc = Tanks("3600000");
    // This setting alone turns the same document into one for the viewer window.
    doc.DB.emplace_back("ClientMode", "1");
    Control->Put("SRC", TVariant(Document(doc)));
    ASSERT_TRUE(Control->ViewerWindow());
    EXPECT_FALSE(Control->ServerWindow());
    std::vector<TVariant> out{TVariant(0)};
    // These three answer -1 without a server window, while SuspendSound and SetScaleFactor below
    // fail outright.
    for (const char *member : {"GetRowCount", "GetRowPos", "GetActiveRowCount"}) {
        Control->CallWith(member, out);
        EXPECT_EQ(out[0].AsInt32(), -1) << member;
    }
    EXPECT_FALSE(Control->Invoke("SuspendSound", DISPATCH_PROPERTYGET).Ok());
    std::vector<TVariant> scale{TVariant(0), TVariant(12), TVariant(0)};
    EXPECT_FALSE(Control->Invoke("SetScaleFactor", DISPATCH_METHOD, scale).Ok());
}

TEST_F(KvEvManTest, CaptionReachesThePanelAndTheFormEventsFire) {
    std::vector<std::string> fired;
    // The control already exists, yet OnCreate still reaches this sink: the form is created after
    // the constructor has run.
    Control->Advise([&](const std::string &name, TDispId, std::span<TVariant>) { fired.push_back(name); });
    Control->Put("Caption", TVariant(std::string("Alarms")));
    EXPECT_EQ(Control->Panel()->Caption(), "Alarms");
    EXPECT_EQ(Control->Get("Caption").AsText(), "Alarms");
    // Comparing the whole list also shows that OnCreate came only once and that setting the
    // caption raised no event.
    EXPECT_EQ(fired, std::vector<std::string>{"OnCreate"});
    Control->Render(QSize(200, 100));
    EXPECT_NE(std::find(fired.begin(), fired.end(), "OnPaint"), fired.end());
    std::vector<TVariant> style{TVariant(7)};
    EXPECT_FALSE(Control->Invoke("AxBorderStyle", DISPATCH_PROPERTYPUT, style).Ok());
    // Released by hand so that OnDestroy fires while the local list is still there; Control itself
    // outlives this function.
    Control.Reset();
    EXPECT_EQ(fired.back(), "OnDestroy");
}

TEST_F(KvEvManTest, InABrowserPageTheDocumentComesFromTheWebServer) {
    TKevDocument doc = Tanks("3600000");
    doc.DB.emplace_back("ClientMode", "1");
    std::filesystem::create_directories(Temp.File("web/screens"));
    Temp.Write("web/screens/tanks.kev2", doc.Xml());
    const int port = FreeLoopbackPort();
    TProcess server;
    // The server's root is the web folder, so the file is served as /screens/tanks.kev2.
    ASSERT_TRUE(server.Start({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
                              "--directory", Temp.File("web")}))
        << server.LastError();
    // A started process is not yet a listening one, and loading too early would be refused.
    ASSERT_TRUE(WaitFor([&] { return Accepts(port); }));
    // Only the address of the page counts; no page.html is ever written. A relative SRC is
    // resolved against its folder, so "tanks.kev2" becomes /screens/tanks.kev2.
    auto page = std::make_shared<TFixedClientSite>("http://127.0.0.1:" + std::to_string(port) + "/screens/page.html");
    // The site has to be known before SRC is put, because it decides whether the name means a
    // local file or an address.
    Control->Call("SetClientSite", TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(page)));
    Control->Put("SRC", TVariant(std::string("tanks.kev2")));
    ASSERT_TRUE(Control->ViewerWindow());
    EXPECT_TRUE(Control->ViewerWindow()->fbInWeb);
    EXPECT_EQ(Control->ViewerWindow()->GetInternalText(1, 1), "Tank A");
    // A name the server does not have: the viewer goes on showing the document it has.
    std::vector<TVariant> none{TVariant(std::string("none.kev2"))};
    TInvokeResult result = Control->Invoke("SRC", DISPATCH_PROPERTYPUT, none);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Description, "\"http://127.0.0.1:" + std::to_string(port) +
                                      "/screens/none.kev2\" cannot be read: the web server answered 404");
    EXPECT_TRUE(Control->ViewerWindow());
    server.Kill(SIGTERM);
    server.Wait(5000);
}

// The server window of a page runs on the page server's live session and logs, starts and
// writes nothing, whatever the host allows.
TEST_F(KvEvManTest, InABrowserPageTheServerWindowHasNoPermissions) {
    const std::string xml = Tanks("3600000").Xml();
    auto le32 = [](int32_t v) {
        std::string s;
        AppendLE32(s, v);
        return s;
    };
    // The live session's reply: the header naming T1's id 7, then one change packet T1 = 60.
    double sixty = 60;
    // One entry is 4 + 8 = 12 bytes, so the size written into the change packet below, 12 +
    // entry.size(), is 24. It follows the entry if that is changed.
    const std::string entry = le32(0) + std::string(reinterpret_cast<const char *>(&sixty), 8);
    // The zero bytes are added as counted strings, because a literal containing them would be cut
    // at the first one.
    const std::string live = "HTTP/1.0 200 OK\r\n\r\n" + std::string("Kv") + std::string(2, '\0') + le32(24) +
                             std::string(12, '\0') + le32(7) + le32(0) + le32(int32_t(12 + entry.size())) + le32(0) +
                             le32(1) + entry;
    // Any path other than the document's gets the live reply. The handler refers to xml and live,
    // so both are declared before the server and outlive it.
    TLoopbackHttp server([&](const THttpSeen &seen) {
        if (seen.Path == "/screens/tanks.kev2")
            return TLoopbackHttp::Reply(200, xml);
        return TLoopbackHttp::TAnswer{live, false};
    });
    auto page = std::make_shared<TFixedClientSite>(server.Base() + "/screens/page.html");
    Control->Call("SetClientSite", TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(page)));
    Control->Put("httpserver", TVariant(server.Base()));
    Control->Put("EnableExec", TVariant(true));
    Control->Put("EnableWriteTag", TVariant(true));
    Control->Put("SRC", TVariant(std::string("tanks.kev2")));
    ASSERT_TRUE(Control->ServerWindow()) << Control->Panel()->Caption();
    // The property still reads as the host left it; only the engine's flags below are held back.
    EXPECT_TRUE(Control->Get("EnableLog").AsBoolean());
    const TFormSumm &e = Control->ServerWindow()->Engine();
    EXPECT_FALSE(e.fbDoLog);
    EXPECT_FALSE(e.fbDoExe);
    EXPECT_FALSE(e.fbDoWt);
}

// The same against the suite's own web server: the document from the server's folder, the
// tag's changes (of this process's tag table, which the server serves) over its live session.
TEST_F(KvEvManTest, InABrowserPageTheSuitesWebServerServesTheDocumentAndTheValues) {
    TGateFixture gate;
    gate.WriteFile("screens/tanks.kev2", Tanks("3600000").Xml());
    ASSERT_TRUE(gate.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(gate.Port());
    auto page = std::make_shared<TFixedClientSite>(base + "/screens/page.html");
    Control->Call("SetClientSite", TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(page)));
    Control->Put("httpserver", TVariant(base));
    Control->Put("EnableWriteTag", TVariant(true));
    Control->Put("SRC", TVariant(std::string("tanks.kev2")));
    ASSERT_TRUE(Control->ServerWindow()) << Control->Panel()->Caption();
    TFormSumm &e = Control->ServerWindow()->Engine();
    EXPECT_FALSE(e.fbDoWt);
    const int i = e.fTagList->IndexOf("T1");
    ASSERT_GE(i, 0);
    // The write goes to this process's tag table and can reach the engine only by way of the web
    // server's live session.
    Write("T1", 60);
    EXPECT_TRUE(WaitFor([&] {
        // The lock lasts for one check only. It is released before WaitFor processes events, so
        // the engine can take it between polls.
        std::lock_guard<std::mutex> lock(e.fMutex);
        return e.fpTagValues[static_cast<size_t>(i)].val0 == 60;
    })) << e.fpTagValues[static_cast<size_t>(i)].val0;
    // A document the server does not have leaves the running window.
    std::vector<TVariant> none{TVariant(std::string("none.kev2"))};
    TInvokeResult result = Control->Invoke("SRC", DISPATCH_PROPERTYPUT, none);
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.Description.find("/screens/none.kev2\" cannot be read"), std::string::npos) << result.Description;
    // The control is released first, so its live session ends while the server is still running.
    Control.Reset();
    gate.Stop();
}

TEST_F(KvEvManTest, InABrowserPageADocumentCutOnTheWayIsRefusedWithItsCause) {
    const std::string xml = Tanks("3600000").Xml();
    TLoopbackHttp server([&](const THttpSeen &) {
        // The header promises the full size but only half of the body follows, which is how a
        // connection lost midway looks to the reader.
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(xml.size()) + "\r\n\r\n" +
                                      xml.substr(0, xml.size() / 2)};
    });
    auto page = std::make_shared<TFixedClientSite>(server.Base() + "/screens/page.html");
    Control->Call("SetClientSite", TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(page)));
    std::vector<TVariant> cut{TVariant(std::string("tanks.kev2"))};
    TInvokeResult result = Control->Invoke("SRC", DISPATCH_PROPERTYPUT, cut);
    EXPECT_FALSE(result.Ok());
    // Both sides halve the size with the same integer division, so an odd size works too: 1001
    // bytes would be reported as cut after 500.
    EXPECT_EQ(result.Description,
              "\"" + server.Base() +
                  "/screens/tanks.kev2\" cannot be read: the reply from 127.0.0.1:" + std::to_string(server.Port()) +
                  " was cut after " + std::to_string(xml.size() / 2) + " of " + std::to_string(xml.size()) + " bytes");
    EXPECT_FALSE(Control->ViewerWindow());
}
