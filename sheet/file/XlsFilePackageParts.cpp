// The parts of an XML package that the workbook keeps beside its records: the loader that reads
// them, the custom XML items and the connections part.
#include "sheet/file/XlsFile.h"

#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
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

int TXlsFile::CustomXmlPartCount() {
    RequireActiveSheet();
    return CustomDataStorageCount();
}

void TXlsFile::AddCustomXmlPart(const TCustomXmlPart &part) {
    RequireWorkbook();
    FWorkbook->Globals().Xlsx.CustomXmlParts.Add(
        TCustomDataStorage::CreateFromPart(part, OpenXmlNamespaceTable(FStrictXml)));
    Changed();
}

TCustomXmlPart TXlsFile::GetCustomXmlPart(int index) {
    EnsureInRange(index, 1, CustomDataStorageCount(), zpPosition);
    return FWorkbook->Globals().Xlsx.CustomXmlParts.Items(index - 1).GetCustomXmlPart();
}

void TXlsFile::DeleteCustomXmlPart(int index) {
    EnsureInRange(index, 1, CustomDataStorageCount(), zpPosition);
    FWorkbook->Globals().Xlsx.CustomXmlParts.Delete(index - 1);
    Changed();
}

void TXlsFile::SetXmlMaps(const TXmlMap *source) {
    RequireActiveSheet();
    IXmlMap &maps = FWorkbook->Globals().XlsxKept.XmlMaps;
    if (!maps)
        maps = NewXmlMap();
    maps->Assign(source);
    Changed();
}

IXmlMap TXlsFile::GetXmlMaps() {
    RequireActiveSheet();
    const IXmlMap &maps = FWorkbook->Globals().XlsxKept.XmlMaps;
    return maps ? maps->Copy() : NewXmlMap();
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
