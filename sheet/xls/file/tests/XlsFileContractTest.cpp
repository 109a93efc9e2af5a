// The workbook contract run against the binary file object, for the areas it carries; the cases
// of the areas it does not carry yet are skipped, each naming its area.
#include "sheet/formula/tests/WorkbookContract.h"

#include <cstring>

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/xls/file/XlsFile.h"

namespace sheet {

template <> struct TContractWorkbook<TXlsFile> {
    static std::unique_ptr<TExcelFile> New(bool allowOverwrite) { return std::make_unique<TXlsFile>(allowOverwrite); }
    static const char *SkipReason(const char *testName) {
        static const struct {
            const char *Test, *Area;
        } notCarried[] = {
            {"NewWorkbooksAndTheOperationsThatNeedOne", "file object: a workbook of no sheets (adapter error 5 for SheetCount 0)"},
            {"SheetsByIndexAndName", "sheet views: zoom (ActiveSheetZoom), and the selection of a sheet made active"},
            {"InsertingAndRemovingSheets", "recalculation of single cells (RecalcCell)"},
            {"WindowOptionBits", "sheet window options (RightToLeftSheet, the option mask)"},
            {"CellValuesOfEveryKind", "cell values: the format index read back for a cell written with format -1"},
            {"TypedTextBecomesTheValueItReads", "typed text: error texts such as #N/A stay texts"},
            {"VisibleFormatPrefersCellThenRowThenColumn", "column formats (ApplyColFormat)"},
            {"NamedStyles", "named styles (StyleCount)"},
            {"MergedRangesAbsorbWhatTheyMeet", "merged cells (MergeCells)"},
            {"RowHeightsHiddenRowsAndDefaults", "row options (RowCustomHeightFlag)"},
            {"ScalesAndScreenScalingKeepTheirRanges", "headings (RowHeadingWidth)"},
            {"KeepTogetherLevelsOnlyRiseUnlessForced", "column keep-together levels (HasColsKeptTogether)"},
            {"PageBreaksAndPageSetup", "page breaks (InsertRowPageBreak)"},
            {"OutlineNodesFollowTheSummarySide", "outlines (StoreRowOutlineLevel)"},
            {"SelectionPanesAndAutofilter", "selection and panes (SelectRanges)"},
            {"RecalcModeIsSetBeforeAnyFile", "file object: a workbook of no sheets (adapter error 5 for SheetCount 0)"},
            {"FormulasRecalculateOnRequest", "recalculation of single cells (RecalcCell)"},
            {"ProtectionAndPropertySettings", "write-access user of new files, dates (SetCreationDateIsSet)"},
            {"DocumentProperties", "document properties (SetStandardDocumentProperty)"},
            {"HeaderFooterSections", "header and footer texts (SplitHeaderFooter)"},
            {"SplitAndFrozenWindowsReplaceEachOther", "split and frozen windows (SplitWindowPosition)"},
            {"TabSeparatedTextWithAnUnknownExtensionReadsAsText", "opening text files by content (format detection)"},
            {"WritingAFileThatExistsNeedsAllowOverwrite", "opening text files by content (format detection)"},
            {"PaletteEntriesAndTheColoursThatUseThem", "palette (PaletteColor)"},
            {"ThemeColoursAndFonts", "theme (ThemeColorDefinition)"},
            {"CommentsByRowPositionAndCell", "comments (WriteCommentAtCell)"},
            {"DataValidationsCoverTheirRanges", "data validation (AddDataValidation)"},
            {"ConditionalFormatsByIndex", "conditional formats (ConditionalFormatCount)"},
            {"PageSetupRecordsAndSheetViews", "page setup (SetPageHeader)"},
            {"AutofitMarksAndSubtotalNames", "autofit marks (SetRowAutofitMark)"},
            {"ShortFormsAnswerAsTheOperationsTheyComplete", "drawing objects (ObjectCount)"},
        };
        for (const auto &n : notCarried)
            if (std::strcmp(n.Test, testName) == 0)
                return n.Area;
        return nullptr;
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Xls, WorkbookContractTest, ::testing::Types<TXlsFile>);

} // namespace sheet
