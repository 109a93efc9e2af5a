// Settings records: builds, thread counts, flag words, NAMECMT texts, WSBOOL bits, small writers.
#include <gtest/gtest.h>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/sheetdata/SettingsRecords.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Pins the bytes and defaults of the workbook settings records. Most tests either build a record
// from bytes and read its values, or write into a TBiffBytesStream and compare what comes out.
// There the first four bytes are the record id and length, so bodies start at offset 4.
// TCalcSettingRecords is tested for holding a record only while a setting differs from its
// default.
TEST(SettingsRecords, RecalcIdByTheSaveSetting) {
    // Setting 1 takes its build from this record, while settings 2 to 8 have fixed builds; setting
    // 6 happens to give the same 152511.
    auto read = TRecalcIdRecord::CreateForBuild(152511);
    struct Case {
        int Setting;
        std::int64_t Size;
        std::uint32_t Build;
    } cases[] = {{0, 0, 0}, {1, 12, 152511}, {5, 12, 145621}, {2, 12, 179021}, {8, 12, 179021}, {3, 12, 114210},
                 {4, 12, 125725}, {6, 12, 152511}, {7, 12, 171027}};
    for (const auto &c : cases) {
        TBiffBytesStream stream;
        WriteRecalcId(stream, c.Setting, read.get());
        EXPECT_EQ(static_cast<std::int64_t>(stream.Bytes.size()), c.Size) << c.Setting;
        EXPECT_EQ(RecalcIdSize(c.Setting, read.get()), c.Size) << c.Setting;
        if (c.Size) {
            // Twelve bytes less the four of the header leave an 8-byte body: the id repeated in
            // bytes 0 and 1, and the build from byte 4.
            TBytes body(stream.Bytes.begin() + 4, stream.Bytes.end());
            TRecalcIdRecord back(0x01C1, body);
            EXPECT_EQ(ReadRecalcBuild(&back), c.Build) << c.Setting;
            EXPECT_EQ(body[0], 0xC1);
            EXPECT_EQ(body[1], 0x01);
        }
    }
    EXPECT_EQ(XlsxCalcId(1, read.get()), 152511u);
    // Setting 1 without a record read has no build to give, so the id is 0 and nothing is written.
    EXPECT_EQ(XlsxCalcId(1, nullptr), 0u);
    EXPECT_EQ(XlsxCalcId(7, read.get()), 171027u);
    EXPECT_EQ(XlsxCalcId(0, read.get()), 0u);
    TBiffBytesStream none;
    WriteRecalcId(none, 1, nullptr);
    EXPECT_TRUE(none.Bytes.empty());
    // Setting 1 has no build of its own to look up, and 9 lies past the last setting, so both
    // throw.
    for (const int setting : {1, 9})
        EXPECT_THROW(RecalcBuildForFormat(setting), EZoduVerCoreException) << setting;
    // Two bytes are too few to hold a build, which reads as 0. SetBuild then brings the body to
    // its full eight bytes, id included.
    TRecalcIdRecord shortRecord(0x01C1, TBytes{1, 2});
    EXPECT_EQ(ReadRecalcBuild(&shortRecord), 0u);
    shortRecord.SetBuild(7);
    EXPECT_EQ(shortRecord.Data, (TBytes{0xC1, 0x01, 0, 0, 7, 0, 0, 0}));
}

TEST(SettingsRecords, ThreadCounts) {
    TBytes body = TMTRSettingsRecord::CreateDefault()->Data;
    ASSERT_EQ(body.size(), 24u);
    body[16] = 1; // user set, count 0
    body[20] = 0;
    EXPECT_EQ(TMTRSettingsRecord(0x089A, body).ThreadCount(), 1);

    TCalcSettingRecords settings;
    // Counts above 1024 are cut to 1024, so 1025 and 5000 read alike, while 0 and -1 come back as
    // set.
    const std::pair<int, int> cases[] = {{4, 4}, {5000, 1024}, {1024, 1024}, {1025, 1024}, {1, 1}, {0, 0}, {-1, -1}};
    for (auto [set, expected] : cases) {
        settings.SetThreadCount(set);
        EXPECT_EQ(settings.ThreadCount(), expected) << set;
    }
    // This relies on -1 being the last case: setting it leaves no record behind.
    EXPECT_FALSE(settings.MTRSettings);
}

TEST(SettingsRecords, FlagWordsExistOnlyAwayFromTheirDefaults) {
    TCalcSettingRecords settings;
    EXPECT_TRUE(settings.CheckCompatibility());
    settings.SetCheckCompatibility(false);
    ASSERT_TRUE(settings.Compat12);
    EXPECT_EQ(settings.Compat12->Data.size(), 16u);
    // The stored word is the reverse of the getter: 1 means that the check is off.
    EXPECT_EQ(settings.Compat12->UInt32At(12), 1u);
    EXPECT_FALSE(settings.CheckCompatibility());
    settings.SetCheckCompatibility(true);
    EXPECT_FALSE(settings.Compat12);

    settings.SetForceFullCalculation(true);
    settings.SetAutoCompressPictures(true);
    EXPECT_TRUE(settings.ForceFullCalculation());
    EXPECT_TRUE(settings.AutoCompressPictures());
    // The body opens with the id of its own record, low byte first.
    EXPECT_EQ(settings.ForceFull->UInt16At(0), 0x08A3);
    EXPECT_EQ(settings.CompressPictures->UInt16At(0), 0x089B);
    settings.SetForceFullCalculation(false);
    EXPECT_FALSE(settings.ForceFull);
}

