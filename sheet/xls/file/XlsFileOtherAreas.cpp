// The areas of the workbook API that the binary file object does not carry yet (the rest of the
// drawing objects and controls, validations, properties, search, sorting, the XML packages and
// more): each says so with adapter error 29 and changes nothing.
#include "sheet/xls/file/XlsFile.h"

#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Adapter error 29 naming the operation.
[[noreturn]] void NotCarried(const char16_t *operation) {
    throw EZoduVerXlsAdapterException(FormatXlsAdapterMessage(29) + u" (" + operation + u")", 29);
}

} // namespace

int TXlsFile::LastSavedByVersion() {
    NotCarried(u"LastSavedByVersion");
}

std::u16string TXlsFile::ActiveSheetCodeName() {
    NotCarried(u"ActiveSheetCodeName");
}

void TXlsFile::SetActiveSheetCodeName(std::u16string) {
    NotCarried(u"SetActiveSheetCodeName");
}

int TXlsFile::ActiveSheetOutlineSettings() {
    NotCarried(u"ActiveSheetOutlineSettings");
}

std::u16string TXlsFile::PageHeader() {
    NotCarried(u"PageHeader");
}

void TXlsFile::SetPageHeader(std::u16string) {
    NotCarried(u"SetPageHeader");
}

std::u16string TXlsFile::PageFooter() {
    NotCarried(u"PageFooter");
}

void TXlsFile::SetPageFooter(std::u16string) {
    NotCarried(u"SetPageFooter");
}

bool TXlsFile::PrintGridLines() {
    NotCarried(u"PrintGridLines");
}

void TXlsFile::SetPrintGridLines(bool) {
    NotCarried(u"SetPrintGridLines");
}

bool TXlsFile::PrintRowColumnHeadings() {
    NotCarried(u"PrintRowColumnHeadings");
}

void TXlsFile::SetPrintRowColumnHeadings(bool) {
    NotCarried(u"SetPrintRowColumnHeadings");
}

bool TXlsFile::PrintCenterHorizontally() {
    NotCarried(u"PrintCenterHorizontally");
}

void TXlsFile::SetPrintCenterHorizontally(bool) {
    NotCarried(u"SetPrintCenterHorizontally");
}

bool TXlsFile::PrintCenterVertically() {
    NotCarried(u"PrintCenterVertically");
}

void TXlsFile::SetPrintCenterVertically(bool) {
    NotCarried(u"SetPrintCenterVertically");
}

bool TXlsFile::PrintFitToPages() {
    NotCarried(u"PrintFitToPages");
}

void TXlsFile::SetPrintFitToPages(bool) {
    NotCarried(u"SetPrintFitToPages");
}

int TXlsFile::PrintCopies() {
    NotCarried(u"PrintCopies");
}

void TXlsFile::SetPrintCopies(int) {
    NotCarried(u"SetPrintCopies");
}

int TXlsFile::PrintXResolution() {
    NotCarried(u"PrintXResolution");
}

void TXlsFile::SetPrintXResolution(int) {
    NotCarried(u"SetPrintXResolution");
}

int TXlsFile::PrintYResolution() {
    NotCarried(u"PrintYResolution");
}

void TXlsFile::SetPrintYResolution(int) {
    NotCarried(u"SetPrintYResolution");
}

int TXlsFile::PrintOptions() {
    NotCarried(u"PrintOptions");
}

void TXlsFile::SetPrintOptions(int) {
    NotCarried(u"SetPrintOptions");
}

int TXlsFile::PrintOrientation() {
    NotCarried(u"PrintOrientation");
}

void TXlsFile::SetPrintOrientation(int) {
    NotCarried(u"SetPrintOrientation");
}

int TXlsFile::PrintScale() {
    NotCarried(u"PrintScale");
}

void TXlsFile::SetPrintScale(int) {
    NotCarried(u"SetPrintScale");
}

void TXlsFile::PrintFirstPageNumber(NullableInt32 &) {
    NotCarried(u"PrintFirstPageNumber");
}

void TXlsFile::SetPrintFirstPageNumber(NullableInt32) {
    NotCarried(u"SetPrintFirstPageNumber");
}

int TXlsFile::PrintPagesWide() {
    NotCarried(u"PrintPagesWide");
}

void TXlsFile::SetPrintPagesWide(int) {
    NotCarried(u"SetPrintPagesWide");
}

