// The command tables over in-memory tables: what each shows, record by record.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/CommandTables.h"
#include "sheet/report/engine/tests/ReportTestSupport.h"

using namespace sheet;

namespace {

// A table with columns and records n = 1..count: column c holds text "<name><c><n>".
std::unique_ptr<TMemoryDataTable> Numbered(const std::u16string &name, std::vector<std::u16string> columns, int count) {
    // The table name goes into every text, so a value tells its origin after tables are combined:
    // QY4 is record 4 of column Y in table Q.
    auto table = std::make_unique<TMemoryDataTable>(name, columns);
    for (int n = 1; n <= count; ++n) {
        std::vector<TCellValue> row;
        for (const auto &c : columns)
            row.push_back(TCellValue::FromText(name + c + IntToString(n)));
        table->AddRow(std::move(row));
    }
    return table;
}

// Every record of the state as "v|v|v", empty values as "-".
std::vector<std::u16string> Records(TVirtualDataTable &table, const std::u16string &sort = u"") {
    // An empty link list and no split leave the table unrestricted, so the listing covers whatever
    // the table itself shows.
    auto state = table.CreateState(sort, {}, nullptr);
    std::vector<std::u16string> records;
    // This walk reads at the cursor through GetValue; random reads by row take the separate path
    // of GetValueAt, which the tests below call themselves.
    for (state->MoveFirst(); !state->Eof(); state->MoveNext()) {
        std::u16string line;
        for (int c = 0; c < table.ColumnCount(); ++c) {
            TReportValue v;
            state->GetValue(c, v);
            line += (c ? u"|" : u"") + (v.IsEmpty() ? std::u16string(u"-") : v.Value.ToString());
        }
        records.push_back(line);
    }
    return records;
}

using Lines = std::vector<std::u16string>;

} // namespace

TEST(CommandTables, TopKeepsTheFirstRecords) {
    // Ten records show that the sort compares texts: OA10 falls between OA1 and OA2, so the
    // descending order starts with OA9 and OA10 is not among the first five.
    auto few = Numbered(u"O", {u"A"}, 3), many = Numbered(u"O", {u"A"}, 10);
    // The unique_ptrs stay the owners of the inner tables and are declared first, so they are
    // destroyed after the tables that point to them.
    TTopDataTable topFew(u"T", few.get(), false, few.get(), 5), topMany(u"T", many.get(), false, many.get(), 5);
    EXPECT_EQ(Records(topFew), (Lines{u"OA1", u"OA2", u"OA3"}));
    EXPECT_EQ(Records(topMany), (Lines{u"OA1", u"OA2", u"OA3", u"OA4", u"OA5"}));
    // A sort reaches the inner table: the first 5 of the sorted records.
    EXPECT_EQ(Records(topMany, u"A DESC"), (Lines{u"OA9", u"OA8", u"OA7", u"OA6", u"OA5"}));
    // An empty filter still gives a limited table: the copy shows 5 records, not the 10 of the
    // inner table.
    auto copy = topMany.FilterData(u"T2", u"");
    EXPECT_EQ(Records(*copy).size(), 5u);
}

