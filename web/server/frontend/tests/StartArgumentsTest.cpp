// What the front end gives the server library when it starts, and how it reads its command
// line: tables of the cases that differ.
#include "web/server/frontend/WebHostCommandLine.h"
#include "web/server/frontend/WebStartArguments.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

// Feeds settings, argument lists and port numbers to the front end's functions and compares what
// comes back with fixed expectations. One settings object is converted again after each change, so
// later expectations in that test also rest on the assignments made earlier. The command line and
// default document tests work on real files in a TTempFolder, because those answers depend on what
// is on disk. Problems come back as text in a field or return value, not as exceptions, so a
// result can carry a problem beside its other values.
TEST(WebStartArguments, FoldersServicesAndTheConnectionString) {
    TWebHostSettings s;
    s.RootDir = "/srv/www";
    s.RepDir = "  KVW ";
    s.EnableScheduler = true;
    s.SchedulerHost = "  ";
    s.EnableSecurity = true;
    s.SecurityHost = " sec:3780 ";
    s.BaServerHost = "filled but unchecked";
    s.DSN = "Plant";
    s.Uid = "op";
    s.Pwd = "pw";
    s.Extra = "Timeout=5;";
    TWebStartArguments a = MakeStartArguments(s, "/data/docs/site.kvw");
    // A root without a closing slash gets one: "/srv/www" becomes "/srv/www/".
    EXPECT_EQ(a.DocumentRoot, "/srv/www/");
    // With a document given, the report folder "KVW" stands for the document's own folder:
    // "/data/docs/site.kvw" gives "/data/docs/". The blanks around the name in RepDir must not
    // prevent that match.
    EXPECT_EQ(a.ReportDir, "/data/docs/");
    // A service that is enabled with only blanks as its host falls back to localhost. A filled
    // host is only trimmed, so the port in "sec:3780" stays part of it.
    EXPECT_EQ(a.SchedulerHost, "localhost");
    EXPECT_EQ(a.SecurityHost, "sec:3780");
    // The host text alone is not enough: its service is not enabled here, so the text is not
    // passed on.
    EXPECT_EQ(a.BaServerHost, "");
    EXPECT_EQ(a.ExcelServerHost, "");
    // Extra goes last and unchanged. It brings its own semicolon, so none may be added after it.
    EXPECT_EQ(a.ConnectString, "DSN=Plant;UID=op;PWD=pw;Timeout=5;");
    EXPECT_EQ(a.DefaultDocument, "Default.htm");
    EXPECT_EQ(a.DatabaseAllowed, 1);
    EXPECT_EQ(a.AlarmPage, "alarm.html");
    EXPECT_EQ(a.AlarmLogTablePage, "alarmlogt.html");

    // Without a document "KVW" is a folder name like any other.
    EXPECT_EQ(MakeStartArguments(s, "").ReportDir, "KVW/");
    // A folder that already ends in a backslash gets no slash behind it.
    s.RepDir = "C:\\Reports\\";
    EXPECT_EQ(MakeStartArguments(s, "").ReportDir, "C:\\Reports\\");
    s.RepDir = "";
    EXPECT_EQ(MakeStartArguments(s, "").ReportDir, "");

    s.DSN = "";
    s.EnableDefPath = false;
    s.EnableTrend = false;
    s.EnableAlarm = false;
    a = MakeStartArguments(s, "");
    EXPECT_EQ(a.ConnectString, "");
    // DefPath still holds its text here; switching off EnableDefPath is what keeps it from the
    // server.
    EXPECT_EQ(a.DefaultDocument, "");
    EXPECT_EQ(a.DatabaseAllowed, 0);
    EXPECT_EQ(a.AlarmPage, "");
    EXPECT_EQ(a.AlarmTablePage, "");
    // EnableAlarm governs the alarm page and the alarm table page only. The log page and the table
    // names do not follow it and keep their defaults.
    EXPECT_EQ(a.AlarmLogPage, "alarmlog.html");
    EXPECT_EQ(a.AlarmTable, "ALARM_LOG1");
    EXPECT_EQ(a.ColourTable, "ALARM_LOG_SET0");
}