int TXlsFile::PrintPagesTall() {
    NotCarried(u"PrintPagesTall");
}

void TXlsFile::SetPrintPagesTall(int) {
    NotCarried(u"SetPrintPagesTall");
}

int TXlsFile::PrintPaperSize() {
    NotCarried(u"PrintPaperSize");
}

void TXlsFile::SetPrintPaperSize(int) {
    NotCarried(u"SetPrintPaperSize");
}

TPaperDimensions TXlsFile::PrintPaperDimensions() {
    NotCarried(u"PrintPaperDimensions");
}

int TXlsFile::DataValidationCount() {
    NotCarried(u"DataValidationCount");
}

bool TXlsFile::CreationDateIsSet() {
    NotCarried(u"CreationDateIsSet");
}

void TXlsFile::SetCreationDateIsSet(bool) {
    NotCarried(u"SetCreationDateIsSet");
}

bool TXlsFile::LastSaveDateIsSet() {
    NotCarried(u"LastSaveDateIsSet");
}

void TXlsFile::SetLastSaveDateIsSet(bool) {
    NotCarried(u"SetLastSaveDateIsSet");
}

int TXlsFile::WorkbookIntegerSetting() {
    NotCarried(u"WorkbookIntegerSetting");
}

void TXlsFile::SetWorkbookIntegerSetting(int) {
    NotCarried(u"SetWorkbookIntegerSetting");
}

bool TXlsFile::WorkbookModifiedFlag() {
    NotCarried(u"WorkbookModifiedFlag");
}

void TXlsFile::MarkWorkbookModifiedFlag(bool) {
    NotCarried(u"MarkWorkbookModifiedFlag");
}

int TXlsFile::RecalcVersion() {
    NotCarried(u"RecalcVersion");
}

void TXlsFile::SetRecalcVersion(int) {
    NotCarried(u"SetRecalcVersion");
}

int TXlsFile::ExternalBookCount() {
    NotCarried(u"ExternalBookCount");
}

int TXlsFile::TableStyleCount() {
    NotCarried(u"TableStyleCount");
}

int TXlsFile::TableCount() {
    NotCarried(u"TableCount");
}

int TXlsFile::ActiveSheetTableCount() {
    NotCarried(u"ActiveSheetTableCount");
}

int TXlsFile::CustomDataStorageCount() {
    NotCarried(u"CustomDataStorageCount");
}

std::unique_ptr<TZoduVerObject> TXlsFile::CreateXlsxRecordLoader(TXmlReader &) {
    NotCarried(u"CreateXlsxRecordLoader");
}

int TXlsFile::CellFormatKind(int, int) {
    NotCarried(u"CellFormatKind");
}

bool TXlsFile::CellFormatHasKind(int, int, int) {
    NotCarried(u"CellFormatHasKind");
}

void TXlsFile::RecalcAndReport(bool, TUnsupportedFormulaList *, TCalcTrace *) {
    NotCarried(u"RecalcAndReport");
}

int TXlsFile::AddExternalReference(std::u16string_view, std::u16string_view, std::u16string_view) {
    NotCarried(u"AddExternalReference");
}

int TXlsFile::AddSheetReferenceByName(std::u16string_view, std::u16string_view, std::u16string_view) {
    NotCarried(u"AddSheetReferenceByName");
}

int TXlsFile::AddSheetRangeReference(std::u16string_view, std::u16string_view) {
    NotCarried(u"AddSheetRangeReference");
}

bool TXlsFile::OriginalFileBytes(TBytes &) {
    NotCarried(u"OriginalFileBytes");
}

bool TXlsFile::HasOriginalFileBytes() {
    NotCarried(u"HasOriginalFileBytes");
}

void TXlsFile::SetOriginalFileBytes(TBytes) {
    NotCarried(u"SetOriginalFileBytes");
}

int TXlsFile::SortRangeGather(const TXlsCellRange &, bool) {
    NotCarried(u"SortRangeGather");
}

int TXlsFile::SortRangeApply(const TXlsCellRange &, bool, const std::vector<int> &) {
    NotCarried(u"SortRangeApply");
}

void TXlsFile::ImportFixedWidthText(std::u16string_view, const std::vector<int> &, int, int, const std::vector<int> *) {
    NotCarried(u"ImportFixedWidthText");
}

