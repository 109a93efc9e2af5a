// The dispatch vocabulary: every recognised id has its operations, the dropped and never-dispatched
// ids are apart from them, and the records with a sheet and a globals operation route by section.
#include <gtest/gtest.h>

#include <set>

#include "sheet/xls/biff8/DispatchTable.h"

namespace sheet {
namespace {

// Checks the record-id lookup of the dispatch from three sides that share no state. The first test
// walks the whole 16-bit id range and holds what FindDispatchEntry returns against the reported
// count and the two predicates for ids kept out of the table. The second reads the operation
// chosen ids get in a sheet and in the globals, and the last compares label texts.
TEST(DispatchTable, RecognisedIdsAreUniqueAndApartFromDroppedOnes) {
    EXPECT_EQ(DispatchEntryCount(), 223);
    std::set<int> seen;
    for (int id = 0; id <= 0xFFFF; ++id) {
        const TDispatchEntry *entry = FindDispatchEntry(id);
        if (!entry)
            continue;
        EXPECT_EQ(entry->Id, id);
        EXPECT_TRUE(seen.insert(id).second);
        EXPECT_FALSE(IsDroppedRecordId(id)) << id;
        EXPECT_FALSE(IsNeverDispatchedRecordId(id)) << id;
    }
    // An entry the lookup cannot reach by its own id makes this sum fall short of the reported
    // count.
    EXPECT_EQ(static_cast<int>(seen.size()), DispatchEntryCount());
    for (int id : {0x00D7, 0x00ED, 0x00EF, 0x00FF, 0x0161, 0x01C2, 0x020B, 0x1060, 0x1068})
        EXPECT_TRUE(IsDroppedRecordId(id)) << id;
    for (int id : {0x003C, 0x005D, 0x01B6})
        EXPECT_TRUE(IsNeverDispatchedRecordId(id)) << id;
    // BOF and FILEPASS are no cases of the dispatch.
    EXPECT_EQ(FindDispatchEntry(0x0809), nullptr);
    EXPECT_EQ(FindDispatchEntry(0x002F), nullptr);
}

TEST(DispatchTable, OperationsBySection) {
    using Op = TDispatchOp;
    const struct {
        int Id;
        Op Sheet, Globals;
    } cases[] = {
        {0x000A, Op::SetSheetEof, Op::SetGlobalsEof},
        {0x0092, Op::SetSheetPalette, Op::SetWorkbookPalette},
        {0x003D, Op::AddSheetWindow1, Op::AddWorkbookWindow},
        {0x0086, Op::AddSheetOpaqueRecord, Op::SetWriteProtect},
        {0x08A7, Op::AddSheetOpaqueRecord, Op::AddSheetOpaqueRecord},
        {0x0012, Op::SetSheetProtect, Op::SetWorkbookProtect},
        {0x00FD, Op::AddCell, Op::AddCell},
        {0x0204, Op::AddLabel, Op::AddLabel},
        {0x0406, Op::AddFormula, Op::AddFormula},
        {0x0021, Op::AttachArrayFormula, Op::AttachArrayFormula},
        {0x0868, Op::AddFeat, Op::AddFeat},
        {0x105C, Op::SetChartClrtClient, Op::SetWorkbookClrtClient},
        {0x0864, Op::AddQueryOrPivotRecord, Op::AddPivotCacheRecord},
        {0x00E0, Op::AddXF, Op::AddXF},
        {0x0896, Op::SetTheme, Op::SetTheme},
        {0x007F, Op::AddImData, Op::AddImData},
    };
    for (const auto &c : cases) {
        const TDispatchEntry *entry = FindDispatchEntry(c.Id);
        // Stops the test at a null entry, because the next two lines dereference it.
        ASSERT_NE(entry, nullptr) << c.Id;
        EXPECT_EQ(entry->SheetOp, c.Sheet) << c.Id;
        EXPECT_EQ(entry->GlobalsOp, c.Globals) << c.Id;
    }
}

TEST(DispatchTable, RecordLabels) {
    EXPECT_EQ(RecordLabel(0x00FD), u"LABELSST (0x00FD)");
    EXPECT_EQ(RecordLabel(0x1002), u"CHART (0x1002)");
    // Ids outside the dispatch have names too: 0x00FF is one of the dropped ids above and 0x005D
    // one of the never-dispatched ones.
    EXPECT_EQ(RecordLabel(0x00FF), u"EXTSST (0x00FF)");
    EXPECT_EQ(RecordLabel(0x005D), u"OBJ (0x005D)");
    EXPECT_EQ(RecordLabel(0x1051), u"BRAI (0x1051)");
    EXPECT_EQ(RecordLabel(0x0852), u"STARTBLOCK (0x0852)");
    // An id without a name yields the bare hex number, with no parentheses.
    EXPECT_EQ(RecordLabel(0x9999), u"0x9999");
}

} // namespace
} // namespace sheet