// Every row is parsed afresh and all result fields are compared, so a row also shows which fields
// an option leaves alone. Registration counts only as the first argument: "/unRegServer", "/start"
// unregisters without setting Start, while "/start", "/regserver" starts and reports the second as
// unknown.
TEST(WebHostCommandLine, OptionsAndDocuments) {
    TTempFolder temp;
    // Both files need the right root element, because naming a document makes the parser look into
    // it and line.DocumentError is checked for every row. Of two documents the last one is kept.
    temp.Write("a.kvw", "<KorvaneWebServer/>");
    temp.Write("b.kvw", "<KorvaneWebServer/>");
    struct TCase {
        std::vector<std::string> Args;
        TWebHostRegistration Registration;
        std::string Document;
        bool Start, Icon;
        // A refused wait does not replace an earlier good one: "-W12" followed by "/w3x" leaves
        // 12. The limit itself is accepted, so 86400 passes and 86401 leaves 0.
        int Wait;
        std::string Error;
    } cases[] = {
        {{"/REGSERVER"}, TWebHostRegistration::Register, "", false, false, 0, ""},
        {{"/unRegServer", "/start"}, TWebHostRegistration::Unregister, "", false, false, 0, ""},
        {{"/start", "/regserver"}, TWebHostRegistration::None, "", true, false, 0, "unknown option /regserver"},
        {{temp.File("a.kvw"), temp.File("b.kvw")}, TWebHostRegistration::None, temp.File("b.kvw"), false, false, 0, ""},
        {{"-START", "/Icon"}, TWebHostRegistration::None, "", true, true, 0, ""},
        {{"/started"}, TWebHostRegistration::None, "", false, false, 0, "unknown option /started"},
        {{"/iconic"}, TWebHostRegistration::None, "", false, false, 0, "unknown option /iconic"},
        {{"/w5", "/start"}, TWebHostRegistration::None, "", true, false, 5, ""},
        {{"/w05"}, TWebHostRegistration::None, "", false, false, 5, ""},
        {{"-W12", "/w3x"}, TWebHostRegistration::None, "", false, false, 12, "malformed wait /w3x (seconds from 0 to 86400)"},
        {{"/w30", "-w012"}, TWebHostRegistration::None, "", false, false, 12, ""}, // the last one wins
        {{"/wait"}, TWebHostRegistration::None, "", false, false, 0, "unknown option /wait"},
        {{"/w999999999999"}, TWebHostRegistration::None, "", false, false, 0, "malformed wait /w999999999999 (seconds from 0 to 86400)"},
        {{"/w86400"}, TWebHostRegistration::None, "", false, false, 86400, ""},
        {{"/w86401"}, TWebHostRegistration::None, "", false, false, 0, "malformed wait /w86401 (seconds from 0 to 86400)"},
    };
    for (const TCase &c : cases) {
        TWebHostCommandLine line = ParseWebHostCommandLine(c.Args);
        // front() needs at least one argument in every row. Only this first argument labels a
        // failure.
        std::string what = c.Args.front();
        EXPECT_EQ(line.Registration, c.Registration) << what;
        EXPECT_EQ(line.Document, c.Document) << what;
        EXPECT_EQ(line.Start, c.Start) << what;
        EXPECT_EQ(line.Icon, c.Icon) << what;
        EXPECT_EQ(line.WaitSeconds, c.Wait) << what;
        EXPECT_EQ(line.Error, c.Error) << what;
        EXPECT_EQ(line.DocumentError, "") << what;
    }
}

TEST(WebHostCommandLine, HelpAndDocumentsThatAreNotThere) {
    TTempFolder temp;
    for (const char *help : {"--help", "-h", "/?"})
        EXPECT_TRUE(ParseWebHostCommandLine({"/start", help}).Help) << help;
    // A path names a document even when it is not there; the reason comes before any window.
    TWebHostCommandLine line = ParseWebHostCommandLine({temp.File("missing.kvw")});
    EXPECT_EQ(line.Document, temp.File("missing.kvw"));
    EXPECT_EQ(line.DocumentError, "File Not found " + temp.File("missing.kvw"));
    // A bare name is reported as it was typed, without being made into a full path.
    line = ParseWebHostCommandLine({"plain.kvw"});
    EXPECT_EQ(line.DocumentError, "File Not found plain.kvw");
    line = ParseWebHostCommandLine({temp.Path()});
    EXPECT_EQ(line.DocumentError, "File \"" + temp.Path() + "\" cannot be read: it is a folder");
    // A document that is there but damaged is not taken as an empty one.
    temp.Write("empty.kvw", "");
    // Well-formed XML with another root gets its own reason, different from the one for a file
    // that cannot be parsed.
    temp.Write("other.kvw", "<Other/>");
    line = ParseWebHostCommandLine({temp.File("empty.kvw")});
    EXPECT_EQ(line.DocumentError, "File \"" + temp.File("empty.kvw") +
                                      "\" is not a web server settings document: it cannot be read as XML (no single "
                                      "top-level element)");
    line = ParseWebHostCommandLine({temp.File("other.kvw")});
    EXPECT_EQ(line.DocumentError, "File \"" + temp.File("other.kvw") +
                                      "\" is not a web server settings document: its root element is not "
                                      "KorvaneWebServer");
}

// Only 0 to 65535 are ports; the highest one is tried as a port.
// A root without the default document is served, and said; one with it, or without a default
// document set, says nothing.
TEST(StartArguments, ARootWithoutItsDefaultDocumentIsSaid) {
    TTempFolder root;
    root.Write("Default.htm", "<html/>");
    std::filesystem::create_directories(root.File("screen"));
    root.Write("screen/Tanks.kda", "x");
    TWebStartArguments a;
    // The slash is added here because the message repeats DocumentRoot as it stands.
    a.DocumentRoot = root.Path() + "/";
    // Both slash directions must lead to the same file below the root.
    for (const char *there : {"Default.htm", "screen/Tanks.kda", "screen\\Tanks.kda", ""}) {
        a.DefaultDocument = there;
        EXPECT_EQ(DefaultDocumentProblem(a), "") << there;
    }
    // "screen" exists, but as a folder, so it counts as missing just like a name that is not
    // there.
    for (const char *missing : {"index.htm", "screen", "screen/Gone.kda"}) {
        a.DefaultDocument = missing;
        EXPECT_EQ(DefaultDocumentProblem(a), std::string("the default document ") + missing +
                                                 " is not in the document root " + root.Path() +
                                                 "/: a request for a folder finds nothing");
    }
}

TEST(StartArguments, ListenProblemKnowsThePortRange) {
    for (int port : {-1, 65536})
        EXPECT_EQ(ListenProblem(port), "port " + std::to_string(port) + " is not a port number");
    // Port 65535 may still be refused for another reason, such as being in use, so only the
    // absence of the range message is checked.
    EXPECT_EQ(ListenProblem(65535).find("is not a port number"), std::string::npos);
}
