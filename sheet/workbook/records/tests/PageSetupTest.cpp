// The SETUP record's printer fields and ranges, the PLS block and the page setup block as written
// and measured, and HEADERFOOTER read back.
#include <gtest/gtest.h>

#include <cstring>

#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/PageSetup.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

// Reduces a written block to pairs of record id and body size, enough to check which records
// appear and in which order.
std::vector<std::pair<int, int>> Headers(const TPageSetup &setup, const TViewGuid &guid = {}) {
    THeaderRecordingStream out;
    setup.WriteRecords(out, nullptr, guid);
    return out.Headers;
}

// Writes the same block into memory with its contents. StoredSize is compared with the length of
// this result.
TBytes Bytes(const TPageSetup &setup, const TViewGuid &guid = {}) {
    MemOle2 out;
    setup.WriteRecords(out, nullptr, guid);
    return out.GetBytes();
}

// The body of the first record with the id in a written block.
TBytes BodyOf(const TBytes &block, int id) {
    // Steps from header to header. The condition only guarantees four readable header bytes; the
    // body size is trusted, so the block must consist of whole records.
    for (std::size_t at = 0; at + 4 <= block.size();) {
        const int rid = ReadUInt16LE(block, at), size = ReadUInt16LE(block, at + 2);
        if (rid == id)
            return TBytes(block.begin() + static_cast<std::ptrdiff_t>(at + 4),
                          block.begin() + static_cast<std::ptrdiff_t>(at + 4 + size));
        at += 4 + static_cast<std::size_t>(size);
    }
    // A missing record gives the same result as one with an empty body.
    return {};
}

} // namespace

TEST(SetupRecord, ReadsPrinterDefaultsWhileItsFieldsAreUnset) {
    TSetupRecord setup;
    // The word at offset 10 is 0x0104. Its bit 0x0004 marks the printer fields as unset, and while
    // it is up the getters answer with defaults instead of the stored words.
    EXPECT_EQ(setup.Data, (TBytes{0x00, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04, 0x01,
                                  0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, 0x01, 0x00}));
    EXPECT_EQ(setup.Scale(), 100) << "the stored 255 is not in force";
    EXPECT_EQ(setup.PaperSize(), 0);
    EXPECT_EQ(setup.XResolution(), 100);
    EXPECT_EQ(setup.Copies(), 1);
    // While the fields are unset the orientation is whatever default the caller passes in.
    EXPECT_TRUE(setup.Landscape(true));
    EXPECT_FALSE(setup.Landscape(false));
    // The eight bytes that end in E0 3F are the double 0.5. Margins and fit counts are read as
    // stored, whatever the unset bit says.
    EXPECT_EQ(setup.HeaderMargin(), 0.5);
    EXPECT_EQ(setup.FitWidth(), 1);
    EXPECT_FALSE(setup.FirstPageNumber().has_value());

    // Setting one printer field makes all of them valid. The others must be filled in at the same
    // moment, or their leftover words would come into force: paper becomes 1, both resolutions
    // 600, and the unset bit is cleared.
    setup.SetScale(90);
    EXPECT_EQ(setup.Scale(), 90);
    EXPECT_EQ(setup.PaperSize(), 1);
    EXPECT_EQ(setup.XResolution(), 600);
    EXPECT_EQ(setup.YResolution(), 600);
    EXPECT_EQ(setup.Copies(), 1);
    EXPECT_FALSE(setup.Landscape(true)) << "portrait once the fields are valid";
    EXPECT_EQ(setup.UInt16At(10) & 0x0004, 0);

    // A record whose unset printer fields hold zeros (as a package without page setup leaves
    // them) takes one copy, not none, once they are made valid.
    TBytes zeros(34, 0);
    // Sets only the unset bit; the copies, scale and resolution words are all 0.
    zeros[10] = 0x04;
    TSetupRecord read(0x00A1, zeros);
    EXPECT_EQ(read.Copies(), 1);
    read.SetXResolution(300);
    EXPECT_EQ(read.Copies(), 1);
    // The 1 is now stored in the record itself, not just returned by the getter.
    EXPECT_EQ(read.UInt16At(32), 1);
    EXPECT_EQ(read.Scale(), 100);
    EXPECT_EQ(read.PaperSize(), 1);
    EXPECT_EQ(read.YResolution(), 600);
}

