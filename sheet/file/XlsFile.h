// The workbook object over the binary record model: a new file from the empty templates, .xls
// files opened and saved through their compound file (every stream the model does not write kept
// from the opened file), delimited text, and the workbook API on the sheets, cells, formats, rows
// and columns, merged cells, page breaks, ranges and names of the model. Rows, columns and sheets
// are 1-based here and 0-based in the model.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/formats/records/TableDefinition.h"
#include "sheet/model/formats/records/TableStyles.h"
#include "sheet/model/formats/records/XmlMaps.h"

namespace sheet {

struct TAutofitLimits;
struct TZvApplyFormat;
class TCellList;
class ITokenList;
class TFileProps;
class IDataStream;
class TOle2Properties;
class TDrawing;
class TEscherOPTRecord;
class TExcelObjectList;
class TNameRecordList;
struct TCondFmtPublicContext;
class TNoteRecord;
struct TOldFormatContent;
struct TXlsNamedRange;
class TSheet;
class TSheetInfo;
class TThemeRecord;
class TXFRecord;
class TWorkbook;
class TXlsBaseChart;
class TXlsChart;
class TXlsxChart;
class TXlsxChartSpaceRecord;
class ISubtotalCaption;
class ISubtotalRowFormat;
class ISubtotalCaptionFormat;
class ISubtotalTotalFormat;
class IGrandTotalRowFormat;
class IGrandTotalCaptionFormat;
class IGrandTotalFormat;
struct TBiffRecordRead;
class TEmbeddedChart;
struct TChartFormulaContext;
struct TDrawingRichString;
struct THtmlWriteOptions;
struct TGuid;
using IExcelChart = std::shared_ptr<TXlsChart>;
enum TSortOrder : int;

class TXlsFile : public TExcelFile {
public:
    // A workbook object without a file.
    explicit TXlsFile(bool allowOverwrite = false);
    // Opens the file with the default settings.
    explicit TXlsFile(const std::u16string &fileName, bool allowOverwrite = false);
    TXlsFile(TStream &stream, bool allowOverwrite);
    ~TXlsFile() override;
    std::u16string ClassName() const override { return u"TXlsFile"; }

    using TExcelFile::AddAutoShapeAt;
    using TExcelFile::ApplyColFormat;
    using TExcelFile::ApplyRowFormat;
    using TExcelFile::AutofitRowHeights;
    using TExcelFile::CellFormatIndex;
    using TExcelFile::ColCountOnSheet;
    using TExcelFile::ColWidth;
    using TExcelFile::CreateEmptyWorkbook;
    using TExcelFile::DataValidationAtCell;
    using TExcelFile::Dates1904;
    using TExcelFile::DefaultColWidth;
    using TExcelFile::DefaultFont;
    using TExcelFile::DefaultRowHeight;
    using TExcelFile::DeleteObjectByPath;
    using TExcelFile::FormattedCellText;
    using TExcelFile::HideZeroValues;
    using TExcelFile::InsertColPageBreak;
    using TExcelFile::InsertCopiesOfRange;
    using TExcelFile::InsertRowPageBreak;
    using TExcelFile::InsertSheetCopies;
    using TExcelFile::NearestPaletteIndex;
    using TExcelFile::ObjectPropertiesAt;
    using TExcelFile::PaletteColor;
    using TExcelFile::PaletteVersion;
    using TExcelFile::ParseTextToCellValue;
    using TExcelFile::PlaceImage;
    using TExcelFile::ReadCell;
    using TExcelFile::ReadCellAsDisplayText;
    using TExcelFile::ReadCellByPosition;
    using TExcelFile::ReadCellOnSheet;
    using TExcelFile::ReadWorkbookFile;
    using TExcelFile::ReadWorkbookStream;
    using TExcelFile::RemoveRangeShifting;
    using TExcelFile::RemoveSheets;
    using TExcelFile::RowHeight;
    using TExcelFile::SetImageData;
    using TExcelFile::SheetCount;
    using TExcelFile::SheetIndexByName;
    using TExcelFile::StoreRowOutlineLevel;
    using TExcelFile::StyleFormatByName;
    using TExcelFile::WriteCellFromText;
    using TExcelFile::WriteCommentAtCell;
    using TExcelFile::WriteWorkbookFile;
    using TExcelFile::WriteWorkbookStream;

    TCalcState *TopCalcState() override;

    // The record model of the open file.
    TWorkbook &Workbook() const { return *FWorkbook; }

    // --- File open/save.
    int LastSavedByVersion() override;
    bool StandardRelationshipIds() override;
    void SetStandardRelationshipIds(bool value) override;
    int XlsxWriterOption() override;
    void SetXlsxWriterOption(int value) override;
    bool StrictXml() override;
    // A package save writes a colour given by palette index as the palette's RGB value while set.
    bool GetWriteIndexedColorsAsRgb() const { return FWriteIndexedColorsAsRgb; }
    void SetWriteIndexedColorsAsRgb(bool value) { FWriteIndexedColorsAsRgb = value; }
    void SetStrictXml(bool value) override;
    std::u16string CurrentFileName() override;
    void SetCurrentFileName(std::u16string name) override;
    bool TemplateFileFlag() override;
    void SetTemplateFileFlag(bool value) override;

    // --- Sheets.
    int ActiveSheet() override;
    void SetActiveSheet(int sheet) override;
    std::u16string ActiveSheetByName() override;
    void SetActiveSheetByName(std::u16string_view name) override;
    int SheetCount() override;
    int VeryHiddenSheetCount() override;
    // Sheets neither hidden nor very hidden.
    int VisibleSheetCount();
    // The active sheet's own identifier, which stays with it through moves and renames.
    TGuid SheetGuid();
    // 1 when the active sheet is a chart sheet, else 0.
    int IsChartSheetFlag();
    // The last column (1-based) of the active sheet with column settings, 0 without any.
    int LastFormattedColumn();
    std::u16string ActiveSheetName() override;
    void RenameActiveSheet(std::u16string name) override;
    std::u16string ActiveSheetCodeName() override;
    void SetActiveSheetCodeName(std::u16string name) override;
    int ActiveSheetOutlineSettings() override;
    int ActiveSheetVisibility() override;
    void SetActiveSheetVisibility(int value) override;
    int ActiveSheetZoom() override;
    void SetActiveSheetZoom(int percent) override;
    int FirstVisibleSheetTab() override;
    void SetFirstVisibleSheetTab(int sheet) override;
    TExcelColor ActiveSheetTabColor() override;
    void SetActiveSheetTabColor(TExcelColor color) override;
    TSheetView ActiveSheetViewSettings() override;
    void SetActiveSheetViewSettings(const TSheetView &view) override;
    bool RightToLeftSheet() override;
    void SetRightToLeftSheet(bool value) override;
    bool ShowGridLines() override;
    void SetShowGridLines(bool value) override;
    bool ShowRowAndColumnHeaders() override;
    void SetShowRowAndColumnHeaders(bool value) override;
    bool ShowFormulaText() override;
    void SetShowFormulaText(bool value) override;
    TExcelColor GridLineColor() override;
    void SetGridLineColor(TExcelColor color) override;
    bool HideZeroValues() override;
    void SetHideZeroValues(bool value) override;
    int ActiveSheetKind() override;
    int SheetWindowOptions() override;
    void SetSheetWindowOptions(int bits) override;
    int WorkbookWindowOptions() override;
    void SetWorkbookWindowOptions(int bits) override;

    // --- Page setup.
    int HorizontalPageBreakCount() override;
    int VerticalPageBreakCount() override;

    // --- Misc.
    bool OptionFlagD() override;
    void SetOptionFlagD(bool value) override;
    bool OptionFlagE() override;
    void SetOptionFlagE(bool value) override;

    // --- Formats.
    int FormatCount() override;
    int FontCount() override;
    TZvFont NormalStyleFont() override;
    TZvFont DefaultFont() override;

    // --- Conditional formats.
    int ConditionalFormatCount() override;

    // --- Formats.
    int StyleCount() override;

    // --- Cells and values.
    int MergedCellCount() override;

    // --- Rows and columns.
    int RowCount() override;
    int ColCount() override;
    int ColCountWithFormats() override;
    int ColCountCells() override;
    int DefaultRowHeight() override;
    void SetDefaultRowHeight(int value) override;
    bool DefaultRowHeightAutomatic() override;
    void SetDefaultRowHeightAutomatic(bool value) override;
    bool DefaultRowHidden() override;
    void SetDefaultRowHidden(bool value) override;
    int DefaultColWidth() override;
    void SetDefaultColWidth(int value) override;
    void UsedPaletteEntries(std::vector<bool> &used) override;

    // --- Names.
    int NamedRangeCount() override;

    // --- Page setup.
    std::u16string PageHeader() override;
    void SetPageHeader(std::u16string text) override;
    std::u16string PageFooter() override;
    void SetPageFooter(std::u16string text) override;
    bool PrintGridLines() override;
    void SetPrintGridLines(bool value) override;
    bool PrintRowColumnHeadings() override;
    void SetPrintRowColumnHeadings(bool value) override;
    bool PrintCenterHorizontally() override;
    void SetPrintCenterHorizontally(bool value) override;
    bool PrintCenterVertically() override;
    void SetPrintCenterVertically(bool value) override;
    bool PrintFitToPages() override;
    void SetPrintFitToPages(bool value) override;
    int PrintCopies() override;
    void SetPrintCopies(int value) override;
    int PrintXResolution() override;
    void SetPrintXResolution(int value) override;
    int PrintYResolution() override;
    void SetPrintYResolution(int value) override;
    int PrintOptions() override;
    void SetPrintOptions(int value) override;
    int PrintOrientation() override;
    void SetPrintOrientation(int value) override;
    int PrintScale() override;
    void SetPrintScale(int value) override;
    void PrintFirstPageNumber(NullableInt32 &value) override;
    void SetPrintFirstPageNumber(NullableInt32 value) override;
    int PrintPagesWide() override;
    void SetPrintPagesWide(int value) override;
    int PrintPagesTall() override;
    void SetPrintPagesTall(int value) override;
    int PrintPaperSize() override;
    void SetPrintPaperSize(int value) override;
    TPaperDimensions PrintPaperDimensions() override;

    // --- Images and objects.
    int ImageCount() override;
    int ObjectCount() override;

    // --- Data validation.
    int DataValidationCount() override;

