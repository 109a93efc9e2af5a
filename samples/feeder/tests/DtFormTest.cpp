// The window with recording components: the load order, the timer order, the unload order by the
// button and by the close box, a missing web server, the web server's arguments, and its picture.
#include "FeederFakes.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "samples/feeder/DtForm.h"
#include "testing/TempFolder.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

// All recorders write to the one Log, so a test can compare the order of calls across components.
class DtFormTest : public testing::Test {
protected:
    // Qt widgets may only be made once an application object exists.
    void SetUp() override { TApplication::Ensure(); }

    // The log uses letters for the generators: Building is B, Mixing K, Treatment S and Line C.
    // The program folder need not exist, since the form only derives its paths from it.
    std::unique_ptr<TDtForm> Make(const std::string &programFolder) {
        TVozoGenerators generators;
        generators.Building = std::make_unique<TRecordingGenerator>(Log, "B");
        generators.Mixing = std::make_unique<TRecordingGenerator>(Log, "K");
        generators.Treatment = std::make_unique<TRecordingGenerator>(Log, "S");
        generators.Line = std::make_unique<TRecordingGenerator>(Log, "C");
        generators.Trend = std::make_unique<TRecordingGenerator>(Log, "trend");
        return std::make_unique<TDtForm>(SrvCtl, ComApi, Browser, TFeederPaths(programFolder), std::move(generators));
    }
    // The log without the 260 slot names between NodeName and Connect.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        // rfind with start position 0 matches only at the beginning of the line, so it works as a
        // prefix test.
        std::copy_if(Log.begin(), Log.end(), std::back_inserter(calls),
                     [](const std::string &line) { return line.rfind("TagName ", 0) != 0; });
        return calls;
    }

    TTempFolder Temp;
    // Declared before the recorders, which keep a reference to it and so must be destroyed first.
    std::vector<std::string> Log;
    TRecordingSrvCtl SrvCtl{Log};
    TRecordingComApi ComApi{Log};
    TRecordingBrowser Browser{Log};
};

// The bin folder is never created, so there is no web server to start, and loading must still
// reach its last step.
TEST_F(DtFormTest, LoadRunsItsStepsInOrderWithoutAWebServer) {
    const std::string bin = Temp.File("bin");
    auto form = Make(bin);
    EXPECT_EQ(form->windowTitle().toStdString(), "KvVozoVozoFeeder");
    EXPECT_FALSE(form->Timer1()->isActive());
    form->Load();
    // The slots are named before Connect, and the generators start only after it. B has no Start
    // line, though it takes part in the steps below.
    const std::vector<std::string> expected = {
        "SetDataSource KorVozo " + bin + "/../DirOzoz/KorVozo.mdb",
        "StartServer " + bin + "/../DirOzoz/KorVozo.KDD KORDEMO",
        "NodeName \"\"",
        "Connect",
        "Start K",
        "Start S",
        "Start C",
        "Start trend",
        "Open http://localhost:81/",
    };
    EXPECT_EQ(Calls(), expected);
    // Calls() drops the slot names, so their number is checked on the full log.
    EXPECT_EQ(std::count_if(Log.begin(), Log.end(), [](auto &l) { return l.rfind("TagName ", 0) == 0; }), 260);
    EXPECT_TRUE(form->Timer1()->isActive());
    EXPECT_EQ(form->Timer1()->interval(), 2000);
    // The sizes of the four groups before it: 42 + 110 + 63 + 28.
    EXPECT_EQ(form->Bases().Trend, 243);
    EXPECT_LE(form->WebServer().Pid(), 0); // KvWebHost is not there: not reported, feeding goes on

    // Cleared so that the comparison sees one round only; calling TimerEvent directly spares the
    // wait of 2 s.
    Log.clear();
    form->TimerEvent();
    EXPECT_EQ(Log, (std::vector<std::string>{"Step B", "Step K", "Step S", "Step C", "Step trend"}));
}

// Runs the same load and unload twice, first by the button and then by the close box, and expects
// the same log from both.
TEST_F(DtFormTest, TheButtonAndTheCloseBoxUnloadAlike) {
    for (bool button : {true, false}) {
        Log.clear();
        auto form = Make(Temp.File("bin"));
        form->show();
        form->Load();
        // Drops the lines of Load, so that just those of the unload remain.
        Log.clear();
        if (button)
            form->Command2()->click();
        else
            form->close();
        // The tag access lets go before its server is stopped, and the browser ends last.
        EXPECT_EQ(Log, (std::vector<std::string>{"Disconnect", "StopServer", "Quit"})) << button;
        EXPECT_FALSE(form->Timer1()->isActive());
        EXPECT_EQ(form->Timer1()->interval(), 0);
        EXPECT_FALSE(form->isVisible());
        Log.clear();
        form.reset(); // unloads once only
        EXPECT_TRUE(Log.empty());
    }
}

// The form is destroyed right after it is made; without a Load there is no connection or server to
// end, so its destructor must stay silent.
TEST_F(DtFormTest, AWindowNeverLoadedTouchesNothing) {
    Make(Temp.File("bin")).reset();
    EXPECT_TRUE(Log.empty());
}

// The script ends in exec, so the sleep takes over the shell's process, and the pid the form holds
// is the very process that must end at unload.
TEST_F(DtFormTest, TheWebServerGetsThreeArgumentsAndEndsAtUnload) {
    std::filesystem::create_directories(Temp.File("bin"));
    // A stand-in front end that writes its arguments, one a line, then waits to be ended.
    Temp.Write("bin/KvWebHost", "#!/bin/sh\nfor a in \"$0\" \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"
                                "exec sleep 60\n");
    // Without the execute permission the script could not be started as a program.
    chmod(Temp.File("bin/KvWebHost").c_str(), 0755);
    auto form = Make(Temp.File("bin"));
    form->Load();
    const pid_t pid = form->WebServer().Pid();
    ASSERT_GT(pid, 0);
    std::string args;
    // The file may be missing or half written while it is polled, so the loop waits for the last
    // argument, for at most 500 times 10 ms, or 5 s.
    for (int i = 0; i < 500 && (args = Temp.Read("bin/args.txt")).find("/Start") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string bin = Temp.File("bin");
    // The first line is $0, the program path as the form built it, with its .. left unresolved.
    EXPECT_EQ(args, bin + "/../bin/KvWebHost\n" + bin + "/../DirOzoz/KorVozoWeb.kvw\n/Start\n");
    form->close();
    // The cast is there because the form hands out a const process, while Running is not a const
    // method.
    EXPECT_FALSE(const_cast<TProcess &>(form->WebServer()).Running());
}

// The size hint is the room the button needs for its caption in the current style; a smaller
// button would cut the text.
TEST_F(DtFormTest, TheWindowIsDrawnWithItsWholeCaption) {
    auto form = Make(Temp.File("bin"));
    form->show();
    const QPushButton *button = form->Command2();
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_GE(button->height(), button->sizeHint().height());
    EXPECT_GE(form->width(), 240);
    EXPECT_GE(form->height(), 65);
    const std::string png = Temp.File("DtForm.png");
    std::string error;
    // Stops the test here on failure, because file_size throws when there is no file.
    ASSERT_TRUE(TryRenderWidgetToPng(form.get(), png, &error)) << error;
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

} // namespace
