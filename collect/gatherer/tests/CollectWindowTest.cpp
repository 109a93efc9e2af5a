// The collector's window and its dot-matrix panel, offscreen: a settings file from the command
// line opened and collecting into SQLite through ODBC with the progress mark kept beside the
// document after each file, the settings check's first failing message, the bounded log, an unchanged document
// asking nothing, the SPC import, and the panel's dots.
#include "collect/gatherer/CollectMainWindow.h"
#include "collect/gatherer/GathererProgress.h"
#include "collect/gatherer/KDegiPanel.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "testing/FileSizeLimit.h"
#include "testing/FileTimes.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Reads in binary mode, so the bytes compare exactly, CRLF and line ends included. A file that
// cannot be opened gives an empty string, not an exception.
std::string ReadWhole(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Kept until the end of the process: a shown window's devices outlive a static application.
void App() {
    TApplication::Ensure();
}

TEST(KDegiPanel, CaptionFillsRowByRowWithLitAndUnlitDots) {
    App();
    TKDegiPanel panel;
    // 30 columns by 2 rows give 60 cells, few enough that a caption of 61 characters runs past the
    // last one.
    panel.Col = 30;
    panel.Row = 2;
    panel.BevelOuter = TKDegiPanel::bvNone;
    panel.resize(panel.sizeHint());
    // Each character cell is 6 dots wide and 8 high, 5 by 7 of them for the glyph; the gap after
    // the last column and row is left off. At 2 pixels per dot and a margin of 2 on both sides
    // that makes 4 + 179 * 2 = 362 wide and 4 + 15 * 2 = 34 high.
    EXPECT_EQ(panel.sizeHint(), QSize(2 * 2 + (6 * 30 - 1) * 2, 2 * 2 + (8 * 2 - 1) * 2));
    // The dot in column 0, row 1 of an "A" is lit; a blank has none.
    auto dot = [&](int row, int col) {
        // Grabs the panel anew at each call, so a field changed just before shows in the pixel
        // read.
        const QImage image = panel.grab().toImage();
        // The + 2 is one dot down at the default Scale of 2. For row 1, column 29 it reads pixel x
        // = 2 + 29 * 12 = 350, y = 2 + 16 + 2 = 20, the first pixel of the dot, since the last one
        // belongs to the line between dots.
        return QColor(image.pixel(panel.Margin + col * 6 * panel.Scale, panel.Margin + row * 8 * panel.Scale + 2));
    };
    // 40 characters over 30 columns: cells 0 to 29 of the first row and 0 to 9 of the second are
    // lit, so columns 9 and 10 of the second row are the two sides of the caption's end.
    panel.SetCaption(QString(40, 'A'));
    EXPECT_EQ(dot(0, 29), panel.ColorOn);
    EXPECT_EQ(dot(1, 9), panel.ColorOn) << "characters 31 to 40 go to the second row";
    EXPECT_EQ(dot(1, 10), panel.ColorOff) << "the rest of the second row is blank";
    // The last cell takes character 60; the 61st has no row, however tall the panel.
    panel.resize(panel.sizeHint() + QSize(0, 100));
    panel.SetCaption(QString(61, 'A'));
    EXPECT_EQ(dot(1, 29), panel.ColorOn);
    // A third row would have this dot at y = 2 + 32 + 2 = 36, beyond the 34 pixels of the hinted
    // height; the extra 100 pixels are there so that the point exists. It need not be ColorOff, as
    // no cell covers it.
    EXPECT_NE(dot(2, 0), panel.ColorOn);
    panel.resize(panel.sizeHint());
    panel.SetCaption(QString(40, 'A'));
    // The colours are plain fields without a setter, so assigning one calls nothing in the panel.
    // The paint has to read them afresh, or a picture kept from the last caption would still show
    // black.
    panel.ColorOn = Qt::blue;
    EXPECT_EQ(dot(0, 0), QColor(Qt::blue)) << "a new colour shows at the next paint";
    panel.SetCaption("");
    // Grabbed once and then scanned; the dot helper would render the panel again for each of its
    // 362 * 34 pixels.
    const QImage empty = panel.grab().toImage();
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            ASSERT_NE(QColor(empty.pixel(x, y)), QColor(Qt::blue)) << x << "," << y;
}

// The lines between dots take the background colour: the vertical ones always, the horizontal
// ones with EnableH; a character without a glyph shows as a blank; the bevels' light and shadow
// sides.
TEST(KDegiPanel, LinesBetweenDotsGlyphlessCharactersAndBevels) {
    App();
    TKDegiPanel panel;
    panel.Col = 3;
    panel.Row = 1;
    panel.BevelOuter = TKDegiPanel::bvNone;
    panel.resize(panel.sizeHint());
    const int x0 = panel.Margin, y0 = panel.Margin, s = panel.Scale;
    // Takes raw pixels, not dots, because the lines lie inside the 2-pixel dots. It renders again
    // at each call, so the field changes below need no repaint request.
    auto at = [&](int x, int y) { return QColor(panel.grab().toImage().pixel(x, y)); };
    EXPECT_EQ(at(x0, y0), panel.ColorOff);
    // A dot is 2 by 2 pixels and its right pixel column is the line: x = 2 is dot, x = 3 is line.
    EXPECT_EQ(at(x0 + s - 1, y0), panel.Color) << "vertical line after dot column 1";
    // x = 2 + 10 - 1 = 11 and y = 2 + 14 - 1 = 15: the line also follows the last dot column and
    // runs down to the bottom pixel of the seventh dot row.
    EXPECT_EQ(at(x0 + 5 * s - 1, y0 + 7 * s - 1), panel.Color) << "the fifth line, its last pixel";
    EXPECT_EQ(at(x0, y0 + s), panel.ColorOff) << "no horizontal line by default";
    panel.EnableH = true;
    // The horizontal line takes the first pixel row of a dot row, here y = 4 for the second one.
    // The vertical line takes the last pixel column, so x0 itself is clear of it.
    EXPECT_EQ(at(x0, y0 + s), panel.Color);
    EXPECT_EQ(at(x0, y0 + 6 * s), panel.Color);
    // One pixel below the line at y = 14 the dot shows again, so the line is one pixel thick.
    EXPECT_EQ(at(x0, y0 + 6 * s + 1), panel.ColorOff);
    // Switched off again because the reads below hit the first pixel of dot rows, which the
    // horizontal lines would cover.
    panel.EnableH = false;

    // "|" lights its middle dot column everywhere; "é" and a control character light nothing.
    panel.SetCaption(QString::fromUtf8("|é\t"));
    // The middle of five dot columns is number 2, so the pixel is x = 2 + 4 = 6, y = 2 + 6 = 8.
    EXPECT_EQ(at(x0 + 2 * s, y0 + 3 * s), panel.ColorOn);
    // Cells 1 and 2 start at x = 14 and x = 26. Codes 233 and 9 lie outside the glyph sheet's 32
    // to 127, above and below it, and must not pick dots from some other place of the sheet.
    for (int c = 1; c <= 2; ++c)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_NE(at(x0 + c * 6 * s + x * s, y0 + y * s), panel.ColorOn) << c << " " << x << "," << y;

    const QColor light = panel.palette().color(QPalette::Light), shadow = panel.palette().color(QPalette::Dark);
    // With equal light and shadow colours the corner checks below could not tell a raised frame
    // from a lowered one.
    ASSERT_NE(light.name(), shadow.name());
    for (const auto kind : {TKDegiPanel::bvRaised, TKDegiPanel::bvLowered}) {
        panel.BevelOuter = kind;
        // The bevel adds to the size hint, so the panel is resized after the kind is set;
        // otherwise the corners read below would not be those of the full layout.
        panel.resize(panel.sizeHint());
        const QSize size = panel.size();
        // Compared by name, which is the red, green and blue alone, so a different colour format
        // or alpha of the palette entry does not count.
        EXPECT_EQ(at(0, 0).name(), (kind == TKDegiPanel::bvRaised ? light : shadow).name());
        EXPECT_EQ(at(size.width() - 1, size.height() - 1).name(),
                  (kind == TKDegiPanel::bvRaised ? shadow : light).name());
        // Without a bevel, pixel (3, 3) was on the vertical line. One pixel of frame moves the
        // first dot there, and that dot is unlit in "|", so ColorOff shows the shift.
        EXPECT_EQ(at(x0 + 1, y0 + 1), panel.ColorOff) << "the dots move in by the bevel";
    }
}

// Gives each test a folder with a definition file, an empty watch folder, a database with the
// table History and a settings file plant1.xml that ties them together. Tests open that document,
// change one thing in it and look at the result.
class CollectWindowTest : public ::testing::Test {
protected:
    // Declared before Db, whose initialiser uses it: members are built in the order of their
    // declaration.
    TTempFolder Temp;
    std::string Db = Temp.File("h.db");
    // One data source per test: the driver manager keeps what it read of odbc.ini.
    std::string Dsn = "collect_window_" + std::to_string(++Count);
    // Shared by all tests of the process, so the names run collect_window_1, collect_window_2 and
    // so on, and no name comes twice.
    inline static int Count = 0;

    void SetUp() override {
        App();
        // The recorded messages outlive a test. Several tests compare their number, so the list
        // starts empty.
        ClearRecordedMessages();
        // Must stand before a window connects, as the settings name the database through this data
        // source alone.
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource(Dsn, Db));
        TLocalODBC db;
        // Connects by driver and file, without the data source, so the table is made independently
        // of odbc.ini.
        db.Connect("DRIVER=SQLite3;Database=" + Db);
        db.Exec("create table History (T timestamp, V real)", 0);
        std::filesystem::create_directory(Temp.File("in"));
        // Two columns: number 0 is Time of type DATETIME, number 1 is Value of type FLOAT. Tests
        // below rely on this count and order.
        Temp.Write("def.csv", "EDGECROSS\nDATETIME,FLOAT\nTime,Value\n");
        TGathererSettings s;
        s.DataDefinitionFile = Temp.File("def.csv");
        s.MonitoringTarget = "LOG";
        s.MonitoringFolder = Temp.File("in");
        // In seconds: it comes back as the 60 of the status caption and as a timer interval of
        // 60000 ms.
        s.TimePeriod = 60;
        s.DSN = Dsn;
        s.Table = "History";
        // The database columns T and V take the definition's columns 0 and 1; V is a float on both
        // sides.
        s.Rows = {TimeFieldRow("T"), {"V", fkFloat, 1}};
        // Tests that read the document back pass the same kind of protector,
        // UserPasswordProtector, that it is written with here.
        Temp.Write("plant1.xml", WriteGathererSettings(s, UserPasswordProtector()));
    }
};

