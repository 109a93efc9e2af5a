// XF lists: the value cache, style propagation, the BIFF8 table order, XFCRC and extensions.
#include <gtest/gtest.h>

#include "sheet/workbook/formats/XFRecordList.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// Builds an XF that differs from others by little more than its font index, which makes records
// easy to tell apart in lists and written tables. For a style the parent argument is ignored in
// favour of StyleParent.
std::unique_ptr<TXFRecord> XF(int font, bool style = false, int parent = 0) {
    auto xf = std::make_unique<TXFRecord>();
    xf->FontIndex = font;
    xf->IsStyle = style;
    xf->ParentXF = style ? StyleParent : parent;
    return xf;
}

struct TBook {
    // The context points at this object's own lists, so a copy of the struct would still refer to
    // the original's. The default font, the empty border and the default fills take the first
    // places in their lists.
    TBook() {
        Fills.EnsureDefaults();
        TZvBorders none;
        none.InitDefault();
        Borders.AddOrFind(none);
        Fonts.AddFont(TFontRecord::CreateFromFont(TZvFont::InitDefault()));
        Context.Fonts = &Fonts;
        Context.Borders = &Borders;
        Context.Fills = &Fills;
        Context.Formats = &Formats;
    }
    TFontRecordList Fonts;
    TBorderList Borders;
    TPatternList Fills;
    TFormatRecordList Formats;
    TXFContext Context;
    TXFRecordList Styles, Cells;
};

// Id, font index and parent of every XF record written.
std::vector<std::array<int, 3>> Table(const TBytes &bytes, int *crcCount = nullptr, int *extCount = nullptr) {
    std::vector<std::array<int, 3>> out;
    // Steps from record to record by the declared size and stops when fewer than 4 header bytes
    // are left.
    for (std::size_t p = 0; p + 4 <= bytes.size();) {
        // The offsets below count from the header: the font index is at body offset 0, and the
        // parent is the upper 12 bits of the word at body offset 4. In an XFCRC record the word at
        // body offset 14 is the number of XFs.
        const int id = ReadUInt16LE(bytes, p), size = ReadUInt16LE(bytes, p + 2);
        if (id == XFRecordId)
            out.push_back({id, ReadUInt16LE(bytes, p + 4), ReadUInt16LE(bytes, p + 8) >> 4});
        if (id == XFCRCRecordId && crcCount)
            *crcCount = ReadUInt16LE(bytes, p + 4 + 14);
        if (id == XFExtRecordId && extCount)
            ++*extCount;
        p += 4 + static_cast<std::size_t>(size);
    }
    return out;
}

} // namespace

TEST(XFLists, TheCacheFollowsAddsDeletesAndChanges) {
    TXFRecordList list;
    list.AddRecord(XF(1));
    list.AddRecord(XF(2));
    list.AddRecord(XF(1));
    int index;
    ASSERT_TRUE(list.FindXF(*XF(1), index));
    // Of two equal XFs the later one is found. When it is deleted, the lookup must fall back to
    // the equal record at 0 and not miss.
    EXPECT_EQ(index, 2);
    list.DeleteRecord(2);
    ASSERT_TRUE(list.FindXF(*XF(1), index));
    EXPECT_EQ(index, 0);
    // Inserting at the front moves the others up by one, so cached positions have to shift: XF(1)
    // from 0 to 1 and XF(2) from 1 to 2. Deleting the front record moves them back.
    list.InsertRecord(0, XF(3));
    ASSERT_TRUE(list.FindXF(*XF(1), index));
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(list.FindXF(*XF(2), index));
    EXPECT_EQ(index, 2);
    list.DeleteRecord(0);
    ASSERT_TRUE(list.FindXF(*XF(2), index));
    EXPECT_EQ(index, 1);

    // The lookup goes by value, so a change has to pass through the list: the old value must stop
    // matching and the new one must lead to the same index. A miss sets the index to -1.
    list.ModifyInPlace(1, [](TXFRecord &xf) { xf.FontIndex = 9; });
    EXPECT_FALSE(list.FindXF(*XF(2), index));
    EXPECT_EQ(index, -1);
    ASSERT_TRUE(list.FindXF(*XF(9), index));
    EXPECT_EQ(index, 1);
    list.ClearRecords();
    EXPECT_FALSE(list.FindXF(*XF(9), index));

    TBiffBytesStream out;
    // The list cannot write itself as a plain record, because the table needs the cell XFs, the
    // context and the file positions that SaveBiff8XFTable takes.
    EXPECT_THROW(list.WriteBiff(out, nullptr, 0), EZoduVerException);
}

