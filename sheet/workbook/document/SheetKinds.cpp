#include "sheet/workbook/document/SheetKinds.h"

#include <array>

#include "sheet/workbook/document/BaseRecordLoader.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr std::uint16_t WsBoolDialog = 0x0010;

// The column information writes DEFCOLWIDTH before its COLINFO records.
constexpr auto WorksheetOrder = std::to_array<int>({
    swBof, swCalcBlock,
    ssPrintHeaders, ssPrintGridLines, ssGridSet, ssGuts, ssDefaultRowHeight, ssWsBool, ssSync, ssLpr,
    ssHPageBreaks, ssVPageBreaks,
    ssHeader, ssFooter, ssHCenter, ssVCenter, ssLeftMargin, ssRightMargin, ssTopMargin, ssBottomMargin, ssPls,
    ssSetup, ssPrintSize, ssHeaderFooter,
    ssBackgroundPicture, ssBigNames, ssProtect, ssScenProtect, ssObjProtect, ssPassword, ssColInfo,
    ssScenarios, ssSortAndFilter, swCells, ssDrawing, ssHeaderImages, ssNotes, ssPivotViews, ssDataConnection,
    ssWindow2, ssPlv, ssScl, ssPane, ssSelection, ssCustomViews, ssSorts, ssStandardWidth, ssMergedCells,
    ssLinkedRange, ssQueryTables, ssPhoneticInfo, ssConditionalFormats, ssHyperlinks, ssDataValidations,
    ssCodeName, ssWebPublish, ssSheetExt, ssProtectionFeatures, ssFeatures, ssFeatures11, ssTrailingRecords,
    swEof});

// Dialog sheets: no scenarios, sorting, pivot views, data connection, sorts, merged cells, query
// tables, phonetic info, conditional formats, hyperlinks, validations or web publishing; the short
// protection and only the default column width.
constexpr auto DialogOrder = std::to_array<int>({
    swBof, swCalcBlock,
    ssPrintHeaders, ssPrintGridLines, ssGridSet, ssGuts, ssDefaultRowHeight, ssWsBool, ssSync, ssLpr,
    ssHPageBreaks, ssVPageBreaks,
    ssHeader, ssFooter, ssHCenter, ssVCenter, ssLeftMargin, ssRightMargin, ssTopMargin, ssBottomMargin, ssPls,
    ssSetup, ssPrintSize, ssHeaderFooter,
    ssBigNames, ssProtect, ssPassword, ssDefColWidth, swCells, ssDrawing, ssHeaderImages, ssNotes,
    ssWindow2, ssPlv, ssScl, ssPane, ssSelection, ssCustomViews, ssCodeName, ssSheetExt, ssProtectionFeatures,
    ssFeatures, ssFeatures11, ssTrailingRecords, swEof});

constexpr auto MacroOrder = std::to_array<int>({
    swBof, swIntl, swCalcBlock,
    ssPrintHeaders, ssPrintGridLines, ssGridSet, ssGuts, ssDefaultRowHeight, ssWsBool, ssSync, ssLpr,
    ssHPageBreaks, ssVPageBreaks,
    ssHeader, ssFooter, ssHCenter, ssVCenter, ssLeftMargin, ssRightMargin, ssTopMargin, ssBottomMargin, ssPls,
    ssSetup, ssPrintSize, ssHeaderFooter,
    ssBackgroundPicture, ssBigNames, ssProtect, ssScenProtect, ssObjProtect, ssPassword, ssColInfo,
    ssSortAndFilter, swCells, ssDrawing, ssHeaderImages, ssNotes, ssDataConnection,
    ssWindow2, ssPlv, ssScl, ssPane, ssSelection, ssCustomViews, ssSorts, ssStandardWidth, ssPhoneticInfo,
    ssCodeName, ssSheetExt, ssProtectionFeatures, ssFeatures, ssFeatures11, ssTrailingRecords, swEof});

