// The real-time pen dialog: grid fill and store, invalid numbers, the graph mode of a 0..0
// scale, read-only columns and picked tag names flowing into the rows below.
#include "trend/monitor/KvChart9.h"

#include "platform/ui/Snapshot.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvSeriesAttributes.h"
#include "trend/monitor/KvChartE.h"

#include "shared/services/widgets/MOGridColumn.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Drives the pen dialog without a user: a TSerAttrs table keyed by pen number goes into the grid
// with FillGrid, cells change through SetCell, PlaceTagNames or the "..." buttons, and the result
// is read from the grid or, after StoreGrid, from the table. Cells are addressed column first,
// then row, and row n holds pen n. The fixture's pickers take their answers from environment
// variables, which must be set before the button call that asks for them.
TEST(KvChartD9, FillsAndStoresThePenTable) {
    TSerAttrs pens;
    pens[1].KvTagName = "Tank1.Level";
    pens[1].Caption = "Level";
    pens[1].minValue0 = 0.5;
    pens[1].maxValue0 = 250;
    pens[1].groupName = "T1";
    pens[1].colName = "V1";
    pens[1].Zerop = 2;
    pens[2].FGrapMode = 3;
    pens[3].FGrapMode = 3;
    TKvChartD9 dialog;
    dialog.FillGrid(pens);
    EXPECT_EQ(dialog.Cell(1, 1), "Tank1.Level");
    EXPECT_EQ(dialog.Cell(5, 1), "0.5");
    EXPECT_EQ(dialog.Cell(6, 1), "250");
    EXPECT_EQ(dialog.Cell(7, 1), "T1");
    EXPECT_EQ(dialog.Cell(9, 1), "2");
    // The sample column is fixed; the database names cannot be edited.
    EXPECT_EQ(dialog.SGrid->FixedCols(), 1);
    EXPECT_FALSE((*dialog.SGrid->GridColumns())[7]->CanEdit());
    EXPECT_FALSE((*dialog.SGrid->GridColumns())[8]->CanEdit());
    EXPECT_TRUE((*dialog.SGrid->GridColumns())[1]->CanEdit());
    EXPECT_EQ((*dialog.SGrid->GridColumns())[9]->Caption(), "小数点位置");

    // The blanks at the end do not survive StoreGrid: the pen gets "[A]+[B]".
    dialog.SetCell(2, 1, "[A]+[B]  ");
    // Exponent notation is accepted. The -100 goes into both minValue0 and MinValueC, and the
    // untouched 250 reaches MaxValueC.
    dialog.SetCell(5, 1, "-1e2");
    dialog.SetCell(7, 1, "changed"); // not written back
    dialog.SetCell(5, 2, "0");
    dialog.SetCell(6, 2, "abc"); // not a number: 0, so 0..0
    dialog.SetCell(9, 2, "x");
    // Pen 3 is the counterpart of pen 2: both start in graph mode 3, but a scale of 0..1 keeps it,
    // while 0..0 sets it back to 1.
    dialog.SetCell(5, 3, "0");
    dialog.SetCell(6, 3, "1");
    dialog.StoreGrid(pens);
    EXPECT_EQ(pens[1].KvExp, "[A]+[B]");
    EXPECT_EQ(pens[1].minValue0, -100);
    EXPECT_EQ(pens[1].MinValueC, -100);
    EXPECT_EQ(pens[1].MaxValueC, 250);
    EXPECT_EQ(pens[1].groupName, "T1");
    EXPECT_EQ(pens[2].maxValue0, 0);
    EXPECT_EQ(pens[2].FGrapMode, 1);
    EXPECT_EQ(pens[2].Zerop, 0);
    EXPECT_EQ(pens[3].FGrapMode, 3);
}

TEST(KvChartD9, CancelLeavesTheTableAlone) {
    TSerAttrs pens;
    pens[4].Caption = "keep";
    TKvChartD9 dialog;
    EXPECT_FALSE(dialog.DoEDit(pens)); // offscreen: closed as cancel
    EXPECT_EQ(pens[4].Caption, "keep");
}

TEST(KvChartD9, PickedNamesFillTheRowsBelowWhileTheyLast) {
    TSerAttrs pens;
    TKvChartD9 dialog;
    dialog.FillGrid(pens);
    // Row 15 is the last but one, so only two of the three names find a row: the count of 17
    // includes the title row, and "C.3" is dropped without adding a row. The blank after "A.1" is
    // cut.
    dialog.PlaceTagNames(15, "A.1 \nB.2\nC.3\n");
    if (const char *out = std::getenv("KV_PEN_DIALOG_SNAPSHOT")) {
        dialog.m_pSer = &pens;
        RenderWidgetToPng(&dialog, out);
    }
    EXPECT_EQ(dialog.Cell(1, 15), "A.1");
    EXPECT_EQ(dialog.Cell(1, 16), "B.2");
    EXPECT_EQ(dialog.SGrid->RowCount(), 17);
}

} // namespace

namespace {

// The "..." buttons through the core API stand-in, with scripted picker answers.
class PenPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Temp.Write("tags.csv", "name,type,value\nA.1,double,1\nB.2,double,2\nC.3,double,3\n");
        // The environment belongs to the whole process, so TearDown takes these settings out again
        // before another test runs.
        setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
        unsetenv("KORVANE_TAGSERVER");
    }
    void TearDown() override {
        unsetenv("KORVANE_TAGFILE");
        unsetenv("KORVANE_TAGSEL_ANSWER");
        unsetenv("KORVANE_EXPBUILDER_ANSWER");
    }
    TTempFolder Temp;
};

TEST_F(PenPickerTest, TagPickerFillsTheRowsBelowAndTheBuilderTheExpression) {
    TSerAttrs pens;
    TKvChartD9 dialog;
    dialog.FillGrid(pens);
    setenv("KORVANE_TAGSEL_ANSWER", "A.1|B.2|C.3", 1);
    // The cell's own button: three names from pen 15 fill pens 15 and 16.
    dialog.SGrid->SetCol(1);
    dialog.SGrid->SetRow(15);
    dialog.SGrid->DoEditBtnClick();
    EXPECT_EQ(dialog.Cell(1, 15), "A.1");
    EXPECT_EQ(dialog.Cell(1, 16), "B.2");
    setenv("KORVANE_EXPBUILDER_ANSWER", "[A.1]*2  ", 1);
    dialog.EditButton(2, 1);
    EXPECT_EQ(dialog.Cell(2, 1), "[A.1]*2");
    // An empty answer must leave the cell as it was, not clear the expression.
    setenv("KORVANE_EXPBUILDER_ANSWER", "", 1); // cancelled
    dialog.EditButton(2, 1);
    EXPECT_EQ(dialog.Cell(2, 1), "[A.1]*2");
}

TEST_F(PenPickerTest, EditorRealtimeButtonStoresTheBuiltExpression) {
    TKvChartDE editor;
    editor.SetRow(0, {"t", "", "[old]", "", "", "", "", ""});
    // BuildRealtime works on the current row, so a cell has to be current before the call.
    editor.NiceGrid1->setCurrentCell(0, 0);
    setenv("KORVANE_EXPBUILDER_ANSWER", "[A.1]+[B.2]", 1);
    editor.BuildRealtime();
    EXPECT_EQ(editor.Row(0)[2], "[A.1]+[B.2]");
}

} // namespace
