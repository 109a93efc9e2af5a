// Sheet parts read into the model through the file object: columns, page setup, hyperlinks, panes,
// protection, the sheet extension list, unsupported roots, strict packages and damaged packages.
#include <gtest/gtest.h>

#include "sheet/model/formats/records/TableDefinition.h"
#include "sheet/model/images/ImageType.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"
#include "sheet/workbook/records/Hyperlinks.h"
#include "sheet/workbook/records/PageSetup.h"
#include "sheet/workbook/records/ProtectRecords.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/XlsxRecordLoader.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "testing/TempFolder.h"
#include "sheet/storage/package/ExtensionRecord.h"

namespace sheet {
namespace {

// Puts short pieces of sheet XML into in-memory packages, opens them through TXlsFile and checks
// the model the load built, in several tests again after a save and a second read. OneSheet,
// OpenBytes and SheetOf are the common path; tests that need more parts, more sheets or strict
// markup fill a TTestPackage themselves. Data gives a sheet its two cells, and the other elements
// go before or after it as the schema orders them. Indices depend on the level: the sheet model
// counts rows, columns and sheets from 0, while the calls on the file count from 1.
const std::string Data = "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row></sheetData>";

// A given root replaces the whole sheet element, and children is then ignored. The rels text holds
// the relationship elements of the sheet part and may stay empty.
TBytes OneSheet(const std::string &children, const std::string &rels = "", const std::string &root = "") {
    TTestPackage package;
    package.Sheets.push_back({"S", root.empty() ? Worksheet(children) : root, "", rels});
    return package.Build();
}

// The reference points into the file's own workbook, so the tests that read a file again in a loop
// fetch the sheet anew in each pass.
TSheet &SheetOf(TXlsFile &file, int index = 0) {
    return file.Workbook().Sheets().Item(index);
}

TEST(XlsxSheetPart, ColumnsTakeTheDefaultWidthAndSkipBadBounds) {
    TXlsFile file;
    OpenBytes(file, OneSheet("<cols><col min=\"2\" max=\"3\" hidden=\"1\"/><col min=\"0\" max=\"4\" width=\"20\"/>"
                             "<col min=\"5\" max=\"5\" width=\"12.5\" customWidth=\"1\" outlineLevel=\"2\"/></cols>" +
                             Data));
    TSheet &sheet = SheetOf(file);
    // Widths are in 1/256 of a character: 8.43 × 256 is 2158.08, kept as 2158. The column element
    // starts at 2, which is index 1 here, and gives no width, so the default applies.
    EXPECT_EQ(sheet.GetColWidth(1, false), 2158); // 8.43 characters
    EXPECT_TRUE(sheet.GetColHidden(2));
    // The element from 0 to 4 is dropped whole and not cut to valid columns; had it been used,
    // index 3 would have a record and index 1 a width of 20 characters.
    EXPECT_FALSE(sheet.HasColInfo(3));
    // 12.5 characters × 256 is 3200; column 5 of the file is index 4.
    EXPECT_EQ(sheet.GetColWidth(4, false), 3200);
    EXPECT_EQ(sheet.GetColOutlineLevel(4), 2);
}

TEST(XlsxSheetPart, PageSetupDefaultsAndErrorsAsNA) {
    TXlsFile plain;
    OpenBytes(plain, OneSheet(Data + "<pageSetup/>"));
    const TSetupRecord *setup = SheetOf(plain).Setup();
    ASSERT_TRUE(setup);
    // The element has no attributes, so the values from here on are the defaults the reader fills
    // in.
    EXPECT_EQ(setup->PaperSize(), 1);
    EXPECT_EQ(setup->Scale(), 100);
    EXPECT_EQ(setup->FitWidth(), 1);
    EXPECT_EQ(setup->FitHeight(), 1);
    EXPECT_EQ(setup->Copies(), 1);
    EXPECT_EQ(setup->XResolution(), 600);
    // No orientation prints as the printer's default, portrait.
    EXPECT_EQ(setup->UInt16At(10) & 0x0EFF, 0x0042);
    EXPECT_FALSE(setup->Landscape(true));

    TXlsFile na;
    OpenBytes(na, OneSheet(Data + "<pageSetup errors=\"NA\" orientation=\"landscape\"/>"));
    // NA sets both error bits, 0x0C00. Landscape clears 0x40 and 0x02, the two orientation bits
    // that the plain sheet above has set.
    EXPECT_EQ(SheetOf(na).Setup()->UInt16At(10) & 0x0C42, 0x0C00);

    // First page numbers as the unsigned attribute holds them, below 0 as their 32-bit complement.
    const struct {
        const char *Attribute;
        // 4294967293 is 2^32 − 3 and so reads as -3; 4294934528 is 2^32 − 32768 and reads as
        // -32768. The values 32767 and -32768 are the ends of the signed 16-bit range.
        int Page;
    } firsts[] = {{"1", 1}, {"32767", 32767}, {"4294967293", -3}, {"4294934528", -32768}};
    for (const auto &c : firsts) {
        TXlsFile numbered;
        OpenBytes(numbered,
                  OneSheet(Data + "<pageSetup useFirstPageNumber=\"1\" firstPageNumber=\"" + c.Attribute + "\"/>"));
        // The expected value is wrapped in an optional, so a sheet that has no first page number
        // fails here too and cannot pass as 0.
        EXPECT_EQ(SheetOf(numbered).Setup()->FirstPageNumber(), std::optional<int>(c.Page)) << c.Attribute;
    }
}

// Without pageSetup a sheet that fits its print to pages fits it on one page, as openpyxl writes it.
TEST(XlsxSheetPart, MarginsWithoutPageSetupFitOnePageByOne) {
    TXlsFile file;
    // The sheet is passed as a complete root element, so the empty first argument plays no part.
    OpenBytes(file, OneSheet("", "",
                             Worksheet("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>" + Data +
                                       "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                                       "header=\"0.3\" footer=\"0.3\"/>")));
    const TSetupRecord *setup = SheetOf(file).Setup();
    // The margins are kept in the same record as the page setup, so the record has to exist even
    // though the sheet has no pageSetup element.
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->FitWidth(), 1);
    EXPECT_EQ(setup->FitHeight(), 1);
    EXPECT_EQ(setup->HeaderMargin(), 0.3);
    EXPECT_TRUE(file.PrintFitToPages());
}

struct TLinkCase {
    const char *Target; // none for a location-only link
    int Type;
    const char *Text;
};

TEST(XlsxSheetPart, HyperlinkTypesFollowTheirTargets) {
    // The kind follows from the form of the target: the file scheme is taken off and leaves a
    // path, web and mail schemes stay in the text, and a target without a scheme is a local file.
    const TLinkCase cases[] = {
        {"file:///C:/data/book.xlsx", hlUNC, "C:/data/book.xlsx"},
        {"https://example.org/a", hlURL, "https://example.org/a"},
        {"mailto:a@example.org", hlURL, "mailto:a@example.org"},
        {"other.xlsx", hlLocalFile, "other.xlsx"},
        {nullptr, hlCurrentWorkbook, ""},
    };
    for (const TLinkCase &c : cases) {
        // A target is reached through the relationship rId1, which the sheet part must then have;
        // a link with only a location needs no relationship.
        const std::string link = c.Target ? "<hyperlink ref=\"A1\" r:id=\"rId1\" tooltip=\"tip\"/>"
                                          : "<hyperlink ref=\"A1\" location=\"S!B2\" display=\"go\"/>";
        const std::string rels = c.Target ? std::string("<Relationship Id=\"rId1\" Type=\"http://schemas."
                                                        "openxmlformats.org/officeDocument/2006/relationships/"
                                                        "hyperlink\" Target=\"") +
                                                c.Target + "\" TargetMode=\"External\"/>"
                                          : "";
        TXlsFile file;
        // Location-only links are valid even when invalid links fail the load.
        file.OptionSet |= ErrorActionInvalidHyperlink;
        OpenBytes(file, OneSheet(Data + "<hyperlinks>" + link + "</hyperlinks>", rels));
        ASSERT_EQ(SheetOf(file).Hyperlinks.Count(), 1) << c.Text;
        const THyperLink read = SheetOf(file).Hyperlinks.LinkAt(0).GetProperties();
        EXPECT_EQ(read.LinkType, c.Type) << c.Text;
        EXPECT_EQ(Utf16ToUtf8(read.Text), c.Text);
        if (!c.Target) {
            // A place in the same workbook goes into the text mark, and the link's text stays
            // empty.
            EXPECT_EQ(read.TextMark, u"S!B2");
        }
    }
    TXlsFile file;
    file.OptionSet |= ErrorActionInvalidHyperlink;
    // This link has neither a relationship nor a location, so it leads nowhere. With the option
    // set, the load stops with an error and does not skip the link.
    const std::string message =
        MessageOf([&] { OpenBytes(file, OneSheet(Data + "<hyperlinks><hyperlink ref=\"A1\"/></hyperlinks>")); });
    EXPECT_NE(message.find("There is an invalid hyperlink in the file."), std::string::npos) << message;
}

TEST(XlsxSheetPart, FrozenSplitPaneAndSelection) {
    TXlsFile file;
    OpenBytes(file, OneSheet("<sheetViews><sheetView tabSelected=\"1\" zoomScale=\"80\"><pane xSplit=\"1\" ySplit=\"2\" "
                             "topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozenSplit\"/>"
                             "<selection pane=\"bottomRight\" activeCell=\"C4\" sqref=\"C4:D5\"/></sheetView>"
                             "</sheetViews>" +
                             Data));
    TSheet &sheet = SheetOf(file);
    const auto *window = dynamic_cast<const TWindow2Record *>(sheet.SingleRecord(ssWindow2));
    ASSERT_TRUE(window);
    // The state frozenSplit gives panes that are frozen but came from a split, so only the first
    // of the two flags is set.
    EXPECT_TRUE(window->Frozen());
    EXPECT_FALSE(window->FrozenNoSplit());
    EXPECT_EQ(sheet.GetZoom(), 80);
    // Panes go by their numbers in the binary format: 0 is bottom right and 1 is top right.
    // GetSelection takes the same numbers.
    EXPECT_EQ(sheet.GetActivePane(), 0);
    const std::vector<TXlsCellRange> selection = sheet.GetSelection(0);
    ASSERT_EQ(selection.size(), 1u);
    // C4:D5 begins in row 4, index 3, and ends in column D, which is index 3 as well.
    EXPECT_EQ(selection[0].Top, 3);
    EXPECT_EQ(selection[0].Right, 3);

    TXlsFile frozen;
    OpenBytes(frozen, OneSheet("<sheetViews><sheetView><pane ySplit=\"1\" topLeftCell=\"A2\" state=\"frozen\"/>"
                               "</sheetView></sheetViews>" +
                               Data));
    // The pair is rows, then columns: one row is frozen, and the missing xSplit counts as no
    // columns.
    EXPECT_EQ(SheetOf(frozen).GetFrozenPanes(), std::make_pair(1, 0));
}

// The selections are kept in records of the binary file's grid: one with a cell past row 65,536 or
// column IV stays out, and the file opens with its other selections and cells.
TEST(XlsxSheetPart, SelectionsPastTheBinaryGridStayOut) {
    // A70000 fails by its row. IW is column 257, one past IV, and HHQ is column 5633, so the other
    // two fail by their column although their rows fit.
    for (const char *active : {"A70000", "IW3", "HHQ513"}) {
        SCOPED_TRACE(active);
        TXlsFile file;
        OpenBytes(file, OneSheet(std::string("<sheetViews><sheetView><pane xSplit=\"1\" ySplit=\"1\" "
                                             "topLeftCell=\"B2\" activePane=\"bottomRight\" state=\"frozen\"/>"
                                             "<selection pane=\"topRight\" activeCell=\"") +
                                 active + "\" sqref=\"" + active +
                                 "\"/><selection pane=\"bottomRight\" activeCell=\"C4\" sqref=\"C4\"/>"
                                 "</sheetView></sheetViews>" +
                                 Data));
        TSheet &sheet = SheetOf(file);
        // Pane 1 is the top right one, whose only selection lies outside the grid, so the pane has
        // none and nothing is cut down to fit.
        EXPECT_TRUE(sheet.GetSelection(1).empty());
        ASSERT_EQ(sheet.GetSelection(0).size(), 1u);
        EXPECT_EQ(sheet.GetSelection(0)[0], TXlsCellRange::Create(3, 2, 3, 2));
        // The cells come after the views in the part, so finding them shows that the load went on
        // past the selection it left out.
        EXPECT_FALSE(DescribeCells(file, 1).empty());
    }
}

TEST(XlsxSheetPart, ProtectionKeepsOnlyTheLegacyVerifierWhenBothAreGiven) {
    TXlsFile file;
    OpenBytes(file, OneSheet(Data + "<sheetProtection password=\"CC1A\" hashValue=\"aGFzaA==\" sheet=\"1\" "
                                    "formatCells=\"0\" selectLockedCells=\"1\"/>"));
    TSheet &sheet = SheetOf(file);
    ASSERT_TRUE(sheet.Protection().Password);
    // The password attribute is the verifier in hexadecimal text, so "CC1A" becomes the number
    // 0xCC1A.
    EXPECT_EQ(sheet.Protection().Password->Verifier(), 0xCC1A);
    EXPECT_TRUE(sheet.Protection().Password->HashValue.empty());
    // The attributes for single actions say what is locked, the options say what is allowed, so
    // their values are turned round. The sheet attribute is not: 1 gives Contents true.
    const TSheetProtectionOptions options = sheet.GetProtectionOptions();
    EXPECT_TRUE(options.Contents);
    EXPECT_TRUE(options.FormatCells);        // formatCells="0": formatting is allowed
    EXPECT_FALSE(options.FormatRows);        // locked by default
    EXPECT_FALSE(options.SelectLockedCells); // selectLockedCells="1": locked
    // This attribute is missing and counts as not locked, unlike formatRows, which is locked when
    // missing. The default therefore differs from one action to another.
    EXPECT_TRUE(options.SelectUnlockedCells);
}

TEST(XlsxSheetPart, SheetExtUrisMatchWithoutCaseAndUnknownRootsAreKept) {
    TXlsFile file;
    // The first URI is the one of the slicer list, written in lower case; it has to be recognised
    // all the same, or the extension would be kept as an unknown one and the count below would be
    // 2.
    OpenBytes(file, OneSheet(Data + "<extLst><ext uri=\"{a8765ba9-456a-4dab-b4f3-acf838c121de}\" "
                                    "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
                                    "<x14:slicerList/></ext><ext uri=\"{AAAA0000-0000-0000-0000-000000000000}\"/>"
                                    "</extLst>"));
    TSheet &sheet = SheetOf(file);
    ASSERT_TRUE(sheet.Xlsx.ExtList);
    ASSERT_EQ(sheet.Xlsx.ExtList->Count(), 1); // the slicer list is read, not kept
    // The cast is to a reference, so a record of another type throws and cannot lead to a null
    // access.
    EXPECT_EQ(dynamic_cast<const TWorkbookOrSheetExtLstRecord &>(sheet.Xlsx.ExtList->Item(0)).Uri,
              u"{AAAA0000-0000-0000-0000-000000000000}");

    TTestPackage package;
    package.Sheets.push_back({"S", Worksheet(Data), "", ""});
    package.Sheets.push_back({"Odd", "<oddSheet xmlns=\"urn:odd\"><a/></oddSheet>", "", ""});
    TXlsFile odd;
    OpenBytes(odd, package.Build());
    // A part with an unknown root still counts as a sheet and holds its place in the order; its
    // markup is kept as text.
    ASSERT_EQ(odd.SheetCount(), 2);
    TSheet &kept = SheetOf(odd, 1);
    EXPECT_EQ(kept.SheetKind(), skUnsupported);
    ASSERT_EQ(kept.XlsxKept.FutureStorage.size(), 1u);
    EXPECT_NE(kept.XlsxKept.FutureStorage[0].find(u"oddSheet"), std::u16string::npos);
}

TEST(XlsxSheetPart, ViewsSyncAndDefaultRowOptions) {
    TXlsFile file;
    OpenBytes(file, OneSheet("<sheetPr syncHorizontal=\"1\" syncRef=\"C7\"/><sheetViews>"
                             "<sheetView zoomScale=\"70\" view=\"pageLayout\"/>"
                             "<sheetView view=\"pageBreakPreview\" zoomScaleNormal=\"90\" zoomScaleSheetLayoutView=\"60\" "
                             "showRuler=\"0\" zoomScalePageLayoutView=\"85\"/></sheetViews>"
                             "<sheetFormatPr defaultRowHeight=\"18\" customHeight=\"1\" thickBottom=\"1\"/>" +
                             Data));
    TSheet &sheet = SheetOf(file);
    // The later view replaces the window and page layout; the zoom stays from the first.
    const TSheetView view = file.ActiveSheetViewSettings();
    EXPECT_EQ(view.ViewType, svtPageBreakPreview);
    // The second view's own zooms arrive in separate fields: 90 for normal, 60 for the page break
    // preview and 85 for the page layout.
    EXPECT_EQ(view.NormalZoom, 90);
    EXPECT_EQ(view.PageBreakPreviewZoom, 60);
    EXPECT_EQ(view.PageLayoutZoom, 85);
    EXPECT_FALSE(view.ShowRuler);
    EXPECT_EQ(sheet.GetZoom(), 70);
    const auto *sync = dynamic_cast<const TSyncRecord *>(sheet.SingleRecord(ssSync));
    ASSERT_TRUE(sync);
    // The sync cell C7 is row index 6 and column index 2.
    EXPECT_EQ(sync->Row, 6);
    EXPECT_EQ(sync->Col, 2);
    // The sync cell lives on in a binary save.
    TTempFolder folder;
    file.WriteWorkbookFile(Utf8ToUtf16(folder.File("sync.xls")), ffAutomatic, nullptr, u'\t');
    TXlsFile binary;
    binary.ReadWorkbookFile(Utf8ToUtf16(folder.File("sync.xls")));
    const auto *saved = dynamic_cast<const TSyncRecord *>(SheetOf(binary).SingleRecord(ssSync));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Row, 6);
    EXPECT_EQ(saved->Col, 2);
    // The height is kept in twentieths of a point: 18 × 20 is 360. Since customHeight is given,
    // the default height is not automatic.
    EXPECT_EQ(file.DefaultRowHeight(), 360);
    EXPECT_FALSE(file.DefaultRowHeightAutomatic());
    const auto *rows = dynamic_cast<const TxBaseRecord *>(sheet.SingleRecord(ssDefaultRowHeight));
    ASSERT_TRUE(rows);
    // Bit 0x01 stands for the custom height and 0x08 for the thick bottom. The mask also covers
    // 0x02 and 0x04, which must be clear because the element sets neither a hidden row nor a thick
    // top.
    EXPECT_EQ(rows->UInt16At(0) & 0x0F, 0x01 | 0x08);
}