TEST_F(CollectWindowTest, CommandLineFileCollectsAndSavesTheMark) {
    const std::string document = Temp.Read("plant1.xml");
    TfrmCollectMain window;
    EXPECT_EQ(window.StatusPanel()->Caption(), "STOPPING");
    const std::string cwd = std::filesystem::current_path();
    // The argument "plant1" has neither folder nor extension, so it has to be completed from the
    // current folder and with .xml. That folder belongs to the whole process and is put back right
    // after the call, ahead of the assertions that may leave the test.
    std::filesystem::current_path(Temp.Path());
    window.OnWMInit("plant1");
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(window.Running()) << (RecordedMessages().empty() ? "" : RecordedMessages()[0].Text);
    EXPECT_EQ(window.Path(), Temp.File("plant1.xml"));
    EXPECT_EQ(window.StatusPanel()->Caption(), "RUNNING 60 SECOND CYCLE");
    EXPECT_EQ(window.StatusPanel()->ColorOn, QColor(Qt::green));

    Temp.Write("in/LOG_00000001.csv", "Time,Value\n2026/01/15 10:00:00,2.5\n");
    // The file's write time, 9:30, differs on purpose from the 10:00 of the row in it: the mark
    // checked below is the time of the file, not of the data.
    const TDateTime written = EncodeDate(2026, 1, 15) + EncodeTime(9, 30, 0);
    SetLastWrite(Temp.File("in/LOG_00000001.csv"), DateTimeToUnix(written));
    // Runs the timer's work directly, so the test does not wait out the 60 seconds.
    window.Timer1Timer();
    const std::string log = window.LogPane()->toPlainText().toStdString();
    EXPECT_NE(log.find("ヒストリカルデータ取込 Start!!"), std::string::npos) << log;
    EXPECT_NE(log.find("File [LOG_00000001.csv] Success"), std::string::npos) << log;
    // The mark is kept for this user beside the document, which stays as it was.
    EXPECT_EQ(Temp.Read("plant1.xml"), document);
    TGathererSettings saved;
    ASSERT_TRUE(ReadGathererProgress(Temp.File("plant1.xml"), saved));
    EXPECT_EQ(saved.StartMode, smAfterCollected);
    EXPECT_DOUBLE_EQ(saved.LastTime, written);
    // rfind with position 0 asks whether the path begins with this text. The name goes on after
    // "plant1-", and that rest is not fixed here.
    EXPECT_EQ(GathererProgressPath(Temp.File("plant1.xml")).rfind(UserAppDataFolder() + "/FieldLogGatherer/plant1-", 0),
              0u);

    window.RunStopExecute();
    EXPECT_FALSE(window.Running());
    EXPECT_EQ(window.StatusPanel()->Caption(), "STOPPING");
    EXPECT_NE(window.LogPane()->toPlainText().toStdString().find("Stop!!"), std::string::npos);
    // The collecting has moved the mark since the document was opened. Were that counted as a
    // change, closing would ask for a save after every run.
    EXPECT_TRUE(window.QuerySaveChanges());
    EXPECT_TRUE(RecordedMessages().empty()) << "an unchanged document asks nothing";

    // The next run over the document goes on after the file taken.
    {
        // A second window over the same document stands for a later start of the program: it has
        // nothing but the document and the stored progress to go by.
        TfrmCollectMain next;
        ASSERT_TRUE(next.OpenSettingFile(Temp.File("plant1.xml")));
        EXPECT_DOUBLE_EQ(next.LastMark(), written);
        EXPECT_EQ(next.SettingsFromWindow().StartMode, smAfterCollected);
        EXPECT_EQ(next.SettingsFromWindow().LastTaken, saved.LastTaken);
        EXPECT_TRUE(next.QuerySaveChanges());
        EXPECT_TRUE(RecordedMessages().empty()) << "the stored mark is no change of the document";
        next.RunStartExecute();
        EXPECT_EQ(Temp.Read("plant1.xml"), document) << "starting an unchanged document saves nothing";
        // The CSV is still in the watch folder, so the mark alone keeps this tick from loading its
        // rows into the table a second time.
        next.Timer1Timer();
        EXPECT_EQ(next.LogPane()->toPlainText().toStdString().find("LOG_00000001.csv"), std::string::npos)
            << "taken once";
        next.RunStopExecute();
    }
    // A save puts the mark into the document itself, which then holds it alone.
    ASSERT_TRUE(window.SaveSettingFile(Temp.File("plant1.xml")));
    TGathererSettings inDocument;
    ReadGathererSettings(Temp.Read("plant1.xml"), inDocument, UserPasswordProtector());
    EXPECT_EQ(inDocument.StartMode, smAfterCollected);
    EXPECT_DOUBLE_EQ(inDocument.LastTime, written);
    EXPECT_FALSE(std::filesystem::exists(GathererProgressPath(Temp.File("plant1.xml"))));
}