constexpr auto ChartOrder = std::to_array<int>({
    swBof, swWorkbookWriteProt, ssSheetExt, ssWebPublish, ssHeaderImages, ssChartFrtInfo,
    ssHeader, ssFooter, ssHCenter, ssVCenter, ssLeftMargin, ssRightMargin, ssTopMargin, ssBottomMargin, ssPls,
    ssSetup, ssPrintSize, ssHeaderFooter,
    ssBackgroundPicture, ssChartClrtClient, ssProtect, ssScenProtect, ssObjProtect, ssPassword, ssChartPalette,
    ssSxViewLink, ssPivotChartBits, ssSBaseRef, ssDrawing, ssUnits, ssChartDef, ssSeriesData, swWindowAndViews,
    ssCodeName, ssChartRecords, ssFeatures, ssFeatures11, ssTrailingRecords, swEof});

constexpr auto ChartWindowItems = std::to_array<int>({ssWindow2, ssPlv, ssScl, ssPane, ssSelection, ssCustomViews});

} // namespace

int TWorkSheet::SheetKind() const {
    const auto *wsBool = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssWsBool));
    return wsBool && wsBool->DataLength() >= 2 && (wsBool->UInt16At(0) & WsBoolDialog) ? skDialog : skWorksheet;
}

std::unique_ptr<TSheet> TWorkSheet::CreateSameKind(TWorkbookGlobals *globals, const TGuid &guid) const {
    return std::make_unique<TWorkSheet>(globals, guid);
}

std::span<const int> TWorkSheet::WriteOrder() const {
    if (SheetKind() == skDialog)
        return DialogOrder;
    return WorksheetOrder;
}

std::unique_ptr<TSheet> TZvChart::CreateSameKind(TWorkbookGlobals *globals, const TGuid &guid) const {
    return std::make_unique<TZvChart>(globals, guid, Embedded);
}

void TZvChart::CompleteAfterLoad() {
    TSheet::CompleteAfterLoad();
    // A chart without PRINTSIZE prints scaled to the page.
    if (!SingleRecord(ssPrintSize))
        Place(ssPrintSize, std::make_unique<TxBaseRecord>(0x0033, TBytes{3, 0}));
}

std::span<const int> TZvChart::WriteOrder() const { return ChartOrder; }

void TZvChart::WriteItem(IDataStream &stream, TSaveData &saveData, int item) {
    if (item != swWindowAndViews) {
        TSheet::WriteItem(stream, saveData, item);
        return;
    }
    if (!Embedded)
        for (int windowItem : ChartWindowItems)
            TSheet::WriteItem(stream, saveData, windowItem);
}

std::unique_ptr<TSheet> TMacroSheet::CreateSameKind(TWorkbookGlobals *globals, const TGuid &guid) const {
    return std::make_unique<TMacroSheet>(globals, guid);
}

std::span<const int> TMacroSheet::WriteOrder() const { return MacroOrder; }

std::unique_ptr<TSheet> TZvUnsupportedSheet::CreateSameKind(TWorkbookGlobals *globals, const TGuid &guid) const {
    return std::make_unique<TZvUnsupportedSheet>(globals, guid);
}

void TZvUnsupportedSheet::LoadSubstream(TBaseRecordLoader &loader, std::unique_ptr<TBOFRecord> bof,
                                        const std::u16string &) {
    TMiscRecordList records;
    int depth = 1;
    while (depth > 0)
        loader.CopyRawRecord(records, depth);
    for (int i = 0; i < records.Count(); ++i)
        Place(ssTrailingRecords, records.DetachRecord(i));
    // The kept records end with this substream's EOF; the section's own EOF only marks it loaded.
    SetEof(std::make_unique<TEOFRecord>());
    if (bof)
        SetBof(std::move(bof));
}

void TZvUnsupportedSheet::WriteRecords(IDataStream &stream, TSaveData &saveData) {
    if (!Bof)
        RaiseXlsAdapterError(29);
    Bof->WriteBiff(stream, &saveData, 0);
    WriteItem(stream, saveData, ssTrailingRecords);
}

std::unique_ptr<TSheet> CreateSheetForSubstream(int substreamType, TWorkbookGlobals *globals) {
    switch (substreamType) {
    case WorksheetSubstream:
        return std::make_unique<TWorkSheet>(globals, NewGuid());
    case ChartSubstream:
        return std::make_unique<TZvChart>(globals, NewGuid(), false);
    case MacroSubstream:
        return std::make_unique<TMacroSheet>(globals, NewGuid());
    default:
        return std::make_unique<TZvUnsupportedSheet>(globals, NewGuid());
    }
}

} // namespace sheet
