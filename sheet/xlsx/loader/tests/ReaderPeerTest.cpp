// The readers over a workbook written by openpyxl (styles, conditional formats, validations,
// comments, document properties, a custom XML item and an external link with cached values) and
// over the same workbook saved by LibreOffice (data bars with their x14 extension).
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "sheet/workbook/cells/ExternalSheetData.h"
#include "sheet/workbook/condfmt/ConditionalFormatRule.h"
#include "sheet/workbook/records/DocumentProperties.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/XlsxLegacyDrawingReader.h"
#include "sheet/xlsx/loader/XlsxPackagePartsLoader.h"
#include "sheet/xlsx/loader/XlsxStylesLoader.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

namespace sheet {
namespace {

// KV_TEST_DATA must be a string literal, as the preprocessor value is joined with the file name at
// compile time. A file that cannot be opened gives an empty string here, not an error.
std::string Script() {
    std::ifstream in(KV_TEST_DATA "/make_peer_book.py");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode is needed because the file is a zip archive: in text mode some platforms change line
// ends, which would damage it. A file that cannot be opened gives an empty array.
TBytes ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// GoogleTest makes a new fixture for each test, so the script runs again every time and no test
// sees a file changed by another. Without openpyxl the skip in SetUp also keeps the test body from
// running.
class ReaderPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasOpenpyxl())
            GTEST_SKIP() << "python3-openpyxl is not installed";
        Path = Folder.File("peer.xlsx");
        // A fatal failure in SetUp stops the test before its body, so the tests below can count on
        // peer.xlsx having been written.
        ASSERT_EQ(RunPython(Script(), {Path}), 0);
    }
    TTempFolder Folder;
    std::string Path;
};

// The cell format of a cell of the first sheet, as the s attribute names it in openpyxl's file.
const TXFRecord &CellFormat(TWorkbookGlobals &g, int base, int s) {
    // base is the number of cell formats the model held before the styles were loaded. The formats
    // of the file are appended behind those in their own order, so s counts from zero within the
    // file.
    return *g.CellXFs[base + s];
}

TEST_F(ReaderPeer, StylesWrittenByOpenpyxl) {
    TLoaderBook book(ReadFile(Path));
    TWorkbookGlobals &g = book.Globals();
    // These counts are taken before the load, because an empty workbook may already have fonts,
    // formats, fills and borders. All the positions below are relative to them.
    const int fonts = g.Fonts.Count(), xfs = g.CellXFs.Count(), fills = g.Fills.Count(), borders = g.Borders.Count();
    TXlsxStylesLoader(book.Reader(), g, false).LoadStylesPart();
    ASSERT_EQ(g.Fonts.Count(), fonts + 7);
    ASSERT_EQ(g.CellXFs.Count(), xfs + 12);
    // B1: Arial 14 bold italic blue.
    EXPECT_EQ(CellFormat(g, xfs, 1).FontIndex, 1);
    const TFontRecord &b1 = *g.Fonts.ItemAt(fonts + 1);
    EXPECT_EQ(b1.Name, u"Arial");
    // The size is held in twentieths of a point: 14 * 20 = 280.
    EXPECT_EQ(b1.Size20, 280);
    // The mask drops the top byte, so only red, green and blue are compared; 0x0000FF is pure
    // blue.
    EXPECT_EQ(b1.Color().Value & 0xFFFFFF, 0x0000FFu);
    // C7..C11 use the fonts from the fifth on, one model index higher.
    EXPECT_EQ(CellFormat(g, xfs, 7).FontIndex, 2);
    // The model leaves out font index 4. Positions 0 to 3 of the file keep their number, and from
    // position 4 on the index is one higher, so FontIndex 5 means the font at fonts + 4, checked
    // on the next line. Formats 1 and 7 use positions 1 and 2 and are not shifted.
    EXPECT_EQ(CellFormat(g, xfs, 9).FontIndex, 5);
    EXPECT_EQ(g.Fonts.ItemAt(fonts + 4)->Name, u"Font9");
    ASSERT_EQ(g.Fills.Count(), fills + 3);
    // FillIndex, like BorderIndex below, counts within the fills of the file, so the count from
    // before the load has to be added to reach the entry in the model.
    EXPECT_EQ(g.Fills.PatternAt(fills + CellFormat(g, xfs, 2).FillIndex).FgColor.Value & 0xFFFFFF, 0xFFFF00u);
    ASSERT_EQ(g.Borders.Count(), borders + 2);
    EXPECT_NE(g.Borders.BorderAt(borders + CellFormat(g, xfs, 3).BorderIndex).Left.Style, 0);
    EXPECT_EQ(g.Formats.FormatString(CellFormat(g, xfs, 4).FormatIndex), u"0.000%");
    const TXFRecord &wrap = CellFormat(g, xfs, 5);
    EXPECT_EQ(wrap.HAlign, 2);
    EXPECT_EQ(wrap.VAlign, 0);
    EXPECT_TRUE(wrap.WrapText);
    EXPECT_FALSE(CellFormat(g, xfs, 6).Locked);
    EXPECT_TRUE(CellFormat(g, xfs, 6).Hidden);
    EXPECT_EQ(g.Xlsx.DifferentialFormats.Count(), 2);
}