    // --- Hyperlinks.
    int HyperlinkCount() override;

    // --- Rows and columns.
    bool RowSummaryBelowDetail() override;
    void SetRowSummaryBelowDetail(bool value) override;
    bool ColSummaryRightOfDetail() override;
    void SetColSummaryRightOfDetail(bool value) override;
    bool ApplyOutlineStyles() override;
    void SetApplyOutlineStyles(bool value) override;

    // --- Protection.
    bool HasOpenPassword() override;
    bool IsRecommendedReadOnly() override;
    void SetRecommendedReadOnly(bool value) override;
    bool WorkbookProtectedWithPassword() override;
    int WorkbookProtectionOptions() override;
    void SetWorkbookProtectionOptions(int value) override;
    bool SharedWorkbookProtectedWithPassword() override;
    TSharedWorkbookProtectionOptions SharedWorkbookProtectionOptions() override;
    void SetSharedWorkbookProtectionOptions(TSharedWorkbookProtectionOptions value) override;
    bool ActiveSheetHasPassword() override;
    void ActiveSheetProtectionOptions(TSheetProtectionOptions &options) override;
    void SetActiveSheetProtectionOptions(const TSheetProtectionOptions &options) override;

    // --- Properties.
    std::u16string WriteAccessUser() override;
    void SetWriteAccessUser(std::u16string user) override;
    bool CreationDateIsSet() override;
    void SetCreationDateIsSet(bool value) override;
    bool LastSaveDateIsSet() override;
    void SetLastSaveDateIsSet(bool value) override;

    // --- Charts.
    int ActiveSheetChartCount() override;
    // The chart of the active chart sheet when no path is given, else the chart drawing object
    // objectIndex (1-based; core error 5 or 6 outside the objects) or the object the path names
    // inside it; none for an object that is not a chart. A chart read from a package is a
    // TXlsxChart over its chart records, whose edits the next save writes; any other a TXlsChart.
    // The chart object must not outlive this workbook.
    std::shared_ptr<TXlsBaseChart> GetChart(int objectIndex, std::u16string_view objectPath = {}) override;

    // --- Misc.
    bool Dates1904() override;
    void SetDates1904(bool value) override;

    // --- Formulas.
    int R1C1ReferenceMode() override;
    void SetR1C1ReferenceMode(bool value) override;
    bool SaveExternalLinkValues() override;
    void SetSaveExternalLinkValues(bool value) override;
    bool PrecisionAsDisplayed() override;
    void SetPrecisionAsDisplayed(bool value) override;
    int CalcThreadCount() override;
    void SetCalcThreadCount(int value) override;
    bool ForceFullCalculation() override;
    void SetForceFullCalculation(bool value) override;
    bool RecalcOnLoadFlag() override;

    // --- Misc.
    int WorkbookIntegerSetting() override;
    void SetWorkbookIntegerSetting(int value) override;

    // --- Formulas.
    bool IterativeCalculation() override;
    void SetIterativeCalculation(bool value) override;
    int MaxIterations() override;
    void SetMaxIterations(int value) override;
    double MaxIterationChange() override;
    void SetMaxIterationChange(double value) override;

    // --- Images and objects.
    bool CompressPictures() override;
    void SetCompressPictures(bool value) override;

    // --- Misc.
    bool CompatibilityCheck() override;
    void SetCompatibilityCheck(bool value) override;
    bool GetWriteCheckCompatibility() override;
    void EnableWriteCheckCompatibility() override;
    bool FullCalcOnLoad() override;
    int GetFullCalcOnLoadPolicy() override;
    void SetFullCalcOnLoadPolicy(int value) override;
    bool WorkbookModifiedFlag() override;
    void MarkWorkbookModifiedFlag(bool value) override;

    // --- File open/save.
    bool BackupFile() override;
    void SetBackupFile(bool value) override;

    // --- Formulas.
    int CalcModeValue() override;
    void SetCalcModeValue(int value) override;
    int RecalcMode() override;
    void SetRecalcMode(int mode) override;
    int RecalcVersion() override;
    void SetRecalcVersion(int value) override;
    bool NeedsRecalc() override;
    bool MarkNeedsRecalc(bool value) override;
    int ExternalBookCount() override;

    // --- File open/save.
    int LoadedFileFormat() override;

    // --- Rows and columns.
    double ColWidthScale() override;
    void SetColWidthScale(double value) override;
    double RowHeightScale() override;
    void SetRowHeightScale(double value) override;

    // --- Misc.
    int LayoutValueC() override;
    void SetLayoutValueC(int value) override;
    int LayoutValueD() override;
    void SetLayoutValueD(int value) override;
    bool LayoutOptionE() override;
    void SetLayoutOptionE(bool value) override;
    int RowHeadingWidth() override;
    void SetRowHeadingWidth(int value) override;
    int ColHeadingHeight() override;
    void SetColHeadingHeight(int value) override;

    // --- Rows and columns.
    int ScreenScaling() override;
    void SetScreenScaling(int percent) override;

    // --- Formulas.
    TFunctionCache *FunctionCache() override;

    // --- Tables.
    int TableStyleCount() override;
    // The workbook's own table styles in their public form; null for an unknown name. Index runs
    // from 1 to the count (core errors 5 and 6 outside). Setting checks the name (core errors 201
    // and 157) and replaces a style of an equal name; renaming and deleting by name raise core
    // error 202 for an unknown name, renaming 203 for a name in use.
    ICustomTableStyle GetTableStyle(const std::u16string &name);
    bool HasTableStyle(const std::u16string &name);
    ICustomTableStyle GetTableStyleAt(int index);
    void SetTableStyle(const TCustomTableStyle &style);
    void RenameTableStyle(const std::u16string &oldName, const std::u16string &newName);
    void DeleteTableStyleAt(int index);
    void DeleteTableStyle(const std::u16string &name);
    void ClearTableStyles();
    int TableCount() override;
    int ActiveSheetTableCount() override;
    // The table takes the new name, made unique among the tables and defined names, which is
    // returned; the structured references of every formula, defined name, pivot table and chart
    // follow. Core error 16 for an unknown old name; the same name changes nothing.
    std::u16string RenameTable(std::u16string_view oldName, std::u16string_view newName);

    // The table definitions of the workbook, found by name ignoring case (none when unknown).
    ITableDefinition GetTable(std::u16string_view name);
    // The 1-based sheet of the table; core error 16 for an unknown name.
    int SheetOfTable(std::u16string_view name);
    // The index-th (1-based) table of the active sheet; an index outside raises "Index out of bounds".
    ITableDefinition GetTableAt(int index);
    // The table covering a cell of a sheet (1-based; adapter error 34 outside the sheets): its name
    // or empty, its definition or none.
    std::u16string TableNameAt(int sheet, int row, int col);
    ITableDefinition TableAt(int sheet, int row, int col);
    // A table on the active sheet over the definition's range, under the definition's name made
    // unique among the tables and defined names; its columns are named from its header cells.
    void AddTable(const TTableDefinition &definition);
    // The table the definition names (core error 16 when none) takes its range and settings.
    void UpdateTable(const TTableDefinition &definition);
    // The table of exactly that name goes; core error 16 when no sheet has one.
    void DeleteTable(std::u16string_view name);
    void DeleteActiveSheetTables();
    // The structured references of a formula text parsed for sheet (adapter error 34 outside the
    // sheets), as the formula writes them, in its order.
    std::vector<std::u16string> StructuredReferencesOf(int sheet, const std::u16string &formula);
    // The pivot tables of the active sheet: its pivot view records and its package pivot tables.
    int PivotTableCount();

    // --- Macros and the streams the kept compound file holds.
    bool HasMacros();
    // The macro flag, the package's project bytes and the project streams of the kept compound
    // file go; requires an active sheet.
    void RemoveMacros();
    // The package's project bytes; without them the project storage of the opened file as a
    // compound file of its own (empty when it has none).
    TBytes GetMacroBytes();
    bool HasVbaBytes();
    // Empty bytes change nothing; others become the project and mark the workbook as having macros.
    void SetVbaBytes(const TBytes &bytes);
    bool HasSharedWorkbookLog();
    void RemoveSharedWorkbookLog();
    // Package parts of kinds the workbook does not read, kept to be written back.
    bool HasUnknownParts();
    void DropUnknownParts();

    // --- Custom XML parts (1-based, checked as "Position") and XML maps.
    int CustomDataStorageCount() override;
    // A new data store item with the part's id, schemas and XML, in the namespaces StrictXml selects.
    // The custom XML parts of the workbook; core error 2 without an active sheet.
    int CustomXmlPartCount();
    void AddCustomXmlPart(const TCustomXmlPart &part);
    TCustomXmlPart GetCustomXmlPart(int index);
    void DeleteCustomXmlPart(int index);
    // The workbook's XML maps become copies of the source's (empty for none); requires an active sheet.
    void SetXmlMaps(const TXmlMap *source);
    // A copy of the workbook's XML maps; requires an active sheet.
    IXmlMap GetXmlMaps();

    // --- Misc.
    std::unique_ptr<TZoduVerObject> CreateXlsxRecordLoader(TOpenXmlReader &reader) override;

    // --- Formulas.
    bool ExternalBookInfo(int index, bool &isExternal, std::u16string &fileName, std::u16string &firstSheet,
                          std::u16string &lastSheet) override;
    int ExternalLinkNumber(int index) override;
    TExcelFile *CachedLinkedWorkbook(std::u16string_view fileName) override;
    std::u16string AddInFunctionName(int index, int nameIndex) override;
    std::u16string ExternalNameText(int index, int nameIndex) override;
    std::u16string ExternalNameFormula(int index, int nameIndex) override;
    int FindExternalNameIndex(std::u16string_view fileName, std::u16string_view sheet,
                              std::u16string_view name) override;

    // --- Sheets.
    int SheetCountOfModel() override;