// Sheet options and window bits at their defaults and written the other way.
TEST(XlsxSheetPart, ValueTableOfSheetOptionsAndWindowBits) {
    // In the window bits, 0x02, 0x04, 0x10, 0x20 and 0x80 are the grid, headings, zeros, default
    // grid colour and outline symbols, all on by default. The second row turns these off and sets
    // 0x01 for formulas, 0x40 for right to left and 0x200 for the selected tab. The third adds
    // 0x800 for the page break preview.
    struct {
        const char *SheetPr, *View;
        // Transition entry is 0x8000, transition evaluation 0x4000 and vertical sync 0x2000.
        int SyncAndTransition; // bits 12 to 15 of the sheet options
        bool Published;
        int Window; // the window bits but the frozen and paged ones
    } const cases[] = {
        {"<sheetPr/>", "<sheetView/>", 0, true, 0x02 | 0x04 | 0x10 | 0x20 | 0x80},
        {"<sheetPr transitionEntry=\"1\" published=\"0\"/>",
         "<sheetView showFormulas=\"1\" showGridLines=\"0\" showRowColHeaders=\"0\" showZeros=\"0\" "
         "defaultGridColor=\"0\" rightToLeft=\"1\" showOutlineSymbols=\"0\" tabSelected=\"1\"/>",
         0x8000, false, 0x01 | 0x40 | 0x200},
        {"<sheetPr transitionEvaluation=\"1\" syncVertical=\"1\" published=\"1\"/>",
         "<sheetView view=\"pageBreakPreview\"/>", 0x4000 | 0x2000, true, 0x02 | 0x04 | 0x10 | 0x20 | 0x80 | 0x800},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.SheetPr) + c.View);
        TXlsFile file;
        OpenBytes(file, OneSheet(std::string(c.SheetPr) + "<sheetViews>" + c.View + "</sheetViews>" + Data));
        TSheet &sheet = SheetOf(file);
        EXPECT_EQ(sheet.GetWsBoolFlags() & 0xF000, c.SyncAndTransition);
        EXPECT_EQ(sheet.XlsxKept.Published, c.Published);
        const auto *window = dynamic_cast<const TWindow2Record *>(sheet.SingleRecord(ssWindow2));
        ASSERT_TRUE(window);
        // The mask removes the two frozen bits, 0x08 and 0x100, and the paged bit 0x400, so the
        // table need not say anything about them.
        EXPECT_EQ(window->OptionFlags() & ~(0x08 | 0x100 | 0x400), c.Window);
    }
}

