// KvControlHost end to end: the test module registered into a private registry, opened by
// program id, by document extension and by MIME type, with properties, calls, events and
// snapshots checked pixel by pixel; and the errors a user meets.
#include "ComTestSupport.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Runs the host as a separate program, so the tests see what a user sees: exit codes, printed
// lines and image files.
class Host : public testing::Test {
protected:
    // Registers the module anew for each test, since gtest makes a fresh fixture every time. A
    // fatal failure here keeps the test body from running.
    void SetUp() override {
        std::string output;
        ASSERT_EQ(RunProgram({HostProgram, "--register", TestModule}, &output), 0) << output;
    }
    // The host's exit code, with what it wrote to stdout in output.
    int RunHost(std::vector<std::string> args, std::string &output) {
        args.insert(args.begin(), HostProgram);
        return RunProgram(args, &output);
    }
    // The same with stdout and stderr together in output.
    int RunHostAll(std::vector<std::string> args, std::string &output) {
        // The shell receives the host's path as $0 and the arguments as "$@", quoted so that
        // spaces inside them survive. exec replaces the shell, so the exit code is the host's own.
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", HostProgram};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, &output);
    }
    // A member, so it is already in place when SetUp registers the module and lasts until the test
    // has ended.
    TComScope FScope;
};

TEST_F(Host, OpensAControlByProgramIdAndSnapsIt) {
    std::string png = FScope.Folder.File("snap.png"), output;
    ASSERT_EQ(RunHost({"KvTest.Control", "--events", "Color=255", "Caption=Hello", "--invoke", "Add:2,3", "--invoke",
                       "Caption", "--invoke", "Ambient:UserMode", "--size", "120x80", "--snapshot", png},
                      output),
              0)
        << output;
    // The event line comes before the result because Add fires it while the call is still running.
    // The arguments print in quotes since the command line passes them as text.
    EXPECT_EQ(output, "OnDoEvent(\"Add\", \"5\")\n"
                      "Add(\"2\", \"3\") = 5\n"
                      "Caption() = \"Hello\"\n"
                      "Ambient(\"UserMode\") = True\n");
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(120, 80));
    EXPECT_EQ(QColor(image.pixel(100, 60)), QColor(255, 0, 0)); // BGR 255 is red
    // One dark point between two that show the background colour, so an image that is blank or of
    // one colour does not pass.
    EXPECT_EQ(QColor(image.pixel(20, 20)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(255, 0, 0));
}

TEST_F(Host, OpensADocumentByItsExtensionAndByMimeType) {
    // 65280 is 0x00FF00, green in BGR as in RGB.
    FScope.Folder.Write("page.kvtest", "Color=65280\nCaption=From the page\n");
    std::string document = FScope.Folder.File("page.kvtest");
    std::string png = FScope.Folder.File("doc.png"), output;
    ASSERT_EQ(RunHost({document, "--invoke", "Caption", "--invoke", "SRC", "--snapshot", png}, output), 0) << output;
    // Events only when asked for.
    EXPECT_EQ(output, "Caption() = \"From the page\"\nSRC() = \"" + document + "\"\n");
    QImage image(QString::fromStdString(png));
    // The size used when neither the command line nor the document names one.
    ASSERT_EQ(image.size(), QSize(320, 240));
    EXPECT_EQ(QColor(image.pixel(200, 200)), QColor(0, 255, 0));

    // A browser that got the MIME type from the server; the name says nothing.
    FScope.Folder.Write("download", "Color=16711680\n");
    png = FScope.Folder.File("mime.png");
    ASSERT_EQ(RunHost({"--mime", "application/x-kvtest", FScope.Folder.File("download"), "--snapshot", png}, output), 0)
        << output;
    // 16711680 is 0xFF0000, which is blue because the low byte holds red. Without the MIME type,
    // the name "download" has no extension to choose a class by.
    EXPECT_EQ(QColor(QImage(QString::fromStdString(png)).pixel(100, 100)), QColor(0, 0, 255));

    // Properties before the document reach the control first.
    ASSERT_EQ(RunHost({"httpserver=10.0.0.5", "--document", document, "--invoke", "httpserver", "--exit"}, output), 0)
        << output;
    EXPECT_NE(output.find("httpserver() = \"10.0.0.5\""), std::string::npos) << output;
}

