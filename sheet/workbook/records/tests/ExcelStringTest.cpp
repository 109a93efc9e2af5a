// BIFF8 string values: stored layout, runs and phonetic blocks read back through record chains cut
// at every kind of boundary, and damaged values refused.
#include <gtest/gtest.h>

#include <climits>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/workbook/records/ExcelStringChain.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/FontTable.h"

using namespace sheet;

namespace {

// Builds string values, turns them into bytes and reads them back through hand-made record chains.
// For the round trips, Split cuts the stored bytes, Chain hangs the parts together as one record
// with continuations, and Read walks that chain from offset 0 and can report where it stopped. The
// byte layouts are written out literally, so a change in the stored form shows up at the exact
// byte. Other cases feed in damaged or oversized values and compare the code that AdapterCode
// returns, where -1 goes with a call that succeeds.
TZvFont Styled(int style) {
    TZvFont font = TZvFont::InitDefault();
    font.Style = style;
    return font;
}

// A record and its CONTINUE records, each part one record body.
std::unique_ptr<TxBaseRecord> Chain(const std::vector<TBytes> &parts) {
    // At least one part is needed, since at(0) throws on an empty list. Each continuation is hung
    // on the one before it, not on the head, so the head owns the whole chain and must outlive any
    // position that points into it.
    auto head = std::make_unique<TxBaseRecord>(0x00FC, parts.at(0));
    TxBaseRecord *last = head.get();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        last->AddContinue(std::make_unique<TContinueRecord>(0x003C, parts[i]));
        last = last->Continue();
    }
    return head;
}

// The stored value cut at the given offsets the way a writer splits it: a cut within the characters
// (or where they start) opens the next record with the option byte of its characters.
std::vector<TBytes> Split(const TExcelString &s, const std::vector<std::size_t> &cuts) {
    const TBytes bytes = s.ToBytes();
    // Count, option byte, two bytes of run count and four of phonetic size come before the
    // characters. With a two-byte count and both extras that is 2 + 1 + 2 + 4 = 9, the cut used
    // for "where the characters start".
    const std::size_t charsAt = static_cast<std::size_t>(s.CountWidth) + 1 + (s.HasRuns() ? 2 : 0) +
                                (s.HasExtData() ? 4 : 0);
    const std::size_t charsEnd = charsAt + s.Text.size() * static_cast<std::size_t>(s.CharSize());
    std::vector<TBytes> parts(1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A cut at or past the last byte never matches an index and so makes no part; the
        // round-trip test checks the number of parts for that reason.
        if (std::find(cuts.begin(), cuts.end(), i) != cuts.end()) {
            parts.emplace_back();
            // A cut exactly at the end of the characters gets no option byte, because runs or
            // phonetic data come next there. For an empty text both bounds are equal, so no part
            // gets one.
            if (i >= charsAt && i < charsEnd)
                parts.back().push_back(static_cast<std::uint8_t>(s.Options & TExcelString::WideChars));
        }
        parts.back().push_back(bytes[i]);
    }
    return parts;
}

// The position is advanced by the read, and end receives it as it stands afterwards. It holds a
// pointer into the chain, so the caller must keep the records alive while using it.
TExcelString Read(const TxBaseRecord &record, int width, bool keep, TRecordPosition *end = nullptr) {
    TRecordPosition at{&record, 0};
    TExcelString s;
    ReadFromRecord(s, width, at, keep);
    if (end)
        *end = at;
    return s;
}

} // namespace

