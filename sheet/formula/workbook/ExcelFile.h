// The workbook API: the abstract workbook through which the report engine, the file readers and
// writers, the renderer and the formula engine read and change a spreadsheet. The virtual operations
// are declared in slot order, family by family; the workbook models implement them. Sheets, rows,
// columns and every other index of the API are 1-based; operations without a sheet argument work on
// the active sheet.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcWorkers.h"
#include "sheet/formula/names/HeaderAndFooter.h"
#include "sheet/formula/calc/LookupCache.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/formula/workbook/CellView.h"
#include "sheet/formula/workbook/FormulaTable.h"
#include "sheet/formula/workbook/UserFunctions.h"
#include "sheet/model/core/DropoutStack.h"
#include "sheet/model/core/Nullable.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/drawingml/FontScheme.h"
#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/model/formats/drawing/EmbeddedObjects.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/formats/records/ConditionalFormats.h"
#include "sheet/model/formats/records/Protection.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/model/values/CoreExcelFile.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/values/HyperLink.h"
#include "sheet/model/values/NameResolver.h"
#include "sheet/model/values/PageSetup.h"
#include "sheet/model/values/PaperSizes.h"
#include "sheet/model/formats/records/DataConnections.h"
#include "sheet/model/values/ReplaceAction.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/model/values/WorkbookRecords.h"
#include "sheet/model/values/UnsupportedFormulas.h"
#include "sheet/model/values/ZvFont.h"
#include "sheet/model/core/ExcelFileFormat.h"

namespace sheet {

class TCalcState;
class TFunctionCache;
class TParsedTokenList;
class TWorkbookSet;
class TXlsBaseChart;
class TXlsFile;
class TOpenXmlReader;
struct TXlsNamedRange;
struct TZvFormat;

using TCalcTrace = TDropoutStack<TCellAddressWithFileName>;

// 0 = A1, 1 = R1C1.
enum TReferenceStyle : int { rsA1 = 0, rsR1C1 = 1 };

// Where a user-defined function lives: 0 an add-in, 1 the workbook.
enum TUserDefinedFunctionLocation : int { udfAddIn = 0, udfInternal = 1 };

// The file format a read or a write takes.
enum TFileFormatCode : int { ffAutomatic = 0, ffXls = 1, ffText = 2, ffPxl = 3, ffXlsx = 4, ffXlsm = 5 };

// The format that an automatic save takes from the target's extension (ignoring case): the text
// extensions 2, pxl 3, xls and xlt 1, xlsx and xltx 4, xlsm and xltm 5; ffAutomatic for any other.
int FileFormatFromExtension(std::u16string_view fileName);
// True for the template extensions (xlt, xltx, xltm).
bool IsTemplateExtension(std::u16string_view fileName);

// The left, centre and right sections of a header or footer text: each runs from its "&L", "&C" or
// "&R" code (upper case only) to the next code; text before any code is the centre's.
void SplitHeaderFooterText(std::u16string_view text, std::u16string &left, std::u16string &center,
                           std::u16string &right);

// When formulas are recalculated: 0 when changed and needed, 1 always, 2 manually only, 3 at every
// change.
enum TRecalcMode : int { rmWhenChanged = 0, rmAlways = 1, rmManual = 2, rmOnEveryChange = 3 };

// Visibility states of a sheet (the kinds are TSheetKind).
enum TSheetVisibility : int { svHidden = 0, svVeryHidden = 1, svVisible = 2 };

// Window option bits of a sheet (those inside SheetWindowOptionsMask are the sheet's to change).
enum TSheetWindowOption : int {
    swoShowFormulas = 0x01,
    swoShowGridLines = 0x02,
    swoShowHeaders = 0x04,
    swoFrozen = 0x08,
    swoShowZeros = 0x10,
    swoDefaultGridColor = 0x20,
    swoRightToLeft = 0x40,
    swoShowOutline = 0x80,
    swoSelected = 0x200,
};
constexpr int SheetWindowOptionsMask = 0x8F7;
constexpr int WorkbookWindowOptionsMask = 0x3B;
constexpr int WorkbookWindowOptionsKept = 0xC4;

using TVirtualCellReadHandler = std::function<void(class TExcelFile &sender, TVirtualCellReadEventArgs &args)>;
using TVirtualCellStartReadingHandler =
    std::function<void(class TExcelFile &sender, TVirtualCellStartReadingEventArgs &args)>;
using TVirtualCellEndReadingHandler =
    std::function<void(class TExcelFile &sender, TVirtualCellEndReadingEventArgs &args)>;

class TExcelFile : public TCoreExcelFile, public IRowColSize, public IFormatsWorkbook, public IEmbeddedObjects {
public:
    TExcelFile();
    ~TExcelFile() override;
    std::u16string ClassName() const override { return u"TExcelFile"; }

    // --- Events.
    virtual void RaiseVirtualCellRead(TVirtualCellReadEventArgs &args);
    virtual void RaiseVirtualCellStartReading(TVirtualCellStartReadingEventArgs &args);
    virtual void RaiseVirtualCellEndReading(TVirtualCellEndReadingEventArgs &args);

    // --- Misc: a new workbook object of the same class over the same model, protection and document
    // properties, with the settings and handlers of this one and an aggregate cache of its own. It
    // keeps the model alive: it may outlive this object.
    virtual std::unique_ptr<TExcelFile> CloneSharingWorkbook();

    // --- File open/save.
    virtual int LastSavedByVersion() = 0; // 0 2003 or older .. 5 newer than 2016
    virtual bool StandardRelationshipIds() = 0;
    virtual void SetStandardRelationshipIds(bool value) = 0;
    virtual int XlsxWriterOption() = 0;
    virtual void SetXlsxWriterOption(int value) = 0;
    virtual bool StrictXml() = 0;
    virtual void SetStrictXml(bool value) = 0;
    virtual std::u16string CurrentFileName() = 0;
    virtual void SetCurrentFileName(std::u16string name) = 0;
    virtual bool TemplateFileFlag() = 0;
    virtual void SetTemplateFileFlag(bool value) = 0;

    // --- Sheets.
    virtual int ActiveSheet() = 0; // 0 when no file
    virtual void SetActiveSheet(int sheet) = 0;
    virtual std::u16string ActiveSheetByName() = 0;
    virtual void SetActiveSheetByName(std::u16string_view name) = 0; // core error 9 when unknown
    virtual int SheetCount() = 0;
    virtual int VeryHiddenSheetCount() = 0;
    virtual std::u16string ActiveSheetName() = 0;
    virtual void RenameActiveSheet(std::u16string name) = 0;
    virtual std::u16string ActiveSheetCodeName() = 0;
    virtual void SetActiveSheetCodeName(std::u16string name) = 0; // empty removes it
    virtual int ActiveSheetOutlineSettings() = 0;
    virtual int ActiveSheetVisibility() = 0; // TSheetVisibility
    virtual void SetActiveSheetVisibility(int value) = 0;
    virtual int ActiveSheetZoom() = 0; // percent, 100 when none stored
    virtual void SetActiveSheetZoom(int percent) = 0;
    virtual int FirstVisibleSheetTab() = 0;
    virtual void SetFirstVisibleSheetTab(int sheet) = 0;
    virtual TExcelColor ActiveSheetTabColor() = 0;
    virtual void SetActiveSheetTabColor(TExcelColor color) = 0;
    virtual TSheetView ActiveSheetViewSettings() = 0;
    virtual void SetActiveSheetViewSettings(const TSheetView &view) = 0;
    virtual bool RightToLeftSheet() = 0;
    virtual void SetRightToLeftSheet(bool value) = 0;
    virtual bool ShowGridLines() = 0;
    virtual void SetShowGridLines(bool value) = 0;
    virtual bool ShowRowAndColumnHeaders() = 0;
    virtual void SetShowRowAndColumnHeaders(bool value) = 0;
    virtual bool ShowFormulaText() = 0;
    virtual void SetShowFormulaText(bool value) = 0;
    virtual TExcelColor GridLineColor() = 0; // automatic while the default-colour bit is set
    virtual void SetGridLineColor(TExcelColor color) = 0;
    virtual bool HideZeroValues() = 0; // false when no sheet
    virtual void SetHideZeroValues(bool value) = 0;
    virtual int ActiveSheetKind() = 0; // TSheetKind
    virtual int SheetWindowOptions() = 0; // masked with SheetWindowOptionsMask
    virtual void SetSheetWindowOptions(int bits) = 0;
    virtual int WorkbookWindowOptions() = 0; // masked with WorkbookWindowOptionsMask
    virtual void SetWorkbookWindowOptions(int bits) = 0;

    // --- Page setup.
    virtual int HorizontalPageBreakCount() = 0;
    virtual int VerticalPageBreakCount() = 0;

    // --- Misc: stored flags without a meaning of their own here.
    virtual bool OptionFlagD() = 0;
    virtual void SetOptionFlagD(bool value) = 0;
    virtual bool OptionFlagE() = 0;
    virtual void SetOptionFlagE(bool value) = 0;

    // --- Formats.
    virtual int FormatCount() = 0;
    virtual int FontCount() = 0;
    virtual TZvFont NormalStyleFont() = 0; // the Normal style's font (of the first format without one)
    virtual TZvFont DefaultFont() = 0;

    // --- Conditional formats.
    virtual int ConditionalFormatCount() = 0;

    // --- Formats.
    virtual int StyleCount() = 0;

    // --- Cells and values.
    virtual int MergedCellCount() = 0;

    // --- Rows and columns.
    virtual int RowCount() = 0;             // last used row of the active sheet
    virtual int ColCount() = 0;             // last used column, formatted columns counted
    virtual int ColCountWithFormats() = 0;  // the same, cells with a format counted as used
    virtual int ColCountCells() = 0;        // last column holding a cell
    virtual int DefaultRowHeight() = 0;     // twentieths of a point
    virtual void SetDefaultRowHeight(int value) = 0;
    virtual bool DefaultRowHeightAutomatic() = 0;
    virtual void SetDefaultRowHeightAutomatic(bool value) = 0;
    virtual bool DefaultRowHidden() = 0;
    virtual void SetDefaultRowHidden(bool value) = 0;
    virtual int DefaultColWidth() = 0; // 1/256 of a character
    virtual void SetDefaultColWidth(int value) = 0;
    // One flag per palette entry + 1 (entry n at n): the colours that formats use.
    virtual void UsedPaletteEntries(std::vector<bool> &used) = 0;

    // --- Names.
    virtual int NamedRangeCount() = 0;

