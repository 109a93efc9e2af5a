// Record sources as report tables: sort, filters, distinct views, master links, split windows,
// the count field and shared cursors, over records kept in memory.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/RecordSourceProvider.h"

using namespace sheet;

namespace {

// Name, Amount, Kind: five orders.
std::unique_ptr<TBufferedVozoFeeder> Orders() {
    auto source = std::make_unique<TBufferedVozoFeeder>(std::vector<TVozoFieldDef>{
        {u"Name", vfkText, u""}, {u"Amount", vfkInteger, u"Amount (kg)"}, {u"Kind", vfkText, u""}});
    // The kind follows from the amount: 1 is small, while 3, 5 and 7 are big. Names repeat and are
    // not in order, so sorting, filtering and distinct views each change what is read.
    const std::pair<const char16_t *, int> rows[] = {{u"b", 1}, {u"a", 5}, {u"b", 3}, {u"a", 7}, {u"c", 3}};
    for (const auto &[name, amount] : rows)
        source->AddRecord({TCellValue::FromText(name), TCellValue::FromNumber(amount),
                           TCellValue::FromText(amount > 2 ? u"big" : u"small")});
    return source;
}

// Rewinds the state, reads one column to the end and leaves the cursor there. A caller that needs
// a current record afterwards has to move again.
std::vector<std::u16string> Column(TVirtualDataTableState &state, int column) {
    std::vector<std::u16string> values;
    for (state.MoveFirst(); !state.Eof(); state.MoveNext()) {
        TReportValue v;
        state.GetValue(column, v);
        values.push_back(v.Value.ToString());
    }
    return values;
}

using Lines = std::vector<std::u16string>;

} // namespace

TEST(RecordSourceProvider, SortText) {
    // Five parts between the commas give four keys, because the blank one is skipped. The order
    // word is accepted in either case.
    const auto keys = ParseSortText(u"Name, Amount desc,,Kind ASC, Total Sum");
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].Column, u"Name");
    EXPECT_FALSE(keys[0].Descending);
    EXPECT_EQ(keys[1].Column, u"Amount");
    EXPECT_TRUE(keys[1].Descending);
    EXPECT_EQ(keys[2].Column, u"Kind");
    EXPECT_FALSE(keys[2].Descending);
    EXPECT_EQ(keys[3].Column, u"Total Sum"); // neither ASC nor DESC: the whole part names the column
    // The order word needs more than two characters after the last blank: "ASC" is one, "up" not.
    const auto words = ParseSortText(u"Amount up,Amount ASC,X DESC");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].Column, u"Amount up");
    EXPECT_EQ(words[1].Column, u"Amount");
    EXPECT_EQ(words[2].Column, u"X");
    EXPECT_TRUE(words[2].Descending);
}

TEST(RecordSourceProvider, ColumnsAndADirectRead) {
    // After release() the test no longer frees the source; it passes to the table.
    TVozoFeederVirtualTable table(u"Orders", false, true, Orders().release(), nullptr);
    EXPECT_EQ(table.ColumnCount(), 3);
    EXPECT_EQ(table.GetColumn(u"amount"), 1);
    EXPECT_EQ(table.GetColumn(u"Missing"), -1);
    EXPECT_EQ(table.GetColumnCaption(1), u"Amount (kg)");
    EXPECT_EQ(table.GetColumnCaption(0), u"Name");
    auto state = table.CreateState(u"", {}, nullptr);
    EXPECT_EQ(state->RecordCount(), 5);
    EXPECT_EQ(Column(*state, 0), (Lines{u"b", u"a", u"b", u"a", u"c"}));
    TReportValue v;
    // A read by row number is independent of the cursor, which the walk above has left at the end.
    // Row 3 is the second "a", with 7.
    state->GetValueAt(3, 1, v);
    EXPECT_EQ(v.Value.AsNumber(), 7);
}