    // --- Formulas.
    TCellValue ReadCellValueForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                    int cellIndexHint) override;
    double ReadCellNumberForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                 int cellIndexHint, int &errCode, int &kind) override;

    // --- Formats.
    std::u16string FormatStringOfFormat(int formatIndex) override;
    int CellFormatKind(int row, int col) override;
    bool CellFormatHasKind(int row, int col, int kind) override;

    // --- Rows and columns.
    void SetRowOutlineCollapsedFlag(int row, bool collapsed) override;
    TParsedTokenList *NamedRangeTokens(int nameIndex) override;
    TParsedTokenList *ExternalNamedRangeTokens(int externSheet, int nameIndex, bool &notFound) override;
    INameResolver *NameResolverInterface() override;
    TFormulaValue EvaluateNamedRange(int nameIndex, int sheet, int row, int col, TCalcState *calcState) override;
    int FindNamedRangeIndex(std::u16string_view name, int sheet, bool local) override;
    int PlaceImage(const TBytes &data, int imageType, const TImageProperties &properties,
                   std::u16string_view objectPath, std::u16string_view shapeName) override;

    // --- Protection.
    void SetOpenPassword(std::u16string_view password, bool readOnlyRecommended, std::u16string user) override;
    void ProtectWorkbook(std::u16string_view password, int options) override;
    void ProtectSharedWorkbook(std::u16string_view password, TSharedWorkbookProtectionOptions options) override;
    void ProtectActiveSheet(std::u16string_view password, const TSheetProtectionOptions &options) override;
    int ProtectedRangeCount() override;
    TProtectedRange ProtectedRange(int index) override;
    void AddProtectedRange(const TProtectedRange &range) override;
    void DeleteProtectedRange(int index) override;
    void ClearProtectedRanges() override;

    // --- Properties.
    std::u16string DocumentPropertyById(int propertyId) override;
    std::u16string StandardDocumentProperty(int propertyId) override;
    TCellValue DocumentPropertyValue(int propertyId) override;
    void SetStandardDocumentProperty(int propertyId, std::u16string text) override;
    TDocumentCustomProperty CustomDocumentProperty(std::u16string_view name) override;
    void SetCustomDocumentProperty(const TDocumentCustomProperty &property) override;
    std::vector<std::u16string> CustomDocumentPropertyNames() override;
    void ReloadDocumentProperties() override;
    // Ids below 65535 are of the summary set, the others (minus 65535) of the document summary set.
    // Read from the kept compound file; empty without the stream or the property.
    std::u16string GetOlePropertyText(int id);
    using TExcelFile::GetStandardProperty;
    std::u16string GetStandardProperty(int id);
    std::vector<int> ListStandardProperties(bool onlyCommon);
    void SetStandardProperty(int id, std::u16string text);
    TDocumentCustomProperty GetCustomProperty(const std::u16string &name);
    // An empty value removes every property of that name ignoring case.
    void SetCustomProperty(const std::u16string &name, int kind, std::u16string value, int id);
    std::vector<std::u16string> GetCustomPropertyNames();
    bool GetCreatedDateSet();
    void SetCreatedDateSet(bool set);
    bool GetModifiedDateSet();
    void SetModifiedDateSet(bool set);
    // Forgets every property, also those of the kept compound file.
    void ClearDocumentProperties();
    // The properties a package save writes: the core and extended ones made from the kept
    // compound file when missing.
    const TFileProps &PropertiesForSave();

    // --- Formulas.
    void RecalcAndReport(bool force, TUnsupportedFormulaList *list, TCalcTrace *trace) override;
    void PrepareSheetsForRecalc() override;
    void PushCalcState(TCalcState *state) override;
    void PopCalcState() override;

    // --- User functions.
    void ResolveExternalSheetRef(int externSheet, int &firstSheet, int &lastSheet) override;

    // --- Names.
    int FindNameIndexForSheet(std::u16string_view name, int sheet) override;
    int AddExternalReference(std::u16string_view fileName, std::u16string_view firstSheet,
                             std::u16string_view lastSheet) override;

    // --- Formulas.
    int AddSheetReference(int firstSheet, int lastSheet) override;
    int AddLocalSheetReference(int sheet) override;
    int AddSheetReferenceByName(std::u16string_view fileName, std::u16string_view firstSheet,
                                std::u16string_view lastSheet) override;
    int AddSheetRangeReference(std::u16string_view firstSheet, std::u16string_view lastSheet) override;
    void DropReferencesOnFailure(const std::function<void()> &edit) override;
    void ReadStreamFromBytes(const TBytes &bytes, int fileFormat) override;

    // --- File open/save.
    bool OriginalFileBytes(TBytes &bytes) override;
    bool HasOriginalFileBytes() override;
    void SetOriginalFileBytes(TBytes bytes) override;
    int SortRangeGather(const TXlsCellRange &range, bool byRows) override;
    int SortRangeApply(const TXlsCellRange &range, bool byRows, const std::vector<int> &order) override;
    void CreateEmptyWorkbook(int sheetCount, TExcelFileFormat version) override;
    void ReadWorkbookFile(const std::u16string &fileName, int fileFormat, char16_t delimiter, int firstRow,
                          int firstCol, const std::vector<int> *columnFormats, int textImportOption,
                          const TEncoding *encoding, bool detectByteOrderMarks) override;
    void ReadWorkbookStream(TStream &stream, int fileFormat, char16_t delimiter, int firstRow, int firstCol,
                            const std::vector<int> *columnFormats, int textImportOption, const TEncoding *encoding,
                            bool detectByteOrderMarks) override;
    void ImportText(std::u16string_view text, char16_t delimiter, int firstRow, int firstCol,
                    const std::vector<int> *columnFormats) override;
    void ImportFixedWidthText(std::u16string_view text, const std::vector<int> &columnWidths, int firstRow,
                              int firstCol, const std::vector<int> *columnFormats) override;
    void WriteWorkbookFile(const std::u16string &fileName, int fileFormat, const TEncoding *encoding,
                           char16_t delimiter) override;
    void WriteWorkbookStream(TStream &stream, int fileFormat, const TEncoding *encoding, char16_t delimiter) override;
    std::u16string ExportText(char16_t delimiter) override;
    std::u16string ExportFixedWidthText(const std::vector<int> &columnWidths) override;
    void SaveRepeatable(TStream &stream, bool flag) override;

    // --- Sheets.
    int SheetIndexByName(std::u16string_view name, bool raiseIfMissing) override;
    std::u16string SheetNameAt(int sheet) override;
    int SheetIndexById(int sheetId) override;
    int SheetVisibilityAt(int sheet) override;
    void InsertSheetCopies(int sourceSheet, int insertBefore, int count, TExcelFile *source) override;
    void CopySheetsFromFiles(const std::vector<TExcelFile *> &sources, int insertBefore) override;
    void ClearActiveSheet() override;
    void RemoveSheets(int sheet, int count) override;
    bool SheetHasSelection(int sheet) override;
    void SelectSheet(int sheet, bool selected) override;
    int SheetKindAt(int sheet) override;
    // The 1-based sheet of that identity, 0 when no sheet has it.
    int SheetIndexByGuid(const TGuid &guid);

    // --- Page setup.
    bool HasRowPageBreak(int row) override;
    bool HasColPageBreak(int col) override;
    void InsertRowPageBreak(int row, int option) override;
    void InsertColPageBreak(int col, int option) override;
    void DeleteRowPageBreak(int row) override;
    void DeleteColPageBreak(int col) override;
    void ClearPageBreaks() override;
    void KeepRowsTogether(int firstRow, int lastRow, bool force, int level) override;
    void KeepColsTogether(int firstCol, int lastCol, bool force, int level) override;
    int RowKeepTogetherLevel(int row) override;
    int ColKeepTogetherLevel(int col) override;
    bool HasRowsKeptTogether() override;
    bool HasColsKeptTogether() override;
    void WriteRowKeepLevelsToColumn(int col, int formatIndex) override;
    void WriteColKeepLevelsToRow(int row, int formatIndex) override;
    int InsertAutoPageBreaks(int percentOfUsedSheet, int pageScale) override;
    int InsertAutoPageBreaksForPage(int percentOfUsedSheet, const TPaperDimensions &page) override;
    // The breaks of one range of the active sheet (1-based), at the page's real size.
    int InsertAutoPageBreaksInRange(int percentOfUsedSheet, const TXlsCellRange &range);

    // --- Cells and values.
    TCellValue ReadCell(int row, int col, int &formatIndex) override;
    TCellValue ReadCellOnSheet(int sheet, int row, int col, int &formatIndex) override;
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
    void ParseTextToCellValue(const TRichString &text, int &formatIndex, TCellValue &value,
                              const std::vector<std::u16string> *dateFormats) override;
    void WriteCellFromText(int sheet, int row, int col, int formatIndex, const TRichString &text,
                           const std::vector<std::u16string> *dateFormats) override;
    TRichString ReadCellAsDisplayText(int sheet, int row, int col, TUIColor &color, int formatIndex) override;
    void WriteCellFromHtml(int row, int col, int formatIndex, std::u16string_view html) override;
    std::u16string ReadCellAsHtml(int row, int col, int htmlStyle) override;
    // The cell as an HTML fragment: its formula's text while the sheet shows formulas, else its
    // value through its number format, in the colour that format gives. With useCellFormat the
    // conditional formats that match have their say and the cell's font is written as markup too.
    std::u16string CellAsHtml(int row, int col, bool useCellFormat, const THtmlWriteOptions &options);
    void CopyCellsFromFile(TExcelFile &source, int sourceSheet, const TXlsCellRange &range, int destRow,
                           int destCol) override;

    // --- Formats.
    TZvFormat FormatAt(int formatIndex) override;
    int AddFormat(const TZvFormat &format) override;
    void SetFormatAt(int formatIndex, const TZvFormat &format) override;
    TZvFont FontAt(int fontIndex) override;
    void SetFontAt(int fontIndex, const TZvFont &font) override;
    int AddFont(const TZvFont &font) override;

    // --- Cells and values.
    TXlsCellRange CellMergedBounds(int row, int col) override;
    TXlsCellRange CellMergedBoundsOnSheet(int sheet, int row, int col) override;

    // --- Formats.
    void ApplyFormatToRange(const TXlsCellRange &range, int formatIndex) override;
    // The parts of format that mask selects, over each cell's own format (else its row's, else its
    // column's). With exteriorBorders the borders go only on the outline of the range; a mask with
    // borders then applies nothing but those.
    void ApplyFormatToRange(const TXlsCellRange &range, const TZvApplyFormat &mask, const TZvFormat &format,
                            bool exteriorBorders);
    int CellFormatIndex(int row, int col) override;
    int CellFormatIndexOnSheet(int sheet, int row, int col) override;
    // What the rendering and autofit code read of the active sheet's cell format, unchecked: the
    // horizontal alignment (0 without a format), and whether the text needs a layout of several
    // lines for that alignment (false without a format).
    int CellHorizontalAlignment(int row, int col);
    bool CellNeedsMultiLineLayout(int row, int col, int alignment);
    // As CELL reads a cell's format and its column's width.
    int CellFormatIndex(int sheet, int row, int col) override;
    TZvFormat FormatByIndex(int index) override;
    int ColumnWidth(int sheet, int col) override;
    TZvFormat EffectiveCellFormat(const TZvFormat &baseFormat, int row, int col, bool withTableStyles) override;

    // --- Conditional formats of the active sheet (1-based, checked as "ConditionalFormatIndex").
    void AddConditionalFormat(const TConditionalFormat &format) override;
    void SetConditionalFormat(int index, const TConditionalFormat &format) override;
    TConditionalFormat ConditionalFormatAt(int index) override;
    void DeleteConditionalFormat(int index) override;
    void ClearConditionalFormats();
    int ConditionalFormatStyleCount() override;

    // --- Formats.
    std::u16string StyleNameAt(int index) override;
    TZvFormat StyleFormatAt(int index) override;
    TZvFormat StyleFormatByName(std::u16string_view name, int level) override;
    void RenameStyle(std::u16string_view name, std::u16string newName) override;
    void StoreNamedStyle(std::u16string name, const TZvFormat &format) override;
    void DeleteStyle(std::u16string_view name) override;
    std::u16string BuiltInStyleName(int kind, int level) override;
    bool TryParseBuiltInStyleName(std::u16string_view name, int &kind, int &level) override;

    // --- Cells and values.
    TXlsCellRange MergedRangeOfCell(int row, int col) override;
    void MergeCells(int firstRow, int firstCol, int lastRow, int lastCol) override;
    void UnmergeCells(int firstRow, int firstCol, int lastRow, int lastCol) override;
    void UnmergeAllInRange(int firstRow, int firstCol, int lastRow, int lastCol, bool whollyInside) override;
    TXlsCellRange MergedRangeAt(int index) override;
    TXlsCellRange NextMergedRange(int &position) override;
    std::vector<TXlsCellRange> MergedRangesInRange(const TXlsCellRange &range) override;

    // --- Rows and columns.
    int RowCountOnSheet(int sheet) override;
    int ColCountOnSheet(int sheet, bool countFormatted) override;
    bool RowIsEmpty(int row) override;
    bool ColIsEmpty(int col) override;
    int RowFormat(int row) override;
    int RowFormatOnSheet(int sheet, int row) override;
    void ApplyRowFormat(int row, int formatIndex, bool resetCells) override;
    void ApplyRowFormatRecord(int row, int height, int formatIndex, int options) override;
    // The parts of format that mask selects, laid over the row's (column's) format, which takes the
    // result; with applyToCells the row's (column's) stored cells get the same parts over their own.
    void ApplyRowFormat(int row, const TZvFormat &format, bool applyToCells, const TZvApplyFormat &mask);
    void ApplyColumnFormat(int col, const TZvFormat &format, bool applyToCells, const TZvApplyFormat &mask);
    int ColFormat(int col) override;
    int ColFormatOnSheet(int sheet, int col) override;
    void ApplyColFormat(int col, int formatIndex, bool resetCells) override;
    void ApplyColFormatRange(int firstCol, int lastCol, int formatIndex, bool resetCells) override;
    void ApplyColFormatRecord(int firstCol, int lastCol, int width, int formatIndex, int options) override;
    int RowOptions(int row) override;
    void StoreRowOptions(int row, int options) override;
    int ColOptions(int col) override;
    void StoreColOptions(int col, int options) override;
    int RowHeight(int row) override;
    int RowHeightOnSheet(int sheet, int row) override;
    // With hiddenAsZero a hidden row is 0 high.
    int RowHeightOnSheet(int sheet, int row, bool hiddenAsZero);
    void StoreRowHeight(int row, int height) override;
    int ColWidth(int col) override;
    int ColWidthWithHidden(int col, bool hiddenIsZero) override;
    int ColWidthOnSheet(int sheet, int col) override;
    // With hiddenAsZero a hidden column is 0 wide.
    int ColWidthOnSheet(int sheet, int col, bool hiddenAsZero);
    void StoreColWidth(int col, int width) override;
    void StoreColWidthRange(int firstCol, int lastCol, int width) override;
    int EffectiveDefaultRowHeight(bool useFontWhenAutomatic) override;
    bool RowHidden(int row) override;
    bool RowHiddenOnSheet(int sheet, int row) override;
    void StoreRowHidden(int row, bool hidden) override;
    bool ColHidden(int col) override;
    void StoreColHidden(int col, bool hidden) override;
    void StoreColHiddenRange(int firstCol, int lastCol, bool hidden) override;
    int RowHeightOptions(int row) override;
    bool RowCustomHeightFlag(int row, bool onlyExisting) override;
    void AutofitRowHeights(int firstRow, int lastRow, bool autofitNotAutofittingRows, bool keepHeightAutomatic,
                           double adjustment, int adjustmentFixed, int minHeight, int maxHeight, int sheet,
                           int mergedMode) override;
    void AutofitColWidths(int firstCol, int lastCol, bool ignoreStrings, double adjustment, int adjustmentFixed,
                          int minWidth, int maxWidth, int sheet) override;
    // The columns of the active sheet fitted to the cells of rows firstRow..lastRow; strings left
    // out on request; merged ranges over several columns grow the column mergedMode picks (as
    // AutofitRowHeights picks rows).
    void AutofitColumns(int firstCol, int lastCol, int firstRow, int lastRow, bool ignoreStrings, double adjustment,
                        int added, int minWidth, int maxWidth, int mergedMode);
    // The rows of the active sheet fitted to the cells of columns firstCol..lastCol alone (a last
    // column of 0 or below: every column), with the settings of AutofitRowHeights.
    void AutofitRows(int firstRow, int lastRow, int firstCol, int lastCol, bool includeCustom, bool keepAutomatic,
                     double adjustment, int added, int minHeight, int maxHeight, int mergedMode);
    void AutofitAllSheets(bool keepSizesAutomatic, double adjustment) override;
    // The rows of every worksheet with the settings of AutofitRowHeights; the sheet selection
    // stays as it is.
    void AutofitWorkbookRows(bool includeCustom, bool keepAutomatic, double adjustment, int added, int minHeight,
                             int maxHeight, int mergedMode);
    void SetRowAutofitMark(int row, bool autofit) override;
    void SetColAutofitMark(int col, bool autofit) override;
    void MarkRowForAutofit(int row, bool autofit, bool merged, int minimum, int maximum, int added,
                           double adjustment) override;
    void MarkColForAutofit(int col, bool autofit, bool merged, int minimum, int maximum, int added,
                           double adjustment) override;
    bool RowHasAutofitMark(int row) override;
    bool ColAutofitMark(int col) override;
    void AutofitMarkedRowsAndCols(bool rows, bool cols, bool keepSizesAutomatic, double adjustment, int adjustmentFixed,
                                  int mergedMode) override;
    int MeasureRowHeights(const TRichString &text, int formatIndex, int width) override;
    // The anchor (1-based) a text needs: the top-left corner and the width of the given anchor are
    // kept, the text is laid out in that width with the format's font and wrapping, and the lower
    // corner goes as far down as the text needs.
    TClientAnchor MeasureRichText(const TRichString &text, const TClientAnchor &anchor, int formatIndex);
    // Clears (automatic) or sets the row's custom-height bit; clearing makes no row record.
    void SetRowHeightAutomatic(int row, bool automatic);
    // The rendering code's width setter: no checks, and the drawing objects stay where they are.
    void SetColumnWidthUnchecked(int col, int width);

    // --- Cells and values.
    int CellCountInRow(int row) override;
    int CellCountInRowOnSheet(int sheet, int row) override;
    int ColFromPositionInRow(int row, int position) override;
    int ColFromPositionInRowOnSheet(int sheet, int row, int position) override;
    int PositionInRowFromCol(int row, int col) override;
    int PositionInRowFromColOnSheet(int sheet, int row, int col) override;

    // --- Rows and columns.
    void CopyColumnBlocksFrom(TExcelFile &source, int sourceSheet, int colCount, int destFirstCol,
                              int sourceFirstCol) override;
    std::vector<TColumnBlock> ColumnBlocks(int sheet, int firstCol, int lastCol) override;

    // --- Formats.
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
    // Replaces the workbook's theme by this one (taken as it is, not copied) and marks it changed;
    // the elements kept from the old theme's package go with it. Core error 2 without a workbook.
    void SetTheme(TThemePtr theme);
    // The colours of the theme's colour scheme as the workbook API names them: 0 to 11, and 256 to
    // 259 for the base colours 0 to 3 by their text and background roles; the primary forms take
    // 0 to 11 only. Setting marks the theme changed, so that it is saved anew. Core error 2 without
    // a workbook, 166 for a colour the scheme lacks.
    void SetThemeColor(int themeColor, const TDrawingColor &color) { SetThemeColorDefinition(themeColor, color); }
    void SetPrimaryThemeColor(int themeColor, const TDrawingColor &color) {
        SetThemeColorDefinitionAt(themeColor, color);
    }
    TDrawingColor ThemeColor(int themeColor) { return ThemeColorDefinition(themeColor); }
    TDrawingColor PrimaryThemeColor(int themeColor) { return ThemeColorDefinitionAt(themeColor); }
    // The colour, resolved with this workbook's theme and palette, is one of the palette's entries.
    bool IsPaletteColor(const TExcelColor &color);
    // Entries from the fourth on that no cell format uses take, in turn, the colours the formats
    // use that the palette lacks, so that an .xls save stores them exactly.
    void FitPaletteToUsedColors();
    // 56 with a palette of the workbook's own, 0 while it uses the default one.
    int OwnPaletteSize();
    // The accent, link or base colour (base colours by their 256..259 aliases) that with the tint
    // comes nearest to the colour by hue and saturation; core error 2 without a workbook.
    int NearestThemeColor(TUIColor color, double &tint);

    // --- Names of the list (1-based, checked as "NamedRangeIndex").
    TXlsNamedRange NamedRangeAt(int index) override;
    void SetNamedRangeAt(int index, const TXlsNamedRange &range) override;
    int NamedRangeIndexByName(std::u16string_view name, int scopeSheet) override;
    int AddNamedRange(const TXlsNamedRange &range) override;
    void SetNamedRangeByIndex(int index, const TXlsNamedRange &range, bool keepName) override;
    void DeleteNamedRange(int index) override;
    void DeleteUnusedNamedRanges() override;
    // The first name of that text (in the name cache's order) whose range lies on the 1-based
    // sheet refersToSheet, or on any sheet for 0; an empty range when none does.
    TXlsNamedRange GetNamedRange(std::u16string_view name, int refersToSheet);
    // The name of that text in scope scopeSheet (0: the workbook), lying on refersToSheet when
    // that is above 0; an empty range when there is none.
    TXlsNamedRange NamedRangeInScope(std::u16string_view name, int refersToSheet, int scopeSheet);
    // Per name of the list, whether some formula of the workbook refers to it.
    std::vector<bool> NamesInUse();
    void SaveAsXmlSpreadsheet(int flags, const TXlsCellRange &range, TStream &stream) override;
    // A workbook stream or delimited text pasted on sheet at (row, col), flags the insert mode; the
    // sheet is active for the paste and the active sheet is restored after it.
    void LoadRangeFromStream(int sheet, int row, int col, int flags, TStream &stream) override;
    void LoadRangeFromText(int sheet, int row, int col, std::u16string_view text, char16_t delimiter,
                           int flags) override;
    // --- Clipboard formats: 0 tab-separated UTF-16 text without byte-order mark, 1 a compound file
    // whose workbook holds the range, 2 HTML from the rendering engine; nothing for others or
    // without a stream.
    void CopyToClipboardStream(int format, const TXlsCellRange &range, TStream *stream);
    // A workbook (any format the opener takes) whose first worksheet's used block is copied to
    // (row, col) of the active sheet in the insert mode; valuesOnly pastes formula results.
    void PasteFromWorkbookStream(int row, int col, int insertMode, TStream &stream, bool valuesOnly);
    // Delimited text with '"' quoting, pasted the same way.
    void PasteFromText(int row, int col, int insertMode, std::u16string_view text, char16_t delimiter = u'\t');

    // --- Page setup.
    THeaderAndFooter PageHeaderAndFooter() override;
    void SetPageHeaderAndFooter(const THeaderAndFooter &headerAndFooter) override;
    void SplitHeaderFooter(std::u16string_view text, std::u16string &left, std::u16string &center,
                           std::u16string &right) override;
    std::u16string HeaderFooterToHtml(std::u16string_view text, std::u16string_view fileName, int page, int pageCount,
                                      int htmlMode) override;
    bool HeaderFooterImage(int pageKind, int section, int &imageType, TBytes &data) override;
    std::shared_ptr<THeaderOrFooterImageProperties> HeaderFooterImageProperties(int pageKind, int section) override;
    void SetHeaderFooterImage(int pageKind, int section, std::shared_ptr<THeaderOrFooterImageProperties> properties,
                              int imageType, const TBytes *data) override;
    TXlsMargins PrintMargins() override;
    void SetPrintMargins(const TXlsMargins &margins) override;
    TPrinterDriverSettings PrinterDriverSettings() override;
    void SetPrinterDriverSettings(const TPrinterDriverSettings &settings) override;

    // --- Images and drawing objects of the active sheet (1-based).
    void SetImageData(int objectIndex, std::u16string_view objectPath, const TBytes *data, int imageType) override;
    std::shared_ptr<TImageProperties> ImagePropertiesAt(int imageIndex) override;
    std::u16string ImageNameAt(int imageIndex) override;
    void SetImageNameAt(int imageIndex, std::u16string name) override;
    TBytes ImageDataAt(int imageIndex, int &imageType) override;
    // The bytes and type of a picture: by object index and path, or by image index among the
    // pictures shown (or, with allPictures, among every object carrying one, picture fills too);
    // fillPicture takes the picture that fills the shape instead of the one it shows.
    TBytes ImageData(int index, std::u16string_view objectPath, bool byObject, bool fillPicture, bool allPictures,
                     int &imageType);
    // New bytes for a picture found by object index and path, or by image index; its shape and
    // place stay.
    void ReplaceImageData(int index, const TBytes *data, int imageType, bool byObject, std::u16string_view objectPath);
    // Images drawn by the platform's render engine: one drawing object as PNG or SVG, a block of
    // cells as PNG, and the size in points a block takes.
    void RenderObjectImage(int objectIndex, std::u16string_view objectPath, double dpi, TStream &png);
    void RenderCellsImage(const TXlsCellRange &range, double dpi, double zoom, TStream &png);
    void MeasureCellRange(const TXlsCellRange &range, double &width, double &height);
    void RenderObjectSvg(int objectIndex, std::u16string_view objectPath, TStream &svg);
    std::string RenderObjectSvgText(int objectIndex, std::u16string_view objectPath);
    // The picture a blip-store entry's body holds, written to output as a file of its kind;
    // adapter error 4 when its parts do not fit.
    static void ExtractBlipPicture(const TBytes &body, int imageType, TStream &output);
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
    // The objects whose anchors lie wholly inside the range, with their shape ids.
    void ObjectsInRange(const TXlsCellRange &range, TExcelObjectList &objects);
    void SetObjectAnchor(int objectIndex, const TClientAnchor &anchor) override;
    void SetObjectAnchorByPath(int objectIndex, std::u16string_view objectPath, const TClientAnchor &anchor) override;
    std::shared_ptr<TObjectProperties> ObjectPropertiesAt(int objectIndex, std::u16string_view objectPath,
                                                          bool withShapeOptions) override;
    std::shared_ptr<TObjectProperties> ObjectPropertiesByIndex(bool withShapeOptions, std::int64_t shapeId) override;
    void SetObjectText(int objectIndex, std::u16string_view objectPath, std::u16string text) override;
    void SetObjectRichText(int objectIndex, std::u16string_view objectPath, const TRichString &text) override;
    void SetObjectTextFromHtml(int objectIndex, std::u16string_view objectPath, std::u16string_view html) override;
    // Drawing text as given, its paragraphs' fonts resolved through this workbook and its theme.
    void SetObjectDrawingText(int objectIndex, std::u16string_view objectPath, const TDrawingRichString &text);
    void SetObjectName(int objectIndex, std::u16string_view objectPath, std::u16string name) override;
    // Single shape options (property ids of the Office drawing format) of an object of the active
    // sheet; an empty text removes the option, a flag (bit 0..15) is marked in use either way.
    void SetObjectTextProperty(int objectIndex, std::u16string_view objectPath, int propertyId,
                               std::u16string_view value);
    void SetObjectIntProperty(int objectIndex, std::u16string_view objectPath, int propertyId, std::int64_t value);
    void SetObjectFlagProperty(int objectIndex, std::u16string_view objectPath, int propertyId, int bitIndex,
                               bool value);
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
    void SetObjectRangeAnchor(int objectIndex, std::u16string_view objectPath, const TXlsCellRange &range) override;
    TCellAddress ObjectFormulaLink(int objectIndex, std::u16string_view objectPath) override;
    void SetObjectInputRange(int objectIndex, std::u16string_view objectPath, const TXls3DRange &range) override;
    std::u16string ObjectLinkedCellText(int objectIndex, std::u16string_view objectPath) override;
    void SetObjectLinkedCellFormula(int objectIndex, std::u16string_view objectPath,
                                    std::u16string_view formulaText) override;
    // The macro a control runs as a formula text without "=" on the active sheet; empty when none.
    std::u16string ObjectMacro(int objectIndex, std::u16string_view objectPath);
    // An empty name removes the macro.
    void SetObjectMacro(int objectIndex, std::u16string_view objectPath, std::u16string_view macroName);
    int CheckboxState(int objectIndex, std::u16string_view objectPath) override;
    void SetCheckboxState(int objectIndex, std::u16string_view objectPath, int state) override;
    int AddCheckbox(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text, int state,
                    const TCellAddress &linkedCell) override;
    bool RadioButtonState(int objectIndex, std::u16string_view objectPath) override;
    void SetRadioButtonState(int objectIndex, std::u16string_view objectPath, bool selected) override;
    int AddRadioButton(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text,
                       const TCellAddress &linkedCell) override;
    int AddGroupBox(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text) override;
    int ComboBoxSelection(int objectIndex, std::u16string_view objectPath) override;
    void SetComboBoxSelection(int objectIndex, std::u16string_view objectPath, int selection) override;
    void SetSpinProperties(int objectIndex, std::u16string_view objectPath, const TSpinProperties &properties) override;
    TSpinProperties SpinProperties(int objectIndex, std::u16string_view objectPath) override;
    // The current value of a spinner or scroll bar, read from its linked cell as its selection is
    // (0 for an empty cell, #N/A or a number outside 1..2147483646), else the value it keeps.
    int ObjectSpinValue(int objectIndex, std::u16string_view objectPath);
    // Kept on the control, and the linked cell receives the number; other controls are left alone.
    void SetObjectSpinValue(int objectIndex, std::u16string_view objectPath, int value);
    // The cells that fill a list or combo box, their sheet named; empty when none.
    TCellAddressRange ObjectInputRange(int objectIndex, std::u16string_view objectPath);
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
    int AddSpinControl(const TClientAnchor &anchor, std::u16string_view name, const TSpinProperties &properties,
                       const TCellAddress &linkedCell) override;
    int AddScrollBar(const TClientAnchor &anchor, std::u16string_view name, const TSpinProperties &properties,
                     const TCellAddress &linkedCell) override;
    int AddAutoShape(int shapeKind, const TObjectProperties &properties, int row, int col) override;
    int AddAutoShapeAt(int shapeKind, const TObjectProperties &properties, int row, int col, std::int64_t parentShapeId,
                       int position) override;
    int AddAutoShapeSimple(int shapeKind, const TClientAnchor &anchor, std::u16string_view name) override;
    int AddShapeWithProperties(const TObjectProperties &properties) override;
    int AddTextBox(const TClientAnchor &anchor, const TRichString &text) override;
    void SendObjectToBack(int objectIndex) override;
    void BringObjectToFront(int objectIndex) override;
    void BringObjectForward(int objectIndex) override;
    void SendObjectBackward(int objectIndex) override;

    // --- Comments of the active sheet.
    int CommentRowCount() override;
    int CommentCountInRow(int row) override;
    TRichString CommentInRow(int row, int position) override;
    int CommentColInRow(int row, int position) override;
    TRichString CommentAtCell(int row, int col) override;
    void WriteCommentInRow(int row, int position, const TRichString &text) override;
    // The comment at the position as WriteCommentAtCell writes its cell's.
    void WriteCommentInRow(int row, int position, const TRichString &text, const TCommentProperties *properties,
                           bool removeWhenEmpty);
    void WriteCommentAtCell(int row, int col, bool removeWhenEmpty, const TCommentProperties *properties,
                            std::u16string author, const TRichString &text) override;
    std::shared_ptr<TCommentProperties> CommentPropertiesInRow(int row, int position) override;
    std::shared_ptr<TCommentProperties> CommentPropertiesAtCell(int row, int col) override;
    void SetCommentPropertiesInRow(int row, int position, const TCommentProperties &properties) override;
    void SetCommentPropertiesAtCell(int row, int col, const TCommentProperties &properties) override;

    // --- Misc.
    TXlsFile *AsXlsFile() override;

    // --- Ranges.
    void InsertCopiesOfRange(const TXlsCellRange &source, int destRow, int destCol, int count, int insertMode,
                             TExcelFile *sourceFile, int options) override;
    void RemoveRangeShifting(int firstSheet, int sheetCount, const TXlsCellRange &range, int shiftMode) override;
    void RemoveRangeOnSheets(int firstSheet, int lastSheet, const TXlsCellRange &range, int shiftMode) override;
    void MoveCellRange(const TXlsCellRange &source, int destRow, int destCol, int mode) override;

    // --- Data validation of the active sheet (1-based, checked as "DataValidationIndex").
    bool DataValidationList(int row, int col, std::vector<std::u16string> &values) override;
    int DataValidationIndexAt(int row, int col) override;
    void ClearAllDataValidation() override;
    void ClearDataValidation(const TXlsCellRange &range) override;
    void AddDataValidation(const TXlsCellRange &range, const TDataValidationInfo &definition) override;
    TDataValidationInfo DataValidationAtCell(int row, int col, TXlsCellRange &range) override;
    void SetDataValidationAt(int index, const TDataValidationInfo &definition) override;
    std::vector<TXlsCellRange> DataValidationRangesAt(int index) override;
    int TestDataValidation(int row, int col, const TCellValue &value, bool keepWhenValid) override;
    // Adapter error 34 for a sheet outside 1..sheet count.
    std::vector<TCellAddress> InvalidCellsOfRule(int index, int maxCount) override;
    std::vector<TCellAddress> InvalidCellsOfSheet(int sheet, int maxCount) override;
    std::vector<TCellAddress> InvalidCellsOfWorkbook(int maxCount) override;
    bool ValidateCellValue(int row, int col, bool ignoreEmpty, std::u16string &message) override;
    TXlsCellRange DataValidationRangeAt(int index) override;
    std::vector<TCellAddress> CellsWithDataValidation(int sheet) override;
    std::vector<TCellAddress> CellsWithDataValidationOnActive() override;

    // --- Hyperlinks of the active sheet.
    THyperLink HyperlinkAt(int index) override;
    void SetHyperlinkAt(int index, const THyperLink &link) override;
    TXlsCellRange HyperlinkRangeAt(int index) override;
    void SetHyperlinkRangeAt(int index, const TXlsCellRange &range) override;
    void AddHyperlink(const TXlsCellRange &range, const THyperLink &link) override;
    void DeleteHyperlink(int index) override;
    void LoopHyperLinks(const TXlsCellRange &range, bool whollyInside,
                        const std::function<void(const THyperLink &, const TXlsCellRange &)> &callback) override;

    // --- Rows and columns.
    int RowOutlineLevel(int row) override;
    void StoreRowOutlineLevel(int firstRow, int lastRow, int level) override;
    int ColOutlineLevel(int col) override;
    void StoreColOutlineLevel(int firstCol, int lastCol, int level) override;
    int CollapseRowOutlineToLevel(int level, int mode, int firstRow, int lastRow) override;
    int CollapseColOutlineToLevel(int level, int mode, int firstCol, int lastCol) override;
    bool RowIsOutlineNode(int row) override;
    bool ColIsOutlineNode(int col) override;
    bool RowOutlineNodeCollapsed(int row) override;
    bool ColOutlineNodeCollapsed(int col) override;
    void CollapseRowOutlineNode(int row, bool collapse) override;
    void CollapseColOutlineNode(int col, bool collapse) override;

    // --- Tables.
    // The caption word of a subtotal row for a SUBTOTAL function code (101..111 as 1..11).
    static std::u16string SubtotalCaption(int functionCode);
    bool SubtotalFunctionName(int kind, std::u16string &name) override;
    void AddSubtotals(const TXlsCellRange &range, int groupByCol, int function, const std::vector<int> &totalCols,
                      std::u16string_view totalText) override;
    // On the active sheet, a block sorted by groupColumn (an empty range: the used rows and
    // columns) gets a SUBTOTAL row after each run of equal values, the runs grouped one level
    // deeper, and a grand-total row when grandTotalCaption is not empty; the callbacks may be none.
    void InsertSubtotals(const TXlsCellRange &range, int groupColumn, int functionCode,
                         const std::vector<int> &totalColumns, ISubtotalCaption *captionCallback,
                         std::u16string_view grandTotalCaption, ISubtotalRowFormat *subtotalRowFormat,
                         ISubtotalCaptionFormat *captionFormat, ISubtotalTotalFormat *totalFormat,
                         IGrandTotalRowFormat *grandTotalRowFormat, IGrandTotalCaptionFormat *grandTotalCaptionFormat,
                         IGrandTotalFormat *grandTotalFormat);

    // --- Sheets.
    void SelectRanges(const std::vector<TXlsCellRange> &ranges) override;
    std::vector<TXlsCellRange> SelectedRanges() override;
    void ScrollPane(int pane, int row, int col) override;
    TCellAddress PaneScrollPosition(int pane) override;
    void FreezePanes(const TCellAddress &cell) override;
    TCellAddress FrozenPanesCell() override;
    void SplitWindow(int x, int y) override;
    void SplitWindowPosition(int &x, int &y) override;

    // --- Misc.
    IDataConnections LoadDataConnections() override;
    void SaveDataConnections(const IDataConnections &connections) override;
    // The workbook API's names of the two above.
    IDataConnections GetDataConnections() { return LoadDataConnections(); }
    void SetDataConnections(const IDataConnections &connections) { SaveDataConnections(connections); }
    int AddChart(const TClientAnchor &anchor, int chartKind, const TXls3DRange &data) override;
    int AddChartObject(const TClientAnchor &anchor, const TBytes &chartPart) override;
    // A new package chart of the chart family (1 area .. 9 bubble) with no series, with the chart
    // style number (1..48 and 101..148; 102 above them, 2 for the rest) and the option kept on it.
    std::shared_ptr<TXlsBaseChart> AddChart(const TClientAnchor &anchor, int chartType, int chartStyle, int option);

    // --- Search and replace with the search engine (flags.
    bool Find(const TCellValue &value, const TXlsCellRange &range, TCellAddress &cell, int flags) override;
    int ReplaceMatches(const TCellValue &value, const TCellValue &newValue, const TXlsCellRange &range, int flags,
                       const std::function<void(TReplaceAction &)> &onReplace) override;
    void Sort(const TXlsCellRange &range, bool byRows, const std::vector<int> &keys,
              const std::vector<bool> &descending) override;
    // Keys are sheet columns (rows when sorting columns), the range's first 8 when empty; without a
    // comparer the cell order of the workbook's date system; with moveOption 0 the references that
    // point into a moved row or column follow it.
    void SortRange(const TXlsCellRange &range, bool byRows, const std::vector<int> &keys,
                   const std::vector<TSortOrder> &sortOrder,
                   const std::function<int(const TCellValue &, const TCellValue &)> &comparer, int moveOption);

    // --- Autofilter of the active sheet.
    void SetAutoFilter(int row, int firstCol, int lastCol) override;
    void RemoveAutoFilter() override;
    bool HasAutoFilter() override;
    bool CellHasAutoFilter(int row, int col) override;
    TXlsCellRange AutoFilterRange() override;

    // --- Formulas.
    // A member of a workspace has every file of the workspace recalculated, whose results it reads.
    void Recalc(bool force) override;
    void RecalcCell(int sheet, int row, int col, TCellValue &value, bool force) override;
    void BeginCellRecalcSeries() override;
    void EndCellRecalcSeries() override;
    TFormulaValue EvaluateFormulaText(const std::u16string &text) override;
    TFormulaValue EvaluateFormulaAtCell(int row, int col, const std::u16string &text) override;
    TFormulaValue EvaluateTokens(const TParsedTokenList &tokens, int sheet, int row, int col) override;
    TFormulaValue EvaluateFormulaOnSheet(int sheet, int row, int col, const std::u16string &text) override;
    // The ranges the formula's value refers to when it stood in the cell of sheet (adapter error 34
    // outside the sheets): one per area, none for a value that is no reference or an empty text.
    // With relativeReferences its relative references are kept as offsets from the cell and move by
    // the offsets, as a validation's formula reads for another cell of its range.
    std::vector<TCellAddressRange> EvaluateRangeFormula(int sheet, int row, int col, int rowOffset, int colOffset,
                                                        const std::u16string &formula, bool forced,
                                                        bool relativeReferences);
    // The formula written back as text for that cell, in the workbook's reference style.
    std::u16string RenderFormulaTextAt(int sheet, int row, int col, const std::u16string &formula);
    // Tokens written as text for a cell of the active sheet, in A1 style.
    std::u16string FormulaDefinitionToText(int row, int col, const TParsedTokenList &definition);
    // The same for a formula given as token objects in reverse Polish order.
    std::u16string FormulaDefinitionToText(int row, int col, const ITokenList &definition);
    // Over the stored cells of ranges of a sheet (formulas by their results): the sum of the
    // numbers, each number in values, and in duplicates every cell whose value comes more than
    // once (texts ignoring case), when given.
    void SumNumericCells(int sheet, const std::vector<TXlsCellRange> &ranges, std::vector<double> *values,
                         std::vector<TCellAddress> *duplicates, double &sum);
    // All 0 without numbers.
    void NumericCellStatistics(int sheet, const std::vector<TXlsCellRange> &ranges, double &min, double &max,
                               std::int64_t &count, double &sum);
    // On the active sheet, each formula that reads another sheet or workbook (NameX, Ref3d and
    // Area3d tokens), or every formula, gives way to its result, keeping its format.
    void ConvertFormulasToValues(bool onlyWithExternalRefs, bool recalcFirst);
    // Every defined name whose formula reads another workbook goes, the last first.
    void RemoveExternalNames(bool recalcFirst);
    // True while a recalculation of the whole workbook runs.
    bool IsRecalculating() const { return FRecalculating; }
    void SetRecalculatingFlag(bool value) { FRecalculating = value; }
    std::unique_ptr<TUnsupportedFormulaList> UnsupportedFormulasList() override;
    void DataTableFormulaCells(std::vector<TCellAddress> &cells) override;
    void SetCellFormulaTokens(int sheet, int row, int col, std::unique_ptr<TParsedTokenList> tokens) override;
    // A formula given as token objects in reverse Polish order, stored with an empty result.
    void SetCellFormulaTokens(int sheet, int row, int col, const ITokenList &definition);
    void SetArrayFormula(const TXlsCellRange &range, const std::u16string &text) override;
    std::u16string ExternalBookName(int index) override;
    void SetExternalBookName(int index, std::u16string fileName) override;
    void RecalcSheet(int sheet) override;
    void RecalcAllSheets() override;
    const TParsedTokenList *ArrayFormulaAt(int sheet, int row, int col, int &rowCount, int &colCount) override;
    bool ArrayFormulaValue(int sheet, int row, int col, TCalcState *calcState, TFormulaValue &value) override;
    bool DataTableAt(int sheet, int row, int col, TXlsCellRange &range, TCellAddress &rowInput,
                     TCellAddress &colInput) override;
    // For any cell of a data table: the table's range and inputs (1-based); a null range otherwise.
    void GetDataTable(int sheet, int row, int col, TXlsCellRange &range, TCellAddress &rowInput,
                      TCellAddress &colInput);
    // A what-if table over range of the active sheet; a null input is one the table does not use.
    void SetDataTable(const TXlsCellRange &range, const TCellAddress &rowInput, const TCellAddress &colInput);
    // "{=TABLE(row input,column input)}" (any case) with its two inputs read in the file's reference
    // style for the cell; a part that is empty or no cell gives a null input.
    bool IsDataTableText(const std::u16string &text, int row, int col, TCellAddress &rowInput,
                         TCellAddress &colInput);
    // The threads a recalculation uses: 0 (the default) one per hardware thread, 1 reading order
    // alone. A setting of the program, not stored in the file.
    void SetRecalcThreadCount(int threads) { FRecalcThreads = threads < 0 ? 0 : threads; }
    int RecalcThreadCount() const;

    // --- Rows and columns.
    TCachedFontWidth CachedFontWidth() override;
    void SetCachedFontWidth(const TCachedFontWidth &record) override;

    // --- Formulas.
    // A row outside the sheet is adapter error 37, a column core error 4.
    const TParsedTokenList *CellFormulaTokens(int sheet, int row, int col) override;
    std::unique_ptr<TParsedTokenList> ConvertFormulaText(int sheet, const std::u16string &text) override;

    // --- Operations the formula engine reads through in bulk or by name.
    bool ColHiddenOnSheet(int sheet, int col) override;
    int AddDefinedName(std::u16string_view name) override;
    void DefineMacroName(std::u16string_view macroName, int sheet) override;
    std::u16string NamedRangeName(int nameIndex) override;
    int NamedRangeScope(int nameIndex) override;
    bool GetNamedRange(std::u16string_view name, int scopeSheet, TXls3DRange &range) override;
    int FindOrAddFunctionName(std::u16string_view name, int flag) override;
    std::pair<int, int> AddInFunctionReference(std::u16string_view name) override;
    std::shared_ptr<IFormulaTable> TableByName(std::u16string_view name) override;
    int TableSheet(std::u16string_view name) override;
    bool TableExists(std::u16string_view name) override;
    std::u16string TableNameAtCell(int sheet, int row, int col) override;
    int ResolveQualifier(std::u16string_view qualifier) override;

    // --- What the number formats, cell formats and drawings ask, answered through the operations.

    // --- Ranges with every option. Copies from another sheet or workbook are made after the
    // room is inserted; copy modes as TRangeCopyMode. copiedObjects, when given, gets the drawing
    // objects of the range and the shape ids of each copy; only a shifting copy within the active
    // sheet that copies objects fills it.
    void InsertRangeCopies(const TXlsCellRange &range, int destRow, int destCol, int copyCount, int insertMode,
                           int copyMode, TExcelFile *sourceWorkbook, int sourceSheet,
                           TExcelObjectList *copiedObjects = nullptr);
    // clearAll with the non-shifting modes also removes the range's objects, not only its cells.
    void RemoveRangeOnSheets(int firstSheet, int lastSheet, const TXlsCellRange &range, int insertMode,
                             bool clearAll);
    // With updateReferences the references anywhere that point into the block follow it (cut and
    // paste); else only the moved formulas shift, as copied ones do.
    void RelocateRange(const TXlsCellRange &range, int newRow, int newCol, int insertMode, bool updateReferences);
    // Copies of sheets of another workbook, inserted before insertBefore (1-based).
    void InsertSheetsFromWorkbook(const std::vector<int> &sourceSheets, int insertBefore, TExcelFile *sourceWorkbook);

