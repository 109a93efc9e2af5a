// Shared formulas of package sheets read virtually: the ranges answer for every cell but their
// first, a later range wins, a range as large as the sheet costs one entry; a cell marked as maybe
// shared arrives as a formula with the shared tokens and its own stored value, others unchanged,
// and the next sheet starts without the ranges.
#include <gtest/gtest.h>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/records/BoundSheets.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {
namespace {

std::unique_ptr<TFormulaRecord> Formula(TMemoryWorkbook &book, const std::u16string &text) {
    return std::make_unique<TFormulaRecord>(0, 0, ParseCell(book, text), TSingleFormulaValue(), 0, false, nullptr);
}

TEST(SharedRanges, EveryCellButTheFirstTakesTheLatestRangesFormula) {
    TMemoryWorkbook book;
    auto first = Formula(book, u"=1"), second = Formula(book, u"=2");
    T2dCellList list;
    list.AddRange(TXlsCellRange::Create(0, 0, 9, 0), first.get());  // A1:A10
    list.AddRange(TXlsCellRange::Create(4, 0, 5, 3), second.get()); // A5:D6
    list.AddRange(TXlsCellRange::Create(20, 2, 20, 2), second.get()); // one cell: nothing to share
    list.AddRange(TXlsCellRange::Create(0, 0, MaxRowCount - 1, MaxColCount - 1), nullptr); // cleared below
    list.Clear();
    list.AddRange(TXlsCellRange::Create(0, 0, 9, 0), first.get());
    list.AddRange(TXlsCellRange::Create(4, 0, 5, 3), second.get());
    list.AddRange(TXlsCellRange::Create(20, 2, 20, 2), second.get());
    const struct {
        int Row, Col;
        const TFormulaRecord *Expected;
    } cases[] = {
        {0, 0, nullptr},      // the first range's own cell
        {1, 0, first.get()},  {9, 0, first.get()}, {10, 0, nullptr},
        {4, 0, first.get()},  // the second range's first cell keeps the first range's formula
        {5, 0, second.get()}, {4, 3, second.get()}, {5, 4, nullptr},
        {20, 2, nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(list.FormulaAt(c.Row, c.Col), c.Expected) << c.Row << ":" << c.Col;

    // The whole sheet as one range is one entry, not one a cell.
    list.AddRange(TXlsCellRange::Create(0, 0, MaxRowCount - 1, MaxColCount - 1), second.get());
    EXPECT_EQ(list.FormulaAt(MaxRowCount - 1, MaxColCount - 1), second.get());
    EXPECT_EQ(list.FormulaAt(0, 0), nullptr);
}

struct TRecordedEvents : IVirtualReadEvents {
    void RaiseStartReading(const std::vector<std::u16string> &, std::u16string &) override {}
    void RaiseCellRead(TVirtualCellReadEventArgs &args) override { Cells.push_back(args.Cell); }
    std::vector<TVirtualCellValue> Cells;
};

TEST(SharedRanges, AMarkedCellArrivesAsTheSharedFormulaWithItsOwnValue) {
    TMemoryWorkbook formulas;
    TWorkbook workbook;
    workbook.Globals().BoundSheets.AddLoadedSheet(TBoundSheetRecord::Create(0, u"Data", 0));
    workbook.FillWithEmptySheets(1);
    TRecordedEvents events;
    TVirtualReader reader(events, workbook);
    auto shared = Formula(formulas, u"=SUM(1,2)");
    shared->SetCachedValue(TSingleFormulaValue::FromNumber(3));
    reader.AddSharedRange(TXlsCellRange::Create(0, 1, 3, 1), shared.get()); // B1:B4

    std::uint32_t five = 0, seven = 0;
    ASSERT_TRUE(TryEncodeRk(5, five) && TryEncodeRk(7, seven));
    reader.AddVirtualCell(TCell::MakeInlineRk(1, 15, five), 1, true);  // B2, shared
    reader.AddVirtualCell(TCell::MakeInlineRk(2, 15, seven), 1, true); // C2, outside the range
    reader.AddVirtualCell(TCell::MakeInlineRk(1, 16, seven), 2, false); // B3, not marked
    reader.ClearSheetLists();
    reader.AddVirtualCell(TCell::MakeInlineRk(1, 15, five), 3, true); // B4 of the next sheet
    reader.FlushPending(1);

    ASSERT_EQ(events.Cells.size(), 4u);
    const TVirtualCellValue &b2 = events.Cells[0];
    EXPECT_EQ(b2.Row, 2);
    EXPECT_EQ(b2.Column, 2);
    EXPECT_EQ(b2.FormatIndex, 15);
    ASSERT_TRUE(b2.Value.IsFormula());
    EXPECT_EQ(b2.Value.AsFormula().Text, u"=SUM(1,2)");
    EXPECT_EQ(SingleFormulaValueToCellValue(b2.Value.FormulaResult).AsNumber(), 5);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(events.Cells[i].Value.IsFormula()) << i;
        EXPECT_EQ(events.Cells[i].Value.AsNumber(), i == 3 ? 5 : 7) << i;
    }
    // The shared formula itself is the reader's caller's, untouched.
    EXPECT_EQ(SingleFormulaValueToCellValue(shared->CurrentResult()).AsNumber(), 3);
}

} // namespace
} // namespace sheet
