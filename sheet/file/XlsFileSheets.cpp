// Finding, naming, inserting, clearing and deleting the sheets of the workbook object.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Sheet numbers count from 1 for callers and from 0 in the workbook, so the methods shift them on
// the way in and out. FActiveSheet is the state they share: SetActiveSheet moves it after a range
// check, and RemoveSheets corrects it once sheets are gone. Inserting, clearing and removing
// finish their own argument checks before they call Changed and touch the model. Copies from
// another workbook are handed to InsertSheetCopiesFrom.
constexpr int MaxSheetCount = 65531;

} // namespace

int TXlsFile::ActiveSheet() {
    return FActiveSheet;
}

void TXlsFile::SetActiveSheet(int sheet) {
    RequireActiveSheet();
    // Checked before anything is stored, so a bad number leaves both the workbook's selection and
    // FActiveSheet alone.
    EnsureInRange(sheet, 1, FWorkbook->Sheets().Count(), zpActiveSheet);
    // A second object over the same workbook leaves the sheet selection to the first one.
    if (!SharesModel())
        FWorkbook->SelectActiveSheet(sheet - 1);
    FActiveSheet = sheet;
}

std::u16string TXlsFile::ActiveSheetByName() {
    return ActiveSheetName();
}

void TXlsFile::SetActiveSheetByName(std::u16string_view name) {
    SetActiveSheet(SheetIndexByName(name, true));
}

int TXlsFile::SheetCount() {
    return FWorkbook->Sheets().Count();
}

int TXlsFile::SheetCountOfModel() {
    return FWorkbook->Sheets().Count();
}

int TXlsFile::VeryHiddenSheetCount() {
    int count = 0;
    for (int i = 0; i < FWorkbook->Globals().SheetCount(); ++i)
        count += FWorkbook->Globals().SheetVisibility(i) == 1;
    return count;
}

int TXlsFile::VisibleSheetCount() {
    RequireWorkbook();
    int count = 0;
    for (int i = 0; i < FWorkbook->Globals().SheetCount(); ++i)
        count += FWorkbook->Globals().SheetVisibility(i) == 2;
    return count;
}

TGuid TXlsFile::SheetGuid() {
    RequireActiveSheet();
    return ActiveModel().Guid;
}

int TXlsFile::IsChartSheetFlag() {
    return ActiveSheetKind() == skChart ? 1 : 0;
}

std::u16string TXlsFile::ActiveSheetName() {
    RequireActiveSheet();
    return FWorkbook->Globals().SheetName(FActiveSheet - 1);
}

void TXlsFile::RenameActiveSheet(std::u16string name) {
    RequireActiveSheet();
    FWorkbook->Globals().RenameSheet(FActiveSheet - 1, name);
}

int TXlsFile::ActiveSheetVisibility() {
    RequireActiveSheet();
    return FWorkbook->Globals().SheetVisibility(FActiveSheet - 1);
}

void TXlsFile::SetActiveSheetVisibility(int value) {
    RequireActiveSheet();
    FWorkbook->Globals().SetSheetVisibility(FActiveSheet - 1, value);
}

int TXlsFile::ActiveSheetKind() {
    RequireActiveSheet();
    return FWorkbook->SheetKindAt(FActiveSheet - 1);
}

// Answers a number from 1. For an unknown name it either raises an error or returns -1, so callers
// passing false must test the result before using it as a sheet number.
int TXlsFile::SheetIndexByName(std::u16string_view name, bool raiseIfMissing) {
    RequireWorkbook();
    int index;
    if (FWorkbook->FindSheet(std::u16string(name), index))
        return index + 1;
    if (raiseIfMissing)
        RaiseCoreError(9, {std::u16string(name)});
    return -1;
}

std::u16string TXlsFile::SheetNameAt(int sheet) {
    RequireActiveSheet();
    EnsureInRange(sheet, 1, FWorkbook->Sheets().Count(), zpActiveSheet);
    return FWorkbook->Globals().SheetName(sheet - 1);
}

int TXlsFile::SheetVisibilityAt(int sheet) {
    RequireActiveSheet();
    EnsureInRange(sheet, 1, FWorkbook->Sheets().Count(), zpActiveSheet);
    return FWorkbook->Globals().SheetVisibility(sheet - 1);
}

int TXlsFile::SheetKindAt(int sheet) {
    return FWorkbook->SheetKindAt(sheet - 1);
}