// The sample as the README runs it from the checkout: its definition and watch folder are
// named relative to the document, whatever the current folder.
TEST_F(CollectWindowTest, TheSampleRunsFromTheCheckoutFolder) {
    // The macro is a string literal joined with the path behind it; lexically_normal then folds
    // the ".." steps without looking at the disk.
    const auto sample = std::filesystem::path(KV_TEST_DATA "/../../../../samples/collect").lexically_normal();
    std::filesystem::create_directory(Temp.File("samples"));
    // The sample runs from a copy, so whatever a run writes beside the document does not land in
    // the checkout.
    std::filesystem::copy(sample, Temp.File("samples/collect"), std::filesystem::copy_options::recursive);
    const std::string history = Temp.File("samples/collect/history/LINE1_00000001.csv");
    // A copied file need not keep its write time. A set time makes the run independent of when the
    // copy was made.
    SetLastWrite(history, DateTimeToUnix(EncodeDate(2026, 7, 14) + EncodeTime(9, 0, 0)));
    // The machine's data source "plant" over a table as scripts/register-controls makes it.
    const std::string plant = Temp.File("plant.db");
    // The fixture's source is written again together with "plant", so the file names both.
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource(Dsn, Db) + SqliteOdbcSource("plant", plant));
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", plant,
                          "CREATE TABLE LineHistory (T DATETIME, Temp FLOAT, Count INTEGER, Lot VARCHAR(255))"},
                         &out),
              0);
    TfrmCollectMain window;
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(Temp.Path());
    window.OnWMInit("samples/collect/LineHistory.xml");
    // The current folder changes between opening and collecting. From here "samples/collect" no
    // longer resolves, so the tick succeeds if the definition and the watch folder were bound to
    // the document's own folder.
    std::filesystem::current_path(Temp.File("samples"));
    ASSERT_TRUE(window.Running()) << (RecordedMessages().empty() ? "" : RecordedMessages()[0].Text);
    window.Timer1Timer();
    std::filesystem::current_path(cwd);
    const std::string log = window.LogPane()->toPlainText().toStdString();
    EXPECT_NE(log.find("File [LINE1_00000001.csv] Success"), std::string::npos) << log;
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", plant, "select Count, Lot from LineHistory order by T"}, &out), 0);
    // Four records on five lines: the lot of record 122 contains a CRLF, and the lot of 123
    // contains quotation marks. Both must pass from the CSV into the table unchanged; the "|" is
    // sqlite3's own separator.
    EXPECT_EQ(out, "120|A-17\n121|A-17\n122|A-17\r\nrework\n123|B-\"2\"\n");
    // The copy is compared with the original in the checkout, byte for byte.
    EXPECT_EQ(Temp.Read("samples/collect/LineHistory.xml"), ReadWhole(sample / "LineHistory.xml"))
        << "the run leaves the checkout's document as it is";
}

