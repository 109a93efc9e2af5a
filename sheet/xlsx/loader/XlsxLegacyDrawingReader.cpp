#include "sheet/xlsx/loader/XlsxLegacyDrawingReader.h"

#include "sheet/model/core/Exceptions.h"

namespace sheet {

TXlsxLegacyDrawingReader::TXlsxLegacyDrawingReader(TOpenXmlReader &reader, TExcelFile &file, TWorkbookGlobals &globals)
    : FReader(reader), FFile(file), FGlobals(globals) {}
void TXlsxLegacyDrawingReader::ReadLegacyDrawingsHF(TSheet &, const std::vector<std::u16string> &) { throw EZoduVerException(u"not built yet"); }
void TXlsxLegacyDrawingReader::ReadLegacyDrawings(const std::vector<std::u16string> &, int, TCommentLocator &, TLegacyInfo &, TSheet &) { throw EZoduVerException(u"not built yet"); }
void TXlsxLegacyDrawingReader::ReadComments(TSheet &, int, TCommentLocator &, bool) { throw EZoduVerException(u"not built yet"); }

} // namespace sheet
