// The report object, its registration methods and the run frame: template in, configuration
// sheet, sheets made from records, one band tree per sheet handed to the band filler, cleanup on
// every exit, and the output written only after the whole run succeeded.
#include "sheet/report/engine/ZoduVerReport.h"

#include <algorithm>
#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/records/CellBorders.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/report/engine/ConfigSheetReader.h"
#include "sheet/report/engine/Sections.h"
#include "sheet/report/engine/SheetLimits.h"
#include "sheet/report/engine/TagParser.h"
#include "sheet/workbook/sheetdata/RowColList.h"

namespace sheet {

namespace {

// The workbook's insert modes of whole rows and whole columns.
constexpr int InsertRowsDown = 2, InsertColumnsRight = 3;

// The library's own exceptions carry a UTF-16 message, which is taken as it is; what() of other
// exceptions is read as UTF-8.
std::u16string ErrorText(const std::exception &error) {
    if (const auto *e = dynamic_cast<const Exception *>(&error))
        return e->Message();
    return Utf8ToUtf16(error.what());
}

// The band of the first table-field section of a parsed sheet name, also inside the value that
// an expression, a default, a condition or an EVALUATE stands for, so that such a name too makes
// one sheet per record.
TBand *FirstFieldBand(TOneCellValue &name) {
    // Sections are searched in order and depth first, so a field nested in the first section wins
    // over a plain field in the second. A nested value without a field band does not end the
    // search. Null means the name depends on no record, and PrepareSheets then makes no copies of
    // the sheet.
    for (const auto &section : name.Sections) {
        if (section->ValueType == vtDataField || section->ValueType == vtAllColumns)
            return section->DataBand();
        if (TOneCellValue *nested = section->NestedValue())
            if (TBand *band = FirstFieldBand(*nested))
                return band;
    }
    return nullptr;
}

// Looks at the top-level sections only; unlike FirstFieldBand it does not enter nested values, so
// a tag produced by an expression is not found here.
bool HasSectionOfKind(TOneCellValue &name, int kind) {
    for (const auto &section : name.Sections)
        if (section->ValueType == kind)
            return true;
    return false;
}

// The text depends on the current record of the bands the value refers to. Callers that want one
// text per record must move the data source between calls, as PrepareSheets does.
std::u16string EvaluateToText(TOneCellValue &value, TExcelFile *workbook) {
    TValueAndXF context;
    context.Workbook = workbook;
    value.Evaluate(0, 0, 0, 0, context, false);
    return context.Value.Value.ToString();
}

} // namespace

TZoduVerReport::TZoduVerReport() : DataSources(true, this) {}

TZoduVerReport::~TZoduVerReport() {
    // The sheet bands must let go of their child bands while the manager those children belong to
    // still exists, so this comes before the manager is dropped.
    FreeSheetBands();
    BandManager.reset();
}

// Creates the manager on first use. When that happens before a run, RunOnWorkbook finds it, works
// with it and leaves it in place afterwards.
TBandManager &TZoduVerReport::Bands() {
    if (!BandManager)
        BandManager = std::make_unique<TBandManager>();
    return *BandManager;
}

// Only mode 1 hands the table over to the report; any other value registers it as not owned.
void TZoduVerReport::AddTable(const std::u16string &name, TVirtualDataTable *table, int disposalMode) {
    DataSources.AddTable(name, table, false, disposalMode == 1);
}

// Searches the registered tables only: neither the configuration sheet's tables nor the
// OnLoadTable event are tried. The name fills both places of message 8, as there is no referring
// text here.
TVirtualDataTable *TZoduVerReport::GetTable(const std::u16string &name) {
    TDataSourceInfo *info = DataSources.Find(name);
    if (!info)
        RaiseCoreError(8, {name, name});
    return info->Table;
}

void TZoduVerReport::SetValue(const std::u16string &name, const TCellValue &value) {
    // Keys compare without regard to case, so setting "total" after "Total" replaces the value
    // instead of adding a second one.
    Values[name] = TReportValue::FromCellValue(value);
}

void TZoduVerReport::SetUserFunction(const std::u16string &name, std::shared_ptr<TZoduVerUserFunction> function) {
    UserFunctions[name] = std::move(function);
}

// These relationships stay from run to run, whereas ConfigRelationships is emptied at the start of
// every run. Both lists are passed along whenever a band's data source is created.
void TZoduVerReport::AddRelationship(const std::u16string &parent, const std::u16string &child,
                                     std::vector<std::u16string> parentColumns,
                                     std::vector<std::u16string> childColumns) {
    Relationships.Add(
        std::make_unique<TDataRelationship>(parent, child, std::move(parentColumns), std::move(childColumns)));
}

// Registered tables win over configuration tables of the same name, and the event is the last
// resort. It is raised again on each lookup that misses, so a handler has to register the table to
// be asked only once.
TDataSourceInfo *TZoduVerReport::FindDataSource(const std::u16string &tableName) {
    if (TDataSourceInfo *info = DataSources.Find(tableName))
        return info;
    if (ConfigDataSources)
        if (TDataSourceInfo *info = ConfigDataSources->Find(tableName))
            return info;
    if (OnLoadTable) {
        TLoadTableEventArgs args(tableName);
        OnLoadTable(*this, args);
        // Only the registered tables are searched again: a handler supplies its table by adding it
        // there, and if it adds none the result is null.
        return DataSources.Find(tableName);
    }
    return nullptr;
}

TDataSourceInfo *TZoduVerReport::GetDataSource(const std::u16string &tableName, const std::u16string &referenceText) {
    TDataSourceInfo *info = FindDataSource(tableName);
    if (!info)
        RaiseCoreError(8, {tableName, referenceText});
    return info;
}

// A name that starts with the field separator is not a table name: it gives null without an error,
// and callers must be ready for that. Any other unknown name raises error 57 when it stands on the
// configuration sheet and 8 elsewhere.
TDataSourceInfo *TZoduVerReport::FindConfigDataSource(const std::u16string &tableName, bool fromConfigSheet,
                                                      const std::u16string &referenceText) {
    if (StrStartsWith(tableName, ReportTag::StrFieldSep()))
        return nullptr;
    TDataSourceInfo *info = FindDataSource(tableName);
    if (!info)
        RaiseCoreError(fromConfigSheet ? 57 : 8, {tableName, referenceText});
    return info;
}

std::unique_ptr<TOneCellValue> TZoduVerReport::ParseCell(const TCellValue &value, int cellTag, int row, int col,
                                                         bool mayCreateBands, TBand *band) {
    // Set before parsing because tables note these positions for their columns. They keep their
    // values after the call, so code that reads them later sees the last parsed cell, or 0 and 0
    // after a sheet name.
    ParsedRow = row;
    ParsedCol = col;
    TStackData stack(0, false, nullptr);
    TParseContext context{this, band, mayCreateBands, cellTag};
    return CreateTagSection(value, Workbook, &stack, context);
}

TBand *TZoduVerReport::NewDataBand(TBand *parent, TDataSourceInfo &info, const std::u16string &tableName) {
    // The data source is made first, from the parent and both relationship lists, so that a detail
    // table can be tied to the parent's current record.
    auto source = info.CreateDataSource(parent, &ConfigRelationships, &Relationships);
    // The band belongs to the band manager, not to the parent: the parent's list only refers to
    // it. That is why FreeSheetBands empties such lists before the parents go.
    auto *band = new TBand(&Bands(), std::move(source), parent, parent, TXlsCellRange::Create(1, 1, 1, 1), tableName,
                           btStatic, false, tableName, false, Workbook);
    if (parent)
        parent->Children.Add(band);
    return band;
}

TBand *TZoduVerReport::CreateTableBand(TBand *parent, const std::u16string &tableName,
                                       const std::u16string &expressionText) {
    TDataSourceInfo *info = FindDataSource(tableName);
    if (!info)
        RaiseCoreError(58, {tableName, expressionText});
    return NewDataBand(parent, *info, tableName);
}

// With ErrorsInResultFile off the error is raised again as message 139 with the sheet and cell
// address, which ends the run. With it on, the message goes into the cell and filling continues.
void TZoduVerReport::ReportCellError(int row, int col, const std::exception &error) {
    const std::u16string message = ErrorText(error);
    if (!ErrorsInResultFile) {
        const TCellAddress address(Workbook->ActiveSheetName(), row, col, false, false);
        RaiseCoreError(139, {address.ToString(), message});
    }
    // Starting from the cell's own format keeps its borders, alignment and font apart from the
    // colors. A negative format index becomes 0, the default format.
    TZvFormat format = Workbook->FormatAt(std::max(0, Workbook->CellFormatIndex(row, col)));
    format.FillPattern.Pattern = psSolid;
    format.FillPattern.FgColor = ExcelColorFromRgbBytes(0xFF, 0x00, 0x00);
    format.Font.Color = ExcelColorFromRgbBytes(0xFF, 0xFF, 0xFF);
    Workbook->WriteCellValue(row, col, Workbook->AddFormat(format),
                             TCellValue::FromText(FormatCoreMessage(140, {message})));
}

void TZoduVerReport::UserTable(TUserTableEventArgs &args) {
    if (!OnUserTable)
        RaiseCoreError(125);
    OnUserTable(*this, args);
}

void TZoduVerReport::Run(TStream &templateStream, TStream &outputStream, int fileFormat) {
    TXlsFile workbook(true);
    workbook.SetRecalcMode(RecalcMode);
    TGenerateEventArgs args(&workbook);
    // Raised before the template is read, so a handler sees a workbook that is still empty, with
    // only the recalculation mode set.
    if (OnTemplateOpening)
        OnTemplateOpening(*this, args);
    workbook.ReadWorkbookStream(templateStream);
    RunOnWorkbook(workbook);
    // A canceled run returns normally rather than throwing; the untouched output is the caller's
    // sign, together with the flag itself.
    if (Canceled)
        return;
    // Into memory first, so that a failing save leaves the output untouched.
    TMemoryStream result;
    // The automatic format means the one the template was loaded in, so an unchanged call gives a
    // report of the template's file type.
    workbook.WriteWorkbookStream(result, fileFormat == ffAutomatic ? workbook.LoadedFileFormat() : fileFormat);
    WriteFully(outputStream, result.Data().data(), static_cast<std::int64_t>(result.Data().size()));
}

// Builds one whole-sheet band per table and chains them: with tables A, B and C, C is linked to B
// and B to A. A sheet name parsed against the last band can therefore reach every table. The bands
// have no manager and are owned by FSheetBands.
void TZoduVerReport::MakeSheetBands() {
    FreeSheetBands();
    std::vector<TDataSourceInfo *> infos = DataSources.Values();
    if (ConfigDataSources)
        for (TDataSourceInfo *info : ConfigDataSources->Values())
            infos.push_back(info);
    const TXlsCellRange whole = TXlsCellRange::Create(1, 1, ReportMaxRow(Workbook), ReportMaxCol(Workbook));
    TBand *previous = nullptr;
    for (TDataSourceInfo *info : infos) {
        auto band =
            std::make_unique<TBand>(nullptr, info->CreateDataSource(nullptr, &ConfigRelationships, &Relationships),
                                    nullptr, previous, whole, info->Name, btEngine, false, info->Name, false, Workbook);
        // The raw pointer stays valid after the move below, since moving the owner does not move
        // the band.
        previous = band.get();
        FSheetBands.push_back(std::move(band));
    }
    // Without any table a single band with no data source is made, so that sheet names still have
    // a band to be parsed against. Users of a band must therefore check its DataSource.
    if (FSheetBands.empty())
        FSheetBands.push_back(std::make_unique<TBand>(nullptr, nullptr, nullptr, nullptr, whole, u"", btEngine, false,
                                                      u"", false, Workbook));
    FLastSheetBand = FSheetBands.back().get();
}

void TZoduVerReport::FreeSheetBands() {
    // Details that sheet names made hang under these bands and go with the band manager.
    for (auto &band : FSheetBands)
        band->Children = TBandList();
    FSheetBands.clear();
    FLastSheetBand = nullptr;
}

bool TZoduVerReport::DeleteSheet(int sheet) {
    // RunOnWorkbook passes -1 when the workbook has no configuration sheet; nothing is done then.
    if (sheet <= 0)
        return false;
    if (Workbook->SheetCount() > 1) {
        Workbook->RemoveSheets(sheet, 1);
        return true;
    }
    // The last sheet stays visible: a workbook with no visible sheet cannot be saved, and the
    // report of a day without records would be lost.
    const int active = Workbook->ActiveSheet();
    // Clearing works on the active sheet, so the sheet is made active for it and the earlier
    // choice is put back.
    Workbook->SetActiveSheet(sheet);
    Workbook->ClearActiveSheet();
    Workbook->SetActiveSheet(active);
    return false;
}

// A sheet that went takes its place in the sheet records with it; the last sheet of a workbook
// stays, cleared and hidden, and keeps its place.
bool TZoduVerReport::DropPreparedSheet(int sheet) {
    // After true the next sheet has moved into this index, so a loop over the sheets must step
    // back by one. With the configuration sheet at 4, removing sheet 2 makes it 3.
    if (!DeleteSheet(sheet))
        return false;
    FSheetRecords.erase(FSheetRecords.begin() + sheet - 1);
    if (FConfigSheet > sheet)
        --FConfigSheet;
    return true;
}

// Settles which sheets the report has and what they are called before any of them is filled. Names
// are parsed with the tags still in the cells, so every copy made here is a full template that
// ProcessSheet later fills for its own record.
void TZoduVerReport::PrepareSheets() {
    FConfigSheet = -1;
    MakeSheetBands();
    const std::u16string configName = ReportTag::StrOpen() + ReportTag::StrConfigSheet() + ReportTag::StrClose();
    bool configRead = false;
    // The configuration sheet is looked up first, wherever it stands, because the names of sheets
    // before it may use tables and expressions it defines.
    const int configIndex = Workbook->SheetIndexByName(configName, false);
    if (configIndex > 0) {
        ReadConfigSheet(*this, configIndex);
        configRead = true;
        FConfigSheet = configIndex;
        // The first set of bands was built without the tables the configuration sheet has just
        // added, so the chain is made anew.
        MakeSheetBands();
    }
    // One record per sheet from here on: each removal or insertion of a sheet must change this
    // list at the same place, or ProcessSheet would fill sheets from the wrong record.
    FSheetRecords.assign(Workbook->SheetCount(), {});
    // The count is read again on every turn because the loop itself removes and inserts sheets.
    for (int sheet = 1; sheet <= Workbook->SheetCount(); ++sheet) {
        const std::u16string sheetName = Workbook->SheetNameAt(sheet);
        std::unique_ptr<TOneCellValue> name = ParseCell(TCellValue::FromText(sheetName), 0, 0, 0, true, FLastSheetBand);
        // A name that is a single constant has no tags: the sheet keeps its name and its empty
        // record, and is filled once.
        if (name->SectionCount() == 1 && dynamic_cast<TSectionConst *>(name->Section(0)))
            continue;
        TBand *band = FirstFieldBand(*name);
        // A table without records gives no sheet at all. Stepping back lets the loop visit the
        // sheet that moved into this place; if the sheet was the last one it stays, cleared, and
        // the loop moves on.
        if (band && band->DataSource && band->RecordCount() == 0) {
            if (DropPreparedSheet(sheet))
                --sheet;
            continue;
        }
        if (HasSectionOfKind(*name, vtConfig)) {
            if (!configRead) {
                ReadConfigSheet(*this, sheet);
                configRead = true;
                if (sheet < Workbook->SheetCount())
                    MakeSheetBands();
            }
            FConfigSheet = sheet;
            continue;
        }
        if (HasSectionOfKind(*name, vtDeleteSheet)) {
            if (DropPreparedSheet(sheet))
                --sheet;
            continue;
        }
        // The sheet itself serves the first record, so n records need n - 1 copies. For sheet 2
        // with 3 records, copies go in as sheets 3 and 4, two sheet records are inserted at index
        // 2, and a configuration sheet at 5 moves to 7.
        const int copies = band && band->DataSource ? band->RecordCount() - 1 : 0;
        if (copies > 0) {
            Workbook->InsertSheetCopies(sheet, sheet + 1, copies);
            FSheetRecords.insert(FSheetRecords.begin() + sheet, copies, TSheetRecord{});
            if (FConfigSheet > sheet)
                FConfigSheet += copies;
        }
        // The name is evaluated against the current record, so the source has to start at the
        // first one and move on after each sheet.
        if (band && band->DataSource)
            band->DataSource->MoveFirst();
        for (int k = 0; k <= copies; ++k) {
            Workbook->SetActiveSheet(sheet + k);
            Workbook->RenameActiveSheet(EvaluateToText(*name, Workbook));
            // The record number is stored rather than a position in the data, because the sheets
            // share one data source, which has run to its end by the time they are filled.
            FSheetRecords[sheet + k - 1] = {band, k > 0, k};
            if (band && band->DataSource)
                band->DataSource->MoveNext();
        }
        // Skips the copies, whose names are already evaluated: from sheet 2 with 2 copies the loop
        // goes on with sheet 5.
        sheet += copies;
    }
}

// Fills one sheet, which RunOnWorkbook has already made active: the band tree is read from the
// template cells, run at offset 0, and then released whatever happens.
void TZoduVerReport::ProcessSheet(int sheet) {
    Progress.SetCounter(sheet);
    TGenerateEventArgs args(Workbook);
    if (OnSheetStarting)
        OnSheetStarting(*this, args);
    const TSheetRecord record = FSheetRecords[sheet - 1];
    if (record.Band && record.Band->DataSource) {
        // Brings the shared source back to this sheet's record: for record number 2 it goes to the
        // first and then two further, to the third.
        record.Band->DataSource->MoveFirst();
        for (int k = 0; k < record.Record; ++k)
            record.Band->DataSource->MoveNext();
    }
    const int kind = Workbook->SheetKindAt(sheet);
    // Sheets of other kinds, such as chart sheets, have no cells to fill. They get OnSheetStarting
    // but not OnSheetFinished.
    if (kind != skWorksheet && kind != skMacro)
        return;
    TBand *mainBand = ReadSheetBands(record.Band);
    // Must come before the bands run, while the ranges still have their template positions and
    // before the rows that carry the levels are copied.
    ApplyKeepTogether();
    TSheetState state;
    Progress.SetPhase(4);
    try {
        // The tagged template links go; each copy gets its own (highest index first).
        std::vector<int> taken;
        std::function<void(TBand *)> collect = [&](TBand *band) {
            if (band->Hyperlinks)
                for (int i = 0; i < band->Hyperlinks->Count(); ++i)
                    taken.push_back(band->Hyperlinks->Items(i)->SheetIndex);
            for (TBand *child : band->Children)
                collect(child);
        };
        collect(mainBand);
        // Deleting a link moves those after it down. With links 2 and 5, deleting 2 first would
        // turn 5 into 4, and the second call would hit another link.
        std::sort(taken.rbegin(), taken.rend());
        for (int index : taken)
            Workbook->DeleteHyperlink(index);
        RunBand(mainBand, 0, 0, state);
        FillPageTexts(mainBand);
        // The sheet's autofit settings: every row, or the rows and columns the size tags marked,
        // each with the limits its mark carries.
        const TAutofitInfo &fit = state.Autofit;
        if (fit.AutofitType == 1 && Workbook->RowCount() > 0)
            Workbook->AutofitRowHeights(1, Workbook->RowCount(), false, fit.KeepAutofit, fit.Adjustment,
                                        fit.AdjustmentFixed, 0, 0, -1, fit.MergedCellsMode);
        else if (fit.AutofitType == 2)
            Workbook->AutofitMarkedRowsAndCols(true, true, fit.KeepAutofit, fit.Adjustment, fit.AdjustmentFixed,
                                               fit.MergedCellsMode);
        // Comes last because the place of a page break depends on the number of rows the bands
        // produced and on the heights autofit gave them.
        ApplyPageBreaks(state);
    } catch (...) {
        TBand::Release(mainBand, BandManager.get());
        throw;
    }
    TBand::Release(mainBand, BandManager.get());
    Progress.SetPhase(2);
    if (OnSheetFinished)
        OnSheetFinished(*this, args);
}

// A kept row (column) holds on to the one after it: every row of the range but its last is kept,
// so the copies the bands make of the range stay whole and part between each other.
void TZoduVerReport::ApplyKeepTogether() {
    // A range of a single row or column, such as 4 to 4, is skipped: it has nothing after it to
    // hold on to.
    for (const TKeepTogether &keep : FKeepRows)
        if (keep.Last > keep.First)
            Workbook->KeepRowsTogether(keep.First, keep.Last, false, keep.Level);
    for (const TKeepTogether &keep : FKeepColumns)
        if (keep.Last > keep.First)
            Workbook->KeepColsTogether(keep.First, keep.Last - 1, false, keep.Level);
}

// An AUTO PAGE BREAKS tag breaks the filled sheet into pages, moving kept rows and columns whole to
// the next page when enough of the page before stays used.
void TZoduVerReport::ApplyPageBreaks(const TSheetState &state) {
    // The value -1 means the sheet had no such tag, so a tag that gives 0 still breaks the sheet.
    // A missing real size falls back to 95 percent.
    if (state.AutoPageBreakMinPercent >= 0)
        Workbook->InsertAutoPageBreaks(state.AutoPageBreakMinPercent, state.AutoPageBreakRealSizePercent >= 0
                                                                          ? state.AutoPageBreakRealSizePercent
                                                                          : 95);
    // The markers below are added only after the breaks are set, so the extra row and column do
    // not influence where pages end.
    if (!DebugPageBreaks || (FKeepRows.empty() && FKeepColumns.empty()))
        return;
    // The keep-together levels shown in a filled row 1 and column 1 made for them.
    TZvFormat format = Workbook->FormatAt(0);
    format.FillPattern.Pattern = psSolid;
    format.FillPattern.FgColor = ExcelColorFromRgbBytes(0xFF, 0xCC, 0x99);
    const int marker = Workbook->AddFormat(format);
    // The row is inserted and labelled before the column. Inserting column 1 afterwards moves the
    // labels right along with the columns they describe, and the row levels are then written
    // against the final row positions.
    if (!FKeepColumns.empty()) {
        Workbook->InsertCopiesOfRange(TXlsCellRange::Create(1, 1, 1, ReportMaxCol(Workbook)), 1, 1, 1, InsertRowsDown,
                                      nullptr, rcmNone);
        Workbook->StoreRowHeight(1, 800);
        Workbook->WriteColKeepLevelsToRow(1, marker);
    }
    if (!FKeepRows.empty()) {
        Workbook->InsertCopiesOfRange(TXlsCellRange::Create(1, 1, ReportMaxRow(Workbook), 1), 1, 1, 1,
                                      InsertColumnsRight, nullptr, rcmNone);
        Workbook->WriteRowKeepLevelsToColumn(1, marker);
    }
}

// Runs the report in a workbook the caller owns. The working state is built first, the sheets are
// prepared and then filled in order, and the same cleanup follows on success, cancel and failure.
// An exception is passed on after it, with the workbook left partly filled.
void TZoduVerReport::RunOnWorkbook(TExcelFile &workbook) {
    ConfigRelationships.Clear();
    // The working switches start from their defaults in every run, so a change made during one run
    // does not carry over to the next.
    ErrorsInResultFile = ErrorsInResultFileDefault;
    Debug = DebugDefault;
    DebugPageBreaks = DebugPageBreaksDefault;
    // Only a run that created the manager drops it at the end; one that was there before stays for
    // whoever uses it.
    const bool ownBandManager = !BandManager;
    if (ownBandManager)
        BandManager = std::make_unique<TBandManager>();
    Workbook = &workbook;
    Progress.Clear();
    Progress.SetPhase(1);
    const bool modified = workbook.WorkbookModifiedFlag();
    try {
        ConfigFormats = std::make_unique<TFormatList>();
        // The run works on copies, so expressions it adds or replaces never touch the ones the
        // application registered in UserExpressions.
        if (!Expressions) {
            Expressions = std::make_unique<TExpressionList>();
            for (const auto &name : UserExpressions.Names())
                Expressions->Set(name, std::make_unique<TExpression>(UserExpressions.Get(name)));
        }
        ConfigDataSources = std::make_unique<TDataSourceInfoList>(true, this);
        TGenerateEventArgs args(&workbook);
        if (OnGenerationStarting)
            OnGenerationStarting(*this, args);
        PrepareSheets();
        // Canceled is looked at between sheets here; when it is set already, no sheet is filled.
        for (int sheet = 1; sheet <= workbook.SheetCount() && !Canceled; ++sheet) {
            workbook.SetActiveSheet(sheet);
            const std::u16string name = workbook.ActiveSheetName();
            // A leading field separator marks a sheet to be left as it is: one character is taken
            // off the name and the cells are not parsed. A name that is only the separator is
            // processed normally, as removing it would leave an empty name.
            if (name.size() > 1 && StrStartsWith(name, ReportTag::StrFieldSep())) {
                workbook.RenameActiveSheet(name.substr(1));
                continue;
            }
            if (sheet != FConfigSheet)
                ProcessSheet(sheet);
            if (ResetSelection)
                workbook.SelectCell(1, 1, true);
        }
        if (!Canceled) {
            // The configuration sheet goes only now, because the sheet records and the loop above
            // count positions with it in place. If it is the only sheet left, it is cleared and
            // kept.
            DeleteSheet(FConfigSheet);
            // The first worksheet becomes the active one; in a workbook without worksheets it is
            // the last sheet.
            int first = workbook.SheetCount();
            for (int sheet = 1; sheet <= workbook.SheetCount(); ++sheet)
                if (workbook.SheetKindAt(sheet) == skWorksheet) {
                    first = sheet;
                    break;
                }
            workbook.SetActiveSheet(first);
            if (OnGenerationFinished)
                OnGenerationFinished(*this, args);
        }
    } catch (...) {
        // The bands go before the configuration tables because their data sources were created
        // from those tables' entries.
        FreeSheetBands();
        ConfigDataSources.reset();
        ConfigFormats.reset();
        Expressions.reset();
        DataSources.RemoveTemporary();
        Progress.SetPhase(6);
        Workbook = nullptr;
        if (ownBandManager)
            BandManager.reset();
        throw;
    }
    FreeSheetBands();
    ConfigDataSources.reset();
    ConfigFormats.reset();
    Expressions.reset();
    DataSources.RemoveTemporary();
    Progress.SetPhase(6);
    // The workbook belongs to the caller, and in Run it is a local object, so the report must not
    // hold on to it.
    Workbook = nullptr;
    if (ownBandManager)
        BandManager.reset();
    // Filling the sheets counts as a modification, so the flag is put back to what it was before
    // the run.
    workbook.MarkWorkbookModifiedFlag(modified);
    // The formulas are calculated once, when all sheets have their final cells; a canceled run
    // skips this, as its sheets are not all filled.
    if (!Canceled)
        workbook.Recalc(false);
}

} // namespace sheet
