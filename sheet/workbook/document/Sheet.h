// One sheet substream as records: every kind of sheet record has a member of its own (a single
// record or a list in file order), the cells have their list, and the substream is written back in
// the fixed order of its kind whatever order it was read in.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/records/Protection.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/model/values/PageSetup.h"
#include "sheet/model/values/WorkbookRecords.h"
#include "sheet/workbook/condfmt/CondFmtContext.h"
#include "sheet/workbook/condfmt/ConditionalFormatList.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/workbook/escher/AnchorSheet.h"
#include "sheet/workbook/records/Hyperlinks.h"
#include "sheet/workbook/records/MergedCells.h"
#include "sheet/workbook/records/PageBreaks.h"
#include "sheet/workbook/records/ProtectRecords.h"
#include "sheet/workbook/sheetdata/ColInfoList.h"
#include "sheet/workbook/validation/DataValidationList.h"
#include "sheet/workbook/document/CellList.h"
#include "sheet/workbook/document/CustomViewList.h"
#include "sheet/workbook/shapes/FontListFonts.h"
#include "sheet/workbook/document/Sections.h"
#include "sheet/workbook/document/XlsxSheetParts.h"
#include "sheet/workbook/document/XlsxKept.h"

namespace sheet {

struct TRawChartRecord;

class TWorkbookGlobals;
class TBaseImageProperties;
class TBaseRecordLoader;
class TSaveData;
class TDrawing;
class TDrawingGroup;
class TEmbeddedChart;
struct TXlsxChartSpace;
class TExcelFile;
class TNoteList;
class TNoteRecord;
class TWindow2Record;
class TPaneRecord;
class TSCLRecord;
class TSetupRecord;
class IDeletedRanges;
struct TTokenSheetInfo;

// The members of a sheet, each one record kind or one family of records. The order is that of
// the worksheet write.
enum TSheetSlot : int {
    // sheet globals
    ssPrintHeaders, ssPrintGridLines, ssGridSet, ssGuts, ssDefaultRowHeight, ssWsBool, ssSync, ssLpr,
    ssHPageBreaks, ssVPageBreaks,
    // page setup
    ssHeader, ssFooter, ssHCenter, ssVCenter, ssLeftMargin, ssRightMargin, ssTopMargin, ssBottomMargin, ssPls,
    ssSetup, ssPrintSize, ssHeaderFooter,
    ssBackgroundPicture, ssBigNames,
    // protection
    ssProtect, ssScenProtect, ssObjProtect, ssPassword,
    // columns
    ssDefColWidth, ssColInfo,
    ssScenarios, ssSortAndFilter,
    ssDrawing, ssHeaderImages, ssNotes, ssPivotViews, ssDataConnection,
    // window
    ssWindow2, ssPlv, ssScl, ssPane, ssSelection,
    ssCustomViews, ssSorts, ssStandardWidth, ssMergedCells, ssLinkedRange, ssQueryTables, ssPhoneticInfo,
    ssConditionalFormats, ssHyperlinks, ssDataValidations, ssCodeName, ssWebPublish, ssSheetExt,
    ssProtectionFeatures, ssFeatures, ssFeatures11, ssTrailingRecords,
    // chart sheets
    ssChartFrtInfo, ssChartClrtClient, ssChartPalette, ssSxViewLink, ssPivotChartBits, ssSBaseRef, ssUnits,
    ssChartDef, ssSeriesData, ssChartRecords,
    SheetSlotCount
};

// WSBOOL option bits.
constexpr int WsBoolApplyStyles = 0x0020, WsBoolSummaryBelow = 0x0040, WsBoolSummaryRight = 0x0080,
              WsBoolFitToPage = 0x0100;

// Members that hold one record: a later one replaces the one before.
bool IsSingleRecordSlot(TSheetSlot slot);
// Members of the sheet's content rather than its settings: left out of a settings-only copy.
bool IsContentSlot(TSheetSlot slot);

// Items of a write order besides the members.
enum TSheetWriteItem : int {
    swBof = SheetSlotCount, swIntl, swCalcBlock, swCells, swWorkbookWriteProt, swWindowAndViews, swEof
};

class TSheet : public TBaseSection, public IAnchorSheet {
public:
    // standardWidthMode: the sheet's default column width may be a STANDARDWIDTH (worksheets and
    // macro sheets).
    TSheet(TWorkbookGlobals *globals, const TGuid &guid, bool macroCells, bool standardWidthMode);
    ~TSheet() override;
    std::u16string ClassName() const override { return u"TSheet"; }

