// The shared string table: strings split across CONTINUE records both ways, numbering, EXTSST,
// damaged tables, and LibreOffice's SST read, written back in its place and read by xlrd.
#include <gtest/gtest.h>

#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Puts TSST through reading and writing of the shared string table. Most tests add strings or hand
// ReadSST raw record bodies, save through Saved, cut the bytes into pieces and look at record
// borders and option bytes, then read the result back with Reloaded. Entries carry reference
// counts, taken by AddString and by EntryAtLoadIndex, and RemoveUnusedStrings drops those at 0, so
// several tests depend on the order of these calls. The last test swaps our table into a
// LibreOffice file and lets xlrd compare the cells.
struct TPiece {
    int Id;
    TBytes Body;
};

// Cuts a stream into records and keeps their order; the offsets are dropped, since these tests
// look at ids and bodies alone.
std::vector<TPiece> Pieces(const TBytes &stream) {
    std::vector<TPiece> out;
    for (const TRawRecord &r : Records(stream))
        out.push_back({r.Id, r.Body});
    return out;
}

// Picks the SST record and the CONTINUE records, the form ReadSST takes. Any record with id 60 is
// picked, whatever record it continues.
std::vector<TBytes> SstBodies(const std::vector<TPiece> &pieces) {
    std::vector<TBytes> bodies;
    for (const TPiece &p : pieces)
        if (p.Id == SSTRecordId || p.Id == 60)
            bodies.push_back(p.Body);
    return bodies;
}

// Saves the table and also checks that SaveSize announced exactly the number of bytes written.
// Both calls need the same repeatable flag, since the order of the strings affects where records
// break.
TBytes Saved(TSST &sst, bool repeatable = false) {
    TBiffBytesStream out;
    sst.WriteSST(out, repeatable);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), sst.SaveSize(repeatable));
    return out.Bytes;
}

// Reads saved bytes into a fresh table and returns its texts in table order, so both contents and
// order can be compared.
std::vector<std::u16string> Reloaded(const TBytes &saved) {
    TSST again;
    again.ReadSST(SstBodies(Pieces(saved)));
    std::vector<std::u16string> texts;
    for (int i = 0; i < again.Count(); ++i)
        texts.emplace_back(again.EntryAt(i)->Text());
    return texts;
}

TEST(SharedStrings, EmptyTableAndExtSSTBuckets) {
    TSST sst;
    const auto pieces = Pieces(Saved(sst));
    ASSERT_EQ(pieces.size(), 2u);
    // Eight zero bytes are the two 32-bit counts of a table without strings; the EXTSST still
    // follows, holding just its bucket size of 8.
    EXPECT_EQ(pieces[0].Body, TBytes(8, 0));
    EXPECT_EQ(pieces[1].Id, ExtSSTRecordId);
    EXPECT_EQ(pieces[1].Body, (TBytes{8, 0}));
    // The pairs fit count / 128 + 1 with a floor of 8: 1023 gives 7 + 1 = 8, 1024 gives 8 + 1 = 9
    // and 2000 gives 15 + 1 = 16.
    const std::pair<int, int> buckets[] = {{0, 8}, {1000, 8}, {1023, 8}, {1024, 9}, {2000, 16}};
    for (const auto &[count, size] : buckets)
        EXPECT_EQ(ExtSSTBucketSize(count), size) << count;
    for (int i = 0; i < 2000; ++i) {
        // The letter repeats after 26 strings, but by then one more z follows it, so the 2000
        // texts are distinct. Equal texts would share an entry and spoil the count.
        sst.AddString(u"s" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + std::u16string(i / 26 + 1, u'z'),
                      {});
        if (i == 999) {
            // 1000 strings in buckets of 8 make 125 buckets of 8 bytes each, plus 6 bytes for the
            // record header and the bucket size.
            EXPECT_EQ(sst.ExtSSTSize(), 6 + 8 * 125);
        }
    }
    // The same size for twice the strings: buckets now hold 16, and 2000 / 16 is 125 again.
    EXPECT_EQ(sst.ExtSSTSize(), 6 + 8 * 125);
}

