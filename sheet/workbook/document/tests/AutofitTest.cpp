// Row and column autofit: with a measurer of fixed metrics the needs are adjusted, limited and
// spread over merged ranges by the rules; with the Qt measurer wider text and larger fonts need more.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <map>
#include <set>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/document/Autofit.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Every character is 100 units wide; every line 300 twips high, except cells in merged.
class TFixedMeasurer : public IAutofitMeasurer {
public:
    // A negative column stands for the row without any cell and needs 255. Otherwise the need is
    // 300 for each line of text: "a\nb" has one line break, so (1 + 1) * 300 = 600. The format is
    // ignored, so a test's expected heights follow from the text alone.
    int RowHeight(int row, int col, int, const TRichString &rich, std::vector<TMergedNeed> &merged) override {
        const std::u16string &text = rich.Text;
        const int need = col < 0 ? 255 : (1 + static_cast<int>(std::count(text.begin(), text.end(), u'\n'))) * 300;
        return Route(row, col, need, merged);
    }
    int ColWidth(int row, int col, int, const TRichString &text, std::vector<TMergedNeed> &merged) override {
        return Route(row, col, static_cast<int>(text.Text.size()) * 100, merged);
    }
    std::vector<TMergedNeed> Merged;
    int Need = -1; // when set, the need of every merged range

private:
    // Passes the need of a cell inside a merged range to the caller through merged and returns 0,
    // so that the cell does not enlarge its own row or column directly. The first range that
    // contains the cell wins. A cell outside them all returns its need as it is.
    int Route(int row, int col, int need, std::vector<TMergedNeed> &merged) {
        for (const TMergedNeed &m : Merged)
            if (m.Range.Contains(row, col)) {
                merged.push_back({m.Range, Need >= 0 ? Need : need});
                return 0;
            }
        return need;
    }
};

// Cell contents from plain maps, so a test decides what the autofit sees. A cell that was never
// put reads as an empty text and is not a string.
class TTextCells : public IAutofitCells {
public:
    TRichString CellText(int row, int col) override {
        auto it = Texts.find({row, col});
        return TRichString::Create(it == Texts.end() ? u"" : it->second);
    }
    bool IsStringCell(int row, int col) override { return Strings.count({row, col}) > 0; }
    // The same format index that Put gives the cells of the sheet.
    int VisibleFormat(int, int) override { return 15; }
    std::map<std::pair<int, int>, std::u16string> Texts;
    std::set<std::pair<int, int>> Strings;
};

class Autofit : public ::testing::Test {
protected:
    Autofit() { Sheet.CompleteAfterLoad(); }
    // Writes the cell both to the sheet and to the maps the autofit reads, which must agree. The
    // row record is ensured because tests read and set heights through it. Putting a cell again
    // with isString false does not take it out of Strings.
    void Put(int row, int col, const std::u16string &text, bool isString = true) {
        Sheet.Cells().SetCellString(row, col, 15, text);
        Sheet.Cells().EnsureRowRecord(row);
        Cells.Texts[{row, col}] = text;
        if (isString)
            Cells.Strings.insert({row, col});
    }
    // Declared before the sheet, which is built with its address and must be destroyed first.
    TWorkbookGlobals Globals;
    TWorkSheet Sheet{&Globals, NewGuid()};
    TTextCells Cells;
    TFixedMeasurer Measurer;
};

