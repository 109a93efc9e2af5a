// The data table contract: the refusals of a table that supplies no optional operation, the
// link list of master-detail cursors, the lookup cache, the row-growth step function and the
// pseudo columns of a data source.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/report/engine/AddedRowColList.h"
#include "sheet/report/engine/Band.h"
#include "sheet/report/engine/DataSource.h"
#include "sheet/report/engine/DataSourceRegistry.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/tests/ReportTestSupport.h"

using namespace sheet;

namespace {

// A table that supplies only what is abstract.
class TBareTable : public TVirtualDataTable {
public:
    TBareTable() : TVirtualDataTable(u"Bare", nullptr) {}
    int ColumnCount() override { return 1; }
    // Defined further down, because the body creates a TBareState and needs that class to be
    // complete.
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &, const std::vector<TMasterDetailLink> &,
                                                        TSplitLink *) override;
    // The name is compared exactly, so a lower-case "a" is unknown here; -1 stands for a column
    // that doesn't exist.
    int GetColumn(const std::u16string &name) override { return name == u"A" ? 0 : -1; }
    std::u16string GetColumnName(int) override { return u"A"; }
    std::u16string GetColumnCaption(int) override { return u"A"; }
};

// Two records without storage behind them: the value of a record is its own row number. GetValue
// takes the row from the inherited FPosition, GetValueAt from its argument, so a direct read
// leaves the cursor alone.
class TBareState : public TVirtualDataTableState {
public:
    explicit TBareState(TVirtualDataTable *t) : TVirtualDataTableState(t) {}
    int RecordCount() override { return 2; }
    void GetValue(int, TReportValue &v) override { v = TReportValue::FromCellValue(TCellValue::FromNumber(FPosition)); }
    void GetValueAt(int row, int, TReportValue &v) override {
        v = TReportValue::FromCellValue(TCellValue::FromNumber(row));
    }
    // There is nothing to fetch for the next record, since the values follow from the row number.
    void DoMoveNext() override {}
};

std::unique_ptr<TVirtualDataTableState> TBareTable::CreateState(const std::u16string &,
                                                                const std::vector<TMasterDetailLink> &, TSplitLink *) {
    return std::make_unique<TBareState>(this);
}

// Key "a" occurs twice, with amounts 1 and 3 around the 2 of "b". The duplicate tells a lookup
// that answers with the last record from one that answers with the first, and the rising amounts
// make a descending sort visible.
std::unique_ptr<TMemoryDataTable> Orders() {
    auto t = std::make_unique<TMemoryDataTable>(u"Orders", std::vector<std::u16string>{u"Key", u"Amount"});
    t->AddRow({TCellValue::FromText(u"a"), TCellValue::FromNumber(1)});
    t->AddRow({TCellValue::FromText(u"b"), TCellValue::FromNumber(2)});
    t->AddRow({TCellValue::FromText(u"a"), TCellValue::FromNumber(3)});
    return t;
}

} // namespace

TEST(DataTables, ABareTableRefusesTheOptionalOperations) {
    TBareTable table;
    EXPECT_EQ(CoreCode([&] { table.FilterData(u"X", u"[A] = 1"); }), 126);
    // Distinct views and filtered counts are refused with the same code, 128; a filter gives 126
    // and following a master gives 129.
    EXPECT_EQ(CoreCode([&] { table.GetDistinct(u"X", {0}); }), 128);
    auto state = table.CreateState(u"", {}, nullptr);
    EXPECT_EQ(CoreCode([&] { state->FilteredRecordCount({}); }), 128);
    TBareTable master;
    auto masterState = master.CreateState(u"", {}, nullptr);
    // The bare master has two records, so this link would really have to narrow the detail, and
    // that is what the table can't do. The two calls below pass because they leave nothing to
    // narrow.
    EXPECT_EQ(CoreCode([&] { state->MoveMasterRecord({{masterState.get(), 0, u"A"}}, nullptr); }), 129);
    EXPECT_NO_THROW(state->MoveMasterRecord({}, nullptr));
    // A master without records links nothing, so any table serves as its detail.
    TMemoryDataTable emptyMaster(u"M", {u"A"});
    auto emptyState = emptyMaster.CreateState(u"", {}, nullptr);
    EXPECT_NO_THROW(state->MoveMasterRecord({{emptyState.get(), 0, u"A"}}, nullptr));
}