TEST(RecordSourceProvider, SortsByNameThenAmountDescending) {
    TVozoFeederVirtualTable table(u"Orders", false, true, Orders().release(), nullptr);
    auto state = table.CreateState(u"Name, Amount desc", {}, nullptr);
    // The amounts belong to a, a, b, b, c: the second key sorts them downwards within a name, and
    // the 3 of "c" stays last although it is larger than the 1 before it.
    EXPECT_EQ(Column(*state, 1), (Lines{u"7", u"5", u"3", u"1", u"3"}));
    TReportValue v;
    state->GetValueAt(4, 0, v);
    EXPECT_EQ(v.Value.ToString(), u"c");
    state->GetValueAt(5, 0, v); // past the sorted rows: no value
    EXPECT_TRUE(v.IsEmpty());
    // Both calls are inside the check, so the unknown sort column may be refused when the state is
    // created or when it is first read.
    EXPECT_THROW(table.CreateState(u"Missing", {}, nullptr)->RecordCount(), EZoduVerCoreException);
}

TEST(RecordSourceProvider, TwoFiltersAndADistinctView) {
    TVozoFeederVirtualTable table(u"Orders", false, true, Orders().release(), nullptr);
    auto big = table.FilterData(u"Big", u"[Kind] = 'big'");
    auto bigA = big->FilterData(u"BigA", u"[Name] = 'a'");
    // The first filter leaves 5, 3, 7 and 3, and the second takes the two of "a" from these, still
    // in source order.
    EXPECT_EQ(Column(*bigA->CreateState(u"", {}, nullptr), 1), (Lines{u"5", u"7"}));
    EXPECT_EQ(bigA->CreatedBy, big.get());
    auto names = table.GetDistinct(u"Names", {0});
    EXPECT_EQ(Column(*names->CreateState(u"Name", {}, nullptr), 0), (Lines{u"a", u"b", u"c"}));
    EXPECT_THROW(table.FilterData(u"Bad", u"[Weight] > 1"), EZoduVerCoreException);
}

TEST(RecordSourceProvider, FilteredTableOutlivesItsSource) {
    // Created with new so that it can be deleted before its view is read: the view must keep the
    // records available by itself.
    auto *table = new TVozoFeederVirtualTable(u"Orders", false, true, Orders().release(), nullptr);
    std::unique_ptr<TVirtualDataTable> filtered = table->FilterData(u"C", u"[Name] = 'c'");
    delete table;
    EXPECT_EQ(Column(*filtered->CreateState(u"", {}, nullptr), 0), (Lines{u"c"}));
}

TEST(RecordSourceProvider, DetailFollowsItsMaster) {
    TMemoryDataTable master(u"Names", {u"Name"});
    master.AddRow({TCellValue::FromText(u"a")});
    master.AddRow({TCellValue::FromText(u"c")});
    auto masterState = master.CreateState(u"", {}, nullptr);
    masterState->MoveFirst();
    TVozoFeederVirtualTable table(u"Orders", false, true, Orders().release(), nullptr);
    const std::vector<TMasterDetailLink> links{{masterState.get(), 0, u"Name"}};
    auto state = table.CreateState(u"", links, nullptr);
    EXPECT_EQ(Column(*state, 1), (Lines{u"5", u"7"}));
    masterState->MoveNext();
    // After the master has moved, the detail is told to select again; it then holds the one order
    // of "c", with 3.
    state->MoveMasterRecord(links, nullptr);
    EXPECT_EQ(Column(*state, 1), (Lines{u"3"}));
    masterState->MoveNext();
    // The master is past its last record and the detail has not been told. The 0 shows that the
    // count goes by where the master stands now, not by the record of "c" still selected.
    EXPECT_EQ(state->FilteredRecordCount(links), 0);
}

