// Workbook and sheet settings the formula engine and the text writers read: reference style,
// iteration, calculation flags, and the window, zoom, views, panes and tab colour of the active sheet.
#include "sheet/file/XlsFile.h"

#include <tuple>

#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// Workbook-wide settings go straight to the workbook's globals, while view settings go through the
// model of the active sheet. The display flags of a sheet are bits of one window record, which
// this lookup finds: getters test a bit of SheetWindowOptions, and setters go through
// SetSheetWindowOption, which rewrites the whole set. The lookup gives null when the sheet has no
// such record, and its callers then fall back on a default or do nothing. Rows, columns and sheet
// tabs count from 1 for callers and from 0 in the model, so the conversion happens here in both
// directions.
TWindow2Record *Window2Of(const TSheet &sheet) {
    return dynamic_cast<TWindow2Record *>(sheet.SingleRecord(ssWindow2));
}

} // namespace

// The cache is made on first use and then kept. FFunctionCache owns it, so the caller must not
// delete the pointer.
TFunctionCache *TXlsFile::FunctionCache() {
    if (!FFunctionCache)
        FFunctionCache = std::make_shared<TFunctionCache>();
    return FFunctionCache.get();
}

// The workbook stores a plain yes or no. It is turned into one of the two reference style
// constants here, whereas the setter takes the bool itself.
int TXlsFile::R1C1ReferenceMode() {
    return FWorkbook->IsR1C1() ? rsR1C1 : rsA1;
}

void TXlsFile::SetR1C1ReferenceMode(bool value) {
    FWorkbook->SetR1C1(value);
}

bool TXlsFile::IterativeCalculation() {
    return FWorkbook->Globals().CalcOptions.Iteration;
}

void TXlsFile::SetIterativeCalculation(bool value) {
    FWorkbook->Globals().CalcOptions.Iteration = value;
}

int TXlsFile::MaxIterations() {
    return FWorkbook->Globals().CalcOptions.CalcCount;
}

// Stores the limit only. Setting it does not switch iteration on; that is the separate Iteration
// flag.
void TXlsFile::SetMaxIterations(int value) {
    FWorkbook->Globals().CalcOptions.CalcCount = value;
}

double TXlsFile::MaxIterationChange() {
    return FWorkbook->Globals().CalcOptions.Delta;
}

// Like the iteration count, the threshold is kept whether or not iteration is switched on.
void TXlsFile::SetMaxIterationChange(double value) {
    FWorkbook->Globals().CalcOptions.Delta = value;
}

int TXlsFile::CalcModeValue() {
    return FWorkbook->Globals().CalcOptions.CalcMode;
}

void TXlsFile::SetCalcModeValue(int value) {
    FWorkbook->Globals().CalcOptions.CalcMode = value;
}

bool TXlsFile::PrecisionAsDisplayed() {
    return FWorkbook->Globals().PrecisionAsDisplayed;
}

void TXlsFile::SetPrecisionAsDisplayed(bool value) {
    FWorkbook->Globals().PrecisionAsDisplayed = value;
}

bool TXlsFile::SaveExternalLinkValues() {
    return FWorkbook->Globals().SaveExternalLinkValues();
}

void TXlsFile::SetSaveExternalLinkValues(bool value) {
    FWorkbook->Globals().SetSaveExternalLinkValues(value);
}

int TXlsFile::CalcThreadCount() {
    return FWorkbook->Globals().CalcThreadCount();
}

void TXlsFile::SetCalcThreadCount(int value) {
    FWorkbook->Globals().SetCalcThreadCount(value);
}

bool TXlsFile::ForceFullCalculation() {
    return FWorkbook->Globals().ForceFullCalculation();
}

void TXlsFile::SetForceFullCalculation(bool value) {
    FWorkbook->Globals().SetForceFullCalculation(value);
}

// Answers from the same flag as ForceFullCalculation, so SetForceFullCalculation changes this
// result too. FullCalcOnLoad reads a different field.
bool TXlsFile::RecalcOnLoadFlag() {
    return FWorkbook->Globals().ForceFullCalculation();
}

bool TXlsFile::CompressPictures() {
    return FWorkbook->Globals().AutoCompressPictures();
}

void TXlsFile::SetCompressPictures(bool value) {
    FWorkbook->Globals().SetAutoCompressPictures(value);
}

bool TXlsFile::CompatibilityCheck() {
    return FWorkbook->Globals().CheckCompatibility();
}

void TXlsFile::SetCompatibilityCheck(bool value) {
    FWorkbook->Globals().SetCheckCompatibility(value);
}

bool TXlsFile::GetWriteCheckCompatibility() {
    return FWorkbook->Globals().WriteCheckCompatibility;
}

// Works one way: it takes no argument and can only raise the flag. The flag is separate from the
// one behind CompatibilityCheck.
void TXlsFile::EnableWriteCheckCompatibility() {
    FWorkbook->Globals().WriteCheckCompatibility = true;
}

