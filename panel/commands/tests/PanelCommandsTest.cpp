// The panel command language against a recording target: the command table, the window-number
// rule, lists and "LOGOFF;", the ShowFile guard with an injected clock, refused and ignored
// commands, and programs started with their argument vector where shell syntax stays text.
#include "panel/commands/PanelCommands.h"

#include "platform/registry/Registry.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// Stands in for the real view. Actions on the panel append one text line to Log in the order they
// come, so a test compares the whole effect of a command, order included. Questions such as
// ViewBlocked or HasSecuritySession are answered from fields that the test sets, and time moves
// only when a test changes Tick.
class TRecordingTarget : public TPanelCommandTarget {
public:
    std::vector<std::string> Log;
    // Starts well past zero because a guard's Last begins at 0: at tick 1000 the first ShowFile is
    // already more than the 300 ms gap away from it.
    std::uint64_t Tick = 1000;
    bool Blocked = false, Answer = true, Session = false;
    // Empty unless a test fills it, which stands for a menu closed without a choice; the ShowMenu
    // row of the table then logs the menu line alone.
    std::optional<std::pair<std::string, std::string>> MenuChoice;
    // While this is false a start is only logged, so the command lines in the tables run nothing.
    bool RealPrograms = false;

    bool ViewBlocked() override { return Blocked; }
    bool SourceBlocked(const TCommandSource &) override { return Blocked; }
    void ShowPanelWindow(int window, int mode) override {
        Log.push_back("show " + std::to_string(window) + " " + std::to_string(mode));
    }
    void LoadDocument(int window, const std::string &path, const std::string &rename,
                      const std::string &caption) override {
        Log.push_back("load " + std::to_string(window) + " [" + path + "] [" + rename + "] [" + caption + "]");
    }
    void StepHistory(int window, int direction) override {
        Log.push_back("history " + std::to_string(window) + " " + std::to_string(direction));
    }
    void PrintWindow(int window) override { Log.push_back("print " + std::to_string(window)); }
    void ClosePopup(int window) override { Log.push_back("close popup " + std::to_string(window)); }
    bool Confirm(const std::string &title, const std::string &question) override {
        Log.push_back("confirm [" + title + "] [" + question + "]");
        return Answer;
    }
    void RequestExit(int code) override { Log.push_back("exit " + std::to_string(code)); }
    std::optional<std::pair<std::string, std::string>> ShowMenu(const TCommandSource &,
                                                                const std::string &file) override {
        Log.push_back("menu [" + file + "]");
        return MenuChoice;
    }
    void ShowMelsecPanel(const std::string &text) override { Log.push_back("melsec [" + text + "]"); }
    void OpenPopup(const TCommandSource &, const std::string &command, const std::string &parameter) override {
        Log.push_back("popup [" + command + "] [" + parameter + "]");
    }
    void EditData(const TCommandSource &, const std::string &parameter) override {
        Log.push_back("edit [" + parameter + "]");
    }
    bool HasSecuritySession() override { return Session; }
    void LogOff() override { Log.push_back("logoff"); }
    void StartProgram(const std::vector<std::string> &argv) override {
        std::string line = "start";
        // Brackets around each argument show where it begins and ends: [a b] is one argument, [a]
        // [b] would be two.
        for (const std::string &a : argv)
            line += " [" + a + "]";
        Log.push_back(line);
        if (RealPrograms) {
            std::string error;
            // ASSERT_TRUE needs a function returning void and leaves only StartProgram on failure;
            // the test body carries on.
            ASSERT_TRUE(StartDetached(argv, {}, error)) << error;
        }
    }
    void OpenWithDesktop(const std::string &file) override { Log.push_back("open [" + file + "]"); }
    std::uint64_t TickCount() override { return Tick; }
};

// Commands keeps a reference to Target, so Target has to be declared first. Each test gets a new
// fixture and with it empty ShowFile guards.
struct TCommandsFixture : ::testing::Test {
    TRecordingTarget Target;
    TPanelCommands Commands{Target};

    // Returns a copy of the lines this one command logged. The source defaults to window 2, which
    // is why a command without a window number acts on 2 in the tables: "PrintWindow" gives "print
    // 2". RunDeferred does not pass through here, so tests of it clear the log themselves.
    std::vector<std::string> Run(const std::string &command, const std::string &parameter = {},
                                 TCommandSource source = TCommandSource::Of(2)) {
        Target.Log.clear();
        Commands.RunPanelCommand(source, command, parameter);
        return Target.Log;
    }
};