protected:
    std::unique_ptr<TExcelFile> NewWorkbookObject() override;
    void ShareModelWith(TExcelFile &clone) override;

private:
    // Guards of every operation.
    void RequireActiveSheet() const;
    void RequireWorkbook() const;
    // ExternalBookInfo of an entry of another book; false for add-ins and links.
    bool ExternalBookRefInfo(int index, bool &isExternal, std::u16string &fileName, std::u16string &firstSheet,
                             std::u16string &lastSheet);
    // The globals' THEME record, read from the kept record or made for a new workbook; core error
    // 2 without a workbook.
    TThemeRecord &ThemeRecord() const;
    // A changed theme gets its package written before the globals are measured and written.
    void PrepareThemeForSave();
    static void CheckRowCol(int row, int col);
    void SetDataTableOnSheet(int sheet, const TXlsCellRange &range, const TCellAddress &rowInput,
                             const TCellAddress &colInput, int formatIndex);
    static void CheckRowColAllowZero(int row, int col);
    // Adapter error 34 outside 1..count; the count.
    int CheckSheetIndex(int sheet) const;
    // Charts: the 1-based index of a sheet, 0 when it is gone; how a chart on it reads formulas.
    int SheetIndexOfGuid(const TGuid &guid) const;
    TChartFormulaContext ChartContext(const TGuid &sheet);
    // The chart object over a chart space kept on the sheet.
    std::shared_ptr<TXlsxChart> XlsxChartOf(std::shared_ptr<TXlsxChartSpaceRecord> space, const TGuid &sheet);
    // A chart held in package form as the substream of an .xls chart of its first group's kind with
    // all its series; empty for a kind no .xls chart is made of.
    std::vector<TBiffRecordRead> SubstreamOfXlsxChart(std::shared_ptr<TXlsxChartSpaceRecord> space, const TGuid &sheet);
    // Every chart of a sheet's drawing held in package form takes such a substream: those charts,
    // whose substreams the caller clears after the save.
    std::vector<TEmbeddedChart *> MakeXlsxChartSubstreams();
    // The series data of every chart read from an .xls completed as a loaded chart writes it.
    void CompleteChartsSeriesData();
    // Core error 28 ("nil") for a null range, else 3 or 4 for a corner outside the sheet.
    void CheckRangeList(const std::vector<TXlsCellRange> &ranges) const;
    // The checked range of a sort, in order, with formula results made current.
    TXlsCellRange PrepareSortRange(const TXlsCellRange &range);
    TSheet &SheetModel(int sheet) const;
    // The base format with the style of the active sheet's table over the cell laid on it.
    TZvFormat TableStyledFormat(const TZvFormat &baseFormat, int row, int col) const;
    TSheet &ActiveModel() const { return SheetModel(FActiveSheet); }
    TCellList &CellsOf(int sheet) const;
    // Sets the needs-recalculation flag through its setter.
    void Changed();
    // Mode 0 with the flag set, or modes 1 and 3.
    bool NeedsRecalcNow() const;
    // The recalculation of this file's own sheets.
    void RecalcOwnSheets(bool force);
    // One bit of the active sheet's window options.
    void SetSheetWindowOption(int bit, bool value);
    // The drawing objects that keep their place or size are placed again after rows or columns
    // changed size.
    void RefreshActiveSheetObjects();

    // Autofit: sheet -1 is the active one, any other is checked. Rows and columns 0-based here.
    int AutofitSheetIndex(int sheet) const;
    // A last column below 0 measures every column.
    void FitRows(int sheet, int firstRow, int lastRow, const TAutofitLimits &limits, bool keepAutomatic,
                 bool includeCustom, int firstCol = 0, int lastCol = -1);
    void FitCols(int sheet, int firstCol, int lastCol, int firstRow, int lastRow, const TAutofitLimits &limits,
                 bool ignoreStrings);

    // Files.
    static void CheckStreamHasData(TStream &stream);
    // Whether the stream was taken; strict mode raises instead of answering false. A compound file
    // holds BIFF8 ("Workbook", or "Book" starting with a BIFF8 BOF) or Excel 5.0/95 ("Book"); in test
    // mode a stream that is none is tried as a bare BIFF2-4 worksheet. Only BIFF8 containers are
    // kept for saving. In virtual mode the cells go to the read event instead of the sheets.
    // An empty workbook that a load fills: it shares this file's function cache and reader option.
    std::shared_ptr<TWorkbook> NewLoadingWorkbook();
    bool OpenXlsStream(TStream &stream, bool testMode, bool newFile);
    // A Pocket Excel workbook: strict mode raises adapter error 65 for a stream that is none.
    bool OpenPocketExcelStream(TStream &stream, bool testMode);
    // An XML spreadsheet package (plain or encrypted). Every failure is adapter error 4 naming the
    // file and the cause (not a zip package, no workbook part, the damaged part), or the password
    // errors of an encrypted package; the workbook loaded before stays.
    void OpenXlsxStream(TStream &stream);
    // The workbook just read becomes the model; the active sheet is the one its window names.
    void TakeLoadedWorkbook(std::shared_ptr<TWorkbook> book);
    void ImportTextOnOpen(TStream &stream, char16_t delimiter, int firstRow, int firstCol,
                          const std::vector<int> *columnFormats, const TEncoding *encoding, bool detectBom);
    // The formulas of a text file come without results, so the next recalculation or save computes them.
    void AfterOpen(bool formulasWithoutResults);
    // The cached property set of the kept compound file (0 summary, 1 document summary); null
    // when there is none.
    TOle2Properties *OlePropertySet(int which);
    // The core and extended parts, made from the kept compound file when missing.
    void EnsureCoreAndExtendedProperties();
    // The custom part, loaded from the kept compound file when missing.
    void EnsureCustomProperties();
    void DropPropertyCaches();
    // The kept compound file with its property sets written from the properties set here (kept
    // as it is when none were); properties the parts do not name stay as the file had them.
    TBytes ContainerWithProperties();
    int ResolveSaveFormat(const std::u16string &fileName, int fileFormat, bool &templateFlag) const;
    void WriteFormat(TStream &stream, int fileFormat, char16_t delimiter, const TEncoding *encoding);
    void WriteXls(TStream &stream);
    // The OpenXML package (transitional, or strict when StrictXml is set), encrypted with the
    // open password when there is one.
    void WriteXlsx(TStream &stream, bool macroEnabled);
    // The plain package, for the encrypting stream to wrap.
    void WriteXlsxPackage(TStream &stream, bool macroEnabled);
    // The workbook's records as the .xls writer and the repeatable form write them.
    void WriteBiffRecords(IDataStream &output, bool repeatable, std::uint8_t flags);
    // The streams of the kept compound file that the workbook does not write, in a stable order.
    void PackContainerStreams(TStream &stream);
    // The compound file of the 2007 template with its workbook stream left empty.
    static TBytes FreshContainerTemplate();
    void PlaceSheetReference(int sheet);
    // The last format a masked apply made, for the next cell that starts from the same one.
    struct TAppliedFormatCache {
        int Start = -1, Sides = -1, Result = -1;
        bool Changed = false;
    };
    // The parts mask selects laid over the cell's format (else its row's, else its column's).
    void ApplyMaskToCell(int row, int col, const TZvApplyFormat &mask, const TZvFormat &format,
                         TAppliedFormatCache &cache);
    // Style format index takes xf; the cell formats based on it follow.
    void ReplaceStyleFormat(int index, std::unique_ptr<TXFRecord> xf);

    // A formula value's text with the sheets and names of this workbook (0-based row and column).
    void NameFormulaText(const TCellList &cells, int sheet, int row, int col, TCellValue &value);

    // Names.
    TNameRecordList &NameList() const;
    TXlsNamedRange NamedRangeOf(int index);

    // What the conversion of conditional formats needs of sheet (1-based) and this workbook.
    TCondFmtPublicContext ConditionalFormatContext(int sheet);
    // Comments: the note at a 1-based position of a row (core errors 3, 5 and 6).
    TNoteRecord &CommentNoteInRow(int row, int position);
    // Setting a cell's comment: keepText takes the text of the comment the cell has.
    void SetCellComment(int row, int col, TRichString text, std::u16string author,
                        const TCommentProperties *properties, bool keepText, bool deleteWhenEmpty);
    // The cell's comment made anew with the box of properties (their anchor 1-based; a null
    // anchor puts it where a new comment's box goes).
    void PutComment(int row, int col, const TRichString &text, const std::u16string &author,
                    const TCommentProperties &properties);
    std::shared_ptr<TCommentProperties> PropertiesOfNote(TNoteRecord &note, int row, int col);
    // The comments of a block (1-based) of source's sheet made again in the active sheet, cells and
    // boxes moved by the offsets.
    void CopyCommentsFrom(TXlsFile &source, int sourceSheet, const TXlsCellRange &range, int rowOffset,
                          int colOffset);
    // The notes and pictures an old-format loader kept, added to their sheets.
    void AddOldFormatContent(const TOldFormatContent &content);

    // Pictures: adapter error 20 when the active sheet has no drawing.
    TDrawing &ActiveDrawing() const;
    // The 0-based index of an object of the active sheet after the index check (core errors 5
    // and 6 for "ObjectIndex" unless a path names it).
    int CheckedObject(int objectIndex, std::u16string_view objectPath);
    // The linked cell of the object as (1-based) sheet, row and column; false without one. The
    // sheet is 0 when the link names no sheet of the workbook.
    bool LinkedCellOf(int object, std::u16string_view objectPath, int &sheet, int &row, int &col);
    // The option table of the object's shape (adapter error 25 without one); the file changes.
    TEscherOPTRecord &ObjectOpt(int objectIndex, std::u16string_view objectPath);
    // The value of the object's linked cell (empty when the link names no sheet); false without one.
    bool LinkedValueOf(int object, std::u16string_view objectPath, TCellValue &value);
    // A form control of the OBJ type on the active sheet (core error 170 for a missing anchor, the
    // anchor 1-based); its 1-based index.
    int AddControl(int objType, const TClientAnchor &anchor, std::u16string_view name, const TRichString &text);
    // A new list's fill range when given, and its linked cell holding its selection.
    void LinkList(int objectIndex, const TXls3DRange &inputRange, const TCellAddress &linkedCell);
    int AddScrollingControl(int objType, const TClientAnchor &anchor, std::u16string_view name,
                            const TSpinProperties &properties, const TCellAddress &linkedCell);
    // The linked cell takes value (empty: the cell is emptied) keeping its format.
    void WriteLinkedCell(int object, std::u16string_view objectPath, const TCellValue &value);
    // Types a drawing stores as they are; the others are made storable (core error 47 when they
    // cannot be).
    static TBytes StorablePicture(const TBytes &data, int &imageType);
    // 0-based object indexes of the active sheet's pictures, in drawing order; with allPictures,
    // of every object that carries a picture.
    std::vector<int> PictureObjects(bool allPictures = false) const;
    // The option table of a picture (core errors 5 and 6 for "ImageIndex"), and its object index.
    TEscherOPTRecord &PictureOpt(int imageIndex, int *objectIndex);
    // The drawing objects of a block (1-based) of source's worksheet that go with its cells in the
    // copy mode (pictures, shapes, text boxes, controls, charts; comment boxes come with their
    // comments), copied into the active worksheet moved by the offsets.
    void CopyDrawingObjectsFrom(TXlsFile &source, int sourceSheet, const TXlsCellRange &range, int rowOffset,
                                int colOffset, int copyMode, TSheetInfo &info);

    // The model's sheet information for an edit of sheet (1-based).
    TSheetInfo RangeEditInfo(int sheet) const;
    // One block of source's sheet copied into the active sheet at (destRow, destCol); a sheet
    // cloned from the source has its comments, pictures and hyperlinks already.
    void CopyBlockFrom(const TXlsCellRange &range, int destRow, int destCol, int insertMode, int copyMode,
                       TXlsFile &source, int sourceSheet, bool cloned);
    // The format of this workbook equal to the source's, cached by source index (-2 not yet known).
    int TranslateFormatIndex(std::vector<int> &cache, int sourceIndex, TXlsFile &source);
    // A new sheet at 0-based position made a copy of source's sheet (1-based), cells and all.
    void CopySheetFrom(int position, TXlsFile &source, int sourceSheet);
    // Adapter error 35 for a name that a sheet has or that comes twice.
    void CheckNewSheetNames(const std::vector<std::u16string> &names);
    // count sheets inserted before insertBefore: blank for sheet 0, else copies of source's sheet.
    void InsertSheetCopiesFrom(TExcelFile &source, int sourceSheet, int insertBefore, int count);
    // Calculates, level by level over the recalculation threads, the formulas of sheets
    // firstSheet..lastSheet (after their stamps moved on) whose precedents are known from their
    // tokens; the reading-order pass that follows does the rest.
    void CalculateIndependentCells(int firstSheet, int lastSheet);

    // The function data the formulas of the model point at: it outlives the model.
    std::shared_ptr<TFunctionCache> FFunctionCache;
    std::shared_ptr<TWorkbook> FWorkbook;
    // The workbooks CachedLinkedWorkbook built, by file name, for the model they were built from;
    // formulas of several calculation threads may ask at once.
    std::unique_ptr<std::mutex> FCachedBooksLock = std::make_unique<std::mutex>();
    std::weak_ptr<TWorkbook> FCachedBooksModel;
    std::map<std::u16string, std::unique_ptr<TXlsFile>, std::less<>> FCachedBooks;
    TBytes FContainer;
    std::shared_ptr<TFileProps> FFileProps;
    std::shared_ptr<TOle2Properties> FPropertySets[2];
    int FActiveSheet = 0;
    std::u16string FFileName;
    // The name of the file being opened, while it is read.
    std::u16string FOpeningFileName;
    int FRecalcMode = rmWhenChanged;
    bool FNeedsRecalc = false;
    bool FRecalculating = false;
    int FRecalcThreads = 0;
    // Between BeginCellRecalcSeries and EndCellRecalcSeries single-cell recalculations share one
    // reset of the calculated marks.
    bool FInCellRecalcSeries = false;
    int FOpenedFormat = ffXls;
    // The file-format level whose template blank sheets are made from.
    int FSheetTemplateLevel = 0;
    bool FStrictXml = false;
    bool FWriteIndexedColorsAsRgb = false;
    bool FStandardRelationshipIds = true;
    int FXlsxWriterOption = 0;
    int FWorkbookIntegerSetting = 0;
    // Bytes of a file handed over to be kept with this object.
    TBytes FOriginalBytes;
    bool FHasOriginalBytes = false;
    double FColWidthScale = 1.0;
    double FRowHeightScale = 1.0;
    int FLayoutValueC = 0;
    int FLayoutValueD = 0;
    bool FLayoutOptionE = false;
    int FRowHeadingWidth = 0;
    int FColHeadingHeight = 0;
    int FScreenScaling = 100;
    TCachedFontWidth FCachedFontWidth;
    bool FOptionFlagD = false;
    bool FOptionFlagE = false;
    std::vector<TCalcState *> FCalcStates;
    std::unique_ptr<INameResolver> FNameResolver;
};

} // namespace sheet
