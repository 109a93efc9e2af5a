// The web message control as containers see it: registered from its module, its members by
// name and dispatch id, Src acting at once with httpSever read only when a definition opens, and
// the control shown by KvControlHost against a running web server.
#include "web/notice/activex/KvWebNotice.h"

#include "GateTestSupport.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "web/notice/LightStr.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <iterator>

namespace {

// The built module and host program are used from the output folder, so the exported entry points
// are tested as a container would load them.
const std::string Module = KV_BIN_DIR "/libKvWebNotice.so";
const std::string Host = KV_BIN_DIR "/KvControlHost";

// Keeps one application for the whole run: it exists before the first fixture creates a widget and
// is released after the last test.
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

// Lit dots of the colour in the picture's dot cells.
int DotsOf(const QImage &image, QColor colour) {
    // Counts pixels of exactly this colour, so blended or shaded pixels do not count. QColor built
    // from a pixel ignores its alpha.
    int dots = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dots += QColor(image.pixel(x, y)) == colour;
    return dots;
}

// Gives each test its own tag server, web server and definition. Tests either drive a control in
// this process through Control or run KvControlHost as a separate process through Snapshot.
class KvWebNoticeTest : public testing::Test {
protected:
    void SetUp() override {
        // Reports are collected here; the handler captures this, so TearDown has to remove it
        // before the fixture goes.
        SetProblemHandler([this](const std::string &text) { Problems.push_back(text); });
        Tagger =
            std::make_unique<TTagServerProcess>(Gate.Folder, "name,type,value\nLEVEL,double,3\nPump1.Run,byte,1\n");
        ASSERT_TRUE(Tagger->Running());
        ASSERT_TRUE(Gate.Start());
        Base = "http://127.0.0.1:" + std::to_string(Gate.Port());
        // One entry: value 3 shows HIGH LEVEL without loop or sound. Its colour 0000FF is read as
        // BBGGRR and therefore is red. LEVEL starts at 3 in the tag table, so the entry matches
        // from the first value.
        Gate.WriteFile("notice/tank.txt", "KvWebNotice\nLEVEL\nNORMAL\n1\n3\nHIGH LEVEL\n0\n\n0000FF\n\n");
    }
    void TearDown() override {
        // The control goes first, while the servers it talks to still run, and pending events are
        // handled before they stop.
        Control = nullptr;
        QApplication::processEvents();
        Gate.Stop();
        Tagger.reset();
        SetProblemHandler({});
    }
    // Writes a property by its dispatch id, the way a container does, since the setters of
    // TKvWebNotice are private.
    TInvokeResult Put(TDispId id, TVariant value) {
        std::vector<TVariant> args{std::move(value)};
        return Control->Invoke(id, DISPATCH_PROPERTYPUT, args);
    }
    // The cast holds only for a control created in this process as TKvWebNotice; the test that
    // loads the module does not use it.
    TKvWebNotice &Notice() { return *static_cast<TKvWebNotice *>(Control->AsControl()); }
    // KvControlHost with the control, the arguments and --snapshot; its exit code, its output in
    // Output and the picture in image.
    int Snapshot(const std::vector<std::string> &args, QImage &image) {
        // The host finds the control by its ProgId, so the module is registered before each run. A
        // failure here gives -1, which differs from the exit codes 0 and 1 the tests expect.
        if (RunProgram({Host, "--register", Module}, &Output) != 0)
            return -1;
        const std::string png = Gate.Folder.File("snapshot.png");
        // The shell takes Host as $0 and the remaining arguments as $@. The redirection puts error
        // text into Output as well, and exec replaces the shell, so the exit code is the host's
        // own.
        std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Host,
                                      "KvWebNoticeXControl1.KvWebNotice"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--snapshot", png});
        const int code = RunProgram(argv, &Output);
        // A picture that was not written loads as a null image of size 0x0, which the size checks
        // of the callers catch.
        image = QImage(QString::fromStdString(png));
        return code;
    }