using TLog = std::vector<std::string>;

} // namespace

TEST(PanelWindowNumber, Rule) {
    struct TCase {
        const char *Text;
        int Number;
        std::size_t Width;
    } cases[] = {{"0", 0, 1}, {"9", 9, 1}, {"10", 10, 2}, {"16", 16, 2}, {"17", 1, 1},
                 {"19x", 1, 1}, {"1/", 1, 1}, {"", -1, 0}, {" 3", -1, 0}, {"x", -1, 0}};
    for (const TCase &c : cases) {
        // Starts at a value no case expects, so the cases with no number also prove that width is
        // set to 0.
        std::size_t width = 99;
        EXPECT_EQ(PanelWindowNumberAt(c.Text, 0, width), c.Number) << c.Text;
        EXPECT_EQ(width, c.Width) << c.Text;
    }
}

// A digit directly after the word is a window, one after a blank is the mode: "ShowWindow 0" hides
// window 2, while "ShowWindow0" shows the source's window 2 in mode 1. "ShowWindow17" is window 1
// with the left-over 7 as its mode.
TEST_F(TCommandsFixture, CommandTable) {
    // In ShowFile the caption follows the fifth comma: outer blanks go, quotes stay. End leaves
    // the program with exit codes 1 to 4; with 0, 5 or no code it hides and empties the source's
    // window. An empty question skips the confirmation.
    struct TCase {
        const char *Command;
        const char *Parameter;
        // The lines expected, in order. An empty list means the command did nothing, as for
        // unknown words, a missing parameter or "LOGOFF" without its semicolon.
        TLog Expected;
    } cases[] = {
        {"ShowFile12", "a.kdt", {"show 12 1", "load 12 [a.kdt] [] []"}},
        {"ShowFile17 \"\",,,,,\"x\"", "a.kdt", {"show 1 1", "load 1 [a.kdt] [] [\"x\"]"}},
        {"showfile3 \"ren\",1,2,3,4, Trend caption ", "t.kdt", {"show 3 1", "load 3 [t.kdt] [ren] [Trend caption]"}},
        {"ShowFile \"r\"", "p.kgr", {"show 2 1", "load 2 [p.kgr] [r] []"}},
        {"ShowWindow", "", {"show 2 1"}},
        {"ShowWindow 0", "", {"show 2 0"}},
        {"ShowWindow12 2", "", {"show 12 2"}},
        {"ShowWindow0", "", {"show 2 1"}},
        {"ShowWindow5", "", {"show 5 1"}},
        {"ShowWindow3\t\tPrintWindow3", "ignored", {"show 3 1", "print 3"}},
        {"PrintWindow", "", {"print 2"}},
        {"NextFile4", "", {"history 4 1"}},
        {"PrevFile", "", {"history 2 -1"}},
        {"End", "", {"show 2 0", "load 2 [] [] []"}},
        {"End5", "", {"show 5 0"}},
        {"End", "2", {"exit 2"}},
        {"End\"Quit\" \"Really?\"", "1", {"confirm [Quit] [Really?]", "exit 1"}},
        {"End\"Quit\" \"\"", "1", {"exit 1"}},
        {"OpenIE", "http://srv/report.html", {"open [http://srv/report.html]"}},
        {"ExternalProgram", "/usr/bin/env \"a b\" c", {"start [/usr/bin/env] [a b] [c]"}},
        {"ExternalProgram1", "plant.pdf", {"open [plant.pdf]"}},
        {"ExternalProgram", "", {}},
        {"DbEdit", "edit.krep", {"edit [edit.krep]"}},
        {"OneWindow", "p.kda", {"popup [OneWindow] [p.kda]"}},
        {"ShowModal1", "p.kda", {"popup [ShowModal1] [p.kda]"}},
        {"ShowMelsecFP", "", {}},
        {"showmelsecfp", "X", {"melsec [X]"}},
        {"ShowMelsecFPx", "X", {}},
        {"LOGOFF", "", {}},
        {"Unknown", "x", {}},
        {"", "x", {}},
        {"ShowMenu", "m.kvmn", {"menu [m.kvmn]"}},
        // Edges of the tables: windows 10 to 16 only, exit codes 1 to 4.
        {"ShowWindow16", "", {"show 16 1"}},
        {"ShowWindow17", "", {"show 1 7"}},
        {"End", "5", {"show 2 0", "load 2 [] [] []"}},
        {"End", "0", {"show 2 0", "load 2 [] [] []"}},
        {"End", "4", {"exit 4"}},
    };
    for (const TCase &c : cases) {
        Target.Tick += 1000; // apart enough for the ShowFile guard
        EXPECT_EQ(Run(c.Command, c.Parameter), c.Expected) << c.Command;
    }
}