TEST_F(CollectWindowTest, SettingsCheckStopsAtTheFirstFailure) {
    TfrmCollectMain window;
    ASSERT_TRUE(window.OpenSettingFile(Temp.File("plant1.xml")));
    const QList<QAction *> recent = window.findChild<QMenu *>("FileRecent")->actions();
    EXPECT_TRUE(std::any_of(recent.begin(), recent.end(), [&](QAction *a) {
        return a->text().toStdString().find(Temp.File("plant1.xml")) != std::string::npos;
    })) << "the opened file is in the recent files";
    // The untouched settings pass, so each failure below comes from the change made just before
    // it.
    EXPECT_TRUE(window.CheckSettings());
    TGathererSettings s = window.SettingsFromWindow();
    // Two faults at once, a prefix of 33 characters and an unknown table. One message, about the
    // prefix, shows that the check stops there.
    s.MonitoringTarget = std::string(33, 'x');
    s.Table = "Nothing";
    window.WindowFromSettings(s);
    EXPECT_FALSE(window.CheckSettings());
    // With the prefix valid again the check gets as far as the table, which is still "Nothing".
    s.MonitoringTarget = "LOG";
    window.WindowFromSettings(s);
    EXPECT_FALSE(window.CheckSettings());
    s.Table = "History";
    // "t" repeats the "T" of the time row: field names are compared without regard to case.
    s.Rows.push_back({"t", fkInteger, 2});
    window.WindowFromSettings(s);
    EXPECT_FALSE(window.CheckSettings());
    // The definition file and the table that are not there are named.
    s.DataDefinitionFile = Temp.File("gone.csv");
    window.WindowFromSettings(s);
    EXPECT_FALSE(window.CheckSettings());
    const auto messages = RecordedMessages();
    // Four failed checks and four messages: the check that passed said nothing, and no failure
    // said more than one thing.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].Text, "接頭文字列が不正です");
    EXPECT_EQ(messages[1].Text, "テーブル名が不正です\r\nNothing は " + Dsn + " のテーブルにありません");
    EXPECT_EQ(messages[2].Text, "フィールド名 t が重複しています");
    EXPECT_EQ(messages[3].Text, "定義ファイルが存在しません\r\n" + Temp.File("gone.csv"));

    // Well-formed XML with another root element, so the refusal comes from the content and not
    // from the parser.
    Temp.Write("bad.xml", "<Other/>");
    EXPECT_FALSE(window.OpenSettingFile(Temp.File("bad.xml")));
    // Just the beginning is compared, the path and the fixed sentence; the detail that follows is
    // left open.
    EXPECT_EQ(RecordedMessages().back().Text.rfind(Temp.File("bad.xml") + "\n設定ファイルが不正です\n", 0), 0u)
        << RecordedMessages().back().Text;

    for (int i = 0; i <= TfrmCollectMain::MaxLogLines; ++i)
        window.AppendLog("line " + std::to_string(i));
    EXPECT_EQ(window.LogPane()->document()->blockCount(), TfrmCollectMain::MaxLogLines);
    EXPECT_EQ(window.LogPane()->document()->firstBlock().text().toStdString(), "line 1");
}

// Each test of the check beside its limit: the first line of its message and where the focus
// goes, or no message when the settings pass.
TEST_F(CollectWindowTest, EachSettingsCheckSaysItsMessageAndFocusesItsBox) {
    // 32 characters but 96 bytes in UTF-8. It passes while 33 characters, 99 bytes, fail, so the
    // limit of 32 counts characters and not bytes.
    const std::string japanese32 = [] {
        std::string s;
        for (int i = 0; i < 32; ++i)
            s += "あ";
        return s;
    }();
    // One change to valid settings per entry. Entries that pass stand beside ones that fail, to
    // pin the limit from both sides. A Message needs a Focus with it, because the loop compares
    // the focused widget's name whenever there is a message.
    const struct {
        const char *What;
        // A std::function, not a plain function pointer, because some entries capture the fixture
        // or the prefix above.
        std::function<void(TGathererSettings &)> Change;
        const char *Message; // nullptr: the check passes
        const char *Focus;
        const char *Detail = nullptr; // the message's second line, where it names what is wrong
    } cases[] = {
        {"no definition file", [](TGathererSettings &s) { s.DataDefinitionFile.clear(); },
         "定義ファイルが設定されていません", "editDefFile"},
        {"no prefix", [](TGathererSettings &s) { s.MonitoringTarget.clear(); }, "接頭文字列が設定されていません",
         "editFilter"},
        {"prefix of 32", [](TGathererSettings &s) { s.MonitoringTarget = std::string(32, 'x'); }, nullptr, nullptr},
        {"prefix of 32 wide characters", [&](TGathererSettings &s) { s.MonitoringTarget = japanese32; }, nullptr,
         nullptr},
        {"prefix of 33 wide characters", [&](TGathererSettings &s) { s.MonitoringTarget = japanese32 + "あ"; },
         "接頭文字列が不正です", "editFilter"},
        {"no watch folder", [](TGathererSettings &s) { s.MonitoringFolder.clear(); },
         "格納先フォルダが設定されていません", "editWatchDir"},
        {"watch folder missing", [this](TGathererSettings &s) { s.MonitoringFolder = Temp.File("gone"); },
         "格納先フォルダが存在しません", "editWatchDir"},
        {"watch folder a file", [this](TGathererSettings &s) { s.MonitoringFolder = Temp.File("def.csv"); },
         "格納先フォルダが存在しません", "editWatchDir"},
        {"no data source", [](TGathererSettings &s) { s.DSN.clear(); }, "DB設定が行われていません", "cmbDSN"},
        {"no table", [](TGathererSettings &s) { s.Table.clear(); }, "テーブル名が設定されていません", "cmbTable"},
        {"table in other case", [](TGathererSettings &s) { s.Table = "hISTORY"; }, nullptr, nullptr},
        {"field not a column",
         [](TGathererSettings &s) {
             // Added behind the two valid rows, so the check has to go through all rows and not
             // just the first.
             s.Rows.push_back({"Nope", fkFloat, 1});
         },
         "フィールド名が不正です", "MOStringGridItem", "Nope は History の列にありません"},
        {"blank field skipped",
         [](TGathererSettings &s) {
             // Two spaces count as no name, so such a row is neither looked up in the table nor
             // reported.
             s.Rows.push_back({"  ", fkFloat, 1});
         },
         nullptr, nullptr},
        {"field in other case",
         [](TGathererSettings &s) {
             // Lower-case names against the columns T and V: the lookup in the table ignores case,
             // as the table name's does.
             s.Rows = {TimeFieldRow("t"), {"v", fkFloat, 1}};
         },
         nullptr, nullptr},
        {"field of no type", [](TGathererSettings &s) { s.Rows[1].Type = -1; }, "設定が不正です", "MOStringGridItem"},
    };
    for (const auto &c : cases) {
        // A new window per entry, so neither the focus nor the settings of the entry before can
        // make this one pass.
        TfrmCollectMain window;
        ASSERT_TRUE(window.OpenSettingFile(Temp.File("plant1.xml"))) << c.What;
        TGathererSettings s = window.SettingsFromWindow();
        c.Change(s);
        window.WindowFromSettings(s);
        // Cleared right before the check, so that the count of one below covers CheckSettings
        // alone.
        ClearRecordedMessages();
        EXPECT_EQ(window.CheckSettings(), c.Message == nullptr) << c.What;
        const auto messages = RecordedMessages();
        if (!c.Message) {
            // The text behind << is evaluated just when the expectation fails, that is when there
            // is a message, so messages[0] is not read from an empty list.
            EXPECT_TRUE(messages.empty()) << c.What << ": " << messages[0].Text;
            continue;
        }
        ASSERT_EQ(messages.size(), 1u) << c.What;
        // Cuts the message to its first line. Without a line break find returns npos and substr
        // keeps the whole text, so one-line messages compare as well.
        EXPECT_EQ(messages[0].Text.substr(0, messages[0].Text.find("\r\n")), c.Message) << c.What;
        if (c.Detail)
            EXPECT_EQ(messages[0].Text, std::string(c.Message) + "\r\n" + c.Detail) << c.What;
        // The window is not shown here. focusWidget still names the child that last received
        // setFocus, which the application-wide focus would not do for a hidden window.
        ASSERT_NE(window.focusWidget(), nullptr) << c.What;
        EXPECT_EQ(window.focusWidget()->objectName().toStdString(), c.Focus) << c.What;
    }
}