TEST(XlsxSheetPart, PrinterSettingsLiveThroughBothSaves) {
    // The length is given because the text contains a zero byte; without it the string would end
    // after the seven letters and the bytes behind them would go untested.
    const std::string bytes("DEVMODE\0\x01\x02\xFF", 11);
    TTestPackage package;
    package.Sheets.push_back({"S", Worksheet(Data + "<pageSetup paperSize=\"9\" r:id=\"rId1\"/>"), "",
                              "<Relationship Id=\"rId1\" Type=\"" + OfficeRel("printerSettings") +
                                  "\" Target=\"../printerSettings/printerSettings1.bin\"/>"});
    package.Extra.push_back({"xl/printerSettings/printerSettings1.bin", bytes});
    package.ExtraTypes = "<Default Extension=\"bin\" ContentType=\"application/vnd.openxmlformats-officedocument."
                         "spreadsheetml.printerSettings\"/>";
    TXlsFile file;
    OpenBytes(file, package.Build());
    const std::vector<std::uint8_t> expected(bytes.begin(), bytes.end());
    EXPECT_EQ(file.PrinterDriverSettings().Data(), expected);
    TTempFolder folder;
    // Both files are written from the workbook first loaded, so a loss in one format cannot hide
    // behind the other.
    for (const char *name : {"printer.xlsx", "printer.xls"}) {
        file.WriteWorkbookFile(Utf8ToUtf16(folder.File(name)), ffAutomatic, nullptr, u'\t');
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(folder.File(name)));
        EXPECT_EQ(again.PrinterDriverSettings().Data(), expected) << name;
        EXPECT_EQ(again.PrintPaperSize(), 9) << name;
    }
}