// The second to fifth values of the limits are the maximum, the minimum, the added amount and the
// adjustment factor. With 1.1 and 20 one line gives 300 * 1.1 + 20 = 350; forty lines give 12000,
// which is cut to the 8190 a row can have at most.
TEST_F(Autofit, RowNeedsAreAdjustedAndLimited) {
    const struct {
        const char *Name;
        TAutofitLimits Limits;
        int Current, Lines, Height;
    } cases[] = {
        {"measured", {}, 255, 2, 600},
        {"maximum 0 does not limit", {0, 0, 0, 0, 1}, 255, 3, 900},
        {"maximum", {0, 500, 0, 0, 1}, 255, 3, 500},
        {"minimum", {0, 0, 700, 0, 1}, 255, 1, 700},
        {"minimum -1 keeps the current height", {0, 0, -1, 0, 1}, 2000, 1, 2000},
        {"maximum -1 keeps at most the current height", {0, -1, 0, 0, 1}, 400, 3, 400},
        {"adjustment 1.1 before the added amount", {0, 0, 0, 20, 1.1}, 255, 1, 350},
        {"negative adjustment is none", {0, 0, 0, 0, -2}, 255, 1, 300},
        {"adjustment 0 leaves the added amount", {0, 0, 0, 20, 0}, 255, 1, 20},
        {"capped", {0, 0, 0, 0, 1}, 255, 40, 8190},
    };
    for (const auto &c : cases) {
        Sheet.Cells().EnsureRowRecord(0);
        TRowRecord &record = *Sheet.Cells().RowRecordOf(0);
        record.SetHeight(c.Current);
        // The case before left the row marked as of custom height, and the last argument of
        // AutofitRows below is false, which passes over such rows. Without clearing the options,
        // later cases would not be fitted at all.
        record.SetOptions(0);
        std::u16string text = u"x";
        for (int i = 1; i < c.Lines; ++i)
            text += u"\nx";
        Put(0, 0, text);
        AutofitRows(Sheet, Cells, Measurer, 0, 0, 0, -1, c.Limits, false, false);
        EXPECT_EQ(Sheet.GetRowHeight(0, false), c.Height) << c.Name;
        EXPECT_TRUE(Sheet.Cells().RowRecordOf(0)->HasCustomHeight()) << c.Name;
    }
}

TEST_F(Autofit, RowsOfCustomHeightMarksAndKeepAuto) {
    Put(0, 0, u"a\nb");
    Put(1, 0, u"a\nb");
    Sheet.SetRowHeight(1, 400);
    // The first flag leaves fitted rows automatic, so row 0 gets 600 without the custom mark. The
    // second, false here, leaves row 1 at its custom 400; the next call sets it and row 1 is
    // fitted too.
    AutofitRows(Sheet, Cells, Measurer, 0, 1, 0, -1, {}, true, false);
    EXPECT_EQ(Sheet.GetRowHeight(0, false), 600);
    EXPECT_FALSE(Sheet.Cells().RowRecordOf(0)->HasCustomHeight());
    EXPECT_EQ(Sheet.GetRowHeight(1, false), 400);
    AutofitRows(Sheet, Cells, Measurer, 0, 1, 0, -1, {}, false, true);
    EXPECT_EQ(Sheet.GetRowHeight(1, false), 600);

    // With stored settings only marked rows count, each with its own limits.
    Put(2, 0, u"a");
    Put(3, 0, u"a");
    // Marks row 2 for autofit with an added amount of 50 and a factor of 2: 300 * 2 + 50 = 650.
    // Row 3 has the same text but no mark, so it stays at 255.
    Sheet.Cells().SetRowAutofitInfo(2, true, false, 0, 0, 50, 2);
    TAutofitLimits stored;
    stored.UseStoredSettings = true;
    AutofitRows(Sheet, Cells, Measurer, 2, 3, 0, -1, stored, false, true);
    EXPECT_EQ(Sheet.GetRowHeight(2, false), 650);
    EXPECT_EQ(Sheet.GetRowHeight(3, false), 255);
}

// Three rows of 255 make 765, so a need of 901 leaves 136 to place. Mode 11 shares it out, 45 each
// with the remaining 1 on the last row. The other modes give all of it to one row, 255 + 136 =
// 391: 1 and 2 count back from the last row, 6 and 7 forward from the first, while 5 ends on the
// first and 10 on the last.
TEST_F(Autofit, MergedNeedsAreSpreadByMode) {
    const struct {
        int Mode;
        std::vector<int> Heights;
    } cases[] = {{11, {300, 300, 301}}, {1, {255, 255, 391}}, {6, {391, 255, 255}},
                 {2, {255, 391, 255}}, {5, {391, 255, 255}}, {7, {255, 391, 255}}, {10, {255, 255, 391}}};
    for (const auto &c : cases) {
        // The heights are set back for each mode, as the rows enlarged by the mode before would
        // already hold the 901.
        for (int row = 4; row <= 6; ++row) {
            Sheet.Cells().EnsureRowRecord(row);
            Sheet.Cells().RowRecordOf(row)->SetHeight(255);
        }
        Put(4, 1, u"merged");
        // The 0 is a filler: the measurer takes the range from here and reports Need in its place.
        Measurer.Merged = {{TXlsCellRange::Create(4, 1, 6, 2), 0}};
        Measurer.Need = 901;
        TAutofitLimits limits;
        limits.MergedMode = c.Mode;
        // The rows themselves keep their height: an empty row needs 255.
        AutofitRows(Sheet, Cells, Measurer, 4, 6, 0, -1, limits, false, true);
        std::vector<int> heights;
        for (int row = 4; row <= 6; ++row)
            heights.push_back(Sheet.GetRowHeight(row, false));
        EXPECT_EQ(heights, c.Heights) << c.Mode;
    }
    TAutofitLimits bad;
    // One past the highest mode used above; it has to be refused with an exception rather than
    // treated as some other mode.
    bad.MergedMode = 12;
    EXPECT_THROW(AutofitRows(Sheet, Cells, Measurer, 4, 6, 0, -1, bad, false, true), EZoduVerCoreException);
}