// The field grid's own roads: a column number shows the definition's name and type at its
// position (beside the list's end), rows are added at the end and removed, and the time row is
// reset rather than removed.
TEST_F(CollectWindowTest, TheFieldGridFollowsTheDefinitionAndItsRowCommands) {
    TfrmCollectMain window;
    ASSERT_TRUE(window.OpenSettingFile(Temp.File("plant1.xml")));
    auto *grid = window.findChild<TMOStringGrid *>("MOStringGridItem");
    ASSERT_TRUE(grid);
    // Finds a button by its visible caption; a null result ends the test in the assertion below.
    // The cast gives both returns the same type, as a lambda without a declared return type needs.
    auto button = [&](const char *caption) {
        for (QPushButton *b : window.findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(caption))
                return b;
        return static_cast<QPushButton *>(nullptr);
    };
    QPushButton *add = button("行追加"), *del = button("行削除");
    ASSERT_TRUE(add && del);
    // Row 0 of the grid is the header, so grid row 1 is Rows[0]. Column 3 takes the column number,
    // 4 and 5 show the name and type that the definition has for it.
    EXPECT_EQ(grid->Cells(4, 1) + "|" + grid->Cells(5, 1), "Time|DATETIME");
    EXPECT_EQ(grid->Cells(4, 2) + "|" + grid->Cells(5, 2), "Value|FLOAT");
    const struct {
        // The definition has columns 0 and 1, so 2 is the first number past its end, and -1 and 7
        // lie further out. Those leave both cells empty, hence "|", and must not keep what the
        // number before them showed.
        const char *Number, *Shown;
    } numbers[] = {{"0", "Time|DATETIME"}, {"1", "Value|FLOAT"}, {"2", "|"}, {"-1", "|"}, {"7", "|"}};
    for (const auto &c : numbers) {
        grid->SetEditText(3, 2, c.Number);
        EXPECT_EQ(grid->Cells(4, 2) + "|" + grid->Cells(5, 2), c.Shown) << c.Number;
    }
    // Puts back the valid number, as the loop ended on 7.
    grid->SetEditText(3, 2, "1");

    // The selection never rests on the header; from the first field row one empty 数値型 row
    // goes to the end, not below it.
    grid->SetRow(0);
    EXPECT_EQ(grid->Row(), 1);
    add->click();
    // The header, the two rows of the document and the new one. The new row is number 3 although
    // the selection was on 1, and the selection moves to it.
    ASSERT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(window.SettingsFromWindow().Rows[2].Field, "");
    EXPECT_EQ(window.SettingsFromWindow().Rows[2].Type, fkInteger);
    // -1 is one of the numbers that show no definition column, so a new row points at none until
    // the user gives a number.
    EXPECT_EQ(window.SettingsFromWindow().Rows[2].Index, -1);
    // A middle row goes, the rows below move up.
    grid->SetRow(2);
    del->click();
    ASSERT_EQ(grid->RowCount(), 3);
    // The float row V was deleted, and the empty row added before has moved from Rows[2] to
    // Rows[1].
    EXPECT_EQ(window.SettingsFromWindow().Rows[1].Field, "");
    grid->SetRow(2);
    del->click();
    ASSERT_EQ(grid->RowCount(), 2);
    // The only row left is the time row: it is reset, not removed.
    grid->SetRow(1);
    // A reset clears the field name but keeps the datetime type and column 0, so the definition's
    // "Time" still shows in its cells.
    del->click();
    ASSERT_EQ(grid->RowCount(), 2);
    const TFieldRow time = window.SettingsFromWindow().Rows[0];
    EXPECT_EQ(time.Field, "");
    EXPECT_EQ(time.Type, fkDatetime);
    EXPECT_EQ(time.Index, 0);
    EXPECT_EQ(grid->Cells(4, 1), "Time");
}