TEST(XlsxSheetPart, BaseColumnWidthZeroIsEight) {
    TXlsFile zero, eight;
    OpenBytes(zero, OneSheet("<sheetFormatPr baseColWidth=\"0\"/>" + Data));
    OpenBytes(eight, OneSheet("<sheetFormatPr baseColWidth=\"8\"/>" + Data));
    EXPECT_EQ(SheetOf(zero).Columns.DefaultWidth(), SheetOf(eight).Columns.DefaultWidth());
    // Eight characters alone would be 8 × 256 = 2048. The width must be larger, so the base width
    // is not used as the column width unchanged.
    EXPECT_GT(SheetOf(eight).Columns.DefaultWidth(), 8 * 256);
}

TEST(XlsxSheetPart, SizesAndSplitsNoIntegerHoldsRefuseTheFile) {
    // The second member is text the error message must contain, with the number spelled as in the
    // file, such as -1E10. A row height of 2e8 would fit an int by itself, but in twentieths of a
    // point it is 4e9, over the limit of 2147483647. The split of 3e9 is over it directly.
    const std::pair<std::string, const char *> cases[] = {
        {"<sheetFormatPr defaultColWidth=\"1e300\"/>", "defaultColWidth 1e300"},
        {"<sheetFormatPr defaultColWidth=\"-1E10\"/>", "defaultColWidth -1E10"},
        {"<sheetFormatPr defaultRowHeight=\"2e8\"/>", "defaultRowHeight 2e8"},
        {"<sheetFormatPr baseColWidth=\"1e300\"/>", "baseColWidth 1e300"},
        {"<sheetFormatPr defaultColWidth=\"NaN\"/>", "NaN"},
        {"<sheetFormatPr defaultRowHeight=\"INF\"/>", "INF"},
        {"<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"3e9\"/></sheetView></sheetViews>", "xSplit 3e9"},
        {"<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"-1e300\"/></sheetView></sheetViews>",
         "ySplit -1e300"},
    };
    for (const auto &c : cases) {
        TXlsFile file;
        const std::string message = MessageOf([&] { OpenBytes(file, OneSheet(c.first + Data)); });
        EXPECT_NE(message.find(c.second), std::string::npos) << c.first << ": " << message;
    }
    // Ordinary fractions must still load after the refusals: 10.5 × 256 is 2688.
    TXlsFile file;
    OpenBytes(file, OneSheet("<sheetFormatPr defaultColWidth=\"10.5\" defaultRowHeight=\"20.25\"/>" + Data));
    EXPECT_EQ(SheetOf(file).Columns.DefaultWidth(), 2688);
}

TEST(XlsxSheetPart, StrictPackagesReadLikeTransitionalOnes) {
    // Strict is set on the package and again in the call of Worksheet, so that the workbook and
    // the sheet part are written in the same form.
    TTestPackage package;
    package.Strict = true;
    package.SharedStrings = {"<t>strict text</t>"};
    package.AfterSheets = "<definedNames><definedName name=\"Total\">S!$A$1:$A$2</definedName></definedNames>";
    package.Sheets.push_back(
        {"S",
         Worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1.5</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                   "<row r=\"2\"><c r=\"A2\"><f>A1*2</f><v>3</v></c></row></sheetData>"
                   "<mergeCells count=\"1\"><mergeCell ref=\"C1:D2\"/></mergeCells>",
                   true),
         "", ""});
    TXlsFile file;
    OpenBytes(file, package.Build());
    EXPECT_TRUE(file.StrictXml());
    // A formula cell gives two entries, its formula and its stored value, so A2 appears twice. B1
    // holds index 0 into the shared strings and shows the text found there.
    EXPECT_EQ(DescribeCells(file, 1),
              (std::vector<std::string>{"A1 n 1.5", "B1 s strict text", "A2 f =A1*2", "A2 v 3"}));
    EXPECT_EQ(SheetOf(file).MergedCellCount(), 1);
    EXPECT_EQ(file.NamedRangeCount(), 1);
}

