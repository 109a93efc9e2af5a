// KspcLineMath started as users start it: "/R /C" on the sample document calculates the enabled
// items and writes them to the control-line table of SQLite (read back with the sqlite3 shell),
// "/X" imports a workbook first, and a bad command line or a damaged document ends with its code.
#include "LinesDataSource.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

const std::string Program = KV_BIN_DIR "/KspcLineMath";
const std::string Samples = KV_LIMITS_SAMPLES;

class LineMathProgram : public testing::Test {
protected:
    void SetUp() override {
        Db = FreshLinesDataSource();
        for (const char *name : {"LineItems.kplc", "LineChart.xml"}) {
            std::ifstream in(Samples + "/" + name, std::ios::binary);
            std::ofstream(folder.File(name), std::ios::binary) << in.rdbuf();
        }
    }
    int Run(std::vector<std::string> args, std::string *out = nullptr) {
        std::vector<std::string> argv = {"/usr/bin/env",
                                         "QT_QPA_PLATFORM=offscreen",
                                         "HOME=" + folder.Path(),
                                         "XDG_CONFIG_HOME=" + folder.File("config"),
                                         "KORVANE_REGISTRY_DIR=" + folder.File("registry"),
                                         "ODBCSYSINI=" + OdbcSystemFolder().Path(),
                                         "/bin/sh",
                                         "-c",
                                         "exec \"$0\" \"$@\" 2>&1",
                                         Program};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, out);
    }
    std::string Lines() {
        std::string out;
        RunProgram({"/usr/bin/sqlite3", "-separator", "|", Db,
                    "select ID, NAME, CMT, XCL, RSCL from KP_StaticLine order by ID"},
                   &out);
        return out;
    }
    TTempFolder folder;
    std::string Db;
};

TEST_F(LineMathProgram, RunAndCloseWritesTheEnabledItems) {
    std::string out;
    // Boiler C had no data: refused, not written, and the run says so.
    EXPECT_EQ(Run({"/R", "/C", folder.File("LineItems.kplc")}, &out), 1) << out;
    EXPECT_NE(out.find("XUCL is not a number: \"NAN\""), std::string::npos) << out;
    EXPECT_EQ(Lines(), "1.0|Boiler A|all five values|12.0|3.5\n");
    std::string document = folder.Read("LineItems.kplc");
    document.replace(document.find("ENABLE=\"1\" NAME=\"Boiler C\""), 10, "ENABLE=\"0\"");
    folder.Write("LineItems.kplc", document);
    EXPECT_EQ(Run({"/RC", folder.File("LineItems.kplc")}, &out), 0) << out;
    EXPECT_EQ(Lines(), "1.0|Boiler A|all five values|12.0|3.5\n2.0|Boiler A|all five values|12.0|3.5\n");
    // A table that is not there: nothing written, said, and no success.
    document.replace(document.find("<TABLE>KP_StaticLine<"), 21, "<TABLE>KP_Missing<");
    folder.Write("LineItems.kplc", document);
    EXPECT_EQ(Run({"/R", "/C", folder.File("LineItems.kplc")}, &out), 1) << out;
    EXPECT_NE(out.find("the table KP_Missing has 0 columns"), std::string::npos) << out;
}

TEST_F(LineMathProgram, ImportsTheWorkbookFirst) {
    const std::string book = folder.File("items.xlsx");
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", "-c",
                    "import openpyxl,sys\n"
                    "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'KorSPCLineCalc'\n"
                    "ws.append(['有効','名前','SQL','CMT'])\n"
                    "ws.append(['1', \"O'Hara\", 'select LOT, DATA1, DATA2 From KP_DATA_LOG Where PTIME >= :tfrom "
                    "and PTIME <= :tto', 'from the book'])\n"
                    "wb.save(sys.argv[1])\n",
                    book}),
        0);
    std::string out;
    EXPECT_EQ(Run({"/X", book, "/R", "/C", folder.File("LineItems.kplc")}, &out), 0) << out;
    // Two values a lot: X-bar-bar 11.
    EXPECT_EQ(Lines().substr(0, 30), "1.0|O'Hara|from the book|11.0|");
    // A workbook that does not read ends the run, saying so, before the document's own items are
    // written in its place.
    const std::string lines = Lines();
    folder.Write("items.csv", "a,b\n");
    EXPECT_EQ(Run({"/X", folder.File("items.csv"), "/R", "/C", folder.File("LineItems.kplc")}, &out), 1);
    EXPECT_NE(out.find("Not Found " + folder.File("items.csv")), std::string::npos) << out;
    EXPECT_EQ(Lines(), lines);
}

TEST_F(LineMathProgram, BadCommandLinesAndDocuments) {
    std::string out;
    EXPECT_EQ(Run({"--help"}, &out), 0);
    EXPECT_EQ(out.rfind("usage: KspcLineMath", 0), 0u);
    EXPECT_EQ(Run({"--nope"}, &out), 2);
    EXPECT_EQ(Run({"/X"}, &out), 2);
    EXPECT_NE(out.find("\"/X\" needs the workbook after it"), std::string::npos) << out;
    folder.Write("bad.kplc", "<root>");
    EXPECT_EQ(Run({"/C", folder.File("bad.kplc")}, &out), 1);
    EXPECT_NE(out.find(folder.File("bad.kplc")), std::string::npos) << out;
    EXPECT_EQ(Run({"--snapshot", folder.File("shot.png"), folder.File("LineItems.kplc")}, &out), 0) << out;
    std::ifstream png(folder.File("shot.png"), std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    // The .kplc type in any letter case of the switch, and gone again.
    auto registered = [&](const std::string &text) {
        std::string found;
        RunProgram({"/bin/grep", "-r", "-l", "-F", text, folder.File("registry")}, &found);
        return !found.empty();
    };
    EXPECT_EQ(Run({"/RegServer"}, &out), 0) << out;
    EXPECT_TRUE(registered("KPLCFile"));
    EXPECT_TRUE(registered("KorSPCLineCalc"));
    EXPECT_EQ(Run({"/unregserver"}, &out), 0) << out;
    EXPECT_FALSE(registered("KPLCFile"));
}

} // namespace
