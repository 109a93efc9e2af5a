// The light workbook of the formula tests, kept in memory (the product's workbook is TXlsFile):
// sparse columns walked in bulk, formula cells calculated on read, formats and fonts, row and column
// records, merged cells, page setup, protection settings, hyperlinks, panes, autofilters, names,
// tables, external sheets, delimited-text files and a recalculation that scopes the caches. Clones
// share its model.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/formats/records/ZvFormat.h"

namespace sheet {

// Answers the TExcelFile interface from one shared model, FModel, without a file or a drawing
// layer. Calls that name no sheet work on Active(), calls with a sheet number go through the
// 1-based sheet list. A cell sits in its column's arrays, and a formula cell keeps its tokens and
// last result beside it, dated by a stamp that the model advances when results go out of date.
// Reads for calculation take a calcState and calculate what they meet, while a recalculation first
// spreads independent cells over threads and then finishes each sheet in order. Read counts and
// unsupported formulas belong to the object, not to the shared model.
class TMemoryWorkbook : public TExcelFile {
public:
    // Both parameters have defaults, so without explicit a bare integer would convert silently
    // into a workbook wherever one is expected.
    explicit TMemoryWorkbook(int sheetCount = 1, bool allowOverwritingFiles = false);
    // FModel is a shared pointer, so destroying one workbook frees the sheets only when no clone
    // still holds the model.
    ~TMemoryWorkbook() override;
    using TExcelFile::CellFormatIndex;
    using TExcelFile::ColCountOnSheet;
    using TExcelFile::CreateEmptyWorkbook;
    using TExcelFile::DefaultColWidth;
    using TExcelFile::DefaultFont;
    using TExcelFile::InsertSheetCopies;
    using TExcelFile::ReadCell;
    using TExcelFile::ReadCellByPosition;
    using TExcelFile::ParseTextToCellValue;
    using TExcelFile::StyleFormatByName;
    using TExcelFile::WriteCellFromText;
    using TExcelFile::ReadCellAsDisplayText;
    using TExcelFile::ReadCellOnSheet;
    using TExcelFile::ReadWorkbookFile;
    using TExcelFile::ReadWorkbookStream;
    using TExcelFile::RemoveSheets;
    using TExcelFile::RowHeight;
    using TExcelFile::ColWidth;
    using TExcelFile::SheetIndexByName;
    using TExcelFile::StoreRowOutlineLevel;
    using TExcelFile::WriteWorkbookFile;
    using TExcelFile::WriteWorkbookStream;
    using TExcelFile::ApplyRowFormat;
    using TExcelFile::ApplyColFormat;
    using TExcelFile::InsertRowPageBreak;
    using TExcelFile::InsertColPageBreak;
    using TExcelFile::PaletteColor;
    using TExcelFile::NearestPaletteIndex;
    using TExcelFile::PaletteVersion;
    using TExcelFile::WriteCommentAtCell;
    using TExcelFile::DataValidationAtCell;
    using TExcelFile::AutofitRowHeights;
    using TExcelFile::SetImageData;
    using TExcelFile::PlaceImage;
    using TExcelFile::ObjectPropertiesAt;
    using TExcelFile::DeleteObjectByPath;
    using TExcelFile::AddAutoShapeAt;
    using TExcelFile::InsertCopiesOfRange;
    using TExcelFile::RemoveRangeShifting;

    // Building the workbook (sheets, rows and columns 1-based).
    void AddSheet(std::u16string name);
    // The other value setters end here: SetNumber and SetText only wrap their argument in a
    // TCellValue first. It takes no format index, unlike the WriteCell family, which passes one
    // along with the value.
    void SetCell(int sheet, int row, int col, const TCellValue &value);
    void SetNumber(int sheet, int row, int col, double x) { SetCell(sheet, row, col, TCellValue::FromNumber(x)); }
    // The text is taken by value and moved into the cell value, so a caller that passes a
    // temporary pays for no copy.
    void SetText(int sheet, int row, int col, std::u16string text) {
        SetCell(sheet, row, col, TCellValue::FromString(std::move(text)));
    }
    // What a formula cell works from is a parsed token list (see TFormulaState), so the text is
    // only the way in; later reads calculate from the tokens and do not parse again.
    void SetFormula(int sheet, int row, int col, const std::u16string &text);
    // Formats (index 0 is the Normal style) and column widths in 1/256 of a character.
    void SetCellFormat(int sheet, int row, int col, int formatIndex);
    // A column ten characters wide is given as 2560, since 10 * 256 = 2560.
    void SetColumnWidth(int sheet, int col, int width);
    void SetRowHidden(int sheet, int row, bool hidden);
    void SetColHidden(int sheet, int col, bool hidden);
    // A name over a formula text ("=Sheet1!$A$1:$A$3"); scope 0 is the workbook.
    int AddNamedFormula(const std::u16string &name, int scopeSheet, const std::u16string &formulaText);
    // The table is owned jointly by the caller and the model. It goes into one list for the whole
    // workbook, with the sheet number beside it, so TableCount counts across sheets while
    // ActiveSheetTableCount has to pick out the entries of one sheet.
    void AddTable(int sheet, std::shared_ptr<TFormulaTable> table);
    // Only the pointer is kept: the linked book is not owned and has to outlive each calculation
    // that may reach it. Linking the same file name again replaces the earlier pointer. The entry
    // is in the model, so clones see it too.
    void LinkWorkbook(std::u16string fileName, TExcelFile *book) { FModel->Linked[std::move(fileName)] = book; }
    void SetFileName(std::u16string name) { FModel->FileName = std::move(name); }
    void SetR1C1(bool value) { FModel->R1C1 = value; }
    // The names form a set, so registering one twice changes nothing.
    void RegisterUserFunction(const std::u16string &name) { FModel->UserFunctions.insert(name); }
    // A what-if table over range (its formula in the row above and the column left of it); every
    // cell of the range gets the TABLE formula.
    void SetDataTable(int sheet, TXlsCellRange range, TCellAddress rowInput, TCellAddress colInput);
    // The last three parameters are outputs that describe the what-if table holding the cell; they
    // mean something only when the result is true.
    bool DataTableAt(int sheet, int row, int col, TXlsCellRange &range, TCellAddress &rowInput,
                     TCellAddress &colInput) override;

    // Calculation.
    TCellValue GetCell(int sheet, int row, int col); // calculates a formula cell when needed
    // Has no force argument and is a separate overload from the virtual Recalc(bool) further down;
    // RecalcAllSheets comes straight here.
    void Recalc();
    // Threads a recalculation may use for cells that no pending cell feeds: 1 calculates in reading
    // order alone, 0 (the default) one per hardware thread of the machine. Not stored in files.
    void SetRecalcThreadCount(int threads) { FModel->RecalcThreads = threads < 0 ? 0 : threads; }
    // The setter above stores any negative count as 0, so a request for -3 threads is the same as
    // the default of one per hardware thread. The stored setting is therefore 0 or more.
    int RecalcThreadCount() const;
    // Evaluates a formula text as if it stood in the cell (0-based row and column are derived).
    TFormulaValue Evaluate(const std::u16string &text, int sheet, int row, int col, bool arrayFormula = false);
    // A counter of this object, not of the model, so each clone counts its own reads. Reads on a
    // thread that has calculation caches for this workbook are counted in those caches instead,
    // see CountCellReads.
    long long CellReads = 0;
    // Pairs of kind and formula text, in the order AddUnsupportedFormula received them. Like
    // CellReads it belongs to this object, so a clone gathers its own list.
    std::vector<std::pair<int, std::u16string>> Unsupported;