TEST_F(ReaderPeer, ConditionalFormatsAndValidationsWrittenByOpenpyxl) {
    TLoaderBook book(ReadFile(Path));
    // The styles go first because a rule names its format by dxfId, a position in the list of
    // differential formats that the styles part holds.
    TXlsxStylesLoader(book.Reader(), book.Globals(), false).LoadStylesPart();
    book.LoadSheetRules("xl/worksheets/sheet1.xml");
    TSheet &sheet = book.Sheet();
    // The count is of conditionalFormatting blocks, not of rules: the first block alone has two,
    // so the four entries hold more than four rules.
    ASSERT_EQ(sheet.ConditionalFormats.Count(), 4);
    const auto &first = sheet.ConditionalFormats.Items(0).Rules;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->Kind, cfkCellIs);
    EXPECT_EQ(first[0]->Operator, 5);
    EXPECT_GE(first[0]->DxfId, 0);
    EXPECT_EQ(first[1]->Kind, cfkColorScale);
    EXPECT_EQ(first[1]->ColorScale->Colors.size(), 3u);
    // at(0) throws when a block came out without rules, which fails the test, where [0] would be
    // undefined behaviour.
    const TConditionalFormatRuleDXF &bar = *sheet.ConditionalFormats.Items(1).Rules.at(0);
    ASSERT_NE(bar.DataBar, nullptr);
    EXPECT_EQ(bar.DataBar->Colors.FillColor.Value & 0xFFFFFF, 0x638EC6u);
    const TConditionalFormatRuleDXF &icons = *sheet.ConditionalFormats.Items(2).Rules.at(0);
    ASSERT_NE(icons.IconSet, nullptr);
    EXPECT_EQ(icons.IconSet->IconSetKind, cis3Arrows);
    EXPECT_TRUE(icons.IconSet->Reverse);
    EXPECT_EQ(icons.IconSet->Values.Count(), 3);
    EXPECT_EQ(sheet.ConditionalFormats.Items(3).Rules.at(0)->Kind, cfkExpression);
    TDataValidationList &validations = sheet.DataValidations;
    ASSERT_EQ(validations.Count(), 3);
    const TDataValidationInfo list = validations.DescriptionAt(book.File, 0);
    EXPECT_TRUE(list.ExplicitList);
    EXPECT_EQ(list.ExplicitListItems().size(), 3u);
    EXPECT_EQ(list.InputMessage, u"Pick one");
    EXPECT_EQ(list.ErrorIcon, dviWarning);
    // One validation can cover several separate ranges, and they stay together in one entry
    // instead of being split into two validations.
    EXPECT_EQ(validations.RangesAt(1).size(), 2u);
    EXPECT_EQ(validations.DescriptionAt(book.File, 2).DataType, dvtCustom);
}

TEST_F(ReaderPeer, CommentsWrittenByOpenpyxl) {
    TLoaderBook book(ReadFile(Path));
    const std::vector<std::u16string> ids = book.LegacyDrawingIds("xl/worksheets/sheet1.xml");
    ASSERT_EQ(ids.size(), 1u);
    TXlsxLegacyDrawingReader vml(book.Reader(), book.File, book.Globals());
    TCommentLocator locator;
    TLegacyInfo info;
    // The order is needed: the legacy drawings fill locator with the comment shapes they find, and
    // ReadComments then takes it to join the texts with their shapes.
    vml.ReadLegacyDrawings(ids, 0, locator, info, book.Sheet());
    EXPECT_EQ(locator.Count(), 2);
    vml.ReadComments(book.Sheet(), 0, locator, false);
    const TNoteList &notes = book.Sheet().Notes();
    ASSERT_EQ(notes.NoteCount(), 2);
    ASSERT_NE(notes.NoteAt(0, 1), nullptr);
    EXPECT_EQ(notes.NoteAt(0, 1)->Author, u"Ann");
    ASSERT_NE(notes.NoteAt(4, 2), nullptr);
    EXPECT_EQ(notes.NoteAt(4, 2)->Author, u"Bob");
}