    // --- Page setup.
    virtual std::u16string PageHeader() = 0;
    virtual void SetPageHeader(std::u16string text) = 0;
    virtual std::u16string PageFooter() = 0;
    virtual void SetPageFooter(std::u16string text) = 0;
    virtual bool PrintGridLines() = 0;
    virtual void SetPrintGridLines(bool value) = 0;
    virtual bool PrintRowColumnHeadings() = 0;
    virtual void SetPrintRowColumnHeadings(bool value) = 0;
    virtual bool PrintCenterHorizontally() = 0;
    virtual void SetPrintCenterHorizontally(bool value) = 0;
    virtual bool PrintCenterVertically() = 0;
    virtual void SetPrintCenterVertically(bool value) = 0;
    virtual bool PrintFitToPages() = 0;
    virtual void SetPrintFitToPages(bool value) = 0;
    virtual int PrintCopies() = 0;
    virtual void SetPrintCopies(int value) = 0;
    virtual int PrintXResolution() = 0; // 100 when not valid
    virtual void SetPrintXResolution(int value) = 0;
    virtual int PrintYResolution() = 0;
    virtual void SetPrintYResolution(int value) = 0;
    virtual int PrintOptions() = 0;
    virtual void SetPrintOptions(int value) = 0;
    virtual int PrintOrientation() = 0;
    virtual void SetPrintOrientation(int value) = 0;
    virtual int PrintScale() = 0;
    virtual void SetPrintScale(int value) = 0;
    virtual void PrintFirstPageNumber(NullableInt32 &value) = 0; // empty when automatic
    virtual void SetPrintFirstPageNumber(NullableInt32 value) = 0;
    virtual int PrintPagesWide() = 0;
    virtual void SetPrintPagesWide(int value) = 0;
    virtual int PrintPagesTall() = 0;
    virtual void SetPrintPagesTall(int value) = 0;
    virtual int PrintPaperSize() = 0;
    virtual void SetPrintPaperSize(int value) = 0;
    virtual TPaperDimensions PrintPaperDimensions() = 0;

    // --- Images and objects.
    virtual int ImageCount() = 0;
    int ObjectCount() override = 0;

    // --- Data validation.
    virtual int DataValidationCount() = 0;

    // --- Hyperlinks.
    virtual int HyperlinkCount() = 0;

    // --- Rows and columns: outline settings of the active sheet.
    virtual bool RowSummaryBelowDetail() = 0;
    virtual void SetRowSummaryBelowDetail(bool value) = 0;
    virtual bool ColSummaryRightOfDetail() = 0;
    virtual void SetColSummaryRightOfDetail(bool value) = 0;
    virtual bool ApplyOutlineStyles() = 0;
    virtual void SetApplyOutlineStyles(bool value) = 0;

    // --- Protection.
    virtual bool HasOpenPassword() = 0;
    virtual bool IsRecommendedReadOnly() = 0;
    virtual void SetRecommendedReadOnly(bool value) = 0;
    virtual bool WorkbookProtectedWithPassword() = 0;
    virtual int WorkbookProtectionOptions() = 0; // low byte window, high byte structure
    virtual void SetWorkbookProtectionOptions(int value) = 0;
    virtual bool SharedWorkbookProtectedWithPassword() = 0;
    virtual TSharedWorkbookProtectionOptions SharedWorkbookProtectionOptions() = 0;
    virtual void SetSharedWorkbookProtectionOptions(TSharedWorkbookProtectionOptions value) = 0;
    virtual bool ActiveSheetHasPassword() = 0;
    virtual void ActiveSheetProtectionOptions(TSheetProtectionOptions &options) = 0;
    virtual void SetActiveSheetProtectionOptions(const TSheetProtectionOptions &options) = 0;

    // --- Properties.
    virtual std::u16string WriteAccessUser() = 0;
    virtual void SetWriteAccessUser(std::u16string user) = 0;
    virtual bool CreationDateIsSet() = 0;
    virtual void SetCreationDateIsSet(bool value) = 0;
    virtual bool LastSaveDateIsSet() = 0;
    virtual void SetLastSaveDateIsSet(bool value) = 0;

    // --- Charts.
    virtual int ActiveSheetChartCount() = 0;
    // The chart of the active sheet's object (0 for a chart sheet's own), null when it has none.
    virtual std::shared_ptr<TXlsBaseChart> GetChart(int objectIndex, std::u16string_view objectPath = {}) = 0;

    // --- Misc.
    virtual bool Dates1904() = 0;
    virtual void SetDates1904(bool value) = 0;

    // --- Formulas.
    virtual int R1C1ReferenceMode() = 0; // TReferenceStyle
    virtual void SetR1C1ReferenceMode(bool value) = 0;
    virtual bool SaveExternalLinkValues() = 0;
    virtual void SetSaveExternalLinkValues(bool value) = 0;
    virtual bool PrecisionAsDisplayed() = 0;
    virtual void SetPrecisionAsDisplayed(bool value) = 0;
    virtual int CalcThreadCount() = 0; // -1 when none stored
    virtual void SetCalcThreadCount(int value) = 0;
    virtual bool ForceFullCalculation() = 0;
    virtual void SetForceFullCalculation(bool value) = 0;
    virtual bool RecalcOnLoadFlag() = 0;

    // --- Misc.
    virtual int WorkbookIntegerSetting() = 0;
    virtual void SetWorkbookIntegerSetting(int value) = 0;

    // --- Formulas: iterative calculation of circular formulas.
    virtual bool IterativeCalculation() = 0;
    virtual void SetIterativeCalculation(bool value) = 0;
    virtual int MaxIterations() = 0;
    virtual void SetMaxIterations(int value) = 0;
    virtual double MaxIterationChange() = 0;
    virtual void SetMaxIterationChange(double value) = 0;

    // --- Images and objects.
    virtual bool CompressPictures() = 0;
    virtual void SetCompressPictures(bool value) = 0;

    // --- Misc.
    virtual bool CompatibilityCheck() = 0;
    virtual void SetCompatibilityCheck(bool value) = 0;
    // Whether an .xlsx save writes the compatibility check when it is on; turned on only.
    virtual bool GetWriteCheckCompatibility() = 0;
    virtual void EnableWriteCheckCompatibility() = 0;
    // The flag read from the file; the policy says how an .xlsx save writes it: 0 as read, 1 always
    // on, other values not at all.
    virtual bool FullCalcOnLoad() = 0;
    virtual int GetFullCalcOnLoadPolicy() = 0;
    virtual void SetFullCalcOnLoadPolicy(int value) = 0;
    virtual bool WorkbookModifiedFlag() = 0;
    virtual void MarkWorkbookModifiedFlag(bool value) = 0;

    // --- File open/save.
    virtual bool BackupFile() = 0;
    virtual void SetBackupFile(bool value) = 0;

    // --- Formulas.
    virtual int CalcModeValue() = 0;
    virtual void SetCalcModeValue(int value) = 0;
    virtual int RecalcMode() = 0; // TRecalcMode
    virtual void SetRecalcMode(int mode) = 0; // core error 59 once the workbook has sheets
    virtual int RecalcVersion() = 0;
    virtual void SetRecalcVersion(int value) = 0;
    virtual bool NeedsRecalc() = 0;
    // Clears the calculation caches; set under rmOnEveryChange recalculates at once and gives
    // whether that recalculation ran.
    virtual bool MarkNeedsRecalc(bool value) = 0;
    // Set while the whole workspace recalculates.
    virtual bool WorkspaceRecalcFlag() { return FWorkspaceRecalc; }
    // Absolute references inside a copied block follow the copy as relative ones do (report bands
    // whose formulas say $A$5 of their own row).
    bool SemiAbsoluteMode() const { return FSemiAbsoluteMode; }
    void SetSemiAbsoluteMode(bool value) { FSemiAbsoluteMode = value; }
    virtual int ExternalBookCount() = 0;

    // --- File open/save.
    virtual int LoadedFileFormat() = 0; // TFileFormatCode of the file last read (1 before any)

    // --- Rows and columns: drawing conversions.
    virtual double ColWidthScale() = 0;
    virtual void SetColWidthScale(double value) = 0; // ignored outside (0, 2)
    virtual double RowHeightScale() = 0;
    virtual void SetRowHeightScale(double value) = 0;

    // --- Misc: renderer layout values.
    virtual int LayoutValueC() = 0;
    virtual void SetLayoutValueC(int value) = 0;
    virtual int LayoutValueD() = 0;
    virtual void SetLayoutValueD(int value) = 0;
    virtual bool LayoutOptionE() = 0;
    virtual void SetLayoutOptionE(bool value) = 0;
    virtual int RowHeadingWidth() = 0; // >0 this width, 0 the default, <0 measured
    virtual void SetRowHeadingWidth(int value) = 0;
    virtual int ColHeadingHeight() = 0;
    virtual void SetColHeadingHeight(int value) = 0;

    // --- Rows and columns.
    virtual int ScreenScaling() = 0; // percent
    virtual void SetScreenScaling(int percent) = 0; // 100..500
    // Hundredths of an inch kept on each side of a cell's text, by the row-height measurer too.
    double GetCellMargin() const { return FCellMargin; }
    void SetCellMargin(double value) { FCellMargin = value; }
    // Read by the renderers only.
    double GetRenderFactor2() const { return FRenderFactor2; }
    void SetRenderFactor2(double value) { FRenderFactor2 = value; }
    double GetRenderFactor3() const { return FRenderFactor3; }
    void SetRenderFactor3(double value) { FRenderFactor3 = value; }
    double GetRenderFactor4() const { return FRenderFactor4; }
    void SetRenderFactor4(double value) { FRenderFactor4 = value; }
    int GetRenderOption() const { return FRenderOption; }
    void SetRenderOption(int value) { FRenderOption = value; }

    // --- Formulas.
    virtual TFunctionCache *FunctionCache() = 0;

    // --- Tables.
    virtual int TableStyleCount() = 0;
    virtual int TableCount() = 0;
    virtual int ActiveSheetTableCount() = 0;

    // --- Misc.
    virtual int CustomDataStorageCount() = 0;
    // A loader for the XML package from the installed loader factory (none when none is installed).
    virtual std::unique_ptr<TZoduVerObject> CreateXlsxRecordLoader(TOpenXmlReader &reader) = 0;

    // --- Formulas: external books (index 0-based over the reference table).
    virtual bool ExternalBookInfo(int index, bool &isExternal, std::u16string &fileName, std::u16string &firstSheet,
                                  std::u16string &lastSheet) = 0;
    // The number by which an OpenXML package's formulas name the book of reference entry index:
    // its 1-based place among the package's external links; 0 when it has none.
    virtual int ExternalLinkNumber(int /*index*/) { return 0; }
    // The function that name nameIndex (1-based) of an add-in entry of the reference table calls;
    // empty when the entry is no add-in or has no such name.
    virtual std::u16string AddInFunctionName(int /*index*/, int /*nameIndex*/) { return {}; }
    // Name nameIndex (1-based) that the link of reference entry index to another workbook lists;
    // empty when there is none.
    virtual std::u16string ExternalNameText(int /*index*/, int /*nameIndex*/) { return {}; }
    // The formula of that name as the link lists it ("Rates!$A$1"), to read from the cells the link
    // caches; empty when the link lists none.
    virtual std::u16string ExternalNameFormula(int /*index*/, int /*nameIndex*/) { return {}; }
    // The 1-based place of a name in the list of the link to the file (compared ignoring case, at
    // book level for an empty sheet, else on that sheet of the file); -1 when it lists none.
    virtual int FindExternalNameIndex(std::u16string_view /*fileName*/, std::u16string_view /*sheet*/,
                                      std::u16string_view /*name*/) {
        return -1;
    }

    // --- Sheets.
    virtual int SheetCountOfModel() = 0;