TEST(DataTables, EofAndMovingPastTheEnd) {
    TMemoryDataTable empty(u"E", {u"A"});
    auto state = empty.CreateState(u"", {}, nullptr);
    EXPECT_TRUE(state->Eof());
    // Moving on at the end is not refused and still counts: the position becomes 1 with zero
    // records. Eof therefore has to hold beyond the record count, not just when the position
    // equals it.
    state->MoveNext();
    EXPECT_TRUE(state->Eof());
    EXPECT_EQ(state->Position(), 1);
}

TEST(DataTables, RelationsAddLinksOncePerChildColumn) {
    TMemoryDataTable parent(u"P", {u"Id", u"Other"}), child(u"C", {u"PId", u"X"});
    auto parentState = parent.CreateState(u"", {}, nullptr);
    TMasterDetailLinkList links;
    // Two parent columns against one child column: the columns can't be paired, so the relation
    // adds no link at all, not even for the first pair.
    links.AddRelation(parentState.get(),
                      std::make_unique<TRelation>(&parent, &child, std::vector<int>{0, 1}, std::vector<int>{0}));
    links.AddRelation(parentState.get(),
                      std::make_unique<TRelation>(&parent, &child, std::vector<int>{0}, std::vector<int>{}));
    EXPECT_EQ(links.Count(), 0); // lists of different lengths add nothing, also when one is empty
    // Parent column 0 is paired with child column 0, "PId". The relation after it offers parent
    // column 1 for the same child column and is dropped, which leaves one link.
    links.AddRelation(parentState.get(),
                      std::make_unique<TRelation>(&parent, &child, std::vector<int>{0}, std::vector<int>{0}));
    links.AddRelation(parentState.get(),
                      std::make_unique<TRelation>(&parent, &child, std::vector<int>{1}, std::vector<int>{0}));
    ASSERT_EQ(links.Count(), 1);
    EXPECT_EQ(links.GetLink(0).ParentColumn, 0); // the first relation that links a column wins
    // The child column was declared as "PId", so its name is found whatever the case.
    EXPECT_TRUE(links.HasChildColumn(u"pid"));
    // Two empty lists do have the same length, so unlike the mismatched relations above this one
    // is not dropped: it adds a second link, at index 1.
    links.AddRelation(parentState.get(),
                      std::make_unique<TRelation>(&parent, &child, std::vector<int>{}, std::vector<int>{}));
    EXPECT_EQ(links.GetLink(1).ChildColumnName, u"");
    // Two links stand by now, at indexes 0 and 1, so 2 is the first index out of range.
    EXPECT_THROW(links.GetLink(2), ERangeError);
}

