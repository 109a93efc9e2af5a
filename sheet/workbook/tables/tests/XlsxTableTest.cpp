// The table model: column names and totals taken from the cells, definitions, column numbering.
#include <gtest/gtest.h>

#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/tables/XlsxTable.h"
#include "sheet/workbook/tables/tests/TestCells.h"

namespace sheet {
namespace {

// Table1 over A1:C4 (0-based rows 0..3): header, two data rows, totals.
class TableCells : public ::testing::Test {
protected:
    TableCells() {
        for (int c = 0; c < 3; ++c)
            cells.Set(0, c, TCellValue::FromString(Headers[c]));
        for (int r = 1; r <= 2; ++r)
            for (int c = 0; c < 3; ++c)
                cells.Set(r, c, TCellValue::FromNumber(r * 10 + c));
        table.Name = table.DisplayName = u"Table1";
        table.SetRange(TXlsCellRange::Create(0, 0, 3, 2));
        table.TotalsRowCount = 1;
        for (int c = 0; c < 3; ++c) {
            auto column = std::make_unique<TXlsxTableColumn>();
            column->Id = c + 1;
            column->Name = Headers[c];
            table.AddColumn(std::move(column));
        }
    }
    int SyncError() {
        try {
            table.Columns.SyncFromCells(table, nullptr, false, cells);
        } catch (const EZoduVerXlsAdapterException &e) {
            message = e.Message();
            return e.ErrorCode();
        }
        return 0;
    }
    static constexpr const char16_t *Headers[] = {u"Region", u"Amount", u"Cost"};
    TTestCells cells;
    TXlsxTable table;
    std::u16string message;
};

TEST_F(TableCells, HeaderCellsThatAreNoTextsFail) {
    struct {
        const char *What;
        TCellValue Value;
    } const cases[] = {{"number", TCellValue::FromNumber(3)}, {"empty", TCellValue::Empty()}};
    for (const auto &c : cases) {
        cells.Set(0, 1, c.Value);
        EXPECT_EQ(SyncError(), 96) << c.What;
        EXPECT_NE(message.find(u"\"B1\""), std::u16string::npos) << c.What;
    }
    cells.SetFormula(0, 1, u"=\"Amount\"");
    EXPECT_EQ(SyncError(), 96) << "formula";
}

TEST_F(TableCells, HeadersMustDifferIgnoringCase) {
    cells.Set(0, 0, TCellValue::FromString(u"Sales"));
    cells.Set(0, 2, TCellValue::FromString(u"SALES"));
    EXPECT_EQ(SyncError(), 97);
    EXPECT_NE(message.find(u"A1 and C1"), std::u16string::npos);
}

TEST_F(TableCells, ColumnCountMustMatchTheRange) {
    table.Columns.DeleteRange(2, 1);
    EXPECT_EQ(SyncError(), 99);
}

TEST_F(TableCells, TotalsCellsGiveFunctionsFormulasOrLabels) {
    struct {
        const char16_t *Formula; // empty: the text "Total"
        TTotalsRowFunction Function;
        bool KeepsFormula;
    } const cases[] = {
        {u"=SUBTOTAL(109,Table1[Amount])", trfSum, false},
        {u"=SUBTOTAL(101,Table1[Amount])", trfAverage, false},
        {u"=SUBTOTAL(103,Table1[Amount])", trfCount, false},
        {u"=SUBTOTAL(110,Table1[Amount])", trfVar, false},
        {u"=SUBTOTAL(102,Table1[Amount])", trfCountNums, false},
        {u"=SUBTOTAL(104,Table1[Amount])", trfMax, false},
        {u"=SUBTOTAL(105,Table1[Amount])", trfMin, false},
        {u"=SUBTOTAL(107,Table1[Amount])", trfStdDev, false},
        {u"=SUBTOTAL(108,Table1[Amount])", trfCustom, true},
        {u"=SUBTOTAL(100,Table1[Amount])", trfCustom, true},
        {u"=SUBTOTAL(111,Table1[Amount])", trfCustom, true},
        {u"=SUBTOTAL(106,Table1[Amount])", trfCustom, true},
        {u"=SUBTOTAL(9,Table1[Amount])", trfCustom, true},
        {u"=SUBTOTAL(109,Table1[Cost])", trfCustom, true},
        {u"=SUBTOTAL(109,[Amount])", trfSum, false}, // the table's own, unnamed
        {u"=SUM(B2:B3)", trfCustom, true},
        {u"", trfNone, false},
    };
    for (const auto &c : cases) {
        if (*c.Formula)
            cells.SetFormula(3, 1, c.Formula);
        else
            cells.Set(3, 1, TCellValue::FromString(u"Total"));
        ASSERT_EQ(SyncError(), 0);
        const TXlsxTableColumn &amount = table.Columns.Item(1);
        EXPECT_EQ(amount.Name, u"Amount");
        EXPECT_EQ(amount.TotalsFunction, c.Function) << (*c.Formula ? "formula" : "text");
        EXPECT_EQ(amount.TotalsFormula != nullptr, c.KeepsFormula);
        EXPECT_EQ(amount.TotalsLabel, *c.Formula ? u"" : u"Total");
        table.Columns.Item(1).TotalsLabel.clear();
    }
}

TEST_F(TableCells, TableWithoutDataRowsCannotBeSaved) {
    table.SetRange(TXlsCellRange::Create(0, 0, 1, 2));
    try {
        table.CheckHasDataRows();
        FAIL() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 100);
    }
    table.TotalsRowShown = false;
    EXPECT_NO_THROW(table.CheckHasDataRows());
}

TEST(TableColumns, NextNumberPassesIdsAndColumnNames) {
    struct {
        std::vector<std::pair<const char16_t *, int>> Columns;
        int Expected;
    } const cases[] = {
        {{{u"A", 1}, {u"B", 2}, {u"C", 3}}, 4},
        {{{u"A", 1}, {u"Column7", 2}, {u"C", 3}}, 8},
        {{{u"A", 1}, {u"column12", 2}}, 13},
        {{{u"A", 9}, {u"B", 2}}, 10},
        {{{u"ColumnX", 1}, {u"Column", 2}}, 3},
    };
    for (const auto &c : cases) {
        TXlsxTableColumnList list;
        for (const auto &[name, id] : c.Columns) {
            auto column = std::make_unique<TXlsxTableColumn>();
            column->Name = name;
            column->Id = id;
            list.Add(std::move(column));
        }
        EXPECT_EQ(list.NextColumnNumber(), c.Expected);
    }
    EXPECT_EQ(TXlsxTableColumnList::DefaultColumnName(8), u"Column8");
}

TEST(TableColumns, NextNumberTakesNamesOfUpToNineDigitsAndTheEqualNumber) {
    struct {
        const char16_t *Name;
        int Expected;
    } const cases[] = {{u"Column2", 3}, {u"Column999999999", 1000000000}, {u"Column1000000000", 2}};
    for (const auto &c : cases) {
        TXlsxTableColumnList list;
        auto column = std::make_unique<TXlsxTableColumn>();
        column->Name = c.Name;
        column->Id = 1;
        list.Add(std::move(column));
        EXPECT_EQ(list.NextColumnNumber(), c.Expected) << c.Expected;
    }
}

TEST(TableColumns, InsertTakesEveryPositionUpToTheEnd) {
    TXlsxTableColumnList list;
    auto named = [](const char16_t *name) {
        auto column = std::make_unique<TXlsxTableColumn>();
        column->Name = name;
        return column;
    };
    list.Insert(0, named(u"B"));
    list.Insert(0, named(u"A"));
    list.Insert(2, named(u"C"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(2).Name, u"C");
    EXPECT_ANY_THROW(list.Insert(4, named(u"D")));
    EXPECT_ANY_THROW(list.Insert(-1, named(u"D")));
    EXPECT_EQ(list.Count(), 3);
}

} // namespace
} // namespace sheet