    // --- Formulas: calculation reads. A formula cell is calculated first when needed, with calcState.
    virtual TCellValue ReadCellValueForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                            int cellIndexHint) = 0;
    // Kind 0 empty, 1 number, 3 text (1 when not empty, else 0), 4 Boolean, 5 error; errCode 255
    // for none.
    virtual double ReadCellNumberForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                         int cellIndexHint, int &errCode, int &kind) = 0;

    // --- Formats.
    virtual std::u16string FormatStringOfFormat(int formatIndex) = 0;
    virtual int CellFormatKind(int row, int col) = 0; // TCellFormatKind flags; 0 for General
    virtual bool CellFormatHasKind(int row, int col, int kind) = 0;

    // --- Rows and columns.
    virtual void SetRowOutlineCollapsedFlag(int row, bool collapsed) = 0;

    // --- Names (0-based here; name tokens store them 1-based): the parsed definition of a name;
    // null for a name without one (a macro or function name).
    virtual TParsedTokenList *NamedRangeTokens(int nameIndex) = 0;
    // A name of another book: its tokens, null when the book or the name is missing.
    virtual TParsedTokenList *ExternalNamedRangeTokens(int externSheet, int nameIndex, bool &notFound) = 0;
    virtual INameResolver *NameResolverInterface() = 0;
    // The value of a name (1-based index) evaluated for the cell.
    virtual TFormulaValue EvaluateNamedRange(int nameIndex, int sheet, int row, int col, TCalcState *calcState) = 0;
    // 1-based index of the name (local to sheet when local is set, else workbook-wide), -1 when absent.
    virtual int FindNamedRangeIndex(std::u16string_view name, int sheet, bool local) = 0;
    // Adds a picture at the anchor; sizes use the 96 dpi screen. The new object's 1-based index.
    virtual int PlaceImage(const TBytes &data, int imageType, const TImageProperties &properties,
                           std::u16string_view objectPath, std::u16string_view shapeName) = 0;

    // --- Protection. An empty password removes the protection it names.
    virtual void SetOpenPassword(std::u16string_view password, bool readOnlyRecommended, std::u16string user) = 0;
    virtual void ProtectWorkbook(std::u16string_view password, int options) = 0;
    virtual void ProtectSharedWorkbook(std::u16string_view password, TSharedWorkbookProtectionOptions options) = 0;
    virtual void ProtectActiveSheet(std::u16string_view password, const TSheetProtectionOptions &options) = 0;
    virtual int ProtectedRangeCount() = 0;
    virtual TProtectedRange ProtectedRange(int index) = 0; // checked as "Index"
    virtual void AddProtectedRange(const TProtectedRange &range) = 0;
    virtual void DeleteProtectedRange(int index) = 0;
    virtual void ClearProtectedRanges() = 0;

    // --- Properties. Property ids of the summary set as they are, those of the document summary
    // set from 0xFFFF on.
    virtual std::u16string DocumentPropertyById(int propertyId) = 0;
    virtual std::u16string StandardDocumentProperty(int propertyId) = 0;
    // A property of the summary set (or, from 0xFFFF on, the document summary set) as a value.
    virtual TCellValue DocumentPropertyValue(int propertyId) = 0;
    virtual void SetStandardDocumentProperty(int propertyId, std::u16string text) = 0;
    virtual TDocumentCustomProperty CustomDocumentProperty(std::u16string_view name) = 0; // empty when absent
    virtual void SetCustomDocumentProperty(const TDocumentCustomProperty &property) = 0;
    virtual std::vector<std::u16string> CustomDocumentPropertyNames() = 0;
    virtual void ReloadDocumentProperties() = 0;

    // --- Formulas.
    // Recalculates the workbook with the list and trace attached for the time of the call.
    virtual void RecalcAndReport(bool force, TUnsupportedFormulaList *list, TCalcTrace *trace) = 0;
    // Another workbook of the workspace: the name as given, then without its folder, then what the
    // workspace's load handler supplies; null when none matches or there is no workspace.
    virtual TExcelFile *LinkedWorkbookByName(std::u16string_view fileName);
    // A workbook of the cells that this workbook's link to the file caches, for references into a
    // file that is not open; null when the link caches no cells.
    virtual TExcelFile *CachedLinkedWorkbook(std::u16string_view) { return nullptr; }
    virtual void SetWorkspaceRecalcFlag(bool on) { FWorkspaceRecalc = on; }
    // Resets the per-sheet calculation marks before a recalculation.
    virtual void PrepareSheetsForRecalc() = 0;
    // The calculation state of an evaluation under way: pushed on entry, popped on leaving.
    virtual void PushCalcState(TCalcState *state) = 0;
    virtual void PopCalcState() = 0;
    // The calculation state of the evaluation under way; null outside one.
    virtual TCalcState *TopCalcState() { return nullptr; }
    // The same, or the state a fresh evaluation starts with when none is under way.
    const TCalcState &CurrentCalcState();

    // --- User functions: the stored name of a registered function (false when unknown), and the
    // registered entries by stored or display name.
    virtual bool FindUserFunctionByStoredName(std::u16string_view name, std::u16string &registeredName,
                                              int &location);
    virtual TUserFunctionEntry FindUserFunctionByStoredName(std::u16string_view name) {
        return FUserFunctions.FindUserFunctionByStoredName(name);
    }
    virtual TUserFunctionEntry FindUserFunctionByDisplayName(std::u16string_view name) {
        return FUserFunctions.FindUserFunctionByDisplayName(name);
    }
    // The sheets an external-sheet index names: -1 each when they are not of this workbook.
    virtual void ResolveExternalSheetRef(int externSheet, int &firstSheet, int &lastSheet) = 0;

    // --- Names: the name visible from the sheet (its local name first, then the workbook's); -1.
    virtual int FindNameIndexForSheet(std::u16string_view name, int sheet) = 0;
    // Reference-table entries (indexes 0-based), added when missing.
    virtual int AddExternalReference(std::u16string_view fileName, std::u16string_view firstSheet,
                                     std::u16string_view lastSheet) = 0;

    // --- Formulas: unsupported formulas (kind 0 engine, 1 name, 2 function number, 3 self-reference,
    // 4 link to a closed file), recorded only while a list is attached; a self-reference takes the
    // chain of the attached trace. Neither list nor trace is owned; null detaches. The cell set
    // last is the one records are attributed to while a sheet recalculates.
    virtual void AddUnsupportedFormula(int kind, const std::u16string &text);
    virtual bool HasUnsupportedFormulaList() { return FUnsupported != nullptr; }
    virtual void AttachUnsupportedFormulaList(TUnsupportedFormulaList *list, TCalcTrace *trace) {
        FUnsupported = list;
        FTrace = trace;
    }
    virtual void SetUnsupportedFormulaCell(const std::u16string &sheetName, int row, int col);
    virtual int AddSheetReference(int firstSheet, int lastSheet) = 0;
    virtual int AddLocalSheetReference(int sheet) = 0;
    // A sheet or sheet range of this book or of a linked file; -1 when it names nothing.
    virtual int AddSheetReferenceByName(std::u16string_view fileName, std::u16string_view firstSheet,
                                        std::u16string_view lastSheet) = 0;
    virtual int AddSheetRangeReference(std::u16string_view firstSheet, std::u16string_view lastSheet) = 0;
    // Runs edit; when it throws, the books and sheet references it added go again before the
    // exception passes on, so that nothing of a refused formula is saved.
    virtual void DropReferencesOnFailure(const std::function<void()> &edit) = 0;
    // Reads a workbook from bytes as ReadWorkbookStream does.
    virtual void ReadStreamFromBytes(const TBytes &bytes, int fileFormat) = 0;

    // --- File open/save: the bytes of the file that was read, when kept.
    virtual bool OriginalFileBytes(TBytes &bytes) = 0;
    virtual bool HasOriginalFileBytes() = 0;
    virtual void SetOriginalFileBytes(TBytes bytes) = 0;
    // The cells of a range taken out for sorting (rows, or columns when byRows is false) and put back in
    // the order given (positions in the gathered list).
    virtual int SortRangeGather(const TXlsCellRange &range, bool byRows) = 0;
    virtual int SortRangeApply(const TXlsCellRange &range, bool byRows, const std::vector<int> &order) = 0;

    // --- File open/save.
    virtual void CreateEmptyWorkbook(int sheetCount, TExcelFileFormat version) = 0;
    // Reads the file and records its name.
    virtual void ReadWorkbookFile(const std::u16string &fileName, int fileFormat, char16_t delimiter, int firstRow,
                                  int firstCol, const std::vector<int> *columnFormats, int textImportOption,
                                  const TEncoding *encoding, bool detectByteOrderMarks) = 0;
    virtual void ReadWorkbookStream(TStream &stream, int fileFormat, char16_t delimiter, int firstRow, int firstCol,
                                    const std::vector<int> *columnFormats, int textImportOption,
                                    const TEncoding *encoding, bool detectByteOrderMarks) = 0;
    // Replaces the workbook by one sheet of delimited text, '"' quoting, placed from first row and
    // column; column formats (1-based per column) give each column's format index.
    virtual void ImportText(std::u16string_view text, char16_t delimiter, int firstRow, int firstCol,
                            const std::vector<int> *columnFormats) = 0;
    // As ImportText, each column columnWidths[i] characters wide.
    virtual void ImportFixedWidthText(std::u16string_view text, const std::vector<int> &columnWidths, int firstRow,
                                      int firstCol, const std::vector<int> *columnFormats) = 0;
    // Creates the file (exclusively unless allow overwrite is set) and records its name; a failed
    // write leaves no file behind and keeps what stood under that name before.
    virtual void WriteWorkbookFile(const std::u16string &fileName, int fileFormat, const TEncoding *encoding,
                                   char16_t delimiter) = 0;
    virtual void WriteWorkbookStream(TStream &stream, int fileFormat, const TEncoding *encoding,
                                     char16_t delimiter) = 0;
    // The active sheet's used range as delimited text, quoted where a value needs it.
    virtual std::u16string ExportText(char16_t delimiter) = 0;
    virtual std::u16string ExportFixedWidthText(const std::vector<int> &columnWidths) = 0;
    // "ZoduVer Repeatable File Format 1.0" and the workbook in a stable form.
    virtual void SaveRepeatable(TStream &stream, bool flag) = 0;

    // --- Sheets.
    virtual int SheetIndexByName(std::u16string_view name, bool raiseIfMissing) = 0; // -1 when absent
    virtual std::u16string SheetNameAt(int sheet) = 0;                                // checked as "ActiveSheet"
    virtual int SheetIndexById(int sheetId) = 0; // -1 when absent
    virtual int SheetVisibilityAt(int sheet) = 0;
    // Inserts count copies of the source sheet (of this workbook, or of source when given; 0 inserts
    // empty sheets) before insertBefore.
    virtual void InsertSheetCopies(int sourceSheet, int insertBefore, int count, TExcelFile *source) = 0;
    // Copies the sheets of other workbooks, inserted before insertBefore.
    virtual void CopySheetsFromFiles(const std::vector<TExcelFile *> &sources, int insertBefore) = 0;
    virtual void ClearActiveSheet() = 0;
    virtual void RemoveSheets(int sheet, int count) = 0;
    virtual bool SheetHasSelection(int sheet) = 0;
    virtual void SelectSheet(int sheet, bool selected) = 0;
    virtual int SheetKindAt(int sheet) = 0;

    // --- Page setup: manual page breaks (after the row or column) and keep-together levels.
    virtual bool HasRowPageBreak(int row) = 0;
    virtual bool HasColPageBreak(int col) = 0;
    virtual void InsertRowPageBreak(int row, int option) = 0;
    virtual void InsertColPageBreak(int col, int option) = 0;
    virtual void DeleteRowPageBreak(int row) = 0;
    virtual void DeleteColPageBreak(int col) = 0;
    virtual void ClearPageBreaks() = 0;
    virtual void KeepRowsTogether(int firstRow, int lastRow, bool force, int level) = 0;
    virtual void KeepColsTogether(int firstCol, int lastCol, bool force, int level) = 0;
    virtual int RowKeepTogetherLevel(int row) = 0;
    virtual int ColKeepTogetherLevel(int col) = 0;
    virtual bool HasRowsKeptTogether() = 0;
    virtual bool HasColsKeptTogether() = 0;
    virtual void WriteRowKeepLevelsToColumn(int col, int formatIndex) = 0;
    virtual void WriteColKeepLevelsToRow(int row, int formatIndex) = 0;
    // Page breaks from the page-break engine: percent checked as "PercentOfUsedSheet" (0..100), page
    // scale as "PageScale" (50..100); the number of breaks inserted.
    virtual int InsertAutoPageBreaks(int percentOfUsedSheet, int pageScale) = 0;
    virtual int InsertAutoPageBreaksForPage(int percentOfUsedSheet, const TPaperDimensions &page) = 0;

    // --- Cells and values. Format index -1 keeps the cell's format.
    virtual TCellValue ReadCell(int row, int col, int &formatIndex) = 0;
    virtual TCellValue ReadCellOnSheet(int sheet, int row, int col, int &formatIndex) = 0;
    virtual TCellValue ReadCellByPosition(int sheet, int row, int position, int &formatIndex) = 0;
    virtual void WriteCellValue(int row, int col, int formatIndex, const TCellValue &value) = 0;
    virtual void WriteCellText(int row, int col, int formatIndex, std::u16string text) = 0;
    virtual void WriteCellRichText(int row, int col, int formatIndex, const TRichString &text) = 0;
    virtual void WriteCellNumber(int row, int col, int formatIndex, double number) = 0;
    virtual void WriteCellDateTime(int row, int col, int formatIndex, double dateTime) = 0;
    virtual void WriteCellInteger(int row, int col, int formatIndex, std::int32_t value) = 0;
    virtual void WriteCellInt64(int row, int col, int formatIndex, std::int64_t value) = 0;
    virtual void WriteCellSingle(int row, int col, int formatIndex, float value) = 0;
    virtual void WriteCellValueOnSheet(int sheet, int row, int col, int formatIndex, const TCellValue &value) = 0;
    virtual void WriteCellTextOnSheet(int sheet, int row, int col, int formatIndex, std::u16string text) = 0;
    virtual void WriteCellNumberOnSheet(int sheet, int row, int col, int formatIndex, double number) = 0;
    virtual void WriteCellIntegerOnSheet(int sheet, int row, int col, int formatIndex, std::int32_t value) = 0;
    // Typed text as a value with the regional settings: a formula ("="), a boolean, an error, a
    // number (percent and currency giving the format to match), a date or time (by dateFormats when
    // given, else the regional patterns), else text; a leading "'" or a text format ("@") keeps it
    // text. formatIndex is the cell's format and receives the one to write.
    virtual void ParseTextToCellValue(const TRichString &text, int &formatIndex, TCellValue &value,
                                      const std::vector<std::u16string> *dateFormats) = 0;
    virtual void WriteCellFromText(int sheet, int row, int col, int formatIndex, const TRichString &text,
                                   const std::vector<std::u16string> *dateFormats) = 0;
    // The cell as shown through its number format (formatIndex -1: the format it shows with); color
    // receives a colour tag of the format, empty when none chose one.
    virtual TRichString ReadCellAsDisplayText(int sheet, int row, int col, TUIColor &color, int formatIndex) = 0;
    // The cell's text read from HTML, and written as HTML (fonts as font tags or CSS).
    virtual void WriteCellFromHtml(int row, int col, int formatIndex, std::u16string_view html) = 0;
    virtual std::u16string ReadCellAsHtml(int row, int col, int htmlStyle) = 0;
    // Copies the cells of a range of another workbook to the active sheet at (destRow, destCol).
    virtual void CopyCellsFromFile(TExcelFile &source, int sourceSheet, const TXlsCellRange &range, int destRow,
                                   int destCol) = 0;

    // --- Formats.
    virtual TZvFormat FormatAt(int formatIndex) = 0;
    virtual int AddFormat(const TZvFormat &format) = 0; // an equal existing format's index, or the new one's
    virtual void SetFormatAt(int formatIndex, const TZvFormat &format) = 0;
    virtual TZvFont FontAt(int fontIndex) = 0;
    virtual void SetFontAt(int fontIndex, const TZvFont &font) = 0;
    virtual int AddFont(const TZvFont &font) = 0;

    // --- Cells and values: the merged range holding the cell, the cell itself when not merged.
    virtual TXlsCellRange CellMergedBounds(int row, int col) = 0;
    virtual TXlsCellRange CellMergedBoundsOnSheet(int sheet, int row, int col) = 0;

    // --- Formats.
    virtual void ApplyFormatToRange(const TXlsCellRange &range, int formatIndex) = 0;
    virtual int CellFormatIndex(int row, int col) = 0; // -1 when none
    virtual int CellFormatIndexOnSheet(int sheet, int row, int col) = 0;
    // The format the cell shows with: the table style over it (when asked) applied to the base, then the
    // conditional formats that apply.
    virtual TZvFormat EffectiveCellFormat(const TZvFormat &baseFormat, int row, int col, bool withTableStyles) = 0;
    // --- Conditional formats of the active sheet (1-based, checked as "ConditionalFormatIndex").
    virtual void AddConditionalFormat(const TConditionalFormat &format) = 0;
    virtual void SetConditionalFormat(int index, const TConditionalFormat &format) = 0;
    virtual TConditionalFormat ConditionalFormatAt(int index) = 0;
    virtual void DeleteConditionalFormat(int index) = 0;
    virtual int ConditionalFormatStyleCount() = 0;

    // --- Formats: named styles (1-based; the Normal style first, which cannot go).
    virtual std::u16string StyleNameAt(int index) = 0;
    virtual TZvFormat StyleFormatAt(int index) = 0;
    virtual TZvFormat StyleFormatByName(std::u16string_view name, int level) = 0; // a null format when unknown
    virtual void RenameStyle(std::u16string_view name, std::u16string newName) = 0;
    virtual void StoreNamedStyle(std::u16string name, const TZvFormat &format) = 0;
    // Formats based on the style are based on Normal afterwards.
    virtual void DeleteStyle(std::u16string_view name) = 0;
    // The name of a built-in style kind at an outline level.
    virtual std::u16string BuiltInStyleName(int kind, int level) = 0;
    virtual bool TryParseBuiltInStyleName(std::u16string_view name, int &kind, int &level) = 0;

    // --- Cells and values: merged ranges of the active sheet.
    virtual TXlsCellRange MergedRangeOfCell(int row, int col) = 0; // null when the cell is not merged
    virtual void MergeCells(int firstRow, int firstCol, int lastRow, int lastCol) = 0;
    virtual void UnmergeCells(int firstRow, int firstCol, int lastRow, int lastCol) = 0;
    virtual void UnmergeAllInRange(int firstRow, int firstCol, int lastRow, int lastCol, bool whollyInside) = 0;
    virtual TXlsCellRange MergedRangeAt(int index) = 0; // checked as "CellMergedIndex"
    // Walks the merged ranges from position 0: the range at the position, which then advances;
    // the null range once the position reaches the count.
    virtual TXlsCellRange NextMergedRange(int &position) = 0;
    virtual std::vector<TXlsCellRange> MergedRangesInRange(const TXlsCellRange &range) = 0;

    // --- Rows and columns. Heights in twentieths of a point, widths in 1/256 of a character;
    // format indexes -1 when none.
    virtual int RowCountOnSheet(int sheet) = 0; // last used row
    virtual int ColCountOnSheet(int sheet, bool countFormatted) = 0;
    virtual bool RowIsEmpty(int row) = 0; // no row record
    virtual bool ColIsEmpty(int col) = 0; // no column record
    virtual int RowFormat(int row) = 0;
    virtual int RowFormatOnSheet(int sheet, int row) = 0;
    virtual void ApplyRowFormat(int row, int formatIndex, bool resetCells) = 0;
    // Row and column records as a whole (height or width, format, options).
    virtual void ApplyRowFormatRecord(int row, int height, int formatIndex, int options) = 0;
    virtual int ColFormat(int col) = 0;
    virtual int ColFormatOnSheet(int sheet, int col) = 0;
    virtual void ApplyColFormat(int col, int formatIndex, bool resetCells) = 0;
    virtual void ApplyColFormatRange(int firstCol, int lastCol, int formatIndex, bool resetCells) = 0;
    virtual void ApplyColFormatRecord(int firstCol, int lastCol, int width, int formatIndex, int options) = 0;
    virtual int RowOptions(int row) = 0;
    virtual void StoreRowOptions(int row, int options) = 0;
    virtual int ColOptions(int col) = 0;
    virtual void StoreColOptions(int col, int options) = 0;
    virtual int RowHeight(int row) = 0;
    virtual int RowHeightOnSheet(int sheet, int row) = 0;
    virtual void StoreRowHeight(int row, int height) = 0;
    virtual int ColWidth(int col) = 0;
    virtual int ColWidthWithHidden(int col, bool hiddenIsZero) = 0;
    virtual int ColWidthOnSheet(int sheet, int col) = 0;
    virtual void StoreColWidth(int col, int width) = 0;
    virtual void StoreColWidthRange(int firstCol, int lastCol, int width) = 0;
    // 255 without a default-row record, 0 when the default row is hidden, else the stored height
    // (the Normal font's when automatic and asked).
    virtual int EffectiveDefaultRowHeight(bool useFontWhenAutomatic) = 0;
    virtual bool RowHidden(int row) = 0;
    virtual bool RowHiddenOnSheet(int sheet, int row) = 0;
    virtual void StoreRowHidden(int row, bool hidden) = 0;
    virtual bool ColHidden(int col) = 0;
    virtual void StoreColHidden(int col, bool hidden) = 0;
    virtual void StoreColHiddenRange(int firstCol, int lastCol, bool hidden) = 0;
    virtual int RowHeightOptions(int row) = 0; // 1 when the row has no record
    virtual bool RowCustomHeightFlag(int row, bool onlyExisting) = 0;
    // Autofit: recalculated first, then rows and columns sized to their contents (sheet -1: the active).
    virtual void AutofitRowHeights(int firstRow, int lastRow, bool autofitNotAutofittingRows, bool keepHeightAutomatic,
                                   double adjustment, int adjustmentFixed, int minHeight, int maxHeight,
                                   int sheet, int mergedMode) = 0;
    virtual void AutofitColWidths(int firstCol, int lastCol, bool ignoreStrings, double adjustment,
                                  int adjustmentFixed, int minWidth, int maxWidth, int sheet) = 0;
    virtual void AutofitAllSheets(bool keepSizesAutomatic, double adjustment) = 0;
    // Per-row and per-column autofit requests that AutofitMarkedRowsAndCols carries out.
    virtual void SetRowAutofitMark(int row, bool autofit) = 0;
    virtual void SetColAutofitMark(int col, bool autofit) = 0;
    // A mark with its own limits: merged asks for the row (column) only as part of a merged range;
    // minimum and maximum in twips (1/256 of a character for columns; negative: the current size, 0:
    // none), the added size in the same units and the adjustment factor (0: the sheet's).
    virtual void MarkRowForAutofit(int row, bool autofit, bool merged, int minimum, int maximum, int added,
                                   double adjustment) = 0;
    virtual void MarkColForAutofit(int col, bool autofit, bool merged, int minimum, int maximum, int added,
                                   double adjustment) = 0;
    virtual bool RowHasAutofitMark(int row) = 0;
    virtual bool ColAutofitMark(int col) = 0;
    // adjustmentFixed is added to every size (a mark's own added size replaces it); mergedMode as
    // AutofitRowHeights takes it.
    virtual void AutofitMarkedRowsAndCols(bool rows, bool cols, bool keepSizesAutomatic, double adjustment,
                                          int adjustmentFixed, int mergedMode) = 0;
    // The height a text needs in a cell of that width and format (twentieths of a point).
    virtual int MeasureRowHeights(const TRichString &text, int formatIndex, int width) = 0;

    // --- Cells and values: stored cells of a row, in column order.
    virtual int CellCountInRow(int row) = 0;
    virtual int CellCountInRowOnSheet(int sheet, int row) = 0;
    virtual int ColFromPositionInRow(int row, int position) = 0; // 0 when none
    virtual int ColFromPositionInRowOnSheet(int sheet, int row, int position) = 0;
    // Where the column stands among the row's cells or would be inserted; 0 without cells.
    virtual int PositionInRowFromCol(int row, int col) = 0;
    // The engine's form: the cell at col or the last stored before it; 0 when none is.
    virtual int PositionInRowFromColOnSheet(int sheet, int row, int col) = 0;

    // --- Rows and columns: column blocks (width, format and options shared by a run of columns).
    virtual void CopyColumnBlocksFrom(TExcelFile &source, int sourceSheet, int colCount, int destFirstCol,
                                      int sourceFirstCol) = 0;
    virtual std::vector<TColumnBlock> ColumnBlocks(int sheet, int firstCol, int lastCol) = 0;
    // --- Formats: the 56-entry palette (1-based) and the theme.
    virtual void SetPaletteColor(int index, TUIColor color) = 0;
    virtual TUIColor PaletteColor(int index) = 0; // checked 1..56
    virtual int NearestPaletteIndex(TUIColor color) = 0;
    // The nearest entry; with used flags an unused entry is replaced by the colour instead.
    virtual int NearestPaletteIndexUsing(TUIColor color, std::vector<bool> *used) = 0;
    virtual bool PaletteContainsColor(TUIColor color) = 0;
    // Entries no format uses go back to the standard palette's.
    virtual void ResetUnusedPaletteColors() = 0;
    virtual int PaletteVersion() = 0; // 0 while the palette is the standard one
    // Theme colours 0..11 (256..259 read as 0..3); core error 166 outside the scheme, 169 for a theme colour.
    virtual void SetThemeColorDefinition(int themeColor, const TDrawingColor &color) = 0;
    virtual void SetThemeColorDefinitionAt(int position, const TDrawingColor &color) = 0;
    virtual TDrawingColor ThemeColorDefinition(int themeColor) = 0;
    virtual TDrawingColor ThemeColorDefinitionAt(int position) = 0;
    virtual TUIColor ThemeColorToRgb(const TExcelColor &color, double &tint) = 0;
    // 1 the body font, 2 the heading font; none for other kinds.
    virtual std::shared_ptr<TThemeFont> ThemeFont(int fontSchemeKind) = 0;
    virtual void SetThemeFont(int fontSchemeKind, std::shared_ptr<TThemeFont> font) = 0; // none: the default
    virtual TThemePtr ThemeCopy() = 0;
    virtual TThemePtr ThemeForReading() = 0;
    virtual TThemePtr ThemeForChange() = 0;
    // --- Names of the list (1-based, checked as "NamedRangeIndex").
    virtual TXlsNamedRange NamedRangeAt(int index) = 0;
    virtual void SetNamedRangeAt(int index, const TXlsNamedRange &range) = 0;
    virtual int NamedRangeIndexByName(std::u16string_view name, int scopeSheet) = 0; // -1
    virtual int AddNamedRange(const TXlsNamedRange &range) = 0;
    virtual void SetNamedRangeByIndex(int index, const TXlsNamedRange &range, bool keepName) = 0;
    virtual void DeleteNamedRange(int index) = 0;
    virtual void DeleteUnusedNamedRanges() = 0;
    virtual void SaveAsXmlSpreadsheet(int flags, const TXlsCellRange &range, TStream &stream) = 0;
    // Another file's cells inserted at (row, col) of the sheet.
    virtual void LoadRangeFromStream(int sheet, int row, int col, int flags, TStream &stream) = 0;
    virtual void LoadRangeFromText(int sheet, int row, int col, std::u16string_view text, char16_t delimiter,
                                   int flags) = 0;
    // --- Page setup: the headers and footers as one record, their images and the margins.
    virtual THeaderAndFooter PageHeaderAndFooter() = 0;
    virtual void SetPageHeaderAndFooter(const THeaderAndFooter &headerAndFooter) = 0;

    // --- Page setup: the left, centre and right sections of a header or footer text ("&L", "&C",
    // "&R"; text before any of them is the centre's).
    virtual void SplitHeaderFooter(std::u16string_view text, std::u16string &left, std::u16string &center,
                                   std::u16string &right) = 0;
    // A header or footer text with its "&" codes as HTML.
    virtual std::u16string HeaderFooterToHtml(std::u16string_view text, std::u16string_view fileName, int page,
                                              int pageCount, int htmlMode) = 0;
    // Page kinds 0 odd or all, 1 first, 2 even; sections 0..5 left, centre, right header then footer.
    virtual bool HeaderFooterImage(int pageKind, int section, int &imageType, TBytes &data) = 0;
    virtual std::shared_ptr<THeaderOrFooterImageProperties> HeaderFooterImageProperties(int pageKind, int section) = 0;
    virtual void SetHeaderFooterImage(int pageKind, int section,
                                      std::shared_ptr<THeaderOrFooterImageProperties> properties, int imageType,
                                      const TBytes *data) = 0; // no data removes the image
    virtual TXlsMargins PrintMargins() = 0;
    virtual void SetPrintMargins(const TXlsMargins &margins) = 0;
    virtual TPrinterDriverSettings PrinterDriverSettings() = 0;
    virtual void SetPrinterDriverSettings(const TPrinterDriverSettings &settings) = 0;
    // --- Images and drawing objects of the active sheet (1-based). An object path ("\\", "@" or "|"
    // first) names an object by name or nesting instead of the index.
    virtual void SetImageData(int objectIndex, std::u16string_view objectPath, const TBytes *data, int imageType) = 0;
    virtual std::shared_ptr<TImageProperties> ImagePropertiesAt(int imageIndex) = 0;
    virtual std::u16string ImageNameAt(int imageIndex) = 0;
    virtual void SetImageNameAt(int imageIndex, std::u16string name) = 0;
    virtual TBytes ImageDataAt(int imageIndex, int &imageType) = 0;
    virtual void DeleteImage(int imageIndex) = 0;
    virtual void ClearImage(int imageIndex) = 0; // keeps the object, drops its picture
    virtual void SetSheetBackground(const TBytes *data, int imageType) = 0;
    virtual TBytes SheetBackground(int &imageType) = 0;
    virtual int ImageObjectIndex(int imageIndex) = 0;
    virtual int ObjectImageIndex(int objectIndex) = 0; // 0 when not a top-level picture
    virtual std::u16string ObjectNameAt(int objectIndex) = 0;
    virtual std::int64_t ObjectShapeIdAt(int objectIndex) = 0;
    virtual std::u16string FindObjectPath(std::u16string_view objectName) = 0;
    virtual int ObjectIndexByShapeId(std::int64_t shapeId) = 0; // -1 when none
    virtual void SetObjectAnchor(int objectIndex, const TClientAnchor &anchor) = 0;
    virtual void SetObjectAnchorByPath(int objectIndex, std::u16string_view objectPath,
                                       const TClientAnchor &anchor) = 0;
    // The object's description with 1-based anchors (its members' too); with withShapeOptions also
    // its shape-properties tree.
    virtual std::shared_ptr<TObjectProperties> ObjectPropertiesAt(int objectIndex, std::u16string_view objectPath,
                                                                 bool withShapeOptions) = 0;
    // The same for the shape with the id; nil when no shape has it.
    virtual std::shared_ptr<TObjectProperties> ObjectPropertiesByIndex(bool withShapeOptions, std::int64_t shapeId) = 0;
    void SetObjectText(int objectIndex, std::u16string_view objectPath, std::u16string text) override = 0;
    void SetObjectRichText(int objectIndex, std::u16string_view objectPath, const TRichString &text) override = 0;
    void SetObjectTextFromHtml(int objectIndex, std::u16string_view objectPath,
                               std::u16string_view html) override = 0;
    virtual void SetObjectName(int objectIndex, std::u16string_view objectPath, std::u16string name) = 0;
    virtual void SetObjectShapeOptionText(int objectIndex, std::u16string_view objectPath, int optionId,
                                          std::u16string text) = 0;
    virtual void SetObjectShapeOption(int objectIndex, std::u16string_view objectPath, std::int64_t value,
                                      int optionId) = 0;
    // The value as 16.16 fixed point: the whole part high, the fraction x 65536 (truncated) low.
    virtual void SetObjectShapeOptionFixed(int objectIndex, std::u16string_view objectPath, double value,
                                           int optionId) = 0;
    // Bit b of a boolean-set option and its in-use bit b + 16.
    virtual void SetObjectShapeOptionBool(int objectIndex, std::u16string_view objectPath, bool value, int bit,
                                          int optionId) = 0;
    virtual void SetObjectShapeOptionRecord(int objectIndex, std::u16string_view objectPath, int optionId,
                                            const TBytes &record) = 0;
    // The shape's hyperlink (its address, location and screen tip); an empty link removes it.
    virtual void SetObjectHyperlink(int objectIndex, std::u16string_view objectPath, const THyperLink &link) = 0;
    // The shape ids of the drawing objects of a sheet, in drawing order.
    virtual std::vector<std::int64_t> ObjectsOfSheet(int sheet) = 0;
    virtual void DeleteObjectByPath(int objectIndex, std::u16string_view objectPath) = 0;
    // The (1-based) anchor as pixels of the active sheet at 100 %.
    virtual TUIRectangle ObjectAnchorToBounds(const TClientAnchor &anchor) = 0;
    // The object's top-left corner moves to the cell's, keeping its size on the sheet.
    virtual void SetObjectCellAnchor(int objectIndex, std::u16string_view objectPath, int row, int col) = 0;
    // The object covers the cells of the range.
    virtual void SetObjectRangeAnchor(int objectIndex, std::u16string_view objectPath,
                                      const TXlsCellRange &range) = 0;
    // Form controls: the linked cell, the input range and their states.
    virtual TCellAddress ObjectFormulaLink(int objectIndex, std::u16string_view objectPath) = 0;
    virtual void SetObjectInputRange(int objectIndex, std::u16string_view objectPath, const TXls3DRange &range) = 0;
    virtual std::u16string ObjectLinkedCellText(int objectIndex, std::u16string_view objectPath) = 0;
    virtual void SetObjectLinkedCellFormula(int objectIndex, std::u16string_view objectPath,
                                            std::u16string_view formulaText) = 0;
    virtual int CheckboxState(int objectIndex, std::u16string_view objectPath) = 0; // 0 off, 1 on, 2 mixed
    virtual void SetCheckboxState(int objectIndex, std::u16string_view objectPath, int state) = 0;
    virtual int AddCheckbox(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text,
                            int state, const TCellAddress &linkedCell) = 0;
    virtual bool RadioButtonState(int objectIndex, std::u16string_view objectPath) = 0;
    virtual void SetRadioButtonState(int objectIndex, std::u16string_view objectPath, bool selected) = 0;
    virtual int AddRadioButton(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text,
                               const TCellAddress &linkedCell) = 0;
    virtual int AddGroupBox(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text) = 0;
    virtual int ComboBoxSelection(int objectIndex, std::u16string_view objectPath) = 0;
    virtual void SetComboBoxSelection(int objectIndex, std::u16string_view objectPath, int selection) = 0;
    virtual void SetSpinProperties(int objectIndex, std::u16string_view objectPath,
                                   const TSpinProperties &properties) = 0;
    virtual TSpinProperties SpinProperties(int objectIndex, std::u16string_view objectPath) = 0;
    // One flag per item of a list box; a single-selection list flags its selected item.
    virtual std::vector<bool> ListBoxSelection(int objectIndex, std::u16string_view objectPath) = 0;
    virtual void SetListBoxSelection(int objectIndex, std::u16string_view objectPath,
                                     const std::vector<bool> &selected) = 0;
    virtual int AddComboBox(const TClientAnchor &anchor, std::u16string_view name, const TXls3DRange &inputRange,
                            const TCellAddress &linkedCell) = 0;
    virtual int AddListBox(const TClientAnchor &anchor, std::u16string_view name, int selectionKind,
                           const TXls3DRange &inputRange, const TCellAddress &linkedCell) = 0;
    virtual int AddButton(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text,
                          std::u16string_view macro) = 0;
    virtual int AddLabel(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text) = 0;
    virtual int AddSpinControl(const TClientAnchor &anchor, std::u16string_view name,
                               const TSpinProperties &properties, const TCellAddress &linkedCell) = 0;
    virtual int AddScrollBar(const TClientAnchor &anchor, std::u16string_view name,
                             const TSpinProperties &properties, const TCellAddress &linkedCell) = 0;
    virtual int AddAutoShape(int shapeKind, const TObjectProperties &properties, int row, int col) = 0;
    virtual int AddAutoShapeAt(int shapeKind, const TObjectProperties &properties, int row, int col,
                               std::int64_t parentShapeId, int position) = 0;
    virtual int AddAutoShapeSimple(int shapeKind, const TClientAnchor &anchor, std::u16string_view name) = 0;
    virtual int AddShapeWithProperties(const TObjectProperties &properties) = 0;
    virtual int AddTextBox(const TClientAnchor &anchor, const TRichString &text) = 0;
    virtual void SendObjectToBack(int objectIndex) = 0;
    virtual void BringObjectToFront(int objectIndex) = 0;
    virtual void BringObjectForward(int objectIndex) = 0;
    virtual void SendObjectBackward(int objectIndex) = 0;
    // --- Comments of the active sheet: by row and position (1-based, in column order) or by cell.
    virtual int CommentRowCount() = 0; // the last row with a comment
    virtual int CommentCountInRow(int row) = 0;
    virtual TRichString CommentInRow(int row, int position) = 0;
    virtual int CommentColInRow(int row, int position) = 0;
    virtual TRichString CommentAtCell(int row, int col) = 0; // empty when none
    virtual void WriteCommentInRow(int row, int position, const TRichString &text) = 0;
    // An empty text with removeWhenEmpty set removes the comment; with properties the comment is made
    // anew, else an existing one takes the text and a missing one the default properties.
    virtual void WriteCommentAtCell(int row, int col, bool removeWhenEmpty, const TCommentProperties *properties,
                                    std::u16string author, const TRichString &text) = 0;
    virtual std::shared_ptr<TCommentProperties> CommentPropertiesInRow(int row, int position) = 0;
    virtual std::shared_ptr<TCommentProperties> CommentPropertiesAtCell(int row, int col) = 0; // none when none
    virtual void SetCommentPropertiesInRow(int row, int position, const TCommentProperties &properties) = 0;
    virtual void SetCommentPropertiesAtCell(int row, int col, const TCommentProperties &properties) = 0;
    // --- Misc: the object as the concrete workbook class; null for another class.
    virtual TXlsFile *AsXlsFile() = 0;
    // --- Ranges: insert, delete and move with the references that follow them.
    virtual void InsertCopiesOfRange(const TXlsCellRange &source, int destRow, int destCol, int count, int insertMode,
                                     TExcelFile *sourceFile, int options) = 0;
    virtual void RemoveRangeShifting(int firstSheet, int sheetCount, const TXlsCellRange &range, int shiftMode) = 0;
    virtual void RemoveRangeOnSheets(int firstSheet, int lastSheet, const TXlsCellRange &range, int shiftMode) = 0;
    virtual void MoveCellRange(const TXlsCellRange &source, int destRow, int destCol, int mode) = 0;
    // --- Data validation of the active sheet (1-based, checked as "DataValidationIndex").
    // The values a list validation offers for the cell; false when it has none.
    virtual bool DataValidationList(int row, int col, std::vector<std::u16string> &values) = 0;
    virtual int DataValidationIndexAt(int row, int col) = 0; // 0 when none
    virtual void ClearAllDataValidation() = 0;
    // The range's cells leave every rule; rules left without cells go.
    virtual void ClearDataValidation(const TXlsCellRange &range) = 0;
    virtual void AddDataValidation(const TXlsCellRange &range, const TDataValidationInfo &definition) = 0;
    virtual TDataValidationInfo DataValidationAtCell(int row, int col, TXlsCellRange &range) = 0;
    virtual void SetDataValidationAt(int index, const TDataValidationInfo &definition) = 0;
    virtual std::vector<TXlsCellRange> DataValidationRangesAt(int index) = 0;
    // Checks value as if it stood in the cell: -1 when it passes (or no rule holds the cell), else
    // the index of the rule it breaks. The cell gets its old value back unless keepWhenValid is set
    // and the value passed.
    virtual int TestDataValidation(int row, int col, const TCellValue &value, bool keepWhenValid) = 0;
    // The cells whose values break a rule, in rule, range and row order; with maxCount > 0 the
    // search stops once the list holds maxCount cells.
    virtual std::vector<TCellAddress> InvalidCellsOfRule(int index, int maxCount) = 0;
    virtual std::vector<TCellAddress> InvalidCellsOfSheet(int sheet, int maxCount) = 0;
    virtual std::vector<TCellAddress> InvalidCellsOfWorkbook(int maxCount) = 0;
    // False with the validation's error message when the cell's value breaks its rule.
    virtual bool ValidateCellValue(int row, int col, bool ignoreEmpty, std::u16string &message) = 0;
    virtual TXlsCellRange DataValidationRangeAt(int index) = 0; // the first range
    virtual std::vector<TCellAddress> CellsWithDataValidation(int sheet) = 0;
    virtual std::vector<TCellAddress> CellsWithDataValidationOnActive() = 0;

    // --- Hyperlinks of the active sheet.
    virtual THyperLink HyperlinkAt(int index) = 0; // checked as "HyperLinkIndex"
    virtual void SetHyperlinkAt(int index, const THyperLink &link) = 0;
    virtual TXlsCellRange HyperlinkRangeAt(int index) = 0;
    virtual void SetHyperlinkRangeAt(int index, const TXlsCellRange &range) = 0;
    virtual void AddHyperlink(const TXlsCellRange &range, const THyperLink &link) = 0;
    virtual void DeleteHyperlink(int index) = 0;
    virtual void LoopHyperLinks(const TXlsCellRange &range, bool whollyInside,
                                const std::function<void(const THyperLink &, const TXlsCellRange &)> &callback) = 0;

    // --- Rows and columns: outline levels (0..7).
    virtual int RowOutlineLevel(int row) = 0;
    virtual void StoreRowOutlineLevel(int firstRow, int lastRow, int level) = 0;
    virtual int ColOutlineLevel(int col) = 0;
    virtual void StoreColOutlineLevel(int firstCol, int lastCol, int level) = 0;
    // Hides the rows or columns deeper than level (1..8); the number changed.
    virtual int CollapseRowOutlineToLevel(int level, int mode, int firstRow, int lastRow) = 0;
    virtual int CollapseColOutlineToLevel(int level, int mode, int firstCol, int lastCol) = 0;
    virtual bool RowIsOutlineNode(int row) = 0;
    virtual bool ColIsOutlineNode(int col) = 0;
    virtual bool RowOutlineNodeCollapsed(int row) = 0;
    virtual bool ColOutlineNodeCollapsed(int col) = 0;
    virtual void CollapseRowOutlineNode(int row, bool collapse) = 0;
    virtual void CollapseColOutlineNode(int col, bool collapse) = 0;
    // --- Tables: "Average", "Count", "Max", "Min", "Product", "StdDev", "StdDevp", "Total", "Var",
    // "Varp" for the SUBTOTAL function numbers 1..11 (2 and 3 both "Count"); false for others.
    virtual bool SubtotalFunctionName(int kind, std::u16string &name) = 0;
    virtual void AddSubtotals(const TXlsCellRange &range, int groupByCol, int function,
                              const std::vector<int> &totalCols, std::u16string_view totalText) = 0;

    // --- Sheets: selection and panes (pane 0..3; 3 the main pane).
    virtual void SelectRanges(const std::vector<TXlsCellRange> &ranges) = 0;
    virtual std::vector<TXlsCellRange> SelectedRanges() = 0;
    virtual void ScrollPane(int pane, int row, int col) = 0;
    virtual TCellAddress PaneScrollPosition(int pane) = 0;
    virtual void FreezePanes(const TCellAddress &cell) = 0; // row and column 0 unfreeze
    virtual TCellAddress FrozenPanesCell() = 0;
    // Splits the window at a position in twips from the top-left (0, 0 removes the split);
    // freezing and splitting replace each other.
    virtual void SplitWindow(int x, int y) = 0;
    virtual void SplitWindowPosition(int &x, int &y) = 0; // 0, 0 when frozen or not split
    // --- Misc: the kept connections part, parsed and written back.
    virtual IDataConnections LoadDataConnections() = 0;
    virtual void SaveDataConnections(const IDataConnections &connections) = 0;
    // --- Charts added to the active sheet; the new object's 1-based index.
    virtual int AddChart(const TClientAnchor &anchor, int chartKind, const TXls3DRange &data) = 0;
    virtual int AddChartObject(const TClientAnchor &anchor, const TBytes &chartPart) = 0;
    // --- Search and replace with the search engine (flags: 1 by rows, 2 whole cell, 4 ignore case,
    // 8 formulas); Find moves cell to the next match and gives false when there is none.
    virtual bool Find(const TCellValue &value, const TXlsCellRange &range, TCellAddress &cell, int flags) = 0;
    virtual int ReplaceMatches(const TCellValue &value, const TCellValue &newValue, const TXlsCellRange &range,
                               int flags, const std::function<void(TReplaceAction &)> &onReplace) = 0;
    virtual void Sort(const TXlsCellRange &range, bool byRows, const std::vector<int> &keys,
                      const std::vector<bool> &descending) = 0;

    // --- Autofilter of the active sheet.
    virtual void SetAutoFilter(int row, int firstCol, int lastCol) = 0;
    virtual void RemoveAutoFilter() = 0;
    virtual bool HasAutoFilter() = 0;
    virtual bool CellHasAutoFilter(int row, int col) = 0;
    virtual TXlsCellRange AutoFilterRange() = 0; // null without an autofilter

    // --- Formulas.
    virtual void Recalc(bool force) = 0;
    virtual void RecalcCell(int sheet, int row, int col, TCellValue &value, bool force) = 0;
    virtual void BeginCellRecalcSeries() = 0;
    virtual void EndCellRecalcSeries() = 0;
    // A formula text evaluated as if it stood in a cell (the active sheet's A1, a cell of the active
    // sheet, a cell of a sheet); parse errors raise.
    virtual TFormulaValue EvaluateFormulaText(const std::u16string &text) = 0;
    virtual TFormulaValue EvaluateFormulaAtCell(int row, int col, const std::u16string &text) = 0;
    virtual TFormulaValue EvaluateTokens(const TParsedTokenList &tokens, int sheet, int row, int col) = 0;
    virtual TFormulaValue EvaluateFormulaOnSheet(int sheet, int row, int col, const std::u16string &text) = 0;
    // A new list of the formulas of the workbook that cannot be evaluated.
    virtual std::unique_ptr<TUnsupportedFormulaList> UnsupportedFormulasList() = 0;
    // The cells of the active sheet whose formulas are what-if tables.
    virtual void DataTableFormulaCells(std::vector<TCellAddress> &cells) = 0;
    virtual void SetCellFormulaTokens(int sheet, int row, int col, std::unique_ptr<TParsedTokenList> tokens) = 0;
    virtual void SetArrayFormula(const TXlsCellRange &range, const std::u16string &text) = 0;
    virtual std::u16string ExternalBookName(int index) = 0; // 1..ExternalBookCount
    virtual void SetExternalBookName(int index, std::u16string fileName) = 0;
    virtual void RecalcSheet(int sheet) = 0;
    virtual void RecalcAllSheets() = 0;

    // --- Rows and columns: the default font's character width cached for the renderer.
    virtual TCachedFontWidth CachedFontWidth() = 0;
    void SetCachedFontWidth(const TCachedFontWidth &record) override = 0;

    // --- User functions: registration in scope 0 (every workbook) or 1 (this one); lookups search
    // the analysis functions, then this workbook's, then those of every workbook.
    virtual void AddUserFunction(int scope, int kind, std::unique_ptr<TUserDefinedFunction> function) {
        FUserFunctions.AddUserFunction(scope, kind, std::move(function));
    }
    virtual TFormulaValue EvaluateUserFunction(std::u16string_view storedName, const TUdfEventArgs &arguments,
                                               const std::vector<TFormulaValue> &parameters) {
        return FUserFunctions.EvaluateUserFunction(storedName, arguments, parameters);
    }
    virtual void ClearUserFunctions(int scope) { FUserFunctions.ClearUserFunctions(scope); }
    virtual bool RemoveUserFunction(int scope, std::u16string_view storedName) {
        return FUserFunctions.RemoveUserFunction(scope, storedName);
    }
    virtual bool IsUserFunction(std::u16string_view storedName, int &kind) {
        return FUserFunctions.IsUserFunction(storedName, kind);
    }
    bool IsUserFunctionDefined(int scope, std::u16string_view name) const {
        return FUserFunctions.IsUserFunctionDefined(scope, name);
    }
    bool IsUserFunctionName(std::u16string_view storedName) {
        int kind = 0;
        return IsUserFunction(storedName, kind);
    }

    // --- Formulas: the parsed formula of a cell (null when it holds none), and a formula text
    // parsed for a sheet.
    virtual const TParsedTokenList *CellFormulaTokens(int sheet, int row, int col) = 0;
    virtual std::unique_ptr<TParsedTokenList> ConvertFormulaText(int sheet, const std::u16string &text) = 0;

    // --- Operations the formula engine reads through in bulk or by name.
    bool AcceptUnrecognisedIdentifiers = false;
    // An empty text written to a cell stays a text cell; otherwise it leaves a blank (no cell when
    // the cell keeps the default format).
    bool KeepEmptyStrings = false;
    // One cell read as ReadCellValueForCalc reads it, as a view: a text points into the workbook's
    // store or into holder, which must outlive the use of the view; a value the view cannot carry
    // gives the kind cvFormula with the full value in holder. Workbooks that can answer from their
    // storage without building the full value override the read done here.
    virtual void ReadCellViewForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                     TCellView &view, TCellValue &holder);
    // The cell as stored, without calculating it: a formula cell gives the cvFormula kind with its
    // text and last result.
    TCellValue ReadCellOnSheet(int sheet, int row, int col) {
        int formatIndex;
        return ReadCellOnSheet(sheet, row, col, formatIndex);
    }
    virtual bool ColHiddenOnSheet(int sheet, int col) = 0;
    // The stored cells of a block of one sheet (1-based, ordered), each read as ReadCellValueForCalc
    // reads it: rows top to bottom down to the sheet's last used row, right to left within a row.
    // skipHiddenRows passes over hidden rows; checkStop ends the walk at the start of a row once the
    // calculation state says stop. False when the visitor or a stop ended the walk. Workbooks that
    // can walk their storage directly override the per-cell reads done here.
    virtual bool VisitStoredCellsForCalc(int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                                         TCalcState *calcState, bool skipHiddenRows, bool checkStop,
                                         ICellVisitor &visitor);
    // Adds a name without a definition and gives its index.
    virtual int AddDefinedName(std::u16string_view name) = 0;
    // The name through which an object runs a macro of the file's code, made as a command when the
    // text is one valid name that the 1-based sheet sees no name of. A workbook without a name
    // list makes none.
    virtual void DefineMacroName(std::u16string_view /*macroName*/, int /*sheet*/) {}
    virtual std::u16string NamedRangeName(int nameIndex) = 0;
    // The 1-based sheet a name is local to; 0 for the workbook.
    virtual int NamedRangeScope(int nameIndex) = 0;
    // The rectangle of the name in scope (sheet, or 0 for the workbook); false when there is none.
    virtual bool GetNamedRange(std::u16string_view name, int scopeSheet, TXls3DRange &range) = 0;
    virtual int FindOrAddFunctionName(std::u16string_view name, int flag) = 0;
    // The reference entry and the 0-based external name through which formulas call the add-in
    // function name, both added when missing.
    virtual std::pair<int, int> AddInFunctionReference(std::u16string_view name) = 0;
    virtual std::shared_ptr<IFormulaTable> TableByName(std::u16string_view name) = 0;
    virtual int TableSheet(std::u16string_view name) = 0;
    virtual bool TableExists(std::u16string_view name) = 0;
    virtual std::u16string TableNameAtCell(int sheet, int row, int col) = 0;
    // External sheets: index of a sheet, sheet range or book qualifier (added when new); core
    // errors 26 and 9 for qualifiers that name nothing.
    virtual int ResolveQualifier(std::u16string_view qualifier) = 0;
    // The what-if table whose TABLE record is anchored at the cell: its data range and input cells
    // (a null address when the input is absent). False when there is none.
    virtual bool DataTableAt(int sheet, int row, int col, TXlsCellRange &range, TCellAddress &rowInput,
                             TCellAddress &colInput);
    // The array formula anchored at the cell (1-based): its tokens and block size; null when none.
    virtual const TParsedTokenList *ArrayFormulaAt(int sheet, int row, int col, int &rowCount, int &colCount);
    // Its value, evaluated once per recalculation; false when no array formula is anchored there.
    virtual bool ArrayFormulaValue(int sheet, int row, int col, TCalcState *calcState, TFormulaValue &value);
    // As CELL reads them: the cell's format index (0, the Normal style, when it has none: unlike
    // CellFormatIndexOnSheet, which gives -1) and a
    // column's width in 1/256 of a character, padding included (8.43 characters show as 2340).
    virtual int CellFormatIndex(int sheet, int row, int col);
    virtual TZvFormat FormatByIndex(int index);
    virtual int ColumnWidth(int sheet, int col);

    // --- Settings and owned objects.
    bool AllowOverwritingFiles = false;
    std::uint8_t OptionSet = 1u << 4;
    bool ReaderOption = false; // a formula with an unsupported token reads as an empty one
    bool CopyOption = false;
    int DefaultFileFormat = ffAutomatic;
    int WriterOption = 0;
    bool VirtualMode = false;
    int TraceCapacity = 512; // of the calculation trace of a recalculation
    TVirtualCellReadHandler VirtualCellReadHandler;
    TVirtualCellStartReadingHandler VirtualCellStartReadingHandler;
    TVirtualCellEndReadingHandler VirtualCellEndReadingHandler;
    // The set of linked workbooks this one belongs to (not owned); set by the set itself.
    TWorkbookSet *Workspace() const { return FWorkspace; }
    void SetWorkspace(TWorkbookSet *workspace) { FWorkspace = workspace; }
    TCalcTrace *CalcTrace() const { return FTrace; }
    bool SharesModel() const { return FSharesModel; }
    TProtection &Protection() { return *FProtection; }
    TDocumentProperties &DocumentProperties() { return *FDocumentProperties; }
    int ReferenceStyleForText() const { return FReferenceStyleForText; }
    void SetReferenceStyleForText(int style) { FReferenceStyleForText = style; }
    bool SkipFormulaText() const { return FSkipFormulaText; }
    void SetSkipFormulaText(bool value) { FSkipFormulaText = value; }

    // --- Checks every implementation reports bad arguments with.
    // Core error 6 when maximum < minimum (no elements), else 5 when value lies outside.
    static void EnsureInRange(int value, int minimum, int maximum, int paramKind);
    // No check for a path addressing an object by name or nesting ("\", "@" or "|" first).
    static void EnsureInRangeUnlessPath(std::u16string_view objectPath, int value, int minimum, int maximum,
                                        int paramKind);
    static const TEncoding &EncodingOrUtf8(const TEncoding *encoding);

    // --- Overloads completing the operations with their defaults.
    void CreateEmptyWorkbook() { CreateEmptyWorkbook(3, TExcelFileFormat::v2003); }
    void CreateEmptyWorkbook(int sheetCount) { CreateEmptyWorkbook(sheetCount, TExcelFileFormat::v2003); }
    void ReadWorkbookFile(const std::u16string &fileName) {
        ReadWorkbookFile(fileName, ffAutomatic, u'\t', 1, 1, nullptr, 0, nullptr, true);
    }
    void ReadWorkbookFile(const std::u16string &fileName, int fileFormat, char16_t delimiter, int firstRow,
                          int firstCol, const std::vector<int> *columnFormats) {
        ReadWorkbookFile(fileName, fileFormat, delimiter, firstRow, firstCol, columnFormats, 0, nullptr, true);
    }
    void ReadWorkbookStream(TStream &stream) {
        ReadWorkbookStream(stream, ffAutomatic, u'\t', 1, 1, nullptr, 0, nullptr, true);
    }
    void ReadWorkbookStream(TStream &stream, int fileFormat, char16_t delimiter, int firstRow, int firstCol,
                            const std::vector<int> *columnFormats) {
        ReadWorkbookStream(stream, fileFormat, delimiter, firstRow, firstCol, columnFormats, 0, nullptr, true);
    }
    void WriteWorkbookFile(const std::u16string &fileName, int fileFormat) {
        WriteWorkbookFile(fileName, fileFormat, nullptr, u'\t');
    }
    void WriteWorkbookStream(TStream &stream, int fileFormat = ffAutomatic) {
        WriteWorkbookStream(stream, fileFormat, nullptr, u'\t');
    }
    int SheetIndexByName(std::u16string_view name) { return SheetIndexByName(name, true); }
    void InsertSheetCopies(int sourceSheet, int insertBefore, int count) {
        InsertSheetCopies(sourceSheet, insertBefore, count, nullptr);
    }
    void RemoveSheets(int count) { RemoveSheets(ActiveSheet(), count); }
    void InsertRowPageBreak(int row) { InsertRowPageBreak(row, 0); }
    void InsertColPageBreak(int col) { InsertColPageBreak(col, 0); }
    void KeepAllRowsAndColsTogether();
    TCellValue ReadCell(int row, int col) {
        int formatIndex;
        return ReadCell(row, col, formatIndex);
    }
    TZvFormat StyleFormatByName(std::u16string_view name);
    void ParseTextToCellValue(const TRichString &text, int &formatIndex, TCellValue &value) {
        ParseTextToCellValue(text, formatIndex, value, nullptr);
    }
    void WriteCellFromText(int row, int col, const std::u16string &text) {
        WriteCellFromText(ActiveSheet(), row, col, -1, TRichString{text, {}}, nullptr);
    }
    void WriteCellFromText(int row, int col, const TRichString &text, const std::vector<std::u16string> *dateFormats) {
        WriteCellFromText(ActiveSheet(), row, col, -1, text, dateFormats);
    }
    void WriteCellFromText(int row, int col, int formatIndex, const std::u16string &text) {
        WriteCellFromText(ActiveSheet(), row, col, formatIndex, TRichString{text, {}}, nullptr);
    }
    void WriteCellFromText(int row, int col, int formatIndex, const TRichString &text,
                           const std::vector<std::u16string> *dateFormats) {
        WriteCellFromText(ActiveSheet(), row, col, formatIndex, text, dateFormats);
    }
    TRichString ReadCellAsDisplayText(int row, int col, TUIColor &color) {
        return ReadCellAsDisplayText(ActiveSheet(), row, col, color, -1);
    }
    TRichString ReadCellAsDisplayText(int row, int col, TUIColor &color, int formatIndex) {
        return ReadCellAsDisplayText(ActiveSheet(), row, col, color, formatIndex);
    }
    TCellValue ReadCellByPosition(int row, int position, int &formatIndex) {
        return ReadCellByPosition(ActiveSheet(), row, position, formatIndex);
    }
    // The format with which a cell shows: its own, else its row's, else its column's, else the default.
    int VisibleFormatIndex(int row, int col) { return VisibleFormatIndex(ActiveSheet(), row, col); }
    int VisibleFormatIndex(int sheet, int row, int col);
    TZvFormat VisibleFormat(int row, int col);
    TZvFormat VisibleFormat(int sheet, int row, int col);
    int ColCountOnSheet(int sheet) { return ColCountOnSheet(sheet, true); }
    void ApplyRowFormat(int row, int formatIndex) { ApplyRowFormat(row, formatIndex, true); }
    void ApplyColFormat(int col, int formatIndex) { ApplyColFormat(col, formatIndex, true); }
    void StoreRowOutlineLevel(int row, int level) { StoreRowOutlineLevel(row, row, level); }
    void SelectCell(int row, int col, bool scroll);
    void ScrollToCell(int row, int col) { ScrollPane(3, row, col); }
    void RecalcNow() { Recalc(true); }
    TZvFormat DefaultFormat();
    static int DefaultFormatIndex() { return 0; }
    // The palette entry when 1 <= index <= PaletteSize, else the default.
    TUIColor PaletteColorOr(int index, TUIColor defaultColor) {
        return index >= 1 && index <= PaletteSize() ? PaletteColor(index) : defaultColor;
    }
    // One run from character 0 in 9-point "Tahoma", automatic colour.
    static std::vector<TRTFRun> DefaultCommentRuns();
    void WriteCommentAtCell(int row, int col, const TCommentProperties *properties, std::u16string author,
                            const std::u16string &text) {
        WriteCommentAtCell(row, col, true, properties, std::move(author),
                           TRichString::CreateWithRuns(text, DefaultCommentRuns()));
    }
    void WriteCommentAtCell(int row, int col, const TRichString &text) {
        WriteCommentAtCell(row, col, true, nullptr, u"", text);
    }
    TDataValidationInfo DataValidationAtCell(int row, int col) {
        TXlsCellRange range;
        return DataValidationAtCell(row, col, range);
    }
    static double ScreenDpi() { return 96.0; }
    void AutofitRowHeights(int firstRow, int lastRow, bool autofitNotAutofittingRows, bool keepHeightAutomatic,
                           double adjustment, int adjustmentFixed, int minHeight, int maxHeight) {
        AutofitRowHeights(firstRow, lastRow, autofitNotAutofittingRows, keepHeightAutomatic, adjustment,
                          adjustmentFixed, minHeight, maxHeight, -1, 1);
    }
    void SetImageData(int objectIndex, const TBytes *data, int imageType) {
        SetImageData(objectIndex, u"", data, imageType);
    }
    // The type taken from the bytes: an object header in front is dropped and pictures the file
    // formats cannot hold become PNG (core error 47 when nothing makes them usable). No bytes clear
    // the picture.
    void SetImageData(int objectIndex, const TBytes *data, std::u16string_view objectPath, bool pathGiven);
    int PlaceImage(const TBytes &data, int imageType, const TImageProperties &properties) override {
        return PlaceImage(data, imageType, properties, u"", u"");
    }
    std::shared_ptr<TObjectProperties> ObjectPropertiesAt(int objectIndex, bool withShapeOptions) override {
        return ObjectPropertiesAt(objectIndex, u"", withShapeOptions);
    }
    void DeleteObjectByPath(int objectIndex) override { DeleteObjectByPath(objectIndex, u""); }
    int AddAutoShapeAt(int shapeKind, const TObjectProperties &properties, int row, int col) {
        return AddAutoShapeAt(shapeKind, properties, row, col, 0, 0);
    }
    void InsertCopiesOfRange(const TXlsCellRange &source, int destRow, int destCol, int count, int insertMode) {
        InsertCopiesOfRange(source, destRow, destCol, count, insertMode, nullptr, 0);
    }
    void InsertCopiesOfRange(const TXlsCellRange &source, int destRow, int destCol, int count, int insertMode,
                             int options) {
        InsertCopiesOfRange(source, destRow, destCol, count, insertMode, nullptr, options);
    }
    // The range removed on one sheet.
    void RemoveRangeShifting(int sheet, int shiftMode, const TXlsCellRange &range) {
        RemoveRangeShifting(sheet, 1, range, shiftMode);
    }

    // --- The row and column measures, as layout and drawing code reads them.
    int DefaultRowHeight(int reserved) const override;
    int DefaultColWidth() const override;
    TCachedFontWidth GetCachedFontWidth() const override;
    bool IsRowDefault(int row) const override;
    int RowHeight(int row, bool hiddenIsZero) const override;
    int ColWidth(int col, bool hiddenIsZero) const override;
    bool ShowFormulas() const override;
    TZvFont DefaultFont() const override;
    double WidthCorrection() const override;
    double HeightCorrection() const override;
    int ScreenScale() const override;

    // --- What the number formats, cell formats and drawings ask, answered through the operations.
    bool Dates1904() const override;
    bool HideZeroValues() const override;
    int PaletteSize() const override { return 56; }
    std::uint32_t PaletteColor(int n) const override;
    int NearestPaletteIndex(TUIColor color) const override;
    int PaletteVersion() const override;
    TThemePtr GetTheme() const override;
    TDrawingColor ThemeSchemeColor(int themeColor) const override;
    bool HasWorkbookPassword() const override;
    bool ReadOnlyRecommended() const override;
    bool HasSharedWorkbookPassword() const override;
    bool GetStandardProperty(int propertyId, std::u16string &text) const override;
    int SheetCount() const override;
    std::u16string SheetName(int sheet) const override;
    bool FormattedCellText(int sheet, int row, int col, TRichString &text) const override;

    // Calculation caches. The aggregate cache is enabled only inside a recalculation; writes to
    // cells call InvalidateCalcCaches. A recalculation's helper threads have caches of their own.
    TAggregateCache &AggregateCache() {
        TThreadCalcCaches *own = CurrentThreadCalcCaches;
        return own && own->File == this ? *own->Aggregates : *FAggregateCache;
    }
    TLookupCache *LookupCache() {
        TThreadCalcCaches *own = CurrentThreadCalcCaches;
        return own && own->File == this ? own->Lookups.get() : FLookupCache.get();
    }
    void BeginCalcCaches();
    void EndCalcCaches();
    void InvalidateCalcCaches();

    // The model-core questions, answered through the operations above.
    TCoreExcelFile *GetLinkedWorkbook(std::u16string_view fileName) override { return LinkedWorkbookByName(fileName); }
    int GetSheetIndex(std::u16string_view sheetName, bool raiseIfMissing) override {
        return SheetIndexByName(sheetName, raiseIfMissing);
    }
    std::u16string GetSheetName(int sheetIndex) override { return SheetNameAt(sheetIndex); }