TEST(DataTables, LookupReturnsTheLastRecordOfAKey) {
    auto orders = Orders();
    // Column 0 is searched and column 1 is answered: a Key goes in, its Amount comes out.
    const TLookupFieldDefinition definition = TLookupFieldDefinition::Create({0}, 1, u"Key");
    TReportValue value;
    orders->LookupValue(definition, {TCellValue::FromText(u"a")}, u"", value);
    // Rows 0 and 2 both have the key "a", with amounts 1 and 3; the later row wins.
    EXPECT_EQ(value.Value.AsNumber(), 3);
    // The value still holds the 3 of the lookup before, so finding it empty shows that a miss
    // clears the result instead of leaving it untouched.
    orders->LookupValue(definition, {TCellValue::FromText(u"zz")}, u"", value);
    EXPECT_TRUE(value.IsEmpty());
    orders->LookupValue(definition, {TCellValue::FromText(u"a"), TCellValue::FromText(u"a")}, u"", value);
    EXPECT_TRUE(value.IsEmpty()); // tuples of another length never match
    // A number and a text of the same digits are different keys.
    const TLookupFieldDefinition byAmount = TLookupFieldDefinition::Create({1}, 0, u"Amount");
    orders->LookupValue(byAmount, {TCellValue::FromNumber(3)}, u"", value);
    EXPECT_EQ(value.Value.ToString(), u"a");
    orders->LookupValue(byAmount, {TCellValue::FromText(u"3")}, u"", value);
    EXPECT_TRUE(value.IsEmpty());
    // A definition without key columns is refused when it is created, before a table is asked
    // anything.
    EXPECT_EQ(CoreCode([] { TLookupFieldDefinition::Create({}, 0, u""); }), 177);
}

TEST(DataTables, AddedRowsAreARunningMaximum) {
    TAddedRowColList list(1);
    // The step begins at the first argument: 9 sees nothing, 10 sees the 5. At 25, past the second
    // argument, the 5 still counts, because the answer is the greatest growth met up to a position
    // and not the growth at that position.
    list.Add(10, 20, 5);
    EXPECT_EQ(list.MaxAddedUpTo(9), 0);
    EXPECT_EQ(list.MaxAddedUpTo(10), 5);
    EXPECT_EQ(list.MaxAddedUpTo(25), 5);
    EXPECT_EQ(list.MaxAddedUpTo(0), 0);
}

TEST(DataTables, PseudoColumnsOfADataSource) {
    auto orders = Orders();
    // Sorted by descending amount the records read 3, 2, 1. The source stands on the first of them
    // from the start, so column 1 gives 3 without a MoveFirst.
    TZoduVerDataSource source(u"Orders", orders.get(), nullptr, nullptr, nullptr, u"Amount DESC", nullptr);
    TReportValue v;
    source.GetValue(1, v);
    EXPECT_EQ(v.Value.AsNumber(), 3);
    source.GetValueAt(2, RowPosColumn, v);
    EXPECT_EQ(v.Value.AsNumber(), 2); // the row asked for, not the cursor's
    // Three moves put the cursor behind the last of three records. The row count needs no current
    // record and is still answered there, while the row position is refused with 34.
    for (int i = 0; i < 3; ++i)
        source.MoveNext();
    source.GetValue(RowCountColumn, v);
    EXPECT_EQ(v.Value.AsNumber(), 3);
    EXPECT_EQ(CoreCode([&] { source.GetValue(RowPosColumn, v); }), 34);
    // A negative row has a code of its own, 35. An unknown name raises 43 here, where a plain
    // GetColumn would report it as -1.
    EXPECT_EQ(CoreCode([&] { source.GetValueAt(-1, 0, v); }), 35);
    EXPECT_EQ(CoreCode([&] { source.GetColumnOrRaise(u"Nope"); }), 43);
}

