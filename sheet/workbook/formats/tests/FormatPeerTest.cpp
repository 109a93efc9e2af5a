// Format records of a workbook LibreOffice writes: loaded, written back into the workbook stream,
// reloaded, and read by python3-xlrd with the same fonts, formats and XFs; the XF checksum against
// one computed by a few lines of Python.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "sheet/workbook/formats/FontRecord.h"
#include "sheet/workbook/formats/FormatRecord.h"
#include "sheet/workbook/formats/PaletteRecord.h"
#include "sheet/workbook/formats/XFChecksum.h"
#include "sheet/workbook/formats/StyleRecord.h"
#include "sheet/workbook/formats/XFRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Context() hands out raw pointers into this struct, so it must outlive the context and stay where
// it is. The palette pointer is taken at the moment of the call, so ask for the context after
// Load.
struct TLoadedFormats {
    TFontRecordList Fonts;
    TFormatRecordList Formats;
    std::unique_ptr<TPaletteRecord> Palette;
    TXFChecksum Checksum;
    int XFCount = 0;
    std::unique_ptr<TXFCRCRecord> FileCrc;
    TBorderList Borders;
    TPatternList Fills;
    std::vector<std::unique_ptr<TXFRecord>> XFs;
    TXFContext Context() {
        TXFContext c;
        c.Fonts = &Fonts;
        c.Borders = &Borders;
        c.Fills = &Fills;
        c.Formats = &Formats;
        c.Palette = Palette.get();
        return c;
    }
};

// Only the globals: the loop stops at the first EOF.
void Load(const std::vector<TRawRecord> &records, TLoadedFormats &loaded) {
    for (const auto &r : records) {
        switch (r.Id) {
        case FontRecordId:
            loaded.Fonts.AddFont(TFontRecord::CreateFromBiff(r.Id, r.Body));
            break;
        case FormatRecordId:
            loaded.Formats.AddFormat(TFormatRecord::CreateFromBiff8(r.Body));
            break;
        case PaletteRecordId:
            loaded.Palette = std::make_unique<TPaletteRecord>(r.Id, r.Body);
            break;
        case XFRecordId:
            // No parent map is passed, so ParentXF keeps the file position that Rewrite later
            // writes back unchanged.
            loaded.XFs.push_back(TXFRecord::CreateFromBiff8(r.Id, r.Body, loaded.Borders, loaded.Fills));
            // Sums the bytes as they stand in the file, not as our encoder would write them;
            // Rewrite compares its own sum with this one.
            loaded.Checksum.Add(r.Body);
            ++loaded.XFCount;
            break;
        case XFCRCRecordId:
            loaded.FileCrc = TXFCRCRecord::CreateFromBiff8(r.Body);
            break;
        case 0x000A:
            return;
        }
    }
}

// The stream with the globals' fonts, formats, XFs and palette written by our records, every other record
// as it was, and the sheet offsets of the BOUNDSHEET records moved with their BOFs.
TBytes Rewrite(const std::vector<TRawRecord> &records, TLoadedFormats &loaded) {
    // Runs in two passes. The first writes the records and notes where each one moved; the second
    // corrects the sheet offsets, which cannot be known earlier because the sheets follow the
    // BOUNDSHEET records that point at them.
    TBiffBytesStream out;
    std::map<std::size_t, std::size_t> moved;
    std::vector<std::size_t> sheetOffsets;
    bool globals = true, formatsWritten = false;
    // Counters that pair the n-th FONT or XF record of the file with the n-th loaded one, so the
    // lists have to keep file order.
    int font = 0, xf = 0;
    // Parents were read as file positions and are written back as the same.
    std::vector<std::int32_t> positions(StyleParent + 1);
    for (int i = 0; i <= StyleParent; ++i)
        positions[i] = i;
    TXFChecksum crc;
    for (const auto &r : records) {
        // Noted before anything is written for the record, so the value is the offset of its new
        // header.
        moved[r.Offset] = out.Bytes.size();
        if (globals && r.Id == FontRecordId) {
            TFontRecord *record = loaded.Fonts.ItemAt(font++);
            record->SetWritePalette(loaded.Palette.get());
            record->WriteBiff(out, nullptr, 0);
        } else if (globals && r.Id == FormatRecordId) {
            // The list writes its formats in one go at the first FORMAT record; the later ones are
            // dropped here, or they would appear twice.
            if (!formatsWritten)
                loaded.Formats.WriteBiff(out, nullptr);
            formatsWritten = true;
        } else if (globals && r.Id == XFRecordId) {
            loaded.XFs[xf++]->WriteBiff8XF(out, loaded.Context(), crc, &positions);
        } else if (globals && r.Id == PaletteRecordId) {
            loaded.Palette->WriteBiff(out, nullptr, 0);
        } else {
            if (r.Id == 0x0085)
                sheetOffsets.push_back(out.Bytes.size() + 4);
            out.WriteRecordHeader(r.Id, static_cast<std::uint16_t>(r.Body.size()));
            out.WriteBytes(r.Body, static_cast<int>(r.Body.size()));
        }
        // Only the first EOF matters. After it the sheets are copied byte for byte, even where a
        // record shares an id with one replaced above.
        if (r.Id == 0x000A)
            globals = false;
    }
    for (std::size_t at : sheetOffsets) {
        // If the globals grow by 10 bytes, a sheet that began at 5000 is now looked up as 5010.
        // at() throws when the old offset is not the start of a record, so a wrong offset cannot
        // slip through as 0.
        const std::size_t target = moved.at(ReadUInt32LE(out.Bytes, at));
        for (int i = 0; i < 4; ++i)
            out.Bytes[at + i] = static_cast<std::uint8_t>(target >> (8 * i));
    }
    // Equal sums mean that the XF bodies came out of our encoder as they were in the file,
    // reserved bits and order included.
    EXPECT_EQ(crc.Value(), loaded.Checksum.Value());
    return out.Bytes;
}

