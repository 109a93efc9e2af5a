// Cells of another workbook copied over the active sheet: values, formats, formulas that follow
// their new place and merged cells come along; the cells around stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"

namespace sheet {
namespace {

// Source keeps a 3 by 2 block on its second sheet. Target has "old" in B4:E8, one cell wider on
// each side than the destination C5:D7, so a copy that spills over shows up.
class XlsFileCopyCells : public ::testing::Test {
protected:
    XlsFileCopyCells() {
        Source.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
        Source.SetActiveSheet(2);
        TZvFormat bold = Source.FormatAt(0);
        bold.Font.Style |= 1;
        bold.Format = u"0.00";
        const int boldIndex = Source.AddFormat(bold);
        Source.WriteCellText(1, 1, -1, u"Tag");
        Source.WriteCellNumber(1, 2, boldIndex, 2.5);
        // B1 holds 2.5, so this formula gives 5.
        Source.WriteCellValue(2, 2, -1, TCellValue::FromFormula(TFormula::Create(u"=B1*2")));
        Source.WriteCellText(3, 1, -1, u"merged");
        Source.MergeCells(3, 1, 3, 2);
        // Leaves sheet 1 active, so the copy has to go by its sheet argument, 2, to find the
        // block.
        Source.SetActiveSheet(1);
        Target.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        for (int row = 4; row <= 8; ++row)
            for (int col = 2; col <= 5; ++col)
                Target.WriteCellText(row, col, -1, u"old");
    }

    std::u16string Shown(int row, int col) {
        TUIColor color;
        return Target.ReadCellAsDisplayText(1, row, col, color, -1).Text;
    }

    TXlsFile Source, Target;
};

TEST_F(XlsFileCopyCells, TheRangeLandsOverTheTargetCells) {
    Target.CopyCellsFromFile(Source, 2, TXlsCellRange::Create(1, 1, 3, 2), 5, 3);
    Target.Recalc(true);
    struct Case {
        int Row, Col;
        const char16_t *Shown;
    };
    // The first line is the copied block, the second its neighbours. C6 must turn empty: its
    // source cell A2 was never written, yet it still replaces "old".
    const std::vector<Case> cases = {
        {5, 3, u"Tag"}, {5, 4, u"2.50"}, {6, 3, u""},    {6, 4, u"5"},   {7, 3, u"merged"},
        {4, 3, u"old"}, {8, 3, u"old"},  {5, 2, u"old"}, {5, 5, u"old"}, {7, 5, u"old"},
    };
    for (const Case &c : cases) {
        // A failure in row 5, column 3 is traced as 503.
        SCOPED_TRACE(c.Row * 100 + c.Col);
        EXPECT_EQ(Shown(c.Row, c.Col), c.Shown);
    }
    int format;
    const TCellValue formula = Target.ReadCell(6, 4, format);
    ASSERT_EQ(formula.Kind, cvFormula);
    // The block moves 4 rows down and 2 columns right, so the relative B1 becomes D5.
    EXPECT_EQ(formula.RichText.Text, u"=D5*2");
    // The index is resolved in Target's own format list, so the bold font must have been carried
    // over with the cell.
    EXPECT_EQ(Target.FormatAt(Target.CellFormatIndex(5, 4)).Font.Style & 1, 1);
    EXPECT_EQ(Target.CellMergedBounds(7, 4), TXlsCellRange::Create(7, 3, 7, 4));
    EXPECT_EQ(Target.SheetCount(), 1);
}

TEST_F(XlsFileCopyCells, ABadSourceChangesNothing) {
    // Source has two sheets, so sheet 3 does not exist.
    EXPECT_NE(CoreErrorOf([&] { Target.CopyCellsFromFile(Source, 3, TXlsCellRange::Create(1, 1, 1, 1), 5, 3); }),
              -1);
    TMemoryWorkbook memory;
    EXPECT_EQ(AdapterErrorOf([&] { Target.CopyCellsFromFile(memory, 1, TXlsCellRange::Create(1, 1, 1, 1), 5, 3); }),
              29);
    // C5 is the first destination cell of both calls, checked after both have failed.
    EXPECT_EQ(Shown(5, 3), u"old");
}

} // namespace
} // namespace sheet
