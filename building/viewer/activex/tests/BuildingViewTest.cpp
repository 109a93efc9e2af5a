// libKvBuildingView.so as its hosts use it: the flat exports bound by name from the loaded
// library against the stand-in BA server, and the KvBaViewer control created through its
// registration, in process and in KvControlHost.
#include "building/viewer/activex/BaConnections.h"
#include "building/viewer/activex/KvBaViewer.h"

#include "outside/baserver/BaServer.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ObjectLoader.h"
#include "platform/registry/Registry.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "testing/TempFolder.h"
#include "web/server/gate/WebServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

const std::string Module = KV_BIN_DIR "/libKvBuildingView.so";
const std::string HostProgram = KV_BIN_DIR "/KvControlHost";

// The model the tests rely on: two points, one group holding both, and a user tree. Lobby's target
// ";05" has no path, so choosing it asks for window 5; Plan's has a path and the argument "Arg".
const char Plant[] = "[points]\nAHU-01\t空調機1\tAHU1\t1F\t0\t1\t1\t0\nAHU-02\t空調機2\tAHU2\t1F\t0\t2\t0\t0\n"
                     "[groups]\nC_0001\t1F空調\t1F\t3\t0\t0\tAHU-01,AHU-02\n"
                     "[mgroups]\nBuilding/1F\t2\tAHU-01,AHU-02\n"
                     "[usertree]\nScreens\t3\tPlan\\plan.kda\\4\\Arg|Lobby\\;05\\4\n";

// Runs the Qt event loop while waiting, because replies and pushed changes are handled there; a
// plain sleep would block them. It gives up after ten seconds. The condition is evaluated once
// more at the end, so it must bear being called repeatedly.
bool WaitFor(const std::function<bool()> &done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// SetUp fills this struct as if it were an array of pointers. The members must therefore stand in
// the same order as its name list, one for one; a new export goes into both at the same place. The
// signatures repeat those of FlatExports.h by hand.
struct TFlat {
    intptr_t (*ConnectHost)(void *);
    intptr_t (*ConnectHttp)(const char *);
    void (*DisconnectHost)(intptr_t);
    int32_t (*SetViewWinNo)(intptr_t, int32_t);
    int32_t (*DrawPoint2)(intptr_t, void *, int32_t, int32_t, int32_t, int32_t, const char *, const char *, int32_t *,
                          uint8_t *, int32_t *);
    int32_t (*DrawScaledPoint2)(intptr_t, void *, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                                int32_t *, uint8_t *, double, double, int32_t, int32_t, int32_t, int32_t *);
    int32_t (*PointIsDirty)(intptr_t, const char *, uint8_t *);
    int16_t (*DoOperation)(int32_t, intptr_t, const char *, const char *, const char *);
    int32_t (*ShowScheDialog)(void *, const char *, int32_t *, char **);
    void (*FreeString)(char *);
    int16_t (*ShowPointDialog)(void *, intptr_t, const char *, const char *, char **);
    int16_t (*ShowOpeDialog)(void *, intptr_t, const char *, const char *, char **);
};

// Gives each test its own registry folder, a running server and a freshly bound library. Members
// are destroyed in reverse order: the library goes before the server, and the temporary folder
// last.
class BuildingView : public testing::Test {
protected:
    void SetUp() override {
        TApplication::Ensure();
        // Set before the host program runs, since a child process inherits the environment:
        // registration must land in the same temporary registry that the test reads.
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Temp.File("data").c_str(), 1);
        std::string output;
        ASSERT_EQ(RunProgram({HostProgram, "--register", Module}, &output), 0) << output;
        // Port 0 lets the system choose a free one, so DefaultHost can't be written until the
        // server has started.
        ASSERT_TRUE(Server.Start(0));
        TRegistry registry(THive::HKCU);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\BAServer", true));
        registry.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(Server.Port()));
        ASSERT_TRUE(Library.Load(Module));
        const char *names[] = {"ConnectHost", "ConnectHttp", "DisconnectHost", "SetViewWinNo", "DrawPoint2",
                               "DrawScaledPoint2", "PointIsDirty", "DoOperation", "ShowScheDialog", "FreeString",
                               "ShowPointDialog", "ShowOpeDialog"};
        // Relies on TFlat holding nothing but pointers of equal size, as POSIX systems have them;
        // entry i gets the symbol called names[i].
        void **entries = reinterpret_cast<void **>(&Flat);
        for (size_t i = 0; i < std::size(names); ++i) {
            entries[i] = Library.Symbol(names[i]);
            ASSERT_NE(entries[i], nullptr) << names[i];
        }
    }
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }

    TTempFolder Temp;
    TBaServer Server{ParseBaServerModel(Plant)};
    TDynamicLibrary Library;
    TFlat Flat{};
};

