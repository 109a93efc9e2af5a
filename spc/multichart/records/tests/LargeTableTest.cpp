// A million records through the bulk append, reopened, counted, sorted and scanned: past the
// 65,535 positions older files could sort, and past the size of one append block.
#include "RecordFileFixture.h"

TEST_F(RecordFileTest, MillionRecordsAppendSortAndScan) {
    constexpr int Count = 1000000;
    std::string path = FFolder.File("large.bds");
    {
        TBinaryVozoFeeder table;
        table.SetTableName(path);
        table.AddFieldDef("PTIME", TFieldType::ftDateTime);
        table.AddFieldDef("N", TFieldType::ftInteger);
        table.CreateTable();
        table.Open();
        // Times run backwards in a scrambled order so that the sort has real work to do.
        table.AppendRecords(Count, [&](int i) {
            int key = static_cast<int>((static_cast<int64_t>(i) * 7919) % Count);
            table.FieldByName("PTIME").SetAsDateTime(At(0) + (Count - key) / 86400.0);
            table.FieldByName("N").SetAsInteger(key);
        });
        EXPECT_EQ(table.RecordCount(), Count);
        EXPECT_EQ(table.Header().RecordCount, Count) << "the header follows each block";
    }
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.Open();
    ASSERT_EQ(table.RecordCount(), Count);
    table.Sort({"PTIME"});
    int expected = Count - 1;
    int seen = 0;
    TBinaryField &n = table.FieldByName("N");
    for (table.First(); !table.Eof(); table.Next()) {
        if (n.AsInteger() != expected--) {
            ADD_FAILURE() << "record " << seen << " holds " << n.AsInteger();
            break;
        }
        ++seen;
    }
    EXPECT_EQ(seen, Count);
}