TEST(RecordSourceProvider, CountFieldIsTrustedWithoutAWalk) {
    TBufferedVozoFeeder *source = new TBufferedVozoFeeder({{u"__ZODUVERCOUNT", vfkInteger, u""}, {u"V", vfkText, u""}});
    // The single record claims a count of 7. Counting the records would give 1, so a 7 can only
    // come from the field.
    source->AddRecord({TCellValue::FromNumber(7), TCellValue::FromText(u"x")});
    TVozoFeederVirtualTable table(u"T", true, true, source, nullptr);
    auto state = table.CreateState(u"", {}, nullptr);
    // Taken after the state is created, so that what creation does to the source is left out of
    // the comparison. One further start is allowed, enough to reach the record with the count.
    const int walksBefore = source->FirstCalls();
    EXPECT_EQ(state->RecordCount(), 7);
    EXPECT_LE(source->FirstCalls(), walksBefore + 1);
}

TEST(RecordSourceProvider, CountByScanWalksTheRecords) {
    // Built with the same flags as the table above, but these orders have no count field, so the 5
    // has to come from the records.
    TVozoFeederVirtualTable table(u"T", true, true, Orders().release(), nullptr);
    EXPECT_EQ(table.CreateState(u"", {}, nullptr)->RecordCount(), 5);
}

TEST(RecordSourceProvider, SplitWindows) {
    auto *source = new TBufferedVozoFeeder({{u"N", vfkInteger, u""}});
    for (int i = 1; i <= 25; ++i)
        source->AddRecord({TCellValue::FromNumber(i)});
    TVozoFeederVirtualTable table(u"T", false, true, source, nullptr);
    TMemoryDataTable chunks(u"Chunks", {u"C"});
    // Three chunks are what 25 records in windows of 10 need, rounded up. The window follows the
    // row of the chunk cursor: row 0 gives 1..10, row 2 starts at 21 and ends early, at 25.
    for (int i = 0; i < 3; ++i)
        chunks.AddRow({TCellValue::FromNumber(i)});
    auto chunkState = chunks.CreateState(u"", {}, nullptr);
    TSplitLink split(chunkState.get(), 10);
    std::vector<std::u16string> windows;
    auto state = table.CreateState(u"", {}, &split);
    for (chunkState->MoveFirst(); !chunkState->Eof(); chunkState->MoveNext()) {
        state->MoveMasterRecord({}, &split);
        // front() and back() need at least one value, which holds because the third window still
        // has five.
        const Lines values = Column(*state, 0);
        windows.push_back(values.front() + u".." + values.back());
    }
    EXPECT_EQ(windows, (Lines{u"1..10", u"11..20", u"21..25"}));
}

TEST(RecordSourceProvider, BandsOverOneSourceKeepTheirOwnRows) {
    TVozoFeederVirtualTable table(u"Orders", false, true, Orders().release(), nullptr);
    auto first = table.CreateState(u"", {}, nullptr);
    auto second = table.CreateState(u"", {}, nullptr);
    EXPECT_TRUE(first->SharesCursorWith(&table));
    EXPECT_TRUE(second->SharesCursorWith(&table));
    // The first state rests on row 0 and the second on row 2, with amounts 1 and 3. As both share
    // the cursor of one table, each read must return to the row of its own state; otherwise both
    // would give the amount of the row moved to last.
    first->MoveFirst();
    second->MoveFirst();
    second->MoveNext();
    second->MoveNext();
    TReportValue a, b;
    first->GetValue(1, a);
    second->GetValue(1, b);
    EXPECT_EQ(a.Value.AsNumber(), 1);
    EXPECT_EQ(b.Value.AsNumber(), 3);
    first->MoveNext();
    // The second state is read right after the first has moved to row 1, and must still give its
    // own 3 and not the 5 found there.
    second->GetValue(1, b);
    first->GetValue(1, a);
    EXPECT_EQ(a.Value.AsNumber(), 5);
    EXPECT_EQ(b.Value.AsNumber(), 3);
}
