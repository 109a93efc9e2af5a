// The calculation option records: their bytes, and LibreOffice's options read from an .xls and
// written back.
#include <gtest/gtest.h>

#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/misc/CalcOptionRecords.h"

namespace sheet {
namespace {

// Writes the six records in one fixed order, which the offsets used below depend on. Every record
// has a 4-byte header (number, then length, low byte first) before its data, so the mode starts at
// byte 4, the count at 10, the reference mode at 16, iteration at 22, the delta at 28 and the save
// flag at 40.
TBytes Written(const TCalcOptions &options) {
    TBiffBytesStream stream;
    WriteCalcMode(stream, options.CalcMode);
    WriteCalcCount(stream, options.CalcCount);
    WriteRefMode(stream, options.A1);
    WriteIteration(stream, options.Iteration);
    WriteDelta(stream, options.Delta);
    WriteSaveRecalc(stream, options.SaveRecalc);
    return stream.Bytes;
}

TEST(CalcOptionRecords, NewOptionsAreFortyTwoBytes) {
    // Five records of 4 + 2 bytes and the delta's 4 + 8 make 42. The eight bytes after 0x10, 0x00,
    // 0x08, 0x00 are the double 0.001, low byte first, and 0x64 is a count of 100.
    const TBytes expected = {0x0D, 0x00, 0x02, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x02, 0x00, 0x64, 0x00,
                             0x0F, 0x00, 0x02, 0x00, 0x01, 0x00, 0x11, 0x00, 0x02, 0x00, 0x00, 0x00,
                             0x10, 0x00, 0x08, 0x00, 0xFC, 0xA9, 0xF1, 0xD2, 0x4D, 0x62, 0x50, 0x3F,
                             0x5F, 0x00, 0x02, 0x00, 0x01, 0x00};
    EXPECT_EQ(Written(TCalcOptions()), expected);
    TBiffBytesStream delta;
    WriteDelta(delta, 0.001);
    EXPECT_EQ(static_cast<int>(delta.Bytes.size()), DeltaRecordSize);
}

TEST(CalcOptionRecords, NumbersKeepTheirLowBitsAndFlagsAreOneOrZero) {
    struct {
        int Mode, Count;
        std::uint8_t ModeLow, ModeHigh, CountLow, CountHigh;
    } const cases[] = {{-1, 1, 0xFF, 0xFF, 0x01, 0x00}, {0, 0x12345, 0x00, 0x00, 0x45, 0x23}};
    // Only the low 16 bits reach the file: 0x12345 is written as 0x2345, that is 0x45 then 0x23,
    // and -1 becomes 0xFF, 0xFF.
    for (const auto &c : cases) {
        TCalcOptions options;
        options.CalcMode = c.Mode;
        options.CalcCount = c.Count;
        const TBytes bytes = Written(options);
        EXPECT_EQ(bytes[4], c.ModeLow);
        EXPECT_EQ(bytes[5], c.ModeHigh);
        EXPECT_EQ(bytes[10], c.CountLow);
        EXPECT_EQ(bytes[11], c.CountHigh);
    }
    // Each flag is the opposite of its default in the test above, so a writer that ignored its
    // argument would fail here.
    TCalcOptions flags;
    flags.A1 = false;
    flags.Iteration = true;
    flags.SaveRecalc = false;
    const TBytes bytes = Written(flags);
    EXPECT_EQ(bytes[16], 0);
    EXPECT_EQ(bytes[22], 1);
    EXPECT_EQ(bytes[40], 0);
}

// The workbook's own calculation block is these records.
TEST(CalcOptionRecords, LibreOfficeOptionsAreReadAndWrittenBack) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/calc_workbook.py", folder.File("calc.xlsx")}), 0);
    const std::string xls = ConvertWithLibreOffice(folder, folder.File("calc.xlsx"), "xls", "lo");
    auto book = LoadWorkbookFile(xls);
    // A reference into the book, so the book has to stay loaded until the last comparison with it.
    const TCalcOptions &read = book->Globals().CalcOptions;
    EXPECT_EQ(read.CalcMode, 1) << "LibreOffice writes no mode record";
    EXPECT_EQ(read.CalcCount, 37);
    EXPECT_TRUE(read.Iteration);
    EXPECT_DOUBLE_EQ(read.Delta, 0.025);
    TBiffBytesStream block;
    book->Globals().WriteCalcBlock(block);
    EXPECT_EQ(block.Bytes, Written(read));

    const std::string saved = folder.File("saved.xls");
    SaveWorkbookFile(*book, xls, saved);
    // This one is a copy, because the loaded book is a temporary that is gone when the statement
    // ends.
    const TCalcOptions again = LoadWorkbookFile(saved)->Globals().CalcOptions;
    EXPECT_EQ(Written(again), Written(read));
    // LibreOffice reads our copy with every option it keeps (it writes no mode of its own, and
    // reading its own file it drops the iteration count).
    std::string ours;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/calc_workbook.py", "--dump",
                          ConvertWithLibreOffice(folder, saved, "xlsx", "back")},
                         &ours),
              0);
    EXPECT_EQ(ours, "mode=auto iterate=1 count=37 delta=0.025 refMode=A1\n");
}

} // namespace
} // namespace sheet