    virtual int SheetKind() const = 0;
    virtual bool IsChartKind() const { return false; }
    virtual bool HasIntlRecord() const { return false; }
    virtual void SetHasIntlRecord(bool) {}
    virtual std::unique_ptr<TSheet> CreateSameKind(TWorkbookGlobals *globals, const TGuid &guid) const = 0;

    // Reads the substream up to its EOF; a damaged record is refused with an error naming this sheet
    // (sheetName) and the record.
    virtual void LoadSubstream(TBaseRecordLoader &loader, std::unique_ptr<TBOFRecord> bof,
                               const std::u16string &sheetName);
    // Creates what a sheet lacks: BOF, EOF, GUTS, DEFAULTROWHEIGHT and a window.
    virtual void CompleteAfterLoad();
    // Adapter error 29 without BOF or EOF.
    virtual void WriteRecords(IDataStream &stream, TSaveData &saveData);
    // Exactly the bytes WriteRecords writes.
    std::int64_t RecordsSize(TSaveData &saveData);
    // The sheet in Pocket Excel form; only worksheets have one.
    virtual void WritePocket(TPxlStream &, TPxlSaveData &) {}
    // A full copy with a new GUID, no code name and not selected.
    std::unique_ptr<TSheet> CloneSheet(const TSheetInfo *sheetInfo, TWorkbookGlobals *globals) const;
    // A copy of the settings (page setup, protection, window, sorting and filtering, scenarios,
    // features, default column widths) without cells, objects, notes, merged cells, hyperlinks,
    // validations, conditional formats, column formats or custom views.
    std::unique_ptr<TSheet> CloneSettingsOnly(const TSheetInfo *sheetInfo) const;
    // A new empty sheet of the same kind and GUID, completed, keeping this sheet's code name: the
    // caller puts it in this sheet's place.
    std::unique_ptr<TSheet> ClearSheet() const;

    // A list member gets the record appended; a single member has its record replaced. COLINFO,
    // DEFCOLWIDTH and STANDARDWIDTH go into the column information.
    void Place(TSheetSlot slot, std::unique_ptr<TBaseRecord> record);
    const TMiscRecordList &Slot(TSheetSlot slot) const { return *FSlots[slot]; }
    TBaseRecord *SingleRecord(TSheetSlot slot) const;
    TCellList &Cells() { return FCells; }
    const TCellList &Cells() const { return FCells; }

    bool IsSelected() const;
    void SetSelected(bool selected);
    // 255 without a DEFAULTROWHEIGHT record, 0 when rows are hidden by default, else its height.
    int DefaultRowHeight() const;
    // Removes the printer settings and marks the page setup as having none.
    void DropPrinterData();

