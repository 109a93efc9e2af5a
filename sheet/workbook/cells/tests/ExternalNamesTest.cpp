// EXTERNNAME records of each kind and the cached cells of external sheets.
#include <gtest/gtest.h>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/workbook/cells/ExternalSheetData.h"
#include "sheet/workbook/records/ExternNameRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

TEST(ExternNameRecord, BodiesOfEachKind) {
    struct Case {
        std::unique_ptr<TExternNameRecord> Record;
        std::string Hex;
        // False just for the OLE rows, whose options carry the bit 0x0010 that the other rows
        // lack; add-in and defined names answer true as well.
        bool Dde;
    };
    // Each body starts with three 16-bit fields, options, sheet index and a zero, then a length
    // byte, a character flag and the name. Rate with index 2 thus gives 0000 0200 0000 04 00 and
    // four letters, followed by an empty formula length.
    Case cases[] = {
        {TExternNameRecord::CreateAddInName(u"MyFunc"), "00000000000006004d7946756e6302001c17", true},
        {TExternNameRecord::CreateDefinedName(2, u"Rate"), "0000020000000400526174650000", true},
        {TExternNameRecord::CreateOleItem(u"Obj", true, false, false), "f0ff0000000003004f626a", false},
        {TExternNameRecord::CreateOleItem(u"Obj", false, true, true), "f67f0000000003004f626a", false},
        {TExternNameRecord::CreateDdeItem(u"Obj", true, true, false), "ea7f0000000003004f626a", true},
        {TExternNameRecord::CreateDdeItem(u"\u20AC", false, false, true), "e47f0000000001" "01ac20", true},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.Hex);
        EXPECT_EQ(Hex(c.Record->Data), c.Hex);
        EXPECT_EQ(c.Record->IsDdeItem(), c.Dde);
        auto loaded = TExternNameRecord::CreateFromBiff(TExternNameRecord::Id, c.Record->Data);
        EXPECT_EQ(loaded->Name(), c.Record->Name());
        EXPECT_EQ(loaded->Options(), c.Record->Options());
        EXPECT_EQ(loaded->SheetIndex(), c.Record->SheetIndex());
    }
    EXPECT_EQ(TExternNameRecord::CreateDefinedName(2, u"Rate")->SheetIndex(), 2);
    EXPECT_EQ(TExternNameRecord::CreateAddInName(u"MyFunc")->Name(), u"MyFunc");
    EXPECT_EQ(TExternNameRecord::CreateFromBiff(TExternNameRecord::OldId, FromHex("000000000000010041"))->RecordId(),
              TExternNameRecord::OldId);
    // The bodies stop inside the fixed fields, after a length of 5 with no characters, and after
    // one of the two wide characters promised.
    for (const char *damaged : {"00000000", "0000000000000541", "00000000000002014100"}) {
        try {
            TExternNameRecord::CreateFromBiff(TExternNameRecord::Id, FromHex(damaged));
            ADD_FAILURE() << damaged;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
            EXPECT_NE(e.Message().find(u"EXTERNNAME"), std::u16string::npos);
        }
    }
}

TEST(ExternalSheetData, PositionsAndReplacedCells) {
    TSheetVozoFeeder feeder;
    // A new feeder for each index keeps the large ones from filling the feeder used below; 0 and
    // 65530 are the ends of the accepted range.
    for (const auto &[index, exists] : {std::pair{-1, false}, {0, true}, {65530, true}, {65531, false}})
        EXPECT_EQ(TSheetVozoFeeder().SheetData(index) != nullptr, exists) << index;
    // Asking an empty feeder for sheet 3 grows it to four slots and creates just that sheet, so
    // slots 0 to 2 stay null.
    TExternalSheetData *third = feeder.SheetData(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(feeder.Count(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(feeder.SheetAt(i), nullptr);
    EXPECT_EQ(feeder.SheetData(3), third);
    third->AddCell(1, 2, std::make_unique<TNumberRecord>(1.5));
    third->AddCell(1, 2, TBoolErrRecord::FromBoolean(true));
    EXPECT_EQ(third->Count(), 1);
    EXPECT_TRUE(third->CellAt(1, 2)->CellValue().AsBoolean());
    // The swapped pair would find the cell if row and column were mixed up.
    EXPECT_EQ(third->CellAt(2, 1), nullptr);
}