// A CONTINUE that carries on a text starts with an option byte of its own, so the width can change
// from piece to piece within one string.
TEST(SharedStrings, LongTextsContinueWithTheirOwnWidth) {
    TSST sst;
    sst.AddString(u"first", {});
    const std::u16string narrow(10000, u'x');
    sst.AddString(narrow, {});
    // A character above 255 far ahead: the first piece stays 8-bit, the rest goes 16-bit.
    const std::u16string mixed = std::u16string(9000, u'a') + u"漢" + std::u16string(3000, u'b');
    sst.AddString(mixed, {});
    const TBytes saved = Saved(sst);
    const auto pieces = Pieces(saved);
    ASSERT_GE(pieces.size(), 5u);
    EXPECT_EQ(pieces[0].Id, SSTRecordId);
    // Stops before the last piece, which is the EXTSST and not a CONTINUE.
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].Id, 60);
        EXPECT_LE(pieces[i].Body.size(), 8223u);
    }
    // The 10000 characters: 8-bit pieces, each CONTINUE starting with a 0 option byte.
    EXPECT_EQ(pieces[1].Body[0], 0);
    EXPECT_EQ(Reloaded(saved), (std::vector<std::u16string>{u"first", narrow, mixed}));
    // The mixed text's piece holding the wide character is 16-bit.
    bool wideContinue = false;
    // Looks through the pieces because the one that switches to 16-bit depends on how the strings
    // before it filled the records.
    for (std::size_t i = 1; i < pieces.size(); ++i)
        wideContinue = wideContinue || (pieces[i].Id == 60 && pieces[i].Body[0] == 0x01);
    EXPECT_TRUE(wideContinue);
}

TEST(SharedStrings, WidthSwitchFollowsTheRoomLeft) {
    // k characters before the first one above 255, in a record with room for m 16-bit characters.
    for (int k : {10, 3000, 5000}) {
        TSST sst;
        const std::u16string text = std::u16string(k, u'q') + u"é漢" + std::u16string(9000, u'r');
        sst.AddString(text, {});
        const auto pieces = Pieces(Saved(sst));
        // From the 8223 bytes go 8 for the counts and 3 for the string's length and option byte,
        // which leaves 8212 bytes or 4106 wide characters. Hence 10 and 3000 start 16-bit, while
        // with 5000 the wide character lies beyond this record and the piece starts 8-bit.
        const std::size_t m = (8223 - 8 - 3) / 2;
        // Bytes 0 to 7 are the counts and 8 to 9 the length of the first string, so its option
        // byte is at 10.
        const std::uint8_t firstOption = pieces[0].Body[10];
        EXPECT_EQ(firstOption & 1, static_cast<std::size_t>(k) < m ? 1 : 0) << k;
        EXPECT_EQ(Reloaded(Saved(sst)), std::vector<std::u16string>{text}) << k;
    }
}

TEST(SharedStrings, ASurrogatePairStaysInOneRecord) {
    // The first record holds (8223 - 8 - 3) / 2 = 4106 16-bit characters: the pair's halves would
    // be its last character and the CONTINUE's first.
    for (std::size_t before : {4104u, 4105u}) {
        TSST sst;
        // The leading wide character makes the text 16-bit from the start. With 4104 letters the
        // pair would take places 4106 and 4107 and be cut, so it has to move as a whole; with 4105
        // the record is exactly full and the pair begins the CONTINUE anyway.
        const std::u16string text = u"漢" + std::u16string(before, u'q') + u"\U0001F600" + u"end";
        sst.AddString(text, {});
        const TBytes saved = Saved(sst);
        const auto pieces = Pieces(saved);
        // SST, one CONTINUE and the EXTSST; moving the pair must not cost another record.
        ASSERT_EQ(pieces.size(), 3u) << before;
        ASSERT_EQ(pieces[1].Id, 60);
        // Byte 0 of the CONTINUE is the option byte, so its first character is in bytes 1 and 2,
        // low byte first. It must not be the second half of a pair.
        const char16_t first = static_cast<char16_t>(pieces[1].Body[1] | pieces[1].Body[2] << 8);
        EXPECT_FALSE(first >= 0xDC00 && first <= 0xDFFF) << before;
        EXPECT_EQ(Reloaded(saved), std::vector<std::u16string>{text}) << before;
    }
}