    // The pictures, shapes, comment boxes and controls of the sheet, read after loading; nil when it
    // has none or the workbook keeps no drawing group for them.
    TDrawing *Drawing() const { return FDrawing.get(); }
    // The drawing, made with the workbook's drawing group when missing.
    TDrawing &EnsuredDrawing();
    // The pictures of the page headers and footers; nil when the sheet has none.
    TDrawing *HeaderDrawing() const { return FHeaderDrawing.get(); }
    // The header drawing, made with the workbook's header picture group when missing.
    TDrawing &EnsuredHeaderDrawing();
    int ColumnWidthForAnchor(int column) const override;
    int RowHeightForAnchor(int row) const override;
    // Cells inserted (and filled with copies) or removed; the sheet's objects follow them.
    void InsertAndCopyRange(const TXlsCellRange &range, int insertMode, TSheetInfo *sheetInfo, int copyMode,
                            int colCopies, int rowCopies, int destCol, int destRow);
    void DeleteRange(const TXlsCellRange &range, int rowCount, TSheetInfo *sheetInfo, int colCount);
    // The block moves to (newRow, newCol) with its notes, objects and rules; adjustOthers has every
    // formula of the sheet follow the moved cells, else only the moved formulas shift as copies do.
    void MoveRange(const TXlsCellRange &range, int newRow, bool adjustOthers, TSheetInfo *sheetInfo, int newCol);
    // The cells of the range (0-based), their notes and the objects inside it go.
    void ClearRange(const TXlsCellRange &range);
    // Objects not placed on the grid yet are placed again.
    void ReapplyObjectPlacements();
    // The conditional formats and validations become copies of the source sheet's.
    void ReplaceRulesWith(const TSheet &source, const TSheetInfo *sheetInfo) { source.CopyRulesTo(*this, sheetInfo); }
    // The conditional formats and validations of a block (0-based) also cover its copy at
    // (destRow, destCol), placed below it (down) or beside it.
    void CopyRulesInRange(const TXlsCellRange &range, int destRow, int destCol, bool down, int copyMode,
                          TSheetInfo *sheetInfo);
    // The same changes made on another sheet, for this sheet's references to it.
    void AdjustForInsertedRange(const TXlsCellRange &range, int rowCount, TSheetInfo *sheetInfo, int colCount);
    void AdjustForMovedRange(const TXlsCellRange &range, int newRow, TSheetInfo *sheetInfo, int newCol);
    // This sheet is a copy, at copySheet, of sourceSheet: the references of its charts and drawing
    // objects to the source point at the copy.
    void AdjustForCopiedSheet(int sourceSheet, int copySheet);
    // A table of this sheet takes the new name, which comes back made unique among the workbook's
    // tables and defined names.
    void RenameTable(const std::u16string &oldName, std::u16string &newName);
    // The structured references of the cells' formulas, the pivot tables and the charts name the
    // renamed table by its new name.
    void RenameTableReferences(const std::u16string &oldName, const std::u16string &newName);
    // The names the charts' series and the drawing objects use are marked, or renumbered once
    // unused names went.
    void AdjustForDeletedNames(IDeletedRanges &ranges);
    // Adapter error 4 naming the record for a series reference whose formula does not read, so
    // that a chart that cannot follow range edits is refused when the file is opened.
    void CheckChartReferences();
    // The records of a chart sheet's chart, its CHART block and then its series data, and their
    // replacement by records of the same kinds.
    std::vector<TRawChartRecord> ChartSheetRecords() const;
    void SetChartSheetRecords(std::vector<TRawChartRecord> records);
    // The chart definition of a chart sheet read from a package, holding its chart space and its
    // frame's settings; nil for other sheets.
    TEmbeddedChart *XlsxChart() const { return FXlsxChart.get(); }
    void SetXlsxChart(std::unique_ptr<TEmbeddedChart> chart);
    // visit(space) for every chart space of the sheet: the chart sheet's, then those of the
    // chart objects of its drawing (inside groups too).
    void ForEachXlsxChartSpace(const std::function<void(TXlsxChartSpace &)> &visit);
    // Sheets came or went before this one or those its references read: what its formulas and
    // charts recorded of the sheets they read no longer holds.
    void DropExternalBounds();
    // A picture on top of the sheet's objects; the sheet gets its drawing, and the workbook its
    // drawing group, when it has none. The object's index.
    int AddPicture(const TBytes &image, int imageType, const TClientAnchor &anchor, const std::u16string &name,
                   const TBaseImageProperties *props = nullptr);
    // The cell notes, each tied to its comment box in the drawing.
    TNoteList &Notes() { return *FNotes; }
    const TNoteList &Notes() const { return *FNotes; }
    // A hidden note at the cell with its box at anchor, replacing the cell's note (adapter error 31
    // for a column outside the sheet).
    TNoteRecord &AddComment(int row, int column, const TClientAnchor &anchor, const std::u16string &author,
                            const std::u16string &text);
    // The cell's note and its box go; false when the cell has none.
    bool DeleteComment(int row, int column);
    // Rows and columns (0-based). Row options are the ROW record's option byte plus 256, 0 without
    // a record; column options the COLINFO option word, 0 without an entry.
    int GetRowOptions(int row) const;
    void SetRowOptions(int row, int flags);
    int GetColOptions(int col) const { return Columns.ColOptions(col); }
    void SetColOptions(int col, int options) { Columns.SetColOptions(col, options); }
    // The default row height for a row without a record.
    int GetRowHeight(int row, bool hiddenIsZero) const;
    void SetRowHeight(int row, int height);
    // 255 times the sum of the heights of rows row1..row2-1, negative when row1 > row2.
    std::int64_t RowHeightsBetween(int row1, int row2) const;
    int GetColWidth(int col, bool hiddenIsZero) const;
    void SetColWidth(int col, int width);
    void SetColWidthRange(int firstCol, int lastCol, int width) { Columns.SetColWidth(firstCol, lastCol, width); }
    bool HasColInfo(int col) const { return Columns.HasColInfo(col); }
    bool GetRowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    bool GetColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    void SetColHiddenRange(int firstCol, int lastCol, bool hidden) { Columns.SetColHidden(firstCol, lastCol, hidden); }
    // -1 when the row or column has no format of its own.
    int GetRowFormat(int row) const;
    int GetColFormat(int col) const;
    void SetRowFormat(int row, int xf, bool applyToCells);
    void SetColFormat(int col, int xf, bool applyToCells);
    void SetColFormatRange(int firstCol, int lastCol, bool applyToCells, int xf);
    void ApplyRowFormatToCells(int row, int xf);
    void ApplyColFormatToCells(int firstCol, int lastCol, int xf);