TEST(SettingsRecords, NameCommentTexts) {
    TBytes body(12, 0);
    // After twelve header bytes come the two lengths, 3 and 2, as 16-bit numbers. Each text then
    // starts with a flag byte: 0 for one byte per character, 1 for two, so 0x42 0x30 reads as
    // U+3042.
    body.insert(body.end(), {3, 0, 2, 0, 0, 'A', 'b', 'c', 1, 0x42, 0x30, 'x', 0});
    auto record = TNameCmtRecord::CreateFromBiff(body);
    EXPECT_EQ(record->Name, u"Abc");
    EXPECT_EQ(record->Comment, u"\u3042x");
    EXPECT_EQ(record->FullSize(), 0);
    EXPECT_EQ(record->CopyForSheet(nullptr), nullptr);
    // Dropping one byte leaves half of the last two-byte character, which must raise an error
    // naming the record instead of giving a shorter comment.
    TBytes cut(body.begin(), body.end() - 1);
    try {
        TNameCmtRecord::CreateFromBiff(cut);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
        EXPECT_NE(std::u16string(e.Message()).find(u"NAMECMT"), std::u16string::npos);
    }
}

TEST(SettingsRecords, WsBoolShowsOutlineFromEitherBit) {
    // The bytes are low byte first, so this is 0x0800, bit 11 alone. Reading accepts bit 10 or bit
    // 11, but writing sets only bit 10, hence 0x0400.
    const TBytes onlyBit11 = {0x00, 0x08};
    TWsBoolFlags flags = ReadWsBool(onlyBit11);
    EXPECT_TRUE(flags.ShowOutlineSymbols);
    EXPECT_FALSE(flags.ShowAutoBreaks);
    EXPECT_EQ(WsBoolValue(flags), 0x0400);
    EXPECT_TRUE(ReadWsBool(TBytes{0x00, 0x04}).ShowOutlineSymbols);
    EXPECT_FALSE(ReadWsBool(TBytes{0x00, 0x02}).ShowOutlineSymbols);
    const TBytes all = {0xF1, 0xFD};
    // 0xFDF1 loses just bit 11 on the way through and comes back as 0xF5F1.
    EXPECT_EQ(WsBoolValue(ReadWsBool(all)), 0xF5F1);
    EXPECT_THROW(ReadWsBool(TBytes{1}), ERangeError);
    EXPECT_EQ(WsBoolValue(TWsBoolFlags()), 0x04C1);
}

TEST(SettingsRecords, OneValueRecords) {
    // The precision record is stored reversed: true writes 0 and false writes 1.
    struct Case {
        std::function<void(IDataStream &)> Write;
        int Id, Value;
    } cases[] = {
        {[](IDataStream &s) { WritePrecisionRecord(s, true); }, 0x000E, 0},
        {[](IDataStream &s) { WritePrecisionRecord(s, false); }, 0x000E, 1},
        {[](IDataStream &s) { WriteHideObjRecord(s, 2); }, 0x008D, 2},
        {[](IDataStream &s) { WriteDateModeRecord(s, true); }, 0x0022, 1},
        {[](IDataStream &s) { WriteUnitsRecord(s, 0); }, 0x1001, 0},
        {[](IDataStream &s) { WriteGridSetRecord(s, true); }, 0x0082, 1},
    };
    for (const auto &c : cases) {
        TBiffBytesStream stream;
        c.Write(stream);
        ASSERT_EQ(stream.Bytes.size(), static_cast<std::size_t>(BoolRecordSize));
        EXPECT_EQ(stream.Bytes[0] | stream.Bytes[1] << 8, c.Id);
        EXPECT_EQ(stream.Bytes[4], c.Value) << c.Id;
    }
}

TEST(SettingsRecords, KeptRecordsByIdAndCustomViewFilters) {
    const std::pair<int, std::u16string_view> cases[] = {
        {0x0804, u"TPivotSheetRecord"}, {0x00D1, u"TPivotCacheRecord"}, {0x0888, u"TMetaDataRecord"},
        {0x0898, u"TFnGroupRecord"},    {0x0203, u""},                  {0x0894, u""}};
    for (auto [id, name] : cases)
        EXPECT_EQ(KeptRecordClassName(id), name) << id;
    std::unique_ptr<TContinueRecord> chain;
    auto kept = CreateKeptRecord(0x0801, TBytes{9, 8}, chain);
    ASSERT_TRUE(kept);
    TBiffBytesStream stream;
    kept->WriteBiff(stream, nullptr, 0);
    // A kept record is written as its id, the length 2 and then the body unchanged.
    EXPECT_EQ(stream.Bytes, (TBytes{0x01, 0x08, 2, 0, 9, 8}));
    EXPECT_FALSE(CreateKeptRecord(0x0203, TBytes{}, chain));
    for (int id : {205, 220, 429, 2050, 2055, 2058, 2148, 2197})
        EXPECT_TRUE(IsQueryTableRecordId(id)) << id;
    // 2056 lies between accepted ids, so the test for query tables cannot be a plain range.
    EXPECT_FALSE(IsQueryTableRecordId(2056));

    TBytes filter(60, 0);
    // Bytes 40 to 43 must all be 0xFF for the filter to belong to a custom view; clearing byte 40
    // alone ends that. The view's GUID starts at byte 44.
    for (int i = 40; i < 44; ++i)
        filter[i] = 0xFF;
    filter[44] = 0xAB;
    TAutoFilter12Record view(0x087E, filter);
    EXPECT_TRUE(view.BelongsToCustomView());
    EXPECT_EQ(view.CustomViewGuid()[0], 0xAB);
    filter[40] = 0;
    EXPECT_FALSE(TAutoFilter12Record(0x087E, filter).BelongsToCustomView());
}

} // namespace
} // namespace sheet