TEST(SharedStrings, HeadersNeverStartInTheLast31BytesAndRunsAreNotSplit) {
    TSST sst;
    // Fill the first record up to a few bytes before its end.
    sst.AddString(std::u16string(8223 - 8 - 3 - 40, u'f'), {});
    std::vector<TSSTRun> runs;
    for (std::uint16_t i = 0; i < 12; ++i)
        runs.push_back({i, static_cast<std::uint16_t>(i % 3)});
    sst.AddString(u"rich text here", runs);
    sst.AddString(u"after", {});
    const TBytes saved = Saved(sst);
    const auto pieces = Pieces(saved);
    for (int i = 0; i < sst.Count(); ++i)
        EXPECT_LE(sst.EntryAt(i)->RecordOffset, 8227 - 32) << i;
    ASSERT_GE(pieces.size(), 3u);
    TSST again;
    again.ReadSST(SstBodies(pieces));
    ASSERT_EQ(again.Count(), 3);
    EXPECT_EQ(again.EntryAt(1)->Runs().size(), 48u);
    EXPECT_EQ(again.EntryAt(1)->Options & 0x08, 0x08);
    // The runs come back byte for byte, so nothing was put between their halves where the record
    // broke.
    EXPECT_EQ(again.EntryAt(1)->Runs(), sst.EntryAt(1)->Runs());
}

TEST(SharedStrings, CountsDuplicatesAndUnusedStrings) {
    // A file table holding "b" twice and a cstUnique that is wrong.
    TBytes body;
    // Writes the two counts, low byte first. The table below holds four strings, so neither 5 nor
    // 99 matches it, and the read still has to find exactly those four.
    for (std::uint32_t v : {5u, 99u})
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    for (const char *t : {"a", "b", "b", "c"}) {
        body.insert(body.end(), {1, 0, 0, static_cast<std::uint8_t>(t[0])});
    }
    TSST sst;
    sst.ReadSST({body});
    EXPECT_EQ(sst.Count(), 3);
    // Load positions count the strings as the file lists them, duplicates included: 0 is a, 1 and
    // 2 are both b, 3 is c. Positions 1 and 2 therefore lead to one entry, and each lookup adds a
    // reference to it.
    TSSTEntry *b1 = sst.EntryAtLoadIndex(1);
    TSSTEntry *b2 = sst.EntryAtLoadIndex(2);
    EXPECT_EQ(b1, b2);
    EXPECT_EQ(b1->RefCount, 2);
    sst.EntryAtLoadIndex(0);
    try {
        // Four strings give positions 0 to 3, so 4 is the first one that is refused.
        sst.EntryAtLoadIndex(4);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
    }
    sst.EndLoading();
    // "c" is used by no cell: the save leaves it out.
    sst.RemoveUnusedStrings();
    EXPECT_EQ(sst.Count(), 2);
    const auto pieces = Pieces(Saved(sst));
    // The first count is the references, one for a and two for b; the second is the two distinct
    // strings left.
    EXPECT_EQ(ReadUInt32LE(pieces[0].Body, 0), 3u);
    EXPECT_EQ(ReadUInt32LE(pieces[0].Body, 4), 2u);
    // Both references go, yet the entry stays in the table until RemoveUnusedStrings runs; b1 must
    // not be used after that.
    b1->Release();
    b1->Release();
    sst.RemoveUnusedStrings();
    EXPECT_EQ(sst.Count(), 1);
    // An entry equal to one present is that entry.
    EXPECT_EQ(sst.AddString(u"a", {}), sst.EntryAt(0));
    // One reference from the lookup during the load and one from the AddString above.
    EXPECT_EQ(sst.EntryAt(0)->RefCount, 2);
}

