// The parts of an XML package that the workbook keeps beside its records: the loader that reads
// them, the custom XML items and the connections part.
#include "sheet/file/XlsFile.h"

#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/connections/XlsxDataConnections.h"
#include "sheet/xlsx/loader/XlsxRecordLoader.h"

namespace sheet {

std::unique_ptr<TZoduVerObject> TXlsFile::CreateXlsxRecordLoader(TOpenXmlReader &reader) {
    return XlsxRecordLoaderFactory().CreateLoader(reader, *this);
}

int TXlsFile::CustomDataStorageCount() {
    RequireWorkbook();
    return FWorkbook->Globals().Xlsx.CustomXmlParts.Count();
}

IDataConnections TXlsFile::LoadDataConnections() {
    RequireWorkbook();
    return TXlsxDataConnectionLoader::Load(FWorkbook->Globals().XlsxKept.ConnectionsText, FStrictXml);
}

void TXlsFile::SaveDataConnections(const IDataConnections &connections) {
    RequireWorkbook();
    // Written first, so that a failure keeps the text held so far.
    std::u16string text = TXlsxDataConnectionWriter::Save(connections.get(), FStrictXml);
    // Kept as the loader keeps it, from the root element on: the package writer gives the part
    // its own declaration.
    if (text.starts_with(u"<?xml"))
        text.erase(0, text.find(u"?>") + 2);
    FWorkbook->Globals().XlsxKept.ConnectionsText = std::move(text);
}

} // namespace sheet