    // The workbook API.
    int LastSavedByVersion() override { return FModel->LastSavedByVersion; }
    bool StandardRelationshipIds() override { return FModel->StandardRelationshipIds; }
    void SetStandardRelationshipIds(bool value) override { FModel->StandardRelationshipIds = value; }
    int XlsxWriterOption() override { return FModel->XlsxWriterOption; }
    void SetXlsxWriterOption(int value) override { FModel->XlsxWriterOption = value; }
    bool StrictXml() override { return FModel->StrictXml; }
    void SetStrictXml(bool value) override { FModel->StrictXml = value; }
    // Writes the same field as SetFileName, which is the test-side name for it, and
    // CurrentFileName reads it back.
    void SetCurrentFileName(std::u16string name) override { FModel->FileName = std::move(name); }
    bool TemplateFileFlag() override { return FModel->TemplateFile; }
    void SetTemplateFileFlag(bool value) override { FModel->TemplateFile = value; }
    // A workbook without sheets answers 0 although the stored number may still be 1. Callers that
    // pass the result on, such as RowCount, then hand 0 to the sheet functions, which number
    // sheets from 1.
    int ActiveSheet() override { return FModel->Sheets.empty() ? 0 : FModel->ActiveSheet; }
    void SetActiveSheet(int sheet) override;
    std::u16string ActiveSheetByName() override { return ActiveSheetName(); }
    // The lookup is asked to raise for an unknown name, so SetActiveSheet is not reached with a
    // number that stands for "not found".
    void SetActiveSheetByName(std::u16string_view name) override { SetActiveSheet(SheetIndexByName(name, true)); }
    int VeryHiddenSheetCount() override;
    std::u16string ActiveSheetName() override { return Active().Name; }
    void RenameActiveSheet(std::u16string name) override { Active().Name = std::move(name); }
    std::u16string ActiveSheetCodeName() override { return Active().Settings.CodeName; }
    void SetActiveSheetCodeName(std::u16string name) override { Active().Settings.CodeName = std::move(name); }
    int ActiveSheetOutlineSettings() override { return Active().Settings.OutlineSettings; }
    int ActiveSheetVisibility() override { return Active().Settings.Visibility; }
    void SetActiveSheetVisibility(int value) override { Active().Settings.Visibility = value; }
    int ActiveSheetZoom() override { return Active().Settings.Zoom; }
    void SetActiveSheetZoom(int percent) override { Active().Settings.Zoom = percent; }
    int FirstVisibleSheetTab() override { return FModel->FirstVisibleTab; }
    void SetFirstVisibleSheetTab(int sheet) override;
    TExcelColor ActiveSheetTabColor() override { return Active().Settings.TabColor; }
    void SetActiveSheetTabColor(TExcelColor color) override { Active().Settings.TabColor = color; }
    // This and the other view switches are single bits of one integer, WindowOptions. The getters
    // test the bit and the setters go through SetWindowBit, which leaves the neighbouring bits as
    // they were.
    bool RightToLeftSheet() override { return (SheetWindowOptions() & swoRightToLeft) != 0; }
    void SetRightToLeftSheet(bool value) override { SetWindowBit(swoRightToLeft, value); }
    bool ShowGridLines() override { return (SheetWindowOptions() & swoShowGridLines) != 0; }
    void SetShowGridLines(bool value) override { SetWindowBit(swoShowGridLines, value); }
    bool ShowRowAndColumnHeaders() override { return (SheetWindowOptions() & swoShowHeaders) != 0; }
    void SetShowRowAndColumnHeaders(bool value) override { SetWindowBit(swoShowHeaders, value); }
    bool ShowFormulaText() override { return (SheetWindowOptions() & swoShowFormulas) != 0; }
    void SetShowFormulaText(bool value) override { SetWindowBit(swoShowFormulas, value); }
    TExcelColor GridLineColor() override;
    void SetGridLineColor(TExcelColor color) override;
    bool HideZeroValues() override;
    // The stored bit has the opposite sense: it says that zeros are shown. Hiding them clears
    // swoShowZeros, hence the negation; passing value on unchanged would turn the switch round.
    void SetHideZeroValues(bool value) override { SetWindowBit(swoShowZeros, !value); }
    int ActiveSheetKind() override { return Active().Settings.Kind; }
    // The mask keeps bits that are not view options out of the answer, and SetWindowBit starts
    // from this masked number, not from the raw field.
    int SheetWindowOptions() override { return Active().Settings.WindowOptions & SheetWindowOptionsMask; }
    void SetSheetWindowOptions(int bits) override;
    int WorkbookWindowOptions() override { return FModel->WorkbookWindowOptions & WorkbookWindowOptionsMask; }
    void SetWorkbookWindowOptions(int bits) override;
    // Breaks are kept in a set, so a row given a break twice still counts once.
    int HorizontalPageBreakCount() override { return static_cast<int>(Active().RowBreaks.size()); }
    int VerticalPageBreakCount() override { return static_cast<int>(Active().ColBreaks.size()); }
    bool OptionFlagD() override { return FModel->OptionFlagD; }
    void SetOptionFlagD(bool value) override { FModel->OptionFlagD = value; }
    bool OptionFlagE() override { return FModel->OptionFlagE; }
    void SetOptionFlagE(bool value) override { FModel->OptionFlagE = value; }
    int FormatCount() override { return static_cast<int>(FModel->Formats.size()); }
    int FontCount() override { return static_cast<int>(FModel->Fonts.size()); }
    // Read from the format record at index 0, while DefaultFont reads the separate font list at
    // index 0. The two are different copies, so a change to one does not show in the other by
    // itself. Both lists must hold at least one entry before either is called, as neither access
    // is checked.
    TZvFont NormalStyleFont() override { return FModel->Formats[0].Font; }
    TZvFont DefaultFont() override { return FModel->Fonts[0]; }
    int ConditionalFormatCount() override { return static_cast<int>(Active().ConditionalFormats.size()); }
    // The Normal style is format 0 and is not in the Styles list, so one is added: with three
    // named styles the answer is 4. Indexes into Styles have to be shifted for the same reason.
    int StyleCount() override { return static_cast<int>(FModel->Styles.size()) + 1; }
    int MergedCellCount() override { return static_cast<int>(Active().Merged.size()); }
    int RowCount() override { return RowCountOnSheet(ActiveSheet()); }
    // Counts columns that carry only formatting as well; ColCountCells below passes false and
    // leaves those out.
    int ColCount() override { return ColCountOnSheet(ActiveSheet(), true); }
    int ColCountWithFormats() override;
    int ColCountCells() override { return ColCountOnSheet(ActiveSheet(), false); }
    int DefaultRowHeight() override { return Active().Settings.DefaultRowHeight; }
    void SetDefaultRowHeight(int value) override;
    // Bit 1 means "not automatic", so the test is for zero. With options 0, the initial value,
    // heights are automatic; with 3 they are fixed and the default row is hidden, since
    // DefaultRowHidden reads bit 2.
    bool DefaultRowHeightAutomatic() override { return (Active().Settings.DefaultRowOptions & 1) == 0; }
    void SetDefaultRowHeightAutomatic(bool value) override;
    bool DefaultRowHidden() override { return (Active().Settings.DefaultRowOptions & 2) != 0; }
    void SetDefaultRowHidden(bool value) override;
    int DefaultColWidth() override;
    void SetDefaultColWidth(int value) override { Active().Settings.DefaultColWidth = value; }
    std::u16string PageHeader() override { return Active().Settings.HeaderFooter.DefaultHeader; }
    void SetPageHeader(std::u16string text) override { Active().Settings.HeaderFooter.SetDefaultHeader(std::move(text)); }
    std::u16string PageFooter() override { return Active().Settings.HeaderFooter.DefaultFooter; }
    void SetPageFooter(std::u16string text) override { Active().Settings.HeaderFooter.SetDefaultFooter(std::move(text)); }
    bool PrintGridLines() override { return Active().Settings.PrintGridLines; }
    void SetPrintGridLines(bool value) override { Active().Settings.PrintGridLines = value; }
    bool PrintRowColumnHeadings() override { return Active().Settings.PrintHeadings; }
    void SetPrintRowColumnHeadings(bool value) override { Active().Settings.PrintHeadings = value; }
    bool PrintCenterHorizontally() override { return Active().Settings.CenterHorizontally; }
    void SetPrintCenterHorizontally(bool value) override { Active().Settings.CenterHorizontally = value; }
    bool PrintCenterVertically() override { return Active().Settings.CenterVertically; }
    void SetPrintCenterVertically(bool value) override { Active().Settings.CenterVertically = value; }
    bool PrintFitToPages() override { return Active().Settings.FitToPages; }
    void SetPrintFitToPages(bool value) override { Active().Settings.FitToPages = value; }
    int PrintCopies() override { return Active().Settings.Copies; }
    void SetPrintCopies(int value) override { Active().Settings.Copies = value; }
    // A resolution that was not set is stored as 0 and reads as 100; a negative one reads as 100
    // too. The stored number stays as it is, so code that needs to know whether one was set must
    // look at the field.
    int PrintXResolution() override { return Active().Settings.XResolution > 0 ? Active().Settings.XResolution : 100; }
    void SetPrintXResolution(int value) override { Active().Settings.XResolution = value; }
    int PrintYResolution() override { return Active().Settings.YResolution > 0 ? Active().Settings.YResolution : 100; }
    void SetPrintYResolution(int value) override { Active().Settings.YResolution = value; }
    int PrintOptions() override { return Active().Settings.PrintOptions; }
    void SetPrintOptions(int value) override { Active().Settings.PrintOptions = value; }
    int PrintOrientation() override { return Active().Settings.Orientation; }
    void SetPrintOrientation(int value) override { Active().Settings.Orientation = value; }
    int PrintScale() override { return Active().Settings.Scale; }
    void SetPrintScale(int value) override { Active().Settings.Scale = value; }
    // The number comes back through the parameter as a nullable integer, because "no first page
    // number given" has to be told apart from every real number, 0 included.
    void PrintFirstPageNumber(NullableInt32 &value) override { value = Active().Settings.FirstPageNumber; }
    void SetPrintFirstPageNumber(NullableInt32 value) override { Active().Settings.FirstPageNumber = value; }
    int PrintPagesWide() override { return Active().Settings.PagesWide; }
    void SetPrintPagesWide(int value) override { Active().Settings.PagesWide = value; }
    int PrintPagesTall() override { return Active().Settings.PagesTall; }
    void SetPrintPagesTall(int value) override { Active().Settings.PagesTall = value; }
    int PrintPaperSize() override { return Active().Settings.PaperSize; }
    void SetPrintPaperSize(int value) override { Active().Settings.PaperSize = value; }
    // Images and objects need the drawing layer, which is not kept here. A count of 0 lets loops
    // over images or objects end at once and not run into the calls that raise an error.
    int ImageCount() override { return 0; }
    int ObjectCount() override { return 0; }
    int DataValidationCount() override { return static_cast<int>(Active().Validations.size()); }
    int HyperlinkCount() override { return static_cast<int>(Active().Hyperlinks.size()); }
    bool RowSummaryBelowDetail() override { return Active().Settings.SummaryBelow; }
    void SetRowSummaryBelowDetail(bool value) override { Active().Settings.SummaryBelow = value; }
    bool ColSummaryRightOfDetail() override { return Active().Settings.SummaryRight; }
    void SetColSummaryRightOfDetail(bool value) override { Active().Settings.SummaryRight = value; }
    bool ApplyOutlineStyles() override { return Active().Settings.ApplyStyles; }
    void SetApplyOutlineStyles(bool value) override { Active().Settings.ApplyStyles = value; }
    // Decided by the reservation password, the same secret text whose user is kept as
    // ReservationUser.
    bool HasOpenPassword() override { return !FModel->ReservationPassword.IsEmpty(); }
    bool IsRecommendedReadOnly() override { return FModel->ReadOnlyRecommended; }
    void SetRecommendedReadOnly(bool value) override { FModel->ReadOnlyRecommended = value; }
    // Both parts are needed. A password stored while the protection options are 0 protects
    // nothing, so the answer is then false.
    bool WorkbookProtectedWithPassword() override {
        return !FModel->WorkbookPassword.IsEmpty() && FModel->WorkbookProtection != 0;
    }
    int WorkbookProtectionOptions() override { return FModel->WorkbookProtection; }
    // Only bits 0x0001 and 0x0100 are kept: 0x0103 is stored as 0x0101 and 0x00FE as 0.
    // WorkbookProtectedWithPassword compares the stored number with 0, so a stray bit let through
    // here would make an unprotected book look protected.
    void SetWorkbookProtectionOptions(int value) override { FModel->WorkbookProtection = value & 0x0101; }
    // The same two-part rule as for the workbook: a password counts only while sharing with track
    // changes is switched on.
    bool SharedWorkbookProtectedWithPassword() override {
        return !FModel->SharedPassword.IsEmpty() && FModel->SharedProtection.SharingWithTrackChanges;
    }
    TSharedWorkbookProtectionOptions SharedWorkbookProtectionOptions() override { return FModel->SharedProtection; }
    void SetSharedWorkbookProtectionOptions(TSharedWorkbookProtectionOptions value) override {
        FModel->SharedProtection = value;
    }
    // Looks at the password alone. The protection options are a separate record and do not enter
    // into the answer, unlike in the two workbook-level tests above.
    bool ActiveSheetHasPassword() override { return !Active().Settings.Password.IsEmpty(); }
    void ActiveSheetProtectionOptions(TSheetProtectionOptions &options) override {
        options = Active().Settings.Protection;
    }
    void SetActiveSheetProtectionOptions(const TSheetProtectionOptions &options) override {
        Active().Settings.Protection = options;
    }
    std::u16string WriteAccessUser() override { return FModel->WriteAccessUser; }
    void SetWriteAccessUser(std::u16string user) override { FModel->WriteAccessUser = std::move(user); }
    bool CreationDateIsSet() override { return FModel->CreationDateSet; }
    void SetCreationDateIsSet(bool value) override { FModel->CreationDateSet = value; }
    bool LastSaveDateIsSet() override { return FModel->LastSaveDateSet; }
    void SetLastSaveDateIsSet(bool value) override { FModel->LastSaveDateSet = value; }
    int ActiveSheetChartCount() override { return 0; }
    // No charts are kept, so each request gives a null pointer, in step with ActiveSheetChartCount
    // being 0. A caller must test the pointer before using it.
    std::shared_ptr<TXlsBaseChart> GetChart(int, std::u16string_view) override { return nullptr; }
    void SetDates1904(bool value) override;
    void SetR1C1ReferenceMode(bool value) override { FModel->R1C1 = value; }
    bool SaveExternalLinkValues() override { return FModel->SaveExternalLinkValues; }
    void SetSaveExternalLinkValues(bool value) override { FModel->SaveExternalLinkValues = value; }
    bool PrecisionAsDisplayed() override { return FModel->PrecisionAsDisplayed; }
    void SetPrecisionAsDisplayed(bool value) override { FModel->PrecisionAsDisplayed = value; }
    int CalcThreadCount() override { return FModel->CalcThreadCount; }
    void SetCalcThreadCount(int value) override { FModel->CalcThreadCount = value; }
    bool ForceFullCalculation() override { return FModel->ForceFullCalculation; }
    void SetForceFullCalculation(bool value) override { FModel->ForceFullCalculation = value; }
    bool RecalcOnLoadFlag() override { return FModel->RecalcOnLoad; }
    int WorkbookIntegerSetting() override { return FModel->WorkbookIntegerSetting; }
    void SetWorkbookIntegerSetting(int value) override { FModel->WorkbookIntegerSetting = value; }
    bool IterativeCalculation() override { return FModel->Iterative; }
    void SetIterativeCalculation(bool value) override { FModel->Iterative = value; }
    int MaxIterations() override { return FModel->MaxIterations; }
    void SetMaxIterations(int value) override { FModel->MaxIterations = value; }
    double MaxIterationChange() override { return FModel->MaxIterationChange; }
    void SetMaxIterationChange(double value) override { FModel->MaxIterationChange = value; }
    bool CompressPictures() override { return FModel->CompressPictures; }
    void SetCompressPictures(bool value) override { FModel->CompressPictures = value; }
    bool CompatibilityCheck() override { return FModel->CompatibilityCheck; }
    void SetCompatibilityCheck(bool value) override { FModel->CompatibilityCheck = value; }
    bool GetWriteCheckCompatibility() override { return FModel->WriteCheckCompatibility; }
    void EnableWriteCheckCompatibility() override { FModel->WriteCheckCompatibility = true; }
    // False whatever policy is stored: SetFullCalcOnLoadPolicy keeps its number so that it can be
    // read back, and this answer does not depend on it.
    bool FullCalcOnLoad() override { return false; }
    int GetFullCalcOnLoadPolicy() override { return FModel->FullCalcOnLoadPolicy; }
    void SetFullCalcOnLoadPolicy(int value) override { FModel->FullCalcOnLoadPolicy = value; }
    bool WorkbookModifiedFlag() override { return FModel->Modified; }
    void MarkWorkbookModifiedFlag(bool value) override { FModel->Modified = value; }
    bool BackupFile() override { return FModel->BackupFile; }
    void SetBackupFile(bool value) override { FModel->BackupFile = value; }
    int CalcModeValue() override { return FModel->CalcMode; }
    void SetCalcModeValue(int value) override { FModel->CalcMode = value; }
    int RecalcMode() override { return FModel->RecalcMode; }
    void SetRecalcMode(int mode) override;
    int RecalcVersion() override { return FModel->RecalcVersion; }
    void SetRecalcVersion(int value) override { FModel->RecalcVersion = value; }
    bool NeedsRecalc() override { return FModel->NeedsRecalc; }
    bool MarkNeedsRecalc(bool value) override;
    int ExternalBookCount() override;
    int LoadedFileFormat() override { return FModel->LoadedFileFormat; }
    double ColWidthScale() override { return FModel->ColWidthScale; }
    // Accepts only numbers strictly between 0 and 2, and silently keeps the former scale for
    // anything else: 1.99 is taken, 0, 2 and negative values are not. NaN fails both comparisons
    // and is ignored as well. A caller that needs to know whether its value was taken has to read
    // it back.
    void SetColWidthScale(double value) override {
        if (value > 0 && value < 2)
            FModel->ColWidthScale = value;
    }
    double RowHeightScale() override { return FModel->RowHeightScale; }
    // Same open interval from 0 to 2 as for the column scale, with the same silent refusal, so a
    // later multiplication by the scale cannot give zero or negative heights.
    void SetRowHeightScale(double value) override {
        if (value > 0 && value < 2)
            FModel->RowHeightScale = value;
    }
    int LayoutValueC() override { return FModel->LayoutValueC; }
    void SetLayoutValueC(int value) override { FModel->LayoutValueC = value; }
    int LayoutValueD() override { return FModel->LayoutValueD; }
    void SetLayoutValueD(int value) override { FModel->LayoutValueD = value; }
    bool LayoutOptionE() override { return FModel->LayoutOptionE; }
    void SetLayoutOptionE(bool value) override { FModel->LayoutOptionE = value; }
    int RowHeadingWidth() override { return FModel->RowHeadingWidth; }
    void SetRowHeadingWidth(int value) override { FModel->RowHeadingWidth = value; }
    int ColHeadingHeight() override { return FModel->ColHeadingHeight; }
    void SetColHeadingHeight(int value) override { FModel->ColHeadingHeight = value; }
    int ScreenScaling() override { return FModel->ScreenScaling; }
    // The range check comes before the assignment, so a percentage that it refuses by raising does
    // not reach the model. The ends 100 and 500 are passed as the limits, and zpScreenScaling
    // names the parameter in the check.
    void SetScreenScaling(int percent) override {
        EnsureInRange(percent, 100, 500, zpScreenScaling);
        FModel->ScreenScaling = percent;
    }
    int TableStyleCount() override { return 0; }
    // Counts the tables of the whole workbook, not those of the active sheet.
    int TableCount() override { return static_cast<int>(FModel->Tables.size()); }
    int ActiveSheetTableCount() override;
    int CustomDataStorageCount() override { return 0; }
    int SheetCountOfModel() override { return SheetCount(); }
    std::u16string FormatStringOfFormat(int formatIndex) override { return FormatAt(formatIndex).Format; }
    void SetRowOutlineCollapsedFlag(int row, bool collapsed) override;
    void SetOpenPassword(std::u16string_view password, bool readOnlyRecommended, std::u16string user) override;
    void ProtectWorkbook(std::u16string_view password, int options) override;
    void ProtectSharedWorkbook(std::u16string_view password, TSharedWorkbookProtectionOptions options) override;
    void ProtectActiveSheet(std::u16string_view password, const TSheetProtectionOptions &options) override;
    int ProtectedRangeCount() override { return static_cast<int>(Active().ProtectedRanges.size()); }
    TProtectedRange ProtectedRange(int index) override;
    // Appended at the end without being compared with the ranges already there, so the same range
    // can be present twice and is then counted twice.
    void AddProtectedRange(const TProtectedRange &range) override { Active().ProtectedRanges.push_back(range); }
    void DeleteProtectedRange(int index) override;
    void ClearProtectedRanges() override { Active().ProtectedRanges.clear(); }
    // Both property calls share one store, so an identifier gives the same text through either of
    // them.
    std::u16string DocumentPropertyById(int propertyId) override { return StandardDocumentProperty(propertyId); }
    std::u16string StandardDocumentProperty(int propertyId) override;
    void SetStandardDocumentProperty(int propertyId, std::u16string text) override;
    TDocumentCustomProperty CustomDocumentProperty(std::u16string_view name) override;
    void SetCustomDocumentProperty(const TDocumentCustomProperty &property) override;
    std::vector<std::u16string> CustomDocumentPropertyNames() override;
    void ReloadDocumentProperties() override {} // kept in memory: nothing to read again
    // Puts all stored results out of date in one step, without visiting a cell: each formula
    // result carries the stamp it was calculated under, and after this increment the older ones no
    // longer match. The stamp is in the model, so the step holds for clones as well.
    void PrepareSheetsForRecalc() override { ++FModel->Stamp; }
    bool OriginalFileBytes(TBytes &bytes) override;
    // Tests for the presence of the array, not for its length: an empty array that was set still
    // counts as having original bytes.
    bool HasOriginalFileBytes() override { return FModel->OriginalBytes != nullptr; }
    // Replaces and frees any earlier array. The bytes are moved in, so a caller that gives up its
    // array pays for no second copy.
    void SetOriginalFileBytes(TBytes bytes) override { FModel->OriginalBytes = std::make_unique<TBytes>(std::move(bytes)); }
    void CreateEmptyWorkbook(int sheetCount, TExcelFileFormat version) override;
    void ReadWorkbookFile(const std::u16string &fileName, int fileFormat, char16_t delimiter, int firstRow,
                          int firstCol, const std::vector<int> *columnFormats, int textImportOption,
                          const TEncoding *encoding, bool detectByteOrderMarks) override;
    void ReadWorkbookStream(TStream &stream, int fileFormat, char16_t delimiter, int firstRow, int firstCol,
                            const std::vector<int> *columnFormats, int textImportOption, const TEncoding *encoding,
                            bool detectByteOrderMarks) override;
    void ImportText(std::u16string_view text, char16_t delimiter, int firstRow, int firstCol,
                    const std::vector<int> *columnFormats) override;
    void WriteWorkbookFile(const std::u16string &fileName, int fileFormat, const TEncoding *encoding,
                           char16_t delimiter) override;
    void WriteWorkbookStream(TStream &stream, int fileFormat, const TEncoding *encoding, char16_t delimiter) override;
    std::u16string ExportText(char16_t delimiter) override;
    int SheetVisibilityAt(int sheet) override { return SheetData(sheet).Settings.Visibility; }
    // The sheets may come from another workbook, given as source. Format numbers, names and tables
    // are positions in their own workbook's lists, so a copy across books has to translate them;
    // TSheetCopy and PasteSheet carry that work.
    void InsertSheetCopies(int sourceSheet, int insertBefore, int count, TExcelFile *source) override;
    void ClearActiveSheet() override;
    void RemoveSheets(int sheet, int count) override;
    bool SheetHasSelection(int sheet) override { return SheetData(sheet).Selected; }
    // Selection is a flag on each sheet and separate from the active sheet: selecting one sheet
    // neither activates it nor clears the flag on the others. SheetData checks the number first.
    void SelectSheet(int sheet, bool selected) override { SheetData(sheet).Selected = selected; }
    int SheetKindAt(int sheet) override { return SheetData(sheet).Settings.Kind; }
    bool HasRowPageBreak(int row) override { return Active().RowBreaks.count(row) != 0; }
    bool HasColPageBreak(int col) override { return Active().ColBreaks.count(col) != 0; }
    void InsertRowPageBreak(int row, int option) override;
    void InsertColPageBreak(int col, int option) override;
    // Erasing a row that has no break does nothing, so a caller needs no test beforehand.
    void DeleteRowPageBreak(int row) override { Active().RowBreaks.erase(row); }
    void DeleteColPageBreak(int col) override { Active().ColBreaks.erase(col); }
    void ClearPageBreaks() override;
    void KeepRowsTogether(int firstRow, int lastRow, bool force, int level) override;
    void KeepColsTogether(int firstCol, int lastCol, bool force, int level) override;
    int RowKeepTogetherLevel(int row) override;
    int ColKeepTogetherLevel(int col) override;
    bool HasRowsKeptTogether() override;
    bool HasColsKeptTogether() override;
    void WriteRowKeepLevelsToColumn(int col, int formatIndex) override;
    void WriteColKeepLevelsToRow(int row, int formatIndex) override;
    // The value is the result and the cell's format comes back through formatIndex, so one call
    // serves both.
    TCellValue ReadCell(int row, int col, int &formatIndex) override;
    TCellValue ReadCellOnSheet(int sheet, int row, int col, int &formatIndex) override;
    // position counts the cells that the row stores, not the columns of the sheet, so a caller can
    // go through a sparse row without touching its gaps.
    TCellValue ReadCellByPosition(int sheet, int row, int position, int &formatIndex) override;
    void WriteCellValue(int row, int col, int formatIndex, const TCellValue &value) override;
    void WriteCellText(int row, int col, int formatIndex, std::u16string text) override;
    void WriteCellRichText(int row, int col, int formatIndex, const TRichString &text) override;
    void WriteCellNumber(int row, int col, int formatIndex, double number) override;
    void WriteCellDateTime(int row, int col, int formatIndex, double dateTime) override;
    void WriteCellInteger(int row, int col, int formatIndex, std::int32_t value) override;
    void WriteCellInt64(int row, int col, int formatIndex, std::int64_t value) override;
    void WriteCellSingle(int row, int col, int formatIndex, float value) override;
    void WriteCellValueOnSheet(int sheet, int row, int col, int formatIndex, const TCellValue &value) override;
    void WriteCellTextOnSheet(int sheet, int row, int col, int formatIndex, std::u16string text) override;
    void WriteCellNumberOnSheet(int sheet, int row, int col, int formatIndex, double number) override;
    void WriteCellIntegerOnSheet(int sheet, int row, int col, int formatIndex, std::int32_t value) override;
    // formatIndex and value are both references, because reading a text as a date or a number can
    // call for another format than the one passed in. dateFormats is a pointer and may be left out
    // as null.
    void ParseTextToCellValue(const TRichString &text, int &formatIndex, TCellValue &value,
                              const std::vector<std::u16string> *dateFormats) override;
    void WriteCellFromText(int sheet, int row, int col, int formatIndex, const TRichString &text,
                           const std::vector<std::u16string> *dateFormats) override;
    TRichString ReadCellAsDisplayText(int sheet, int row, int col, TUIColor &color, int formatIndex) override;
    TZvFormat FormatAt(int formatIndex) override;
    int AddFormat(const TZvFormat &format) override;
    void SetFormatAt(int formatIndex, const TZvFormat &format) override;
    TZvFont FontAt(int fontIndex) override;
    void SetFontAt(int fontIndex, const TZvFont &font) override;
    int AddFont(const TZvFont &font) override;
    TXlsCellRange CellMergedBounds(int row, int col) override { return CellMergedBoundsOnSheet(ActiveSheet(), row, col); }
    TXlsCellRange CellMergedBoundsOnSheet(int sheet, int row, int col) override;
    void ApplyFormatToRange(const TXlsCellRange &range, int formatIndex) override;
    // The active-sheet form. A three-argument overload with the sheet in front is declared further
    // down; leaving out the sheet there compiles and silently picks this one.
    int CellFormatIndex(int row, int col) override { return CellFormatIndexOnSheet(ActiveSheet(), row, col); }
    int CellFormatIndexOnSheet(int sheet, int row, int col) override;
    std::u16string StyleNameAt(int index) override;
    TZvFormat StyleFormatAt(int index) override;
    TZvFormat StyleFormatByName(std::u16string_view name, int level) override;
    void RenameStyle(std::u16string_view name, std::u16string newName) override;
    void StoreNamedStyle(std::u16string name, const TZvFormat &format) override;
    void DeleteStyle(std::u16string_view name) override;
    TXlsCellRange MergedRangeOfCell(int row, int col) override;
    void MergeCells(int firstRow, int firstCol, int lastRow, int lastCol) override;
    void UnmergeCells(int firstRow, int firstCol, int lastRow, int lastCol) override;
    void UnmergeAllInRange(int firstRow, int firstCol, int lastRow, int lastCol, bool whollyInside) override;
    TXlsCellRange MergedRangeAt(int index) override;
    // position is the caller's cursor: the same variable goes in again on each call, so the walk
    // keeps no state in the workbook and two walks can run side by side.
    TXlsCellRange NextMergedRange(int &position) override;
    std::vector<TXlsCellRange> MergedRangesInRange(const TXlsCellRange &range) override;
    int ColCountOnSheet(int sheet, bool countFormatted) override;
    // A row counts as empty when it has no line record. A record that holds nothing but a height
    // or a format is enough to make the answer false. Columns follow the same rule below.
    bool RowIsEmpty(int row) override { return FindRow(Active(), row) == nullptr; }
    bool ColIsEmpty(int col) override { return FindCol(Active(), col) == nullptr; }
    int RowFormat(int row) override { return RowFormatOnSheet(ActiveSheet(), row); }
    int RowFormatOnSheet(int sheet, int row) override;
    void ApplyRowFormat(int row, int formatIndex, bool resetCells) override;
    int ColFormat(int col) override { return ColFormatOnSheet(ActiveSheet(), col); }
    int ColFormatOnSheet(int sheet, int col) override;
    void ApplyColFormat(int col, int formatIndex, bool resetCells) override;
    void ApplyColFormatRange(int firstCol, int lastCol, int formatIndex, bool resetCells) override;
    int RowOptions(int row) override;
    void StoreRowOptions(int row, int options) override;
    int ColOptions(int col) override;
    void StoreColOptions(int col, int options) override;
    int RowHeight(int row) override { return RowHeightOnSheet(ActiveSheet(), row); }
    int RowHeightOnSheet(int sheet, int row) override;
    void StoreRowHeight(int row, int height) override;
    int ColWidth(int col) override { return ColWidthOnSheet(ActiveSheet(), col); }
    int ColWidthWithHidden(int col, bool hiddenIsZero) override;
    int ColWidthOnSheet(int sheet, int col) override;
    // One column is a range from col to col, so widths have a single place where they are stored.
    void StoreColWidth(int col, int width) override { StoreColWidthRange(col, col, width); }
    void StoreColWidthRange(int firstCol, int lastCol, int width) override;
    int EffectiveDefaultRowHeight(bool useFontWhenAutomatic) override;
    bool RowHidden(int row) override { return RowHiddenOnSheet(ActiveSheet(), row); }
    void StoreRowHidden(int row, bool hidden) override;
    bool ColHidden(int col) override { return ColHiddenOnSheet(ActiveSheet(), col); }
    void StoreColHidden(int col, bool hidden) override { StoreColHiddenRange(col, col, hidden); }
    void StoreColHiddenRange(int firstCol, int lastCol, bool hidden) override;
    int RowHeightOptions(int row) override;
    bool RowCustomHeightFlag(int row, bool onlyExisting) override;
    int CellCountInRow(int row) override;
    // The counterpart of PositionInRowFromCol. Both are answered from the sorted list of columns
    // that each row keeps, which is why that list must be right after each write or removal.
    int ColFromPositionInRow(int row, int position) override;
    int PositionInRowFromCol(int row, int col) override;
    void CopyColumnBlocksFrom(TExcelFile &source, int sourceSheet, int colCount, int destFirstCol,
                              int sourceFirstCol) override;
    std::vector<TColumnBlock> ColumnBlocks(int sheet, int firstCol, int lastCol) override;
    // Works on the given text alone and touches no sheet; the three sections come back through the
    // last three parameters.
    void SplitHeaderFooter(std::u16string_view text, std::u16string &left, std::u16string &center,
                           std::u16string &right) override {
        SplitHeaderFooterText(text, left, center, right);
    }
    THyperLink HyperlinkAt(int index) override;
    void SetHyperlinkAt(int index, const THyperLink &link) override;
    TXlsCellRange HyperlinkRangeAt(int index) override;
    void SetHyperlinkRangeAt(int index, const TXlsCellRange &range) override;
    void AddHyperlink(const TXlsCellRange &range, const THyperLink &link) override;
    void DeleteHyperlink(int index) override;
    void LoopHyperLinks(const TXlsCellRange &range, bool whollyInside,
                        const std::function<void(const THyperLink &, const TXlsCellRange &)> &callback) override;
    int RowOutlineLevel(int row) override;
    void StoreRowOutlineLevel(int firstRow, int lastRow, int level) override;
    int ColOutlineLevel(int col) override;
    void StoreColOutlineLevel(int firstCol, int lastCol, int level) override;
    bool RowIsOutlineNode(int row) override;
    bool ColIsOutlineNode(int col) override;
    bool RowOutlineNodeCollapsed(int row) override;
    bool ColOutlineNodeCollapsed(int col) override;
    // Replaces the whole selection of the active sheet with a copy of the list; nothing is merged
    // with the earlier ranges.
    void SelectRanges(const std::vector<TXlsCellRange> &ranges) override { Active().Selection = ranges; }
    std::vector<TXlsCellRange> SelectedRanges() override { return Active().Selection; }
    void ScrollPane(int pane, int row, int col) override;
    TCellAddress PaneScrollPosition(int pane) override;
    void FreezePanes(const TCellAddress &cell) override;
    TCellAddress FrozenPanesCell() override;
    void SplitWindow(int x, int y) override;
    void SplitWindowPosition(int &x, int &y) override;
    void SetAutoFilter(int row, int firstCol, int lastCol) override;
    // The null range is the mark for "no filter", and HasAutoFilter tests for exactly that, so no
    // separate flag can fall out of step with the range.
    void RemoveAutoFilter() override { Active().AutoFilter = TSheet::NullRange(); }
    bool HasAutoFilter() override { return !Active().AutoFilter.IsNull(); }
    // The test for a filter comes first, so that Contains is not asked of the null range.
    bool CellHasAutoFilter(int row, int col) override { return HasAutoFilter() && Active().AutoFilter.Contains(row, col); }
    TXlsCellRange AutoFilterRange() override { return Active().AutoFilter; }
    // The virtual form that callers of the base class reach. It stands next to Recalc() without
    // arguments, and both names stay visible because both are declared in this class.
    void Recalc(bool force) override;
    void RecalcCell(int sheet, int row, int col, TCellValue &value, bool force) override;
    // Opens a run of RecalcCell calls that EndCellRecalcSeries closes. The mark is one flag in the
    // shared model and not a counter, so series do not nest: the first end closes them all, for
    // clones too.
    void BeginCellRecalcSeries() override;
    void EndCellRecalcSeries() override { FModel->InCellRecalcSeries = false; }
    // Calculates as if the text stood in A1 of the active sheet, so relative parts of the formula
    // are counted from row 1, column 1.
    TFormulaValue EvaluateFormulaText(const std::u16string &text) override {
        return Evaluate(text, ActiveSheet(), 1, 1);
    }
    TFormulaValue EvaluateFormulaAtCell(int row, int col, const std::u16string &text) override {
        return EvaluateFormulaOnSheet(ActiveSheet(), row, col, text);
    }
    TFormulaValue EvaluateFormulaOnSheet(int sheet, int row, int col, const std::u16string &text) override;
    void DataTableFormulaCells(std::vector<TCellAddress> &cells) override;
    std::u16string ExternalBookName(int index) override;
    void SetExternalBookName(int index, std::u16string fileName) override;
    void RecalcSheet(int sheet) override;
    void RecalcAllSheets() override { Recalc(); }
    TCachedFontWidth CachedFontWidth() override { return FModel->CachedFontWidth; }
    void SetCachedFontWidth(const TCachedFontWidth &record) override { FModel->CachedFontWidth = record; }
    // Hands out a borrowed pointer: the tokens stay with the cell and must not be kept across a
    // write to it. ConvertFormulaText below gives its list away as a unique_ptr instead, so that
    // one belongs to the caller.
    const TParsedTokenList *CellFormulaTokens(int sheet, int row, int col) override;
    std::unique_ptr<TParsedTokenList> ConvertFormulaText(int sheet, const std::u16string &text) override;
    int SheetCount() override { return static_cast<int>(FModel->Sheets.size()); }
    int SheetIndexByName(std::u16string_view name, bool raiseIfMissing) override;
    std::u16string SheetNameAt(int sheet) override;
    bool Dates1904() override { return FModel->Dates1904; }
    // The flag is a bool in the model, while the interface wants one of the two mode constants,
    // hence the translation.
    int R1C1ReferenceMode() override { return FModel->R1C1 ? rsR1C1 : rsA1; }
    std::u16string CurrentFileName() override { return FModel->FileName; }
    // The first of three ways to read a cell during a calculation: the full value here, a bare
    // number with error code and kind next, and a light view last. All three take calcFlag and
    // calcState, so a formula cell met on the way is calculated within the running calculation.
    TCellValue ReadCellValueForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                    int cellIndexHint) override;
    // Saves building a TCellValue for number cells. The returned number must be read together with
    // kind and errCode, since a double alone cannot say that the cell held a text, an error or
    // nothing.
    double ReadCellNumberForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                 int cellIndexHint, int &errCode, int &kind) override;
    // The view can rest on a value kept in holder, so holder has to stay alive and unchanged for
    // as long as the view is used.
    void ReadCellViewForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState, TCellView &view,
                             TCellValue &holder) override;
    int RowCountOnSheet(int sheet) override;
    int PositionInRowFromColOnSheet(int sheet, int row, int col) override;
    int ColFromPositionInRowOnSheet(int sheet, int row, int index) override;
    int CellCountInRowOnSheet(int sheet, int row) override;
    bool RowHiddenOnSheet(int sheet, int row) override;
    bool ColHiddenOnSheet(int sheet, int col) override;
    // Goes over the cells that are stored within the box and skips the gaps, which keeps a range
    // over whole columns cheap. Cells are kept by column, so the work is split into one
    // VisitColumn call for each column.
    bool VisitStoredCellsForCalc(int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                                 TCalcState *calcState, bool skipHiddenRows, bool checkStop,
                                 ICellVisitor &visitor) override;
    int NamedRangeCount() override { return static_cast<int>(FModel->Names.size()); }
    int FindNameIndexForSheet(std::u16string_view name, int sheet) override;
    int AddDefinedName(std::u16string_view name) override;
    TParsedTokenList *NamedRangeTokens(int nameIndex) override;
    std::u16string NamedRangeName(int nameIndex) override;
    int NamedRangeScope(int nameIndex) override {
        // Its own list: a test book may count names of its own.
        const int own = static_cast<int>(FModel->Names.size());
        // Indexes start at 0, and any index outside the list gives 0, the workbook scope, without
        // raising. With three names, indexes 0 to 2 are looked up, while -1 and 3 both answer 0.
        return nameIndex >= 0 && nameIndex < own ? FModel->Names[nameIndex].Scope : 0;
    }
    bool GetNamedRange(std::u16string_view name, int scopeSheet, TXls3DRange &range) override;
    int FindOrAddFunctionName(std::u16string_view name, int flag) override;
    std::pair<int, int> AddInFunctionReference(std::u16string_view name) override;
    std::u16string AddInFunctionName(int index, int nameIndex) override;
    bool FindUserFunctionByStoredName(std::u16string_view name, std::u16string &registeredName, int &location) override;
    std::shared_ptr<IFormulaTable> TableByName(std::u16string_view name) override;
    int TableSheet(std::u16string_view name) override;
    // Exists when the lookup gives a table; the shared pointer from the lookup is dropped again at
    // once.
    bool TableExists(std::u16string_view name) override { return TableByName(name) != nullptr; }
    std::u16string TableNameAtCell(int sheet, int row, int col) override;
    int ResolveQualifier(std::u16string_view qualifier) override;
    bool ExternalBookInfo(int index, bool &isExternal, std::u16string &fileName, std::u16string &firstSheet,
                          std::u16string &lastSheet) override;
    // Gives back a borrowed pointer, as LinkWorkbook took one; the caller must not delete it.
    TExcelFile *LinkedWorkbookByName(std::u16string_view fileName) override;
    // Notes the formula in this object's public list before passing it on, so a test can inspect
    // it directly while the base class still does its own recording.
    void AddUnsupportedFormula(int kind, const std::u16string &text) override {
        Unsupported.push_back({kind, text});
        TExcelFile::AddUnsupportedFormula(kind, text);
    }
    void RecalcAndReport(bool force, TUnsupportedFormulaList *list, TCalcTrace *trace) override;
    // Points into the model, so the result is not null, is shared by clones and stays valid while
    // any of them holds the model.
    TFunctionCache *FunctionCache() override { return &FModel->Cache; }
    // Names the sheet explicitly; the overload with only row and column uses the active sheet.
    int CellFormatIndex(int sheet, int row, int col) override;
    TZvFormat FormatByIndex(int index) override;
    int ColumnWidth(int sheet, int col) override;

    // Palette and theme, comments, data validation, conditional formats, page setup records, sheet
    // views, autofit marks and calculation states are kept; operations that need the drawing layer or
    // the file layers raise their "not loaded" errors.
    TSheetView ActiveSheetViewSettings() override;
    void SetActiveSheetViewSettings(const TSheetView &view) override;
    void UsedPaletteEntries(std::vector<bool> &used) override;
    TPaperDimensions PrintPaperDimensions() override;
    std::unique_ptr<TZoduVerObject> CreateXlsxRecordLoader(TOpenXmlReader &reader) override;
    int CellFormatKind(int row, int col) override;
    bool CellFormatHasKind(int row, int col, int kind) override;
    TParsedTokenList *ExternalNamedRangeTokens(int externSheet, int nameIndex, bool &notFound) override;
    INameResolver *NameResolverInterface() override;
    TFormulaValue EvaluateNamedRange(int nameIndex, int sheet, int row, int col, TCalcState *calcState) override;
    int FindNamedRangeIndex(std::u16string_view name, int sheet, bool local) override;
    int PlaceImage(const TBytes &data, int imageType, const TImageProperties &properties,
                       std::u16string_view objectPath, std::u16string_view shapeName) override;
    TCellValue DocumentPropertyValue(int propertyId) override;
    // The stack keeps bare pointers and owns nothing, so a state has to live until it is popped.
    // Each push needs its pop, on the error path as well, or TopCalcState would go on handing out
    // a state that is gone.
    void PushCalcState(TCalcState *state) override;
    void PopCalcState() override;
    // externSheet is the number that formula tokens carry in place of sheet names; the sheets it
    // covers come back as a first and a last sheet.
    void ResolveExternalSheetRef(int externSheet, int &firstSheet, int &lastSheet) override;
    int AddExternalReference(std::u16string_view fileName, std::u16string_view firstSheet,
                                 std::u16string_view lastSheet) override;
    int AddSheetReference(int firstSheet, int lastSheet) override;
    int AddLocalSheetReference(int sheet) override;
    int AddSheetReferenceByName(std::u16string_view fileName, std::u16string_view firstSheet,
                                    std::u16string_view lastSheet) override;
    int AddSheetRangeReference(std::u16string_view firstSheet, std::u16string_view lastSheet) override;
    void DropReferencesOnFailure(const std::function<void()> &edit) override;
    void ReadStreamFromBytes(const TBytes &bytes, int fileFormat) override;
    int SortRangeGather(const TXlsCellRange &range, bool byRows) override;
    int SortRangeApply(const TXlsCellRange &range, bool byRows, const std::vector<int> &order) override;
    void ImportFixedWidthText(std::u16string_view text, const std::vector<int> &columnWidths, int firstRow,
                                  int firstCol, const std::vector<int> *columnFormats) override;
    std::u16string ExportFixedWidthText(const std::vector<int> &columnWidths) override;
    void SaveRepeatable(TStream &stream, bool flag) override;
    int SheetIndexById(int sheetId) override;
    void CopySheetsFromFiles(const std::vector<TExcelFile *> &sources, int insertBefore) override;
    int InsertAutoPageBreaks(int percentOfUsedSheet, int pageScale) override;
    int InsertAutoPageBreaksForPage(int percentOfUsedSheet, const TPaperDimensions &page) override;
    void WriteCellFromHtml(int row, int col, int formatIndex, std::u16string_view html) override;
    std::u16string ReadCellAsHtml(int row, int col, int htmlStyle) override;
    void CopyCellsFromFile(TExcelFile &source, int sourceSheet, const TXlsCellRange &range, int destRow,
                               int destCol) override;
    TZvFormat EffectiveCellFormat(const TZvFormat &baseFormat, int row, int col, bool withTableStyles) override;
    void AddConditionalFormat(const TConditionalFormat &format) override;
    void SetConditionalFormat(int index, const TConditionalFormat &format) override;
    TConditionalFormat ConditionalFormatAt(int index) override;
    void DeleteConditionalFormat(int index) override;
    int ConditionalFormatStyleCount() override;
    std::u16string BuiltInStyleName(int kind, int level) override;
    bool TryParseBuiltInStyleName(std::u16string_view name, int &kind, int &level) override;
    void ApplyRowFormatRecord(int row, int height, int formatIndex, int options) override;
    void ApplyColFormatRecord(int firstCol, int lastCol, int width, int formatIndex, int options) override;
    void AutofitRowHeights(int firstRow, int lastRow, bool autofitNotAutofittingRows, bool keepHeightAutomatic,
                               double adjustment, int adjustmentFixed, int minHeight, int maxHeight,
                               int sheet, int mergedMode) override;
    void AutofitColWidths(int firstCol, int lastCol, bool ignoreStrings, double adjustment,
                              int adjustmentFixed, int minWidth, int maxWidth, int sheet) override;
    void AutofitAllSheets(bool keepSizesAutomatic, double adjustment) override;
    void SetRowAutofitMark(int row, bool autofit) override;
    void SetColAutofitMark(int col, bool autofit) override;
    // Only row and autofit are used. The remaining parameters are unnamed because this workbook
    // keeps a plain mark for each row, with no adjustment or size limits.
    void MarkRowForAutofit(int row, bool autofit, bool, int, int, int, double) override {
        SetRowAutofitMark(row, autofit);
    }
    // As for rows: the mark is kept and the finer settings are dropped.
    void MarkColForAutofit(int col, bool autofit, bool, int, int, int, double) override {
        SetColAutofitMark(col, autofit);
    }
    bool RowHasAutofitMark(int row) override;
    bool ColAutofitMark(int col) override;
    void AutofitMarkedRowsAndCols(bool rows, bool cols, bool keepSizesAutomatic, double adjustment, int adjustmentFixed,
                                  int mergedMode) override;
    int MeasureRowHeights(const TRichString &text, int formatIndex, int width) override;
    void SetPaletteColor(int index, TUIColor color) override;
    TUIColor PaletteColor(int index) override;
    int NearestPaletteIndex(TUIColor color) override;
    int NearestPaletteIndexUsing(TUIColor color, std::vector<bool> *used) override;
    bool PaletteContainsColor(TUIColor color) override;
    void ResetUnusedPaletteColors() override;
    int PaletteVersion() override;
    void SetThemeColorDefinition(int themeColor, const TDrawingColor &color) override;
    void SetThemeColorDefinitionAt(int position, const TDrawingColor &color) override;
    TDrawingColor ThemeColorDefinition(int themeColor) override;
    TDrawingColor ThemeColorDefinitionAt(int position) override;
    TUIColor ThemeColorToRgb(const TExcelColor &color, double &tint) override;
    std::shared_ptr<TThemeFont> ThemeFont(int fontSchemeKind) override;
    void SetThemeFont(int fontSchemeKind, std::shared_ptr<TThemeFont> font) override;
    TThemePtr ThemeCopy() override;
    TThemePtr ThemeForReading() override;
    TThemePtr ThemeForChange() override;
    TXlsNamedRange NamedRangeAt(int index) override;
    void SetNamedRangeAt(int index, const TXlsNamedRange &range) override;
    int NamedRangeIndexByName(std::u16string_view name, int scopeSheet) override;
    int AddNamedRange(const TXlsNamedRange &range) override;
    void SetNamedRangeByIndex(int index, const TXlsNamedRange &range, bool keepName) override;
    void DeleteNamedRange(int index) override;
    void DeleteUnusedNamedRanges() override;
    void SaveAsXmlSpreadsheet(int flags, const TXlsCellRange &range, TStream &stream) override;
    void LoadRangeFromStream(int sheet, int row, int col, int flags, TStream &stream) override;
    void LoadRangeFromText(int sheet, int row, int col, std::u16string_view text, char16_t delimiter,
                               int flags) override;
    THeaderAndFooter PageHeaderAndFooter() override;
    void SetPageHeaderAndFooter(const THeaderAndFooter &headerAndFooter) override;
    std::u16string HeaderFooterToHtml(std::u16string_view text, std::u16string_view fileName, int page,
                                          int pageCount, int htmlMode) override;
    bool HeaderFooterImage(int pageKind, int section, int &imageType, TBytes &data) override;
    std::shared_ptr<THeaderOrFooterImageProperties> HeaderFooterImageProperties(int pageKind, int section) override;
    void SetHeaderFooterImage(int pageKind, int section,
                                  std::shared_ptr<THeaderOrFooterImageProperties> properties, int imageType,
                                  const TBytes *data) override;
    TXlsMargins PrintMargins() override;
    void SetPrintMargins(const TXlsMargins &margins) override;
    TPrinterDriverSettings PrinterDriverSettings() override;
    void SetPrinterDriverSettings(const TPrinterDriverSettings &settings) override;
    void SetImageData(int objectIndex, std::u16string_view objectPath, const TBytes *data, int imageType) override;
    std::shared_ptr<TImageProperties> ImagePropertiesAt(int imageIndex) override;
    std::u16string ImageNameAt(int imageIndex) override;
    void SetImageNameAt(int imageIndex, std::u16string name) override;
    TBytes ImageDataAt(int imageIndex, int &imageType) override;
    void DeleteImage(int imageIndex) override;
    void ClearImage(int imageIndex) override;
    void SetSheetBackground(const TBytes *data, int imageType) override;
    TBytes SheetBackground(int &imageType) override;
    int ImageObjectIndex(int imageIndex) override;
    int ObjectImageIndex(int objectIndex) override;
    std::u16string ObjectNameAt(int objectIndex) override;
    std::int64_t ObjectShapeIdAt(int objectIndex) override;
    std::u16string FindObjectPath(std::u16string_view objectName) override;
    int ObjectIndexByShapeId(std::int64_t shapeId) override;
    void SetObjectAnchor(int objectIndex, const TClientAnchor &anchor) override;
    void SetObjectAnchorByPath(int objectIndex, std::u16string_view objectPath,
                                   const TClientAnchor &anchor) override;
    std::shared_ptr<TObjectProperties> ObjectPropertiesAt(int objectIndex, std::u16string_view objectPath,
                                                             bool withShapeOptions) override;
    std::shared_ptr<TObjectProperties> ObjectPropertiesByIndex(bool withShapeOptions, std::int64_t shapeId) override;
    void SetObjectText(int objectIndex, std::u16string_view objectPath, std::u16string text) override;
    void SetObjectRichText(int objectIndex, std::u16string_view objectPath, const TRichString &text) override;
    void SetObjectTextFromHtml(int objectIndex, std::u16string_view objectPath, std::u16string_view html) override;
    void SetObjectName(int objectIndex, std::u16string_view objectPath, std::u16string name) override;
    void SetObjectShapeOptionText(int objectIndex, std::u16string_view objectPath, int optionId,
                                      std::u16string text) override;
    void SetObjectShapeOption(int objectIndex, std::u16string_view objectPath, std::int64_t value,
                                  int optionId) override;
    void SetObjectShapeOptionFixed(int objectIndex, std::u16string_view objectPath, double value,
                                       int optionId) override;
    void SetObjectShapeOptionBool(int objectIndex, std::u16string_view objectPath, bool value, int bit,
                                      int optionId) override;
    void SetObjectShapeOptionRecord(int objectIndex, std::u16string_view objectPath, int optionId,
                                        const TBytes &record) override;
    void SetObjectHyperlink(int objectIndex, std::u16string_view objectPath, const THyperLink &link) override;
    std::vector<std::int64_t> ObjectsOfSheet(int sheet) override;
    void DeleteObjectByPath(int objectIndex, std::u16string_view objectPath) override;
    TUIRectangle ObjectAnchorToBounds(const TClientAnchor &anchor) override;
    void SetObjectCellAnchor(int objectIndex, std::u16string_view objectPath, int row, int col) override;
    void SetObjectRangeAnchor(int objectIndex, std::u16string_view objectPath,
                                  const TXlsCellRange &range) override;
    TCellAddress ObjectFormulaLink(int objectIndex, std::u16string_view objectPath) override;
    void SetObjectInputRange(int objectIndex, std::u16string_view objectPath, const TXls3DRange &range) override;
    std::u16string ObjectLinkedCellText(int objectIndex, std::u16string_view objectPath) override;
    void SetObjectLinkedCellFormula(int objectIndex, std::u16string_view objectPath,
                                        std::u16string_view formulaText) override;
    int CheckboxState(int objectIndex, std::u16string_view objectPath) override;
    void SetCheckboxState(int objectIndex, std::u16string_view objectPath, int state) override;
    int AddCheckbox(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text,
                        int state, const TCellAddress &linkedCell) override;
    bool RadioButtonState(int objectIndex, std::u16string_view objectPath) override;
    void SetRadioButtonState(int objectIndex, std::u16string_view objectPath, bool selected) override;
    int AddRadioButton(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text,
                           const TCellAddress &linkedCell) override;
    int AddGroupBox(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text) override;
    int ComboBoxSelection(int objectIndex, std::u16string_view objectPath) override;
    void SetComboBoxSelection(int objectIndex, std::u16string_view objectPath, int selection) override;
    void SetSpinProperties(int objectIndex, std::u16string_view objectPath,
                               const TSpinProperties &properties) override;
    TSpinProperties SpinProperties(int objectIndex, std::u16string_view objectPath) override;
    std::vector<bool> ListBoxSelection(int objectIndex, std::u16string_view objectPath) override;
    void SetListBoxSelection(int objectIndex, std::u16string_view objectPath,
                                 const std::vector<bool> &selected) override;
    int AddComboBox(const TClientAnchor &anchor, std::u16string_view name, const TXls3DRange &inputRange,
                        const TCellAddress &linkedCell) override;
    int AddListBox(const TClientAnchor &anchor, std::u16string_view name, int selectionKind,
                       const TXls3DRange &inputRange, const TCellAddress &linkedCell) override;
    int AddButton(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text,
                      std::u16string_view macro) override;
    int AddLabel(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text) override;
    int AddSpinControl(const TClientAnchor &anchor, std::u16string_view name,
                           const TSpinProperties &properties, const TCellAddress &linkedCell) override;
    int AddScrollBar(const TClientAnchor &anchor, std::u16string_view name,
                         const TSpinProperties &properties, const TCellAddress &linkedCell) override;
    int AddAutoShape(int shapeKind, const TObjectProperties &properties, int row, int col) override;
    int AddAutoShapeAt(int shapeKind, const TObjectProperties &properties, int row, int col,
                           std::int64_t parentShapeId, int position) override;
    int AddAutoShapeSimple(int shapeKind, const TClientAnchor &anchor, std::u16string_view name) override;
    int AddShapeWithProperties(const TObjectProperties &properties) override;
    int AddTextBox(const TClientAnchor &anchor, const TRichString &text) override;
    void SendObjectToBack(int objectIndex) override;
    void BringObjectToFront(int objectIndex) override;
    void BringObjectForward(int objectIndex) override;
    void SendObjectBackward(int objectIndex) override;
    int CommentRowCount() override;
    int CommentCountInRow(int row) override;
    TRichString CommentInRow(int row, int position) override;
    int CommentColInRow(int row, int position) override;
    TRichString CommentAtCell(int row, int col) override;
    void WriteCommentInRow(int row, int position, const TRichString &text) override;
    void WriteCommentAtCell(int row, int col, bool removeWhenEmpty, const TCommentProperties *properties,
                                std::u16string author, const TRichString &text) override;
    std::shared_ptr<TCommentProperties> CommentPropertiesInRow(int row, int position) override;
    std::shared_ptr<TCommentProperties> CommentPropertiesAtCell(int row, int col) override;
    void SetCommentPropertiesInRow(int row, int position, const TCommentProperties &properties) override;
    void SetCommentPropertiesAtCell(int row, int col, const TCommentProperties &properties) override;
    TXlsFile *AsXlsFile() override;
    void InsertCopiesOfRange(const TXlsCellRange &source, int destRow, int destCol, int count, int insertMode,
                                 TExcelFile *sourceFile, int options) override;
    void RemoveRangeShifting(int firstSheet, int sheetCount, const TXlsCellRange &range, int shiftMode) override;
    void RemoveRangeOnSheets(int firstSheet, int lastSheet, const TXlsCellRange &range, int shiftMode) override;
    void MoveCellRange(const TXlsCellRange &source, int destRow, int destCol, int mode) override;
    bool DataValidationList(int row, int col, std::vector<std::u16string> &values) override;
    int DataValidationIndexAt(int row, int col) override;
    void ClearAllDataValidation() override;
    void ClearDataValidation(const TXlsCellRange &range) override;
    void AddDataValidation(const TXlsCellRange &range, const TDataValidationInfo &definition) override;
    int TestDataValidation(int row, int col, const TCellValue &value, bool keepWhenValid) override;
    std::vector<TCellAddress> InvalidCellsOfRule(int index, int maxCount) override;
    std::vector<TCellAddress> InvalidCellsOfSheet(int sheet, int maxCount) override;
    std::vector<TCellAddress> InvalidCellsOfWorkbook(int maxCount) override;
    TDataValidationInfo DataValidationAtCell(int row, int col, TXlsCellRange &range) override;
    void SetDataValidationAt(int index, const TDataValidationInfo &definition) override;
    std::vector<TXlsCellRange> DataValidationRangesAt(int index) override;
    bool ValidateCellValue(int row, int col, bool ignoreEmpty, std::u16string &message) override;
    TXlsCellRange DataValidationRangeAt(int index) override;
    std::vector<TCellAddress> CellsWithDataValidation(int sheet) override;
    std::vector<TCellAddress> CellsWithDataValidationOnActive() override;
    int CollapseRowOutlineToLevel(int level, int mode, int firstRow, int lastRow) override;
    int CollapseColOutlineToLevel(int level, int mode, int firstCol, int lastCol) override;
    void CollapseRowOutlineNode(int row, bool collapse) override;
    void CollapseColOutlineNode(int col, bool collapse) override;
    bool SubtotalFunctionName(int kind, std::u16string &name) override;
    void AddSubtotals(const TXlsCellRange &range, int groupByCol, int function,
                          const std::vector<int> &totalCols, std::u16string_view totalText) override;
    IDataConnections LoadDataConnections() override;
    void SaveDataConnections(const IDataConnections &connections) override;
    int AddChart(const TClientAnchor &anchor, int chartKind, const TXls3DRange &data) override;
    int AddChartObject(const TClientAnchor &anchor, const TBytes &chartPart) override;
    bool Find(const TCellValue &value, const TXlsCellRange &range, TCellAddress &cell, int flags) override;
    int ReplaceMatches(const TCellValue &value, const TCellValue &newValue, const TXlsCellRange &range,
                           int flags, const std::function<void(TReplaceAction &)> &onReplace) override;
    void Sort(const TXlsCellRange &range, bool byRows, const std::vector<int> &keys,
                  const std::vector<bool> &descending) override;
    TFormulaValue EvaluateTokens(const TParsedTokenList &tokens, int sheet, int row, int col) override;
    std::unique_ptr<TUnsupportedFormulaList> UnsupportedFormulasList() override;
    void SetCellFormulaTokens(int sheet, int row, int col, std::unique_ptr<TParsedTokenList> tokens) override;
    void SetArrayFormula(const TXlsCellRange &range, const std::u16string &text) override;
    // Null outside a calculation, when the stack is empty, so a caller has to test the result.
    // Otherwise it is the innermost calculation, the one pushed last.
    TCalcState *TopCalcState() override { return FModel->CalcStates.empty() ? nullptr : FModel->CalcStates.back(); }