TEST(SharedStrings, AStringAddedAfterTheReadFindsItsEqual) {
    // The read leaves the table without its index; the first string added builds it again.
    TBytes body = {2, 0, 0, 0, 2, 0, 0, 0};
    for (const char *t : {"a", "b"})
        body.insert(body.end(), {1, 0, 0, static_cast<std::uint8_t>(t[0])});
    TSST sst;
    sst.ReadSST({body});
    // Equality has to be found among strings that were read and not added; otherwise b would
    // become a third entry.
    EXPECT_EQ(sst.AddString(u"b", {}), sst.EntryAt(1));
    EXPECT_EQ(sst.Count(), 2);
}

TEST(SharedStrings, LoadPositionsHoldWhileCellsAddStrings) {
    // A table of distinct strings, then texts that cells add before the load ends.
    TBytes body = {3, 0, 0, 0, 3, 0, 0, 0};
    for (const char *t : {"a", "b", "c"})
        body.insert(body.end(), {1, 0, 0, static_cast<std::uint8_t>(t[0])});
    TSST sst;
    sst.ReadSST({body});
    // The new text goes behind the three that were read, at table index 3, and gets no load
    // position. That is why position 3 is refused below although the table has a fourth entry.
    const TSSTEntry *added = sst.AddString(u"d", {});
    EXPECT_EQ(added, sst.EntryAt(3));
    const TSSTEntry *again = sst.AddString(u"a", {});
    EXPECT_EQ(again, sst.EntryAt(0));
    EXPECT_EQ(sst.EntryAtLoadIndex(2)->Text(), u"c");
    // AddString took the first reference to a, and this lookup takes the second.
    EXPECT_EQ(sst.EntryAtLoadIndex(0)->RefCount, 2);
    try {
        sst.EntryAtLoadIndex(3);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
    }
    // "b" is used by no cell yet; removing it keeps the positions of the others.
    sst.RemoveUnusedStrings();
    // Just b had no reference. c now stands at table index 1 but is still found under load
    // position 2, because EndLoading has not been called.
    EXPECT_EQ(sst.Count(), 3);
    EXPECT_EQ(sst.EntryAtLoadIndex(2)->Text(), u"c");
    EXPECT_EQ(sst.EntryAtLoadIndex(0)->Text(), u"a");
}

TEST(SharedStrings, RunsAndPhoneticPartWriteBackAsRead) {
    const TBytes body = {1, 0, 0,   0,   1, 0, 0, 0, 2,    0, 0x0C, 1, 0,    6,   0,
                         0, 0, 'a', 'b', 1, 0, 5, 0, 0x01, 0, 2,    0, 0x30, 0x42};
    TSST sst;
    sst.ReadSST({body});
    // The lookup also takes the one reference that makes the saved total 1, as in the bytes read;
    // without it the comparison with body at the end would fail.
    const TSSTEntry *entry = sst.EntryAtLoadIndex(0);
    EXPECT_EQ(entry->Text(), u"ab");
    EXPECT_EQ(entry->Runs(), (TBytes{1, 0, 5, 0}));
    EXPECT_EQ(entry->Phonetic(), (TBytes{0x01, 0, 2, 0, 0x30, 0x42}));
    const auto pieces = Pieces(Saved(sst));
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces[0].Body, body);
}

