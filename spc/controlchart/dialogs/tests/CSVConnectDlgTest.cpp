// The CSV source dialog driven headless: the preview of a short file, the column range keeping
// its order, the OK checks for files and addresses, and the axis kind showing the date check.
#include "spc/controlchart/dialogs/CSVConnectDlg.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Drives the dialog without a user. Run registers a handler, opens the dialog through DataFormat,
// and the handler types, presses OK and, if that was refused, presses Cancel. What the dialog
// accepted is then read from Name, Format and Accessories, which DataFormat receives, and what it
// complained about from the recorded messages.
class CSVConnect : public ::testing::Test {
protected:
    // The recorded messages and the driver's expectations are not members of the fixture, so a new
    // fixture object does not empty them. The column range starts as 2 to 5, which the range test
    // relies on.
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        Format.titolCheck = true;
        Format.DataStCol = 2;
        Format.DataFiCol = 5;
        Format.KeyCol = 1;
    }
    // Returns what DataFormat returned. The handler has to be registered before DataFormat is
    // called, because that call comes back only after the dialog has closed.
    bool Run(const std::function<void(TCSVConnectDlg &)> &act) {
        TDialogDriver::Expect<TCSVConnectDlg>([&](TCSVConnectDlg &d) {
            act(d);
            if (d.isVisible())
                TDialogDriver::Click(d, "OK");
            // Still visible after the OK click means OK was refused. Cancel then closes the
            // dialog, as DataFormat would otherwise not return.
            StayedOpen = d.isVisible();
            if (StayedOpen)
                TDialogDriver::Click(d, "Cancel");
        });
        TCSVConnectDlg dialog;
        return dialog.DataFormat(Name, Format, Accessories);
    }
    // Gives the latest message, or an empty text when none was recorded, so a case that expects no
    // warning can compare with "".
    std::string Warning() { return RecordedMessages().empty() ? "" : RecordedMessages().back().Text; }
    TTempFolder Temp;
    std::string Name;
    TCSVFormat Format;
    int Accessories = 2;
    bool StayedOpen = false;
};

// A cell without an item gives "-", which keeps it apart from a cell that holds an empty text.
std::string Cell(QTableWidget *grid, int row, int column) {
    QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().toStdString() : "-";
}

} // namespace

TEST_F(CSVConnect, PreviewShowsTheFirstLinesAndViewTwiceRestoresTheWidth) {
    // The lines end in CR LF, CR LF and a bare LF, so both endings are read in one file. The two
    // escaped bytes are one character in the grid, checked below.
    Temp.Write("three.csv", "time,a,b\r\n2031/01/05,1.5,\x83\x41\r\n2031/01/06,2.5,3\n");
    Name = Temp.File("three.csv");
    ASSERT_TRUE(Run([&](TCSVConnectDlg &d) {
        int width = d.width();
        d.TogglePreview();
        EXPECT_EQ(d.width(), width + 300);
        QTableWidget *grid = d.Preview();
        // One heading row and ten line rows, although the file has three lines.
        EXPECT_EQ(grid->rowCount(), 11);
        EXPECT_EQ(grid->columnCount(), 5) << "three fields and the fixed column and one more";
        // Row 0 holds the column numbers and column 0 is the fixed column, so line r, field c of
        // the file is found at Cell(grid, r, c).
        EXPECT_EQ(Cell(grid, 0, 0) + Cell(grid, 0, 1) + Cell(grid, 0, 2), "012");
        EXPECT_EQ(Cell(grid, 1, 1) + "|" + Cell(grid, 1, 3), "time|b");
        EXPECT_EQ(Cell(grid, 2, 3), "ア") << "lines are ANSI text";
        EXPECT_EQ(Cell(grid, 3, 2), "2.5");
        EXPECT_EQ(Cell(grid, 4, 1), "-") << "the preview stops at the end of the data";
        // A picture is written when the environment variable names a folder. The result is not
        // checked, so a failed rendering does not fail the test.
        if (const char *keep = std::getenv("KV_DIALOG_SNAPSHOTS"))
            TryRenderWidgetToPng(&d, std::string(keep) + "/csv-connect.png", nullptr);
        d.TogglePreview();
        EXPECT_EQ(d.width(), width);
        EXPECT_FALSE(d.Preview()->isVisible());
    }));
}

TEST_F(CSVConnect, PreviewStopsAtTheTenthLine) {
    std::string text;
    for (int i = 1; i <= 11; ++i)
        text += std::to_string(i) + "\n";
    Temp.Write("eleven.csv", text);
    Name = Temp.File("eleven.csv");
    ASSERT_TRUE(Run([&](TCSVConnectDlg &d) {
        d.TogglePreview();
        QTableWidget *grid = d.Preview();
        EXPECT_EQ(grid->rowCount(), 11);
        EXPECT_EQ(Cell(grid, 10, 1), "10");
    }));
}

TEST_F(CSVConnect, PreviewReadsUtf8AndLinesEndedByCrAsTheLoaderDoes) {
    // A bare CR ends each line here. If it were not taken as a line end, the whole file would land
    // in row 1 and the cells of rows 2 and 3 would be missing.
    Temp.Write("cr.csv", "time,a,b\r2031/01/05,1.5,ア\r2031/01/06,2.5,3\r");
    Name = Temp.File("cr.csv");
    ASSERT_TRUE(Run([&](TCSVConnectDlg &d) {
        d.TogglePreview();
        QTableWidget *grid = d.Preview();
        EXPECT_EQ(Cell(grid, 1, 1) + "|" + Cell(grid, 2, 3) + "|" + Cell(grid, 3, 2), "time|ア|2.5");
        // The CR that closes the last line does not start a fourth one.
        EXPECT_EQ(Cell(grid, 4, 1), "-");
    }));
}

