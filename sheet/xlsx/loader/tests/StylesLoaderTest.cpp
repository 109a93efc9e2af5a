// The styles part read into the workbook globals: lists appended in document order, font ids past
// the model's missing font 4, apply flags of cell and style formats, the palette, the kept XML and
// the differential formats and table styles, over a package assembled in memory.
#include <gtest/gtest.h>

#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/xlsx/loader/XlsxStylesLoader.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/workbook/document/Workbook.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Wraps a fragment in a styleSheet root whose default namespace is the spreadsheet one, so the
// fragments need no prefix. extraNs is pasted straight into the start tag and therefore has to
// begin with a space, as the x14 declaration further down does.
std::string Styles(const std::string &inside, const std::string &extraNs = "") {
    return "<styleSheet xmlns=\"" + SpreadsheetNs + "\"" + extraNs + ">" + inside + "</styleSheet>";
}

// Gives every font its own size and name, so Fonts(6) runs from F0 at size 10 to F5 at size 15.
std::string Fonts(int count) {
    std::string xml = "<fonts count=\"" + std::to_string(count) + "\">";
    for (int i = 0; i < count; ++i)
        xml += "<font><sz val=\"" + std::to_string(10 + i) + "\"/><name val=\"F" + std::to_string(i) + "\"/></font>";
    return xml + "</fonts>";
}

// A book whose package holds only the styles part, reached through relationship rId1. Building it
// does not run the styles loader: Load() is a separate step, so a test can first note how long the
// lists of the globals are and then find the file's records behind those counts.
struct TStylesBook : TLoaderBook {
    explicit TStylesBook(const std::string &styles)
        : TLoaderBook({{"xl/styles.xml", styles}}, {{"rId1", OfficeRel("styles"), "styles.xml", ""}}) {}
    void Load() {
        TXlsxStylesLoader(Reader(), Globals(), false).LoadStylesPart();
    }
};

TEST(StylesLoader, CellFormatsTakeTheirFontsPastTheMissingFontFour) {
    TStylesBook book(Styles(Fonts(6) +
                            "<cellXfs><xf fontId=\"3\"/><xf fontId=\"4\" applyFont=\"1\"/><xf fontId=\"5\"/></cellXfs>"));
    TWorkbookGlobals &g = book.Globals();
    // The loader appends to these lists, so the counts from before the load are the positions of
    // the file's first records.
    const int fonts = g.Fonts.Count(), xfs = g.CellXFs.Count();
    book.Load();
    ASSERT_EQ(g.Fonts.Count(), fonts + 6);
    ASSERT_EQ(g.CellXFs.Count(), xfs + 3);
    // File ids 3, 4 and 5 become 3, 5 and 6: ids below 4 stay, and those from 4 up move one
    // further to step over the missing number. The third format has no applyFont and still gets
    // its font.
    EXPECT_EQ(g.CellXFs[xfs]->FontIndex, 3);
    EXPECT_EQ(g.CellXFs[xfs + 1]->FontIndex, 5);
    EXPECT_EQ(g.CellXFs[xfs + 2]->FontIndex, 6);
    // The loader's mapping of file ids has to agree with the font list's own mapping from position
    // to index, or formats would point at the wrong font.
    EXPECT_EQ(TXlsxStylesLoader::ModelFontIndex(4), TFontRecordList::FontIndexOf(4));
}

TEST(StylesLoader, ApplyFlagsOfCellFormatsAreStoredAsTakenFromTheStyle) {
    TStylesBook book(Styles("<cellStyleXfs><xf/><xf applyFont=\"0\"/></cellStyleXfs>"
                            "<cellXfs><xf xfId=\"1\"/><xf applyFont=\"1\" applyFill=\"true\" applyBorder=\"on\"/></cellXfs>"));
    TWorkbookGlobals &g = book.Globals();
    const int styles = g.StyleXFs.Count(), cells = g.CellXFs.Count();
    book.Load();
    const TXFRecord &styleAll = *g.StyleXFs[styles], &styleNoFont = *g.StyleXFs[styles + 1];
    const TXFRecord &cellNone = *g.CellXFs[cells], &cellSome = *g.CellXFs[cells + 1];
    // A style format without apply attributes counts as applying everything, and applyFont="0"
    // switches off the font alone.
    EXPECT_TRUE(styleAll.IsStyle);
    EXPECT_TRUE(styleAll.LinkedStyle.Font && styleAll.LinkedStyle.Fill && styleAll.LinkedStyle.NumberFormat &&
                styleAll.LinkedStyle.Border && styleAll.LinkedStyle.Alignment && styleAll.LinkedStyle.Protection);
    EXPECT_FALSE(styleNoFont.LinkedStyle.Font);
    EXPECT_FALSE(cellNone.IsStyle);
    // The expected parent is the xfId as written in the file, with no count from before the load
    // added.
    EXPECT_EQ(cellNone.ParentXF, 1);
    // In a cell format the flags mean the reverse: true says the part comes from the parent style.
    // Without any apply attribute all six are therefore true.
    EXPECT_TRUE(cellNone.LinkedStyle.Font && cellNone.LinkedStyle.Fill && cellNone.LinkedStyle.NumberFormat &&
                cellNone.LinkedStyle.Border && cellNone.LinkedStyle.Alignment && cellNone.LinkedStyle.Protection);
    // An applied part is no longer taken from the style, so the flag turns false. The three
    // attributes are spelled "1", "true" and "on" to check that each is read as true.
    EXPECT_FALSE(cellSome.LinkedStyle.Font || cellSome.LinkedStyle.Fill || cellSome.LinkedStyle.Border);
    EXPECT_TRUE(cellSome.LinkedStyle.NumberFormat);
}