protected:
    // The clone's two steps that only the concrete class can take: a new object of its class, and
    // sharing this object's model with it.
    virtual std::unique_ptr<TExcelFile> NewWorkbookObject() = 0;
    virtual void ShareModelWith(TExcelFile &clone) = 0;

private:
    TExcelFile *Self() const { return const_cast<TExcelFile *>(this); }
    std::shared_ptr<TProtection> FProtection;
    std::shared_ptr<TDocumentProperties> FDocumentProperties;
    bool FSharesModel = false;
    int FReferenceStyleForText = rsA1;
    bool FSkipFormulaText = false;
    std::unique_ptr<TAggregateCache> FAggregateCache;
    std::unique_ptr<TLookupCache> FLookupCache;
    TWorkbookUserFunctions FUserFunctions;
    TWorkbookSet *FWorkspace = nullptr;
    TUnsupportedFormulaList *FUnsupported = nullptr;
    TCalcTrace *FTrace = nullptr;
    bool FWorkspaceRecalc = false;
    bool FSemiAbsoluteMode = false;
    double FCellMargin = 1.0;
    double FRenderFactor2 = 0.0, FRenderFactor3 = 0.0, FRenderFactor4 = 1.0;
    int FRenderOption = 0;
};

// Keeps a cell on the attached calculation trace for the time of its read.
class TCalcTraceEntry {
public:
    TCalcTraceEntry(TExcelFile &file, int sheet, int row, int col);
    ~TCalcTraceEntry();
    TCalcTraceEntry(const TCalcTraceEntry &) = delete;
    TCalcTraceEntry &operator=(const TCalcTraceEntry &) = delete;

private:
    TCalcTrace *FTrace;
};

