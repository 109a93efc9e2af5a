// The workbook part read into the model through the file object: views, calculation settings,
// defined names, sheet states, protection and the kept extension lists.
#include <gtest/gtest.h>

#include "sheet/formula/names/NamedRange.h"
#include "sheet/storage/package/ExtensionRecord.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/records/ProtectRecords.h"
#include "sheet/workbook/styles/ThemeRecord.h"
#include "sheet/xlsx/loader/XlsxRecordLoader.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Small packages are put together in memory from XML snippets that go before or after the
// workbook's sheet list, loaded through the file object and checked in the workbook globals. The
// builder here gives three sheets, One, Two and Three, with the number 1 in A1, so a test states
// only the elements it is about. Tests of kept content also save to a temporary folder, read the
// result into a second file object and run the same checks on both, which tells a loading error
// from a writing one.
TTestPackage ThreeSheets(const std::string &before, const std::string &after) {
    TTestPackage package;
    package.BeforeSheets = before;
    package.AfterSheets = after;
    for (const char *name : {"One", "Two", "Three"})
        package.Sheets.push_back({name, Worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"),
                                  "", ""});
    return package;
}

// The reference points into the file's workbook, so it must not outlive the file.
TWorkbookGlobals &GlobalsOf(TXlsFile &file) {
    return file.Workbook().Globals();
}

TEST(XlsxWorkbookPart, WorkbookViewWithoutAttributesHasTheDefaults) {
    TXlsFile file;
    OpenBytes(file, ThreeSheets("<bookViews><workbookView/></bookViews>", "").Build());
    TWorkbookGlobals &globals = GlobalsOf(file);
    // The cast to a reference throws when the slot holds another kind of record, so the offsets
    // below are never read from the wrong one.
    const auto &window = dynamic_cast<const TxBaseRecord &>(*globals.Slot(gsWindow1)[0]);
    EXPECT_EQ(window.UInt16At(16), 600);               // tab ratio
    // The mask keeps bits 0 to 6. The sum is 0x38, so the hidden, minimized and very hidden bits
    // (0 to 2) must be clear, and so must bit 6, which is set only when date grouping is off.
    EXPECT_EQ(window.UInt16At(8) & 0x7F, 0x08 | 0x10 | 0x20); // scroll bars and tabs, date grouping on
    EXPECT_EQ(globals.ActiveSheet(), 0);
}

TEST(XlsxWorkbookPart, BuiltInNamesMatchExactlyAndKeepTheirSheet) {
    TXlsFile file;
    // The three names cover an exact built-in name tied to a sheet, the same name in capitals, and
    // a formula that can't be parsed. All three must arrive, in file order.
    OpenBytes(file, ThreeSheets("", "<definedNames>"
                                    "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"2\">Three!$A$1:$B$2</definedName>"
                                    "<definedName name=\"_XLNM.PRINT_AREA\" functionGroupId=\"3\" "
                                    "publishToServer=\"1\">One!$A$1</definedName>"
                                    "<definedName name=\"Broken\">SUM(((</definedName>"
                                    "</definedNames>")
                        .Build());
    TWorkbookGlobals &globals = GlobalsOf(file);
    ASSERT_EQ(globals.Names.Count(), 3);
    const TNameRecord &printArea = *globals.Names.ItemAt(0);
    // A built-in name is not stored as text: "_xlnm.Print_Area" becomes the single character with
    // code 6.
    EXPECT_EQ(printArea.Text, std::u16string(1, char16_t(6)));
    // localSheetId counts from 0, so 2 is the third sheet, and the number is kept as it stands.
    EXPECT_EQ(printArea.Sheet, 2);
    EXPECT_TRUE(printArea.Options & TNameRecord::BuiltInOption);
    EXPECT_EQ(globals.Names.ItemAt(1)->Text, u"_XLNM.PRINT_AREA");
    EXPECT_FALSE(globals.Names.ItemAt(1)->Options & TNameRecord::BuiltInOption);
    // 3 << 6 is 0xC0, and with 0x2000 the word is 0x20C0. Comparing the whole word also proves
    // that no other option bit was set.
    EXPECT_EQ(globals.Names.ItemAt(1)->Options, (3 << 6) | 0x2000); // the group from bit 6, then the server bit
    EXPECT_EQ(globals.Names.ItemAt(1)->Sheet, -1);                  // no localSheetId: a global name
    // A formula that does not read is #REF! unless the file asks for the error.
    ASSERT_TRUE(globals.Names.ItemAt(2)->HasFormula());
    // One item is left in the formula: the error value takes the place of the expression, and the
    // name itself survives.
    EXPECT_EQ(globals.Names.ItemAt(2)->Formula->Count(), 1);

    TXlsFile strict;
    // The option has to be set before the file is opened, because names are converted during the
    // load. Or-ing it in leaves the other options as they were.
    strict.OptionSet |= ErrorActionInvalidName;
    const std::string message = MessageOf([&] {
        OpenBytes(strict, ThreeSheets("", "<definedNames><definedName name=\"Broken\">SUM(((</definedName>"
                                          "</definedNames>")
                              .Build());
    });
    EXPECT_NE(message, "");
    // The message has to quote the formula, so that a user can find the broken name.
    EXPECT_NE(message.find("SUM((("), std::string::npos) << message;
}