TEST_F(Host, GivesTheControlItsLocation) {
    std::string output;
    // The relative names replace the last part of the location: main.html gives way to
    // trend/a.kvtest and to b.kvtest. Lines appear in the order of the command line, so the two
    // calls come before the load.
    ASSERT_EQ(RunHost({"KvTest.Control", "--location", "http://server/screens/main.html", "--invoke",
                       "Resolve:trend/a.kvtest", "--invoke", "InWeb", "SRC=b.kvtest", "--events", "--exit"},
                      output),
              0)
        << output;
    EXPECT_EQ(output, "Resolve(\"trend/a.kvtest\") = \"http://server/screens/trend/a.kvtest\"\n"
                      "InWeb() = True\n"
                      "OnLoaded(\"http://server/screens/b.kvtest\")\n");
    // A document URL is the page itself.
    ASSERT_EQ(RunHost({"http://server/defs/a.kvtest", "--events", "--invoke", "Resolve:b.kvtest", "--exit"}, output), 0)
        << output;
    // With no --location, the document's own URL is the base for relative names. It loads before
    // the call that follows it.
    EXPECT_EQ(output,
              "OnLoaded(\"http://server/defs/a.kvtest\")\nResolve(\"b.kvtest\") = \"http://server/defs/b.kvtest\"\n");
}

TEST_F(Host, PrintsOutParametersAndHelp) {
    std::string output;
    // 17 is 3 * 5 + 2, so the remainder is 2 even though the call passes no third argument.
    // Dividing by 0 returns False and leaves the 9 that was passed in as it was.
    ASSERT_EQ(RunHost({"KvTest.Control", "--invoke", "Divide:17,5", "--invoke", "Divide:1,0,9", "--exit"}, output), 0)
        << output;
    EXPECT_EQ(output, "Divide(\"17\", \"5\") = True\n  remainder = 2\n"
                      "Divide(\"1\", \"0\", \"9\") = False\n  remainder = 9\n");
    ASSERT_EQ(RunHost({"--help"}, output), 0);
    // rfind from position 0 can match at the very start and nowhere else, so the help must begin
    // with the usage line.
    EXPECT_EQ(output.rfind("usage: KvControlHost", 0), 0u) << output;
    EXPECT_NE(output.find("--settle-ms N"), std::string::npos) << output;
    std::string png = FScope.Folder.File("settled.png");
    // Checks that waiting before the picture still ends in a readable image; the length of the
    // wait is not measured.
    ASSERT_EQ(RunHost({"KvTest.Control", "--settle-ms", "50", "--snapshot", png}, output), 0) << output;
    EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
}

// Without a size of its own the snapshot takes the size the document names; what the control
// could not read is drawn below it as the window's status line shows it.
TEST_F(Host, ASnapshotIsDrawnAtTheDocumentsSizeWithItsStatusLine) {
    std::string png = FScope.Folder.File("sized.png"), output;
    ASSERT_EQ(RunHost({"KvTest.Control", "DocSize=200x100", "--snapshot", png}, output), 0) << output;
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(200, 100));
    // A size on the command line wins over the one the document names.
    ASSERT_EQ(RunHost({"KvTest.Control", "DocSize=200x100", "--size", "120x80", "--snapshot", png}, output), 0)
        << output;
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(120, 80));

    // A reported problem makes the exit code 1, yet the snapshot is still written. Both streams
    // are captured because the message is looked for there as well as in the picture.
    ASSERT_EQ(RunHostAll({"KvTest.Control", "Color=255", "--size", "300x60", "--invoke",
                          "Report:the history did not come", "--snapshot", png},
                         output),
              1);
    EXPECT_NE(output.find("KvControlHost: the history did not come"), std::string::npos) << output;
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), 300);
    ASSERT_GT(image.height(), 60);
    // Row 50 lies inside the 60 rows asked for, so the status line was added below the control and
    // did not cover it.
    EXPECT_EQ(QColor(image.pixel(290, 50)), QColor(255, 0, 0));
    // The status line holds dark text on the window's colour.
    int dark = 0;
    // Counts pixels with a grey value under 100 in the added strip. A low limit of 20 shows that
    // text is there without depending on the font.
    for (int y = 60; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
}