TEST(CommandTables, AtLeastPadsWithTheDefault) {
    auto three = Numbered(u"O", {u"A", u"B"}, 3), five = Numbered(u"O", {u"A"}, 5), none = Numbered(u"O", {u"A"}, 0);
    // The last numbers are the minimum count and the multiple to round up to: 3 records with 5 and
    // 1 give two padding records, with the default in each column.
    TMinDataTable padded(u"M", three.get(), false, three.get(), 5, 1, TCellValue::FromText(u"x"));
    EXPECT_EQ(Records(padded), (Lines{u"OA1|OB1", u"OA2|OB2", u"OA3|OB3", u"x|x", u"x|x"}));
    TReportValue v;
    // Rows count from 0, so row 4 is the second padding record, which the three inner records do
    // not reach.
    padded.CreateState(u"", {}, nullptr)->GetValueAt(4, 1, v);
    EXPECT_EQ(v.Value.ToString(), u"x");
    // With no minimum the multiple decides: 5 records round up to 8. Zero records are already a
    // multiple of 4, so an empty table below gets no padding.
    TMinDataTable multiple(u"M", five.get(), false, five.get(), 0, 4, TCellValue::Empty());
    EXPECT_EQ(Records(multiple).size(), 8u);
    TMinDataTable empty(u"M", none.get(), false, none.get(), 0, 4, TCellValue::Empty());
    EXPECT_TRUE(Records(empty).empty());
    EXPECT_EQ(RoundUpToMultiple(3, 2), 4);
    // The next multiple of 2 would be 2147483648, which does not fit a 32-bit int, so the count
    // comes back unchanged.
    EXPECT_EQ(RoundUpToMultiple(2147483647, 2), 2147483647);
}

TEST(CommandTables, RowsHasRecordsButNoColumns) {
    TNRowsDataTable none(u"R", nullptr, 0), three(u"R", nullptr, 3);
    EXPECT_TRUE(Records(none).empty());
    // Without columns each record is listed as an empty string, so only the number of lines can be
    // checked.
    EXPECT_EQ(Records(three).size(), 3u);
    EXPECT_EQ(CoreCode([&] { none.GetColumn(u"A"); }), 4);
    EXPECT_EQ(CoreCode([&] { none.GetColumnName(0); }), 4);
    EXPECT_EQ(CoreCode([&] { none.GetColumnCaption(0); }), 4);
    EXPECT_EQ(CoreCode([&] { three.FilterData(u"X", u"true"); }), 126);
}

TEST(CommandTables, ColumnsListsTheSourceColumns) {
    auto source = Numbered(u"S", {u"A", u"B"}, 1);
    TColumnsDataTable columns(u"C", source.get());
    EXPECT_EQ(Records(columns), (Lines{u"0|A", u"1|B"}));
    EXPECT_EQ(columns.GetColumn(u"name"), 1);
    EXPECT_EQ(CoreCode([&] { columns.GetColumn(u"Other"); }), 4);
    EXPECT_EQ(CoreCode([&] { columns.GetColumnName(2); }), 4);
    // A filtered list keeps the position a column has in the source: B stays 1 though it is now
    // the only record.
    auto filtered = columns.FilterData(u"C2", u"[Name] = 'B'");
    EXPECT_EQ(Records(*filtered), (Lines{u"1|B"}));
    auto byPosition = columns.FilterData(u"C3", u"Position < 1");
    EXPECT_EQ(Records(*byPosition), (Lines{u"0|A"}));
    EXPECT_EQ(Records(*columns.FilterData(u"C4", u"")).size(), 2u);
    // A filter on an unknown column fails in FilterData itself, before a state is created.
    EXPECT_EQ(CoreCode([&] { columns.FilterData(u"C5", u"[Kind] = 1"); }), 43);
}

TEST(CommandTables, JoinPutsTablesSideBySide) {
    auto two = Numbered(u"P", {u"X"}, 2), four = Numbered(u"Q", {u"X", u"Y"}, 4);
    TJoinDataTable join(u"J", two.get(), {two.get(), four.get()});
    EXPECT_EQ(join.ColumnCount(), 3);
    EXPECT_EQ(Records(join), (Lines{u"PX1|QX1|QY1", u"PX2|QX2|QY2", u"-|QX3|QY3", u"-|QX4|QY4"}));
    // Both tables have an X: the plain name finds the first, and a table prefix, matched without
    // regard to case, reaches the one in Q.
    EXPECT_EQ(join.GetColumn(u"X"), 0);
    EXPECT_EQ(join.GetColumn(u"q.X"), 1);
    EXPECT_EQ(join.GetColumn(u"Q.Missing"), -1);
    EXPECT_EQ(join.GetColumn(u"Y"), 2);
    EXPECT_EQ(join.GetColumnName(2), u"Y");
    EXPECT_EQ(CoreCode([&] { join.GetColumnName(3); }), 4);
    // A random read finds the row whatever the cursor of the shorter table does.
    auto state = join.CreateState(u"", {}, nullptr);
    // Two moves leave the join on its third record, past the two records of P.
    state->MoveFirst();
    state->MoveNext();
    state->MoveNext();
    TReportValue v;
    state->GetValueAt(1, 0, v);
    EXPECT_EQ(v.Value.ToString(), u"PX2");
    EXPECT_EQ(CoreCode([&] { join.FilterData(u"X", u"true"); }), 126);
}