    // Outlines: levels 0..7; changing them has GUTS recomputed when the sheet is written.
    int GetRowOutlineLevel(int row) const;
    void SetRowOutlineLevel(int row, int level);
    int GetColOutlineLevel(int col) const;
    void SetColOutlineLevel(int firstCol, int lastCol, int level);
    // mode 1 marks collapsed items, mode 2 clears the mark, others leave it.
    void CollapseRow(int row, int level, bool setCollapsed, int mode);
    void CollapseCol(int col, int level, bool setCollapsed, int mode);
    int DefaultRowHeightValue() const;
    int DefaultRowHeightFlags() const;
    void SetDefaultRowHeightValue(int height);
    void SetDefaultRowHeightFlags(int flags);

    // Window and view. Panes: 0 lower right, 1 upper right, 2 lower left, 3 upper left.
    int GetSheetViewType() const;
    TSheetView GetSheetView() const;
    void SetSheetView(const TSheetView &view);
    int GetZoom() const;
    void SetZoom(int zoom);
    void FreezePanes(int rows, int cols);
    void SplitWindow(int x, int y);
    // A split window's active pane takes the selection of its upper-left pane, which readers
    // would not show.
    void MirrorSelectionToActivePane();
    // (rows, columns) frozen, (0, 0) when not frozen.
    std::pair<int, int> GetFrozenPanes() const;
    // The split offsets, (0, 0) when frozen or not split.
    std::pair<int, int> GetSplitWindow() const;
    int GetActivePane() const;
    void EnsurePaneRecord(bool wanted);
    void SetPaneScroll(int pane, int row, int col);
    // (row, column) the pane is scrolled to.
    std::pair<int, int> GetPaneScroll(int pane) const;
    // The pane the selection is read and set on: the one the frozen area implies, else 3.
    int SelectionPane() const;
    // The pane's selected ranges, 0-based, empty when it has none.
    std::vector<TXlsCellRange> GetSelection(int pane) const;
    // The ranges (0-based, at least one) become the pane's selection, the first one's top-left
    // cell active. Adapter errors 49 and 50 for rows and columns the format cannot hold.
    void SetSelection(int pane, const std::vector<TXlsCellRange> &ranges);