// With the repeatable flag the order in which strings were added leaves no trace in the file;
// without it, two tables with the same strings differ.
TEST(SharedStrings, RepeatableSavesAreSortedAndIdentical) {
    TSST one, two;
    for (const char16_t *t : {u"pear", u"apple", u"Zebra", u"漢字", u"apple2"}) {
        one.AddString(t, {});
    }
    for (const char16_t *t : {u"apple2", u"漢字", u"apple", u"pear", u"Zebra"}) {
        two.AddString(t, {});
    }
    EXPECT_EQ(Saved(one, true), Saved(two, true));
    EXPECT_NE(Saved(one, false), Saved(two, false));
    // The order goes by character code and not by alphabet: Z is 0x5A and comes before the a at
    // 0x61, a prefix comes before the longer text, and 漢 comes last.
    EXPECT_EQ(Reloaded(Saved(one, true)),
              (std::vector<std::u16string>{u"Zebra", u"apple", u"apple2", u"pear", u"漢字"}));
}

TEST(SharedStrings, DamagedTablesAndOverlongTexts) {
    const std::vector<std::vector<TBytes>> damaged = {
        {TBytes{0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 'a', 'b'}},                    // cut, no CONTINUE
        {TBytes{0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 'a'}, TBytes{1, 0, 'b'}},      // 16-bit character cut
        {TBytes{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0xFF, 0xFF, 'a'}},             // runs past the end
        {TBytes{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 4, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}}, // phonetic past the end
        {TBytes{0, 0, 0}},
    };
    // The five tables fail in different places, from a text cut short to a record too small for
    // the two counts, and share one error code.
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        TSST sst;
        try {
            sst.ReadSST(damaged[i]);
            ADD_FAILURE() << i;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 14) << i;
        }
    }
    // A string continued in the next record reads across it.
    TSST continued;
    // Two 8-bit characters come from the first record. The option byte 1 then switches to 16-bit,
    // so the next four bytes are c and U+6F22, which completes the length of 4.
    continued.ReadSST({TBytes{0, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 'a', 'b'}, TBytes{1, 'c', 0, 0x22, 0x6F}});
    EXPECT_EQ(continued.EntryAt(0)->Text(), u"abc\u6F22");
    // The entry ends up marked 16-bit although its first piece was 8-bit.
    EXPECT_EQ(continued.EntryAt(0)->Options & 1, 1);

    TSST longest;
    longest.AddString(std::u16string(MaxSSTText, u'l'), {});
    TBiffBytesStream written;
    EXPECT_NO_THROW(longest.WriteSST(written, false)) << "a text of the longest length is written";
    TSST tooLong;
    // Adding a text one character too long is accepted; the limit is enforced when the table is
    // written, with code 62.
    tooLong.AddString(std::u16string(MaxSSTText + 1, u'l'), {});
    TBiffBytesStream out;
    try {
        tooLong.WriteSST(out, false);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 62);
    }
}