// An http address is previewed from what its server answers; an answer that is no file says so
// and leaves the dialog widened, so that the next press narrows it.
TEST_F(CSVConnect, PreviewFetchesAWebAddress) {
    // Answers one path with two lines of data and every other path with status 404.
    TLoopbackHttp server([](const THttpSeen &seen) {
        return seen.Path == "/data.csv" ? TLoopbackHttp::Reply(200, "time,a\r\n2031/01/05,1.5\r\n")
                                        : TLoopbackHttp::Reply(404, "none");
    });
    // The loop variable is a std::string, so the comparison with "/data.csv" below compares text
    // and not pointers.
    for (const std::string path : {"/data.csv", "/gone.csv"}) {
        ClearRecordedMessages();
        Name = server.Base() + path;
        // OK is accepted for both addresses, including the one whose preview failed.
        ASSERT_TRUE(Run([&](TCSVConnectDlg &d) {
            const int width = d.width();
            d.TogglePreview();
            EXPECT_EQ(d.width(), width + 300) << path;
            QTableWidget *grid = d.Preview();
            if (path == "/data.csv") {
                EXPECT_TRUE(RecordedMessages().empty());
                EXPECT_EQ(Cell(grid, 1, 2) + "|" + Cell(grid, 2, 2), "a|1.5");
                EXPECT_EQ(Cell(grid, 3, 1), "-");
            } else {
                // A failed ASSERT leaves just this lambda, which is enough to protect the index
                // below. Run goes on and still closes the dialog.
                ASSERT_EQ(RecordedMessages().size(), 1u);
                EXPECT_EQ(RecordedMessages()[0].Text, "Cannot read " + Name);
                EXPECT_EQ(Cell(grid, 1, 1), "-");
            }
            d.TogglePreview();
            EXPECT_EQ(d.width(), width) << path;
        }));
    }
}

TEST_F(CSVConnect, ColumnRangeKeepsItsOrderAndTheAxisShowsTheDateCheck) {
    Temp.Write("data.csv", "1,2\n");
    Name = Temp.File("data.csv");
    ASSERT_TRUE(Run([](TCSVConnectDlg &d) {
        EXPECT_TRUE(d.Find<QWidget>("CkDate")->isVisible());
        // The range was 2 to 5. A first column of 7 pulls the last up to 7, and a last column of 3
        // then pulls the first down to 3: the field edited last wins and the other follows.
        TDialogDriver::SetText(d, "SpEdDataStCol", "7");
        EXPECT_EQ(TDialogDriver::Text(d, "SpEdDataFiCol"), "7");
        TDialogDriver::SetText(d, "SpEdDataFiCol", "3");
        EXPECT_EQ(TDialogDriver::Text(d, "SpEdDataStCol"), "3");
        TDialogDriver::SetText(d, "SpEdDataStCol", "4"); // one above the last
        EXPECT_EQ(TDialogDriver::Text(d, "SpEdDataFiCol"), "4");
        TDialogDriver::SetText(d, "SpEdDataFiCol", "3"); // one below the first
        EXPECT_EQ(TDialogDriver::Text(d, "SpEdDataStCol"), "3");
        // Index 1 is the lot axis: it hides the date check and comes back as bLotType.
        TDialogDriver::SetItemIndex(d, "RgAxis", 1);
        EXPECT_FALSE(d.Find<QWidget>("CkDate")->isVisible());
        TDialogDriver::SetText(d, "SpEdAccCnt", "4");
    }));
    // The last edit of the range left 3 in both fields, and that pair is what OK writes back.
    EXPECT_EQ(Format.DataStCol, 3);
    EXPECT_EQ(Format.DataFiCol, 3);
    EXPECT_TRUE(Format.bLotType);
    EXPECT_EQ(Accessories, 4);
}

TEST_F(CSVConnect, OkChecksTheFileButNotAWebAddress) {
    // The name typed, whether OK takes it, and the warning expected. An http address passes
    // without being looked up as a file, and although this test starts no server for it. An https
    // one is treated as a bad file name.
    struct {
        std::string Name;
        bool Accepted;
        const char *Warning;
    } cases[] = {
        {"", false, "CSVﾌｧｲﾙ名が設定されていません"},
        {"/no/such/file.csv", false, "CSVﾌｧｲﾙ名が不正です"},
        {"https://127.0.0.1:1/x.csv", false, "CSVﾌｧｲﾙ名が不正です"},
        {"http://127.0.0.1:1/x.csv", true, ""},
    };
    for (const auto &c : cases) {
        ClearRecordedMessages();
        // Both values are reset for every case, because an accepted case overwrites them and the
        // next one must start from known values.
        Name = "before";
        Accessories = 2;
        bool accepted = Run([&](TCSVConnectDlg &d) {
            TDialogDriver::SetText(d, "EdFileName", c.Name);
            // 9 is typed in refused cases too, so finding 2 afterwards proves that the typed value
            // was dropped.
            TDialogDriver::SetText(d, "SpEdAccCnt", "9");
        });
        EXPECT_EQ(accepted, c.Accepted) << c.Name;
        EXPECT_EQ(Warning(), c.Warning) << c.Name;
        EXPECT_EQ(Name, c.Accepted ? c.Name : "before");
        EXPECT_EQ(Accessories, c.Accepted ? 9 : 2) << "nothing is written back on Cancel";
    }
}