int TXlsFile::SheetIndexByGuid(const TGuid &guid) {
    RequireActiveSheet();
    return SheetIndexOfGuid(guid);
}

bool TXlsFile::SheetHasSelection(int sheet) {
    return SheetModel(sheet).IsSelected();
}

void TXlsFile::SelectSheet(int sheet, bool selected) {
    SheetModel(sheet).SetSelected(selected);
}

void TXlsFile::InsertSheetCopies(int sourceSheet, int insertBefore, int count, TExcelFile *source) {
    // Naming this same workbook as the source is an ordinary copy within it, so it takes the local
    // path below.
    RequireActiveSheet();
    if (source == this)
        source = nullptr;
    const int own = FWorkbook->Sheets().Count();
    // Sheet 0 is allowed and asks for blank sheets instead of copies.
    EnsureInRange(sourceSheet, 0, source ? source->SheetCount() : own, zpSheetFrom);
    EnsureInRange(insertBefore, 1, own + 1, zpSheetDest);
    // The limit covers the sheets already present: with 3 of them, at most 65528 can be added.
    EnsureInRange(count, 1, MaxSheetCount - own, zpSheetCount);
    Changed();
    if (source) {
        InsertSheetCopiesFrom(*source, sourceSheet, insertBefore, count);
        return;
    }
    // A source of 0 becomes -1, which stands for a blank sheet. Only then is the template level
    // passed on; a real copy gets -1 in its place.
    FWorkbook->InsertSheetCopies(sourceSheet - 1, count, insertBefore - 1, sourceSheet == 0 ? FSheetTemplateLevel : -1);
}

void TXlsFile::ClearActiveSheet() {
    RequireActiveSheet();
    Changed();
    TSheetList &sheets = FWorkbook->Sheets();
    // The cleared sheet goes into the same slot, so the active sheet number stays valid.
    sheets.SetItem(FActiveSheet - 1, sheets.Item(FActiveSheet - 1).ClearSheet());
}

void TXlsFile::RemoveSheets(int sheet, int count) {
    RequireActiveSheet();
    const int total = CheckSheetIndex(sheet);
    if (count == 0)
        return;
    // Raised with the first and last sheet asked for and the total: 3 sheets from sheet 4 of 5
    // report 4, 6 and 5. The range check that follows still has negative counts to catch.
    if (count > total - sheet + 1)
        RaiseXlsAdapterError(101, {sheet, sheet + count - 1, total});
    EnsureInRange(count, 0, total - sheet + 1, zpSheetCount);
    // A workbook must keep at least one sheet, so removing all of them is refused.
    if (count >= total)
        RaiseXlsAdapterError(42);
    Changed();
    const int active = FActiveSheet;
    // The number of removed sheets that lay before the active one. Removing sheets 2 and 3 with 5
    // active gives min(3, 2) = 2, and the active sheet becomes 3. With 3 active and sheets 2 to 4
    // removed it is 1, and the active number becomes 2, the sheet that followed the run. Zero or
    // less means that no removed sheet came before it.
    const int before = std::min(active - sheet, count);
    FWorkbook->RemoveSheets(sheet - 1, count);
    const int left = FWorkbook->Sheets().Count();
    if (before > 0)
        FActiveSheet = std::max(1, std::min(active - before, left));
    // Needed when the run started at the active sheet and reached the end: with sheet 5 of 5
    // active and removed, the active sheet becomes 4.
    if (FActiveSheet > left)
        FActiveSheet = left;
}

std::u16string TXlsFile::ActiveSheetCodeName() {
    RequireActiveSheet();
    return ActiveModel().GetCodeName();
}

// The macros refer to sheets by their code names: renaming one would break them.
void TXlsFile::SetActiveSheetCodeName(std::u16string name) {
    RequireActiveSheet();
    if (FWorkbook->Globals().HasMacros())
        RaiseXlsAdapterError(48);
    ActiveModel().SetCodeName(name, true);
    Changed();
}

// Finds a sheet by its stored tab id, which is not its position. The comparison is made in 64 bits
// so that a large id cannot wrap round into a match; -1 means not found.
int TXlsFile::SheetIndexById(int sheetId) {
    TBoundSheetList &sheets = FWorkbook->Globals().BoundSheets;
    for (int i = 0; i < sheets.Count(); ++i)
        if (static_cast<std::int64_t>(sheets.TabIdAt(i)) == sheetId)
            return i + 1;
    return -1;
}

} // namespace sheet