TEST(SharedStrings, LibreOfficeTableWrittenBackReadsTheSameInXlrd) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/strings_workbook.py", folder.File("strings.xlsx")}), 0);
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xls", "--outdir", folder.Path(), folder.File("strings.xlsx")}),
              0);
    const auto records = Records(ReadWorkbook(folder.File("strings.xls")));
    std::vector<TBytes> bodies;
    std::size_t start = 0;
    TBytes original;
    int labels = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].Id == SSTRecordId) {
            start = records[i].Offset;
            // Walks on from the SST over its CONTINUE and EXTSST records and stops at the first
            // other one. original collects them all, because WriteSST writes an EXTSST as well and
            // the whole range gets replaced.
            for (std::size_t k = i;
                 k < records.size() && (k == i || records[k].Id == 60 || records[k].Id == ExtSSTRecordId); ++k) {
                if (records[k].Id != ExtSSTRecordId)
                    bodies.push_back(records[k].Body);
                TBiffBytesStream r;
                r.WriteRecordHeader(records[k].Id, static_cast<std::uint16_t>(records[k].Body.size()));
                r.WriteBytes(records[k].Body, static_cast<int>(records[k].Body.size()));
                original.insert(original.end(), r.Bytes.begin(), r.Bytes.end());
            }
        }
        if (records[i].Id == LabelSSTRecordId)
            ++labels;
    }
    ASSERT_FALSE(bodies.empty());
    ASSERT_GT(bodies.size(), 1u); // the long texts continue
    TSST sst;
    sst.ReadSST(bodies);
    std::vector<std::u16string> texts;
    for (int i = 0; i < sst.Count(); ++i)
        texts.emplace_back(sst.EntryAt(i)->Text());
    for (const std::u16string &t :
         {std::u16string(u"alpha"), std::u16string(u"日本語のテキスト"), std::u16string(10000, u'x'),
          std::u16string(5000, u'a') + u"漢字" + std::u16string(5000, u'b'), std::u16string(u"mixed ÄÖÜ é")})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end());
    // Every label takes its reference; then our write starting where the file's SST starts.
    for (const TRawRecord &r : records)
        if (r.Id == LabelSSTRecordId)
            sst.EntryAtLoadIndex(ReadUInt32LE(r.Body, 6));
    sst.EndLoading();
    // LibreOffice fills its records to 8224 bytes where we stop at 8223: our SST goes into the
    // workbook stream in place of LibreOffice's, the sheet offsets moved, and xlrd reads the same.
    TBiffBytesStream out;
    const TBytes stream = ReadWorkbook(folder.File("strings.xls"));
    // The new table is written behind the unchanged start of the stream, so its records stand at
    // their final positions.
    out.Bytes.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(start));
    sst.WriteSST(out, false);
    // Signed, since our table can come out shorter than the one it replaces.
    const std::int64_t delta =
        static_cast<std::int64_t>(out.Bytes.size() - start) - static_cast<std::int64_t>(original.size());
    out.Bytes.insert(out.Bytes.end(), stream.begin() + static_cast<std::ptrdiff_t>(start + original.size()),
                     stream.end());
    for (const TRawRecord &r : records)
        if (r.Id == 0x0085 && r.Offset < start) {
            // The 4 skips the record header; the body of a BOUNDSHEET begins with the position of
            // its sheet.
            const std::uint32_t at = ReadUInt32LE(out.Bytes, r.Offset + 4);
            // Sheets behind the table move by delta, a position before it stays. For example, with
            // a delta of 10 a sheet at start + 500 goes to start + 510.
            const auto moved = static_cast<std::uint32_t>(at > start ? at + delta : at);
            for (int i = 0; i < 4; ++i)
                out.Bytes[r.Offset + 4 + i] = static_cast<std::uint8_t>(moved >> (8 * i));
        }
    {
        // The inner block closes both streams before xlrd opens the finished file.
        TFileStream input(folder.File("strings.xls"), false);
        TFileStream output(folder.File("ours.xls"), true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        file.WritePlainBytes(out.Bytes, static_cast<int>(out.Bytes.size()));
    }
    EXPECT_EQ(Reloaded(TBytes(out.Bytes.begin() + static_cast<std::ptrdiff_t>(start), out.Bytes.end())), texts);
    std::string peer;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\n"
                          "def cells(p):\n"
                          "    s = xlrd.open_workbook(p).sheet_by_index(0)\n"
                          "    return [s.cell_value(r, c) for r in range(s.nrows) for c in range(s.ncols)]\n"
                          "a, b = cells(sys.argv[1]), cells(sys.argv[2])\n"
                          "print(len(a), a == b, 'x' * 10000 in a)",
                          folder.File("strings.xls"), folder.File("ours.xls")},
                         &peer),
              0)
        << peer;
    // The script prints the number of cells, whether the two files agree, and whether the text of
    // 10000 characters is among them, so two True are expected.
    EXPECT_NE(peer.find(" True True"), std::string::npos) << peer;
    // The first count in the SST is the number of cells that use the table, one for each LABELSST
    // record.
    EXPECT_EQ(ReadUInt32LE(bodies[0], 0), static_cast<std::uint32_t>(labels));
}

} // namespace
} // namespace sheet
