// The sheet's table list, the workbook's name cache and the single-cell mappings following edits.
#include <gtest/gtest.h>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/tables/TableSingleCells.h"
#include "sheet/workbook/tables/XlsxTableList.h"

namespace sheet {
namespace {

TXlsCellRange R(int top, int left, int bottom, int right) { return TXlsCellRange::Create(top, left, bottom, right); }
TXlsCellRange Rows(int top, int bottom) { return R(top, 0, bottom, ActiveMaxColIndex()); }
TXlsCellRange Cols(int left, int right) { return R(0, left, ActiveMaxRowIndex(), right); }

std::unique_ptr<TXlsxTable> NewTable(const char16_t *name, TXlsCellRange range, int id) {
    auto table = std::make_unique<TXlsxTable>();
    table->Name = table->DisplayName = name;
    table->Id = id;
    table->SetRange(range);
    for (int c = range.Left; c <= range.Right; ++c) {
        auto column = std::make_unique<TXlsxTableColumn>();
        column->Id = c - range.Left + 1;
        column->Name = std::u16string(1, static_cast<char16_t>(u'A' + c - range.Left));
        table->AddColumn(std::move(column));
    }
    return table;
}

class Tables : public ::testing::Test {
protected:
    TXlsxTable &Add(const char16_t *name, TXlsCellRange range, int id = 1) {
        TXlsxTable &table = list.Add(NewTable(name, range, id));
        cache.AddTable(table, nullptr);
        return table;
    }
    TXlsxTableCache cache;
    TXlsxTableList list;
    TSheetInfo sameSheet{0, 0, 0, nullptr, nullptr, nullptr, nullptr, false};
};

TEST_F(Tables, UniqueNamesNumberPastTheNamesInUse) {
    Add(u"Table1", R(0, 0, 2, 0));
    Add(u"Table3", R(4, 0, 6, 0));
    Add(u"Sales", R(8, 0, 9, 0));
    // Unit1x sorts between Unit1 and Unit2.
    Add(u"Unit1", R(10, 0, 11, 0));
    Add(u"Unit1x", R(12, 0, 13, 0));
    Add(u"Unit2", R(14, 0, 15, 0));
    const std::vector<std::string> defined = {"Report1", "Report2", "Unit3"};
    const TNameExists exists = [&](const std::u16string &n) {
        return std::find(defined.begin(), defined.end(), std::string(n.begin(), n.end())) != defined.end();
    };
    struct {
        const char16_t *Name, *Expected;
        bool WithNames;
    } const cases[] = {
        {u"Table1", u"Table4", false}, {u"table3", u"table4", false}, {u"Sales", u"Sales2", false},
        {u"Other", u"Other", false},   {u"Report", u"Report", false}, {u"Report1", u"Report11", true}, {u"Report", u"Report", true},
        {u"Table2", u"Table2", false}, {u"Unit1", u"Unit3", false}, {u"Unit1", u"Unit4", true},
        {u"Unit1x", u"Unit1x2", false}, {u"Unit2", u"Unit3", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cache.UniqueName(c.Name, c.WithNames ? exists : nullptr), c.Expected);
    std::u16string renamed = u"Unit1";
    list.Rename(u"Sales", renamed, nullptr, cache);
    EXPECT_EQ(renamed, u"Unit3") << "renaming another table to a taken name";
}

TEST_F(Tables, CacheFindsIgnoringCaseAndHandsOutIds) {
    Add(u"Sales", R(0, 0, 2, 1), 5);
    EXPECT_EQ(cache.NextId(), 6) << "loaded ids raise the maximum";
    TXlsxTable *found = nullptr;
    EXPECT_TRUE(cache.TryGetTable(u"SALES", found));
    EXPECT_EQ(found, &list.Items(0));
    try {
        cache.GetSheetIdentity(u"Nothing");
        FAIL() << "no error";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 16);
    }
}

TEST_F(Tables, DeleteByExactNameRenameIgnoringCase) {
    Add(u"Sales", R(0, 0, 2, 1));
    EXPECT_THROW(list.DeleteByName(u"SALES", cache), EZoduVerCoreException);
    std::u16string newName = u"Revenue";
    list.Rename(u"SALES", newName, nullptr, cache);
    EXPECT_EQ(list.Items(0).Name, u"Revenue");
    EXPECT_TRUE(cache.Contains(u"revenue"));
    EXPECT_FALSE(cache.Contains(u"Sales"));
    newName = u"1Bad";
    EXPECT_THROW(list.Rename(u"Revenue", newName, nullptr, cache), EZoduVerXlsAdapterException);
    list.DeleteByName(u"Revenue", cache);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(cache.Count(), 0);
}

TEST_F(Tables, TablesFollowInsertedAndDeletedRows) {
    TXlsxTable &table = Add(u"Sales", R(4, 1, 9, 3));
    list.InsertAndCopyRange(Rows(2, 2), 2, &sameSheet, 2, 2, 0, 2, 0, cache, nullptr);
    EXPECT_EQ(table.GetRange(), R(6, 1, 11, 3));
    // Rows inserted inside make it taller; cells shifted down through only some of its columns
    // (InsertCellsDown) leave it.
    list.InsertAndCopyRange(Rows(8, 8), 8, &sameSheet, 2, 2, 0, 2, 0, cache, nullptr);
    EXPECT_EQ(table.GetRange(), R(6, 1, 13, 3));
    list.InsertAndCopyRange(R(8, 1, 8, 2), 8, &sameSheet, 4, 2, 0, 2, 0, cache, nullptr);
    EXPECT_EQ(table.GetRange(), R(6, 1, 13, 3));
    list.DeleteRange(Rows(8, 9), 1, &sameSheet, 0, cache);
    EXPECT_EQ(table.GetRange(), R(6, 1, 11, 3));
    list.DeleteRange(Rows(10, 11), 1, &sameSheet, 0, cache);
    EXPECT_EQ(table.GetRange(), R(6, 1, 9, 3));
    // Deleting all but its first row keeps that row.
    list.DeleteRange(Rows(7, 30), 1, &sameSheet, 0, cache);
    EXPECT_EQ(table.GetRange(), R(6, 1, 6, 3));
    list.DeleteRange(Rows(0, 20), 1, &sameSheet, 0, cache);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(cache.Contains(u"Sales")) << "the name is free again";
}

TEST_F(Tables, InsertedColumnGetsTheNextNumber) {
    TXlsxTable &table = Add(u"Sales", R(0, 0, 4, 2));
    table.Columns.Item(0).TotalsFunction = trfSum;
    list.InsertAndCopyRange(Cols(1, 1), 0, &sameSheet, 3, 2, 1, 0, 1, cache, nullptr);
    ASSERT_EQ(table.Columns.Count(), 4);
    EXPECT_EQ(table.GetRange(), R(0, 0, 4, 3));
    const TXlsxTableColumn &added = table.Columns.Item(1);
    EXPECT_EQ(added.Name, u"Column4");
    EXPECT_EQ(added.Id, 4);
    EXPECT_EQ(added.TotalsFunction, trfSum) << "copied from the column to its left";
    EXPECT_EQ(table.Columns.Item(2).Name, u"B");
    list.DeleteRange(Cols(2, 3), 0, &sameSheet, 1, cache);
    ASSERT_EQ(table.Columns.Count(), 2);
    EXPECT_EQ(table.Columns.Item(1).Name, u"Column4");
}

TEST_F(Tables, CopiedSheetGetsRenamedTables) {
    Add(u"Sales", R(0, 0, 4, 2), 3);
    TXlsxTableList copies;
    const TGuid other{7, 0, 0, {}};
    list.CopyTo(copies, nullptr, other, cache, nullptr);
    ASSERT_EQ(copies.Count(), 1);
    const TXlsxTable &copy = copies.Items(0);
    EXPECT_EQ(copy.DisplayName, u"Sales2");
    EXPECT_EQ(copy.Name, u"Sales2");
    EXPECT_EQ(copy.PreviousName, u"Sales");
    EXPECT_EQ(copy.Id, 4);
    EXPECT_EQ(copy.SheetIdentity.D1, 7u);
    EXPECT_EQ(copy.Columns.Count(), 3);
    EXPECT_EQ(copies.MapPreviousName(u"Sales"), u"Sales2");
    EXPECT_EQ(copies.MapPreviousNameInRange(u"Sales", R(5, 0, 9, 9)), u"Sales");
    EXPECT_EQ(list.TableNameAt(2, 1), u"Sales");
    EXPECT_EQ(list.TableNameAt(5, 1), u"");
}

TEST(SingleCells, FollowInsertedDeletedAndMovedCells) {
    struct {
        const char *What;
        TXlsCellRange Changed;
        int RowCount, ColCount;
        int Row, Col; // 0 when removed
    } const cases[] = {
        {"a row above", Rows(0, 0), 1, 0, 4, 3},
        {"column C deleted", Cols(2, 2), 0, -1, 0, 0},
        {"column B deleted", Cols(1, 1), 0, -1, 3, 2},
        {"a row below", Rows(5, 5), 1, 0, 3, 3},
    };
    TSheetInfo sameSheet{0, 0, 0, nullptr, nullptr, nullptr, nullptr, false};
    for (const auto &c : cases) {
        TXlsxTableCache cache;
        TTableSingleCellList cells;
        cells.AddNew().Cell = TCellAddress(3, 3);
        cells.ArrangeInsertRange(c.Changed, c.RowCount, &sameSheet, c.ColCount);
        if (c.Row == 0) {
            EXPECT_EQ(cells.Count(), 0) << c.What;
            continue;
        }
        ASSERT_EQ(cells.Count(), 1) << c.What;
        EXPECT_EQ(cells.Items(0).Cell.Row, c.Row) << c.What;
        EXPECT_EQ(cells.Items(0).Cell.Col, c.Col) << c.What;
    }
    TTableSingleCellList cells;
    cells.AddNew().Cell = TCellAddress(3, 3);
    TSheetInfo otherSheet{0, 0, 1, nullptr, nullptr, nullptr, nullptr, false};
    cells.ArrangeInsertRange(Rows(0, 0), 1, &otherSheet, 0);
    EXPECT_EQ(cells.Items(0).Cell.Row, 3) << "another sheet's change";
    cells.MoveRange(R(0, 0, 4, 4), 10, &sameSheet, 0);
    EXPECT_EQ(cells.Items(0).Cell.Row, 13);
    EXPECT_EQ(cells.Items(0).Cell.Col, 3);
}

} // namespace
} // namespace sheet
