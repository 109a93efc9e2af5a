// Conditional formats following their cells: rows and columns inserted, deleted and moved shift,
// split and drop the ranges, and the rules' formulas keep pointing at the same cells.
#include <gtest/gtest.h>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/workbook/condfmt/ConditionalFormatList.h"

namespace sheet {
namespace {

// Builds lists of conditional formats in memory, runs one insert, delete, move or copy on them,
// and compares what is left with literal text. RangesText turns a format's ranges into that text,
// and TOp picks the list method that a table row exercises. Formulas are parsed relative to A1 and
// printed at a chosen cell, so a wrong shift shows up as a different reference. Two further tests
// cover the offsetting of a rule's formulas and the copying of a list to another sheet.
enum TOp { opInsert, opDelete, opMove };

// Writes each range as top,left:bottom,right with 0-based numbers, so B2:B5 becomes "1,1:4,1".
// Ranges are joined by a blank in the order the list returns them, which makes the expected
// strings depend on that order.
std::string RangesText(const TConditionalFormatDXF &format) {
    std::string out;
    for (const TXlsCellRange &r : format.Ranges->GetCellRanges(false)) {
        if (!out.empty())
            out += " ";
        out += std::to_string(r.Top) + "," + std::to_string(r.Left) + ":" + std::to_string(r.Bottom) + "," +
               std::to_string(r.Right);
    }
    return out;
}

TEST(CondFmtRangeOps, RulesMoveWithTheirCells) {
    // For inserts and deletes, rows and cols count repeats of the area: an area of two rows with
    // rows 1 shifts the cells below by two. For a move they are the target row and column, so 9,5
    // means F10. The mode is read for inserts alone.
    struct Case {
        const char *name;
        TOp op;
        TXlsCellRange area; // 0-based
        int rows, cols, mode;
        const char *ranges;  // of the format, 0-based rows,cols
        const char *formula; // at the format's first cell
        const char *threshold;
    } cases[] = {
        {"rows inserted above the format and below D1", opInsert, TXlsCellRange::Create(1, 0, 2, 16383), 1, 0, 2,
         "3,1:6,1", "=B4>$D$1", "=$D$1+1"},
        {"rows inserted above D1", opInsert, TXlsCellRange::Create(0, 0, 1, 16383), 1, 0, 2, "3,1:6,1", "=B4>$D$3",
         "=$D$3+1"},
        {"a column inserted before the format", opInsert, TXlsCellRange::Create(0, 0, 1048575, 0), 0, 1, 3, "1,2:4,2",
         "=C2>$E$1", "=$E$1+1"},
        {"cells of column B shifted down", opInsert, TXlsCellRange::Create(0, 1, 0, 1), 1, 0, 4, "2,1:5,1", "=B3>$D$1",
         "=$D$1+1"},
        {"cells of column C shifted down leave B alone", opInsert, TXlsCellRange::Create(0, 2, 0, 2), 1, 0, 4,
         "1,1:4,1", "=B2>$D$1", "=$D$1+1"},
        {"rows inside the format deleted", opDelete, TXlsCellRange::Create(2, 0, 3, 255), 1, 0, 0, "1,1:2,1",
         "=B2>$D$1", "=$D$1+1"},
        {"the row of D1 deleted", opDelete, TXlsCellRange::Create(0, 0, 0, 255), 1, 0, 0, "0,1:3,1", "=B1>#REF!",
         "=#REF!+1"},
        {"part of the format moved away", opMove, TXlsCellRange::Create(1, 1, 2, 1), 9, 5, 0, "9,5:10,5 3,1:4,1",
         "=B4>$D$1", "=$D$1+1"},
        {"D1 moved", opMove, TXlsCellRange::Create(0, 3, 0, 3), 7, 7, 0, "1,1:4,1", "=B2>$H$8", "=$H$8+1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryWorkbook book(1);
        TConditionalFormatRules rules;
        auto rule = std::make_unique<TConditionalFormatRuleDXF>(cfkExpression, false, 1, -1, u"");
        rule->Formula1 = ParseCell(book, u"=A1>$D$1", 0, 0, true); // at B2 this is B2>$D$1
        auto bar = std::make_unique<TConditionalFormatRuleDXF>(cfkDataBar, false, 2, -1, u"");
        bar->DataBar = std::make_unique<TConditionalFormatDefDataBarDXF>();
        auto upper = std::make_unique<TConditionalFormatValueObjectDXF>();
        // A threshold formula sits deeper than the rule's own formulas, inside the data bar's
        // value objects. It has to follow D1 as well: when D1 moves to H8, it must read =$H$8+1.
        upper->ValueType = cfvoFormula;
        upper->Formula = ParseCell(book, u"=$D$1+1");
        bar->DataBar->Values.Add(std::move(upper));
        rules.push_back(std::move(rule));
        rules.push_back(std::move(bar));
        auto ranges = std::make_unique<TRangeValuesList>(TRangeListSettings::ConditionalFormat());
        ranges->Add(std::make_unique<TExcelRange>(1, 1, 4, 1)); // B2:B5
        TConditionalFormatDXFList list;
        list.AddRules(false, std::move(rules), std::move(ranges));
        TTokenSheetInfo tokens;
        tokens.InsSheet = tokens.SourceFormulaSheet = tokens.DestFormulaSheet = 0;
        switch (c.op) {
        case opInsert:
            // Some areas overlap the format, such as rows 1 to 2 over B2:B5, yet the expected
            // ranges show a pure shift to 3,1:6,1 with no copy left in the inserted rows.
            list.InsertAndCopyRange(c.area, c.area.Top, c.area.Left, c.rows, c.cols, c.mode, 2, tokens, nullptr);
            break;
        case opDelete:
            list.DeleteRange(c.area, c.rows, c.cols, tokens, nullptr);
            break;
        case opMove:
            list.MoveRange(c.area, c.rows, c.cols, tokens, nullptr);
            break;
        }
        ASSERT_EQ(list.Count(), 1);
        const TConditionalFormatDXF &format = list.Items(0);
        EXPECT_EQ(RangesText(format), c.ranges);
        // Relative references are kept as offsets, so the text depends on the cell it is printed
        // at. After part of the format moves to F10:F11, the bounds still start at row 3, column
        // 1, and the formula reads B4 there.
        EXPECT_EQ(Utf8(Text(book, *format.Rules[0]->Formula1, format.Bounds.R1, format.Bounds.C1)), c.formula);
        EXPECT_EQ(Utf8(Text(book, *format.Rules[1]->DataBar->Values.ItemAt(0).Formula)), c.threshold);
    }
}

TEST(CondFmtRangeOps, CopiesOfRankedCellsPastedAwayGetTheirOwnFormat) {
    // A rank or an average depends on the whole set of cells, so a pasted copy must become a
    // format of its own, listed before the original. In the third case the copy takes rows 1 to 4
    // and pushes the original down to 5 to 8. A cellIs rule judges a cell by itself, so its copy
    // just adds a range.
    struct Case {
        const char *name;
        int kind;
        TXlsCellRange source; // 0-based
        int destRow, destCol, rows, cols, insertMode;
        const char *formats; // each format's ranges, in list order, "|" between formats
    } cases[] = {
        {"top 10 copied beside", cfkTopN, TXlsCellRange::Create(1, 1, 4, 1), 1, 3, 0, 1, 1, "1,3:4,3|1,1:4,1"},
        {"top 10 copied below", cfkTopN, TXlsCellRange::Create(1, 1, 4, 1), 10, 1, 1, 0, 0, "10,1:13,1|1,1:4,1"},
        {"above average inserted at its own first row", cfkAboveAverage, TXlsCellRange::Create(1, 0, 4, 16383), 1, 0, 1,
         0, 2, "1,1:4,1|5,1:8,1"},
        {"top 10 copied from cells outside it", cfkTopN, TXlsCellRange::Create(7, 1, 8, 1), 10, 1, 1, 0, 0, "1,1:4,1"},
        {"a plain rule joins its copies", cfkCellIs, TXlsCellRange::Create(1, 1, 4, 1), 1, 3, 0, 1, 1,
         "1,1:4,1 1,3:4,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryWorkbook book(1);
        TConditionalFormatRules rules;
        rules.push_back(std::make_unique<TConditionalFormatRuleDXF>(c.kind, false, 1, -1, u""));
        auto ranges = std::make_unique<TRangeValuesList>(TRangeListSettings::ConditionalFormat());
        ranges->Add(std::make_unique<TExcelRange>(1, 1, 4, 1)); // B2:B5
        TConditionalFormatDXFList list;
        list.AddRules(false, std::move(rules), std::move(ranges));
        TTokenSheetInfo tokens;
        tokens.InsSheet = tokens.SourceFormulaSheet = tokens.DestFormulaSheet = 0;
        list.InsertAndCopyRange(c.source, c.destRow, c.destCol, c.rows, c.cols, c.insertMode, 0, tokens, nullptr);
        std::string got;
        for (int i = 0; i < list.Count(); ++i)
            got += (i ? "|" : "") + RangesText(list.Items(i));
        EXPECT_EQ(got, c.formats);
        list.NormalizePriorities();
        // The cases that end with one format have no second priority to compare. With two, the
        // copy must rank directly before the original once priorities are normalised.
        if (list.Count() == 2) {
            EXPECT_EQ(list.Items(0).Rules[0]->Priority + 1, list.Items(1).Rules[0]->Priority);
        }
    }
}

TEST(CondFmtRangeOps, FormatsWhoseCellsAreAllDeletedGo) {
    TMemoryWorkbook book(1);
    TConditionalFormatDXFList list;
    for (int col : {1, 3}) {
        TConditionalFormatRules rules;
        rules.push_back(std::make_unique<TConditionalFormatRuleDXF>(cfkContainsBlanks, false, 1, -1, u""));
        auto ranges = std::make_unique<TRangeValuesList>(TRangeListSettings::ConditionalFormat());
        ranges->Add(std::make_unique<TExcelRange>(1, col, 4, col));
        list.AddRules(false, std::move(rules), std::move(ranges));
    }
    TTokenSheetInfo tokens;
    tokens.InsSheet = tokens.SourceFormulaSheet = tokens.DestFormulaSheet = 0;
    // Removes the whole of column B. The format on B2:B5 loses its last cell and must leave the
    // list, while the one on D2:D5 moves one column left to 1,2:4,2.
    list.DeleteRange(TXlsCellRange::Create(0, 1, 1048575, 1), 0, 1, tokens, nullptr);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(RangesText(list.Items(0)), "1,2:4,2");
}

TEST(CondFmtRangeOps, FormulasWrittenForTheFirstCellAreOffsetToTheSheetsFirstCell) {
    TMemoryWorkbook book(1);
    TConditionalFormatRuleDXF rule(cfkCellIs, false, 1, -1, u"");
    rule.Formula1 = ParseCell(book, u"=C3*2", 0, 0, true); // as read for a format starting at C3
    rule.Formula2 = ParseCell(book, u"=$A$1", 0, 0, true);
    // C3 was parsed from A1 and so is stored as two rows and two columns away. Adding -2 to both
    // makes it the cell itself: C3 at row 2, column 2, and D5 at row 4, column 3. The absolute
    // $A$1 must not change.
    rule.OffsetFormulas(-2, -2);
    EXPECT_EQ(Utf8(Text(book, *rule.Formula1, 2, 2)), "=C3*2");
    EXPECT_EQ(Utf8(Text(book, *rule.Formula1, 4, 3)), "=D5*2");
    EXPECT_EQ(Utf8(Text(book, *rule.Formula2, 4, 3)), "=$A$1");
}

TEST(CondFmtRangeOps, CopiesForAnotherSheetAreDeepAndTakeTheIds) {
    TMemoryWorkbook book(2);
    TConditionalFormatRules rules;
    auto rule = std::make_unique<TConditionalFormatRuleDXF>(cfkIconSet, false, 3, 4, u"{id}");
    rule->IconSet = std::make_unique<TConditionalFormatDefIconSetDXF>();
    auto v = std::make_unique<TConditionalFormatValueObjectDXF>();
    v->ValueType = cfvoFormula;
    v->Formula = ParseCell(book, u"=$B$1");
    rule->IconSet->Values.Add(std::move(v));
    rule->IconSet->IconSetKind = 7;
    rules.push_back(std::move(rule));
    auto ranges = std::make_unique<TRangeValuesList>(TRangeListSettings::ConditionalFormat());
    ranges->Add(std::make_unique<TExcelRange>(0, 0, 5, 0));
    TConditionalFormatDXFList source, copy;
    source.AddRules(false, std::move(rules), std::move(ranges));
    TTokenSheetInfo info;
    info.InsSheet = info.DestFormulaSheet = 1;
    info.SourceFormulaSheet = 0;
    // The callback translates format ids between workbooks, here 4 to 14. The rule's Id is handed
    // over rather than shared, so the source's Id is empty afterwards.
    copy.CopyFrom(source, info, [](int dxf) { return dxf + 10; });
    ASSERT_EQ(copy.Count(), 1);
    const TConditionalFormatRuleDXF &got = *copy.Items(0).Rules[0];
    EXPECT_EQ(got.DxfId, 14);
    EXPECT_EQ(got.Id, u"{id}");
    EXPECT_EQ(source.Items(0).Rules[0]->Id, u"");
    EXPECT_TRUE(got.IconSet->Equals(*source.Items(0).Rules[0]->IconSet));
    // Equal contents at different addresses prove a deep copy. Shared value objects or ranges
    // would let an edit on one sheet change the other.
    EXPECT_NE(&got.IconSet->Values.ItemAt(0), &source.Items(0).Rules[0]->IconSet->Values.ItemAt(0));
    EXPECT_NE(copy.Items(0).Ranges.get(), source.Items(0).Ranges.get());
    EXPECT_EQ(copy.Items(0).Ranges->Count(), 1);
    // Copying a list into itself must be refused with an exception.
    EXPECT_THROW(copy.CopyFrom(copy, info, {}), EZoduVerXlsAdapterException);
}

} // namespace
} // namespace sheet