// Reading order of bands: by first column, first row, then the larger one first; a band without a
// range before all; equal widened ranges by what the names declared.
TEST(Bands, OrderCopiesAndRewinding) {
    // The numbers are given as top, left, bottom, right, so the column is the second one, not the
    // first.
    auto band = [](int top, int left, int bottom, int right, bool valid = true) {
        return std::make_unique<TBand>(nullptr, nullptr, nullptr, nullptr,
                                       TXlsCellRange{valid, top, left, bottom, right}, u"", btRows, false, u"", false,
                                       nullptr);
    };
    // The left band lies lower than the outer one, row 5 against row 2, but begins at column 1
    // instead of 2. It must still come first, which shows that columns are compared before rows.
    const auto outer = band(2, 2, 9, 9), inner = band(3, 3, 4, 4), left = band(5, 1, 5, 1),
               none = band(0, 0, 0, 0, false);
    // A range that is not valid is kept as -1 whatever numbers came with it, zeros here, and so
    // sorts ahead of a band at column 1.
    EXPECT_EQ(none->Range.Top, -1);
    EXPECT_EQ(none->DeclaredRange.Right, -1);
    EXPECT_LT(none->CompareTo(*left), 0);
    EXPECT_LT(left->CompareTo(*outer), 0);
    EXPECT_LT(outer->CompareTo(*inner), 0); // the enclosing band first
    // Same corner, but the bottom is row 8 instead of 9: the shorter band comes after the taller
    // one.
    EXPECT_GT(band(2, 2, 8, 9)->CompareTo(*outer), 0);
    EXPECT_GT(band(2, 2, 9, 5)->CompareTo(*outer), 0); // of two at one corner, the wider first
    EXPECT_EQ(outer->CompareTo(*band(2, 2, 9, 9)), 0);
    // Both bands lie on row 2 and are built as full rows, declared over columns 3 to 4 and 5 to 6.
    // Widening gives them the same left edge, 1, and the same right edge, so the declared columns
    // are all that is left to order them: 3 before 5.
    TBand wideA(nullptr, nullptr, nullptr, nullptr, TXlsCellRange{true, 2, 3, 2, 4}, u"", btFullRows, false, u"", true,
                nullptr);
    TBand wideB(nullptr, nullptr, nullptr, nullptr, TXlsCellRange{true, 2, 5, 2, 6}, u"", btFullRows, false, u"", true,
                nullptr);
    EXPECT_EQ(wideA.Range.Left, 1);
    EXPECT_EQ(wideA.Range.Right, wideB.Range.Right);
    EXPECT_LT(wideA.CompareTo(wideB), 0);

    // A fixed count uses rows already there; only the rest insert copies.
    auto orders = Orders();
    TBand master(nullptr,
                 std::make_unique<TZoduVerDataSource>(u"Orders", orders.get(), nullptr, nullptr, nullptr, u"", nullptr),
                 nullptr, nullptr, TXlsCellRange{true, 1, 1, 9, 9}, u"", btRows, false, u"Orders", false, nullptr);
    // The data source has three records. A fixed count of 0 gives 3 copies and 2 gives 3 - 2 = 1;
    // with 3 and 5 nothing or less would remain, and the result is held at 1.
    for (const auto &[fixed, copies] : {std::pair{0, 3}, std::pair{2, 1}, std::pair{3, 1}, std::pair{5, 1}}) {
        master.FixedCount = fixed;
        EXPECT_EQ(master.CopyCount(), copies) << fixed;
    }
    // A band without a data source counts as one record, not as none.
    EXPECT_EQ(none->RecordCount(), 1);

    // Depth 1 rewinds the direct details only.
    TBand child(nullptr,
                std::make_unique<TZoduVerDataSource>(u"Orders", orders.get(), nullptr, nullptr, &master, u"", nullptr),
                &master, &master, TXlsCellRange{true, 2, 2, 8, 8}, u"", btRows, false, u"Orders", false, nullptr);
    TBand grandchild(
        nullptr, std::make_unique<TZoduVerDataSource>(u"Orders", orders.get(), nullptr, nullptr, &child, u"", nullptr),
        &child, &child, TXlsCellRange{true, 3, 3, 4, 4}, u"", btRows, false, u"Orders", false, nullptr);
    // The master reaches the grandchild through the child, which puts it two levels down.
    master.Children.Add(&child);
    child.Children.Add(&grandchild);
    // All three cursors leave position 0 first, so a 0 found later can only come from a rewind.
    for (TBand *b : {&master, &child, &grandchild})
        b->DataSource->MoveNext();
    // The depth counts the levels below the band it is called on, which is itself rewound as well.
    // The grandchild therefore stays at position 1 until the depth is 2.
    master.MoveFirstRecursive(1);
    EXPECT_EQ(master.DataSource->Position(), 0);
    EXPECT_EQ(child.DataSource->Position(), 0);
    EXPECT_EQ(grandchild.DataSource->Position(), 1);
    master.MoveFirstRecursive(2);
    EXPECT_EQ(grandchild.DataSource->Position(), 0);
}

