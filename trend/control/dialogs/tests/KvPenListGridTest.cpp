// The pen grid of the trend list pen dialog: its columns and the ellipsis hook of a cell.
#include "trend/control/dialogs/KvPenListGrid.h"

#include "shared/services/widgets/MOStringGrid.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the grid through its factory with a recording callback, checks size, headers and button
// styles, then clicks one ellipsis button. The callback reads the cell's text and overwrites it
// through the reference, so a single click shows both directions.
TEST(PenListGrid, ColumnsAndEllipsis) {
    std::vector<std::string> calls;
    std::unique_ptr<TStringGrid> owner(CreatePenListGrid(nullptr, "SGrid", [&](int col, int row, std::string &text) {
        calls.push_back(std::to_string(col) + ":" + std::to_string(row) + ":" + text);
        text = "[TAG]";
    }));
    // The factory hands back the base type, so the cast is needed to reach the columns and the
    // button click.
    auto *grid = dynamic_cast<TMOStringGrid *>(owner.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->ColCount(), 8);
    EXPECT_EQ(grid->RowCount(), 17);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    TMOGridColumns &columns = *grid->GridColumns();
    const char *headers[] = {"線種", "Title", "RealTime", "DB1", "Unit", "Max", "Min", "小数点位置"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(columns[c]->Caption(), headers[c]);
    EXPECT_EQ(columns[1]->ButtonStyle(), cbsEllipsis);
    EXPECT_EQ(columns[2]->ButtonStyle(), cbsEllipsis);
    EXPECT_EQ(columns[7]->ButtonStyle(), cbsSpin);
    EXPECT_EQ(columns[7]->SpinButtonOption().MaxValue, 99);
    EXPECT_TRUE(grid->Options() & goEditing);

    grid->SetCells(2, 3, "old");
    // The click carries no coordinates and acts on the focused cell, here column 2, row 3.
    grid->FocusCell(2, 3);
    grid->DoEditBtnClick();
    EXPECT_EQ(calls, std::vector<std::string>{"2:3:old"});
    EXPECT_EQ(grid->Cells(2, 3), "[TAG]");
}

} // namespace