TEST_F(ReaderPeer, PackagePartsWrittenByOpenpyxl) {
    TLoaderBook book(ReadFile(Path));
    TWorkbookGlobals &g = book.Globals();
    TFileProps props;
    TXlsxPackagePartsLoader loader(book.Reader());
    loader.ReadCoreProperties(props);
    loader.ReadExtendedProperties(props);
    loader.ReadCustomProperties(props);
    loader.ReadCustomXmlParts(g.Xlsx.CustomXmlParts);
    loader.ReadOtherPackageParts(g);
    EXPECT_EQ(props.Core->Title, u"Peer book");
    EXPECT_EQ(props.Core->Author, u"openpyxl peer");
    EXPECT_EQ(props.Core->Keywords, u"one two");
    EXPECT_FALSE(props.Core->Created.empty());
    EXPECT_FALSE(props.Core->ApplicationName.empty());
    ASSERT_EQ(g.Xlsx.CustomXmlParts.Count(), 1);
    // The schema references are not in the item but in its properties part, so one reference here
    // shows that this part was found and parsed too.
    EXPECT_EQ(g.Xlsx.CustomXmlParts.Items(0).GetCustomXmlPart().GetSchemaRefs().size(), 1u);
    // No part written by openpyxl may be taken for an unknown one; a part that is both loaded and
    // kept would be there twice.
    EXPECT_TRUE(g.Xlsx.OtherPackageParts.empty());
    const int before = g.References.SupBooks().Count();
    loader.ReadExternalLink(g, u"/xl/externalLinks/externalLink1.xml");
    ASSERT_EQ(g.References.SupBooks().Count(), before + 1);
    TSupBookRecord &link = g.References.SupBook(before);
    EXPECT_EQ(link.BookFileName(), u"C:\\Plant Data\\prices.xlsx");
    TExternalSheetData *cached = SupBookSheetData(link, 0);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(cached->CellAt(2, 1), nullptr);
    // Row and column count from zero, so CellAt(2, 1) is B3 and CellAt(2, 2) is C3.
    EXPECT_EQ(cached->CellAt(2, 1)->CellValue().AsNumber(), 42.5);
    ASSERT_NE(cached->CellAt(2, 2), nullptr);
    EXPECT_EQ(cached->CellAt(2, 2)->CellValue().AsText(), u"kWh");
}

// LibreOffice writes a data bar twice, as a plain rule and as an x14 rule in the extension list at
// the end of the sheet, tied together by an id. The two must become one rule that carries the
// settings of both.
TEST_F(ReaderPeer, DataBarsSavedByLibreOfficeMergeWithTheirExtension) {
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(ConvertWithLibreOffice(Folder.Path(), Path, "xlsx"), 0);
    TLoaderBook book(ReadFile(Folder.File("out/peer.xlsx")));
    TXlsxStylesLoader(book.Reader(), book.Globals(), false).LoadStylesPart();
    book.LoadSheetRules("xl/worksheets/sheet1.xml");
    TSheet &sheet = book.Sheet();
    ASSERT_EQ(sheet.ConditionalFormats.Count(), 4) << "the x14 data bar joins its main rule";
    const TConditionalFormatRuleDXF &bar = *sheet.ConditionalFormats.Items(1).Rules.at(0);
    ASSERT_NE(bar.DataBar, nullptr);
    EXPECT_FALSE(bar.Id.empty());
    // The axis position exists only in the x14 part, so this value shows that the extension
    // reached the bar, and the id above is what the two are matched by.
    EXPECT_EQ(bar.DataBar->AxisPosition, dbaNone);
    EXPECT_EQ(sheet.DataValidations.Count(), 3);
    const std::vector<std::u16string> ids = book.LegacyDrawingIds("xl/worksheets/sheet1.xml");
    ASSERT_EQ(ids.size(), 1u);
    TXlsxLegacyDrawingReader vml(book.Reader(), book.File, book.Globals());
    TCommentLocator locator;
    TLegacyInfo info;
    vml.ReadLegacyDrawings(ids, 0, locator, info, sheet);
    vml.ReadComments(sheet, 0, locator, false);
    EXPECT_EQ(sheet.Notes().NoteCount(), 2);
}

} // namespace
} // namespace sheet