// A split master counts its chunks from the records of its detail band, rounded up; a detail
// band without records gives none whatever the split count.
TEST(Bands, ChunkCountOfASplitMasterFromItsDetailBand) {
    auto orders = Orders();
    // It has the same name and columns as the filled table, so the two detail bands differ only in
    // their number of records.
    TMemoryDataTable none(u"Orders", {u"Key", u"Amount"});
    TMasterSplitDataTable split(u"Split", orders.get(), u"Orders", 1);
    TBand master(nullptr,
                 std::make_unique<TZoduVerDataSource>(u"Split", &split, nullptr, nullptr, nullptr, u"", nullptr),
                 nullptr, nullptr, TXlsCellRange{true, 1, 1, 9, 9}, u"", btRows, false, u"Split", false, nullptr);
    // The band says "ORDERS" where the split table says "Orders": the difference in case must not
    // keep the detail from being found.
    auto detail = [&](TVirtualDataTable *table) {
        return std::make_unique<TBand>(
            nullptr, std::make_unique<TZoduVerDataSource>(u"Orders", table, nullptr, nullptr, nullptr, u"", nullptr),
            nullptr, nullptr, TXlsCellRange{true, 2, 2, 2, 2}, u"", btRows, false, u"ORDERS", false, nullptr);
    };
    const auto full = detail(orders.get()), empty = detail(&none);
    for (const auto &[splitCount, chunks] : {std::pair{1, 3}, std::pair{2, 2}, std::pair{3, 1}, std::pair{4, 1}}) {
        split.SplitCount = splitCount;
        // Set back to -1 for each split count, so that a count left unwritten would show up
        // instead of passing for an earlier result.
        split.ChunkCountWithoutDetail = -1;
        // A null band in the list is passed over. The three records then give 3 / 1 = 3 chunks, 3
        // / 2 rounded up to 2, 3 / 3 = 1 and 3 / 4 rounded up to 1.
        master.SetChunkCountFromBands({nullptr, full.get()});
        EXPECT_EQ(split.ChunkCountWithoutDetail, chunks) << splitCount;
        // The count from the full band is still stored at this point, so the 0 has to be written
        // over it.
        master.SetChunkCountFromBands({empty.get()});
        EXPECT_EQ(split.ChunkCountWithoutDetail, 0) << splitCount;
    }
}

// A table used under another name gets its own unfiltered view; under its own name it is used as
// it is and stays with its owner.
TEST(DataTables, AnEmptyFilterViewsATableOnlyUnderAnotherName) {
    auto orders = Orders();
    // The distinct flag starts as true, so finding it false below shows that the call sets it
    // itself.
    bool owns = false, distinct = true;
    // A filter of nothing but blanks counts as no filter, and the table that was passed in comes
    // back as the same pointer.
    EXPECT_EQ(ApplyTableFilter(orders.get(), u"  ", owns, u"Orders", distinct), orders.get());
    EXPECT_FALSE(owns);
    EXPECT_FALSE(distinct);
    owns = false;
    TVirtualDataTable *view = ApplyTableFilter(orders.get(), u"", owns, u"Sales", distinct);
    ASSERT_NE(view, orders.get());
    // With the flag true, the plain pointer is the caller's to delete. It is wrapped before the
    // remaining checks, and being declared after the orders it is destroyed before the table it
    // was made from.
    const std::unique_ptr<TVirtualDataTable> owned(view);
    EXPECT_TRUE(owns);
    EXPECT_EQ(view->TableName, u"Sales");
}