TEST(XFLists, ChangedAndDeletedStylesReachTheirCellXFs) {
    TXFRecordList cells;
    // This cell follows style XF 1 in its font alone, so number format 3 is its own and must
    // survive a change of the style.
    auto linked = XF(0, false, 1);
    linked->LinkedStyle.Clear();
    linked->LinkedStyle.Font = true;
    linked->FormatIndex = 3;
    cells.AddRecord(std::move(linked));
    cells.AddRecord(XF(0, false, 2));
    auto style = XF(7, true);
    style->FormatIndex = 10;
    // With false the style has changed: cells whose parent is 1 take over the linked groups, here
    // font 7. The second cell has parent 2 and is left alone.
    cells.UpdateChangedStyleInCellXF(1, *style, false);
    EXPECT_EQ(cells[0]->FontIndex, 7);
    EXPECT_EQ(cells[0]->FormatIndex, 3);
    EXPECT_EQ(cells[1]->FontIndex, 0);
    int index;
    // The update alters the record inside the list, so the lookup has to know its new value.
    EXPECT_TRUE(cells.FindXF(*cells[0], index));
    EXPECT_EQ(index, 0);
    // With true the style is going away: the cell moves to parent 0 but keeps the font it had
    // taken over, so its look does not change.
    cells.UpdateChangedStyleInCellXF(1, *style, true);
    EXPECT_EQ(cells[0]->ParentXF, 0);
    EXPECT_EQ(cells[0]->FontIndex, 7);
}

TEST(XFTables, FixedPositionsFillersAndParents) {
    TBook book;
    book.Styles.AddRecord(XF(0, true));
    book.Cells.AddRecord(XF(0));
    book.Cells.AddRecord(XF(1));
    TBiffBytesStream out;
    TXFSaveState state;
    book.Styles.SaveBiff8XFTable(out, book.Context, book.Cells, {}, state);
    auto table = Table(out.Bytes);
    // One style XF, 14 fillers for the outline levels without a style, and two cell XFs make 17.
    // The first cell XF thus lands at position 15 and the second at 16.
    ASSERT_EQ(table.size(), 17u);
    EXPECT_EQ(state.FillerCount, 14);
    EXPECT_EQ(state.CellXFFileIndex(0), 15);
    EXPECT_EQ(state.CellXFFileIndex(1), 16);
    // A negative cell index maps to position 0.
    EXPECT_EQ(state.CellXFFileIndex(-3), 0);
    EXPECT_EQ(table[16][1], 1);
    // The first record takes bytes 0 to 23 and the next header 24 to 27, so this range is the
    // 20-byte body at position 1, a filler.
    EXPECT_EQ(TBytes(out.Bytes.begin() + 28, out.Bytes.begin() + 48), FillerXFBody());
    // The size is worked out without writing, so it has to match the written bytes exactly.
    EXPECT_EQ(book.Styles.Biff8XFTableSize(book.Context, book.Cells, {}), static_cast<std::int64_t>(out.Bytes.size()));

    // RowLevel_1 (style 2) takes position 1; the other style XF goes to 16 and its cell to its parent.
    TBook outline;
    outline.Styles.AddRecord(XF(0, true));
    outline.Styles.AddRecord(XF(2, true));
    outline.Styles.AddRecord(XF(3, true));
    outline.Cells.AddRecord(XF(0));
    outline.Cells.AddRecord(XF(5, false, 1));
    TBiffBytesStream second;
    TXFSaveState positions;
    // The callback receives a built-in id and a level counted from 0 and returns a style XF index,
    // or -1 for none. One of the 14 outline places is filled here, which leaves 13 fillers.
    outline.Styles.SaveBiff8XFTable(second, outline.Context, outline.Cells,
                                    [](int id, int level) { return id == 1 && level == 0 ? 2 : -1; }, positions);
    table = Table(second.Bytes);
    ASSERT_EQ(table.size(), 18u);
    EXPECT_EQ(table[1][1], 3);
    EXPECT_EQ(table[16][1], 2);
    // Cell XF 0 keeps position 15, the remaining style XF follows at 16 and cell XF 1 at 17. Its
    // parent, list index 1, is therefore written as 16.
    EXPECT_EQ(table[17][1], 5);
    EXPECT_EQ(table[17][2], 16);
    EXPECT_EQ(positions.CellXFFileIndex(1), 1 + 3 + 13);

    TBook clash;
    clash.Styles.AddRecord(XF(0, true));
    clash.Styles.AddRecord(XF(1, true));
    clash.Cells.AddRecord(XF(0));
    TBiffBytesStream none;
    try {
        // The callback claims style XF 1 for each outline level, but one XF cannot stand at
        // several positions. The error comes before any byte is written.
        clash.Styles.SaveBiff8XFTable(none, clash.Context, clash.Cells, [](int, int) { return 1; }, positions);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
    }
    EXPECT_TRUE(none.Bytes.empty());
}