// Characters such as ; | > and $( ) have no meaning to the splitter: blanks separate arguments and
// quotes group them. A doubled quote inside quotes stands for one, so "x""y" arrives as x"y.
TEST_F(TCommandsFixture, ShellSyntaxStaysPartOfTheArguments) {
    struct TCase {
        const char *Line;
        TLog Expected;
    } cases[] = {
        {"/bin/echo a;rm -rf x", {"start [/bin/echo] [a;rm] [-rf] [x]"}},
        {"/bin/echo $(id) `id` | cat > f", {"start [/bin/echo] [$(id)] [`id`] [|] [cat] [>] [f]"}},
        {"\"/opt/my tool/run\" \"x\"\"y\"", {"start [/opt/my tool/run] [x\"y]"}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Run("ExternalProgram0", c.Line), c.Expected) << c.Line;
}

TEST_F(TCommandsFixture, ProgramsRunWithoutAShell) {
    TTempFolder temp;
    Target.RealPrograms = true;
    // A shell would make "a" and "b"; touch makes the files its arguments name.
    Run("ExternalProgram", "/usr/bin/touch " + temp.File("a;touch") + " " + temp.File("b$(echo)"));
    // The program is started detached, so the test has to poll for its result. It waits for the
    // file named last, by which time touch has dealt with the first one too; after 20 seconds the
    // checks below fail instead of the test hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(temp.File("b$(echo)")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(std::filesystem::exists(temp.File("a;touch")));
    EXPECT_TRUE(std::filesystem::exists(temp.File("b$(echo)")));
    EXPECT_FALSE(std::filesystem::exists(temp.File("a")));
    EXPECT_FALSE(std::filesystem::exists(temp.File("b")));
}

TEST_F(TCommandsFixture, BlockedCommandsAreDropped) {
    Target.Blocked = true;
    for (const char *command : {"ShowFile3", "ShowWindow3", "NextFile3", "PrevFile3"})
        EXPECT_EQ(Run(command, "x.kdt"), TLog{}) << command;
    // Printing changes nothing on the panel and still runs while the view is blocked.
    EXPECT_EQ(Run("PrintWindow3"), TLog{"print 3"});
}

// Items alternate between command and parameter, so p1 belongs to ShowWindow3 and doc.kdt to
// ShowFile5. An empty command is skipped together with its parameter, and a TAB at the end adds
// nothing.
TEST_F(TCommandsFixture, ListsAndLogOff) {
    EXPECT_EQ(Run("ShowWindow3\tp1\tShowWindow4"), (TLog{"show 3 1", "show 4 1"}));
    EXPECT_EQ(Run("ShowWindow3\tp1\tShowFile5\tdoc.kdt"), (TLog{"show 3 1", "show 5 1", "load 5 [doc.kdt] [] []"}));
    EXPECT_EQ(Run("\tp\tShowWindow6\t"), (TLog{"show 6 1"}));
    // Without a security session there is nobody to log off; the rest of the command runs all the
    // same.
    EXPECT_EQ(Run("LOGOFF;ShowWindow7"), TLog{"show 7 1"});
    Target.Session = true;
    // The log-off comes last although its word stands first, and the word is matched in either
    // case.
    EXPECT_EQ(Run("logoff;ShowWindow7"), (TLog{"show 7 1", "logoff"}));
    EXPECT_EQ(Run("LOGOFF;"), TLog{"logoff"});
}

TEST_F(TCommandsFixture, EndAsksFirst) {
    Target.Answer = false;
    EXPECT_EQ(Run("End\"Quit\" \"Really?\"", "1"), TLog{"confirm [Quit] [Really?]"});
    // A source of -3 is a popup, which End closes instead of hiding a panel window; a source of
    // None has nothing to close.
    EXPECT_EQ(Run("End", "", TCommandSource::Of(-3)), TLog{"close popup -3"});
    EXPECT_EQ(Run("End", "", TCommandSource::None()), TLog{});
}

// The chosen pair takes the place of the ShowMenu command and runs with its own, here empty,
// parameter.
TEST_F(TCommandsFixture, MenuChoiceRunsAsTheCommand) {
    Target.MenuChoice = std::make_pair("ShowWindow9", "");
    EXPECT_EQ(Run("ShowMenu", "m.kvmn"), (TLog{"menu [m.kvmn]", "show 9 1"}));
}

// In ticks: a.kdt loads at 1000, b.kdt is held at 1100 and c.kdt at 1200 takes its place. At 1600
// c.kdt has waited 400 ms and stays held; at 1800 it has waited 600 ms and is loaded. b.kdt is
// never loaded.
TEST_F(TCommandsFixture, ShowFileGuardHoldsBackCommandsCloseTogether) {
    EXPECT_EQ(Run("ShowFile3", "a.kdt"), (TLog{"show 3 1", "load 3 [a.kdt] [] []"}));
    Target.Tick += 100;
    EXPECT_EQ(Run("ShowFile3", "b.kdt"), TLog{});
    Target.Tick += 100;
    EXPECT_EQ(Run("ShowFile3", "c.kdt"), TLog{});
    Target.Log.clear();
    Target.Tick += 400;
    Commands.RunDeferred(); // held 400 ms: not yet
    EXPECT_EQ(Target.Log, TLog{});
    Target.Tick += 200;
    Commands.RunDeferred();
    EXPECT_EQ(Target.Log, (TLog{"show 3 1", "load 3 [c.kdt] [] []"}));
    Target.Log.clear();
    // A held command runs once: a later tick finds nothing pending.
    Target.Tick += 1000;
    Commands.RunDeferred();
    EXPECT_EQ(Target.Log, TLog{});
    // Another window is not held back by window 3.
    EXPECT_EQ(Run("ShowFile4", "d.kdt"), (TLog{"show 4 1", "load 4 [d.kdt] [] []"}));
}

// A command 300 ms after the last one passes the guard; a held one runs only once it is more
// than 500 ms old; window 16 is guarded as the others are.
TEST_F(TCommandsFixture, ShowFileGuardAtItsBounds) {
    for (const char *command : {"ShowFile5", "ShowFile16"}) {
        SCOPED_TRACE(command);
        // "ShowFile" has eight letters, so what remains is the window number, "5" or "16".
        const std::string window = std::string(command).substr(8);
        Target.Tick += 1000;
        EXPECT_EQ(Run(command, "a.kdt").size(), 2u);
        // One millisecond short of ShowFileGapMs, so the command is held and not dropped.
        Target.Tick += 299;
        EXPECT_EQ(Run(command, "b.kdt"), TLog{});
        Target.Log.clear();
        Target.Tick += 500;
        Commands.RunDeferred();
        EXPECT_EQ(Target.Log, TLog{});
        // 501 ms after b.kdt was held. At exactly 500 it was still waiting, because its age must
        // exceed DeferredAgeMs.
        Target.Tick += 1;
        Commands.RunDeferred();
        EXPECT_EQ(Target.Log, (TLog{"show " + window + " 1", "load " + window + " [b.kdt] [] []"}));
        // Exactly the gap after the deferred run, which is enough for the next command to go
        // straight through.
        Target.Tick += 300;
        EXPECT_EQ(Run(command, "c.kdt").size(), 2u);
    }
}

// Both commands fall back to the source's window, and -1 stands for none, so nothing is shown.
TEST_F(TCommandsFixture, AWindowOfMinusOneIsNoWindow) {
    EXPECT_EQ(Run("ShowWindow", "", TCommandSource::Of(-1)), TLog{});
    EXPECT_EQ(Run("ShowWindow0", "", TCommandSource::Of(-1)), TLog{});
}

TEST_F(TCommandsFixture, DefaultLangStoresTheLanguageNumber) {
    TTempFolder temp;
    // Points the registry at the temporary folder, so it must come before the first DefaultLang;
    // otherwise the test would write to the user's own settings.
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    // 33 and 0 lie just outside the languages 1 to 32 whose ends are stored further down.
    Run("DefaultLang33");
    Run("DefaultLang0");
    TRegistry registry(THive::HKCU);
    EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\ryx\\Korvane\\KvTrans"));
    Run("DefaultLang2");
    ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\Ryx\\Korvane\\KvTrans"));
    EXPECT_EQ(registry.ReadInteger("DEFAULT_LANG"), 2);
    for (int n : {32, 1}) {
        Run("DefaultLang" + std::to_string(n));
        EXPECT_EQ(registry.ReadInteger("DEFAULT_LANG"), n) << "the first and last language";
    }
    // The folder goes away with temp, so the variable must not remain set for later tests.
    unsetenv("KORVANE_REGISTRY_DIR");
}