struct TDamage {
    const char *Case;
    TBytes Bytes;
    const char *Expected;
};

TEST(XlsxSheetPart, DamagedPackagesNameTheFileAndTheCause) {
    TTestPackage good;
    good.Sheets.push_back({"S", Worksheet(Data), "", ""});
    const TBytes whole = good.Build();
    TTestPackage badXml;
    // The cell is not closed before its row ends, so the package is intact and only the sheet part
    // is malformed; the message must name that part.
    badXml.Sheets.push_back({"S", Worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData>"), "", ""});
    // A zip file keeps its directory at the end, so the first half still begins like a package but
    // can no longer be read as one. That is why the truncated case has a different message from
    // bytes that are no zip at all.
    const TDamage cases[] = {
        {"not a zip", TBytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a zip package"},
        {"empty", TBytes{}, "The file has zero bytes."},
        {"truncated", TBytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)),
         "the zip package does not read"},
        {"no workbook", MakeArchive({{"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/"
                                                             "package/2006/content-types\"/>"},
                                     {"hello.txt", "hi"}}),
         "a zip package without a workbook part"},
        {"bad sheet XML", badXml.Build(), "part \"/xl/worksheets/sheet1.xml\""},
    };
    for (const TDamage &c : cases) {
        TTempFolder folder;
        const std::string path = folder.File("book.xlsx");
        // The damaged bytes go to a real file because the message is expected to contain its path.
        folder.Write("book.xlsx", std::string(c.Bytes.begin(), c.Bytes.end()));
        TXlsFile file;
        file.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        // This value marks the workbook that was open before; if a failed read replaced or emptied
        // it, the last check would not find 42.
        file.WriteCellNumber(1, 1, 0, 42);
        const std::string message = MessageOf([&] { file.ReadWorkbookFile(Utf8ToUtf16(path)); });
        EXPECT_NE(message.find(c.Expected), std::string::npos) << c.Case << ": " << message;
        // The message for an empty file is not checked for the path. The name is made a string so
        // that the texts are compared and not two pointers.
        if (std::string(c.Case) != "empty") {
            EXPECT_NE(message.find(path), std::string::npos) << c.Case << ": " << message;
        }
        // The workbook open before stays.
        EXPECT_EQ(file.ReadCellOnSheet(1, 1, 1).AsNumber(), 42) << c.Case;
    }
}

TEST(XlsxSheetPart, TablePartsComeIntoTheSheetsListAndTheWorkbooksNameCache) {
    const std::string ns = MainNs();
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The header cells hold the texts a and b, the same as the column names of the first table.
    const std::string header = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
                               "<c r=\"B1\" t=\"inlineStr\"><is><t>b</t></is></c></row></sheetData>";
    TTestPackage package;
    package.Sheets.push_back({"S", Worksheet(header + "<tableParts count=\"2\"><tablePart r:id=\"rT1\"/>"
                                                      "<tablePart r:id=\"rT2\"/></tableParts>"),
                              "",
                              "<Relationship Id=\"rT1\" Type=\"" + rel + "table\" Target=\"../tables/table1.xml\"/>"
                              "<Relationship Id=\"rT2\" Type=\"" + rel + "table\" Target=\"../tables/table2.xml\"/>"});
    package.Extra = {
        {"xl/tables/table1.xml",
         "<table xmlns=\"" + ns + "\" id=\"3\" name=\"Orig\" displayName=\"Flow\" ref=\"A1:B4\" "
         "totalsRowCount=\"1\"><autoFilter ref=\"A1:B3\"><filterColumn colId=\"1\"/></autoFilter>"
         "<tableColumns count=\"2\"><tableColumn id=\"1\" name=\"a\"/><tableColumn id=\"2\" name=\"b\">"
         "<calculatedColumnFormula></calculatedColumnFormula></tableColumn></tableColumns>"
         "<tableStyleInfo name=\"TableStyleLight9\" showRowStripes=\"1\"/></table>"},
        {"xl/tables/_rels/table1.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "queryTable\" Target=\"../queryTables/queryTable1.xml\"/>"
         "</Relationships>"},
        {"xl/queryTables/queryTable1.xml", "<queryTable xmlns=\"" + ns + "\" name=\"q\" connectionId=\"1\"/>"},
        // A second table of the same display name, with a filter that has no range.
        {"xl/tables/table2.xml", "<table xmlns=\"" + ns + "\" id=\"9\" name=\"Flow\" displayName=\"Flow\" "
                                 "ref=\"D1:D3\"><autoFilter><filterColumn colId=\"0\"/></autoFilter>"
                                 "<tableColumns count=\"1\"><tableColumn id=\"1\" name=\"c\"/></tableColumns></table>"},
    };
    TXlsFile file;
    OpenBytes(file, package.Build());
    const TXlsxTableList &tables = SheetOf(file).Xlsx.Tables;
    // The order in the list is that of the tablePart elements, so item 0 is table1.xml and item 1
    // is table2.xml.
    ASSERT_EQ(tables.Count(), 2);
    const TXlsxTable &flow = tables.Items(0);
    EXPECT_EQ(flow.Name, u"Orig");
    EXPECT_EQ(flow.DisplayName, u"Flow");
    // A1:B4 is rows 0 to 3 and columns 0 to 1. The range includes the totals row, while the filter
    // ends one row earlier at B3.
    EXPECT_EQ(flow.GetRange(), TXlsCellRange::Create(0, 0, 3, 1));
    EXPECT_EQ(flow.TotalsRowCount, 1);
    ASSERT_TRUE(flow.AutoFilter);
    EXPECT_TRUE(flow.AutoFilter->FutureRecords) << "filter columns kept";
    ASSERT_EQ(flow.Columns.Count(), 2);
    EXPECT_FALSE(flow.Columns.Item(1).CalculatedFormula) << "an empty formula is none";
    EXPECT_EQ(flow.StyleInfo->Name, u"TableStyleLight9");
    // The query table is not named in the sheet; it is found through the table part's own
    // relationships, and its XML is kept as text.
    ASSERT_TRUE(flow.QueryTable);
    EXPECT_NE(flow.QueryTable->Xml.find(u"connectionId"), std::u16string::npos);
    // A table refers to its sheet by the sheet's identifier, so the two must agree once the load
    // is done.
    EXPECT_TRUE(GuidEquals(flow.SheetIdentity, SheetOf(file).Guid));
    const TXlsxTable &second = tables.Items(1);
    EXPECT_NE(second.DisplayName, u"Flow") << "display names are unique in the workbook";
    // A filter without a range is dropped together with its columns, and the table itself stays.
    EXPECT_FALSE(second.AutoFilter);
    EXPECT_EQ(file.TableCount(), 2);
    // The ids in the file are 3 and 9, so the cache must hold the highest id seen and not the
    // number of tables.
    EXPECT_EQ(file.Workbook().Globals().Xlsx.TableCache.MaxId(), 9);
    // Sheet 1, row 2, column 4 is D2, inside D1:D3. The name is compared with the one the second
    // table was given in the load, so the cache must know it by that name.
    EXPECT_EQ(file.TableNameAtCell(1, 2, 4), second.DisplayName);
}

TEST(XlsxSheetPart, PrintedErrorsTakeTheirTwoBits) {
    // The two bits hold a number from 0 to 3 at bit 10: blank is 1 (0x0400), dash is 2 (0x0800)
    // and NA is 3 (0x0C00). Values are matched with case, so "Dash" is unknown and counts as
    // displayed.
    const std::pair<const char *, int> cases[] = {
        {"blank", 0x0400}, {"dash", 0x0800}, {"NA", 0x0C00}, {"displayed", 0}, {"Dash", 0}};
    for (const auto &[errors, bits] : cases) {
        TXlsFile file;
        OpenBytes(file, OneSheet(Data + "<pageSetup errors=\"" + errors + "\"/>"));
        EXPECT_EQ(SheetOf(file).Setup()->UInt16At(10) & 0x0C00, bits) << errors;
    }
}

TEST(XlsxSheetPart, ColumnRangesEndAtTheLastColumn) {
    TXlsFile file;
    OpenBytes(file, OneSheet("<cols><col min=\"16380\" max=\"16400\" width=\"20\" customWidth=\"1\"/></cols>" + Data));
    TSheet &sheet = SheetOf(file);
    // The range from 16380 to 16400 is cut at 16384, the last column, which is index 16383. Its
    // width is 20 × 256 = 5120.
    EXPECT_EQ(sheet.GetColWidth(16383, false), 5120);
    EXPECT_FALSE(sheet.HasColInfo(16384));
}

// Only manual breaks are the sheet's; the automatic ones a writer lists are the printer's to remake.
TEST(XlsxSheetPart, OnlyManualPageBreaksAreRead) {
    TXlsFile file;
    // The manual mark may be 1 or true; a break with 0 or without the mark is left out. The count
    // attributes do not match what is kept, so they cannot steer the reading, and the unknown
    // element is passed over.
    OpenBytes(file, OneSheet(Data + "<rowBreaks count=\"3\" manualBreakCount=\"1\"><brk id=\"5\" max=\"16383\"/>"
                                    "<brk id=\"9\" max=\"16383\" man=\"1\"/><brk id=\"12\" man=\"0\"/></rowBreaks>"
                                    "<colBreaks count=\"2\"><brk id=\"3\" min=\"2\" max=\"40\" man=\"true\"/>"
                                    "<brk id=\"7\"/><other/></colBreaks>"));
    const TSheet &sheet = SheetOf(file);
    ASSERT_EQ(sheet.HPageBreaks.Count(), 1);
    EXPECT_EQ(sheet.HPageBreaks.BreakAt(0).BreakId(), 9);
    EXPECT_EQ(sheet.HPageBreaks.BreakAt(0).LastIndex(), 16383);
    ASSERT_EQ(sheet.VPageBreaks.Count(), 1);
    EXPECT_EQ(sheet.VPageBreaks.BreakAt(0).BreakId(), 3);
    // The min and max of a break become its first and last index unchanged: the column break at 3
    // runs from 2 to 40.
    EXPECT_EQ(sheet.VPageBreaks.BreakAt(0).FirstIndex(), 2);
    EXPECT_EQ(sheet.VPageBreaks.BreakAt(0).LastIndex(), 40);
}

// Each print option on its own and at its default, read and then saved and read again.
TEST(XlsxSheetPart, PrintOptionsReadAndComeBackFromASave) {
    const struct {
        const char *Attributes;
        // GridLinesSet is the one option that is on when its attribute is missing, so its row
        // tests the attribute at 0.
        bool HCenter, VCenter, Headings, GridLines, GridLinesSet;
    } cases[] = {
        {"", false, false, false, false, true},
        {"horizontalCentered=\"1\"", true, false, false, false, true},
        {"verticalCentered=\"1\"", false, true, false, false, true},
        {"headings=\"1\"", false, false, true, false, true},
        {"gridLines=\"1\"", false, false, false, true, true},
        {"gridLinesSet=\"0\"", false, false, false, false, false},
    };
    TTempFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Attributes);
        TXlsFile file;
        OpenBytes(file, OneSheet(Data + "<printOptions " + c.Attributes + "/>"));
        // Pass 0 checks what came from the XML above, then saves and reads back into the same file
        // object; pass 1 checks what survived that.
        for (int pass = 0; pass < 2; ++pass) {
            const TSheet &sheet = SheetOf(file);
            EXPECT_EQ(sheet.GetPageFlag(ssHCenter), c.HCenter) << pass;
            EXPECT_EQ(sheet.GetPageFlag(ssVCenter), c.VCenter) << pass;
            EXPECT_EQ(sheet.GetPageFlag(ssPrintHeaders), c.Headings) << pass;
            EXPECT_EQ(sheet.GetPageFlag(ssPrintGridLines), c.GridLines) << pass;
            // Left at its default the flag is not written, and a sheet without it reads as unset.
            if (pass == 0 || !c.GridLinesSet) {
                EXPECT_EQ(sheet.GetPageFlag(ssGridSet), c.GridLinesSet) << pass;
            }
            // The row number comes from the address of c, which works only because c is a
            // reference into the array; as a copy it would have an unrelated address.
            const std::string saved =
                folder.File("print" + std::to_string(&c - cases) + "-" + std::to_string(pass) + ".xlsx");
            file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
            file.ReadWorkbookFile(Utf8ToUtf16(saved));
        }
    }
}