TEST(StylesLoader, AlignmentProtectionAndKeptChildrenOfAFormat) {
    TStylesBook book(Styles("<cellXfs><xf numFmtId=\"164\" fillId=\"2\" borderId=\"1\" quotePrefix=\"1\">"
                            "<alignment horizontal=\"centerContinuous\" vertical=\"top\" wrapText=\"1\" indent=\"2\" "
                            "textRotation=\"90\" readingOrder=\"2\" shrinkToFit=\"true\" justifyLastLine=\"1\"/>"
                            "<protection locked=\"0\" hidden=\"1\"/><extLst><ext uri=\"{X}\"/></extLst></xf>"
                            "<xf><alignment horizontal=\"bogus\"/></xf></cellXfs>"));
    TWorkbookGlobals &g = book.Globals();
    const int cells = g.CellXFs.Count();
    book.Load();
    const TXFRecord &xf = *g.CellXFs[cells];
    EXPECT_EQ(xf.FormatIndex, 164);
    EXPECT_EQ(xf.FillIndex, 2);
    EXPECT_EQ(xf.BorderIndex, 1);
    EXPECT_TRUE(xf.QuotePrefix);
    // Alignment names are stored as numbers: centerContinuous is 6 and top is 0. Zero for top
    // differs from the 2 a format without a vertical attribute has, so this proves the attribute
    // was read.
    EXPECT_EQ(xf.HAlign, 6);
    EXPECT_EQ(xf.VAlign, 0);
    EXPECT_TRUE(xf.WrapText);
    EXPECT_EQ(xf.Indent, 2);
    EXPECT_EQ(xf.Rotation, 90);
    EXPECT_EQ(xf.TextDirection, 2);
    EXPECT_TRUE(xf.ShrinkToFit);
    EXPECT_TRUE(xf.JustifyLast);
    // Cells are locked unless the file says otherwise, as the second format shows, so locked="0"
    // has to be stored explicitly.
    EXPECT_FALSE(xf.Locked);
    EXPECT_TRUE(xf.Hidden);
    // The extLst is kept as one raw element beside the parsed alignment and protection. The
    // assertion stops the test before a null storage is used.
    ASSERT_NE(xf.FutureStorage(), nullptr);
    EXPECT_EQ(xf.FutureStorage()->Count(), 1);
    // An unknown alignment keeps the value the record was made with.
    EXPECT_EQ(g.CellXFs[cells + 1]->HAlign, 0);
    EXPECT_EQ(g.CellXFs[cells + 1]->VAlign, 2);
    EXPECT_TRUE(g.CellXFs[cells + 1]->Locked);
    EXPECT_FALSE(g.CellXFs[cells + 1]->JustifyLast || g.CellXFs[cells + 1]->WrapText ||
                 g.CellXFs[cells + 1]->ShrinkToFit);
}

TEST(StylesLoader, NumberFormatsFillsBordersAndStylesInDocumentOrder) {
    TStylesBook book(Styles(
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"0.000\"/><numFmt formatCode=\"no id\"/></numFmts>"
        "<fills><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/></patternFill></fill></fills>"
        "<borders><border><left/><right/><top/><bottom/><diagonal/></border>"
        "<border><left style=\"thin\"><color rgb=\"FF00FF00\"/></left></border></borders>"
        "<cellStyles><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
        "<cellStyle name=\"Mine\" xfId=\"1\" hidden=\"1\"><extLst/></cellStyle></cellStyles>"));
    TWorkbookGlobals &g = book.Globals();
    const int fills = g.Fills.Count(), borders = g.Borders.Count(), styles = g.Styles.Count();
    book.Load();
    ASSERT_NE(g.Formats.RecordAt(164), nullptr);
    EXPECT_EQ(g.Formats.FormatString(164), u"0.000");
    ASSERT_EQ(g.Fills.Count(), fills + 3);
    // The mask drops the top byte and compares the colour alone. Red sits in the highest of the
    // three remaining bytes here, unlike in the palette values tested below.
    EXPECT_EQ(g.Fills.PatternAt(fills + 2).FgColor.Value & 0xFFFFFFu, 0xFF0000u);
    ASSERT_EQ(g.Borders.Count(), borders + 2);
    // The first border has only empty sides, so the second is the one that must show a line style.
    EXPECT_NE(g.Borders.BorderAt(borders + 1).Left.Style, 0);
    ASSERT_EQ(g.Styles.Count(), styles + 2);
    const TStyleRecord &mine = *g.Styles[styles + 1];
    EXPECT_EQ(mine.XFIndex, 1);
    EXPECT_TRUE(mine.Hidden);
    // The style has no builtinId, which makes it a user's style even though it stands in the same
    // list as Normal.
    EXPECT_FALSE(mine.IsBuiltin());
    ASSERT_NE(mine.FutureStorage, nullptr);
    // Even an empty extLst counts as one kept element, since the element itself is stored and not
    // its children.
    EXPECT_EQ(mine.FutureStorage->Count(), 1);
}

