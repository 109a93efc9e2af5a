// The Gantt control in KvControlHost: the module registered into a private registry (class
// and program id, no document type), its members listed, and a settings document loaded
// through SRC, its chart read over ODBC from SQLite and rendered to PNG.
#include "platform/com/ComRegistration.h"
#include "testing/TempFolder.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::string Module = KV_BIN_DIR "/libKvTimeline.so";
const std::string Host = KV_BIN_DIR "/KvControlHost";

class GanttHost : public testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Temp.File("data").c_str(), 1);
        std::string output;
        ASSERT_EQ(RunProgram({Host, "--register", Module}, &output), 0) << output;
    }
    void TearDown() override {
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_DATA_HOME");
        unsetenv("ODBCINI");
        unsetenv("LSAN_OPTIONS");
        unsetenv("ASAN_OPTIONS");
    }
    int RunHost(std::vector<std::string> args, std::string &output) {
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Host};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, &output);
    }
    TTempFolder Temp;
};

} // namespace

TEST_F(GanttHost, RegistersTheClassWithoutADocumentType) {
    std::string classId, module, mime, output;
    ASSERT_TRUE(TryClassIdOfProgId("KvTimeline.KvGantt", classId));
    EXPECT_EQ(classId, "{A9BB2278-102E-4CA9-8FC0-219670B68B6B}");
    ASSERT_TRUE(TryModuleOfClassId(classId, module));
    EXPECT_NE(module.find("libKvTimeline.so"), std::string::npos);
    EXPECT_FALSE(TryMimeTypeOfExtension(".kvgnt", mime));

    ASSERT_EQ(RunHost({"KvTimeline.KvGantt", "--members"}, output), 0) << output;
    for (const char *member : {"SRC", "httpserver", "SetClientSite", "ParentCustomHint", "OnKeyPress", "OnPaint"})
        EXPECT_NE(output.find(member), std::string::npos) << member << "\n" << output;
}

TEST_F(GanttHost, LoadsTheDocumentGivenBySrcAndDrawsItsBars) {
    std::string sql = "create table H(T TEXT, RUN);"
                      "insert into H values('2024-05-01 10:30:00', 1);"
                      "insert into H values('2024-05-01 12:15:00', 0);";
    ASSERT_EQ(RunProgram({"sqlite3", Temp.File("h.db"), sql}), 0);
    Temp.Write("odbc.ini", "[KvGanttHost]\nDriver=SQLite3\nDatabase=" + Temp.File("h.db") + "\n");
    setenv("ODBCINI", Temp.File("odbc.ini").c_str(), 1);
    // Under the leak checker the host reads through ODBC, whose drivers keep allocations for
    // the life of the process (as the test main tells its own checker).
    Temp.Write("leaks.supp", "leak:libodbc.so\nleak:libodbcinst.so\nleak:libsqlite3odbc.so\n");
    setenv("LSAN_OPTIONS", ("suppressions=" + Temp.File("leaks.supp")).c_str(), 1);
    setenv("ASAN_OPTIONS", "fast_unwind_on_malloc=0", 1);
    // The view shows a fixed day: today moved back to 2024-05-01.
    TCalendarTime today = DecodeDateTime(Date());
    int months = (today.Year - 2024) * 12 + today.Month - 5;
    int days = today.Day - 1;
    Temp.Write("g.xml", "<?xml version=\"1.0\"?><KorvaneGanttChart><DB DSN=\"KvGanttHost\"/><View "
                        "TitleWidth=\"130\"/><Items><Item Group=\"プレス\" Name=\"運転\" Table=\"H\" DateTime=\"T\" "
                        "Column=\"RUN\" Color=\"clRed\"/></Items><Range OffsetMonth=\"-" +
                            std::to_string(months) + "\" OffsetDay=\"-" + std::to_string(days) +
                            "\"/></KorvaneGanttChart>");
    std::string png = Temp.File("g.png"), output;
    ASSERT_EQ(RunHost({"KvTimeline.KvGantt", "SRC=" + Temp.File("g.xml"), "--events", "--invoke", "SRC", "--size",
                       "1180x400", "--snapshot", png},
                      output),
              0)
        << output;
    EXPECT_NE(output.find("SRC() = \"" + Temp.File("g.xml") + "\""), std::string::npos) << output;
    EXPECT_NE(output.find("OnPaint()"), std::string::npos) << output;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(1180, 400));
    // Red pixels in the row of the group, between 10:30 and 12:15 only.
    int red = 0, minX = image.width(), maxX = 0;
    for (int y = 41; y < 200; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(255, 0, 0)) {
                ++red;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(red, 500);
    // Title column 130 + margin 10; hour columns (1180 - 160) / 24 - 2 = 40 wide, 41 apart.
    EXPECT_EQ(minX, 142 + 10 * 41 + 20);
    EXPECT_NEAR(maxX, 142 + 12 * 41 + 10 - 1, 1); // the black shadow may take the last column
}
