// The summary grid of the server window over a running engine: columns from the column
// definitions, the document's sort order and header clicks, row colours and blinking, the
// summary line, the level lamp and the sound box colour, the point queries, and the window
// rendered offscreen.
#include "SummFixture.h"

#include "testing/TempFolder.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QImage>

#include <filesystem>

class SummGrid : public SummTest {
protected:
    void RaiseBoth(const std::function<void(TDataObject &)> &adjust = {}) {
        Tags(TwoPointTags);
        ASSERT_TRUE(StartWindow(TwoPoints(), adjust));
        Write("T1", 60);
        Write("T2", 70);
        WaitWindowSeen("T1", 60);
        WaitWindowSeen("T2", 70);
        ScanWindow(2000);
    }
    std::vector<std::string> Column(int internal) {
        std::vector<std::string> texts;
        for (int r = 1; r <= static_cast<int>(Window->Engine().fAlarmSumm->size()); ++r)
            texts.push_back(Window->GetInternalText(internal, r));
        return texts;
    }
    void ClickHeader(int col) {
        const TRect r = Window->MOStringGrid1->CellRect(col, 0);
        Window->MOStringGrid1MouseDown(r.Left + 4, r.Top + 4);
    }
};

TEST_F(SummGrid, ColumnsFollowTheVisibleDefinitions) {
    Tags(TwoPointTags);
    ASSERT_TRUE(StartWindow(TwoPoints(), [](TDataObject &d) {
        for (int n : {3, 4, 6, 7, 8, 9, 10, 11})
            d.fColsDef->Column(n).fVisible = "0";
        d.fColsDef->Column(2).fCaption = "状態";
        d.fColsDef->Column(2).fWidth = 77;
    }));
    TMOStringGrid &grid = *Window->MOStringGrid1;
    EXPECT_EQ(Window->fColIndex, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ((*grid.GridColumns())[2]->Caption(), "状態");
    EXPECT_EQ(grid.ColWidths(2), 77);
    EXPECT_EQ((*grid.GridColumns())[3]->ButtonStyle(), cbsCheckBox);
    EXPECT_TRUE((*grid.GridColumns())[3]->CanEdit());
    EXPECT_EQ((*grid.GridColumns())[1]->ButtonStyle(), cbsSimple);
    // The first scan made no sort keys before the start ended; now they exist.
    ASSERT_TRUE(Window->Engine().fSortList);
    // Both rows normal and unacknowledged: the summary line holds the three captions.
    const std::string line = Window->Edit1->Text();
    EXPECT_EQ(line.rfind(grid.GridColumns()->GetItems(1)->Caption() + ": Tank A   状態: ", 0), 0u) << line;
    EXPECT_NE(line.find(": 未   "), std::string::npos) << line;
}

TEST_F(SummGrid, DocumentOrderHeaderClicksAndTheCornerCell) {
    RaiseBoth();
    // Status, then unacknowledged first, then level descending, then raise time descending.
    EXPECT_EQ(Column(TFormSummWindow::scPoint), (std::vector<std::string>{"Tank B", "Tank A"}));
    Window->MOStringGrid1CheckCellClick(5, true, 1);
    EXPECT_EQ(Column(TFormSummWindow::scPoint), (std::vector<std::string>{"Tank A", "Tank B"}));
    // The point column: ascending, then descending; the corner restores the document's keys.
    ClickHeader(1);
    EXPECT_EQ(*Window->Engine().fSortList, std::vector<int32_t>{1});
    EXPECT_EQ(Column(TFormSummWindow::scPoint), (std::vector<std::string>{"Tank A", "Tank B"}));
    ClickHeader(1);
    EXPECT_EQ(*Window->Engine().fSortList, std::vector<int32_t>{-1});
    EXPECT_EQ(Column(TFormSummWindow::scPoint), (std::vector<std::string>{"Tank B", "Tank A"}));
    const TRect corner = Window->MOStringGrid1->CellRect(0, 0);
    Window->MOStringGrid1MouseDown(corner.Left + 4, corner.Top + 4);
    EXPECT_EQ(*Window->Engine().fSortList, (std::vector<int32_t>{2, 5, -4, -6}));
    EXPECT_EQ(Column(TFormSummWindow::scPoint), (std::vector<std::string>{"Tank A", "Tank B"}));
}

TEST_F(SummGrid, ValueColumnsSortByTheirNumbers) {
    RaiseBoth();
    TPointList &points = *Window->Engine().fPointList;
    TPointItem1 &a = points[0], &b = points[1];
    ASSERT_EQ(a.fComment, "Tank A");
    // As texts "10" comes before "9"; as numbers it does not.
    a.fSummV.fdblE0 = 10;
    a.fSummV.fVal1 = "10";
    a.fSummV.fdblR0 = 1;
    b.fSummV.fdblE0 = 9;
    b.fSummV.fVal1 = "9";
    b.fSummV.fdblR0 = 2;
    const auto column = [&](int internal) {
        return static_cast<int>(std::find(Window->fColIndex.begin(), Window->fColIndex.end(), internal) -
                                Window->fColIndex.begin()) + 1;
    };
    ClickHeader(column(TFormSummWindow::scErrVal));
    EXPECT_EQ(Column(TFormSummWindow::scPoint), (std::vector<std::string>{"Tank B", "Tank A"}));
    ClickHeader(column(TFormSummWindow::scRVal));
    EXPECT_EQ(Column(TFormSummWindow::scPoint), (std::vector<std::string>{"Tank A", "Tank B"}));
}

TEST_F(SummGrid, CellTextsAndPointQueries) {
    RaiseBoth();
    EXPECT_EQ(Window->GetPointCount(), 2);
    EXPECT_EQ(Window->GetErrorCount(), 2);
    std::string text;
    int level = 0;
    bool isLevel = false;
    ASSERT_TRUE(Window->GetPointStatus(0, 0, text, level, isLevel));
    EXPECT_EQ(text, "Tank A");
    ASSERT_TRUE(Window->GetPointStatus(0, 1, text, level, isLevel));
    EXPECT_EQ(text, "1");
    ASSERT_TRUE(Window->GetPointStatus(1, 3, text, level, isLevel));
    EXPECT_EQ(text, "Alarm");
    ASSERT_TRUE(Window->GetPointStatus(1, 4, text, level, isLevel));
    EXPECT_TRUE(isLevel);
    EXPECT_EQ(level, 3);
    ASSERT_TRUE(Window->GetPointStatus(0, 10, text, level, isLevel));
    EXPECT_EQ(text, "60.0");
    ASSERT_TRUE(Window->GetPointStatus(0, 6, text, level, isLevel));
    EXPECT_EQ(text.size(), 19u) << text; // "YYYY/MM/DD HH:NN:SS"
    ASSERT_TRUE(Window->GetPointStatus(0, 7, text, level, isLevel));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(Window->GetPointStatus(2, 0, text, level, isLevel));
    EXPECT_FALSE(Window->GetPointStatus(0, 12, text, level, isLevel));
    // Grid texts: status through the document's texts, level captions, the check column.
    EXPECT_EQ(Window->GetInternalText(TFormSummWindow::scStatus1, 1), "発生中");
    EXPECT_EQ(Window->GetInternalText(TFormSummWindow::scLevel, 1), "Alarm");
    EXPECT_EQ(Window->GetInternalText(TFormSummWindow::scAck, 1), "0");
    EXPECT_EQ(Window->GetInternalText(TFormSummWindow::scCV, 1), "70.0");
    EXPECT_EQ(Window->GetInternalText(TFormSummWindow::scPoint, 0), "");
    EXPECT_EQ(Window->GetInternalText(TFormSummWindow::scPoint, 3), "");
}

// The summary line fills the panel to 10 pixels before its right edge, and is 20 wide when
// that leaves 10 or less.
TEST_F(SummGrid, SummaryLineWidthFollowsThePanel) {
    Tags(TwoPointTags);
    ASSERT_TRUE(StartWindow(TwoPoints()));
    const int left = Window->Edit1->x();
    const struct {
        int Panel, Line;
    } cases[] = {{left + 100, 90}, {left + 21, 11}, {left + 20, 20}, {left, 20}};
    for (const auto &c : cases) {
        Window->Panel1->resize(c.Panel, Window->Panel1->height());
        Window->Panel1Resize();
        EXPECT_EQ(Window->Edit1->width(), c.Line) << c.Panel;
    }
}

// The sound box's font is white up to a colour whose red, green and blue add up to 500: level 3
// leads with a sum of 500, then, once its point is acknowledged, level 2 with 501.
TEST_F(SummGrid, SoundBoxFontTurnsBlackAboveAColourSumOf500) {
    RaiseBoth([](TDataObject &d) {
        d.fLevelDef->data[3].COLOR = TColor(0x00FAFA);
        d.fLevelDef->data[2].COLOR = TColor(0x00FAFB);
    });
    ASSERT_EQ(Window->Engine().fLevelNACK, 3);
    EXPECT_NE(Window->ComboBox1->styleSheet().indexOf("color: #ffffff"), -1)
        << Window->ComboBox1->styleSheet().toStdString();
    Window->MOStringGrid1CheckCellClick(5, true, 1);
    ASSERT_EQ(Window->Engine().fLevelNACK, 2);
    EXPECT_NE(Window->ComboBox1->styleSheet().indexOf("color: #000000"), -1)
        << Window->ComboBox1->styleSheet().toStdString();
}

TEST_F(SummGrid, LampAndSoundBoxTakeTheLevelColours) {
    RaiseBoth();
    EXPECT_EQ(Window->Engine().fLevel0, 3);
    EXPECT_EQ(Window->fShapeColor, TColor(255));
    EXPECT_EQ(Window->Engine().fLevelNACK, 3);
    // Red (sum 255) takes a white font.
    EXPECT_NE(Window->ComboBox1->styleSheet().indexOf("color: #ffffff"), -1)
        << Window->ComboBox1->styleSheet().toStdString();
    // Once the level-3 point is acknowledged the level-2 point's yellow leads; its font is black.
    Window->MOStringGrid1CheckCellClick(5, true, 1);
    EXPECT_EQ(Window->Engine().fLevelNACK, 2);
    EXPECT_NE(Window->ComboBox1->styleSheet().indexOf("color: #000000"), -1);
    // The summary line shows "済" for the acknowledged first row.
    ClickHeader(1);
    ClickHeader(1);
    EXPECT_NE(Window->Edit1->Text().find(": 済   "), std::string::npos) << Window->Edit1->Text();
}

TEST_F(SummGrid, RowColoursBlinkAndIncompleteRulesAreNeverUsed) {
    RaiseBoth([](TDataObject &d) {
        TColorDef1 *unused = d.fColorDef->Add();
        *unused = TColorDef1{"*", "", "*", 0, true, true, true, true, "", "", clBlue, clBlue, 0};
        TColorDef1 *raised = d.fColorDef->Add();
        *raised = TColorDef1{"Tank ?", "*", "0", 3, true, false, false, false, "", "", clWhite, clRed, 1};
    });
    TColor color, bk;
    bool blink = false;
    ASSERT_TRUE(Window->GetRowColors(0, color, blink, bk)); // Tank B, level 3
    EXPECT_EQ(color, clWhite);
    EXPECT_EQ(bk, clRed);
    EXPECT_TRUE(blink);
    EXPECT_FALSE(Window->GetRowColors(1, color, blink, bk)); // level 2 is below the rule
    EXPECT_EQ(color, clBlack);
    EXPECT_EQ(bk, clWhite);
    const bool phase = Window->fbRevColor;
    Window->Timer2Timer();
    EXPECT_NE(Window->fbRevColor, phase);
    // The blinking row's colours swap with the phase in the drawn grid.
    Window->resize(700, 240);
    Window->show();
    const TRect cell = Window->MOStringGrid1->CellRect(1, 1);
    const auto pixel = [&] {
        const QImage image = Window->MOStringGrid1->viewport()->grab().toImage();
        return image.pixelColor(cell.Right - 3, cell.Top + 3);
    };
    const QColor first = pixel();
    Window->Timer2Timer();
    const QColor second = pixel();
    EXPECT_NE(first, second);
    EXPECT_TRUE((first == QColor(Qt::red) && second == QColor(Qt::white)) ||
                (first == QColor(Qt::white) && second == QColor(Qt::red)));
}

TEST_F(SummGrid, RendersTheWindowWithEvents) {
    RaiseBoth([](TDataObject &d) {
        TColorDef1 *raised = d.fColorDef->Add();
        *raised = TColorDef1{"*", "*", "0", 3, true, false, false, false, "", "", clWhite, clRed, 0};
    });
    Window->resize(900, 200);
    Window->show();
    const QImage image = Window->grab().toImage();
    if (const std::string folder = PictureFolder("events-png"); !folder.empty()) {
        ASSERT_TRUE(image.save(QString::fromStdString(folder + "/summ-window.png")));
    }
    // The level lamp in the header is red (level 3).
    const QPoint lamp = Window->Shape1->mapTo(Window.get(), QPoint(8, 8));
    EXPECT_EQ(image.pixelColor(lamp), QColor(Qt::red));
}