// The names are converted only after the external links are read, so a name may point into another book.
TEST(XlsxWorkbookPart, ANameReachesAnExternalBookReadAfterIt) {
    // [1] means the first external reference. It is reached in two steps: rIdX in the workbook's
    // relationships leads to the link part, and rId1 in that part's own relationships leads to
    // other.xlsx.
    TTestPackage package = ThreeSheets("", "<definedNames><definedName name=\"Far\">[1]Data!$B$2</definedName>"
                                           "</definedNames>");
    package.BeforeSheets.clear();
    package.AfterSheets = "<externalReferences><externalReference r:id=\"rIdX\"/></externalReferences>" +
                          package.AfterSheets;
    package.Extra.push_back({"xl/externalLinks/externalLink1.xml",
                             "<externalLink xmlns=\"" + SpreadsheetNs + "\" xmlns:r=\"" + RelNs +
                                 "\"><externalBook r:id=\"rId1\"><sheetNames><sheetName val=\"Data\"/>"
                                 "</sheetNames></externalBook></externalLink>"});
    package.Extra.push_back({"xl/externalLinks/_rels/externalLink1.xml.rels",
                             RelsXml({{"rId1", OfficeRel("externalLinkPath"), "other.xlsx", "External"}})});
    package.ExtraTypes = "<Override PartName=\"/xl/externalLinks/externalLink1.xml\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml\"/>";
    package.WorkbookRels.push_back({"rIdX", OfficeRel("externalLink"), "externalLinks/externalLink1.xml", ""});
    TXlsFile file;
    OpenBytes(file, package.Build());
    ASSERT_EQ(file.NamedRangeCount(), 1);
    // NamedRangeAt counts from 1, unlike Names.ItemAt, which counts from 0.
    const std::string formula = Utf16ToUtf8(file.NamedRangeAt(1).RangeFormula);
    // Only the end of the reference is compared, which leaves open what stands before the book's
    // file name.
    EXPECT_NE(formula.find("other.xlsx]Data!$B$2"), std::string::npos) << formula;
}

TEST(XlsxWorkbookPart, SheetStatesAndCalculationSettings) {
    // calcPr stands ahead of the sheets here and after them in a later test; the reader has to
    // accept both places.
    TTestPackage package = ThreeSheets("<calcPr calcId=\"191029\" refMode=\"r1c1\" iterate=\"1\" iterateCount=\"7\" "
                                       "fullPrecision=\"0\" concurrentCalc=\"0\" calcMode=\"manual\"/>",
                                       "");
    package.Sheets[1].State = "hidden";
    package.Sheets[2].State = "HIDDEN";
    TXlsFile file;
    OpenBytes(file, package.Build());
    TWorkbookGlobals &globals = GlobalsOf(file);
    // Visibility is asked for by a 1-based number, so Sheets[1] of the package is sheet 2 here.
    EXPECT_EQ(file.SheetVisibilityAt(1), svVisible);
    EXPECT_EQ(file.SheetVisibilityAt(2), svHidden);
    EXPECT_EQ(file.SheetVisibilityAt(3), svVisible); // states match with case
    EXPECT_TRUE(globals.CalcOptions.A1);      // only "R1C1" as written turns A1 off
    EXPECT_TRUE(globals.CalcOptions.Iteration);
    EXPECT_EQ(globals.CalcOptions.CalcCount, 7);
    // 0 is manual calculation; automatic is 1 and automatic without data tables is -1.
    EXPECT_EQ(globals.CalcOptions.CalcMode, 0);
    // The flag is the reverse of the attribute: fullPrecision="0" means that values are calculated
    // as displayed.
    EXPECT_TRUE(globals.PrecisionAsDisplayed);
    // Switching concurrentCalc off gives a thread count of 0.
    EXPECT_EQ(globals.CalcThreadCount(), 0);
}