std::u16string TXlsFile::ExportFixedWidthText(const std::vector<int> &) {
    NotCarried(u"ExportFixedWidthText");
}

void TXlsFile::SaveRepeatable(TStream &, bool) {
    NotCarried(u"SaveRepeatable");
}

int TXlsFile::SheetIndexById(int) {
    NotCarried(u"SheetIndexById");
}

void TXlsFile::WriteCellFromHtml(int, int, int, std::u16string_view) {
    NotCarried(u"WriteCellFromHtml");
}

std::u16string TXlsFile::ReadCellAsHtml(int, int, int) {
    NotCarried(u"ReadCellAsHtml");
}

void TXlsFile::CopyCellsFromFile(TExcelFile &, int, const TXlsCellRange &, int, int) {
    NotCarried(u"CopyCellsFromFile");
}

void TXlsFile::SetThemeColorDefinition(int, const TDrawingColor &) {
    NotCarried(u"SetThemeColorDefinition");
}

void TXlsFile::SetThemeColorDefinitionAt(int, const TDrawingColor &) {
    NotCarried(u"SetThemeColorDefinitionAt");
}

TDrawingColor TXlsFile::ThemeColorDefinition(int) {
    NotCarried(u"ThemeColorDefinition");
}

TDrawingColor TXlsFile::ThemeColorDefinitionAt(int) {
    NotCarried(u"ThemeColorDefinitionAt");
}

TUIColor TXlsFile::ThemeColorToRgb(const TExcelColor &, double &) {
    NotCarried(u"ThemeColorToRgb");
}

std::shared_ptr<TThemeFont> TXlsFile::ThemeFont(int) {
    NotCarried(u"ThemeFont");
}

void TXlsFile::SetThemeFont(int, std::shared_ptr<TThemeFont>) {
    NotCarried(u"SetThemeFont");
}

TThemePtr TXlsFile::ThemeCopy() {
    NotCarried(u"ThemeCopy");
}

TThemePtr TXlsFile::ThemeForReading() {
    NotCarried(u"ThemeForReading");
}

TThemePtr TXlsFile::ThemeForChange() {
    NotCarried(u"ThemeForChange");
}

void TXlsFile::SaveAsXmlSpreadsheet(int, const TXlsCellRange &, TStream &) {
    NotCarried(u"SaveAsXmlSpreadsheet");
}

void TXlsFile::LoadRangeFromStream(int, int, int, int, TStream &) {
    NotCarried(u"LoadRangeFromStream");
}

void TXlsFile::LoadRangeFromText(int, int, int, std::u16string_view, char16_t, int) {
    NotCarried(u"LoadRangeFromText");
}

THeaderAndFooter TXlsFile::PageHeaderAndFooter() {
    NotCarried(u"PageHeaderAndFooter");
}

void TXlsFile::SetPageHeaderAndFooter(const THeaderAndFooter &) {
    NotCarried(u"SetPageHeaderAndFooter");
}

std::u16string TXlsFile::HeaderFooterToHtml(std::u16string_view, std::u16string_view, int, int, int) {
    NotCarried(u"HeaderFooterToHtml");
}

std::shared_ptr<TObjectProperties> TXlsFile::ObjectPropertiesAt(int, std::u16string_view, bool) {
    NotCarried(u"ObjectPropertiesAt");
}

std::shared_ptr<TObjectProperties> TXlsFile::ObjectPropertiesByIndex(int, bool) {
    NotCarried(u"ObjectPropertiesByIndex");
}

void TXlsFile::SetObjectTextFromHtml(int, std::u16string_view, std::u16string_view) {
    NotCarried(u"SetObjectTextFromHtml");
}

std::vector<std::int64_t> TXlsFile::ObjectsOfSheet(int) {
    NotCarried(u"ObjectsOfSheet");
}

TUIRectangle TXlsFile::ObjectAnchorToBounds(const TClientAnchor &) {
    NotCarried(u"ObjectAnchorToBounds");
}

void TXlsFile::SetObjectCellAnchor(int, std::u16string_view, int, int) {
    NotCarried(u"SetObjectCellAnchor");
}

void TXlsFile::SetObjectRangeAnchor(int, std::u16string_view, const TXlsCellRange &) {
    NotCarried(u"SetObjectRangeAnchor");
}

std::vector<bool> TXlsFile::ListBoxSelection(int, std::u16string_view) {
    NotCarried(u"ListBoxSelection");
}

