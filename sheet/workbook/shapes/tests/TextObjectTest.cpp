// Text objects: the TXO record with its characters and runs split over CONTINUE records, read
// back through the same chain, alignment and rotation codes, and damaged chains refused.
#include <gtest/gtest.h>

#include <numeric>

#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/records/tests/FontTable.h"
#include "sheet/workbook/shapes/TextObject.h"
#include "sheet/workbook/shapes/tests/AdapterError.h"

namespace sheet {
namespace {

// Both the fixtures and the expected values are built here, so two calls with the same name and
// size must compare equal. The size is in twentieths: 200 is 10 points.
TZvFont Font(const char16_t *name, int size20) { return TZvFont::Create(name, size20, TExcelColor(), 0, 0, 0, 0, 0); }

// The order of the calls fixes the font indexes the run entries refer to: Arial 0, Tahoma 1,
// Courier 2. Reordering them breaks the expected pairs and the hand-written run bytes below.
struct TFonts : TTestFontTable {
    TFonts() {
        AddFont(Font(u"Arial", 200));
        AddFont(Font(u"Tahoma", 160));
        AddFont(Font(u"Courier", 240));
    }
};

// The records a text object writes, split at their headers.
std::vector<TBiffRecordRead> Records(TTXO &txo) {
    // The announced ByteSize is checked against the bytes really written, so every test going
    // through here covers it too. It is an EXPECT because gtest's ASSERT macros return without a
    // value and cannot be used in a function that returns one.
    TBiffBytesStream out;
    txo.WriteObj(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), txo.ByteSize());
    std::vector<TBiffRecordRead> records;
    // Each header is four bytes: the id, then the body size, both little-endian. The size leaves
    // the header out, hence the step of 4 + size; the loop bound keeps the header reads inside the
    // buffer.
    for (std::size_t at = 0; at + 4 <= out.Bytes.size();) {
        TBiffRecordRead r;
        r.Id = ReadUInt16LE(out.Bytes, at);
        const std::size_t size = ReadUInt16LE(out.Bytes, at + 2);
        r.Body.assign(out.Bytes.begin() + at + 4, out.Bytes.begin() + at + 4 + size);
        records.push_back(std::move(r));
        at += 4 + size;
    }
    return records;
}

// The TXO with its CONTINUE records chained, as the sheet loader hands it over.
TBiffRecordRead Chained(std::vector<TBiffRecordRead> records) {
    // at() throws on an empty list instead of reading past it. From the later records only the
    // bodies are kept, so their ids have to be checked before chaining.
    TBiffRecordRead txo = records.at(0);
    for (std::size_t i = 1; i < records.size(); ++i)
        txo.Continues.push_back(records[i].Body);
    return txo;
}

// An entry takes eight bytes: character position at 0, font index at 2. The other four bytes are
// not compared, and a trailing partial entry is ignored.
std::vector<std::pair<int, int>> RunEntries(const TBytes &body) {
    std::vector<std::pair<int, int>> entries;
    for (std::size_t at = 0; at + 8 <= body.size(); at += 8)
        entries.emplace_back(ReadUInt16LE(body, at), ReadUInt16LE(body, at + 2));
    return entries;
}

TEST(TextObject, RunEntriesFrameTheTextAtItsStartAndEnd) {
    using TEntries = std::vector<std::pair<int, int>>;
    // Position 0 and the text length each get an entry, with font 0 unless a run sits exactly
    // there. For "Hey", the run at 1 gives {1, 2}, the run at 9 lies beyond length 3 and goes, and
    // {3, 0} closes the list.
    const std::vector<std::tuple<const char *, std::u16string, std::vector<TRTFRun>, TEntries>> cases = {
        {"one run inside", u"Hello", {TRTFRun::Create(2, Font(u"Tahoma", 160))}, {{0, 0}, {2, 1}, {5, 0}}},
        {"no runs", u"Hello", {}, {{0, 0}, {5, 0}}},
        {"runs at 0 and at the end",
         u"Hello",
         {TRTFRun::Create(0, Font(u"Courier", 240)), TRTFRun::Create(5, Font(u"Tahoma", 160))},
         {{0, 2}, {5, 1}}},
        {"a run past the end is dropped",
         u"Hey",
         {TRTFRun::Create(1, Font(u"Courier", 240)), TRTFRun::Create(9, Font(u"Tahoma", 160))},
         {{0, 0}, {1, 2}, {3, 0}}},
    };
    for (const auto &[what, text, runs, expected] : cases) {
        SCOPED_TRACE(what);
        TFonts fonts;
        TTXO txo;
        txo.Fonts = &fonts;
        txo.SetText(TRichString::CreateWithRuns(text, runs));
        const auto records = Records(txo);
        // One record each for the TXO, the characters and the runs. The TXO holds the character
        // count at offset 10 and the size of the run data in bytes at offset 12, so three entries
        // give 24.
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0].Id, TxoRecordId);
        EXPECT_EQ(ReadUInt16LE(records[0].Body, 10), text.size());
        EXPECT_EQ(ReadUInt16LE(records[0].Body, 12), expected.size() * 8);
        EXPECT_EQ(RunEntries(records[2].Body), expected);
    }
}