// The widest cell decides: column 0 has ten and three characters, so 1000. Column 1 gets 1500 from
// its number while strings are skipped, and 2700 from the 27 characters of its text once they
// count. The 900 letters of column 2 would need 90000 and are cut to 65535.
TEST_F(Autofit, ColumnWidths) {
    Put(0, 0, u"abcdefghij");
    Put(5, 0, u"abc");
    Put(1, 1, u"123456789012345", false);
    Put(2, 1, u"a long text of many letters");
    Put(0, 2, std::u16string(900, u'w'));
    AutofitCols(Sheet, Cells, Measurer, 0, 2, 0, -1, {}, true);
    EXPECT_EQ(Sheet.GetColWidth(0, false), Sheet.Columns.DefaultWidth()) << "only strings are skipped";
    EXPECT_EQ(Sheet.GetColWidth(1, false), 1500);
    AutofitCols(Sheet, Cells, Measurer, 0, 2, 0, -1, {}, false);
    EXPECT_EQ(Sheet.GetColWidth(0, false), 1000);
    EXPECT_EQ(Sheet.GetColWidth(1, false), 2700);
    EXPECT_EQ(Sheet.GetColWidth(2, false), 65535);

    // Merged columns 4..6 of 2340 each need 8000: 980 more, 326 each and the rest on the last.
    Put(3, 4, u"merged");
    Measurer.Merged = {{TXlsCellRange::Create(3, 4, 3, 6), 0}};
    Measurer.Need = 8000;
    TAutofitLimits limits;
    limits.MergedMode = 11;
    AutofitCols(Sheet, Cells, Measurer, 4, 6, 0, -1, limits, false);
    // Empty columns have no need; 0 is not applied.
    EXPECT_EQ(Sheet.GetColWidth(4, false), 2340 + 326);
    EXPECT_EQ(Sheet.GetColWidth(5, false), 2340 + 326);
    EXPECT_EQ(Sheet.GetColWidth(6, false), 2340 + 328);
}

// The cell texts of a loaded sheet as they stand.
class TSheetTexts : public IAutofitCells {
public:
    explicit TSheetTexts(TSheet &sheet) : FSheet(sheet) {}
    TRichString CellText(int row, int col) override {
        // GetCellValue has to be given a place for the format index, which is not used here;
        // VisibleFormat asks for it separately.
        int xf;
        return TRichString::Create(FSheet.Cells().GetCellValue(row, col, -1, xf).ToString());
    }
    bool IsStringCell(int row, int col) override {
        int xf;
        return FSheet.Cells().GetCellValue(row, col, -1, xf).IsString();
    }
    int VisibleFormat(int row, int col) override { return FSheet.Cells().GetCellXF(row, col, -1); }

private:
    TSheet &FSheet;
};