// The start and stop commands through their states: a new document asks for its name first
// (cancelled, nothing starts and nothing is said), a start while running keeps its timer, the
// file menu's exit and the window's close while running only hide it, a stop when stopped
// logs nothing.
TEST_F(CollectWindowTest, StartAndStopFollowTheirStates) {
    TGathererSettings s;
    {
        TfrmCollectMain opened;
        ASSERT_TRUE(opened.OpenSettingFile(Temp.File("plant1.xml")));
        // The settings are taken over into a second window that has opened no file. They are
        // valid, but that window has no path, so its start must ask for one.
        s = opened.SettingsFromWindow();
    }
    TfrmCollectMain window;
    window.WindowFromSettings(s);
    window.show();
    // Only "取込済以降" takes the date and time of the pickers.
    auto *mode = window.findChild<QComboBox *>("cmbStartMode");
    auto *date = window.findChild<QDateEdit *>();
    auto *time = window.findChild<QTimeEdit *>();
    ASSERT_TRUE(mode && date && time);
    const int given = mode->currentIndex();
    for (const int m : {1, 2, 0, given}) {
        mode->setCurrentIndex(m);
        // Qt sends activated for a choice by the user, not for setCurrentIndex, so the test sends
        // it by hand. The last round returns to the mode the settings came with.
        emit mode->activated(m);
        EXPECT_EQ(date->isEnabled(), m == 0) << m;
        EXPECT_EQ(time->isEnabled(), m == 0) << m;
    }
    EXPECT_EQ(window.StatusPanel()->ColorOn, QColor(255, 0, 0));
    ClearRecordedMessages();
    TDialogDriver::Clear();
    // Queued before the start, because the modal dialog blocks inside RunStartExecute and the test
    // cannot act until it has closed.
    TDialogDriver::OnNextModal([](QDialog &dialog) { dialog.reject(); });
    window.RunStartExecute();
    EXPECT_FALSE(window.Running());
    EXPECT_EQ(window.StatusPanel()->Caption(), "STOPPING");
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(TDialogDriver::Log().size(), 1u) << "the save dialog, cancelled";
    EXPECT_EQ(window.LogPane()->toPlainText().toStdString().find("Start!!"), std::string::npos);

    // Given without an extension; the path checked below has .xml added.
    TDialogDriver::ChooseFile(Temp.File("new"));
    window.RunStartExecute();
    ASSERT_TRUE(window.Running());
    EXPECT_EQ(window.StatusPanel()->ColorOn, QColor(0, 255, 0));
    EXPECT_EQ(window.Path(), Temp.File("new.xml"));
    QTimer *tick = nullptr;
    // The window may own other timers. The collecting one is recognised by being active with the
    // period of the settings, 60 seconds.
    for (QTimer *t : window.findChildren<QTimer *>())
        if (t->isActive() && t->interval() == 60000)
            tick = t;
    ASSERT_TRUE(tick);
    // QTimer::start on a running timer stops it and begins again, which would push the next
    // collection back by a whole period. The id is compared to see that this did not happen.
    const int id = tick->timerId();
    window.RunStartExecute();
    EXPECT_EQ(tick->timerId(), id) << "not started again";

    // Leaving by the menu hides the window while the run goes on; the second way, close(), is
    // tried after it is shown again.
    window.findChild<QAction *>("FileExit")->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Running());
    window.show();
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Running());

    window.RunStopExecute();
    window.RunStopExecute();
    const std::string log = window.LogPane()->toPlainText().toStdString();
    // The first and last place of the text are the same, so the second stop added no further line.
    EXPECT_EQ(log.find("Stop!!"), log.rfind("Stop!!")) << log;
    EXPECT_FALSE(tick->isActive());
    EXPECT_EQ(window.StatusPanel()->Caption(), "STOPPING");
    EXPECT_EQ(window.StatusPanel()->ColorOn, QColor(255, 0, 0));
    EXPECT_TRUE(TDialogDriver::Failures().empty()) << ::testing::PrintToString(TDialogDriver::Failures());
}

// Save as onto an existing file asks first: Cancel chooses again, OK overwrites. The tray menu
// offers 表示 only while hidden and 隠す only while shown; 終了 → 実行 stops the run and closes.
TEST_F(CollectWindowTest, SaveAsAsksBeforeOverwritingAndTheTrayMenu) {
    TfrmCollectMain window;
    ASSERT_TRUE(window.OpenSettingFile(Temp.File("plant1.xml")));
    window.show();
    Temp.Write("taken.xml", "x");
    ClearRecordedMessages();
    TDialogDriver::Clear();
    // The answers are used in the order of the questions: the taken name, Cancel at the overwrite
    // question, then a free name. All are queued before the trigger, which returns only when the
    // dialogs are through.
    TDialogDriver::ChooseFile(Temp.File("taken.xml"));
    PushMessageBoxAnswer(IDCANCEL);
    TDialogDriver::ChooseFile(Temp.File("other"));
    window.findChild<QAction *>("FileSaveAs")->trigger();
    // One question, for the taken name; "other" does not exist yet and is accepted without one.
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text,
              Temp.File("taken.xml") + "\n同名の設定ファイルが既に存在します。上書き保存しますか？");
    // The refused file still holds its single "x", so nothing was written before the answer came.
    EXPECT_EQ(Temp.Read("taken.xml"), "x");
    EXPECT_EQ(window.Path(), Temp.File("other.xml"));
    // The same name with OK: now the window moves to that path and the file's content is replaced.
    TDialogDriver::ChooseFile(Temp.File("taken.xml"));
    PushMessageBoxAnswer(IDOK);
    window.findChild<QAction *>("FileSaveAs")->trigger();
    EXPECT_EQ(window.Path(), Temp.File("taken.xml"));
    EXPECT_NE(Temp.Read("taken.xml"), "x");

    QSystemTrayIcon *tray = window.findChild<QSystemTrayIcon *>();
    ASSERT_TRUE(tray && tray->contextMenu());
    QMenu *menu = tray->contextMenu();
    const auto action = [&](const char *text) {
        for (QAction *a : menu->actions())
            if (a->text() == QString::fromUtf8(text))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    for (const bool shown : {true, false}) {
        window.setVisible(shown);
        // Sent by hand in place of opening the menu, as its entries get their enabled state when
        // it is about to show.
        emit menu->aboutToShow();
        EXPECT_EQ(action("表示(&V)")->isEnabled(), !shown);
        EXPECT_EQ(action("隠す(&H)")->isEnabled(), shown);
    }
    window.show();
    TDialogDriver::ChooseFile(Temp.File("taken.xml"));
    window.RunStartExecute();
    ASSERT_TRUE(window.Running());
    // The exit entry is a submenu, so ending a running collection takes a second choice: entry 0
    // does it, entry 1 changes nothing.
    QMenu *exit = action("終了(&X)")->menu();
    ASSERT_TRUE(exit);
    exit->actions().at(1)->trigger(); // キャンセル
    EXPECT_TRUE(window.Running());
    exit->actions().at(0)->trigger(); // 実行
    EXPECT_FALSE(window.Running());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(TDialogDriver::Failures().empty()) << ::testing::PrintToString(TDialogDriver::Failures());
}