    // Page setup. Unset margins read as 19 mm (left, right) and 25 mm (top, bottom).
    TXlsMargins GetMargins() const;
    void SetMargins(const TXlsMargins &margins);
    TPrinterDriverSettings GetPrinterDriverSettings() const;
    void SetPrinterDriverSettings(const TPrinterDriverSettings &settings);
    // A sheet without printer data first takes the default printer values.
    int GetPrintOptions();
    // Adapter error 31 outside 0..65535.
    void SetPrintOptions(int options);
    bool GetLandscape() const;
    void SetLandscape(bool landscape);
    void ResetPrinterDefaults();
    // The SETUP record, made with its printer fields unset when missing; Setup() is nil then.
    TSetupRecord &EnsuredSetup();
    const TSetupRecord *Setup() const;
    // PRINTHEADERS, PRINTGRIDLINES, HCENTER and VCENTER; false without the record.
    bool GetPageFlag(TSheetSlot slot) const;
    void SetPageFlag(TSheetSlot slot, bool value);
    // The WSBOOL option word; summary rows below and columns right without the record.
    int GetWsBoolFlags() const;
    void SetWsBoolFlag(int flag, bool value);
    // HEADER, FOOTER and HEADERFOOTER; adapter error 64 for a text of more than 255 characters.
    THeaderAndFooter GetHeaderAndFooter() const;
    void SetHeaderAndFooter(const THeaderAndFooter &headerAndFooter);

    // Empty without CODENAME; setting an empty name removes it. Adapter errors 107 to 109 when a
    // validated name is not one; the old name stays then.
    std::u16string GetCodeName() const;
    void SetCodeName(const std::u16string &name, bool validate);
    // Replaces the BGPIC record; none removes it.
    void SetBackgroundPicture(std::unique_ptr<TBaseRecord> record);

    // Merged cells, 0-based. The corners may come in any order; areas the new one meets are
    // absorbed into it.
    TXlsCellRange GetMergedBounds(int row, int col) const; // the cell itself when not merged
    int MergedCellCount() const { return MergedCells.Count(); }
    TXlsCellRange GetMergedCell(int index) const { return MergedCells.MergedRangeAt(index); } // 1-based result
    // The area at position, moving it on; the null range after the last.
    TXlsCellRange NextMergedCell(int &position) const { return MergedCells.NextMergedRange(position); }
    void MergeCells(int row1, int col1, int row2, int col2);
    // Every area meeting the range, or with inside only those lying wholly in it.
    void UnmergeInRange(int row1, int col1, int row2, int col2, bool inside);
    // The areas exactly equal to the range.
    void UnmergeCells(int row1, int col1, int row2, int col2);

    // The AutoFilter: a sheet has one while its sort-and-filter block holds an AUTOFILTERINFO. Its
    // range is the sheet's built-in filter-database name (sheetIndex is the sheet's position);
    // empty without either. Rows and columns 0-based.
    bool HasAutoFilter() const;
    TXlsCellRange GetAutoFilterRange(int sheetIndex) const;
    bool HasAutoFilterAt(int sheetIndex, int row, int col) const;
    // One drop-down per header cell, or per merged range starting in the header; no header cell
    // at all removes the AutoFilter.
    void SetAutoFilter(int sheetIndex, int row, int firstCol, int lastCol);
    void RemoveAutoFilter();
    // After rows or columns of changed were inserted or deleted: a filter whose range went is
    // removed; one whose header columns changed is set again on its header.
    void RefreshAutoFilter(int sheetIndex, bool columnsChanged, const TXlsCellRange &changed);
    // The (first, last) columns of the header row's drop-downs between the two columns.
    std::vector<std::pair<int, int>> AutoFilterColumnGroups(int row, int firstCol, int lastCol) const;

