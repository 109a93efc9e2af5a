// The map of deleted defined names: which names are referenced, how far each later name moves
// down, and chart series that name a defined name keeping it and following its new number.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/cells/NameRecord.h"
#include "sheet/workbook/charts/ChartReferences.h"
#include "sheet/workbook/document/DeletedRanges.h"

namespace sheet {
namespace {

TEST(DeletedRanges, ShiftsTheNamesAfterEachDeletedOne) {
    TDeletedRanges map(8, nullptr, nullptr);
    EXPECT_FALSE(map.AnyDeleted());
    EXPECT_FALSE(map.UpdateMode);
    map.MarkReferenced(7);
    map.MarkReferenced(8); // outside: nothing
    EXPECT_TRUE(map.ByteAt(7));
    EXPECT_FALSE(map.ByteAt(0));
    map.NameDeleted(5);
    map.NameDeleted(2);
    map.NameDeleted(9);
    EXPECT_TRUE(map.AnyDeleted());
    EXPECT_EQ(8 - map.ShiftOf(8 - 1), 6) << "name 8 of a formula becomes name 6";
    const int shifts[] = {0, 0, 1, 1, 1, 2, 2, 2};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(map.ShiftOf(i), shifts[i]) << i;
    EXPECT_THROW(map.ByteAt(8), ERangeError);
    EXPECT_THROW(map.ByteAt(-1), ERangeError);
    EXPECT_THROW(map.ShiftOf(8), ERangeError);
    EXPECT_FALSE(TDeletedRanges(0, nullptr, nullptr).AnyDeleted());
    EXPECT_EQ(TDeletedRanges(-3, nullptr, nullptr).NameCount, 0);
}

// An external-sheet table whose every entry is this workbook's.
class TLocalBook : public IExternSheetReferences {
public:
    int GetLocalSheet(int) override { return 0; }
    void GetSheetRange(int, int &first, int &last) override { first = last = 0; }
    int AddLocalSheet(int) override { return 0; }
    bool IsLocalBook(int) override { return true; }
    int TranslateExternSheet(int index, const TTokenSheetInfo &) override { return index; }
    int TranslateExternName(int index, int &, const TTokenSheetInfo &) override { return index; }
};

TEST(DeletedRanges, ChartSeriesKeepTheNamesTheyUse) {
    TNameRecordList names;
    for (const char16_t *text : {u"Unused", u"Sales", u"Costs"})
        names.AddRecord(TNameRecord::CreateFull(&names, text, u"", u"", u"", u"", u"", -1, u"", 0, nullptr));
    TChartFormulaContext context;
    context.Names = &names;
    // Values from the second name: a series names a name of its own book through ptgNameX (the
    // external-sheet entry 0, the 1-based name index 2).
    TChartAIRecord values(TBytes{1, 2, 0, 0, 0, 0, 7, 0, 0x39, 0, 0, 2, 0, 0, 0}, context);
    TChartAIRecord literal(TBytes{0, 1, 0, 0, 0, 0, 0, 0}, context);

    TLocalBook book;
    TDeletedRanges map(names.Count(), &names, &book);
    values.MarkDeletedRanges(map, &names);
    literal.MarkDeletedRanges(map, &names);
    EXPECT_EQ(map.Referenced, (std::vector<bool>{false, true, false}));
    map.NameDeleted(0);
    map.UpdateMode = true;
    values.MarkDeletedRanges(map, &names);
    literal.MarkDeletedRanges(map, &names);
    EXPECT_EQ(values.Data, (TBytes{1, 2, 0, 0, 0, 0, 7, 0, 0x39, 0, 0, 1, 0, 0, 0})) << "Sales is name 1 now";
    EXPECT_EQ(literal.Data, (TBytes{0, 1, 0, 0, 0, 0, 0, 0}));
}

} // namespace
} // namespace sheet