TEST(SetupRecord, PrintOptionsFollowTheSheetKindWhileUnset) {
    TSetupRecord setup;
    // The unset bit 0x0004 is part of the result, and 0x0002 follows the argument: 0x0106 for
    // true, 0x0104 for false. The second call still follows its own argument, so the first did not
    // fix an orientation.
    EXPECT_EQ(setup.PrintOptions(true), 0x0100 | 0x0004 | 0x0002);
    EXPECT_EQ(setup.PrintOptions(false), 0x0100 | 0x0004);
    EXPECT_EQ(setup.UInt16At(2), 100) << "the fields were made valid on the way";
    // An explicit orientation ends the dependence on the argument: passing true no longer brings
    // 0x0002 back.
    setup.SetLandscape(true);
    EXPECT_EQ(setup.PrintOptions(true), 0x0100);
    // Replaces the whole word, so the earlier 0x0100 is gone as well.
    setup.SetPrintOptions(0x0C02);
    EXPECT_EQ(setup.PrintOptions(false), 0x0C02);
}

TEST(SetupRecord, RefusesValuesOutsideTheirRangesAndChangesNothing) {
    struct Case {
        const char *property;
        std::function<void(TSetupRecord &)> set;
    };
    // The values lie beyond what a 16-bit field holds. The first page number is signed, so 32768
    // and -32769 are the nearest misses; the others are unsigned and fail at -1 and 65536.
    const Case cases[] = {
        {"PrintScale", [](TSetupRecord &s) { s.SetScale(65536); }},
        {"PrintScale", [](TSetupRecord &s) { s.SetScale(-1); }},
        {"PageStart", [](TSetupRecord &s) { s.SetFirstPageNumber(32768); }},
        {"PageStart", [](TSetupRecord &s) { s.SetFirstPageNumber(-32769); }},
        {"PrintNumberHorizontalPages", [](TSetupRecord &s) { s.SetFitWidth(70000); }},
        {"PrintNumberVerticalPages", [](TSetupRecord &s) { s.SetFitHeight(-5); }},
        {"PrintXResolution", [](TSetupRecord &s) { s.SetXResolution(65536); }},
        {"PrintYResolution", [](TSetupRecord &s) { s.SetYResolution(65536); }},
        {"PrintCopies", [](TSetupRecord &s) { s.SetCopies(-1); }},
    };
    for (const Case &c : cases) {
        // A fresh record for each case, so that one setter's effect cannot hide in the next
        // comparison.
        TSetupRecord setup;
        std::u16string message;
        EXPECT_EQ(AdapterCode([&] { c.set(setup); }, &message), 31) << c.property;
        // Narrowed character by character, which is enough to search for a property name in plain
        // ASCII.
        const std::string text(message.begin(), message.end());
        EXPECT_NE(text.find(std::string("\"") + c.property + "\""), std::string::npos) << text;
        // The range check has to come before the printer fields are made valid; otherwise a
        // refused value would still change the filled-in words and the unset bit.
        EXPECT_EQ(setup.Data, TSetupRecord().Data) << c.property;
    }
    TSetupRecord setup;
    // A negative first page is within the signed range, and setting it does not make the printer
    // fields valid.
    setup.SetFirstPageNumber(-3);
    EXPECT_EQ(setup.FirstPageNumber(), -3);
    EXPECT_NE(setup.UInt16At(10) & 0x0004, 0) << "the first page number is not a printer field";
    // Clearing turns off the use of the number, so the getter has no value although -3 is still in
    // the word at offset 4.
    setup.SetFirstPageNumber(std::nullopt);
    EXPECT_FALSE(setup.FirstPageNumber().has_value());
    EXPECT_EQ(setup.Int16At(4), -3) << "the stored word stays";
    // One byte short of the 34 that the record needs.
    EXPECT_EQ(AdapterCode([] { TSetupRecord(0x00A1, TBytes(33, 0)); }), 4);
}