    // The custom views, found by their GUIDs.
    TCustomViewList CustomViews() const;
    // For the empty GUID the sheet's own page setup or AutoFilter, else that of the custom view
    // with the GUID; none without such a view. Read from the records: changing them changes nothing.
    std::unique_ptr<TPageSetup> PageSetupForView(const TViewGuid &guid) const;
    std::unique_ptr<TAutoFilter> AutoFilterForView(const TViewGuid &guid) const;

    // The cell's format as shown (0-based; sheetIndex 1-based): its conditional formats over its
    // own format, their formulas evaluated through file.
    TCellConditionalFormat ApplyConditionalFormats(TExcelFile &file, int sheetIndex, const TZvFormat &cellFormat,
                                                   int row, int col);

    // The SHEETEXT colour, automatic without one; the automatic colour removes SHEETEXT.
    TExcelColor GetTabColor() const;
    // The workbook resolves theme colours and the palette for readers that know only the palette.
    void SetTabColor(const TExcelColor &color, const IFormatsWorkbook &workbook);
    // Whether the drawing, the chart's series or a package chart's references read another workbook.
    bool HasExternalReferences();

    // PROTECT, SCENPROTECT, OBJPROTECT, PASSWORD, the sheet-protection feature header and the
    // protected ranges.
    TSheetProtection &Protection() { return *FProtection; }
    const TSheetProtection &Protection() const { return *FProtection; }
    TSheetProtectionOptions GetProtectionOptions() const { return FProtection->Options(); }
    void SetProtectionOptions(const TSheetProtectionOptions &options) { FProtection->SetOptions(options); }

    // What conditional-format and validation formulas are read and written with.
    TCondFmtContext ConditionalFormatContext() const;
    TValidationContext ValidationContext() const;