TEST(StylesLoader, IndexedColorsSetThePaletteFromTheNinthEntry) {
    std::string colors = "<colors><indexedColors>";
    // A 65th entry is read and ignored.
    for (int i = 0; i < 65; ++i)
        colors += "<rgbColor rgb=\"00" + std::string(i == 8 ? "123456" : i == 63 ? "ABCDEF" : i == 64 ? "FFFFFF" : "000000") +
                  "\"/>";
    colors += "</indexedColors><mruColors><color rgb=\"FF112233\"/></mruColors></colors>";
    TStylesBook book(Styles(colors));
    book.Load();
    TWorkbookGlobals &g = book.Globals();
    // File entry 8 lands in palette slot 0 and entry 63 in slot 55, because the first eight
    // entries are skipped. The bytes are turned round, with red lowest: 123456 becomes 0x563412.
    EXPECT_EQ(g.PaletteColor(0), 0x563412u);
    EXPECT_EQ(g.PaletteColor(55), 0xEFCDABu);
    EXPECT_EQ(g.PaletteColor(1), 0u);
    ASSERT_NE(g.Xlsx.RecentColors, nullptr);
    EXPECT_NE(S(g.Xlsx.RecentColors->Item(0).Xml()).find("FF112233"), std::string::npos);
}

// The recent colours are kept for the save, with the default palette as with a changed one.
TEST(StylesLoader, RecentColoursComeBackAfterASave) {
    // The colours element holds both the palette and the recent colours, so the round trip is run
    // without and with an indexedColors list.
    for (const bool changedPalette : {false, true}) {
        SCOPED_TRACE(changedPalette);
        std::string indexed;
        if (changedPalette) {
            indexed = "<indexedColors>";
            for (int i = 0; i < 64; ++i)
                indexed += std::string("<rgbColor rgb=\"FF") + (i == 9 ? "123456" : "000000") + "\"/>";
            indexed += "</indexedColors>";
        }
        // Saving goes through the whole workbook, so this test needs a complete package with a
        // sheet, the content type of the styles part and its relationship.
        TTestPackage package;
        package.Sheets.push_back({"S", Worksheet("<sheetData/>"), "", ""});
        package.Extra.push_back(
            {"xl/styles.xml", Styles(Fonts(1) + "<colors>" + indexed + "<mruColors><color rgb=\"FF112233\"/></mruColors>"
                                                "</colors>")});
        package.ExtraTypes = "<Override PartName=\"/xl/styles.xml\" "
                             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
        package.WorkbookRels.push_back({"rIdS", OfficeRel("styles"), "styles.xml", ""});
        TXlsFile file;
        OpenBytes(file, package.Build());
        TTempFolder folder;
        const std::string saved = folder.File("colours.xlsx");
        file.WriteWorkbookFile(Utf8ToUtf16(saved), ffXlsx, nullptr, u'\t');
        // A fresh object reads the saved file, so whatever it holds can only have come through the
        // save.
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(saved));
        const TWorkbookGlobals &g = again.Workbook().Globals();
        ASSERT_NE(g.Xlsx.RecentColors, nullptr);
        // Exactly one colour is expected, so a save that wrote the list twice would fail as well.
        ASSERT_EQ(g.Xlsx.RecentColors->Count(), 1);
        EXPECT_NE(S(g.Xlsx.RecentColors->Item(0).Xml()).find("FF112233"), std::string::npos);
        // Entry 9 is slot 1, since 9 - 8 = 1, and 123456 reads as 0x563412. Without a list in the
        // file the slot is compared with the book that was saved.
        EXPECT_EQ(g.PaletteColor(1), changedPalette ? 0x563412u : file.Workbook().Globals().PaletteColor(1));
    }
}