// Returns a text dump of the file as python3-xlrd sees it. The tests compare dumps of two files,
// so the peer and not our own reader decides whether they match.
std::string Peer(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_formats.py", path}, &out), 0) << out;
    return out;
}

class FormatPeer : public ::testing::Test {
protected:
    // Runs once for the suite, as the LibreOffice conversion is slow; the tests only read
    // styled.xls and write under names of their own. Both python3 and soffice must be installed.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        const std::string xlsx = Folder->File("styled.xlsx");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/styled_workbook.py", xlsx}), 0);
        // A profile inside the temporary folder keeps the conversion apart from the user's
        // settings and from a LibreOffice that is already running.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), xlsx}),
                  0);
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }
    static TTempFolder *Folder;
};

TTempFolder *FormatPeer::Folder = nullptr;

} // namespace

// Checks the rewritten stream twice: our loader must read back equal fonts, formats and palette,
// and xlrd must print the same dump as for the source.
TEST_F(FormatPeer, FontsFormatsXFsAndFillsSurviveOurWritingForXlrd) {
    const std::string source = Folder->File("styled.xls");
    const auto records = Records(ReadWorkbook(source));
    TLoadedFormats loaded;
    Load(records, loaded);
    ASSERT_GE(loaded.Fonts.Count(), 5);
    ASSERT_NE(loaded.Formats.FormatIndexOf(u"0.000"), 0);
    EXPECT_EQ(loaded.Formats.FormatString(166), u"#,##0.00\" kg\"");
    const int formatCount = loaded.Formats.Count();
    const std::int64_t before = loaded.Formats.TotalSize();
    // Asking for a format that exists must find it; a second copy would show in the count and the
    // size below.
    loaded.Formats.FormatIndexOf(u"0.000");
    EXPECT_EQ(loaded.Formats.Count(), formatCount);
    EXPECT_EQ(loaded.Formats.TotalSize(), before);

    bool courier = false;
    for (int i = 0; i < loaded.Fonts.Count(); ++i) {
        const TFontRecord *f = loaded.Fonts.ItemAt(i);
        if (f->Name == u"Courier New") {
            courier = true;
            // Size20 counts twentieths of a point: 14 points * 20 = 280.
            EXPECT_EQ(f->Size20, 280);
            EXPECT_TRUE(f->Style & FontStyleBold);
        }
    }
    EXPECT_TRUE(courier);

    const std::string rewritten = Folder->File("rewritten.xls");
    const TBytes stream = Rewrite(records, loaded);
    {
        // The streams and the OLE2 file live only in this block, so they are closed before the
        // reload opens the result.
        TFileStream input(source, false);
        TFileStream output(rewritten, true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        file.WritePlainBytes(stream, static_cast<int>(stream.size()));
    }

    // Reloaded, our records read back the same.
    TLoadedFormats again;
    Load(Records(ReadWorkbook(rewritten)), again);
    ASSERT_EQ(again.Fonts.Count(), loaded.Fonts.Count());
    for (int i = 0; i < loaded.Fonts.Count(); ++i)
        EXPECT_TRUE(again.Fonts.ItemAt(i)->SameFont(*loaded.Fonts.ItemAt(i))) << i;
    for (int id = 0; id < loaded.Formats.Count(); ++id)
        EXPECT_EQ(again.Formats.FormatString(id), loaded.Formats.FormatString(id)) << id;
    // A palette in the source must come back, while a source without one asks for nothing here.
    ASSERT_TRUE(again.Palette || !loaded.Palette);
    if (loaded.Palette) {
        for (int i = 0; i < PaletteColorCount; ++i)
            EXPECT_EQ(again.Palette->PaletteColor(i), loaded.Palette->PaletteColor(i));
    }

    const std::string expected = Peer(source);
    // Guards the comparison below: two empty dumps would be equal as well.
    ASSERT_NE(expected.find("font 0"), std::string::npos);
    ASSERT_NE(expected.find("'0.000'"), std::string::npos);
    EXPECT_EQ(Peer(rewritten), expected);
}

// Three sources are held against each other: our sum over the XF bodies, the one from the Python
// script and, where the file has it, the XFCRC record.
TEST_F(FormatPeer, XFChecksumMatchesAnIndependentComputation) {
    const std::string source = Folder->File("styled.xls");
    TLoadedFormats loaded;
    Load(Records(ReadWorkbook(source)), loaded);
    // More than the sixteen fixed positions, so that the sum also covers XFs from the free part of
    // the table.
    ASSERT_GT(loaded.XFCount, 16);
    const std::string peer = Peer(source);
    const auto at = peer.find("xfcrc ");
    ASSERT_NE(at, std::string::npos);
    // Skips the six characters of "xfcrc " to reach the count and the checksum.
    std::istringstream line(peer.substr(at + 6));
    long long count = -1, crc = -1;
    line >> count >> crc;
    EXPECT_EQ(count, loaded.XFCount);
    EXPECT_EQ(crc, static_cast<long long>(loaded.Checksum.Value()));
    // The record is optional, so a file without it still passes on the Python result.
    if (loaded.FileCrc) {
        EXPECT_EQ(loaded.FileCrc->XFCount, loaded.XFCount);
        EXPECT_EQ(loaded.FileCrc->Crc, loaded.Checksum.Value());
    }
}

// Unlike Rewrite, which puts back one XF at a time, this splits the table into style and cell
// lists and lets SaveBiff8XFTable lay it out anew. The sheets are copied unchanged, so the new
// layout has to give the cell XFs their old numbers.
TEST_F(FormatPeer, TheWholeXFTableAndStylesWrittenInFileOrderReadTheSame) {
    const std::string source = Folder->File("styled.xls");
    const auto records = Records(ReadWorkbook(source));
    TLoadedFormats loaded;
    Load(records, loaded);
    TXFRecordList styles, cells;
    TStyleRecordList styleRecords;
    TBiff8XFMap map(styles, cells);
    for (const auto &r : records) {
        if (r.Id == XFRecordId)
            map.AddLoadedXF(TXFRecord::CreateFromBiff8(r.Id, r.Body, loaded.Borders, loaded.Fills, map.ParentMap()));
        else if (r.Id == StyleRecordId)
            styleRecords.AddRecord(TStyleRecord::CreateFromBiff(r.Id, r.Body, map.ParentMap()));
        else if (r.Id == StyleExRecordId)
            styleRecords.ApplyStyleEx(TStyleExRecord(r.Id, r.Body));
        else if (r.Id == 0x000A)
            break;
    }
    styleRecords.AddOutlinePlaceholders();
    ASSERT_GT(styleRecords.Count(), 0);

    TBiffBytesStream out;
    std::map<std::size_t, std::size_t> moved;
    std::vector<std::size_t> sheetOffsets;
    bool globals = true, xfsWritten = false, stylesWritten = false;
    TXFSaveState state;
    for (const auto &r : records) {
        moved[r.Offset] = out.Bytes.size();
        if (globals && r.Id == XFRecordId) {
            // The first XF record stands for the whole table; the others are skipped.
            if (!xfsWritten)
                styles.SaveBiff8XFTable(out, loaded.Context(), cells, styleRecords.OutlineStyles(), state);
            xfsWritten = true;
            continue;
        }
        if (globals && (r.Id == StyleRecordId || r.Id == StyleExRecordId)) {
            // Needs the style positions that SaveBiff8XFTable left in state, which holds because
            // the XF records come before the STYLE records in the file.
            if (!stylesWritten)
                styleRecords.WriteStyles(out, state);
            stylesWritten = true;
            continue;
        }
        if (r.Id == 0x0085)
            sheetOffsets.push_back(out.Bytes.size() + 4);
        out.WriteRecordHeader(r.Id, static_cast<std::uint16_t>(r.Body.size()));
        out.WriteBytes(r.Body, static_cast<int>(r.Body.size()));
        if (r.Id == 0x000A)
            globals = false;
    }
    for (std::size_t at : sheetOffsets) {
        const std::size_t target = moved.at(ReadUInt32LE(out.Bytes, at));
        for (int i = 0; i < 4; ++i)
            out.Bytes[at + i] = static_cast<std::uint8_t>(target >> (8 * i));
    }
    // The cells of the sheet keep their XF numbers: cell XFs sit where they were.
    for (int p = 0; p < map.FileCount(); ++p) {
        bool isStyle;
        const int index = map.XFIndexOf(p, isStyle);
        if (!isStyle) {
            // The copied cell records still carry the old number p, so each cell XF must be back
            // at that position.
            EXPECT_EQ(state.CellXFFileIndex(index), p);
        }
    }

    const std::string rewritten = Folder->File("table.xls");
    {
        TFileStream input(source, false);
        TFileStream output(rewritten, true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        file.WritePlainBytes(out.Bytes, static_cast<int>(out.Bytes.size()));
    }
    const std::string expected = Peer(source);
    ASSERT_NE(expected.find("style 'Normal'"), std::string::npos);
    EXPECT_EQ(Peer(rewritten), expected);
}