// Two problems are both on the status line, the first not hidden by the second.
TEST_F(Host, TheStatusLineShowsEveryProblem) {
    const std::string one = FScope.Folder.File("one.png"), two = FScope.Folder.File("two.png");
    std::string output;
    ASSERT_EQ(RunHostAll({"KvTest.Control", "--size", "300x60", "--invoke", "Report:no rows for the period",
                          "--snapshot", one},
                         output),
              1);
    ASSERT_EQ(RunHostAll({"KvTest.Control", "--size", "300x60", "--invoke", "Report:no rows for the period", "--invoke",
                          "Report:column not in table", "--snapshot", two},
                         output),
              1);
    const QImage first(QString::fromStdString(one)), both(QString::fromStdString(two));
    ASSERT_GT(first.height(), 60);
    // The second text takes a line of its own below the first.
    EXPECT_GT(both.height() - 60, (first.height() - 60) * 3 / 2);
}

// The window opens at the size the document names, also when the document comes after the
// window is shown; a size on the command line holds.
TEST_F(Host, AWindowOpensAtTheDocumentsSize) {
    std::string output;
    // The late size arrives once the window is shown at 200x100 and resizes it to 640x400.
    ASSERT_EQ(RunHost({"KvTest.Control", "DocSize=200x100", "LateDocSize=640x400"}, output), 0) << output;
    EXPECT_EQ(output, "shown 200x100\nloaded 640x400\n");
    // With --size the late document size is ignored, so both lines report 120x80.
    ASSERT_EQ(RunHost({"KvTest.Control", "LateDocSize=640x400", "--size", "120x80"}, output), 0) << output;
    EXPECT_EQ(output, "shown 120x80\nloaded 120x80\n");
}

TEST_F(Host, ListsMembers) {
    std::string output;
    ASSERT_EQ(RunHost({ControlClassId, "--members"}, output), 0) << output;
    EXPECT_NE(output.find("interface IKvTestControl\n"), std::string::npos) << output;
    // Square brackets mark an argument that may be left out, with its default after the equals
    // sign. The closing line break in the search text pins the end of the line.
    EXPECT_NE(output.find("  10 Add(a: Int32, [b: Int32 = 1]): Int32\n"), std::string::npos) << output;
    EXPECT_NE(output.find("  -501 Color: Int32 (get/put)\n"), std::string::npos) << output;
    EXPECT_NE(output.find("  201 OnDoEvent(Event: Text, UserDef: Text)\n"), std::string::npos) << output;
}