// A background picture's type comes from its bytes, else from its content type; one of neither
// is left out and the sheet loads.
TEST(XlsxSheetPart, BackgroundPictureTypeFromBytesOrContentType) {
    // The length is given because the bytes include zeros, at which the string would otherwise
    // end.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const struct {
        const char *Name;
        std::string Bytes, Extension, ContentType;
        int Type;
    } cases[] = {
        {"png bytes", png, "png", "image/png", xitPng},
        {"png bytes, other type", png, "bin", "application/octet-stream", xitPng},
        {"unknown bytes, gif type", "not a picture", "gif", "image/gif", xitGif},
        {"unknown bytes, unknown type", "not a picture", "dat", "application/x-what", xitUnknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestPackage package;
        package.Sheets.push_back({"S", Worksheet(Data + "<picture r:id=\"rP\"/>"), "",
                                  "<Relationship Id=\"rP\" Type=\"" + OfficeRel("image") +
                                      "\" Target=\"../media/image1." + c.Extension + "\"/>"});
        package.Extra.push_back({"xl/media/image1." + c.Extension, c.Bytes});
        package.ExtraTypes = "<Override PartName=\"/xl/media/image1." + c.Extension + "\" ContentType=\"" +
                             c.ContentType + "\"/>";
        TXlsFile file;
        OpenBytes(file, package.Build());
        file.SetActiveSheet(1);
        // The type starts at -1, so a call that returned the picture without setting the type
        // would fail the comparison.
        int type = -1;
        const TBytes bytes = file.SheetBackground(type);
        // When neither source tells the type, only the missing bytes are checked; the value left
        // in type is not.
        if (c.Type == xitUnknown) {
            EXPECT_TRUE(bytes.empty());
        } else {
            EXPECT_EQ(type, c.Type);
            EXPECT_EQ(bytes, TBytes(c.Bytes.begin(), c.Bytes.end()));
        }
    }
}