TEST(PageSetup, ANewSetupWritesTheSmallestBlock) {
    TPageSetup setup;
    // Header and footer are written even when empty, with bodies of 0 bytes. Five headers of 4
    // bytes plus 2, 2 and 34 bytes of body make the 58 below.
    EXPECT_EQ(Headers(setup), (std::vector<std::pair<int, int>>{{0x14, 0}, {0x15, 0}, {0x83, 2}, {0x84, 2}, {0xA1, 34}}));
    EXPECT_EQ(setup.StoredSize(), 58);
    EXPECT_EQ(static_cast<std::int64_t>(Bytes(setup).size()), 58);
    // Either flag away from its default alone brings the HEADERFOOTER record.
    for (const bool scale : {false, true}) {
        TPageSetup flagged;
        // Scaling is on by default and alignment off. Setting both to false therefore changes only
        // the scaling, and setting both to true only the alignment.
        flagged.ScaleWithDocument = scale;
        flagged.AlignWithMargins = scale;
        const auto headers = Headers(flagged);
        ASSERT_EQ(headers.size(), 6u) << scale;
        EXPECT_EQ(headers.back(), (std::pair<int, int>{0x89C, 38})) << scale;
        // The extra 42 bytes are the 4-byte header and the 38-byte body of HEADERFOOTER.
        EXPECT_EQ(flagged.StoredSize(), 58 + 42) << scale;
    }
}

TEST(PageSetup, WritesEveryRecordInOrderAndMeasuresWhatItWrites) {
    TPageSetup setup;
    setup.HeaderAndFooter.DefaultHeader = u"&CTitle";
    setup.HeaderAndFooter.DefaultFooter = u"\u30DA\u30FC\u30B8 &P";
    setup.HeaderAndFooter.DifferentFirst = true;
    setup.HeaderAndFooter.FirstHeader = u"first";
    // DifferentOddEven stays off. The text still takes its place in the HEADERFOOTER record, as
    // the size below shows, but reading does not take it over.
    setup.HeaderAndFooter.EvenHeader = u"not written with odd and even alike";
    setup.CenterHorizontally = true;
    setup.LeftMargin = 60;
    // A margin of 0 is a value, not an unset one, so record 0x28 is written. The right and bottom
    // margins are never set and have no record.
    setup.TopMargin = 0;
    // Larger than one record may be, so the block is split: 8224 bytes in 0x4D and the other 776
    // in a 0x3C continuation.
    setup.PrinterSettings = TPlsRecord::FromBlock(TBytes(9000, 7));
    setup.PrintSize = 3;
    TViewGuid guid{};
    guid[0] = 0xAA;
    guid[15] = 0x55;
    const auto headers = Headers(setup, guid);
    // Each text costs 3 bytes ahead of its characters: 3 + 7 for the header, and 3 + 6 * 2 for the
    // footer, whose six characters need 16 bits. The HEADERFOOTER size adds the even header of 35
    // characters and the first header of 5 to the fixed 38.
    const std::vector<std::pair<int, int>> expected = {{0x14, 10}, {0x15, 15}, {0x83, 2},    {0x84, 2},
                                                       {0x26, 8},  {0x28, 8},  {0x4D, 8224}, {0x3C, 776},
                                                       {0xA1, 34}, {0x33, 2},  {0x89C, 38 + 3 + 35 + 3 + 5}};
    EXPECT_EQ(headers, expected);
    const TBytes block = Bytes(setup, guid);
    EXPECT_EQ(setup.StoredSize(), static_cast<std::int64_t>(block.size()));
    EXPECT_EQ(ReadDoubleAt(BodyOf(block, 0x26), 0), 49.0) << "margins are clamped to 49 inches";
    EXPECT_EQ(ReadUInt16LE(BodyOf(block, 0x83), 0), 1);
    EXPECT_EQ(ReadUInt16LE(BodyOf(block, 0x15), 0), 6);
    EXPECT_EQ(BodyOf(block, 0x15)[2], 1) << "16-bit characters for text that needs them";

    const TBytes hf = BodyOf(block, 0x89C);
    EXPECT_EQ(ReadUInt16LE(hf, 0), 0x089C);
    // The view's 16 bytes fill offsets 12 to 27, so the marks at both ends prove that it is placed
    // whole.
    EXPECT_EQ(hf[12], 0xAA);
    EXPECT_EQ(hf[27], 0x55);
    // Bit 2 is DifferentFirst, bit 4 the scaling that is on by default. The bit for different odd
    // and even pages is 1 and stays clear.
    EXPECT_EQ(hf[28], 2 | 4);
    TPageSetup back;
    back.ReadHeaderFooter(hf);
    EXPECT_TRUE(back.HeaderAndFooter.DifferentFirst);
    EXPECT_FALSE(back.HeaderAndFooter.DifferentOddEven);
    EXPECT_EQ(back.HeaderAndFooter.FirstHeader, u"first");
    EXPECT_EQ(back.HeaderAndFooter.FirstFooter, u"");
    EXPECT_EQ(back.HeaderAndFooter.EvenHeader, u"") << "read past, not taken, while odd and even pages are alike";
    TViewGuid read{};
    ASSERT_TRUE(HeaderFooterViewGuid(hf, read));
    EXPECT_EQ(read, guid);

    // The copy must carry everything that is written, the owned printer block included.
    auto copy = setup.Copy(nullptr);
    EXPECT_EQ(Bytes(*copy, guid), block);
}

