// The workbook part's calculation settings, the shared-strings part's length limit and the fonts
// of cell formats, as saved.
#include <gtest/gtest.h>

#include "WriterTestSupport.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

namespace writertest {
namespace {

// Checks what the workbook, styles and shared-strings parts say after the book's settings, names,
// formats or texts change. Save runs the record writer directly on the book, with a counting
// source of GUIDs and a fixed time in place of the real clock, so the output does not depend on
// when the test runs. A test usually changes the book, saves it and searches one part's text, and
// several save the same book repeatedly to compare its states.
class WorkbookPartWriter : public TOneSheetBook {
protected:
    TPackage Save() {
        return TPackage(Package([&](TOpenXmlWriter &w) {
            TXlsxRecordWriter writer(w, false, Book.Workbook(), Book, Book.PropertiesForSave(), CountingGuids(), [] {
                return std::chrono::system_clock::time_point(std::chrono::seconds(1614834367));
            });
            writer.Save(false, false);
        }));
    }
};

TEST_F(WorkbookPartWriter, CalcIdFollowsTheRecalculationVersion) {
    // Version 0 stands for no calcId at all, and versions 2 and 8 share one value.
    const std::pair<int, const char *> cases[] = {{0, ""},
                                                  {2, " calcId=\"179021\""},
                                                  {3, " calcId=\"114210\""},
                                                  {4, " calcId=\"125725\""},
                                                  {5, " calcId=\"145621\""},
                                                  {6, " calcId=\"152511\""},
                                                  {7, " calcId=\"171027\""},
                                                  {8, " calcId=\"179021\""}};
    for (const auto &[version, attribute] : cases) {
        Book.SetRecalcVersion(version);
        const std::string xml = Save().Text(u"/xl/workbook.xml");
        // A calcPr with nothing to say is left out.
        const std::size_t at = xml.find("<calcPr");
        // Cuts out the opening tag without its closing bracket. A missing element gives an empty
        // text, which passes the check for version 0 and fails the others.
        const std::string calcPr = at == std::string::npos ? "" : xml.substr(at, xml.find('>', at) - at);
        if (*attribute) {
            EXPECT_NE(calcPr.find(attribute), std::string::npos) << version << ": " << calcPr;
        } else {
            EXPECT_EQ(calcPr.find("calcId"), std::string::npos) << calcPr;
        }
    }
    // The version after the last known one is accepted by the setter, which stands outside the
    // EXPECT_THROW; it is the save that refuses it.
    Book.SetRecalcVersion(9);
    EXPECT_THROW(Save(), EZoduVerCoreException);
}

// Names that say nothing are left out, and with them an empty list; a bare book has no extension list.
TEST_F(WorkbookPartWriter, DefinedNamesWithoutTextAreLeftOut) {
    const std::string bare = Save().Text(u"/xl/workbook.xml");
    EXPECT_EQ(bare.find("<definedNames"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("<extLst"), std::string::npos) << bare;

    Book.FindOrAddFunctionName(u"MYFN", 1); // a macro function defined as #NAME?
    // The definition is a single space, which counts as no text.
    Book.AddNamedRange(TXlsNamedRange(u"Blank", 0, 0, u" "));
    // The book now holds two names but neither has anything to write, so the whole list must be
    // missing, not just its entries.
    const std::string macros = Save().Text(u"/xl/workbook.xml");
    EXPECT_EQ(macros.find("<definedNames"), std::string::npos) << macros;

    Book.AddNamedRange(TXlsNamedRange(u"Rate", 1, 2, 3, 2, 3, u"", 0));
    // A name made of the single character 6 is the built-in print area, written as
    // _xlnm.Print_Area. The range runs from row 1, column 1 to row 4, column 2, hence $A$1:$B$4,
    // and sheet 1 becomes localSheetId 0 because the file counts sheets from 0.
    Book.AddNamedRange(TXlsNamedRange(std::u16string(1, char16_t(6)), 1, 1, 1, 4, 2, u"", 0, 1));
    const std::string xml = Save().Text(u"/xl/workbook.xml");
    // The space after the tag name keeps the enclosing definedNames element out of the count. Only
    // Rate and the print area remain.
    EXPECT_EQ(Count(xml, "<definedName "), 2u) << xml;
    EXPECT_NE(xml.find(">Sheet1!$C$2</definedName>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\"_xlnm.Print_Area\" localSheetId=\"0\">Sheet1!$A$1:$B$4<"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("MYFN"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Blank"), std::string::npos) << xml;
}

// The styles part of a new book, then with its apply flags turned, a palette entry changed and no
// cell style left.
TEST_F(WorkbookPartWriter, StylesPartListsFlagsAndPalette) {
    TWorkbookGlobals &globals = Book.Workbook().Globals();
    const std::string bare = Save().Text(u"/xl/styles.xml");
    EXPECT_NE(bare.find("<dxfs count=\"0\"/>"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("<colors"), std::string::npos) << "a default palette writes no colours";
    EXPECT_EQ(bare.find("<numFmts"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("<tableStyles"), std::string::npos) << bare;

    // With all flags set on the cell format no apply attribute is expected. The style format below
    // has all but the font flag, so applyFont="0" is the one it must state.
    globals.CellXFs.ModifyInPlace(0, [](TXFRecord &xf) { xf.LinkedStyle.InitAll(); });
    globals.StyleXFs.ModifyInPlace(0, [](TXFRecord &xf) {
        xf.LinkedStyle.InitAll();
        xf.LinkedStyle.Font = false;
    });
    globals.SetPaletteColor(10, 0x123456);
    globals.Styles.ClearRecords();
    const std::string xml = Save().Text(u"/xl/styles.xml");
    // Finds the list first and then the first xf after it, as both lists use the same element
    // name.
    const auto firstXf = [&](const char *list) {
        const std::size_t at = xml.find("<xf ", xml.find(list));
        return at == std::string::npos ? std::string() : xml.substr(at, xml.find('>', at) - at);
    };
    EXPECT_EQ(firstXf("<cellXfs").find("apply"), std::string::npos) << firstXf("<cellXfs");
    // Equal positions mean that the first apply attribute is applyFont="0". The check after it is
    // needed because two failed searches would also be equal.
    EXPECT_EQ(firstXf("<cellStyleXfs").find("apply"), firstXf("<cellStyleXfs").find("applyFont=\"0\""))
        << firstXf("<cellStyleXfs");
    EXPECT_NE(firstXf("<cellStyleXfs").find("applyFont=\"0\""), std::string::npos);
    EXPECT_NE(xml.find("<cellStyles count=\"0\"/>"), std::string::npos) << xml;
    // Eight fixed colours and the 56 of the palette; changing one entry writes them all.
    EXPECT_EQ(Count(xml, "<rgbColor "), 64u) << xml;
    // Entry 10 of the palette is the nineteenth colour, after the eight fixed ones; alpha 00, which
    // LibreOffice does not take for a transparent palette.
    const std::size_t colours = xml.find("<indexedColors>");
    ASSERT_NE(colours, std::string::npos) << xml;
    // Each search starts one character further on, so nineteen rounds end at the nineteenth
    // colour.
    std::size_t at = colours;
    for (int i = 0; i < 19; ++i)
        at = xml.find("<rgbColor ", at + 1);
    // The colour's lowest byte is red: 0x123456 is red 56, green 34, blue 12, written after the
    // alpha as 00563412. The 26 characters are the length of the whole element.
    EXPECT_EQ(xml.substr(at, 26), "<rgbColor rgb=\"00563412\"/>") << xml;
}

// Shared strings count their uses; a text that starts with plain characters gets a plain run first;
// spaces at the end are preserved; a sheet without cells still has its sheetData.
TEST_F(WorkbookPartWriter, SharedStringsCountUsesAndKeepRunsAndSpaces) {
    const std::string empty = Save().Text(u"/xl/worksheets/sheet1.xml");
    EXPECT_NE(empty.find("<sheetData/>"), std::string::npos) << empty;

    for (int row = 1; row <= 5; ++row)
        Book.WriteCellValue(row, 1, 0, TCellValue::FromString(u"tank"));
    for (int row = 1; row <= 3; ++row)
        Book.WriteCellValue(row, 2, 0, TCellValue::FromString(u"flow "));
    TZvFont bold;
    bold.Name = u"Arial";
    bold.Size20 = 200;
    bold.Style = 1; // bold
    // Two runs start at 3, so the first of them is empty. What remains is "abc" plain, "de" from 3
    // and "f" from 5.
    Book.WriteCellValue(1, 3, 0,
                        TCellValue::FromRichString(TRichString::CreateWithRuns(
                            u"abcdef", {TRTFRun::Create(3, bold), TRTFRun::Create(3, bold), TRTFRun::Create(5, bold)})));
    Book.WriteCellValue(2, 3, 0,
                        TCellValue::FromRichString(TRichString::CreateWithRuns(u"xyz", {TRTFRun::Create(1, bold)})));
    const std::string xml = Save().Text(u"/xl/sharedStrings.xml");
    // Five uses of "tank", three of "flow " and the two rich texts make ten uses of four different
    // strings.
    EXPECT_NE(xml.find("count=\"10\" uniqueCount=\"4\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<si><r><t>x</t></r><r><rPr>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<t xml:space=\"preserve\">flow </t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<si><r><t>abc</t></r><r><rPr>"), std::string::npos) << xml;
    // Three runs come from "abcdef" and two from "xyz", which splits into "x" and "yz".
    EXPECT_EQ(Count(xml, "<r>"), 5u) << "a run of no characters writes nothing: " << xml;
    EXPECT_NE(xml.find("<t>de</t></r><r><rPr>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<t>f</t></r></si>"), std::string::npos) << xml;
    EXPECT_EQ(Count(xml, "xml:space"), 1u) << xml;
}

TEST_F(WorkbookPartWriter, SharedStringsHoldUpTo32767Characters) {
    // Counted in characters: three bytes each in UTF-8.
    Book.WriteCellValue(1, 1, 0, TCellValue::FromString(std::u16string(32767, u'\u65E5')));
    const std::string xml = Save().Text(u"/xl/sharedStrings.xml");
    EXPECT_EQ(Count(xml, "\xE6\x97\xA5"), 32767u);
}

// Font index 4 is never a real font, so the file closes the gap: index 3 stays fontId 3, while
// index 5 becomes fontId 4.
TEST_F(WorkbookPartWriter, CellFormatsSkipTheMissingFontFourOnly) {
    TWorkbookGlobals &globals = Book.Workbook().Globals();
    // Adds fonts until there are seven, so that index 5 exists; the names differ, so that no font
    // equals another added here. The second condition ends the loop even if the count does not
    // grow.
    for (int i = 0; globals.Fonts.Count() < 7 && i < 7; ++i) {
        TZvFont font;
        font.Name = u"Font" + IntToString(i);
        font.Size20 = 200;
        Book.AddFont(font);
    }
    ASSERT_GE(globals.CellXFs.Count(), 1);
    for (const auto &[index, id] : {std::pair{3, "fontId=\"3\""}, std::pair{5, "fontId=\"4\""}}) {
        // The index is copied into a capture of its own because a C++17 lambda cannot capture a
        // structured binding by name.
        globals.CellXFs.ModifyInPlace(0, [index = index](TXFRecord &xf) { xf.FontIndex = index; });
        const std::string xml = Save().Text(u"/xl/styles.xml");
        // The search starts at cellXfs because the cell styles' formats, listed elsewhere in the
        // part, use xf elements too.
        const std::size_t xf = xml.find("<xf ", xml.find("<cellXfs"));
        ASSERT_NE(xf, std::string::npos) << xml;
        const std::string element = xml.substr(xf, xml.find('>', xf) - xf);
        EXPECT_NE(element.find(id), std::string::npos) << index << ": " << element;
    }
}

} // namespace
} // namespace writertest
