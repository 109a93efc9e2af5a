#include "sheet/xlsx/loader/XlsxPackagePartsLoader.h"

#include "sheet/model/core/Exceptions.h"

namespace sheet {

TXlsxPackagePartsLoader::TXlsxPackagePartsLoader(TOpenXmlReader &reader) : FReader(reader) {}
void TXlsxPackagePartsLoader::ReadCoreProperties(TFileProps &) { throw EZoduVerException(u"not built yet"); }
void TXlsxPackagePartsLoader::ReadExtendedProperties(TFileProps &) { throw EZoduVerException(u"not built yet"); }
void TXlsxPackagePartsLoader::ReadCustomProperties(TFileProps &) { throw EZoduVerException(u"not built yet"); }
void TXlsxPackagePartsLoader::ReadCustomXmlParts(TCustomDataStorageList &) { throw EZoduVerException(u"not built yet"); }
void TXlsxPackagePartsLoader::ReadCustomDataParts(TCustomDataStorageList &) { throw EZoduVerException(u"not built yet"); }
void TXlsxPackagePartsLoader::ReadRibbonCustomization(TWorkbookGlobals &) { throw EZoduVerException(u"not built yet"); }
void TXlsxPackagePartsLoader::ReadWebExtensionTaskPanes(TWorkbookGlobals &) { throw EZoduVerException(u"not built yet"); }
void TXlsxPackagePartsLoader::ReadOtherPackageParts(TWorkbookGlobals &) { throw EZoduVerException(u"not built yet"); }
void TXlsxPackagePartsLoader::ReadExternalLink(TWorkbookGlobals &, const std::u16string &) { throw EZoduVerException(u"not built yet"); }
TBytes TXlsxPackagePartsLoader::ReadVbaProject(TWorkbookGlobals &) { throw EZoduVerException(u"not built yet"); }

} // namespace sheet