TEST(PageSetup, RefusesHeadersLongerThanTheFormatHolds) {
    TPageSetup setup;
    setup.HeaderAndFooter.DefaultFooter = std::u16string(256, u'x');
    std::u16string message;
    // Measuring checks the text lengths as well as writing does, so the error can surface before
    // anything is written.
    EXPECT_EQ(AdapterCode([&] { setup.StoredSize(); }, &message), 64);
    EXPECT_NE(message.find(u"(255 characters)\" "), std::u16string::npos);
    MemOle2 out;
    EXPECT_EQ(AdapterCode([&] { setup.WriteRecords(out, nullptr, {}); }), 64);
    // 255 characters are just allowed, so the error that follows can only come from the even
    // footer.
    setup.HeaderAndFooter.DefaultFooter = std::u16string(255, u'x');
    setup.HeaderAndFooter.DifferentOddEven = true;
    setup.HeaderAndFooter.EvenFooter = std::u16string(300, u'y');
    EXPECT_EQ(AdapterCode([&] { setup.StoredSize(); }), 64);
}

TEST(PageSetup, ReadsThePageRecordsOfTheLoader) {
    EXPECT_EQ(ReadHeaderOrFooterText({}, u"HEADER"), u"");
    // Two bytes of length, a 0 for 8-bit characters, then the text.
    const TBytes header = {2, 0, 0, 'h', 'i'};
    EXPECT_EQ(ReadHeaderOrFooterText(header, u"HEADER"), u"hi");
    std::u16string message;
    // Nine characters are promised and one is there. The label passed in ends up in the message,
    // so the user can tell header from footer.
    EXPECT_EQ(AdapterCode([] { ReadHeaderOrFooterText(TBytes{9, 0, 0, 'h'}, u"FOOTER"); }, &message), 4);
    EXPECT_NE(message.find(u"FOOTER"), std::u16string::npos);
    // Only the value 1 turns a flag on. A body that is too short reads as off instead of raising
    // an error.
    EXPECT_TRUE(ReadPageFlag(TBytes{1, 0}));
    EXPECT_FALSE(ReadPageFlag(TBytes{2, 0}));
    EXPECT_FALSE(ReadPageFlag(TBytes{1}));
    const double value = 0.75;
    TBytes margin(8);
    std::memcpy(margin.data(), &value, 8);
    EXPECT_EQ(ReadMargin(margin), 0.75);
    // Seven bytes cannot hold a double, and the margin then reads as 0.
    EXPECT_EQ(ReadMargin(TBytes(7, 1)), 0.0);

    TPageSetup setup;
    // The flags word takes bytes 28 and 29, so 29 bytes miss its second half and even set bits
    // have no effect.
    setup.ReadHeaderFooter(TBytes(29, 0xFF));
    EXPECT_TRUE(setup.ScaleWithDocument) << "too short: ignored";
    TBytes flagsOnly(30, 0);
    // 30 bytes, ending with the flags, are enough. Bit 8 turns alignment on, and the missing bit 4
    // turns scaling off.
    flagsOnly[28] = 8;
    setup.ReadHeaderFooter(flagsOnly);
    EXPECT_FALSE(setup.ScaleWithDocument);
    EXPECT_TRUE(setup.AlignWithMargins);
    // Counts that promise more text than the record holds.
    TBytes cut(40, 0);
    // Bit 1 enables the even pages, byte 30 announces their text and byte 38 starts it with a
    // length of 3, but the record ends at byte 40.
    cut[28] = 1;
    cut[30] = 5;
    cut[38] = 3;
    EXPECT_EQ(AdapterCode([&] { setup.ReadHeaderFooter(cut); }), 4);
}