private:
    // What a formula cell keeps beside its view: the tokens to calculate from, the last result,
    // and the marks that tell whether that result still holds. It owns its tokens through a
    // unique_ptr and so can be moved but not copied, which makes columns and sheets move-only too.
    struct TFormulaState {
        // These refer to the function cache of the model, so they must not outlive it; TModel is
        // laid out with that in mind.
        std::unique_ptr<TParsedTokenList> Tokens;
        // Means something only together with Stamp; before the first calculation it is just the
        // default value.
        TSingleFormulaValue Result;
        // Starts at 0 while the model's stamp starts at 1, so a formula that was just stored
        // cannot pass for one already calculated.
        unsigned Stamp = 0;
        // Raised while the cell is being calculated. Meeting it raised means that the formula has
        // come back to itself: with A1 holding =B1 and B1 holding =A1, reading A1 leads to B1 and
        // from there to A1 again, where the flag stops an endless descent. It has to be lowered on
        // each way out.
        bool Calculating = false;
        // The result under the substituted inputs of one what-if table cell, valid while nothing
        // changes: the stamp and that table cell (sheet, row, column).
        TSingleFormulaValue WhatIfResult;
        // For the table cell C5 on sheet 2 under stamp 7 the key is {7, 2, 5, 3}. A new key is all
        // zeros, and since the model's stamps start at 1 it matches no table cell. Reading the
        // same formula for another table cell replaces the entry, because one result is kept.
        std::array<unsigned, 4> WhatIfKey{};
    };
    // Cells are kept by column, sorted by row, as the views that walks hand on (a formula cell's
    // view has the kind cvFormula), with texts and formulas aside; each row keeps the sorted columns
    // it stores for the row-wise questions.
    struct TCellExtra {
        // Null for plain numbers, which fit in the view, so a long column of numbers costs no
        // extra allocation for each cell.
        std::unique_ptr<TCellValue> Value;      // texts and formulas
        // Non-null together with the view kind cvFormula. The two must change together, as walks
        // go by the kind and calculation by this pointer.
        std::unique_ptr<TFormulaState> Formula; // formulas
    };
    // One column's cells in two parallel arrays: entry i of Extras belongs to entry i of Cells, so
    // each insertion and removal has to be made in both at the same index. The views lie next to
    // each other, which lets a walk hand them on without reading the extras of plain numbers.
    struct TColumn {
        // Sorted by row with one entry for each row at most, so a cell can be found by binary
        // search and a walk can start in the middle of the column.
        std::vector<TCellView> Cells;
        std::vector<TCellExtra> Extras; // alongside Cells
        // Lets a recalculation pass over a column that has no formulas. It must follow each change
        // of kind: overwriting a formula with a number lowers it by one, and the reverse raises
        // it.
        int Formulas = 0;               // cells of kind cvFormula
    };
    // A pair of pointers to one cell's entries in its column, owning neither. An insertion or
    // removal in that column can move the arrays, so a TCell is good only until the next store and
    // has to be looked up again afterwards.
    struct TCell {
        // Null when the cell is not stored. Test it before using either pointer.
        TCellView *View = nullptr;
        TCellExtra *Extra = nullptr;
        // Joins the two halves into one value again: numbers come from the view, texts and
        // formulas from the extra. It gives what was stored and not a calculated result, which is
        // what copying a sheet needs.
        TCellValue Stored() const;
    };
    // A record exists only for rows and columns where something was set; the defaults below
    // describe a line about which nothing was said.
    struct TLineRecord { // a row or a column
        int Size = -1;   // height or width; -1 the default
        // -1 means no format of its own. 0 could not serve for that, as it is a real index, the
        // Normal style.
        int Format = -1;
        int Options = 0;
        int Outline = 0;
        // 0 means that the line is not tied to its neighbours when pages are broken.
        int KeepLevel = 0;
        bool Collapsed = false;
        bool CustomHeight = false;
    };
    // The settings of a sheet that are plain values, apart from the cells and lists, so they can
    // be copied in one assignment when a sheet is copied.
    struct TSheetSettings {
        std::u16string CodeName;
        int Kind = skWorksheet;
        int Visibility = svVisible;
        int Zoom = 100;
        // GridColor is kept apart from the swoDefaultGridColor bit of WindowOptions, which is set
        // at the start, so a colour here and the choice to use it are two separate facts.
        TExcelColor TabColor, GridColor;
        // Everything listed starts switched on; formula display and right-to-left order are absent
        // from the list and so start switched off.
        int WindowOptions = swoShowGridLines | swoShowHeaders | swoShowZeros | swoDefaultGridColor | swoShowOutline;
        int OutlineSettings = 0;
        bool HasDefaultRow = false;
        // Options 0 read as automatic height and a visible default row, see
        // DefaultRowHeightAutomatic and DefaultRowHidden.
        int DefaultRowHeight = 255, DefaultRowOptions = 0;
        // -1 means that the sheet has no default width of its own, a state the getter has to
        // resolve before a caller uses the number.
        int DefaultColWidth = -1;
        THeaderAndFooter HeaderFooter;
        bool PrintGridLines = false, PrintHeadings = false, CenterHorizontally = false, CenterVertically = false,
             FitToPages = false;
        int Copies = 1, XResolution = 0, YResolution = 0, PrintOptions = 0, Orientation = 0, Scale = 100;
        NullableInt32 FirstPageNumber;
        int PagesWide = 1, PagesTall = 1, PaperSize = 9;
        bool SummaryBelow = true, SummaryRight = true, ApplyStyles = false;
        TSecretText Password;
        TSheetProtectionOptions Protection;
    };
    // Link and range are kept side by side because the interface reads and replaces each of them
    // alone, by the same index.
    struct THyperlinkEntry {
        TXlsCellRange Range;
        THyperLink Link;
    };
    // Properties starts as null, for a comment that was given none. Being a shared pointer, it is
    // shared when an entry is copied, so changing the object behind it would show in both copies;
    // replacing the pointer does not.
    struct TCommentEntry {
        TRichString Text;
        std::u16string Author;
        std::shared_ptr<TCommentProperties> Properties;
    };
    // One rule can cover several separate ranges. DataValidationCount counts entries, so a rule
    // over A1:A5 and C1:C5 counts as one.
    struct TValidationEntry {
        TDataValidationInfo Definition;
        std::vector<TXlsCellRange> Ranges;
    };
    // All that belongs to one sheet. It holds move-only cells and cannot be copied as a whole,
    // hence TSheetCopy. Sheets have no number of their own: a sheet's number is its place in the
    // model's list plus one.
    struct TSheet {
        std::u16string Name;
        // Column C is at index 2. The list need not reach to the last column of the sheet, so its
        // length has to be checked before indexing, and a column past the end is simply empty.
        std::vector<TColumn> Columns;          // index col - 1
        // With cells stored in B4 and E4, entry 3 is {2, 5}. It repeats what Columns already
        // knows, to answer questions about a row without searching each column, so StoreCell and
        // removals must keep the two in agreement.
        std::vector<std::vector<int>> RowCols; // index row - 1, the row's columns in order
        // Hidden lines are kept outside the TLineRecord maps, so hiding a row in itself says
        // nothing about its height or format, and a walk can test for hidden rows with a small
        // lookup.
        std::set<int> HiddenRows, HiddenCols;
        // Kept apart from the values, so an empty cell can have a format. The key puts the row
        // first, which makes the formats of one row consecutive in the map.
        std::map<std::pair<int, int>, int> CellFormats; // (row, col)
        std::map<int, TLineRecord> Rows, Cols;
        TSheetSettings Settings;
        // Looked up by position in MergedRangeAt, so removing one range changes the position of
        // the ranges behind it.
        std::vector<TXlsCellRange> Merged;
        std::set<int> RowBreaks, ColBreaks;
        std::vector<THyperlinkEntry> Hyperlinks;
        std::vector<TXlsCellRange> Selection;
        TCellAddress Panes[4];
        TCellAddress Frozen;
        // Starts as the null range, because HasAutoFilter takes anything else for a filter that
        // exists.
        TXlsCellRange AutoFilter = NullRange();
        std::vector<TProtectedRange> ProtectedRanges;
        // Ordered by row and then by column, so the comments of one row follow each other from
        // left to right; the calls that take a row and a position count along this order.
        std::map<std::pair<int, int>, TCommentEntry> Comments; // (row, col)
        std::vector<TValidationEntry> Validations;
        std::vector<TConditionalFormat> ConditionalFormats;
        // Marks only: a line listed here is waiting for AutofitMarkedRowsAndCols and has not
        // changed its size yet.
        std::set<int> AutofitRows, AutofitCols;
        TSheetView View;
        // The division turns centimetres into inches: 1.9 / 2.54 is about 0.748 and 2.5 / 2.54
        // about 0.984. The last two start at zero.
        TXlsMargins Margins{1.9 / 2.54, 2.5 / 2.54, 1.9 / 2.54, 2.5 / 2.54, 0, 0}; // 1.9 cm, 2.5 cm
        TPrinterDriverSettings PrinterSettings;
        int SplitX = 0, SplitY = 0;
        bool Selected = false;
        // Clears the range explicitly, so that "no range" does not hang on what a
        // default-constructed range happens to contain.
        static TXlsCellRange NullRange() {
            TXlsCellRange r;
            r.Clear();
            return r;
        }
    };
    // A defined name with its formula as tokens. Scope 0 is the whole workbook and n is sheet n,
    // so two entries can share a name when their scopes differ. The scope is a position and has to
    // be shifted when sheets are inserted or removed before it.
    struct TName {
        std::u16string Name;
        int Scope = 0;
        std::unique_ptr<TParsedTokenList> Tokens;
    };
    // The sheet is stored as a plain number, which must follow when sheets are inserted or removed
    // in front of it.
    struct TTableEntry {
        int Sheet;
        std::shared_ptr<TFormulaTable> Table;
    };
    // What one external sheet number in a formula stands for. Sheets are kept by name, so
    // Sheet1:Sheet3 has First "Sheet1" and Last "Sheet3", and inserting a sheet elsewhere does not
    // disturb the entry. Tokens refer to entries by index, so removing or reordering entries would
    // redirect existing formulas.
    struct TExternSheet {
        bool IsExternal;
        std::u16string File, First, Last;
    };
    // A what-if table is stored once, not in each of its cells. For the range B2:D4, cell C3 takes
    // one input from C1, in the row above the range, and the other from A3, in the column left of
    // it; these stand in for RowInput and ColInput while the formula is calculated.
    struct TDataTable {
        int Sheet;
        TXlsCellRange Range;
        TCellAddress RowInput, ColInput;
    };
    // What clones share. The function cache comes first: the token lists refer to it.
    struct TModel {
        TFunctionCache Cache;
        std::vector<TDataTable> DataTables;
        // Cells, rows and columns refer to formats by index, so replacing an entry changes the
        // look of everything that uses it, and removing one would shift the meaning of the later
        // indexes.
        std::vector<TZvFormat> Formats; // index 0 the Normal style
        std::vector<TZvFont> Fonts;
        std::vector<std::pair<std::u16string, TZvFormat>> Styles; // after Normal, which is format 0
        // Sheet n is at index n - 1. Adding or removing sheets can move the elements, which ends
        // every TSheet reference taken earlier.
        std::vector<TSheet> Sheets;
        std::vector<TName> Names;
        std::vector<TTableEntry> Tables;
        std::vector<TExternSheet> ExternSheets;
        std::vector<std::u16string> AddInNames; // of the add-in entry of ExternSheets, when there is one
        std::map<std::u16string, TExcelFile *> Linked;
        std::set<std::u16string> UserFunctions;
        std::u16string FileName = u"Book1.xlsx";
        bool Dates1904 = false, R1C1 = false;
        // The clock that formula results are dated by. It only has to differ from the stamps
        // already handed out, so advancing it is enough to make them old.
        unsigned Stamp = 1;
        int ActiveSheet = 1;
        int FirstVisibleTab = 1;
        int LoadedFileFormat = ffXls;
        int LastSavedByVersion = 0;
        bool StandardRelationshipIds = false, StrictXml = false, TemplateFile = false, BackupFile = false;
        int XlsxWriterOption = 0, WorkbookWindowOptions = 0x38;
        bool OptionFlagD = false, OptionFlagE = false;
        bool ReadOnlyRecommended = false;
        // Three separate secrets: for the workbook's structure, for the shared workbook and for
        // the file itself. The questions about passwords test only whether the text is empty.
        TSecretText WorkbookPassword, SharedPassword, ReservationPassword;
        std::map<int, std::u16string> StandardProperties;
        std::vector<TDocumentCustomProperty> CustomProperties;
        std::unique_ptr<TBytes> OriginalBytes;
        int WorkbookProtection = 0;
        TSharedWorkbookProtectionOptions SharedProtection;
        std::u16string WriteAccessUser;
        std::u16string ReservationUser; // who reserved the file for writing
        bool CreationDateSet = false, LastSaveDateSet = false;
        bool SaveExternalLinkValues = true, PrecisionAsDisplayed = false, ForceFullCalculation = false;
        // A setting of the workbook that is kept for the interface; how many threads this
        // workbook's recalculation uses comes from RecalcThreads below.
        int CalcThreadCount = -1;
        int RecalcThreads = 0;
        bool RecalcOnLoad = false;
        int WorkbookIntegerSetting = 0;
        bool Iterative = false;
        int MaxIterations = 100;
        double MaxIterationChange = 0.001;
        bool CompressPictures = true, CompatibilityCheck = true, WriteCheckCompatibility = false, Modified = false;
        int FullCalcOnLoadPolicy = 0;
        int CalcMode = 1, RecalcMode = rmWhenChanged, RecalcVersion = 0;
        bool NeedsRecalc = false, InCellRecalcSeries = false;
        double ColWidthScale = 1.0, RowHeightScale = 1.0;
        int LayoutValueC = 0, LayoutValueD = 0;
        bool LayoutOptionE = false;
        int RowHeadingWidth = 0, ColHeadingHeight = 0;
        int ScreenScaling = 100;
        TCachedFontWidth CachedFontWidth;
        // The palette has entries 1 to 56; the extra slot at 0 lets entry n stand at index n
        // without subtracting one. The braces zero it, and the constructor then fills in the
        // standard colours.
        std::array<TUIColor, 57> Palette{}; // entry n at n
        int PaletteVersion = 0;
        TThemePtr Theme;
        // Borrowed pointers, innermost last; see PushCalcState for how long they must live.
        std::vector<TCalcState *> CalcStates;
        TModel(); // the standard palette and the built-in theme
        // Drops what holds token lists first, while the cache and the rest of the model are still
        // whole. The members would be destroyed in reverse order of declaration anyway, with Cache
        // last, but these two lines keep the order right even if a member is moved.
        ~TModel() {
            Sheets.clear();
            Names.clear();
        }
    };
    // The only owner of workbook data. A clone holds the same pointer, so a write through one is
    // seen through all of them, and a member declared outside TModel is private to its object.
    std::shared_ptr<TModel> FModel;

    std::vector<std::u16string> ExternalBooks(); // in the order of their first reference
    // The pass in plain order for one sheet. It is what deals with cells that the level-wise pass
    // could not place, such as circular ones or ones whose precedents show only while calculating.
    void CalculateFormulasOf(int sheet);
    // Calculates, level by level and each level over the recalculation threads, the formula cells
    // of the sheets whose precedents are known from their tokens and end in cells calculated
    // before; what remains is left to CalculateFormulasOf.
    void CalculateIndependentCells(int firstSheet, int lastSheet);
    // The public counter is a plain integer, and adding to it from several threads at once would
    // be a data race. A thread that calculates for this workbook therefore counts in its own
    // caches.
    void CountCellReads(long long count) {
        TThreadCalcCaches *own = CurrentThreadCalcCaches;
        // Both tests matter. A thread without caches has no counter of its own, and a thread whose
        // caches belong to another workbook, reading this one through a link for instance, must
        // not add these reads to the other's count.
        if (own && own->File == this)
            own->CellReads += count;
        else
            CellReads += count;
    }
    int StyleIndexByName(std::u16string_view name); // 1-based; 0 when absent
    // Reads all the bits, changes one and writes them back through SetSheetWindowOptions, so
    // whatever that setter does for a whole set of options also holds for a single switch. Setting
    // a bit that is already set gives the same number again.
    void SetWindowBit(int bit, bool value) {
        int bits = SheetWindowOptions();
        SetSheetWindowOptions(value ? bits | bit : bits & ~bit);
    }

    // The reference points into the model's sheet list, so it must not be held across an insertion
    // or removal of sheets.
    TSheet &Active();
    TCommentEntry &CommentInRowAt(int row, int position); // checked as "CommentIndex"
    TValidationEntry &ValidationAt(int index);            // checked as "DataValidationIndex"
    // Use it for each sheet number that comes from a caller: it checks before indexing, where a
    // direct access with number 0 would reach before the start of the list.
    TSheet &SheetData(int sheet); // core error 2 without sheets, 5 outside 1..SheetCount
    // Rows are used as index row - 1, so row 0 has to be refused before any list is touched.
    void CheckRow(int row) const;
    void CheckCol(int col) const;
    // Only looks: a row without a record gives null and none is created. Readers use it, so that
    // asking for a height does not leave a record behind, which would make RowIsEmpty answer
    // false.
    TLineRecord *FindRow(TSheet &data, int row);
    TLineRecord *FindCol(TSheet &data, int col);
    // The writing counterpart of FindRow, which makes the record when it is missing. The records
    // are in a std::map, so the reference stays valid while other rows get theirs.
    TLineRecord &RowRecord(TSheet &data, int row);
    TLineRecord &ColRecord(TSheet &data, int col);
    // Has the widest form of the cell writes, with sheet, position, format and value; the public
    // ones each fix or convert some of these.
    void WriteOnSheet(int sheet, int row, int col, int formatIndex, const TCellValue &value);
    // A sheet taken apart for copying: everything but the cells, and the cells as stored.
    struct TSheetCopy {
        // Not the pointer pair TCell of the class but a value of its own with its position, so it
        // stays good whatever happens to the source sheet afterwards.
        struct TCell {
            int Row, Col;
            TCellValue Value;
        };
        // A TSheet with its cells left out, since stored cells cannot be copied with it.
        TSheet Shape;
        std::vector<TCell> Cells;
        std::vector<TDataTable> DataTables; // their cells are not among Cells
    };
    // Takes the whole snapshot before anything is inserted. When a sheet is copied within its own
    // workbook, inserting the target can move the source in memory, and a reference to it would
    // then be lost.
    TSheetCopy CopyOfSheet(int sheet);
    // from is the workbook that the copy was taken from. Its format numbers mean something only in
    // its own list, so the target cannot use them unless both share a model or they are
    // translated.
    void PasteSheet(const TSheetCopy &copy, TMemoryWorkbook &from, int sheet);
    // Works on text that is already decoded. firstRow and firstCol place the first field: with 3
    // and 2, the second field of the second line goes to row 4, column 3. columnFormats may be
    // null.
    void ParseDelimited(std::u16string_view text, char16_t delimiter, int firstRow, int firstCol,
                        const std::vector<int> *columnFormats);
    void WriteTextStream(TStream &stream, const TEncoding *encoding, char16_t delimiter);
    // The entry for bytes: the encoding and the byte order mark have to be settled before the text
    // can be split at delimiters, because a delimiter is a character and not a byte.
    void ReadTextStream(TStream &stream, const TEncoding *encoding, bool detectByteOrderMarks, char16_t delimiter,
                        int firstRow, int firstCol, const std::vector<int> *columnFormats);
    void AfterRead();