TEST(TextObject, AnEmptyTextWritesTheRecordAlone) {
    TTXO txo;
    const auto records = Records(txo);
    ASSERT_EQ(records.size(), 1u);
    // The first two bytes are the default options, 0x0212: 1 in the horizontal field (bits 1 to
    // 3), 1 in the vertical field (bits 4 to 6) and the lock bit 0x0200.
    EXPECT_EQ(records[0].Body, (TBytes{0x12, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TextObject, LongTextsAreSplitIntoCharacterRecords) {
    // A full record holds 8222 bytes of characters after its flag byte: 8222 narrow ones or 4111
    // wide ones. So 10000 wide characters split into 4111 + 4111 + 1778. The exact fit must not
    // produce an empty extra record.
    const std::vector<std::tuple<const char *, char16_t, std::vector<std::size_t>>> cases = {
        {"8-bit", u'x', {8222, 1778}},
        {"16-bit", u'\u0416', {4111, 4111, 1778}},
        {"8-bit, one full record", u'x', {8222}},
        {"8-bit, one past a full record", u'x', {8222, 1}},
    };
    for (const auto &[what, c, chunks] : cases) {
        SCOPED_TRACE(what);
        const std::u16string text(std::accumulate(chunks.begin(), chunks.end(), std::size_t{0}), c);
        TTXO txo;
        txo.SetText(TRichString::Create(text));
        const auto records = Records(txo);
        ASSERT_EQ(records.size(), chunks.size() + 2);
        // The flag byte opening each character record is 0 for one byte per character and 1 for
        // two, which is width - 1.
        const std::size_t width = c > 0xFF ? 2 : 1;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(records[i + 1].Id, ContinueId);
            EXPECT_EQ(records[i + 1].Body.size(), 1 + chunks[i] * width);
            EXPECT_EQ(records[i + 1].Body[0], width - 1);
        }
        EXPECT_EQ(TTXO::Read(Chained(records), nullptr)->Text.Text, text);
    }
}

TEST(TextObject, ReadsBackWhatItWrote) {
    TFonts fonts;
    TTXO txo;
    txo.Fonts = &fonts;
    txo.SetHAlign(3);
    txo.SetVAlign(2);
    txo.SetTextRotation(2);
    txo.EmptyFont = Font(u"Courier", 240);
    txo.SetLinkFormula({0x24, 4, 0, 2, 0});
    // Ω is above 0xFF, so the text does not fit 8-bit storage. It is also character 7, where the
    // second run starts.
    txo.SetText(TRichString::CreateWithRuns(u"Grüße, Ωmega", {TRTFRun::Create(0, Font(u"Arial", 200)),
                                                               TRTFRun::Create(7, Font(u"Tahoma", 160))}));
    auto back = TTXO::Read(Chained(Records(txo)), &fonts);
    EXPECT_EQ(back->HAlign(), 3);
    EXPECT_EQ(back->VAlign(), 2);
    EXPECT_EQ(back->TextRotation(), 2);
    EXPECT_TRUE(back->TextLocked());
    EXPECT_EQ(back->EmptyFont, Font(u"Courier", 240));
    ASSERT_TRUE(back->HasLinkFormula());
    EXPECT_EQ(back->LinkTokens(), (TBytes{0x24, 4, 0, 2, 0}));
    EXPECT_EQ(back->Text.Text, u"Grüße, Ωmega");
    // A lower bound, because the entry written at the text's end can come back as a run of its
    // own.
    ASSERT_GE(back->Text.RunCount(), 2);
    EXPECT_EQ(back->Text.Runs[1], TRTFRun::Create(7, Font(u"Tahoma", 160)));
}

// The smallest TXO body the reader accepts, with default options. Both counts are stored in a
// single byte here, so they must stay below 256.
TBytes TxoBody(int chars, int runBytes) {
    TBytes b(18, 0);
    b[0] = 0x12;
    b[1] = 0x02;
    b[10] = static_cast<std::uint8_t>(chars);
    b[12] = static_cast<std::uint8_t>(runBytes);
    return b;
}

TEST(TextObject, CharactersChangeWidthAtEachRecordAndRunsFollowTheLastOne) {
    TFonts fonts;
    TBiffRecordRead r{TxoRecordId, TxoBody(5, 24), -1, {}};
    // Two narrow characters and three wide ones make up the announced 5. The run data then takes
    // 16 + 8 bytes to reach 24, splitting between entries. Whatever follows belongs to neither and
    // is kept as remaining data.
    r.Continues = {{0, 'a', 'b'},
                   {1, 'c', 0, 0x16, 0x04, 'e', 0},
                   {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 0, 0, 0, 0},
                   {5, 0, 0, 0, 0, 0, 0, 0},
                   {0xAA},
                   {0xBB}};
    auto t = TTXO::Read(r, &fonts);
    EXPECT_EQ(t->Text.Text, u"abc\u0416e");
    ASSERT_EQ(t->Text.RunCount(), 3);
    EXPECT_EQ(t->Text.Runs[1], TRTFRun::Create(3, Font(u"Courier", 240)));
    EXPECT_EQ(t->RemainingData, (std::vector<TBytes>{{0xAA}, {0xBB}}));
    EXPECT_EQ(Records(*t).size(), 3u) << "kept records are not written back";
}

TEST(TextObject, AnEmptyTextKeepsItsContinueRecordsApart) {
    // With a count of 0 no record may be taken for characters, even though the first one starts
    // with a 1 that would pass for a wide flag.
    TBiffRecordRead r{TxoRecordId, TxoBody(0, 0), -1, {{1, 2}, {3}}};
    auto t = TTXO::Read(r, nullptr);
    EXPECT_TRUE(t->Text.Text.empty());
    EXPECT_EQ(t->RemainingData.size(), 2u);
    EXPECT_EQ(Records(*t).size(), 1u);
}

TEST(TextObject, AChainThatEndsTooSoonIsRefused) {
    // Each chain breaks at a different stage: the fixed part, the characters, or the runs. In the
    // wide case the second character has one byte of its two; in the empty record case one
    // character is still due but there is no flag byte to read. All must end in the same error
    // code.
    const std::vector<std::pair<const char *, TBiffRecordRead>> cases = {
        {"short record", {TxoRecordId, TBytes(12, 0), -1, {}}},
        {"no characters", {TxoRecordId, TxoBody(3, 16), -1, {}}},
        {"characters cut off", {TxoRecordId, TxoBody(3, 16), -1, {{0, 'a', 'b'}}}},
        {"wide character cut off", {TxoRecordId, TxoBody(2, 16), -1, {{1, 'a', 0, 'b'}}}},
        {"no runs", {TxoRecordId, TxoBody(2, 16), -1, {{0, 'a', 'b'}}}},
        {"runs cut off", {TxoRecordId, TxoBody(2, 16), -1, {{0, 'a', 'b'}, TBytes(12, 0)}}},
        {"empty character record", {TxoRecordId, TxoBody(2, 16), -1, {{0, 'a'}, {}}}},
        {"record one byte short of its fixed part", {TxoRecordId, TBytes(TxoFixedSize - 1, 0), -1, {}}},
    };
    for (const auto &[what, record] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(AdapterError([&] { TTXO::Read(record, nullptr); }), 14);
    }
}

TEST(TextObject, AlignmentAndRotationCodes) {
    const std::vector<std::tuple<int, int, int>> horizontal = {
        // field value, HAlign, paragraph alignment
        {1, 1, 0}, {2, 2, 1}, {3, 3, 2}, {4, 5, 3}, {7, 7, 5}, {5, 1, 0}, {0, 1, 0}};
    for (const auto &[field, align, paragraph] : horizontal) {
        TTXO txo;
        // Only bits 1 to 3 are replaced. Field 4 turns 0x0212 into 0x0218, which reads as HAlign 5
        // and paragraph alignment 3; the unlisted values 0 and 5 fall back to 1 and 0.
        txo.Options = static_cast<std::uint16_t>((txo.Options & ~0x000E) | field << 1);
        EXPECT_EQ(txo.HAlign(), align) << field;
        EXPECT_EQ(txo.ParagraphAlignment(), paragraph) << field;
    }
    const std::vector<std::pair<int, int>> vertical = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {7, 4}, {6, 0}};
    for (const auto &[field, align] : vertical) {
        TTXO txo;
        // The vertical field is bits 4 to 6. Field 7 turns 0x0212 into 0x0272 and reads as 4,
        // while the unlisted 6 falls back to 0.
        txo.Options = static_cast<std::uint16_t>((txo.Options & ~0x0070) | field << 4);
        EXPECT_EQ(txo.VAlign(), align) << field;
    }
    for (int code : {1, 2, 3, 5, 7, 9}) {
        TTXO txo;
        txo.SetHAlign(code);
        EXPECT_EQ(txo.HAlign(), code == 9 ? 1 : code);
        EXPECT_TRUE(txo.TextLocked()) << "other bits stay";
    }
    for (int code : {0, 1, 2, 3, 4, 8}) {
        TTXO txo;
        txo.SetVAlign(code);
        EXPECT_EQ(txo.VAlign(), code == 8 ? 0 : code);
    }
    TTXO txo;
    // The object is shared with the next loop, and 3 has to come last: it is stored as 1 in
    // Rotation, the value the unknown codes must leave in place.
    for (int rotation : {0, 1, 2, 3}) {
        txo.SetTextRotation(rotation);
        EXPECT_EQ(txo.TextRotation(), rotation);
    }
    for (int unknown : {-1, 4, 7}) {
        txo.SetTextRotation(unknown);
        EXPECT_EQ(txo.Rotation, 1) << unknown << ": an unknown code changes nothing";
    }
    txo.Rotation = 5;
    EXPECT_EQ(txo.TextRotation(), 0);
    txo.SetTextLocked(false);
    EXPECT_EQ(txo.Options & 0x0200, 0);
}

// A workbook with a single filled cell, counted from 1: sheet 2, row 5, column 3. Any other cell
// returns false and leaves text untouched.
struct TCellWorkbook : IFormatsWorkbook {
    bool FormattedCellText(int sheet, int row, int column, TRichString &text) const override {
        if (sheet != 2 || row != 5 || column != 3)
            return false;
        text = TRichString::Create(u"12.50");
        return true;
    }
};

TEST(TextObject, ABoxLinkedToACellShowsTheCellText) {
    TCellWorkbook workbook;
    TTXO linked;
    linked.SetText(TRichString::Create(u"old"));
    // The token holds row 4 and column 2 counted from 0, which is row 5, column 3 for the
    // workbook. The two failing lookups must run before the successful one, since that one
    // overwrites the stored "old".
    linked.SetLinkFormula({0x24, 4, 0, 2, 0});
    EXPECT_EQ(linked.DisplayText(&workbook, 1).Text, u"old") << "another sheet has no such cell";
    EXPECT_EQ(linked.DisplayText(nullptr, 2).Text, u"old");
    EXPECT_EQ(linked.DisplayText(&workbook, 2).Text, u"12.50");
    EXPECT_EQ(linked.Text.Text, u"12.50") << "the shown text is stored";

    // A reference with a sheet: the drawing resolves the sheet, the cell is the token's own.
    TTXO named;
    named.SetText(TRichString::Create(u"old"));
    // Here two bytes for the sheet reference come before the row and column, so the cell is read
    // two bytes further on.
    named.SetLinkFormula({0x3A, 1, 0, 4, 0, 2, 0});
    EXPECT_EQ(named.DisplayText(&workbook, 2).Text, u"12.50");
}

TEST(TextObject, ACopyLeavesControlInformationAndKeptRecordsBehind) {
    TFonts source, target;
    TTXO txo;
    txo.Fonts = &source;
    txo.ControlInfo = {1, 2, 3, 4, 5, 6};
    txo.RemainingData = {{9}};
    // Gill Sans is not among the fonts TFonts adds, so finding it at the end of the target table
    // shows that UseFonts put it there.
    txo.SetText(TRichString::CreateWithRuns(u"Copy", {TRTFRun::Create(1, Font(u"Gill Sans", 220))}));
    auto copy = txo.CloneObj();
    copy->UseFonts(&target);
    // The pointer is only borrowed: copy keeps ownership and must outlive t.
    auto *t = static_cast<TTXO *>(copy.get());
    EXPECT_EQ(t->ControlInfo, TBytes(6, 0));
    EXPECT_TRUE(t->RemainingData.empty());
    EXPECT_EQ(t->Text, txo.Text);
    EXPECT_EQ(target.Fonts.back(), Font(u"Gill Sans", 220)) << "run fonts reach the new workbook";
}

} // namespace
} // namespace sheet
