#include "sheet/xlsx/writer/ConditionalFormatWriter.h"

#include <stdexcept>

namespace sheet {

TXlsxConditionalFormatWriter::TXlsxConditionalFormatWriter(TOpenXmlWriter &writer, TExcelFile &file, bool indexedAsRgb,
                                                           TGuidSource guids, TDxfWriter writeDxf)
    : FWriter(writer), FFile(file), FIndexedAsRgb(indexedAsRgb), FGuids(std::move(guids)),
      FWriteDxf(std::move(writeDxf)) {}
bool TXlsxConditionalFormatWriter::HasConditionalFormats(const TSheet &, bool) { return false; }
bool TXlsxConditionalFormatWriter::HasDataValidations(const TSheet &, bool) { return false; }
void TXlsxConditionalFormatWriter::WriteConditionalFormats(TSheet &, int, bool) { throw std::logic_error("not built yet"); }
void TXlsxConditionalFormatWriter::WriteDataValidations(TSheet &, int, bool) { throw std::logic_error("not built yet"); }

} // namespace sheet