TEST(StylesLoader, OnlyTheFixedColoursLeaveThePaletteAsItWas) {
    // Eight entries fill just the skipped part of the list, so none reaches a slot. If entry 0
    // were stored in slot 0, the colour there would turn to 0x030201.
    std::string colors = "<colors><indexedColors>";
    for (int i = 0; i < 8; ++i)
        colors += "<rgbColor rgb=\"FF010203\"/>";
    TStylesBook book(Styles(colors + "</indexedColors></colors>"));
    // Copied before the load, so the test needs no knowledge of the default colour.
    const std::uint32_t before = book.Globals().PaletteColor(0);
    book.Load();
    EXPECT_EQ(book.Globals().PaletteColor(0), before);
}

TEST(StylesLoader, DifferentialFormatsTableStylesAndKeptElements) {
    // The second differential format and its number format carry the x14 prefix, which is why the
    // namespace is passed to Styles(). Both spellings must end up in one list, in order, because
    // table styles refer to the formats by position.
    TStylesBook book(Styles(
        "<dxfs count=\"2\"><dxf><font><b/></font><fill><patternFill><bgColor rgb=\"FFFFC7CE\"/></patternFill></fill></dxf>"
        "<x14:dxf><x14:numFmt numFmtId=\"170\" formatCode=\"0.0%\"/></x14:dxf></dxfs>"
        "<tableStyles defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\">"
        "<tableStyle name=\"Mine\" pivot=\"0\"><tableStyleElement type=\"wholeTable\" dxfId=\"1\"/>"
        "<tableStyleElement type=\"headerRow\"/></tableStyle></tableStyles>"
        "<extLst><ext uri=\"{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}\"><x14:slicerStyles defaultSlicerStyle=\"S\"/></ext></extLst>",
        " xmlns:x14=\"" + X14Ns + "\""));
    book.Load();
    TXlsxGlobals &x = book.Globals().Xlsx;
    ASSERT_EQ(x.DifferentialFormats.Count(), 2);
    EXPECT_TRUE(x.DifferentialFormats.ItemAt(0)->ApplyFont.StyleMask != 0);
    EXPECT_NE(x.DifferentialFormats.ItemAt(1)->NumberFormat, nullptr);
    EXPECT_EQ(x.TableStyles.DefaultTableStyle, u"TableStyleMedium2");
    EXPECT_EQ(x.TableStyles.DefaultPivotStyle, u"PivotStyleLight16");
    ASSERT_EQ(x.TableStyles.Count(), 1);
    const TXlsxTableStyleRecord &style = x.TableStyles.ItemAt(0);
    // pivot="0" rules out pivot tables, while the absent table attribute counts as true.
    EXPECT_FALSE(style.IsPivotStyle);
    EXPECT_TRUE(style.IsTableStyle);
    // Elements are found by their type and not by their order: wholeTable is slot 0 and headerRow
    // slot 1. The dxfId is kept as the file has it.
    ASSERT_NE(style.Element(0), nullptr);
    EXPECT_EQ(style.Element(0)->DxfId, 1);
    // An element without a differential format leaves its slot empty.
    EXPECT_EQ(style.Element(1), nullptr);
    ASSERT_NE(x.StylesFutureStorage, nullptr);
    // The extension list at the end of the part is kept as raw XML, so the slicer styles inside it
    // can be found again as text.
    ASSERT_EQ(x.StylesFutureStorage->Count(), 1);
    EXPECT_NE(S(x.StylesFutureStorage->Item(0).Xml()).find("slicerStyles"), std::string::npos);
}

TEST(StylesLoader, APackageWithoutStylesLeavesTheGlobals) {
    // No parts and no relationships: the loader is called directly, since TStylesBook would add a
    // styles part. It has to return quietly and leave both lists at their old length.
    TLoaderBook book({}, {});
    const int fonts = book.Globals().Fonts.Count(), xfs = book.Globals().CellXFs.Count();
    TXlsxStylesLoader(book.Reader(), book.Globals(), false).LoadStylesPart();
    EXPECT_EQ(book.Globals().Fonts.Count(), fonts);
    EXPECT_EQ(book.Globals().CellXFs.Count(), xfs);
}

TEST(StylesLoader, ANumberFormatOfIdZeroIsKept) {
    TStylesBook book(Styles("<numFmts><numFmt numFmtId=\"0\" formatCode=\"0.0\"/><numFmt numFmtId=\"-1\" "
                            "formatCode=\"none\"/></numFmts>"));
    book.Load();
    TWorkbookGlobals &g = book.Globals();
    // Zero is a real id and must not be taken for a missing one. The file's 0.0 is expected under
    // it, although id 0 normally stands for the General format.
    ASSERT_NE(g.Formats.RecordAt(0), nullptr);
    EXPECT_EQ(g.Formats.FormatString(0), u"0.0");
}

} // namespace
} // namespace sheet
