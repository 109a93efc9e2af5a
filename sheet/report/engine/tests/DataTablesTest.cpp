// The data table contract: the refusals of a table that supplies no optional operation, the
// link list of master-detail cursors, the lookup cache, the row-growth step function and the
// pseudo columns of a data source.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/report/engine/AddedRowColList.h"
#include "sheet/report/engine/DataSource.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/tests/ReportTestSupport.h"

using namespace sheet;

namespace {

// A table that supplies only what is abstract.
class TBareTable : public TVirtualDataTable {
public:
    TBareTable() : TVirtualDataTable(u"Bare", nullptr) {}
    int ColumnCount() override { return 1; }
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &, const std::vector<TMasterDetailLink> &,
                                                        TSplitLink *) override;
    int GetColumn(const std::u16string &name) override { return name == u"A" ? 0 : -1; }
    std::u16string GetColumnName(int) override { return u"A"; }
    std::u16string GetColumnCaption(int) override { return u"A"; }
};

class TBareState : public TVirtualDataTableState {
public:
    explicit TBareState(TVirtualDataTable *t) : TVirtualDataTableState(t) {}
    int RecordCount() override { return 2; }
    void GetValue(int, TReportValue &v) override { v = TReportValue::FromCellValue(TCellValue::FromNumber(FPosition)); }
    void GetValueAt(int row, int, TReportValue &v) override {
        v = TReportValue::FromCellValue(TCellValue::FromNumber(row));
    }
    void DoMoveNext() override {}
};

std::unique_ptr<TVirtualDataTableState> TBareTable::CreateState(const std::u16string &,
                                                                const std::vector<TMasterDetailLink> &, TSplitLink *) {
    return std::make_unique<TBareState>(this);
}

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
    EXPECT_EQ(CoreCode([&] { table.GetDistinct(u"X", {0}); }), 128);
    auto state = table.CreateState(u"", {}, nullptr);
    EXPECT_EQ(CoreCode([&] { state->FilteredRecordCount({}); }), 128);
    TBareTable master;
    auto masterState = master.CreateState(u"", {}, nullptr);
    EXPECT_EQ(CoreCode([&] { state->MoveMasterRecord({{masterState.get(), 0, u"A"}}, nullptr); }), 129);
    EXPECT_NO_THROW(state->MoveMasterRecord({}, nullptr));
}

TEST(DataTables, EofAndMovingPastTheEnd) {
    TMemoryDataTable empty(u"E", {u"A"});
    auto state = empty.CreateState(u"", {}, nullptr);
    EXPECT_TRUE(state->Eof());
    state->MoveNext();
    EXPECT_TRUE(state->Eof());
    EXPECT_EQ(state->Position(), 1);
}

TEST(DataTables, RelationsAddLinksOncePerChildColumn) {
    TMemoryDataTable parent(u"P", {u"Id", u"Other"}), child(u"C", {u"PId", u"X"});
    auto parentState = parent.CreateState(u"", {}, nullptr);
    TMasterDetailLinkList links;
    links.AddRelation(parentState.get(),
                      std::make_unique<TRelation>(&parent, &child, std::vector<int>{0, 1}, std::vector<int>{0}));
    EXPECT_EQ(links.Count(), 0); // lists of different lengths add nothing
    links.AddRelation(parentState.get(),
                      std::make_unique<TRelation>(&parent, &child, std::vector<int>{0}, std::vector<int>{0}));
    links.AddRelation(parentState.get(),
                      std::make_unique<TRelation>(&parent, &child, std::vector<int>{1}, std::vector<int>{0}));
    ASSERT_EQ(links.Count(), 1);
    EXPECT_EQ(links.GetLink(0).ParentColumn, 0); // the first relation that links a column wins
    EXPECT_TRUE(links.HasChildColumn(u"pid"));
    links.AddRelation(parentState.get(),
                      std::make_unique<TRelation>(&parent, &child, std::vector<int>{}, std::vector<int>{}));
    EXPECT_EQ(links.GetLink(1).ChildColumnName, u"");
    EXPECT_THROW(links.GetLink(2), ERangeError);
}

TEST(DataTables, LookupReturnsTheLastRecordOfAKey) {
    auto orders = Orders();
    const TLookupFieldDefinition definition = TLookupFieldDefinition::Create({0}, 1, u"Key");
    TReportValue value;
    orders->LookupValue(definition, {TCellValue::FromText(u"a")}, u"", value);
    EXPECT_EQ(value.Value.AsNumber(), 3);
    orders->LookupValue(definition, {TCellValue::FromText(u"zz")}, u"", value);
    EXPECT_TRUE(value.IsEmpty());
    orders->LookupValue(definition, {TCellValue::FromText(u"a"), TCellValue::FromText(u"a")}, u"", value);
    EXPECT_TRUE(value.IsEmpty()); // tuples of another length never match
    EXPECT_EQ(CoreCode([] { TLookupFieldDefinition::Create({}, 0, u""); }), 177);
}

TEST(DataTables, AddedRowsAreARunningMaximum) {
    TAddedRowColList list(1);
    list.Add(10, 20, 5);
    EXPECT_EQ(list.MaxAddedUpTo(9), 0);
    EXPECT_EQ(list.MaxAddedUpTo(10), 5);
    EXPECT_EQ(list.MaxAddedUpTo(25), 5);
    EXPECT_EQ(list.MaxAddedUpTo(0), 0);
}

TEST(DataTables, PseudoColumnsOfADataSource) {
    auto orders = Orders();
    TZoduVerDataSource source(u"Orders", orders.get(), nullptr, nullptr, nullptr, u"Amount DESC", nullptr);
    TReportValue v;
    source.GetValue(1, v);
    EXPECT_EQ(v.Value.AsNumber(), 3);
    source.GetValueAt(2, RowPosColumn, v);
    EXPECT_EQ(v.Value.AsNumber(), 2); // the row asked for, not the cursor's
    for (int i = 0; i < 3; ++i)
        source.MoveNext();
    source.GetValue(RowCountColumn, v);
    EXPECT_EQ(v.Value.AsNumber(), 3);
    EXPECT_EQ(CoreCode([&] { source.GetValue(RowPosColumn, v); }), 34);
    EXPECT_EQ(CoreCode([&] { source.GetValueAt(-1, 0, v); }), 35);
    EXPECT_EQ(CoreCode([&] { source.GetColumnOrRaise(u"Nope"); }), 43);
}
