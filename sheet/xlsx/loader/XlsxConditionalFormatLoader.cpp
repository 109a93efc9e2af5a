#include "sheet/xlsx/loader/XlsxConditionalFormatLoader.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/condfmt/ConditionalFormatRule.h"

namespace sheet {

TXlsxConditionalFormatLoader::TXlsxConditionalFormatLoader(TOpenXmlReader &reader, TExcelFile &file,
                                                           TWorkbookGlobals &globals)
    : FReader(reader), FFile(file), FGlobals(globals) {}
void TXlsxConditionalFormatLoader::LoadConditionalFormatting(TSheet &, int, bool) { throw EZoduVerException(u"not built yet"); }
std::unique_ptr<TConditionalFormatRuleDXF> TXlsxConditionalFormatLoader::LoadConditionalFormatRule(TSheet &, int, bool, int, int) { throw EZoduVerException(u"not built yet"); }
void TXlsxConditionalFormatLoader::LoadX14ConditionalFormattings(TSheet &, int) { throw EZoduVerException(u"not built yet"); }
void TXlsxConditionalFormatLoader::LoadX14DataValidations(TSheet &, int) { throw EZoduVerException(u"not built yet"); }
void TXlsxConditionalFormatLoader::LoadDataValidations(TSheet &, int, bool) { throw EZoduVerException(u"not built yet"); }
void TXlsxConditionalFormatLoader::LoadDataValidation(TSheet &, int, bool) { throw EZoduVerException(u"not built yet"); }
bool TXlsxConditionalFormatLoader::IsX14ConditionalFormatsUri(const std::u16string &) { return false; }
bool TXlsxConditionalFormatLoader::IsX14DataValidationsUri(const std::u16string &) { return false; }

} // namespace sheet