TEST(ExcelString, StoredLayout) {
    TExcelString abc;
    abc.Init(u"abc", 2);
    EXPECT_EQ(abc.ToBytes(), (TBytes{3, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(abc.TotalSize(), 6);
    EXPECT_EQ(abc.HashCode(), StrHash(u"abc"));
    EXPECT_TRUE(abc.HasText());

    TExcelString wide;
    // One character above 0xFF makes the whole text two bytes per character, low byte first. The
    // count stays in characters, here 2, not in bytes.
    wide.Init(u"a\u20AC", 1);
    EXPECT_EQ(wide.ToBytes(), (TBytes{2, 1, 'a', 0, 0xAC, 0x20}));

    TExcelString noCount;
    // Width 0 stores no count, so the option byte comes first. The last argument forces two-byte
    // characters although both would fit in one.
    noCount.Init(u"ab", 0, true);
    EXPECT_EQ(noCount.ToBytes(), (TBytes{1, 'a', 0, 'b', 0}));
    // Leaving out the two-byte count turns 6 bytes into 4, beginning with the option byte.
    TBytes withoutCount(abc.TotalSize() - 2);
    abc.CopyToBytes(withoutCount, 0, false);
    EXPECT_EQ(withoutCount, (TBytes{0, 'a', 'b', 'c'}));

    TTestFontTable fonts;
    TExcelString rich;
    // The runs are given out of order and with two at character 0. Fonts are added only after
    // sorting and dropping the duplicate: Styled(1) gets index 0 and Styled(2) index 1, while
    // adding them in the order given would number them the other way round.
    rich.Init(fonts, 2, u"bold it", false,
              {TRTFRun::Create(5, Styled(2)), TRTFRun::Create(0, Styled(2)), TRTFRun::Create(0, Styled(1))});
    // Sorted by first character; of the two at 0 the later stays.
    EXPECT_EQ(rich.ToBytes(), (TBytes{7, 0, 0x08, 2, 0, 'b', 'o', 'l', 'd', ' ', 'i', 't', 0, 0, 0, 0, 5, 0, 1, 0}));
    // 2 for the count, 1 option byte, 2 for the run count, 7 characters and two runs of 4 bytes
    // each.
    EXPECT_EQ(rich.TotalSize(), 20);
    EXPECT_EQ(fonts.Fonts, (std::vector<TZvFont>{Styled(1), Styled(2)}));
}

TEST(ExcelString, LengthsAndCharactersTheValueCannotHold) {
    TExcelString s;
    // 255 is the largest one-byte count, giving 1 + 1 + 255 = 257 stored bytes. One character more
    // is refused and not wrapped to 0; the two-byte count has the same edge at 65535.
    EXPECT_EQ(AdapterCode([&] { s.Init(std::u16string(255, u'x'), 1); }), -1);
    EXPECT_EQ(s.ToBytes().size(), 257u);
    std::u16string message;
    EXPECT_EQ(AdapterCode([&] { s.Init(std::u16string(256, u'x'), 1); }, &message), 15);
    EXPECT_EQ(message, u"Invalid String. Probably too long.");
    EXPECT_EQ(AdapterCode([&] { s.Init(std::u16string(65535, u'x'), 2); }), -1);
    EXPECT_EQ(s.ToBytes().size(), 65538u);
    EXPECT_EQ(AdapterCode([&] { s.Init(std::u16string(65536, u'x'), 2); }), 15);

    s.Init(u"a\u0100", 2);
    // With the wide flag cleared, U+0100 has no one-byte form, and writing must refuse it instead
    // of dropping its high byte.
    s.Options &= ~TExcelString::WideChars;
    EXPECT_EQ(AdapterCode([&] { s.ToBytes(); }), 15);

    s.Init(u"a", 2);
    s.Options |= TExcelString::ExtData;
    // The phonetic size alone fills an int, so adding the header and the character overflows. The
    // sum has to be checked, or a negative size would come out.
    s.ExtensionSize = INT_MAX;
    EXPECT_THROW(s.TotalSize(), EIntOverflow);

    // The value needs 6 bytes, and the buffer must be found too small before anything runs past
    // its end.
    TBytes small(3);
    s.Init(u"abc", 2);
    EXPECT_THROW(s.WriteTo(small, 0), ERangeError);
}

TEST(ExcelString, EqualityCoversRunsAndPhoneticData) {
    TTestFontTable fonts;
    TExcelString plain, bold, italic, phonetic;
    plain.Init(u"same", 2);
    bold.Init(fonts, 2, u"same", false, {TRTFRun::Create(1, Styled(1))});
    italic.Init(fonts, 2, u"same", false, {TRTFRun::Create(1, Styled(2))});
    phonetic.Init(u"same", 2);
    // The flag, the bytes and the size are three separate fields set by hand here, and they have
    // to agree with one another.
    phonetic.Options |= TExcelString::ExtData;
    phonetic.Extension = {1, 2, 3};
    phonetic.ExtensionSize = 3;
    EXPECT_NE(plain, bold);
    EXPECT_NE(bold, italic);
    EXPECT_NE(plain, phonetic);
    // The hash covers the text alone, so values that differ only in runs share it. That is
    // allowed: equal values still hash alike.
    EXPECT_EQ(plain.HashCode(), bold.HashCode());
    TExcelString again;
    // The same font table returns the same index for an equal font, which makes the runs compare
    // equal.
    again.Init(fonts, 2, u"same", false, {TRTFRun::Create(1, Styled(1))});
    EXPECT_EQ(again, bold);

    bold.FreeRuns();
    EXPECT_TRUE(bold.Runs.empty());
    EXPECT_EQ(bold.RunsSize, 0);
}

TEST(ExcelString, RoundTripsThroughContinueRecords) {
    const std::vector<TRTFRun> runs = {TRTFRun::Create(0, Styled(1)), TRTFRun::Create(3, Styled(2))};
    const TBytes phonetic = {1, 0, 8, 0, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    struct {
        const char *name;
        std::u16string text;
        int width;
        bool runs, phonetic;
        // Offsets into the stored bytes before Split adds option bytes. In "everywhere" the
        // characters start at 1 + 1 + 2 + 4 = 8 and end at 20, so 10 and 14 fall between two-byte
        // characters; a cut through the middle of one is refused on reading.
        std::vector<std::size_t> cuts;
    } cases[] = {
        {"whole in one record", u"abcdef", 2, true, true, {}},
        {"inside the count", u"abcdef", 2, true, true, {1}},
        {"after the option byte", u"abcdef", 2, true, true, {3}},
        {"inside the run count", u"abcdef", 2, true, false, {4}},
        {"inside the phonetic size", u"abcdef", 2, true, true, {7}},
        {"where the characters start", u"abcdef", 2, true, true, {9}},
        {"inside 8-bit characters", u"abcdef", 1, true, true, {10, 12}},
        {"inside 16-bit characters", u"ab\u0416\u0436ef", 2, true, true, {11, 15}},
        {"where the characters end", u"abcdef", 2, true, true, {15}},
        {"inside the runs", u"abcdef", 2, true, true, {17}},
        {"inside the phonetic block", u"abc\u0416", 2, false, true, {17}},
        {"everywhere", u"ab\u0416\u0436ef", 1, true, true, {1, 2, 5, 8, 10, 14, 20, 24, 30}},
        {"an empty value", u"", 2, false, false, {2}},
        {"an empty value with runs", u"", 2, true, false, {5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTestFontTable fonts;
        TExcelString s;
        s.Init(fonts, c.width, c.text, false, c.runs ? runs : std::vector<TRTFRun>());
        if (c.phonetic) {
            s.Options |= TExcelString::ExtData;
            s.Extension = phonetic;
            s.ExtensionSize = static_cast<int>(phonetic.size());
        }
        std::vector<TBytes> parts = Split(s, c.cuts);
        ASSERT_EQ(parts.size(), c.cuts.size() + 1);
        // The marker shows that the reader stops right after the value: it must end on this last
        // byte, neither short of it nor beyond.
        parts.back().push_back(0x77); // what follows the value
        const auto chain = Chain(parts);

        TRecordPosition end;
        const TExcelString kept = Read(*chain, c.width, true, &end);
        EXPECT_EQ(kept, s);
        EXPECT_EQ(kept.ToBytes(), s.ToBytes());
        EXPECT_EQ(kept.HashCode(), s.HashCode());
        EXPECT_EQ(end.Offset, end.Record->Data.size() - 1);
        EXPECT_EQ(end.Record->Data[end.Offset], 0x77);
        // The runs hold font indexes, so they are turned back into fonts through the table that
        // numbered them before being compared.
        EXPECT_EQ(TRichString::CreateFromFontIndexes(kept.Text, kept.Runs, fonts).Runs,
                  c.runs ? runs : std::vector<TRTFRun>());

        TRecordPosition skippedEnd;
        // Without keeping, runs and phonetic bytes are dropped but still walked over, so their
        // sizes and the end position must match those of the full read.
        const TExcelString skipped = Read(*chain, c.width, false, &skippedEnd);
        EXPECT_EQ(skipped.Text, s.Text);
        EXPECT_TRUE(skipped.Runs.empty() && skipped.Extension.empty());
        EXPECT_EQ(skipped.RunsSize, s.RunsSize);
        EXPECT_EQ(skipped.ExtensionSize, s.ExtensionSize);
        EXPECT_EQ(skippedEnd.Record, end.Record);
        EXPECT_EQ(skippedEnd.Offset, end.Offset);
    }
}

TEST(ExcelString, SegmentsChangeCharacterSize) {
    // Four 8-bit characters, then a CONTINUE whose option byte says the other six are UTF-16.
    TBytes tail = {0x01};
    for (char16_t c : std::u16string(u"ef\u0416hij"))
        tail.insert(tail.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)});
    // The count of 10 covers both records: four characters here and six in the continuation, whose
    // own option byte sets their size.
    auto chain = Chain({{10, 0, 0, 'a', 'b', 'c', 'd'}, tail});
    TExcelString s = Read(*chain, 2, true);
    EXPECT_EQ(s.Text, u"abcdef\u0416hij");
    EXPECT_EQ(s.Options, TExcelString::WideChars);

    // And back to 8-bit: the value stays wide.
    chain = Chain({{3, 0, 1, 'a', 0}, {0, 'b', 'c'}});
    s = Read(*chain, 2, true);
    EXPECT_EQ(s.Text, u"abc");
    EXPECT_EQ(s.CharSize(), 2);
}

TEST(ExcelString, AnEmptyCountInAnEightByteRecordEndsTheValue) {
    TRecordPosition end;
    // The third byte, 8, would announce runs if it were read as options. With a zero count in an
    // 8-byte body the value ends at offset 2, so the options stay 0.
    auto eight = Chain({{0, 0, 8, 1, 2, 3, 4, 5}});
    TExcelString s = Read(*eight, 2, true, &end);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Options, 0);
    EXPECT_EQ(end.Offset, 2u);

    // With one byte more in the body the option byte does belong to the value, and reading ends at
    // 3.
    auto nine = Chain({{0, 0, 0, 1, 2, 3, 4, 5, 6}});
    s = Read(*nine, 2, true, &end);
    EXPECT_EQ(end.Offset, 3u);
}

TEST(ExcelString, DamagedValuesAreRefused) {
    struct {
        const char *name;
        std::vector<TBytes> parts;
    } cases[] = {
        {"no bytes", {{}}},
        {"count without options", {{5, 0}}},
        {"fewer characters than counted", {{5, 0, 0, 'a', 'b', 'c'}}},
        {"a continuation without its option byte", {{5, 0, 0, 'a', 'b'}, {}}},
        {"half a 16-bit character", {{2, 0, 1, 'a', 0, 'b'}, {0, 'c'}}},
        {"runs past the chain", {{1, 0, 8, 3, 0, 'a', 0, 0, 1, 0}}},
        {"phonetic block past the chain", {{1, 0, 4, 0xE8, 3, 0, 0, 'a', 1, 2}}},
        {"phonetic size beyond any record", {{1, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}}},
        {"runs header cut", {{1, 0, 8, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto chain = Chain(c.parts);
        std::u16string message;
        // Skipping must check lengths just as keeping does. Three runs need 12 bytes where 4 are
        // left, and a phonetic size of 0xE8, 3 means 1000 bytes where 2 are left.
        for (bool keep : {true, false})
            EXPECT_EQ(AdapterCode([&] { Read(*chain, 2, keep); }, &message), 14);
        EXPECT_EQ(message, u"Error reading record");
    }
}

TEST(ExcelString, ValuesInsideOneRecordBody) {
    struct {
        const char *name;
        TBytes body;
        int countWidth;
        // Bytes taken from offset 1 on, without the leading filler. With runs and phonetic data
        // that is 2 + 1 + 2 + 4 + 1 + 4 + 2 = 16.
        std::size_t size;
        std::u16string text;
    } cases[] = {
        {"two-byte count", {0xEE, 3, 0, 0, 'a', 'b', 'c'}, 2, 6, u"abc"},
        {"one-byte count, wide", {0xEE, 1, 1, 0xAC, 0x20}, 1, 4, u"\u20AC"},
        {"runs and phonetic block skipped", {0xEE, 1, 0, 0x0C, 1, 0, 2, 0, 0, 0, 'a', 0, 0, 0, 0, 9, 9}, 2, 16, u"a"},
        {"empty value with its option byte", {0xEE, 0, 0, 0}, 2, 3, u""},
        {"empty value ending the record without it", {0xEE, 0, 0}, 2, 2, u""},
        {"empty one-byte count ending the record", {0xEE, 0}, 1, 1, u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty so that an empty value is seen to clear it.
        std::u16string text = u"old";
        EXPECT_EQ(TExcelString::ReadFrom(c.body, 1, c.countWidth, u"LABEL", text), c.size);
        EXPECT_EQ(text, c.text);
    }
    std::u16string text;
    // A missing option byte is accepted only for a zero count; with a count of 3 the same cut is
    // an error.
    for (const TBytes &damaged : {TBytes{0xEE, 3}, TBytes{0xEE, 3, 0}, TBytes{0xEE, 3, 0, 0, 'a'}, TBytes{0xEE}})
        EXPECT_EQ(AdapterCode([&] { TExcelString::ReadFrom(damaged, 1, 2, u"LABEL", text); }), 4) << damaged.size();
}

TEST(ExcelString, CompressedCharacterHelpers) {
    TBytes bytes(4, 0xEE);
    EXPECT_TRUE(CopyCompressedChars(u"ab", bytes, 1));
    EXPECT_EQ(bytes, (TBytes{0xEE, 'a', 'b', 0xEE}));
    // Copying stops at the first character that does not fit: 'c' is written, while the bytes
    // after it keep their old values.
    EXPECT_FALSE(CopyCompressedChars(u"c\u0100d", bytes, 0));
    EXPECT_EQ(bytes, (TBytes{'c', 'a', 'b', 0xEE}));
    // The lossy form puts '?' in that place and goes on to the end; false only reports that
    // something was replaced.
    EXPECT_FALSE(CopyCompressedCharsLossy(u"c\u0100d", bytes, 0));
    EXPECT_EQ(bytes, (TBytes{'c', '?', 'd', 0xEE}));
    EXPECT_TRUE(CopyCompressedCharsLossy(u"\u00FF", bytes, 3));
    EXPECT_THROW(CopyCompressedChars(u"abc", bytes, 2), ERangeError);

    EXPECT_TRUE(NeedsWideChars(u"a\u0100"));
    EXPECT_FALSE(NeedsWideChars(u"a\u00FF"));
    // Five characters are asked for from offset 1 but two bytes remain, so the result is
    // shortened. An offset past the end gives an empty text.
    EXPECT_EQ(BytesToCompressedString(TBytes{'x', 'y', 0xE9}, 1, 5), u"y\u00E9");
    EXPECT_EQ(BytesToCompressedString(TBytes{'x'}, 3, 1), u"");

    // The array is resized as well as cleared: it had four bytes before.
    ResetByteArray(3, bytes);
    EXPECT_EQ(bytes, TBytes(3, 0));
}