TEST_F(Host, ReportsErrorsClearly) {
    // Message is looked for inside the output, so a case can name just the part that matters.
    struct TCase {
        std::vector<std::string> Args;
        int Code;
        std::string Message;
    };
    // The exit codes fall into three groups: 1 when something cannot be opened, read or
    // registered, 2 when the command line itself is wrong, and 3 when a call or a property fails
    // on a control that did open.
    const std::vector<TCase> cases = {
        {{"No.Such"}, 1, "KvControlHost: program id \"No.Such\" is not registered"},
        {{"{12345678-1234-4234-8234-123456789012}"}, 1, "is not registered"},
        {{"--document", "/x/page.unknown"}, 1, "no class is registered for .unknown documents"},
        {{"--mime", "application/none", "/x/a"}, 1, "no class is registered for MIME type application/none"},
        {{"KvTest.Counter", "--snapshot", "x.png"}, 1, "is not a control"},
        {{"KvTest.Control", "--invoke", "Add:abc", "--exit"},
         3,
         "Add(\"abc\") failed: Add: argument 1 (a): cannot convert Text \"abc\" to Int32 [0x80020005 (type mismatch)]"},
        {{"KvTest.Control", "--invoke", "Add:1,2,3", "--exit"}, 3, "Add takes 1 to 2 arguments, not 3"},
        {{"KvTest.Control", "--invoke", "Fail:boom", "--exit"}, 3, "boom [0x80020009 (exception occurred)]"},
        {{"KvTest.Control", "Nothing=1", "--exit"},
         3,
         "cannot set Nothing: IKvTestControl has no member named Nothing"},
        // A document that cannot be read is a missing file, not a failed call.
        {{"KvTest.Control", "SRC=/nonexistent/a.kvtest", "--exit"}, 1, "cannot read /nonexistent/a.kvtest"},
        {{"/nonexistent/a.kvtest", "--snapshot", "x.png"}, 1, "cannot set SRC: cannot read /nonexistent/a.kvtest"},
        {{"--register", "/nonexistent/libNone.so"}, 1, "module /nonexistent/libNone.so does not load"},
        {{"--bogus"}, 2, "unknown option --bogus"},
        {{"KvTest.Control", "--size", "0x5"}, 2, "bad width"},
        {{}, 2, "nothing to open"},
        {{"KvTest.Control", "--settle-ms", "abc"}, 2, "--settle-ms takes milliseconds"},
        {{"No.Such"}, 1, "register its module with KvControlHost --register MODULE"},
        {{"--document", "/x/page.unknown"}, 1, "KvControlHost --register MODULE"},
    };
    for (const TCase &c : cases) {
        std::string output;
        // EXPECT is used so that one failing case does not hide the results of those after it.
        EXPECT_EQ(RunHostAll(c.Args, output), c.Code) << output;
        EXPECT_NE(output.find(c.Message), std::string::npos) << output;
    }

    // Without a display the window is not tried.
    std::string output;
    // env removes the Qt platform choice and both display variables, so nothing inherited from the
    // test run can supply a window. The message is compared whole, which also rules out extra
    // output from Qt.
    EXPECT_EQ(RunProgram({"/usr/bin/env", "-u", "QT_QPA_PLATFORM", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "/bin/sh",
                          "-c", "exec \"$0\" \"$@\" 2>&1", HostProgram, "KvTest.Control"},
                         &output),
              1);
    EXPECT_EQ(output, "KvControlHost: no display (DISPLAY is not set): give --snapshot FILE.png to render the "
                      "window instead\n");

    // Registering succeeds because the module has that entry point; the missing one shows when an
    // object is to be created.
    ASSERT_EQ(RunHostAll({"--register", BrokenModule}, output), 0) << output;
    EXPECT_EQ(RunHostAll({"KvTest.Broken", "--exit"}, output), 1);
    EXPECT_NE(output.find("has no export DllGetClassObject"), std::string::npos) << output;
}

TEST_F(Host, UnregistersAModuleWithItsDesktopFiles) {
    std::string output;
    // With --desktop the host also writes a desktop entry for the control.
    ASSERT_EQ(RunHostAll({"--register", TestModule, "--desktop"}, output), 0) << output;
    std::string entry = FScope.Folder.File("data") + "/applications/korvane-kvtest-control.desktop";
    // %f is the desktop entry field for the chosen file, so opening a document from the desktop
    // starts the host with it. Finding the line also proves the entry existed before it is
    // removed.
    EXPECT_NE(
        FScope.Folder.Read("data/applications/korvane-kvtest-control.desktop").find(HostProgram + " --document %f"),
        std::string::npos);
    ASSERT_EQ(RunHostAll({"--unregister", TestModule, "--desktop"}, output), 0) << output;
    // The program id no longer resolves, so both the registry entries and the desktop file are
    // gone after one command.
    EXPECT_EQ(RunHostAll({"KvTest.Control", "--exit"}, output), 1);
    EXPECT_NE(output.find("is not registered"), std::string::npos) << output;
    // access returns -1 when the path cannot be reached, here because the file was removed.
    EXPECT_EQ(access(entry.c_str(), F_OK), -1);
}

} // namespace