// The root element names the sheet kind; each kind comes back from a save as the same kind.
TEST(XlsxSheetPart, RootElementsGiveTheSheetKinds) {
    const std::string ns = MainNs(), rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string macro = "http://schemas.microsoft.com/office/excel/2006/main";
    TTestPackage package;
    package.Sheets.push_back({"Work", Worksheet(Data), "", ""});
    package.Sheets.push_back({"Dialog", "<dialogsheet xmlns=\"" + ns + "\" xmlns:r=\"" + rel + "\">"
                                            "<pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" "
                                            "header=\"0.5\" footer=\"0.5\"/></dialogsheet>", "", ""});
    package.Sheets.push_back({"Macro", "<macrosheet xmlns=\"" + ns + "\" xmlns:r=\"" + rel + "\">" + Data +
                                           "</macrosheet>", "", ""});
    package.Sheets.push_back({"MacroNs", "<xm:sheet xmlns:xm=\"" + macro + "\"/>", "", ""});
    TXlsFile file;
    OpenBytes(file, package.Build());
    // The rows follow the order of the sheets. Two different roots give a macro sheet: macrosheet
    // in the main namespace, and sheet in the macro namespace, even with no content.
    const struct {
        int Kind;
        bool Dialog;
    } expected[] = {{skWorksheet, false}, {skDialog, true}, {skMacro, false}, {skMacro, false}};
    TTempFolder folder;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(file.Workbook().Sheets().Count(), 4);
        for (int i = 0; i < 4; ++i) {
            TSheet &sheet = SheetOf(file, i);
            EXPECT_EQ(sheet.SheetKind(), expected[i].Kind) << i;
            // Bit 0x0010 of the sheet options marks a dialog sheet and must agree with the kind,
            // after the save as well as before.
            EXPECT_EQ((sheet.GetWsBoolFlags() & 0x0010) != 0, expected[i].Dialog) << i;
        }
        // DescribeCells counts sheets from 1, so this compares Macro with Work, which were given
        // the same cells. SheetOf counts from 0, so index 1 on the next line is Dialog.
        EXPECT_EQ(DescribeCells(file, 3), DescribeCells(file, 1)) << "a macro sheet keeps its cells";
        EXPECT_DOUBLE_EQ(SheetOf(file, 1).GetMargins().Left, 1);
        const std::string saved = folder.File("kinds" + std::to_string(pass) + ".xlsm");
        file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        file.ReadWorkbookFile(Utf8ToUtf16(saved));
    }
}

// The slicer lists of both extensions name their slicers in the 2009 namespace, as Excel writes them and
// as the writer does; each list keeps its slicer parts through a save.
TEST(XlsxSheetPart, SlicerListsOfBothExtensionsAreReadAndComeBack) {
    const std::string x14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
    const std::string x15 = "http://schemas.microsoft.com/office/spreadsheetml/2010/11/main";
    const std::string slicerRel = "http://schemas.microsoft.com/office/2007/relationships/slicer";
    TTestPackage package;
    package.Sheets.push_back(
        {"S",
         Worksheet(Data + "<extLst><ext uri=\"{A8765BA9-456A-4dab-B4F3-ACF838C121DE}\" xmlns:x14=\"" + x14 +
                   "\"><x14:slicerList><x14:slicer r:id=\"rS1\"/></x14:slicerList></ext>"
                   "<ext uri=\"{3A4CF648-6AED-40f4-86FF-DC5316D8AED3}\" xmlns:x15=\"" + x15 +
                   "\"><x14:slicerList xmlns:x14=\"" + x14 + "\"><x14:slicer r:id=\"rS2\"/></x14:slicerList></ext>"
                   "</extLst>"),
         "",
         "<Relationship Id=\"rS1\" Type=\"" + slicerRel + "\" Target=\"../slicers/slicer1.xml\"/>"
         "<Relationship Id=\"rS2\" Type=\"" + slicerRel + "\" Target=\"../slicers/slicer2.xml\"/>"});
    package.Extra = {
        {"xl/slicers/slicer1.xml", "<slicers xmlns=\"" + x14 + "\"><slicer name=\"Pivot\" cache=\"C1\"/></slicers>"},
        {"xl/slicers/slicer2.xml", "<slicers xmlns=\"" + x14 + "\"><slicer name=\"Table\" cache=\"C2\"/></slicers>"}};
    TXlsFile file;
    OpenBytes(file, package.Build());
    TTempFolder folder;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const TSheet &sheet = SheetOf(file);
        ASSERT_EQ(sheet.XlsxKept.X14Slicers.size(), 1u);
        // The two parts have different slicer names, so a mix-up of the lists would show although
        // each has one entry.
        EXPECT_NE(sheet.XlsxKept.X14Slicers[0].find(u"Pivot"), std::u16string::npos);
        ASSERT_EQ(sheet.XlsxKept.X15Slicers.size(), 1u);
        EXPECT_NE(sheet.XlsxKept.X15Slicers[0].find(u"Table"), std::u16string::npos);
        const std::string saved = folder.File("slicers" + std::to_string(pass) + ".xlsx");
        file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        file.ReadWorkbookFile(Utf8ToUtf16(saved));
    }
    // A list in the table slicers' own namespace is taken as well.
    TTestPackage own;
    own.Sheets.push_back({"S",
                          Worksheet(Data + "<extLst><ext uri=\"{3A4CF648-6AED-40f4-86FF-DC5316D8AED3}\" xmlns:x15=\"" +
                                    x15 + "\"><x15:slicerList><x15:slicer r:id=\"rS2\"/></x15:slicerList></ext>"
                                          "</extLst>"),
                          "", "<Relationship Id=\"rS2\" Type=\"" + slicerRel + "\" Target=\"../slicers/slicer2.xml\"/>"});
    // The second extra part of the first package, slicer2.xml, is used again; it is the target
    // that rS2 names here.
    own.Extra = {package.Extra[1]};
    TXlsFile ownFile;
    OpenBytes(ownFile, own.Build());
    EXPECT_EQ(SheetOf(ownFile).XlsxKept.X15Slicers.size(), 1u);
}

