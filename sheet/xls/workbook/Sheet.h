// One sheet substream as records: every kind of sheet record has a member of its own (a single
// record or a list in file order), the cells have their list, and the substream is written back in
// the fixed order of its kind whatever order it was read in.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "sheet/model/core/StrUtils.h"
#include "sheet/xls/condfmt/CondFmtContext.h"
#include "sheet/xls/condfmt/ConditionalFormatList.h"
#include "sheet/xls/condfmt/DXFRecord.h"
#include "sheet/xls/sheetdata/ColInfoList.h"
#include "sheet/xls/validation/DataValidationList.h"
#include "sheet/xls/workbook/CellList.h"
#include "sheet/xls/workbook/Sections.h"

namespace sheet {

class TWorkbookGlobals;
class TBaseRecordLoader;
class TSaveData;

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

// Members that hold one record: a later one replaces the one before.
bool IsSingleRecordSlot(TSheetSlot slot);
// Members of the sheet's content rather than its settings: left out of a settings-only copy.
bool IsContentSlot(TSheetSlot slot);

// Items of a write order besides the members.
enum TSheetWriteItem : int {
    swBof = SheetSlotCount, swIntl, swCalcBlock, swCells, swWorkbookWriteProt, swWindowAndViews, swEof
};

TGuid NewSheetGuid();

class TSheet : public TBaseSection {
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

    // What conditional-format and validation formulas are read and written with.
    TCondFmtContext ConditionalFormatContext() const;
    TValidationContext ValidationContext() const;

    TGuid Guid;
    TWorkbookGlobals *Globals;
    TConditionalFormatDXFList ConditionalFormats;
    // The differential formats the conditional-format rules point at.
    TDXFRecordList ConditionalFormatDxfs;
    TDataValidationList DataValidations;
    // Widths, formats and options of the columns, and the default column width.
    TColInfoList Columns;

protected:
    // The items of the kind's write order, members and fixed records alike.
    virtual std::span<const int> WriteOrder() const = 0;
    virtual void WriteItem(IDataStream &stream, TSaveData &saveData, int item);
    void CopyContentTo(TSheet &target, const TSheetInfo *sheetInfo, bool full) const;
    // Conditional formats, their differential formats and data validations.
    void CopyRulesTo(TSheet &target, const TSheetInfo *sheetInfo) const;

private:
    std::array<std::unique_ptr<TMiscRecordList>, SheetSlotCount> FSlots;
    TCellList FCells;
};

} // namespace sheet
