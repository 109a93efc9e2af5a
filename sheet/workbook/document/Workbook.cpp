/*
 * Loads, edits and saves a workbook as two parallel lists matched by index: the sheet entries in
 * FGlobals and the sheet objects in FSheets. LoadBiff reads the globals before the sheets, and
 * FinishLoad parses the formulas once everything they may refer to is there. A BIFF save runs in a
 * fixed order: PrepareForSave brings names, code names and references up to date,
 * PlaceSheetStreams counts the bytes, and only then are records written. RemoveSheets and
 * InsertSheetCopies change both lists first and then adjust references, charts and names to the
 * new sheet order.
 */
#include "sheet/workbook/document/Workbook.h"

#include <algorithm>
#include <set>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/workbook/cells/NameRecord.h"
#include "sheet/workbook/document/BaseRecordLoader.h"
#include "sheet/workbook/document/DeletedRanges.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/SheetTemplates.h"
#include "sheet/workbook/drawing/DrawingObject.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/PxlSaveData.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/shapes/SheetDrawing.h"

namespace sheet {

TWorkbook::TWorkbook() { Clear(); }

void TWorkbook::Clear() {
    FSheets = std::make_unique<TSheetList>();
    FGlobals = std::make_unique<TWorkbookGlobals>();
}

// The loaded mark is dropped first because ReadBiffStream uses it to tell whether the globals have
// come before a sheet.
void TWorkbook::LoadBiff(TBaseRecordLoader &loader, TProtection *protection) {
    MarkUnloaded();
    FGlobals->Fills.EnsureDefaults();
    ReadBiffStream(loader);
    FinishLoad(loader.EncryptionData(), protection);
}

// The loop ends at the end of the stream, at a record id of 0, or once as many sheets are read as
// the globals list; what follows the last listed sheet is not looked at.
void TWorkbook::ReadBiffStream(TBaseRecordLoader &loader) {
    loader.ReadRecordHeader();
    while (!loader.AtStreamEnd() && loader.NextRecordId() != 0) {
        // Id and position are taken before ReadBof is called, so that the messages below name the
        // record at hand.
        const int id = loader.NextRecordId();
        const std::int64_t position = loader.NextRecordPosition();
        std::unique_ptr<TBOFRecord> bof = loader.ReadBof();
        if (id == BofRecordId) {
            loader.CurrentSheetIndex = FSheets->Count();
            const int type = bof->SubstreamKind();
            if (type == GlobalsSubstream) {
                FGlobals->LoadSubstream(loader, std::move(bof));
                FLoaded = true;
            } else {
                if (!FLoaded)
                    RaiseInvalidFile(u"a sheet substream at stream offset " + IntToString(position) +
                                     u" comes before the workbook globals");
                // A sheet the globals do not list has no name to reach it by.
                const int index = FSheets->Count();
                if (index >= FGlobals->SheetCount())
                    RaiseInvalidFile(u"a sheet substream at stream offset " + IntToString(position) +
                                     u" lies past the " + IntToString(FGlobals->SheetCount()) +
                                     u" sheets the workbook lists");
                // The sheet joins the list before its records are read, so FSheets already counts
                // it while it loads.
                FSheets->Add(CreateSheetForSubstream(type, FGlobals.get()));
                FSheets->Item(index).LoadSubstream(loader, std::move(bof), FGlobals->SheetName(index));
            }
        } else if (id != EofRecordId) {
            RaiseInvalidFile(u"record " + loader.RecordLabel(id) + u" at stream offset " + IntToString(position) +
                             u" stands between substreams");
        }
        // With no sheet listed there is no early stop, so a sheet substream that follows meets the
        // error above instead of being passed over.
        if (FLoaded && FGlobals->SheetCount() > 0 && FSheets->Count() >= FGlobals->SheetCount())
            break;
    }
}

// Only FSheets grows here. The sheet entries in the globals are not touched, and a save raises an
// error through CheckSheetCounts while the two lists differ in length.
void TWorkbook::FillWithEmptySheets(int count) {
    while (FSheets->Count() < count) {
        const int index = FSheets->Add(std::make_unique<TWorkSheet>(FGlobals.get(), NewGuid()));
        FSheets->Item(index).CompleteAfterLoad();
    }
}

void TWorkbook::FinishLoad(const TEncryptionData &encryption, TProtection *protection) {
    // After every substream: a loader may hand a name over inside a sheet's records.
    FGlobals->CheckNameScopes(std::min(FGlobals->SheetCount(), FSheets->Count()));
    for (int i = 0; i < FSheets->Count(); ++i) {
        // The error is thrown again with its code unchanged and the sheet's name added, so a
        // caller that tests the code notices no difference.
        try {
            FSheets->Item(i).Cells().ParseKeptFormulas();
            FSheets->Item(i).Cells().CheckFormulaAnchors();
            FSheets->Item(i).CheckChartReferences();
        } catch (const EZoduVerXlsAdapterException &e) {
            throw EZoduVerXlsAdapterException(e.Message() + u" (sheet \"" + FGlobals->SheetName(i) + u"\")",
                                              e.ErrorCode());
        }
    }
    // Both steps end the loading state of the globals, so they wait until the last sheet has been
    // through the loop above.
    FGlobals->SST.EndLoading();
    FGlobals->FreeXFMap();
    FLoaded = true;
    if (!protection)
        return;
    if (encryption.Engine)
        protection->SetOpenPassword(encryption.Password.View());
    else
        protection->ClearOpenPassword();
}

// Runs before any size is counted, since its steps change what is written. CheckVisibleSheets can
// throw after names, code names and priorities have been brought up to date; those changes then
// stay.
void TWorkbook::PrepareForSave() {
    PrepareNamesForSave();
    EnsureSheetCodeNames();
    // Rules read from binary CF records hold no priority; both formats write one for each rule.
    for (int i = 0; i < FSheets->Count(); ++i)
        FSheets->Item(i).ConditionalFormats.NormalizePriorities();
    if (FFile)
        for (int i = 0; i < FSheets->Count(); ++i)
            if (TDrawing *drawing = FSheets->Item(i).Drawing()) {
                // The file object numbers sheets from 1, hence i + 1.
                drawing->ShowLinkedTexts(FFile, i + 1);
                drawing->SyncOptionButtons(FFile, i + 1);
            }
    FGlobals->Styles.EnsureSorted();
    CheckVisibleSheets();
    // Table references are written as references to their table's sheet, which needs an entry.
    for (int i = 0; i < FSheets->Count(); ++i)
        if (FSheets->Item(i).Xlsx.Tables.Count() > 0)
            FGlobals->References.LocalSheetRef(FSheets->Count(), i);
}

void TWorkbook::PrepareNamesForSave() {
    TNameRecordList &names = FGlobals->Names;
    bool anyEmpty = false;
    // The scan stops at the first name without a formula, as one is enough to make counting the
    // uses necessary.
    for (int i = 0; i < names.Count() && !anyEmpty; ++i)
        anyEmpty = !names.ItemAt(i)->HasFormula();
    // Only then is the walk over every formula worth it.
    if (!anyEmpty)
        return;
    TDeletedRanges usage(*this);
    names.DeleteUnusedEmptyNames(usage);
}

void TWorkbook::DeleteExternalNames() {
    TNameRecordList &names = FGlobals->Names;
    // Going from the end, a deletion moves only names already visited, and i still points at the
    // next one to test.
    for (int i = names.Count() - 1; i >= 0; --i) {
        const TNameRecord *name = names.ItemAt(i);
        if (!name || !name->RefersToOtherBook(FGlobals->References))
            continue;
        // The uses are counted again for each deletion: the names after it have moved.
        TDeletedRanges usage(*this);
        names.DeleteName(i, usage);
    }
}

void TWorkbook::EnsureSheetCodeNames() {
    // The macro project binds its sheet modules by code name: every sheet needs one.
    if (!FGlobals->HasMacros())
        return;
    std::set<std::u16string> taken;
    // Upper case makes the test blind to case: with "SHEET1" taken, "Sheet1" is not free.
    auto key = [](const std::u16string &name) { return StrToUpperInvariant(name); };
    if (!FGlobals->CodeName().empty())
        taken.insert(key(FGlobals->CodeName()));
    // The code names in use are gathered before the first new one is made. Otherwise the name made
    // for the first sheet could equal one that a later sheet already has.
    for (int i = 0; i < FSheets->Count(); ++i)
        if (!FSheets->Item(i).GetCodeName().empty())
            taken.insert(key(FSheets->Item(i).GetCodeName()));
    for (int i = 0; i < FSheets->Count(); ++i) {
        TSheet &sheet = FSheets->Item(i);
        if (!sheet.GetCodeName().empty())
            continue;
        const std::u16string sheetName = i < FGlobals->SheetCount() ? FGlobals->SheetName(i) : std::u16string();
        const std::u16string derived = MakeValidCodeName(sheetName);
        auto usable = [&](const std::u16string &name) {
            return ValidateCodeName(name, false) && !taken.count(key(name));
        };
        std::u16string name = sheetName;
        // An empty name passes ValidateCodeName, so it has to be tested apart.
        if (name.empty() || !usable(name)) {
            name = derived;
            // With "Sales" and "Sales1" taken, a derived "Sales" becomes "Sales2".
            // MakeValidCodeName keeps at most 25 characters, which leaves room for the number
            // below the limit of 31. At most one name for each other sheet and one for the
            // workbook are taken, so collisions alone do not reach the bound.
            for (int n = 1; !usable(name); ++n) {
                if (n > FSheets->Count() + 10)
                    RaiseCoreError(0);
                name = derived + IntToString(n);
            }
        }
        sheet.SetCodeName(name, true);
        taken.insert(key(name));
    }
}

void TWorkbook::CheckSheetCounts() const {
    if (FGlobals->SheetCount() != FSheets->Count())
        RaiseInvalidFile(u"the workbook lists " + IntToString(FGlobals->SheetCount()) + u" sheets but holds " +
                         IntToString(FSheets->Count()));
}

// Unused strings go first, because the string table is part of the globals, whose size fixes where
// the first sheet starts. With globals of 5000 bytes and sheets of 1200 and 800, the positions
// become 5000 and 6200.
void TWorkbook::PlaceSheetStreams(TSaveData &saveData, TEncryptionData *encryption) {
    FGlobals->SST.RemoveUnusedStrings();
    CheckSheetCounts();
    // The positions are not known yet, which does not disturb this count: BOUNDSHEET8 holds them
    // in a field of fixed width.
    std::int64_t total = FGlobals->RecordsSize(saveData, -1, encryption);
    for (int i = 0; i < FSheets->Count(); ++i) {
        FGlobals->SetSheetStreamPosition(i, total);
        saveData.CurrentSheet = &FSheets->Item(i);
        if (__builtin_add_overflow(total, FSheets->Item(i).RecordsSize(saveData), &total))
            throw EIntOverflow();
    }
}

// Nothing that changes a record's length may come between PlaceSheetStreams and the writing, or
// the stored positions would miss the sheets. The stream's encryption takes part in the count
// because it adds a FILEPASS record.
void TWorkbook::WriteBiff(IDataStream &stream, TSaveData &saveData) {
    PrepareForSave();
    PlaceSheetStreams(saveData, &stream.EncryptionData());
    FGlobals->WriteRecords(stream, saveData);
    FSheets->WriteSheets(stream, saveData);
}

void TWorkbook::WritePocketExcel(TStream &stream, const IFormatsWorkbook *workbookFile) {
    PrepareForSave();
    CheckSheetCounts();
    TPxlStream pocket(stream);
    std::vector<int> positions;
    int written = 0;
    // A worksheet, a chart sheet and another worksheet give 0, -1 and 1: only the sheets that are
    // written get a number. The loop uses i for both lists, so it relies on CheckSheetCounts
    // having found them equally long.
    for (int i = 0; i < FGlobals->SheetCount(); ++i)
        positions.push_back(dynamic_cast<const TWorkSheet *>(&FSheets->Item(i)) &&
                                    FGlobals->BoundSheets.Sheets.ItemAt(i)->SheetType() == 0
                                ? written++
                                : -1);
    TPxlSaveData saveData(FGlobals.get(), workbookFile, FGlobals->CellXFs.Count(), &FGlobals->References,
                          std::move(positions));
    FGlobals->WritePocket(pocket, saveData);
    FSheets->WritePocketSheets(pocket, saveData);
}

// Repeats only some steps of PrepareForSave. CheckVisibleSheets is not among them, so a hidden
// sheet can be written as well.
void TWorkbook::WriteSingleSheet(IDataStream &stream, TSaveData &saveData, int sheetIndex) {
    PrepareNamesForSave();
    EnsureSheetCodeNames();
    FGlobals->Styles.EnsureSorted();
    FGlobals->SST.RemoveUnusedStrings();
    CheckSheetCounts();
    if (sheetIndex < 0 || sheetIndex >= FSheets->Count())
        RaiseXlsAdapterError(34, {sheetIndex, 0, FSheets->Count() - 1});
    if (TDrawing *drawing = FSheets->Item(sheetIndex).Drawing())
        drawing->SyncOptionButtons(FFile, sheetIndex + 1);
    // The sheet follows the globals directly, so their size is its position. They are counted with
    // sheetIndex because the globals for one sheet hold fewer records than those for the whole
    // workbook.
    FGlobals->SetSheetStreamPosition(sheetIndex, FGlobals->RecordsSize(saveData, sheetIndex, &stream.EncryptionData()));
    FGlobals->WriteRecords(stream, saveData, sheetIndex);
    saveData.CurrentSheet = &FSheets->Item(sheetIndex);
    FSheets->Item(sheetIndex).WriteRecords(stream, saveData);
}

// Visibility 2 means visible, and a sheet without an entry in the globals counts as not visible.
// Going down from the last sheet leaves the lowest visible index: for hidden, visible, visible it
// is 1, and a first tab of 0 is then moved to 1.
void TWorkbook::CheckVisibleSheets() {
    int lowestVisible = -1;
    for (int i = FSheets->Count() - 1; i >= 0; --i) {
        if (i < FGlobals->SheetCount() && FGlobals->SheetVisibility(i) == 2)
            lowestVisible = i;
        else if (FSheets->Item(i).IsSelected())
            RaiseXlsAdapterError(41);
    }
    if (lowestVisible < 0)
        RaiseXlsAdapterError(42);
    const int first = FGlobals->FirstVisibleTab();
    if (first < 0 || first >= FSheets->Count() || first >= FGlobals->SheetCount() ||
        FGlobals->SheetVisibility(first) != 2)
        FGlobals->SetFirstVisibleTab(lowestVisible);
}

bool TWorkbook::IsWorksheet(int index) const {
    return dynamic_cast<const TWorkSheet *>(&FSheets->Item(index)) != nullptr;
}

// index is overwritten even when no sheet has the name, and is then negative.
bool TWorkbook::FindSheet(const std::u16string &name, int &index) const {
    index = FGlobals->BoundSheets.Names.FindSheet(name);
    return index >= 0;
}

// The selections are cleared first so that one sheet alone ends up selected. If that sheet is
// hidden, the next full save fails with error 41 in CheckVisibleSheets.
void TWorkbook::SelectActiveSheet(int index) {
    for (int i = 0; i < FSheets->Count(); ++i)
        FSheets->Item(i).SetSelected(false);
    FGlobals->SetFirstVisibleTab(0);
    FGlobals->SetActiveSheet(index);
    FSheets->Item(index).SetSelected(true);
}

// Runs after the lists have their new order, because it places charts by the index their sheet has
// now, counted from 1.
void TWorkbook::PlaceChartsOnTheirSheets() {
    for (int i = 0; i < FSheets->Count(); ++i) {
        TSheet &sheet = FSheets->Item(i);
        sheet.ForEachXlsxChartSpace([i](TXlsxChartSpace &chart) { chart.MoveToSheet(i + 1); });
        sheet.DropExternalBounds();
    }
}

void TWorkbook::RemoveSheets(int first, int count) {
    if (first > FSheets->Count())
        RaiseXlsAdapterError(34, {first, 0, FSheets->Count()});
    if (FGlobals->HasMacros())
        RaiseXlsAdapterError(47);
    // count may run past the end: of 5 sheets, first 3 and count 4 delete 2. A first equal to the
    // sheet count passes the check and deletes nothing.
    const int deleted = std::min(count, FSheets->Count() - first);
    // The index stays at first, because a deletion brings the next entry down to it.
    for (int i = 0; i < count && first < FGlobals->SheetCount(); ++i)
        FGlobals->BoundSheets.DeleteSheet(first);
    FSheets->DeleteSheets(first, count);
    if (deleted <= 0)
        return;
    // Once the last drawing is gone, its picture store and drawing group are no longer written.
    for (TDrawingGroup *group : {FGlobals->SheetDrawingGroup(false), FGlobals->HeaderDrawingGroup(false)})
        if (group)
            group->ResetIfEmpty();
    // The shift uses the number of sheets really deleted, not count, which may be larger.
    FGlobals->References.ShiftSheets(first, -deleted);
    PlaceChartsOnTheirSheets();
    // The deleted sheets' formulas are gone: only the others can keep a name of theirs.
    TDeletedRanges usage(*this, first, deleted);
    FGlobals->Names.DeleteSheets(first, deleted, usage);
}

void TWorkbook::InsertSheetCopies(int sourceIndex, int count, int position, int formatCode) {
    const int sheetCount = FSheets->Count();
    if (sourceIndex >= sheetCount)
        RaiseXlsAdapterError(34, {sourceIndex, -1, sheetCount - 1});
    if (position < 0 || position > sheetCount)
        RaiseXlsAdapterError(34, {position, 0, sheetCount});
    const int options = sourceIndex >= 0 ? FGlobals->SheetOptions(sourceIndex) : 0;
    // The copies are made before any is inserted, so the source stays where it was.
    std::vector<std::unique_ptr<TSheet>> copies;
    for (int i = 0; i < count; ++i)
        copies.push_back(sourceIndex < 0 ? CreateNewWorksheet(FGlobals.get(), formatCode)
                                         : FSheets->Item(sourceIndex).CloneSheet(nullptr, FGlobals.get()));
    for (int i = 0; i < count; ++i) {
        FGlobals->BoundSheets.InsertSheet(position + i, options, u"Sheet");
        FSheets->Insert(position + i, std::move(copies[i]));
    }
    if (count <= 0)
        return;
    FGlobals->References.ShiftSheets(position, count);
    PlaceChartsOnTheirSheets();
    // The source has moved up when the copies went in before it.
    const int source = sourceIndex >= position ? sourceIndex + count : sourceIndex;
    if (sourceIndex >= 0)
        for (int i = 0; i < count; ++i)
            FSheets->Item(position + i).AdjustForCopiedSheet(source, position + i);
    TTokenSheetInfo info;
    info.SourceFormulaSheet = source;
    // Source and destination are the same globals, since the copies stay in this workbook. Without
    // a file object a name's range cannot be evaluated, and its sheet is given as -1.
    info.SourceGlobals = info.DestGlobals = FGlobals->Adjust();
    FGlobals->Names.InsertSheets(source, position, true, &FGlobals->Names, info, count, nullptr,
                                 [this](const TNameRecord &name) { return FFile ? name.RangeSheet(*FFile) : -1; });
}

} // namespace sheet
