// Workbook and sheet settings the formula engine and the text writers read: reference style,
// iteration, calculation flags, and the window options and tab colour of the active sheet.
#include "sheet/xls/file/XlsFile.h"

#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/xls/workbook/Workbook.h"

namespace sheet {

namespace {

TxBaseRecord *Window2Of(const TSheet &sheet) {
    return dynamic_cast<TxBaseRecord *>(sheet.SingleRecord(ssWindow2));
}

} // namespace

TFunctionCache *TXlsFile::FunctionCache() {
    if (!FFunctionCache)
        FFunctionCache = std::make_shared<TFunctionCache>();
    return FFunctionCache.get();
}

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

void TXlsFile::SetMaxIterations(int value) {
    FWorkbook->Globals().CalcOptions.CalcCount = value;
}

double TXlsFile::MaxIterationChange() {
    return FWorkbook->Globals().CalcOptions.Delta;
}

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

bool TXlsFile::BackupFile() {
    return FWorkbook->Globals().Backup;
}

void TXlsFile::SetBackupFile(bool value) {
    FWorkbook->Globals().Backup = value;
}

// --- Window options of the active sheet and of the workbook.

int TXlsFile::SheetWindowOptions() {
    RequireActiveSheet();
    const TxBaseRecord *window = Window2Of(ActiveModel());
    return window && window->DataLength() >= 2 ? window->UInt16At(0) & SheetWindowOptionsMask : 0;
}

void TXlsFile::SetSheetWindowOptions(int bits) {
    RequireActiveSheet();
    TxBaseRecord *window = Window2Of(ActiveModel());
    if (!window || window->DataLength() < 2)
        return;
    const int options = window->UInt16At(0);
    window->SetUInt16At(
        0, static_cast<std::uint16_t>((options & ~SheetWindowOptionsMask) | (bits & SheetWindowOptionsMask)));
}

bool TXlsFile::HideZeroValues() {
    return FActiveSheet >= 1 && (SheetWindowOptions() & swoShowZeros) == 0;
}

void TXlsFile::SetHideZeroValues(bool value) {
    const int options = SheetWindowOptions();
    SetSheetWindowOptions(value ? options & ~swoShowZeros : options | swoShowZeros);
}

bool TXlsFile::ShowFormulaText() {
    return FActiveSheet >= 1 && (SheetWindowOptions() & swoShowFormulas) != 0;
}

void TXlsFile::SetShowFormulaText(bool value) {
    const int options = SheetWindowOptions();
    SetSheetWindowOptions(value ? options | swoShowFormulas : options & ~swoShowFormulas);
}

bool TXlsFile::ShowGridLines() {
    return (SheetWindowOptions() & swoShowGridLines) != 0;
}

void TXlsFile::SetShowGridLines(bool value) {
    const int options = SheetWindowOptions();
    SetSheetWindowOptions(value ? options | swoShowGridLines : options & ~swoShowGridLines);
}

TExcelColor TXlsFile::ActiveSheetTabColor() {
    RequireActiveSheet();
    return ActiveModel().GetTabColor();
}

void TXlsFile::SetActiveSheetTabColor(TExcelColor color) {
    RequireActiveSheet();
    ActiveModel().SetTabColor(color);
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
    EnsureInRange(sheet, 1, FWorkbook->Sheets().Count(), zpFirstSheetVisible);
    FWorkbook->Globals().SetFirstVisibleTab(sheet - 1);
}

} // namespace sheet
