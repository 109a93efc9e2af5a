// The control chart program on a database source, as a user starts it with --snapshot: the
// chart is read, and a data source or statement it cannot read is said on stderr and in the
// window, and the run ends with 1.
#include "testing/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The sample settings document read from a database in place of its CSV file.
std::string DatabaseDocument(const std::string &dataSource, const std::string &sql) {
    std::string text;
    {
        std::ifstream in(KV_SOURCE_DIR "/samples/controlchart/BoilerPressure.xml", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto set = [&text](const std::string &element, const std::string &value) {
        const std::string open = "<" + element + ">", close = "</" + element + ">";
        const size_t from = text.find(open), to = text.find(close);
        EXPECT_NE(from, std::string::npos) << element;
        if (from != std::string::npos && to != std::string::npos)
            text.replace(from + open.size(), to - from - open.size(), value);
    };
    set("CSVConnect", "False");
    set("DBConnect", "True");
    set("DBDataSource", dataSource);
    set("DBSQL", sql);
    return text;
}

TEST(ChartDatabaseRun, TheChartIsReadOrWhatItCannotReadIsSaid) {
    TTempFolder home;
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", home.File("plant.db"),
                          "create table M (LOT text, A real, B real, C real);"
                          "insert into M values ('L1', 0.81, 0.82, 0.80), ('L2', 0.83, 0.81, 0.82),"
                          "('L3', 0.80, 0.84, 0.81), ('L4', 0.82, 0.82, 0.83);"}),
              0);
    home.Write("odbc.ini", "[Plant]\nDriver=SQLite3\nDatabase=" + home.File("plant.db") + "\n");
    const std::string read = "select LOT, A, B, C from M order by LOT ---";
    const struct {
        const char *Name;
        std::string DataSource, Sql;
        int Code;
        std::string Said; // on stderr after the program's name; empty: nothing
    } cases[] = {
        {"read", "Plant", read, 0, ""},
        {"no such data source", "NoSuchSource", read, 1, "data source \"NoSuchSource\" cannot be opened: "},
        {"no such table", "Plant", "select LOT, A, B, C from Missing ---", 1,
         "data source \"Plant\": SQL文が不正です [SQLite]no such table: Missing"},
        {"no data source", "", read, 1, "Not DBConnect: the chart names no data source (DBDataSource is empty)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string document = home.File("chart.xml"), png = home.File("chart.png");
        home.Write("chart.xml", DatabaseDocument(c.DataSource, c.Sql));
        std::filesystem::remove(png);
        std::string out;
        const int code = RunProgram({"/bin/sh", "-c",
                                     "cd \"$0\" && err=\"$1\" && home=\"$2\" && shift 2 && exec env -u "
                                     "KORVANE_REGISTRY_DIR -u XDG_CONFIG_HOME -u DISPLAY HOME=\"$home\" "
                                     "ODBCINI=\"$home/odbc.ini\" QT_QPA_PLATFORM=offscreen \"$@\" 2>\"$err\"",
                                     KV_SOURCE_DIR, home.File("stderr.txt"), home.Path(), KV_BIN_DIR "/KspcShewhart",
                                     document, "--snapshot", png, "--settle-ms", "100"},
                                    &out);
        const std::string err = home.Read("stderr.txt");
        EXPECT_EQ(code, c.Code) << err;
        if (c.Said.empty())
            EXPECT_EQ(err.find("KspcShewhart: "), std::string::npos) << err;
        else
            EXPECT_NE(err.find("KspcShewhart: " + c.Said), std::string::npos) << err;
        // The window is pictured either way, the text in its status line.
        QImage picture(QString::fromStdString(png));
        ASSERT_FALSE(picture.isNull());
        if (const char *keep = std::getenv("KV_KEEP_PNG"))
            picture.save(QString::fromStdString(std::string(keep) + "/shewhart-db-" + c.Name + ".png"));
        // Text in the status line: dark pixels along the window's bottom.
        int ink = 0;
        for (int y = picture.height() - 20; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ink += qGray(picture.pixel(x, y)) < 100;
        // The control lines (blue) are drawn once subgroups are read.
        int blue = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                blue += qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100;
            }
        if (c.Said.empty()) {
            EXPECT_EQ(ink, 0);
            EXPECT_GT(blue, 500);
        } else {
            EXPECT_GT(ink, 50);
            EXPECT_EQ(blue, 0);
        }
    }
}

} // namespace