TEST(XlsxWorkbookPart, ZeroLegacyPasswordKeepsTheModernHash) {
    TXlsFile file;
    OpenBytes(file, ThreeSheets("<workbookProtection lockStructure=\"1\" workbookPassword=\"0\" "
                                "workbookAlgorithmName=\"SHA-512\" workbookSpinCount=\"100000\" "
                                "workbookSaltValue=\"c2FsdA==\" workbookHashValue=\"aGFzaA==\"/>",
                                "")
                        .Build());
    TWorkbookProtection &protection = GlobalsOf(file).Protection();
    EXPECT_TRUE(protection.Options().StructureLocked);
    ASSERT_TRUE(protection.Password);
    // The legacy value "0" counts as no verifier. The password object must exist all the same,
    // because the algorithm's hash, salt and spin count are kept in it.
    EXPECT_FALSE(protection.Password->HasVerifier());
    // The hash stays the text of the attribute; it is not decoded on loading.
    EXPECT_EQ(protection.Password->HashValue, u"aGFzaA==");
    EXPECT_EQ(protection.Password->SpinCount, 100000);
}

TEST(XlsxWorkbookPart, ExtensionListsAreKept) {
    TXlsFile empty;
    // An extension list without children has no items to sort into the lists below, so the element
    // itself is kept as text.
    OpenBytes(empty, ThreeSheets("", "<extLst/>").Build());
    ASSERT_EQ(GlobalsOf(empty).XlsxKept.FutureStorage.size(), 1u);
    EXPECT_NE(GlobalsOf(empty).XlsxKept.FutureStorage[0].find(u"extLst"), std::u16string::npos);

    TXlsFile file;
    // The three children are split: the first ext and the foreign element go to ExtListA in file
    // order, and the ext between them goes to ExtListC. That makes the counts 2 and 1.
    OpenBytes(file, ThreeSheets("", "<extLst><ext uri=\"{11111111-2222-3333-4444-555555555555}\"><x:a "
                                    "xmlns:x=\"urn:x\"/></ext><ext uri=\"{983426D0-5260-488c-9760-48F4B6AC55F4}\"/>"
                                    "<y:notExt xmlns:y=\"urn:y\"/></extLst>")
                        .Build());
    // Written and read again, the kept elements come back with their uris.
    TTempFolder folder;
    const std::string saved = folder.File("kept.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffXlsx, nullptr, u'\t');
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    // The book as first loaded and the book read back from the saved file must agree, so both pass
    // through the same checks.
    for (TXlsFile *book : {&file, &again}) {
        TXlsxWorkbookKept &kept = GlobalsOf(*book).XlsxKept;
        ASSERT_TRUE(kept.ExtListA);
        ASSERT_EQ(kept.ExtListA->Count(), 2);
        // Items are held by a base type; the cast throws if an entry is not an extension record.
        const auto &ext = dynamic_cast<const TWorkbookOrSheetExtLstRecord &>(kept.ExtListA->Item(0));
        EXPECT_EQ(ext.Uri, u"{11111111-2222-3333-4444-555555555555}");
        EXPECT_NE(ext.Xml().find(u"urn:x"), std::u16string::npos);
        const auto &other = dynamic_cast<const TWorkbookOrSheetExtLstRecord &>(kept.ExtListA->Item(1));
        EXPECT_EQ(other.Uri, u""); // a child that is no ext has no uri
        EXPECT_NE(other.Xml().find(u"notExt"), std::u16string::npos);
        ASSERT_TRUE(kept.ExtListC);
        EXPECT_EQ(kept.ExtListC->Count(), 1);
    }
}

TEST(XlsxWorkbookPart, ValueTablesOfViewsSheetsOptionsAndCalculation) {
    // A row holds the XML to load and the values it must produce. Together the rows go through the
    // attribute values one by one, and the last leaves calcPr bare to show its defaults.
    struct {
        const char *Before;
        const char *State; // of the second sheet
        int WindowOptions; // bits 0 to 2 and 6 of the option word
        // HideObj is 0 for all, 1 for placeholders and 2 for none; UpdateLinks is 0 for userSet, 1
        // for never and 2 for always. Without iterateCount the count is 100.
        int HideObj, UpdateLinks, CalcMode, CalcCount;
    } const cases[] = {
        {"<bookViews><workbookView visibility=\"hidden\" autoFilterDateGrouping=\"1\"/></bookViews><workbookPr showObjects=\"placeholders\" "
         "updateLinks=\"never\"/><calcPr calcMode=\"autoNoTable\"/>",
         "hidden", 0x01, 1, 1, -1, 100},
        {"<bookViews><workbookView visibility=\"veryHidden\" autoFilterDateGrouping=\"0\" minimized=\"1\"/>"
         "</bookViews><workbookPr showObjects=\"none\" "
         "updateLinks=\"always\"/><calcPr calcMode=\"auto\" iterateCount=\"1\"/>",
         "veryHidden", 0x04 | 0x02 | 0x40, 2, 2, 1, 1},
        {"<bookViews><workbookView visibility=\"visible\"/></bookViews><workbookPr showObjects=\"all\" "
         "updateLinks=\"userSet\"/><calcPr/>",
         "visible", 0, 0, 0, 1, 100},
    };
    for (const auto &c : cases) {
        TTestPackage package = ThreeSheets(c.Before, "");
        package.Sheets[1].State = c.State;
        TXlsFile file;
        OpenBytes(file, package.Build());
        TWorkbookGlobals &globals = GlobalsOf(file);
        const auto &window = dynamic_cast<const TxBaseRecord &>(*globals.Slot(gsWindow1)[0]);
        // 0x47 picks hidden (0x01), minimized (0x02), very hidden (0x04) and date grouping off
        // (0x40). The second row sets the last three, which gives 0x46. The scroll bar and tab
        // bits are left out of the comparison.
        EXPECT_EQ(window.UInt16At(8) & 0x47, c.WindowOptions) << c.Before;
        const std::string state = c.State;
        EXPECT_EQ(file.SheetVisibilityAt(2), state == "hidden"       ? svHidden
                                             : state == "veryHidden" ? svVeryHidden
                                                                     : svVisible)
            << c.State;
        EXPECT_EQ(globals.HideObj, c.HideObj) << c.Before;
        EXPECT_EQ(globals.UpdateLinksMode(), c.UpdateLinks) << c.Before;
        EXPECT_EQ(globals.CalcOptions.CalcMode, c.CalcMode) << c.Before;
        EXPECT_EQ(globals.CalcOptions.CalcCount, c.CalcCount) << c.Before;
        // No row sets iterateDelta or calcOnSave, so their defaults must hold in all of them.
        EXPECT_DOUBLE_EQ(globals.CalcOptions.Delta, 0.001);
        EXPECT_TRUE(globals.CalcOptions.SaveRecalc);
    }
}

// The workbook's settings element may be left out: its defaults hold, the theme part's among them.
TEST(XlsxWorkbookPart, SettingsWithoutTheirElementTakeTheDefaultsAndTheThemePart) {
    std::string colours;
    // All the colours are black except accent1, so a colour read from the wrong slot shows up. The
    // slot is compared as a std::string because comparing two char pointers would compare
    // addresses.
    for (const char *slot : {"dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3", "accent4", "accent5",
                             "accent6", "hlink", "folHlink"})
        colours += std::string("<a:") + slot + "><a:srgbClr val=\"" +
                   (slot == std::string("accent1") ? "123456" : "000000") + "\"/></a:" + slot + ">";
    const std::string font = "<a:ea typeface=\"\"/><a:cs typeface=\"\"/>";
    const std::string theme =
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Mine\">"
        "<a:themeElements><a:clrScheme name=\"Colours\">" +
        colours +
        "</a:clrScheme>"
        "<a:fontScheme name=\"Fonts\"><a:majorFont><a:latin typeface=\"Georgia\"/>" +
        font + "</a:majorFont><a:minorFont><a:latin typeface=\"Verdana\"/>" + font +
        "</a:minorFont></a:fontScheme><a:fmtScheme name=\"Formats\"/></a:themeElements></a:theme>";
    struct {
        const char *Before;
        // Pictures are compressed unless the attribute says "0"; a missing workbookPr and one
        // without the attribute must give the same result.
        bool Compressed;
    } const cases[] = {
        {"", true},
        {"<fileVersion appName=\"xl\"/><bookViews><workbookView/></bookViews>", true},
        {"<workbookPr/>", true},
        {"<workbookPr autoCompressPictures=\"0\"/>", false},
    };
    TTempFolder folder;
    int n = 0;
    for (const auto &c : cases) {
        TTestPackage package = ThreeSheets(c.Before, "");
        package.Extra.push_back({"xl/theme/theme1.xml", theme});
        package.ExtraTypes = "<Override PartName=\"/xl/theme/theme1.xml\" "
                             "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>";
        package.WorkbookRels.push_back({"rIdT", OfficeRel("theme"), "theme/theme1.xml", ""});
        TXlsFile file;
        OpenBytes(file, package.Build());
        const std::string saved = folder.File("saved" + std::to_string(++n) + ".xlsx");
        file.WriteWorkbookFile(Utf8ToUtf16(saved), ffXlsx, nullptr, u'\t');
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(saved));
        for (TXlsFile *book : {&file, &again}) {
            // The cast to a pointer gives null for a missing record as well as for one of another
            // type, and the next check catches both.
            const auto *record = dynamic_cast<const TThemeRecord *>(GlobalsOf(*book).SingleRecord(gsTheme));
            ASSERT_TRUE(record && record->Theme) << c.Before;
            EXPECT_EQ(record->Theme->GetName(), u"Mine") << c.Before;
            // Colours are numbered in the order of the scheme, from 0: dk1, lt1, dk2, lt2, then
            // accent1 as 4. The leading FF is the full alpha added to 123456.
            EXPECT_EQ(record->Theme->Elements()->ColorScheme()->GetColor(4), TDrawingColor::FromRgb(0xFF123456))
                << c.Before;
            EXPECT_EQ(record->Theme->Elements()->FontScheme()->MinorFont().Latin.Typeface, u"Verdana") << c.Before;
            EXPECT_EQ(GlobalsOf(*book).AutoCompressPictures(), c.Compressed) << c.Before;
        }
    }
}