TEST_F(BuildingView, ExportsDrawAndFollowThePoints) {
    // Every export of the flat interface is there, and the four entry points of a control module.
    for (const char *name : {"SetCalMode", "ConnectHost", "ConnectHttp", "DisconnectHost", "SetViewWinNo", "DrawPoint",
                             "DrawPoint2", "DrawScaledPoint", "DrawScaledPoint2", "PointIsDirty", "PointClick",
                             "DoBaCmd", "DoOperation", "ShowPointDialog", "ShowCGroupDialog", "ShowOpeDialog",
                             "ShowManuDialog", "ShowScheDialog", "ShowScheDialog2", "FreeString", "DllGetClassObject",
                             "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
        EXPECT_NE(Library.Symbol(name), nullptr) << name;
    // Handle 0 names no connection, so the number 3 is not echoed back.
    EXPECT_EQ(Flat.SetViewWinNo(0, 3), 0);
    EXPECT_EQ(Flat.PointIsDirty(0, "AHU-01", nullptr), -1);
    EXPECT_EQ(Flat.PointIsDirty(12345, "AHU-01", nullptr), -1); // a number that names no connection
    intptr_t handle = Flat.ConnectHost(nullptr);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(Flat.SetViewWinNo(handle, 3), 3);

    QImage image(260, 160, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A zeroed descriptor stands for "nothing drawn yet". The buffers have 25 bytes, and one
    // belongs to each drawn item, here a point and a group.
    uint8_t desc[25] = {}, group[25] = {};
    int32_t bounds[4] = {}, animating = 0;
    EXPECT_EQ(Flat.DrawPoint2(handle, &painter, 10, 10, 100, 100, "AHU-02", "", bounds, desc, &animating), 0)
        << "not connected before the first dirty check";
    // The draw before this returned 0 since the master was not connected. This call makes the
    // connection but still answers -1, as the blank descriptor has no count to compare.
    EXPECT_EQ(Flat.PointIsDirty(handle, "AHU-02", desc), -1); // connects; nothing drawn yet
    // The returned count is kept: it is what later dirty checks are measured against.
    int32_t drawn = Flat.DrawPoint2(handle, &painter, 10, 10, 100, 100, "AHU-02", "", bounds, desc, &animating);
    EXPECT_GT(drawn, 0);
    // The first descriptor byte tells what was drawn: 1 for a point here, 2 for the group below.
    EXPECT_EQ(desc[0], 1);
    EXPECT_EQ(bounds[0], 10);
    // The bottom edge lies at least 64 pixels below the top passed in, which was 10.
    EXPECT_GE(bounds[3], 74);
    // Right and bottom are 0 here, so the corners span no area, and the group is drawn all the
    // same at scale 1.5.
    EXPECT_GT(Flat.DrawScaledPoint2(handle, &painter, 130, 10, 0, 0, "C_0001", "IN", bounds, group, 1.5, 1.5, 0, 1, 0,
                                    &animating),
              0);
    EXPECT_EQ(group[0], 2);
    // A preview needs no connection: a grey placeholder, and nothing to compare a change count with.
    uint8_t previewDesc[25] = {};
    // Handle 0 would normally be refused; the argument 1 for preview lets the draw go on without a
    // master. The negative count comes out of Count as -1.
    EXPECT_EQ(
        Flat.DrawScaledPoint2(0, &painter, 200, 100, 0, 0, "X1", "IP", bounds, previewDesc, 1, 1, 1, 1, 0, &animating),
        -1);
    // Ten pixels in from the corner passed above, so this probes the inside of the placeholder.
    EXPECT_EQ(image.pixelColor(210, 110), QColor(192, 192, 192));
    // The same call with preview 0: the handle now matters, and the export returns before drawing.
    EXPECT_EQ(
        Flat.DrawScaledPoint2(0, &painter, 200, 100, 0, 0, "X1", "IP", bounds, previewDesc, 1, 1, 0, 1, 0, &animating),
        0)
        << "without preview a missing connection draws nothing";
    // A painter must be finished before its image is saved or examined.
    painter.end();
    image.save(QString::fromStdString(Temp.File("flat.png")));
    // When the variable names a folder, the pictures are also kept there for a look by eye; the
    // checks don't depend on it.
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        image.save(QString(keep) + "/ba-flat.png");
    EXPECT_NE(image.pixelColor(30, 30), QColor(Qt::white));
    // An unchanged point reports exactly the count that drawing returned, which tells a host that
    // no repaint is due.
    EXPECT_EQ(Flat.PointIsDirty(handle, "AHU-02", desc), drawn);
    ASSERT_TRUE(Server.SetRunState("AHU-02", 1));
    // The change travels from the server by push, so it shows up some time later and has to be
    // waited for.
    EXPECT_TRUE(WaitFor([&] { return Flat.PointIsDirty(handle, "AHU-02", desc) != drawn; }));

    // -1 is the success value. The record on the server proves that the operation arrived there
    // and was not just accepted locally.
    EXPECT_EQ(Flat.DoOperation(0, handle, "INCONTROL", "AHU-01", "1"), -1);
    ASSERT_FALSE(Server.Records().empty());
    EXPECT_EQ(Server.Records().back().Code, 8289);
    char *text = nullptr;
    int32_t minutes = 10;
    // The unanswered dialog ends with 2. Values are written back on 1 alone, so text stays null
    // here and minutes is still 10 further down.
    EXPECT_EQ(Flat.ShowScheDialog(nullptr, "c", &minutes, &text), 2);
    EXPECT_EQ(text, nullptr);
    // Dialogs nobody answers close as Cancel and hand out nothing; a point dialog needs a handle.
    EXPECT_EQ(Flat.ShowOpeDialog(nullptr, 0, "c", "ON;", &text), 0);
    EXPECT_EQ(Flat.ShowPointDialog(nullptr, handle, "c", "AHU-01", &text), 0);
    // Handle 0 is refused before a dialog opens, whereas the call above it opened one that was
    // cancelled; both return 0.
    EXPECT_EQ(Flat.ShowPointDialog(nullptr, 0, "c", "AHU-01", &text), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(minutes, 10);
    // Null was not handed out by the library, so the call does nothing.
    Flat.FreeString(nullptr);
    Flat.DisconnectHost(handle);
    // The number is dead after the disconnect and gets the same -1 as one that was not issued.
    EXPECT_EQ(Flat.PointIsDirty(handle, "AHU-02", desc), -1);
    Server.Stop();
    // Handle 0 sends the operation through a temporary master to the default host. With the server
    // stopped this fails, and the exception must come out as 0. It stands last because everything
    // above needs the server.
    EXPECT_EQ(Flat.DoOperation(0, 0, "INCONTROL", "AHU-01", "1"), 0); // default host unreachable
}

// The HTTP road: the same points through the web server's relay to the BA server, the push
// stream included, and an operation reaching the server.
TEST_F(BuildingView, ThroughTheWebServerTheExportsDrawAndFollowThePoints) {
    TGateConfig config;
    std::filesystem::create_directories(Temp.File("root"));
    config.ListenAddress = "127.0.0.1";
    // The gate picks a free port as well; gate->Port() tells which one after Start.
    config.Port = 0;
    config.DocumentRoot = Temp.File("root") + "/";
    config.BaHost = "127.0.0.1:" + std::to_string(Server.Port());
    std::shared_ptr<TWebServer> gate = TWebServer::Create(config);
    ASSERT_TRUE(gate->Start());
    // The default host is not the road.
    TRegistry registry(THive::HKCU);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\BAServer", true));
    // DefaultHost now names a port where nothing was started. If the connection used it instead of
    // the gate, the draws below could not succeed.
    registry.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(FreeLoopbackPort()));
    intptr_t handle = Flat.ConnectHttp(("127.0.0.1:" + std::to_string(gate->Port())).c_str());
    ASSERT_NE(handle, 0);
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    uint8_t desc[25] = {};
    int32_t bounds[4] = {}, animating = 0;
    EXPECT_EQ(Flat.PointIsDirty(handle, "AHU-02", desc), -1); // connects
    int32_t drawn = 0;
    // The first draw may come before the data has arrived through the relay, so drawing is
    // repeated until it returns a count above 0.
    EXPECT_TRUE(WaitFor([&] {
        drawn = Flat.DrawPoint2(handle, &painter, 10, 10, 100, 100, "AHU-02", "", bounds, desc, &animating);
        return drawn > 0;
    }));
    painter.end();
    EXPECT_EQ(desc[0], 1);
    EXPECT_NE(image.pixelColor(30, 30), QColor(Qt::white));
    EXPECT_EQ(Flat.PointIsDirty(handle, "AHU-02", desc), drawn);
    ASSERT_TRUE(Server.SetRunState("AHU-02", 1));
    // Shows that pushed changes pass the relay too: nothing is drawn in between, yet the count
    // moves.
    EXPECT_TRUE(WaitFor([&] { return Flat.PointIsDirty(handle, "AHU-02", desc) != drawn; }));
    // Counted beforehand, so the check below proves that this operation added a record rather than
    // finding an older one.
    const size_t before = Server.Records().size();
    EXPECT_EQ(Flat.DoOperation(0, handle, "INCONTROL", "AHU-01", "1"), -1);
    ASSERT_GT(Server.Records().size(), before);
    EXPECT_EQ(Server.Records().back().Code, 8289);
    // The connection goes first, while the gate it runs through is still up.
    Flat.DisconnectHost(handle);
    gate->Stop();
}

// Searches all levels of the tree for an exact text and takes the first match; null if there is
// none, which callers that expect the node should assert.
QTreeWidgetItem *FindItem(QTreeWidget *tree, const QString &text) {
    QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found[0];
}

TEST_F(BuildingView, ModuleServesTheControlForItsDocumentType) {
    std::string classId, module, mime;
    // These lookups read what the host program registered during SetUp: name to class, class to
    // library, extension to document type.
    ASSERT_TRUE(TryClassIdOfProgId(KvBaViewerProgId, classId));
    EXPECT_EQ(classId, KvBaViewerClassId);
    ASSERT_TRUE(TryModuleOfClassId(KvBaViewerClassId, module));
    EXPECT_EQ(module, Module);
    ASSERT_TRUE(TryMimeTypeOfExtension(".kvba", mime));
    EXPECT_EQ(mime, "application/ryx-kvba");
    TAutoPtr<TAutoObject> control = CreateObject(KvBaViewerProgId);
    ASSERT_TRUE(control);
    intptr_t handle = Flat.ConnectHost(nullptr);
    // Automation passes the handle as a 32-bit integer, which handle numbers are kept small enough
    // for.
    control->Call("SetConnection", int32_t(handle));
    EXPECT_NO_THROW(control->Put("SRC", TVariant(std::string("tree.kvba"))));
    // The control is released before its connection, because its destructor still looks the
    // connection up to give the panel back.
    control = nullptr;
    Flat.DisconnectHost(handle);
    // A container that hands over 0, or a number that names no open connection, is refused.
    for (const intptr_t given : {intptr_t(0), handle}) {
        control = CreateObject(KvBaViewerProgId);
        control->Call("SetConnection", int32_t(given));
        try {
            // Reaching the next line means that no exception came. With 0 the control must not
            // fall back to the default server, although DefaultHost names a running one.
            control->Put("SRC", TVariant(std::string("TREE.kvba")));
            ADD_FAILURE() << "connection " << given << " was taken";
        } catch (const std::exception &error) {
            // The two cases have different messages: 0 says that no connection was handed over, a
            // dead number is quoted in the text.
            const std::string expected = given ? "connection " + std::to_string(given) : "no BA connection";
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

TEST_F(BuildingView, WithoutAConnectionTheControlConnectsToTheDefaultServer) {
    // A plain control host hands over nothing: the host's DefaultHost names the server.
    TAutoPtr<TKvBaViewer> viewer = MakeAuto<TKvBaViewer>();
    // SetConnection is left out on purpose: this makes the control open its own connection, to the
    // server SetUp wrote into DefaultHost.
    viewer->Put("SRC", TVariant(std::string("Tree.kvba")));
    QWidget *form = viewer->Widget();
    ASSERT_TRUE(WaitFor([&] { return form->findChild<QTreeWidget *>() != nullptr; })) << "the tree is embedded";
    // The tree widget can exist before its nodes do, so the group from the model is awaited
    // separately. The widget is looked up afresh in each round.
    EXPECT_TRUE(WaitFor([&] {
        QTreeWidget *tree = form->findChild<QTreeWidget *>();
        return tree && FindItem(tree, QString::fromUtf8("1F空調")) != nullptr;
    }));
    // The same through KvControlHost, as the README opens the sample: a document in a folder is
    // told by its file name.
    const std::string png = Temp.File("tree.png");
    // The file is empty: the name alone decides what is shown.
    Temp.Write("TREE.kvba", "");
    std::string output;
    // The path includes the temporary folder, so the control has to cut it down to "TREE.kvba".
    // The settle time leaves the separate process room to connect and fill the tree before the
    // snapshot.
    ASSERT_EQ(RunProgram({HostProgram, Temp.File("TREE.kvba"), "--size", "480x320", "--settle-ms", "1500",
                          "--snapshot", png},
                         &output),
              0)
        << output;
    const QImage tree(QString::fromStdString(png));
    ASSERT_FALSE(tree.isNull());
    // The selected first row of the tree: the highlight across the top.
    const QColor top(tree.pixel(tree.width() / 2, 10));
    // White or grey has equal red and blue, so a blank picture or an empty tree fails here.
    EXPECT_GT(top.blue(), top.red() + 60) << top.name().toStdString();
}

TEST_F(BuildingView, ControlEmbedsTheTreeAndTellsTheContainer) {
    TAutoPtr<TKvBaViewer> viewer = MakeAuto<TKvBaViewer>();
    // Collects each OnDoEvent as a pair of event text and UserDef; other events are filtered out.
    std::vector<std::pair<std::string, std::string>> fired;
    viewer->Advise([&](const std::string &name, TDispId, std::span<TVariant> args) {
        if (name == "OnDoEvent")
            fired.push_back({args[0].AsText(), args[1].AsText()});
    });
    intptr_t handle = AddBaConnection(TBaLink::TMode::Raw, "127.0.0.1", Server.Port());
    // The tree reports this number with a choice, which is where the 3 in "ShowFile3" comes from.
    FindBaConnection(handle)->Master->ViewWinNo = 3;
    viewer->SetConnection(int32_t(handle));
    viewer->Put("SRC", TVariant(std::string("Tree.kvba")));
    QWidget *form = viewer->Widget();
    form->resize(420, 320);
    QTreeWidget *tree = form->findChild<QTreeWidget *>();
    ASSERT_NE(tree, nullptr) << "the tree is embedded";
    // Plan keeps window 3 and has its argument put in quotes. Lobby's ";05" is read as 5, replaces
    // the 3 and leaves an empty path, hence ShowWindow. The group nodes lead to the point list
    // document.
    struct {
        const char *Node;
        const char *Event, *UserDef;
    } choices[] = {
        {"Plan", "ShowFile3 \"Arg\"", "plan.kda"},
        {"Lobby", "ShowWindow5 1", ""},
        {"1F空調", "ShowFile3", "LIST.KVBA"},
        {"制御グループ", "ShowFile3", "LIST.KVBA"},
    };
    for (const auto &c : choices) {
        QTreeWidgetItem *item = FindItem(tree, QString::fromUtf8(c.Node));
        ASSERT_NE(item, nullptr) << c.Node;
        // Emptied before each choice, so a size of 1 means that this choice fired exactly once.
        fired.clear();
        tree->setCurrentItem(item);
        ASSERT_EQ(fired.size(), 1u) << c.Node;
        EXPECT_EQ(fired[0].first, c.Event);
        EXPECT_EQ(fired[0].second, c.UserDef);
    }
    // Embedding the tree again offers its current node: a window choice is no request then,
    // a file is (the prefix's case does not matter).
    const struct {
        const char *Node, *Event;
    } embedded[] = {{"Lobby", nullptr}, {"Plan", "ShowFile3 \"Arg\""}};
    for (const auto &e : embedded) {
        // With signals blocked, moving the current node fires nothing. Whatever arrives afterwards
        // comes from embedding the tree again.
        tree->blockSignals(true);
        tree->setCurrentItem(FindItem(tree, QString::fromUtf8(e.Node)));
        tree->blockSignals(false);
        fired.clear();
        viewer->Put("SRC", TVariant(std::string("tree.KVBA")));
        // The tree is the connection's and is docked again, not rebuilt; a new widget would make
        // the pointer held here stale.
        ASSERT_EQ(form->findChild<QTreeWidget *>(), tree) << e.Node;
        // Lobby has a null Event and must fire nothing: its text contains a semicolon, which is
        // ignored while the tree is being shown.
        ASSERT_EQ(fired.size(), e.Event ? 1u : 0u) << e.Node;
        if (e.Event)
            EXPECT_EQ(fired[0].first, e.Event);
    }
    // Up to two digits after the ";" name the window; anything else leaves the tree's own.
    const struct {
        const char *Text, *Event, *UserDef;
    } texts[] = {
        {"a.kda;12", "ShowFile12", "a.kda"}, {"a.kda;7", "ShowFile7", "a.kda"}, {"a.kda;123", "ShowFile12", "a.kda"},
        {"a.kda;1x", "ShowFile3", "a.kda"},  {"a.kda;", "ShowFile3", "a.kda"},  {";", "ShowWindow3 1", ""},
        {";16\tB", "ShowWindow16 1 \"B\"", ""},
    };
    for (const auto &t : texts) {
        fired.clear();
        // Calls the callback directly with window 3. "a.kda;123" gives 12 because two characters
        // are taken, while "1x" and an empty number keep the 3. A lone ";" has no path and becomes
        // ShowWindow3.
        viewer->OnTreeEvent(3, t.Text);
        ASSERT_EQ(fired.size(), 1u) << t.Text;
        EXPECT_EQ(fired[0], (std::pair<std::string, std::string>{t.Event, t.UserDef})) << t.Text;
    }
    fired.clear();
    viewer->OnTreeEvent(3, ""); // an empty text asks for nothing
    EXPECT_TRUE(fired.empty());
    tree->expandAll();
    QImage picture = RenderWidget(form);
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        picture.save(QString(keep) + "/ba-tree.png");
    // A lost connection takes the tree out; the panel shows its caption until it is back.
    Server.DropSubscribers();
    TKClientMas &master = *FindBaConnection(handle)->Master;
    // Waits for the reconnect and for the list to be filled again; 2 is the number of points in
    // the model.
    ASSERT_TRUE(WaitFor([&] { return master.State() == TKClientMas::Connected && master.GetPointList().size() == 2; }));
    // After the reconnect the tree form has to be back in the panel without SRC being set again.
    EXPECT_EQ(viewer->Panel()->Form(), static_cast<TForm *>(FindBaConnection(handle)->Panels->TreeForm()));
    // Releasing the viewer first lets it undock from a connection that still exists.
    viewer = nullptr;
    RemoveBaConnection(handle);
}

// The large font is the caption's: the tree and the point list docked in its place keep the
// form's own font, so a tile sized for its six lines shows them.
TEST_F(BuildingView, EmbeddedFormsKeepTheirOwnFontUnderTheLargeCaption) {
    // One connection serves both documents: each round's viewer is destroyed at the end of its
    // round and gives the panel back for the next.
    intptr_t handle = AddBaConnection(TBaLink::TMode::Raw, "127.0.0.1", Server.Port());
    for (const char *document : {"Tree.kvba", "List.kvba"}) {
        TAutoPtr<TKvBaViewer> viewer = MakeAuto<TKvBaViewer>();
        viewer->SetConnection(int32_t(handle));
        // The form gets its size before the document, so the docked form has to fit a small tile
        // from the start.
        viewer->Widget()->resize(420, 320);
        viewer->Put("SRC", TVariant(std::string(document)));
        ASSERT_NE(viewer->Panel()->Form(), nullptr) << document;
        // The panel must still have the large font; otherwise equal fonts in the children would
        // prove nothing.
        EXPECT_EQ(viewer->Panel()->font().pixelSize(), 35);
        // QFontInfo gives the size really used, which makes a font set in points comparable with
        // one set in pixels.
        for (QWidget *w : viewer->Panel()->Form()->findChildren<QWidget *>())
            EXPECT_EQ(QFontInfo(w->font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize())
                << document << " " << w->metaObject()->className();
    }
    RemoveBaConnection(handle);
}

// In a panel narrower than its caption the "cannot connect" text breaks into lines: no dark
// pixel of it touches the panel's sides.
TEST_F(BuildingView, NarrowPanelShowsTheWholeCaption) {
    TAutoPtr<TKvBaViewer> viewer = MakeAuto<TKvBaViewer>();
    // An explicit 0 counts as a handover, which keeps the control from opening the default server
    // and covering the caption.
    viewer->SetConnection(0);
    QWidget *form = viewer->Widget();
    // Without a connection nothing embeds and each member says it failed.
    std::vector<TVariant> tree{TVariant(std::string("TREE."))};
    // Numbers in place of names: 220 is SRC, 218 ShowTree and 219 ShowPoints. Invoke reports the
    // exception raised inside as a failure code.
    EXPECT_NE(viewer->Invoke(220, DISPATCH_PROPERTYPUT, tree).Code, S_OK);
    EXPECT_NE(viewer->Invoke(218, DISPATCH_METHOD).Code, S_OK);
    EXPECT_NE(viewer->Invoke(219, DISPATCH_METHOD).Code, S_OK);
    EXPECT_EQ(viewer->Panel()->Form(), nullptr);
    EXPECT_EQ(form->findChild<QTreeWidget *>(), nullptr);
    // At 35 pixels per character the caption cannot fit into 300 pixels on one line.
    form->resize(300, 400);
    QImage picture = RenderWidget(form);
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        picture.save(QString(keep) + "/ba-narrow-caption.png");
    int darkAtTheSides = 0, dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 80) {
                ++dark;
                // Looks at the four outermost pixel columns on either side, where cut-off letters
                // would leave dark pixels.
                darkAtTheSides += x < 4 || x >= picture.width() - 4 ? 1 : 0;
            }
    // Needed beside the check below, which an empty picture would pass as well.
    EXPECT_GT(dark, 0) << "the caption is drawn";
    EXPECT_EQ(darkAtTheSides, 0);
}

TEST_F(BuildingView, HostShowsTheCaptionWithoutAConnection) {
    std::string png = Temp.File("viewer.png"), output;
    // Handing over 0 before the snapshot keeps the host's control unconnected, though a default
    // server is running.
    ASSERT_EQ(RunProgram({HostProgram, KvBaViewerProgId, "--invoke", "SetConnection:0", "--size", "480x240",
                          "--snapshot", png},
                         &output),
              0)
        << output;
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 480);
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        image.save(QString(keep) + "/ba-unconnected.png");
}

} // namespace

namespace {

// The system and interlock panels are the connection's: the control docks them for their
// documents, gives them back for another document, and an open interlock edit is discarded.
TEST_F(BuildingView, EditorDocumentsDockTheConnectionsPanels) {
    TAutoPtr<TKvBaViewer> viewer = MakeAuto<TKvBaViewer>();
    intptr_t handle = AddBaConnection(TBaLink::TMode::Raw, "127.0.0.1", Server.Port());
    TBaConnection *c = FindBaConnection(handle);
    viewer->SetConnection(int32_t(handle));
    // Lower case on purpose: the file name is compared in upper case.
    viewer->Put("SRC", TVariant(std::string("edit_system.kvba")));
    EXPECT_EQ(viewer->Panel()->Form(), static_cast<TForm *>(c->System.get()));
    viewer->Put("SRC", TVariant(std::string("EDIT_INTERLOCK.kvba")));
    EXPECT_EQ(viewer->Panel()->Form(), static_cast<TForm *>(c->Interlock.get()));
    // Opens an edit on the interlock panel; the assertion after it makes sure there really is one
    // to discard.
    c->Interlock->LbButton1Click(2);
    ASSERT_TRUE(c->Interlock->Editing());
    // Setting the same document again is not skipped: the panel is released and docked anew, and
    // this ends the edit.
    viewer->Put("SRC", TVariant(std::string("EDIT_INTERLOCK.kvba")));
    EXPECT_FALSE(c->Interlock->Editing());
    viewer->Put("SRC", TVariant(std::string("Tree.kvba")));
    EXPECT_EQ(viewer->Panel()->Form(), static_cast<TForm *>(c->Panels->TreeForm()));
    // Undocked means having no parent: the panel has left the control's window and belongs to the
    // connection alone.
    EXPECT_EQ(c->Interlock->parent(), nullptr);
    viewer = nullptr;
    // Destroying the control must leave the connection's panels alive and parentless. This has to
    // be read before the connection is removed, since c points into it.
    EXPECT_EQ(c->System->parent(), nullptr);
    RemoveBaConnection(handle);
}

TEST_F(BuildingView, GroupSelectionAndEditCommandsThroughTheExports) {
    // These two exports are not in TFlat and are bound here. Symbol returns an untyped address, so
    // the casts must match the header's signatures exactly.
    auto showCGroup = reinterpret_cast<int16_t (*)(void *, intptr_t, const char *, const char *, char **)>(
        Library.Symbol("ShowCGroupDialog"));
    auto doBaCmd = reinterpret_cast<void (*)(intptr_t, void *, const char *, const char *)>(Library.Symbol("DoBaCmd"));
    ASSERT_TRUE(showCGroup && doBaCmd);
    intptr_t handle = Flat.ConnectHost(nullptr);
    char *result = nullptr;
    // Offscreen, the dialog nobody answers is cancelled: no result.
    EXPECT_EQ(showCGroup(nullptr, handle, "選択", "C_0001", &result), 0);
    EXPECT_EQ(result, nullptr);
    // With handle 0 there are no groups to choose from, so the call returns 0 without opening the
    // dialog.
    EXPECT_EQ(showCGroup(nullptr, 0, "選択", "", &result), 0);
    // ":BA:EDIT" with a target opens its editor (cancelled again): nothing is stored.
    doBaCmd(handle, nullptr, ":BA:EDIT", "cgroup");
    // The second target opens the interlock editor; the master was already started by the earlier
    // calls.
    doBaCmd(handle, nullptr, ":BA:EDIT", "INTERLOCK");
    // No record at all means that neither the cancelled dialogs nor the editors sent anything to
    // be stored.
    EXPECT_TRUE(Server.Records().empty());
    Flat.DisconnectHost(handle);
}

} // namespace