protected:
    std::unique_ptr<TExcelFile> NewWorkbookObject() override;
    // The second half of cloning: NewWorkbookObject makes an empty workbook and this one gives it
    // the same FModel. No sheet is copied, so a clone is cheap, and whatever is written through it
    // changes the original as well.
    void ShareModelWith(TExcelFile &clone) override;

private:
    // Looks up without creating. The pointers it returns last until the next store in that column.
    TCell FindCell(int sheet, int row, int col); // null views when absent
    // The one way into the columns. Numbers come with both pointers null, texts with value,
    // formulas with value and formula, and ownership passes to the column. It has to keep four
    // things in step: the row order of Cells, the matching entry in Extras, the Formulas count and
    // the row's column list.
    void StoreCell(int sheet, int row, int col, int kind, double number, std::unique_ptr<TCellValue> value,
                   std::unique_ptr<TFormulaState> formula);
    void CheckSheet(int sheet);
    // A write that leaves it out would let later reads return results calculated from the old
    // contents.
    void Changed(); // a write: formulas are out of date, cached folds are gone
    // Gives the value that a calculation sees for a cell already found, calculating a formula if
    // needed. The const on cell covers only the two pointers; what they point at can still be
    // changed, which is how the new result is kept.
    TCellValue CellValueFor(int sheet, int row, int col, const TCell &cell, std::uint8_t calcFlag,
                            TCalcState *calcState);
    // The walk over one column, from row1 to last. For the box B2:D9 it runs for columns 2, 3 and
    // 4 with rows 2 to 9 each, and its result tells the caller whether to go on with the next
    // column.
    bool VisitColumn(TSheet &data, int sheet, int col, int row1, int last, std::uint8_t calcFlag, TCalcState *calcState,
                     bool skipHiddenRows, bool checkStop, ICellVisitor &visitor);
};