TEST_F(CollectWindowTest, ADataSourceNotOfTheMachineSaysWhichListWasSearched) {
    // A user data source, as isql finds it through $ODBCINI, and a name nobody knows.
    Temp.Write("user.ini", SqliteOdbcSource("collect_user_only", Db));
    const char *before = std::getenv("ODBCINI");
    // Copied before setenv, which may make the pointer from getenv invalid. Whether the variable
    // was set at all is remembered through the pointer, so that it can be removed again instead of
    // being left empty.
    const std::string saved = before ? before : "";
    setenv("ODBCINI", Temp.File("user.ini").c_str(), 1);
    TfrmCollectMain window;
    ASSERT_TRUE(window.OpenSettingFile(Temp.File("plant1.xml")));
    TGathererSettings s = window.SettingsFromWindow();
    for (const char *dsn : {"collect_user_only", "collect_nowhere"}) {
        s.DSN = dsn;
        window.WindowFromSettings(s);
        EXPECT_FALSE(window.CheckSettings());
    }
    // The environment belongs to the process, so it is put back before the assertions that can
    // leave the test.
    if (before)
        setenv("ODBCINI", saved.c_str(), 1);
    else
        unsetenv("ODBCINI");
    const std::string file = OdbcSystemFolder().File("odbc.ini");
    const auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 2u);
    // A name found in the user's list gets the extra remark that user data sources cannot be used;
    // the unknown name gets just the file that was searched.
    EXPECT_EQ(messages[0].Text, "DB接続に失敗しました\r\ncollect_user_only はシステムデータソース (" + file +
                                    ") にありません（ユーザーデータソースは使えません）");
    EXPECT_EQ(messages[1].Text,
              "DB接続に失敗しました\r\ncollect_nowhere はシステムデータソース (" + file + ") にありません");
}

// Over the ODBC data source and over the remote SQLite server ("*HOST:PORT") alike.
TEST_F(CollectWindowTest, CreatesTheTargetTableFromTheRows) {
    const std::string remoteDb = Temp.File("remote.db");
    // Creating some other table makes the database file exist before the server opens it, while
    // "Made" is still absent.
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", remoteDb, "create table Other (A integer)"}), 0);
    TSqliteServer server(remoteDb);
    // Port 0 lets the system choose a free port; Port() then tells which one goes into the data
    // source name.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    const struct {
        // An empty Dsn keeps the one of the document. File is the database behind the road, read
        // directly afterwards to see what arrived.
        std::string Dsn, File;
    } roads[] = {{"", Db}, {"*127.0.0.1:" + std::to_string(server.Port()), remoteDb}};
    for (const auto &road : roads) {
        SCOPED_TRACE(road.File);
        ClearRecordedMessages();
        TfrmCollectMain window;
        ASSERT_TRUE(window.OpenSettingFile(Temp.File("plant1.xml")));
        TGathererSettings s = window.SettingsFromWindow();
        if (!road.Dsn.empty())
            s.DSN = road.Dsn;
        s.Table = "Made";
        // M points at column 2, which the definition does not have. The table is made all the
        // same, as creating it takes the rows' names and types.
        s.Rows = {TimeFieldRow("T"), {"V", fkFloat, 1}, {"M", fkString, 2}};
        window.WindowFromSettings(s);
        window.CreateTable();
        // Asked before the table it made is dropped and made again.
        PushMessageBoxAnswer(IDOK);
        window.CreateTable();
        // "m" beside "M" is a duplicate without regard to case, so the third call must refuse
        // before it touches the table.
        s.Rows.push_back({"m", fkInteger, 3});
        window.WindowFromSettings(s);
        window.CreateTable();
        const auto messages = RecordedMessages();
        // One message from the first call, the question and the success from the second, the
        // refusal from the third.
        ASSERT_EQ(messages.size(), 4u) << (messages.empty() ? "" : messages.back().Text);
        EXPECT_EQ(messages[0].Text, "テーブル Made を作成しました");
        EXPECT_EQ(messages[1].Text, "指定したテーブル Made は既に存在します\r\n削除して再作成しますか？");
        EXPECT_EQ(messages[2].Text, "テーブル Made を作成しました");
        EXPECT_EQ(messages[3].Text, "フィールド名 m が重複しています");
        std::string out;
        ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", road.File, "select sql from sqlite_master where name = 'Made'"}, &out),
                  0);
        // The statement kept by SQLite still has three columns, so the refused third call left the
        // table alone. fkString has become VARCHAR(255).
        EXPECT_EQ(out, "CREATE TABLE Made (T DATETIME,V FLOAT,M VARCHAR(255))\n");
    }
}

// The SPC import of the window takes the source, the fields of the select list and their data
// types from the table's columns, over ODBC and over the remote SQLite server alike.
TEST_F(CollectWindowTest, TheSpcImportTakesTheFieldTypesFromTheTable) {
    const std::string remoteDb = Temp.File("remote.db");
    // Five columns of differing types, made identically in both databases, so that the two roads
    // can be held to the same expectations.
    const char *const table = "create table Spc (PT timestamp, A integer, B real, C varchar(10), D real)";
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", remoteDb, table}), 0);
    {
        TLocalODBC db;
        db.Connect("DRIVER=SQLite3;Database=" + Db);
        db.Exec(table, 0);
    }
    TSqliteServer server(remoteDb);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    for (const std::string &dsn : {Dsn, "*127.0.0.1:" + std::to_string(server.Port())}) {
        SCOPED_TRACE(dsn);
        // The select list has a #CRLF# mark in the middle, a lower-case "b" for the column B, and
        // five entries of which accCnt takes one off the end: D goes, and PT, A, b and C stay.
        Temp.Write("spc.xml", "<DIZODODAREVER><Props><DBDataSource>" + dsn +
                                  "</DBDataSource><DBName>u</DBName><DBPW>p</DBPW><DBTable>Spc</DBTable>"
                                  "<DBPTime>PT</DBPTime><DBSQL>SELECT PT, A, b,#CRLF# C, D FROM Spc</DBSQL>"
                                  "<accCnt>1</accCnt></Props></DIZODODAREVER>");
        TfrmCollectMain window;
        ASSERT_TRUE(window.OpenSettingFile(Temp.File("plant1.xml")));
        ASSERT_TRUE(window.ImportSpcSettings(Temp.File("spc.xml")));
        const TGathererSettings s = window.SettingsFromWindow();
        EXPECT_EQ(s.DSN, dsn);
        EXPECT_EQ(s.UID, "u");
        EXPECT_EQ(s.PWD, "p");
        EXPECT_EQ(s.Table, "Spc");
        ASSERT_EQ(s.Rows.size(), 4u) << "the last entry dropped by accCnt";
        EXPECT_EQ(s.Rows[0].Field, "PT");
        // The types come from the table: timestamp gives fkDatetime, integer fkInteger, real
        // fkFloat and varchar fkString. The XML says nothing of them.
        EXPECT_EQ(s.Rows[0].Type, fkDatetime);
        EXPECT_EQ(s.Rows[0].Index, 0);
        EXPECT_EQ(s.Rows[1].Type, fkInteger);
        EXPECT_EQ(s.Rows[2].Field, "b");
        EXPECT_EQ(s.Rows[2].Type, fkFloat) << "the column's name in any case";
        EXPECT_EQ(s.Rows[3].Type, fkString);
        EXPECT_EQ(s.Rows[3].Index, -1);
    }
    TfrmCollectMain window;
    // An existing, valid document of the collector itself is refused for its root element; the
    // next call covers a file that does not exist.
    EXPECT_FALSE(window.ImportSpcSettings(Temp.File("plant1.xml"))) << "not an SPC settings file";
    EXPECT_FALSE(window.ImportSpcSettings(Temp.File("missing.xml")));
}