    TGateFixture Gate;
    std::unique_ptr<TTagServerProcess> Tagger;
    std::string Base;
    TAutoPtr<TAutoObject> Control;
    std::vector<std::string> Problems;
    std::string Output;
};

TEST_F(KvWebNoticeTest, RegistersAndAnswersItsMembers) {
    // RTLD_NOW resolves the functions at load time, so a symbol the module lacks fails here and
    // not in the middle of a call.
    void *handle = dlopen(Module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    ASSERT_EQ(reinterpret_cast<TDllRegisterServer>(dlsym(handle, "DllRegisterServer"))(), S_OK);
    std::string classId;
    // Looking the ProgId up proves that the registration was written and not merely that the call
    // returned S_OK.
    ASSERT_TRUE(TryClassIdOfProgId("KvWebNoticeXControl1.KvWebNotice", classId));
    EXPECT_EQ(classId, KvWebNoticeClassId);
    TClassFactory *factory = nullptr;
    ASSERT_EQ(reinterpret_cast<TDllGetClassObject>(dlsym(handle, "DllGetClassObject"))(KvWebNoticeClassId, &factory),
              S_OK);
    std::string error;
    ASSERT_EQ(factory->CreateInstance(Control, error), S_OK) << error;
    for (auto [name, id] : {std::pair{"httpSever", 201},
                            {"Src", 202},
                            {"Visible", 203},
                            {"ParentBackground", 204},
                            {"DoubleBuffered", 205},
                            {"AlignDisabled", 206},
                            {"VisibleDockClientCount", 207},
                            {"DrawTextBiDiModeFlagsReadingOnly", 208},
                            {"Enabled", -514},
                            {"InitiateAction", 209},
                            {"IsRightToLeft", 210},
                            {"UseRightToLeftReading", 211},
                            {"UseRightToLeftScrollBar", 212},
                            {"SetSubComponent", 213}})
        EXPECT_EQ(Control->GetIDOfName(name), id) << name;
    // The member exists only under the spelling httpSever; the table has no alias for it.
    EXPECT_EQ(Control->GetIDOfName("httpServer"), DISPID_UNKNOWN);
    EXPECT_EQ(Control->Invoke(206, DISPATCH_PROPERTYGET).Value.AsBoolean(), false);
    std::vector<TVariant> sub{TVariant(true)};
    EXPECT_EQ(Control->Invoke(213, DISPATCH_METHOD, sub).Code, S_OK);
    // Visible is written and read back through dispatch, which also makes the control create its
    // panel.
    EXPECT_EQ(Put(203, TVariant(false)).Code, S_OK);
    EXPECT_FALSE(Control->Invoke(203, DISPATCH_PROPERTYGET).Value.AsBoolean());
    // The control is released and its events are handled before the module is asked to unregister.
    Control = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(reinterpret_cast<TDllUnregisterServer>(dlsym(handle, "DllUnregisterServer"))(), S_OK);
    // A registry that cannot be written fails the registration.
    const std::string kept = std::getenv("KORVANE_REGISTRY_DIR") ? std::getenv("KORVANE_REGISTRY_DIR") : "";
    // A folder cannot be created below a plain file, whatever rights the test runs with, so this
    // makes the registration fail reliably.
    Gate.Folder.Write("not-a-folder", "");
    setenv("KORVANE_REGISTRY_DIR", Gate.Folder.File("not-a-folder/registry").c_str(), 1);
    EXPECT_EQ(reinterpret_cast<TDllRegisterServer>(dlsym(handle, "DllRegisterServer"))(), E_FAIL);
    // An unset variable was kept as an empty string, so empty means unset again. Later tests in
    // this process register in the same place as before.
    if (kept.empty())
        unsetenv("KORVANE_REGISTRY_DIR");
    else
        setenv("KORVANE_REGISTRY_DIR", kept.c_str(), 1);
}

TEST_F(KvWebNoticeTest, SrcActsAtOnceAndHttpSeverWaitsForTheNextOpening) {
    Control = MakeAuto<TKvWebNotice>();
    Notice().SetSize(QSize(400, 64));
    Notice().PlaceWidget(nullptr);
    // The second server gets no definition file: Src keeps pointing at the first one, and only the
    // subscription is meant to go here.
    TGateFixture second;
    ASSERT_TRUE(second.Start());
    const std::string secondBase = "http://127.0.0.1:" + std::to_string(second.Port()) + "/";
    ASSERT_EQ(Put(202, TVariant(Base + "/notice/tank.txt")).Code, S_OK);
    TKvPanel &panel = Notice().Panel();
    // SetSrc returned while the opening was still running and has called SetLoading.
    EXPECT_FALSE(Notice().IsLoaded());
    // The opening runs beside the UI thread; its ticks take what it gave.
    auto opened = [&] {
        return WaitUntil([&] {
            panel.TimerTick();
            return !panel.Opening();
        });
    };
    ASSERT_TRUE(opened());
    ASSERT_TRUE(panel.Subscribed()) << panel.LinkError();
    // Value() changes when the link stores a value; the following tick shows it, and OnValueShown
    // then marks the control as loaded.
    ASSERT_TRUE(WaitUntil([&] { return panel.Value() == 3; }));
    panel.TimerTick();
    EXPECT_TRUE(Notice().IsLoaded());
    EXPECT_EQ(panel.Display()->ShowStrings(), QStringList{"HIGH LEVEL"});
    EXPECT_EQ(Control->Invoke(202, DISPATCH_PROPERTYGET).Value.AsText(), Base + "/notice/tank.txt");

    ASSERT_EQ(Put(201, TVariant(secondBase)).Code, S_OK);
    EXPECT_EQ(Control->Invoke(201, DISPATCH_PROPERTYGET).Value.AsText(), secondBase);
    // Counts the log lines with code 1 that name the definition. The second server does not serve
    // that file, so such a line there tells of a subscription.
    auto connects = [](TGateFixture &gate) {
        int n = 0;
        for (const TLogLine &line : gate.Logs())
            n += line.Code == 1 && line.Text.find("tank.txt") != std::string::npos;
        return n;
    };
    // Writing httpSever stores the address and leaves the open definition and its link alone.
    EXPECT_EQ(connects(second), 0);
    // Writing Src again opens the definition anew, now subscribing through the second server.
    ASSERT_EQ(Put(202, TVariant(Base + "/notice/tank.txt")).Code, S_OK);
    ASSERT_TRUE(opened());
    ASSERT_TRUE(panel.Subscribed()) << panel.LinkError();
    EXPECT_TRUE(WaitUntil([&] { return connects(second) == 1; }));

    // An empty Src ends the subscription and clears the definition; the button follows at the next
    // tick.
    ASSERT_EQ(Put(202, TVariant(std::string())).Code, S_OK);
    EXPECT_FALSE(panel.Subscribed());
    EXPECT_TRUE(panel.Definition().Entries.empty());
    panel.TimerTick();
    EXPECT_EQ(panel.StatusButton()->text().toStdString(), "未接続");
    second.Stop();
}

TEST_F(KvWebNoticeTest, KvControlHostShowsTheMessageInItsColour) {
    QImage image;
    // The settle time leaves room for the download, the subscription and enough scrolling to bring
    // dots into the picture.
    ASSERT_EQ(Snapshot({"Src=" + Base + "/notice/tank.txt", "--size", "400x64", "--settle-ms", "6000"}, image), 0)
        << Output;
    ASSERT_EQ(image.size(), QSize(400, 64));
    // The entry's red dots, the green status button with the value.
    EXPECT_GT(DotsOf(image, QColor(255, 0, 0)), 40);
    // The button's green is (0, 128, 0) and differs from the lime (0, 255, 0) of the dots, so the
    // exact count cannot mix them up.
    EXPECT_GT(DotsOf(image, QColor(0, 128, 0)), 200);
}

// The sample definition with its chime, served as the README's web host serves samples/.
TEST_F(KvWebNoticeTest, TheSampleShowsARunningPumpInGreen) {
    for (const char *file : {"PumpNotice.txt", "chime.wav"}) {
        // Binary mode keeps the wave file and the line ends of the definition byte for byte.
        std::ifstream in(std::string(KV_SOURCE_DIR "/samples/notice/") + file, std::ios::binary);
        Gate.WriteFile(std::string("notice/") + file, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    QImage image;
    ASSERT_EQ(
        Snapshot({"--location", Base + "/notice/", "Src=" + Base + "/notice/PumpNotice.txt", "--settle-ms", "4000"},
                 image),
        0)
        << Output;
    // No --size is given, so the picture has the control's DefaultSize.
    ASSERT_EQ(image.size(), QSize(400, 80));
    EXPECT_GT(DotsOf(image, QColor(0, 255, 0)), 40);
    // Red is also the colour of the status button without a connection, so no red pixel means the
    // link was up as well.
    EXPECT_EQ(DotsOf(image, QColor(255, 0, 0)), 0);
}

TEST_F(KvWebNoticeTest, KvControlHostFailsASnapshotWhoseDefinitionDoesNotDownload) {
    QImage image;
    // The exit code has to be 1 exactly: -1 would mean that the registration failed before the
    // host ran.
    EXPECT_EQ(Snapshot({"Src=" + Base + "/notice/absent.txt"}, image), 1) << Output;
    EXPECT_NE(Output.find("the message definition " + Base + "/notice/absent.txt could not be downloaded"),
              std::string::npos)
        << Output;
}

} // namespace