TEST(CommandTables, JoinFollowsItsMaster) {
    auto master = std::make_unique<TMemoryDataTable>(u"M", std::vector<std::u16string>{u"Id"});
    master->AddRow({TCellValue::FromNumber(1)});
    master->AddRow({TCellValue::FromNumber(2)});
    auto detail = std::make_unique<TMemoryDataTable>(u"D", std::vector<std::u16string>{u"Id", u"V"});
    // The details get Ids 1, 2 and 2, so the first master record has one detail and the second has
    // two.
    for (int i = 0; i < 3; ++i)
        detail->AddRow({TCellValue::FromNumber(i == 0 ? 1 : 2), TCellValue::FromNumber(i)});
    auto other = Numbered(u"O", {u"Z"}, 1);
    TJoinDataTable join(u"J", detail.get(), {detail.get(), other.get()});
    auto masterState = master->CreateState(u"", {}, nullptr);
    masterState->MoveFirst();
    // The link holds a plain pointer to the master's state, which must outlive it and stand on a
    // record before the join's state is created.
    const std::vector<TMasterDetailLink> links{{masterState.get(), 0, u"Id"}};
    auto state = join.CreateState(u"", links, nullptr);
    EXPECT_EQ(state->RecordCount(), 1);
    masterState->MoveNext();
    // The same links now lead to the master's second record; this call makes the join take it up,
    // and its count goes from 1 to 2.
    state->MoveMasterRecord(links, nullptr);
    EXPECT_EQ(state->RecordCount(), 2);
    EXPECT_EQ(state->FilteredRecordCount(links), 2);
}

TEST(CommandTables, UnionPutsTablesOneAfterTheOther) {
    auto first = Numbered(u"F", {u"A", u"B"}, 2), empty = Numbered(u"E", {u"A"}, 0),
         second = Numbered(u"S", {u"B", u"C"}, 1);
    // Columns are merged by name in order of first appearance: A and B from F, then C from S,
    // whose B shares the existing column.
    TUnionDataTable onion(u"U", first.get(), {first.get(), empty.get(), second.get()});
    EXPECT_EQ(onion.ColumnCount(), 3);
    EXPECT_EQ(onion.GetColumnName(2), u"C");
    EXPECT_EQ(onion.GetColumn(u"c"), 2);
    EXPECT_EQ(onion.GetColumn(u"D"), -1);
    EXPECT_EQ(CoreCode([&] { onion.GetColumnName(3); }), 4);
    // The empty table in the middle shows no record of its own.
    EXPECT_EQ(Records(onion), (Lines{u"FA1|FB1|-", u"FA2|FB2|-", u"-|SB1|SC1"}));
    auto state = onion.CreateState(u"", {}, nullptr);
    state->MoveFirst();
    TReportValue v;
    // Row 2 is past the two records of F and the none of E, so it is the first of S; union column
    // 1 is B, which is column 0 in S.
    state->GetValueAt(2, 1, v);
    EXPECT_EQ(v.Value.ToString(), u"SB1");
    // The value still holds SB1 from the read before, so a column that S lacks has to clear it,
    // not leave it untouched.
    state->GetValueAt(2, 0, v);
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(CoreCode([&] { onion.GetDistinct(u"X", {0}); }), 128);
}
