// The BOF record of every substream: the version of the last save it tells, the bytes it is written
// with per format option, the templates per sheet kind; and the sheet list's lookups.
#include <gtest/gtest.h>

#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Checks how a BOF record is read, rewritten and created, and how sheets built in memory are
// looked up, completed and written. BofBody makes the 16-byte record bodies for the reading and
// writing tests, which then compare bytes at fixed offsets in the output or in the record's Data.
// The later tests build their own globals and sheets, so no state passes from one test to another.
// A sheet has to go through CompleteAfterLoad before WriteRecords accepts it.
TBytes BofBody(int lastSaved, int build) {
    TBytes body = {0x00, 0x06, 0x10, 0x00, 0, 0, 0xCD, 0x07, 0, 0, 0, 0, 0x06, 0, 0x12, 0x34};
    // The build is stored low byte first: 1234 (0x04D2) becomes D2 04 at offsets 4 and 5.
    body[4] = static_cast<std::uint8_t>(build);
    body[5] = static_cast<std::uint8_t>(build >> 8);
    body[13] = static_cast<std::uint8_t>(lastSaved);
    return body;
}

TEST(Sections, VersionOfTheLastSave) {
    // The build decides only between the two rows with last save 8: 16729 gives version 4 and
    // 16730 gives 5. The result does not rise with the input, since 5 gives version 5 while 6
    // gives 2.
    const struct {
        int LastSaved, Build, Version;
    } cases[] = {{0, 0, 0}, {3, 0, 0}, {4, 0, 1}, {5, 0, 5}, {6, 0, 2}, {7, 0, 3},
                 {8, 16729, 4}, {8, 16730, 5}, {9, 0, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(ExcelVersionOfBof(TBOFRecord(BofBody(c.LastSaved, c.Build))), c.Version)
            << c.LastSaved << " " << c.Build;
}

TEST(Sections, BofIsWrittenWithTheFixedBytesOfTheFormatOption) {
    // Fixed covers body offsets 4 to 13, which include the build and the last-save byte that
    // BofBody fills in. Option 7 must give the same bytes as option 0.
    const struct {
        int Option;
        TBytes Fixed;
    } cases[] = {{1, {0x1C, 0x20, 0xCD, 0x07, 0xC9, 0xC0, 0x00, 0x00, 0x06, 0x03}},
                 {0, {0xAA, 0x1F, 0xCD, 0x07, 0xC9, 0x00, 0x01, 0x00, 0x06, 0x04}},
                 {7, {0xAA, 0x1F, 0xCD, 0x07, 0xC9, 0x00, 0x01, 0x00, 0x06, 0x04}}};
    for (const auto &c : cases) {
        // Build 1234 would show up as D2 04 if the loaded values were written through instead of
        // the fixed ones.
        TBOFRecord bof(BofBody(8, 1234));
        TSaveData saveData;
        saveData.Init(nullptr, nullptr, nullptr, 0, c.Option);
        TBiffBytesStream out;
        bof.WriteBiff(out, &saveData, 0);
        // Four bytes of record header come before the 16-byte body, so body offset n is at n + 4
        // in the output.
        ASSERT_EQ(out.Bytes.size(), 20u);
        EXPECT_EQ(TBytes(out.Bytes.begin() + 4, out.Bytes.begin() + 8), (TBytes{0x00, 0x06, 0x10, 0x00}));
        EXPECT_EQ(TBytes(out.Bytes.begin() + 8, out.Bytes.begin() + 18), c.Fixed) << c.Option;
        // The last two body bytes are carried over from the loaded record.
        EXPECT_EQ(TBytes(out.Bytes.begin() + 18, out.Bytes.end()), (TBytes{0x12, 0x34}));
    }
    TBOFRecord bof(BofBody(8, 1234));
    TSaveData leaveOut;
    // With this flag not even the record header is written.
    leaveOut.InitWithFlags(nullptr, nullptr, nullptr, 0, 0, false, TSaveData::LeaveOutBofFlag);
    TBiffBytesStream out;
    bof.WriteBiff(out, &leaveOut, 0);
    EXPECT_TRUE(out.Bytes.empty());
}

TEST(Sections, BofTemplatesAndVersionCheck) {
    EXPECT_EQ(CreateBofForKind(skWorksheet)->SubstreamKind(), WorksheetSubstream);
    EXPECT_EQ(CreateBofForKind(skDialog)->SubstreamKind(), WorksheetSubstream);
    EXPECT_EQ(CreateBofForKind(skChart)->SubstreamKind(), ChartSubstream);
    EXPECT_EQ(CreateBofForKind(skMacro)->SubstreamKind(), MacroSubstream);
    EXPECT_EQ(CreateBofLike(BofBody(8, 1))->SubstreamKind(), WorksheetSubstream);
    const auto globals = CreateGlobalsBof(6, 20000);
    EXPECT_EQ(globals->SubstreamKind(), GlobalsSubstream);
    EXPECT_EQ(globals->Data[13], 8);
    EXPECT_EQ(globals->Data[10], 2);
    EXPECT_EQ(CreateGlobalsBof(6, 10000)->Data[13], 7);
    EXPECT_EQ(CreateGlobalsBof(5, -1)->Data[13], 6);
    // For last edited 6 the stored last save turns from 7 to 8 at build 14420. Builds 0 and -1 are
    // both stored as 8106, while build 1 is kept.
    const struct {
        int LastEdited, Build, LastSaved, Byte10, Byte9TopBits, StoredBuild;
    } globalsCases[] = {{6, 14419, 7, 1, 0xC0, 14419}, {6, 14420, 8, 2, 0, 14420}, {4, 0, 4, 1, 0, 8106},
                        {4, -1, 4, 1, 0, 8106},        {7, 1, 7, 1, 0xC0, 1}};
    for (const auto &c : globalsCases) {
        const auto bof = CreateGlobalsBof(c.LastEdited, c.Build);
        EXPECT_EQ(bof->Data[13], c.LastSaved) << c.LastEdited << " " << c.Build;
        EXPECT_EQ(bof->Data[10], c.Byte10) << c.LastEdited << " " << c.Build;
        EXPECT_EQ(bof->Data[9] & 0xC0, c.Byte9TopBits) << c.LastEdited << " " << c.Build;
        EXPECT_EQ(bof->UInt16At(4), c.StoredBuild) << c.LastEdited << " " << c.Build;
    }
    // The first two bytes give version 0x0500 where BofBody has 0x0600. Four bytes are enough to
    // reach the refusal.
    try {
        TBOFRecord old(TBytes{0x00, 0x05, 0x10, 0x00});
        ADD_FAILURE() << "accepted";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 16);
        EXPECT_EQ(e.Message(), u"File is saved on an old and unsupported Excel version.");
    }
}

TEST(Sections, SheetListFindsTheFirstSheetOfAGuidAndChecksIndexes) {
    TWorkbookGlobals globals;
    TSheetList list;
    const TGuid shared = NewGuid();
    list.Add(std::make_unique<TWorkSheet>(&globals, NewGuid()));
    // Two sheets share one GUID, so the lookup has to return the lower index, 1.
    list.Add(std::make_unique<TZvChart>(&globals, shared, false));
    list.Add(std::make_unique<TMacroSheet>(&globals, shared));
    EXPECT_EQ(list.IndexOfGuid(shared), 1);
    EXPECT_EQ(list.IndexOfGuid(NewGuid()), -1);
    EXPECT_THROW(list.Item(3), Exception);
    EXPECT_THROW(list.Item(-1), Exception);
    // The 5 reaches past the end of the list: the two sheets from index 1 on go and the first
    // stays.
    list.DeleteSheets(1, 5);
    EXPECT_EQ(list.Count(), 1);
}

TEST(Sections, WritingASectionWithoutBofOrEofFails) {
    TWorkbookGlobals globals;
    TWorkSheet sheet(&globals, NewGuid());
    TSaveData saveData;
    TBiffBytesStream out;
    try {
        sheet.WriteRecords(out, saveData);
        ADD_FAILURE() << "written";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 29);
    }
    sheet.CompleteAfterLoad();
    EXPECT_EQ(sheet.DefaultRowHeight(), 255);
    globals.CompleteAfterLoad(true);
    sheet.WriteRecords(out, saveData);
    // The stream is the one the refused write was given, so the sizes agree only if that attempt
    // left no bytes in it.
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), sheet.RecordsSize(saveData));
}

TEST(Sections, DefaultRowHeightOfTheRecord) {
    TWorkbookGlobals globals;
    TWorkSheet sheet(&globals, NewGuid());
    EXPECT_EQ(sheet.DefaultRowHeight(), 255) << "no record";
    // Flag value 2 makes the height 0 with or without flag 1, while 1 and 4 alone leave the stored
    // 300 in force.
    const struct {
        int Flags, Height, Expected;
    } cases[] = {{0, 300, 300}, {1, 300, 300}, {2, 300, 0}, {3, 300, 0}, {4, 300, 300}};
    for (const auto &c : cases) {
        sheet.SetDefaultRowHeightFlags(c.Flags);
        sheet.SetDefaultRowHeightValue(c.Height);
        EXPECT_EQ(sheet.DefaultRowHeight(), c.Expected) << "flags " << c.Flags;
    }
}

} // namespace
} // namespace sheet