// VisitStoredCellsForCalc with a callable visitor: bool(const TCellView &).
template <class F>
bool VisitStoredCells(TExcelFile &file, int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                      TCalcState *calcState, bool skipHiddenRows, bool checkStop, F &&visit) {
    struct TAdapter final : ICellVisitor {
        explicit TAdapter(F &v) : Fn(v) {}
        F &Fn;
        bool Visit(const TCellView *cells, int count) override {
            for (int i = 0; i < count; ++i)
                if (!Fn(cells[i]))
                    return false;
            return true;
        }
    } adapter(visit);
    return file.VisitStoredCellsForCalc(sheet, row1, row2, col1, col2, calcFlag, calcState, skipHiddenRows, checkStop,
                                        adapter);
}

// Enables the caches for one recalculation and releases them at the end, also on an exception.
class TRecalcCacheScope {
public:
    explicit TRecalcCacheScope(TExcelFile &file) : FFile(file) { FFile.BeginCalcCaches(); }
    ~TRecalcCacheScope() { FFile.EndCalcCaches(); }
    TRecalcCacheScope(const TRecalcCacheScope &) = delete;
    TRecalcCacheScope &operator=(const TRecalcCacheScope &) = delete;

private:
    TExcelFile &FFile;
};

} // namespace sheet