    TGuid Guid;
    TWorkbookGlobals *Globals;
    TConditionalFormatDXFList ConditionalFormats;
    // The differential formats the conditional-format rules point at.
    TDXFRecordList ConditionalFormatDxfs;
    TDataValidationList DataValidations;
    // What a package read gave that the records have no place for.
    TXlsxSheetParts Xlsx;
    // Widths, formats and options of the columns, and the default column width.
    TColInfoList Columns;
    TMergedCellList MergedCells;
    // Manual page breaks: a new page starts at the row or column of each.
    THPageBreakList HPageBreaks;
    TVPageBreakList VPageBreaks;
    // The cell hyperlinks, each with its screen tip; they follow the cells they sit on.
    THLinkList Hyperlinks;
    // What a package load keeps for the package save.
    TXlsxSheetKept XlsxKept;

protected:
    // The items of the kind's write order, members and fixed records alike.
    virtual std::span<const int> WriteOrder() const = 0;
    virtual void WriteItem(IDataStream &stream, TSaveData &saveData, int item);
    // Adapter error 29 without BOF or EOF. BOF, default row height, columns, rows and cells, window,
    // pane, the upper left pane's selection and EOF, each as Pocket Excel has it.
    void WritePocketSheet(TPxlStream &stream, TPxlSaveData &saveData);
    void CopyContentTo(TSheet &target, const TSheetInfo *sheetInfo, bool full) const;
    // Conditional formats, their differential formats and data validations.
    void CopyRulesTo(TSheet &target, const TSheetInfo *sheetInfo) const;

private:
    void LoadDrawing();
    // The tables follow cells inserted, copied or deleted (0-based range); a copied sheet gets
    // copies under names unique in its workbook; a sheet that goes takes its tables out of the
    // workbook's name cache.
    void InsertTablesForRange(const TXlsCellRange &range, int insertMode, const TSheetInfo *sheetInfo, int copyMode,
                              int colCopies, int rowCopies, int destCol, int destRow);
    void DeleteTablesInRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount);
    void CopyTablesTo(TSheet &target, const TSheetInfo *sheetInfo) const;
    void ForgetTables();
    // The pivot table locations and single-cell XML mappings of this sheet follow rows or columns
    // inserted into it (negative counts delete); block is 0-based.
    void ArrangeKeptPartsForInsert(const TXlsCellRange &block, int rowCount, const TSheetInfo *sheetInfo, int colCount);
    TPivotSheetEdit PivotEdit(const TSheetInfo *sheetInfo) const;
    // The charts' series references follow cells inserted or deleted (negative counts) or moved
    // on the sheet of sheetInfo (0-based range).
    void AdjustChartsForInsert(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount);
    void AdjustChartsForMove(const TXlsCellRange &range, int newRow, const TSheetInfo *sheetInfo, int newCol);
    // visit(id, data) for every record of the charts.
    template <class F> void ForEachChartRecord(F &&visit);
    // visit(data) for the bytes of every series reference of the charts.
    template <class F> void ForEachChartReference(F &&visit);
    // update(reference) for every series reference that holds a formula.
    template <class F> void UpdateChartReferences(F &&update);
    // The charts' references follow a sheet copy: within the workbook the source sheet becomes
    // this one; from another workbook they take this workbook's sheets of the same names.
    void AdjustChartsForSheetCopy(const TTokenSheetInfo &info);
    // The charts' fonts and number formats, named by the indexes of source, take the indexes of
    // this workbook (a format it lacks is added).
    void AdjustChartsForWorkbookCopy(const TWorkbookGlobals &source);
    void MarkChartDeletedRanges(IDeletedRanges &ranges);
    // NOTE records read into the notes, tied to their boxes.
    void LoadNotes();
    std::unique_ptr<TDrawing> NewDrawing(TDrawingGroup &group);
    std::unique_ptr<TDrawing> NewHeaderDrawing(TDrawingGroup &group);
    // Records kept as bytes that the settings read and change in their own form.
    static std::unique_ptr<TBaseRecord> TypedRecord(TSheetSlot slot, std::unique_ptr<TBaseRecord> record);
    const TxBaseRecord *FindRecord(TSheetSlot slot, int id) const;
    // The records of leadingIds first, in that order, then the others in file order; leftOutId
    // (-1 for none) is not written.
    void WriteRecordsInOrder(IDataStream &stream, TSaveData &saveData, TSheetSlot slot,
                             std::initializer_list<int> leadingIds, int leftOutId);
    void MarkGutsForRecompute();
    // Breaks after rows (columns) inserted or deleted across the whole width (height) of the sheet;
    // negative counts delete.
    void ShiftPageBreaks(const TXlsCellRange &range, int rows, int atRow, int cols, int atCol);
    TxBaseRecord &EnsuredDefaultRowHeight();
    // Adapter error 29 for a sheet without WINDOW2.
    TWindow2Record &Window2() const;
    TPaneRecord *Pane() const;
    TSCLRecord &EnsuredScl();
    // The selection of pane kept becomes that of pane becomes; the other panes lose theirs.
    void MoveSelection(int kept, int becomes);
    // After panes changed: the selection of the pane that held it before moves to the one that
    // now holds the cursor.
    void KeepSelectionInPane(int before);
    TxBaseRecord *AutoFilterInfo() const;

    std::array<std::unique_ptr<TMiscRecordList>, SheetSlotCount> FSlots;
    TCellList FCells;
    TFontListFonts FDrawingFonts;
    std::unique_ptr<TDrawing> FDrawing;
    std::unique_ptr<TDrawing> FHeaderDrawing;
    std::unique_ptr<TEmbeddedChart> FXlsxChart;
    // After the drawing: notes go first, and leave their boxes alone while the drawing goes too.
    std::unique_ptr<TNoteList> FNotes;
    std::unique_ptr<TSheetProtection> FProtection;
    // The last HLINK read was too short to be a link: its screen tip stays a record beside it.
    bool FLinkKeptAsRecord = false;
};

} // namespace sheet