bool TXlsFile::FullCalcOnLoad() {
    return FWorkbook->Globals().XlsxKept.FullCalcOnLoad;
}

int TXlsFile::GetFullCalcOnLoadPolicy() {
    return FWorkbook->Globals().FullCalcOnLoadPolicy;
}

// The policy is stored apart from the flag that FullCalcOnLoad reads, so setting it leaves that
// answer as it was.
void TXlsFile::SetFullCalcOnLoadPolicy(int value) {
    FWorkbook->Globals().FullCalcOnLoadPolicy = value;
}

bool TXlsFile::BackupFile() {
    return FWorkbook->Globals().Backup;
}

void TXlsFile::SetBackupFile(bool value) {
    FWorkbook->Globals().Backup = value;
}

// --- Window options of the active sheet and of the workbook.

int TXlsFile::SheetWindowOptions() {
    RequireActiveSheet();
    const TWindow2Record *window = Window2Of(ActiveModel());
    // Without a window record all bits read as clear. The flag getters built on a set bit then
    // answer false, and HideZeroValues, which tests for a clear bit, answers true.
    return window ? window->SheetOptions() : 0;
}

void TXlsFile::SetSheetWindowOptions(int bits) {
    RequireActiveSheet();
    // On a sheet without a window record the bits are dropped silently; no record is created.
    if (TWindow2Record *window = Window2Of(ActiveModel()))
        window->SetSheetOptions(bits);
}

// Changes one flag and keeps the others by reading the set, altering it and writing it back. The
// bit argument is a mask, not a position: with options 6, mask 1 and true store 7, while mask 2
// and false store 4.
void TXlsFile::SetSheetWindowOption(int bit, bool value) {
    const int options = SheetWindowOptions();
    SetSheetWindowOptions(value ? options | bit : options & ~bit);
}

// The stored bit means that zeros are shown, so the sense is reversed here and in the setter. The
// FActiveSheet test comes first: with no active sheet the answer is false and SheetWindowOptions,
// with its own check, is not reached.
bool TXlsFile::HideZeroValues() {
    return FActiveSheet >= 1 && (SheetWindowOptions() & swoShowZeros) == 0;
}

void TXlsFile::SetHideZeroValues(bool value) {
    SetSheetWindowOption(swoShowZeros, !value);
}

bool TXlsFile::ShowFormulaText() {
    return (SheetWindowOptions() & swoShowFormulas) != 0;
}

void TXlsFile::SetShowFormulaText(bool value) {
    SetSheetWindowOption(swoShowFormulas, value);
}

bool TXlsFile::ShowGridLines() {
    return (SheetWindowOptions() & swoShowGridLines) != 0;
}

void TXlsFile::SetShowGridLines(bool value) {
    SetSheetWindowOption(swoShowGridLines, value);
}

bool TXlsFile::ShowRowAndColumnHeaders() {
    return (SheetWindowOptions() & swoShowHeaders) != 0;
}

void TXlsFile::SetShowRowAndColumnHeaders(bool value) {
    SetSheetWindowOption(swoShowHeaders, value);
}

bool TXlsFile::RightToLeftSheet() {
    return (SheetWindowOptions() & swoRightToLeft) != 0;
}

void TXlsFile::SetRightToLeftSheet(bool value) {
    SetSheetWindowOption(swoRightToLeft, value);
}

TExcelColor TXlsFile::GridLineColor() {
    RequireActiveSheet();
    const TWindow2Record *window = Window2Of(ActiveModel());
    // The colour is held in the record's header colour field, which SetGridLineColor writes as
    // well. A sheet without the record answers the automatic colour.
    return window ? window->HeaderColor() : TExcelColor::Automatic();
}

void TXlsFile::SetGridLineColor(TExcelColor color) {
    RequireActiveSheet();
    if (TWindow2Record *window = Window2Of(ActiveModel()))
        window->SetHeaderColor(color);
}

int TXlsFile::ActiveSheetZoom() {
    RequireActiveSheet();
    return ActiveModel().GetZoom();
}

void TXlsFile::SetActiveSheetZoom(int percent) {
    RequireActiveSheet();
    ActiveModel().SetZoom(percent);
}

TSheetView TXlsFile::ActiveSheetViewSettings() {
    RequireActiveSheet();
    return ActiveModel().GetSheetView();
}

void TXlsFile::SetActiveSheetViewSettings(const TSheetView &view) {
    RequireActiveSheet();
    ActiveModel().SetSheetView(view);
}

// --- Panes of the active sheet: 0 lower right, 1 upper right, 2 lower left, 3 upper left.

void TXlsFile::ScrollPane(int pane, int row, int col) {
    RequireActiveSheet();
    // The check works on the numbers as the caller gave them, so it has to precede the shift: row
    // 5, column 3 is checked as such and stored as 4 and 2.
    CheckRowCol(row, col);
    ActiveModel().SetPaneScroll(pane, row - 1, col - 1);
}