void TXlsFile::SetListBoxSelection(int, std::u16string_view, const std::vector<bool> &) {
    NotCarried(u"SetListBoxSelection");
}

int TXlsFile::AddAutoShape(int, const TObjectProperties &, int, int) {
    NotCarried(u"AddAutoShape");
}

int TXlsFile::AddAutoShapeAt(int, const TObjectProperties &, int, int, std::int64_t, int) {
    NotCarried(u"AddAutoShapeAt");
}

bool TXlsFile::DataValidationList(int, int, std::vector<std::u16string> &) {
    NotCarried(u"DataValidationList");
}

int TXlsFile::DataValidationIndexAt(int, int) {
    NotCarried(u"DataValidationIndexAt");
}

void TXlsFile::AddDataValidation(const TXlsCellRange &, const TDataValidationInfo &) {
    NotCarried(u"AddDataValidation");
}

TDataValidationInfo TXlsFile::DataValidationAtCell(int, int, TXlsCellRange &) {
    NotCarried(u"DataValidationAtCell");
}

void TXlsFile::SetDataValidationAt(int, const TDataValidationInfo &) {
    NotCarried(u"SetDataValidationAt");
}

std::vector<TXlsCellRange> TXlsFile::DataValidationRangesAt(int) {
    NotCarried(u"DataValidationRangesAt");
}

bool TXlsFile::ValidateCellValue(int, int, bool, std::u16string &) {
    NotCarried(u"ValidateCellValue");
}

TXlsCellRange TXlsFile::DataValidationRangeAt(int) {
    NotCarried(u"DataValidationRangeAt");
}

std::vector<TCellAddress> TXlsFile::CellsWithDataValidation(int) {
    NotCarried(u"CellsWithDataValidation");
}

std::vector<TCellAddress> TXlsFile::CellsWithDataValidationOnActive() {
    NotCarried(u"CellsWithDataValidationOnActive");
}

void TXlsFile::AddSubtotals(const TXlsCellRange &, int, int, const std::vector<int> &, std::u16string_view) {
    NotCarried(u"AddSubtotals");
}

void TXlsFile::SelectRanges(const std::vector<TXlsCellRange> &) {
    NotCarried(u"SelectRanges");
}

std::vector<TXlsCellRange> TXlsFile::SelectedRanges() {
    NotCarried(u"SelectedRanges");
}

std::shared_ptr<IDataConnections> TXlsFile::LoadDataConnections() {
    NotCarried(u"LoadDataConnections");
}

void TXlsFile::SaveDataConnections(const std::shared_ptr<IDataConnections> &) {
    NotCarried(u"SaveDataConnections");
}

int TXlsFile::AddChart(const TClientAnchor &, int, const TXls3DRange &) {
    NotCarried(u"AddChart");
}

int TXlsFile::AddChartObject(const TClientAnchor &, const TBytes &) {
    NotCarried(u"AddChartObject");
}

bool TXlsFile::Find(const TCellValue &, const TXlsCellRange &, TCellAddress &, int) {
    NotCarried(u"Find");
}

int TXlsFile::ReplaceMatches(const TCellValue &, const TCellValue &, const TXlsCellRange &, int,
                             const std::function<void(TReplaceAction &)> &) {
    NotCarried(u"ReplaceMatches");
}

void TXlsFile::Sort(const TXlsCellRange &, bool, const std::vector<int> &, const std::vector<bool> &) {
    NotCarried(u"Sort");
}

std::unique_ptr<TUnsupportedFormulaList> TXlsFile::UnsupportedFormulasList() {
    NotCarried(u"UnsupportedFormulasList");
}

std::u16string TXlsFile::ExternalBookName(int) {
    NotCarried(u"ExternalBookName");
}

void TXlsFile::SetExternalBookName(int, std::u16string) {
    NotCarried(u"SetExternalBookName");
}

std::shared_ptr<IFormulaTable> TXlsFile::TableByName(std::u16string_view) {
    NotCarried(u"TableByName");
}

int TXlsFile::TableSheet(std::u16string_view) {
    NotCarried(u"TableSheet");
}

bool TXlsFile::TableExists(std::u16string_view) {
    NotCarried(u"TableExists");
}

std::u16string TXlsFile::TableNameAtCell(int, int, int) {
    NotCarried(u"TableNameAtCell");
}

} // namespace sheet