TEST(XFTables, TooManyXFsAreRefused) {
    TBook book;
    book.Styles.AddRecord(XF(0, true));
    // 3999 cell XFs and the one style XF make exactly 4000.
    for (int i = 0; i < 3999; ++i)
        book.Cells.AddRecord(XF(0));
    TBiffBytesStream out;
    TXFSaveState state;
    // 4000 style and cell XFs are the most a file holds; the fillers do not count.
    book.Styles.SaveBiff8XFTable(out, book.Context, book.Cells, {}, state);
    // Each XF takes 4 header and 20 body bytes. The product leaves no room for other records, so a
    // table without extensions has no checksum record either.
    EXPECT_EQ(out.Bytes.size(), 24u * (4000 + 14));
    // Emptied so that the last check can show that the refused table wrote nothing.
    out.Bytes.clear();
    book.Cells.AddRecord(XF(0));
    try {
        book.Styles.SaveBiff8XFTable(out, book.Context, book.Cells, {}, state);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 74);
    }
    EXPECT_TRUE(out.Bytes.empty());
}

TEST(XFTables, ExtensionsFollowTheirChecksumAndReloadThroughTheMap) {
    TBook book;
    book.Styles.AddRecord(XF(0, true));
    book.Cells.AddRecord(XF(0));
    auto coloured = XF(0);
    // Neither an indent of 20 nor an exact RGB fill fits in the plain XF body, so this record
    // needs an extension.
    coloured->Indent = 20;
    TZvFillPattern fill;
    fill.InitDefault();
    fill.Pattern = psSolid;
    fill.FgColor = TExcelColor::FromArgb(0xFF336699);
    coloured->FillIndex = book.Fills.AddOrFind(fill);
    book.Cells.AddRecord(std::move(coloured));
    TBiffBytesStream out;
    TXFSaveState state;
    book.Styles.SaveBiff8XFTable(out, book.Context, book.Cells, {}, state);
    int crcCount = 0, exts = 0;
    auto table = Table(out.Bytes, &crcCount, &exts);
    // The checksum record counts the fillers too: 1 style, 14 fillers and 2 cells. Of these, one
    // XF has an extension.
    EXPECT_EQ(crcCount, 17);
    EXPECT_EQ(exts, 1);
    EXPECT_EQ(book.Styles.Biff8XFTableSize(book.Context, book.Cells, {}), static_cast<std::int64_t>(out.Bytes.size()));

    // Load it back as a workbook load does: the checksum decides whether extensions apply.
    TBook loaded;
    TBiff8XFMap map(loaded.Styles, loaded.Cells);
    TXFChecksum crc;
    std::unique_ptr<TXFCRCRecord> fileCrc;
    std::vector<std::unique_ptr<TXFExtRecord>> extRecords;
    for (std::size_t p = 0; p + 4 <= out.Bytes.size();) {
        const int id = ReadUInt16LE(out.Bytes, p), size = ReadUInt16LE(out.Bytes, p + 2);
        TBytes body(out.Bytes.begin() + p + 4, out.Bytes.begin() + p + 4 + size);
        if (id == XFRecordId) {
            // The checksum runs over the XF bodies in file order without their headers, so it must
            // be fed before the XFCRC record is compared.
            crc.Add(body);
            // The map sorts each XF into the style or cell list and remembers its file position;
            // ParentMap uses that to turn a parent position into a style index.
            map.AddLoadedXF(TXFRecord::CreateFromBiff8(id, body, loaded.Borders, loaded.Fills, map.ParentMap()));
        } else if (id == XFCRCRecordId) {
            fileCrc = TXFCRCRecord::CreateFromBiff8(body);
        } else if (id == XFExtRecordId) {
            // Extensions name their XF by file position, so they are held back until the XFs are
            // loaded and the checksum is known.
            extRecords.push_back(std::make_unique<TXFExtRecord>(id, body));
        }
        p += 4 + static_cast<std::size_t>(size);
    }
    ASSERT_TRUE(fileCrc);
    EXPECT_EQ(fileCrc->Crc, crc.Value());
    EXPECT_EQ(fileCrc->XFCount, map.FileCount());
    map.ApplyXFExts(extRecords, loaded.Context);
    const int cell = map.CellXFIndexOf(16);
    const TXFRecord *back = loaded.Cells[cell];
    EXPECT_EQ(back->Indent, 20);
    EXPECT_EQ(loaded.Fills.PatternAt(back->FillIndex).FgColor, TExcelColor::FromArgb(0xFF336699));
    EXPECT_EQ(map.StyleXFIndexOf(0), 0);
    // Asking for a cell XF at a style's position, or past the end of the table, gives cell XF 0.
    EXPECT_EQ(map.CellXFIndexOf(3), 0); // a filler is a style XF
    EXPECT_EQ(map.CellXFIndexOf(999), 0);
    // Starts as true so that the false below must come from the call.
    bool isStyle = true;
    EXPECT_EQ(map.XFIndexOf(15, isStyle), 0);
    EXPECT_FALSE(isStyle);
    EXPECT_EQ(map.TotalXFCount(), 17);
}