TCellAddress TXlsFile::PaneScrollPosition(int pane) {
    RequireActiveSheet();
    const auto [row, col] = ActiveModel().GetPaneScroll(pane);
    return TCellAddress(row + 1, col + 1);
}

void TXlsFile::SelectRanges(const std::vector<TXlsCellRange> &ranges) {
    CheckRangeList(ranges);
    std::vector<TXlsCellRange> zeroBased;
    for (const TXlsCellRange &r : ranges)
        zeroBased.push_back(TXlsCellRange::Create(r.Top - 1, r.Left - 1, r.Bottom - 1, r.Right - 1));
    // An empty list selects the first cell, whose zero-based corners are all 0, so the model is
    // never handed an empty selection.
    if (zeroBased.empty())
        zeroBased.push_back(TXlsCellRange::Create(0, 0, 0, 0));
    TSheet &sheet = ActiveModel();
    // The selection is stored in the pane that SelectedRanges also asks for, so what is set here
    // is what that method reads back.
    sheet.SetSelection(sheet.SelectionPane(), zeroBased);
    sheet.MirrorSelectionToActivePane();
}

std::vector<TXlsCellRange> TXlsFile::SelectedRanges() {
    RequireActiveSheet();
    const TSheet &sheet = ActiveModel();
    std::vector<TXlsCellRange> ranges;
    for (const TXlsCellRange &r : sheet.GetSelection(sheet.SelectionPane())) {
        // A null range has no corners to shift. It is reported as an error instead of being turned
        // into a cell address by adding 1.
        if (r.IsNull())
            RaiseCoreError(28, {u"nil"});
        ranges.push_back(TXlsCellRange::Create(r.Top + 1, r.Left + 1, r.Bottom + 1, r.Right + 1));
    }
    // The caller gets at least one range: with no stored selection the answer is the first cell,
    // matching the default in SelectRanges.
    if (ranges.empty())
        ranges.push_back(TXlsCellRange::Create(1, 1, 1, 1));
    return ranges;
}

void TXlsFile::FreezePanes(const TCellAddress &cell) {
    RequireActiveSheet();
    // Row 0 with column 0 means unfreeze. It is handled before CheckRowCol because it is not a
    // cell address.
    if (cell.Row == 0 && cell.Col == 0) {
        ActiveModel().FreezePanes(0, 0);
        return;
    }
    CheckRowCol(cell.Row, cell.Col);
    // The cell is the first one that still scrolls, so the frozen counts are one less: row 3,
    // column 2 freezes two rows and one column. Row 1, column 1 comes down to 0 and 0, the same
    // call as unfreezing.
    ActiveModel().FreezePanes(cell.Row - 1, cell.Col - 1);
}

TCellAddress TXlsFile::FrozenPanesCell() {
    RequireActiveSheet();
    const auto [rows, cols] = ActiveModel().GetFrozenPanes();
    // The API answers row and column 0 for a window that is not frozen.
    if (rows == 0 && cols == 0)
        return TCellAddress(0, 0);
    // Turns counts back into the first scrolling cell. Two frozen rows and no frozen column give
    // row 3, column 1, which FreezePanes accepts again unchanged.
    return TCellAddress(rows + 1, cols + 1);
}

void TXlsFile::SplitWindow(int x, int y) {
    RequireActiveSheet();
    ActiveModel().SplitWindow(x, y);
}

void TXlsFile::SplitWindowPosition(int &x, int &y) {
    RequireActiveSheet();
    std::tie(x, y) = ActiveModel().GetSplitWindow();
}

TExcelColor TXlsFile::ActiveSheetTabColor() {
    RequireActiveSheet();
    return ActiveModel().GetTabColor();
}

void TXlsFile::SetActiveSheetTabColor(TExcelColor color) {
    RequireActiveSheet();
    ActiveModel().SetTabColor(color, *this);
}

int TXlsFile::WorkbookWindowOptions() {
    return FWorkbook->Globals().WindowOptions();
}

void TXlsFile::SetWorkbookWindowOptions(int bits) {
    FWorkbook->Globals().SetWindowOptions(bits);
}

int TXlsFile::FirstVisibleSheetTab() {
    return FWorkbook->Globals().FirstVisibleTab() + 1;
}

void TXlsFile::SetFirstVisibleSheetTab(int sheet) {
    RequireActiveSheet();
    // The range is checked on the 1-based number, before the shift: with four sheets 1 to 4 pass,
    // and 3 is stored as 2.
    EnsureInRange(sheet, 1, FWorkbook->Sheets().Count(), zpFirstSheetVisible);
    FWorkbook->Globals().SetFirstVisibleTab(sheet - 1);
}

} // namespace sheet
