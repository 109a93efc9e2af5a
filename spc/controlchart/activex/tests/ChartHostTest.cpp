// The control in KvControlHost on a database source: the chart is read, and a document whose
// data source or statement is missing says so on stderr and in the picture, and the run ends
// with 1.
#include "testing/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// Runs the host program as a separate process, so the control is judged by exit code, printed text
// and picture alone. The one test builds a SQLite database and an ODBC data source in a temporary
// folder, registers the module, then starts the host once per case on a document made by
// DatabaseDocument. Registration must come before these runs, because they name the control by its
// ProgId, and the child processes share the environment set at the start of the test.
const std::string Module = KV_BIN_DIR "/libKspcShewhartControl.so";
const std::string Host = KV_BIN_DIR "/KvControlHost";

// The sample settings document read from a database in place of its CSV file.
std::string DatabaseDocument(const std::string &dataSource, const std::string &sql) {
    std::ifstream in(KV_SOURCE_DIR "/samples/controlchart/BoilerPressure.xml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto &[element, value] : std::vector<std::pair<std::string, std::string>>{
             {"CSVConnect", "False"}, {"DBConnect", "True"}, {"DBDataSource", dataSource}, {"DBSQL", sql}}) {
        // Only the text between the first pair of tags is replaced, so the rest of the document
        // stays as it is. The value goes in without XML escaping and must therefore hold no < or
        // &.
        const std::string open = "<" + element + ">", close = "</" + element + ">";
        const size_t from = text.find(open), to = text.find(close);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_NE(from, std::string::npos) << element;
        if (from != std::string::npos && to != std::string::npos)
            text.replace(from + open.size(), to - from - open.size(), value);
    }
    return text;
}

TEST(ChartHost, TheDatabaseSourceIsReadOrWhatIsMissingIsSaid) {
    TTempFolder folder;
    setenv("KORVANE_REGISTRY_DIR", folder.File("registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", folder.File("plant.db"),
                          "create table M (LOT text, A real, B real, C real);"
                          "insert into M values ('L1', 0.81, 0.82, 0.80), ('L2', 0.83, 0.81, 0.82),"
                          "('L3', 0.80, 0.84, 0.81);"}),
              0);
    folder.Write("odbc.ini", "[Plant]\nDriver=SQLite3\nDatabase=" + folder.File("plant.db") + "\n");
    std::string output;
    ASSERT_EQ(RunProgram({Host, "--register", Module}, &output), 0) << output;
    // In SQL the first two dashes open a comment, so the trailing --- adds nothing to the query.
    // The order by clause fixes the sequence L1, L2, L3.
    const std::string read = "select LOT, A, B, C from M order by LOT ---";
    const struct {
        const char *Name;
        std::string DataSource, Sql;
        int Code;
        std::string Said; // empty: nothing
    } cases[] = {
        {"read", "Plant", read, 0, ""},
        {"no data source", "", read, 1,
         "KvControlHost: Not DBConnect: the chart names no data source (DBDataSource is empty)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        folder.Write("chart.xml", DatabaseDocument(c.DataSource, c.Sql));
        const std::string png = folder.File(std::string(c.Name) + ".png");
        // The shell takes Host as $0 and the rest as $@. It joins stderr to stdout so that
        // messages land in output, and exec leaves the host's own exit code as the result.
        const int code =
            RunProgram({"/usr/bin/env", "ODBCINI=" + folder.File("odbc.ini"), "QT_QPA_PLATFORM=offscreen", "/bin/sh",
                        "-c", "exec \"$0\" \"$@\" 2>&1", Host, "KspcShewhartControl.KSPCCChartX",
                        "SRC=" + folder.File("chart.xml"), "--size", "800x500", "--snapshot", png},
                       &output);
        EXPECT_EQ(code, c.Code) << output;
        if (c.Said.empty())
            EXPECT_EQ(output.find("KvControlHost: "), std::string::npos) << output;
        else
            EXPECT_NE(output.find(c.Said), std::string::npos) << output;
        QImage picture(QString::fromStdString(png));
        ASSERT_FALSE(picture.isNull());
        // The text below the chart, and the control lines (blue) once subgroups are read.
        int ink = 0, blue = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                // Each comparison adds 0 or 1. Dark pixels count as ink only in the lowest 30
                // rows, blue ones in the whole picture.
                ink += y >= picture.height() - 30 && qGray(p) < 100;
                blue += qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100;
            }
        if (c.Said.empty()) {
            EXPECT_EQ(ink, 0);
            EXPECT_GT(blue, 300);
        } else {
            // A failed run must still save a picture, with the message in it and no control lines.
            EXPECT_GT(ink, 50);
            EXPECT_EQ(blue, 0);
        }
    }
}

} // namespace