// The same workbook walked and read through its full single-cell reads, as a workbook without a walk
// or a light read of its own is: the reference that the bulk walks and the cell views are checked
// against.
class TPerCellWorkbook : public TMemoryWorkbook {
public:
    using TMemoryWorkbook::TMemoryWorkbook;
    // The qualified call steps past the override in TMemoryWorkbook to the general version of the
    // base class, which builds the view from a full read of the same model. Data and formulas are
    // thus identical and only the way of reading differs, so a difference in results points at the
    // light read.
    void ReadCellViewForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState, TCellView &view,
                             TCellValue &holder) override {
        TExcelFile::ReadCellViewForCalc(sheet, row, col, calcFlag, calcState, view, holder);
    }
    // Same detour for walks: the base class visits the box through single reads and not through
    // the column arrays. It must deliver the same cells to the visitor as the bulk walk, hidden
    // rows and early stops included.
    bool VisitStoredCellsForCalc(int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                                 TCalcState *calcState, bool skipHiddenRows, bool checkStop,
                                 ICellVisitor &visitor) override {
        return TExcelFile::VisitStoredCellsForCalc(sheet, row1, row2, col1, col2, calcFlag, calcState, skipHiddenRows,
                                                   checkStop, visitor);
    }
};

} // namespace sheet
