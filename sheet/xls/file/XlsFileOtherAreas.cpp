// The areas of the workbook API that the binary file object does not carry yet (data
// connections, custom data, the XML packages, cell format kinds): each says so with adapter
// error 29 and changes nothing.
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











void TXlsFile::SaveAsXmlSpreadsheet(int, const TXlsCellRange &, TStream &) {
    NotCarried(u"SaveAsXmlSpreadsheet");
}








std::shared_ptr<IDataConnections> TXlsFile::LoadDataConnections() {
    NotCarried(u"LoadDataConnections");
}

void TXlsFile::SaveDataConnections(const std::shared_ptr<IDataConnections> &) {
    NotCarried(u"SaveDataConnections");
}

} // namespace sheet