TEST_F(CollectWindowTest, ADamagedDocumentOrAFailedSaveKeepsTheLastGoodSettings) {
    TfrmCollectMain window;
    ASSERT_TRUE(window.OpenSettingFile(Temp.File("plant1.xml")));
    const std::string good = Temp.Read("plant1.xml");
    // Cut short as a save that died half way leaves it, of another root, no XML at all.
    for (const std::string &bytes :
         {good.substr(0, good.size() / 2), std::string("<Other/>"), std::string("\x01\x02")}) {
        // The same file name is written with each of the three contents, so the path in the
        // message is the same each time and the content alone differs.
        Temp.Write("bad.xml", bytes);
        EXPECT_FALSE(window.OpenSettingFile(Temp.File("bad.xml")));
        EXPECT_EQ(RecordedMessages().back().Text.rfind(Temp.File("bad.xml") + "\n設定ファイルが不正です\n", 0), 0u)
            << RecordedMessages().back().Text;
        // A failed open must leave the path alone too. Were it changed to bad.xml, the next save
        // would put the good settings into the wrong file.
        EXPECT_EQ(window.Path(), Temp.File("plant1.xml"));
        EXPECT_EQ(window.SettingsFromWindow().DSN, Dsn);
        EXPECT_EQ(window.SettingsFromWindow().MonitoringTarget, "LOG");
    }
    ClearRecordedMessages();
    EXPECT_TRUE(window.QuerySaveChanges());
    EXPECT_TRUE(RecordedMessages().empty()) << "nothing changed";

    // A disk that fills while the document is written leaves the document as it was.
    TGathererSettings s = window.SettingsFromWindow();
    s.MonitoringTarget = "LOG2";
    window.WindowFromSettings(s);
    {
        // Allows 64 bytes per file, less than the document needs, so the write breaks off part
        // way. The limit ends with the block, before the reads and the second save.
        TFileSizeLimit full(64);
        EXPECT_FALSE(window.SaveSettingFile(Temp.File("plant1.xml")));
    }
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_EQ(RecordedMessages().back().Text.rfind(Temp.File("plant1.xml") + "\n設定ファイルの保存に失敗しました", 0),
              0u)
        << RecordedMessages().back().Text;
    // The old bytes are complete, so the document cannot have been cut and rewritten in place.
    EXPECT_EQ(Temp.Read("plant1.xml"), good);
    // The same save succeeds once there is room: the window has kept the unsaved "LOG2" through
    // the failure.
    EXPECT_TRUE(window.SaveSettingFile(Temp.File("plant1.xml")));
    TGathererSettings saved;
    ReadGathererSettings(Temp.Read("plant1.xml"), saved, UserPasswordProtector());
    EXPECT_EQ(saved.MonitoringTarget, "LOG2");
    // Neither the failed save nor the good one may leave a temporary file beside the document.
    for (const auto &entry : std::filesystem::directory_iterator(Temp.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(CollectWindowTest, ADamagedProgressIsSaidAndTheDocumentsMarkHolds) {
    const std::string progress = GathererProgressPath(Temp.File("plant1.xml"));
    // The folder may not exist yet, and opening an ofstream does not create it.
    std::filesystem::create_directories(std::filesystem::path(progress).parent_path());
    // Breaks off inside an attribute, so it is not well-formed. The unnamed stream closes at the
    // end of the statement, and the bytes are on file before the window opens the document.
    std::ofstream(progress, std::ios::binary) << "<KorSPCFieldLogGatherer><Collect LastTime=";
    TfrmCollectMain window;
    ASSERT_TRUE(window.OpenSettingFile(Temp.File("plant1.xml")));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_NE(RecordedMessages()[0].Text.find(progress), std::string::npos) << RecordedMessages()[0].Text;
    // The document was saved without a mark, so 0 and smAll are its own values: nothing of the
    // damaged file has been taken over.
    EXPECT_DOUBLE_EQ(window.LastMark(), 0);
    EXPECT_EQ(window.SettingsFromWindow().StartMode, smAll);
    // This file lies in the user's data folder and not in Temp, so it does not go away with the
    // test's folder.
    std::filesystem::remove(progress);
}

TEST(SpcImport, SelectListGivesTheFields) {
    TTempFolder temp;
    // The key file lies in the test's own folder, so the import is tried without the user's
    // protector.
    TPasswordProtector protector(temp.File("key"));
    const TSpcImport a = ReadSpcImport("<DIZODODAREVER><Props><DBDataSource>plant</DBDataSource><DBName>u</DBName>"
                                       "<DBPW>p</DBPW><DBTable>X</DBTable><DBPTime>PT</DBPTime>"
                                       "<DBSQL>select T, A,#CRLF# B, C FROM X where 1</DBSQL><accCnt>1</accCnt>"
                                       "</Props></DIZODODAREVER>",
                                       protector);
    EXPECT_EQ(a.DSN, "plant");
    EXPECT_EQ(a.PWD, "p");
    // The list ends at FROM, the #CRLF# mark vanishes, and of T, A, B, C the accCnt of 1 drops the
    // last.
    EXPECT_EQ(a.Fields, (std::vector<std::string>{"T", "A", "B"}));
    // Without accCnt nothing is dropped at the end, so A stays. With FROM cut away, the list has
    // to end at the end of the text.
    const TSpcImport b = ReadSpcImport("<DIZODODAREVER><Props><DBPTime>PT</DBPTime>"
                                       "<DBSQL>SELECT T, A --- B FROM X</DBSQL></Props></DIZODODAREVER>",
                                       protector);
    EXPECT_EQ(b.Fields, (std::vector<std::string>{"T", "A"})) << "everything after --- is dropped, FROM with it";
    EXPECT_THROW(ReadSpcImport("<KorSPCFieldLogGatherer/>", protector), EGathererSettings);
}

} // namespace