// A range users may edit keeps the password it has, in the legacy form or the salted one, through a save;
// openpyxl opens the saved book (it keeps no ranges itself), and Python's XML reader finds them as written.
TEST(XlsxSheetPart, ProtectedRangesKeepTheirPasswordsThroughASave) {
    TXlsFile file;
    OpenBytes(file, OneSheet(Data + "<sheetProtection sheet=\"1\"/><protectedRanges>"
                                    "<protectedRange sqref=\"A1:B2 D4\" name=\"Old\" password=\"CC1A\"/>"
                                    "<protectedRange algorithmName=\"SHA-512\" hashValue=\"aGFzaA==\" "
                                    "saltValue=\"c2FsdA==\" spinCount=\"100000\" sqref=\"C3\" name=\"New\"/>"
                                    "</protectedRanges>"));
    TTempFolder folder;
    // The path is declared outside the loop because the file written in the last pass is the one
    // handed to Python below.
    std::string saved;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // The protected-range calls work on the active sheet and count from 1, so the sheet is
        // chosen before they are used in each pass.
        file.SetActiveSheet(1);
        ASSERT_EQ(file.ProtectedRangeCount(), 2);
        const TProtectedRange old = file.ProtectedRange(1), modern = file.ProtectedRange(2);
        EXPECT_EQ(old.Name, u"Old");
        EXPECT_EQ(old.PasswordHash, u"CC1A");
        // The reference list is split at the space: A1:B2 and D4 are two ranges under one name and
        // one password.
        EXPECT_EQ(old.Ranges.size(), 2u);
        EXPECT_TRUE(old.HashValue.empty());
        EXPECT_EQ(modern.Name, u"New");
        EXPECT_EQ(modern.AlgorithmName, u"SHA-512");
        EXPECT_EQ(modern.HashValue, u"aGFzaA==");
        EXPECT_EQ(modern.SaltValue, u"c2FsdA==");
        EXPECT_EQ(modern.SpinCount, 100000);
        saved = folder.File("ranges" + std::to_string(pass) + ".xlsx");
        file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        file.ReadWorkbookFile(Utf8ToUtf16(saved));
    }
    // The passes above have already run when openpyxl is missing, so only the reading by another
    // program is skipped.
    if (!HasOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    std::string out;
    // A workbook that openpyxl cannot load ends the script with an error and a nonzero exit code,
    // and the output is then shown with the failure.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile, openpyxl, xml.etree.ElementTree as ET\n"
                          "openpyxl.load_workbook(sys.argv[1])\n"
                          "ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
                          "sheet = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))\n"
                          "for r in sheet.iter(ns + 'protectedRange'):\n"
                          "    print(r.get('name'), r.get('sqref'), r.get('password'), r.get('hashValue'),\n"
                          "          r.get('spinCount'))\n",
                          saved},
                         &out),
              0)
        << out;
    // None means the attribute is absent: the old range gained no hash or spin count in the save,
    // and the new one no legacy password.
    EXPECT_EQ(out, "Old A1:B2 D4 CC1A None None\nNew C3 None aGFzaA== 100000\n");
}

// Mapped cells and tables draw their ids from one pool: a table added after the load must not take
// the id of a mapped cell, which the saved workbook would then hold twice.
TEST(XlsxSheetPart, MappedCellIdsStayTakenForTablesAddedLater) {
    const std::string ns = MainNs();
    TTestPackage package;
    package.Sheets.push_back({"S", Worksheet(Data), "",
                              "<Relationship Id=\"rC1\" Type=\"" + OfficeRel("tableSingleCells") +
                                  "\" Target=\"../tables/tableSingleCells1.xml\"/>"});
    package.Extra = {{"xl/tables/tableSingleCells1.xml",
                      "<singleXmlCells xmlns=\"" + ns + "\"><singleXmlCell id=\"4\" r=\"C2\" connectionId=\"0\">"
                      "<xmlCellPr id=\"1\" uniqueName=\"v\"><xmlPr mapId=\"1\" xpath=\"/a/v\" xmlDataType=\"string\"/>"
                      "</xmlCellPr></singleXmlCell></singleXmlCells>"}};
    TXlsFile file;
    OpenBytes(file, package.Build());
    ASSERT_EQ(SheetOf(file).Xlsx.SingleCells.Count(), 1);
    // The workbook has no table yet, so the 4 can come only from the mapped cell. This is the
    // state that AddTable must respect.
    EXPECT_EQ(file.Workbook().Globals().Xlsx.TableCache.MaxId(), 4);
    // These two texts are the header cells D1 and E1 of the table added below.
    file.WriteCellValue(1, 4, -1, TCellValue::FromText(u"a"));
    file.WriteCellValue(1, 5, -1, TCellValue::FromText(u"b"));
    TTableDefinition added;
    added.SetName(u"Added");
    // The file-level definition counts from 1, so this is D1:E2, whereas the ranges of loaded
    // tables count from 0.
    added.SetRange(TXlsCellRange::Create(1, 4, 2, 5));
    added.SetHasHeaderRow(true);
    file.AddTable(added);
    // The new id is one above the highest in the pool, 4 + 1. Counting only tables would have
    // started without regard to the mapped cell.
    EXPECT_EQ(SheetOf(file).Xlsx.Tables.Items(0).Id, 5);
    TTempFolder folder;
    file.WriteWorkbookFile(Utf8ToUtf16(folder.File("mapped.xlsx")), ffAutomatic, nullptr, u'\t');
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(folder.File("mapped.xlsx")));
    ASSERT_EQ(SheetOf(again).Xlsx.SingleCells.Count(), 1);
    ASSERT_EQ(SheetOf(again).Xlsx.Tables.Count(), 1);
    EXPECT_EQ(SheetOf(again).Xlsx.Tables.Items(0).Id, 5);
    // After the save both ids are still there, 4 for the mapped cell and 5 for the table, and the
    // highest is 5.
    EXPECT_EQ(again.Workbook().Globals().Xlsx.TableCache.MaxId(), 5);
}

} // namespace
} // namespace sheet