// Qt needs one application object before fonts can be measured. It is created on the first call
// and shared by later ones. QGuiApplication keeps references to argc and argv, so these are static
// as well.
QGuiApplication &GuiApp() {
    static int argc = 1;
    static char name[] = "sheet_xls_workbook_tests";
    static char *argv[] = {name, nullptr};
    // This has to happen before the constructor, which loads the platform plugin. Offscreen lets
    // the test run without a display, and a platform already set in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

TEST(AutofitQt, LibreOfficeSheetIsMeasuredWithItsFonts) {
    GuiApp();
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/settings_book.py", folder.File("settings.xlsx")}), 0);
    // A profile of its own in the temporary folder keeps the conversion apart from the user's
    // settings and from a running LibreOffice.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xls", "--outdir", folder.Path(), folder.File("settings.xlsx")}),
              0);
    auto book = LoadWorkbookFile(folder.File("settings.xls"));
    TSheet &sheet = book->Sheets().Item(1);
    TQtAutofitMeasurer measurer(sheet, book->Globals(), 1.0);
    const int xf = sheet.Cells().GetCellXF(0, 0, -1);
    std::vector<TMergedNeed> merged;
    const int narrow = measurer.ColWidth(0, 0, xf, TRichString::Create(u"iiiiiiiiii"), merged);
    const int digits = measurer.ColWidth(0, 0, xf, TRichString::Create(u"0000000000"), merged);
    const int wide = measurer.ColWidth(0, 0, xf, TRichString::Create(u"WWWWWWWWWW"), merged);
    EXPECT_LT(narrow, digits);
    EXPECT_LT(digits, wide);
    // Ten digits of the default font and the padding: a little over ten characters.
    EXPECT_GT(digits, 10 * 256);
    // Widths are in 256ths of a character, so ten digits must fall between 2560 and 3072.
    EXPECT_LT(digits, 12 * 256);
    const int one = measurer.RowHeight(0, 0, xf, TRichString::Create(u"x"), merged);
    const int three = measurer.RowHeight(0, 0, xf, TRichString::Create(u"x\ny\nz"), merged);
    // A one-line row is as high as LibreOffice's own rows of this font (15 points), within a pixel.
    EXPECT_GT(one, 200);
    EXPECT_LT(one, 330);
    // 15 twips are one pixel at 96 dpi.
    EXPECT_NEAR(one, sheet.GetRowHeight(0, false), 15);
    EXPECT_GT(three, 2 * one);
    // A run in a font three times as large: the line is taller and its part wider.
    TZvFont big = book->Globals().CellXFFormat(xf).Font;
    big.Size20 *= 3;
    // The run starts at character 6, just after the five zeros and the line break, so the first
    // line stays in the cell's own font.
    const TRichString rich = TRichString::CreateWithRuns(u"00000\n0000000000", {TRTFRun::Create(6, big)});
    EXPECT_GT(measurer.RowHeight(0, 0, xf, rich, merged),
              measurer.RowHeight(0, 0, xf, TRichString::Create(u"00000\n0000000000"), merged) + 200);
    // Letters three times as large need about three times the width; asking for more than twice
    // leaves room for padding, which need not grow with the font.
    EXPECT_GT(measurer.ColWidth(0, 0, xf, rich, merged), 2 * digits);
    // The short line large and the long one plain: the long one in the large font was wider.
    const TRichString firstLineBig = TRichString::CreateWithRuns(
        u"00000\n0000000000", {TRTFRun::Create(0, big), TRTFRun::Create(5, book->Globals().CellXFFormat(xf).Font)});
    // Five large digits are about as wide as fifteen plain ones, ten large digits as thirty. This
    // fails if one font is applied to the whole text instead of to each line's own runs.
    EXPECT_LT(measurer.ColWidth(0, 0, xf, firstLineBig, merged), measurer.ColWidth(0, 0, xf, rich, merged));
    EXPECT_TRUE(merged.empty());

    // Column A was 40 characters wide for texts of at most seven, narrower than digits.
    TSheetTexts texts(sheet);
    // Rows count from 0, so this is the twentieth row. It confirms that the converted file holds
    // the expected texts before widths are judged by them.
    ASSERT_EQ(texts.CellText(19, 0).Text, u"text 20");
    AutofitCols(sheet, texts, measurer, 0, 0, 0, -1, {}, false);
    // Below ten characters proves that the column shrank from 40; above five, that its texts were
    // really measured.
    EXPECT_GT(sheet.GetColWidth(0, false), 5 * 256);
    EXPECT_LT(sheet.GetColWidth(0, false), 10 * 256);
}

} // namespace
} // namespace sheet