TEST(XlsxWorkbookPart, DamagedWorkbookPartsSayWhy) {
    // The first package is left as constructed, without the three sheets, and must raise adapter
    // message 4. The other two hold an attribute value that can't be converted.
    struct {
        TTestPackage Package;
        const char *Message;
    } const cases[] = {
        {TTestPackage(), "Error reading Excel records. File invalid"},
        {ThreeSheets("<workbookPr date1904=\"yes\"/>", ""), "Invalid cell value: \"yes\""},
        {ThreeSheets("<bookViews><workbookView activeTab=\"x\"/></bookViews>", ""), "'x' is not a valid integer"},
    };
    for (const auto &c : cases) {
        TXlsFile file;
        const std::string message = MessageOf([&] { OpenBytes(file, c.Package.Build()); });
        // Searching for a fragment lets the message carry further text around it.
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    }
}

TEST(XlsxWorkbookPart, SharingVersionProtectionAndCalculationExtras) {
    TXlsFile file;
    // This calcPr comes after the sheets, and the password is a nonzero hexadecimal number, the
    // counterpart of the "0" tested above.
    OpenBytes(file, ThreeSheets("<fileVersion codeName=\"{ABC}\" lastEdited=\"7\" rupBuild=\"27328\"/>"
                                "<fileSharing readOnlyRecommended=\"1\" userName=\"Al\" reservationPassword=\"CC3D\"/>"
                                "<workbookPr date1904=\"1\"/>"
                                "<workbookProtection lockStructure=\"1\" workbookPassword=\"CC3D\"/>",
                                "<calcPr concurrentCalc=\"1\" concurrentManualCount=\"3\" calcOnSave=\"0\" "
                                "iterateDelta=\"0.5\"/>")
                        .Build());
    TWorkbookGlobals &globals = GlobalsOf(file);
    EXPECT_TRUE(file.Dates1904());
    // With concurrentCalc on, the manual count becomes the thread count.
    EXPECT_EQ(globals.CalcThreadCount(), 3);
    EXPECT_DOUBLE_EQ(globals.CalcOptions.Delta, 0.5);
    EXPECT_FALSE(globals.CalcOptions.SaveRecalc);
    // A legacy password other than 0 is the 16-bit verifier.
    ASSERT_TRUE(globals.Protection().Password);
    EXPECT_TRUE(globals.Protection().Password->HasVerifier());
}

} // namespace
} // namespace sheet