TEST(XFTables, PaletteUseAndFreeEntries) {
    TBook book;
    TZvBorders red;
    red.InitDefault();
    // The border refers to palette entry 4 by index, which marks that entry as used; the RGB fill
    // below names no entry.
    red.Left = TZvOneBorder::Create(bsThin, ExcelColorFromIndex(4));
    auto xf = XF(0);
    xf->BorderIndex = book.Borders.AddOrFind(red);
    TZvFillPattern fill;
    fill.InitDefault();
    fill.Pattern = psSolid;
    fill.FgColor = TExcelColor::FromArgb(0xFF010203);
    xf->FillIndex = book.Fills.AddOrFind(fill);
    book.Cells.AddRecord(std::move(xf));
    // A size of 57 lets entry numbers up to 56 serve directly as indexes.
    auto used = book.Cells.MarkUsedPaletteColors(57, book.Context);
    EXPECT_TRUE(used[4]);
    EXPECT_FALSE(used[3]);
    std::vector<std::pair<int, std::uint32_t>> set;
    book.Cells.FillFreePaletteEntries(56, book.Context, [&](int i, std::uint32_t rgb) { set.emplace_back(i, rgb); });
    ASSERT_GE(set.size(), 2u);
    // Free entries are offered in rising order. Entry 4 is passed over because the border still
    // uses it, and overwriting it would recolour that border.
    EXPECT_EQ(set[0].first, 3);
    EXPECT_EQ(set[1].first, 5);
}
