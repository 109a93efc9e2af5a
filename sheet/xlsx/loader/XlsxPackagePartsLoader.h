// The package parts besides workbook, styles and sheets: document properties, custom XML and
// custom data parts, the ribbon customisation, task panes, parts of unknown relationship types
// kept to be written back, external links with their cached values, and the VBA project.
#pragma once

#include <string>

#include "sheet/model/core/Streams.h"

namespace sheet {

class TCustomDataStorageList;
class TExternalSheetData;
class TSupBookRecord;
class TFileProps;
class TOpenXmlReader;
class TWorkbookGlobals;

class TXlsxPackagePartsLoader {
public:
    explicit TXlsxPackagePartsLoader(TOpenXmlReader &reader);

    // After the workbook part and before the sheets, in this order. Each selects its part; a
    // package without it leaves the new empty object. No part is selected afterwards.
    void ReadCoreProperties(TFileProps &props);
    void ReadExtendedProperties(TFileProps &props);
    void ReadCustomProperties(TFileProps &props);
    void ReadCustomXmlParts(TCustomDataStorageList &list);
    void ReadCustomDataParts(TCustomDataStorageList &list);
    void ReadRibbonCustomization(TWorkbookGlobals &globals);
    void ReadWebExtensionTaskPanes(TWorkbookGlobals &globals);
    void ReadOtherPackageParts(TWorkbookGlobals &globals);
    // Once the number of external sheets is set, for each external link part the workbook part
    // names (partName as resolved from its relationship), one link added to the references per
    // externalBook, ddeLink or oleLink.
    void ReadExternalLink(TWorkbookGlobals &globals, const std::u16string &partName);
    // After the last sheet: the VBA project part's bytes, also kept in the globals with the parts
    // the project links to (its signatures); the globals are marked as carrying macros when there
    // are bytes. Empty without a project.
    TBytes ReadVbaProject(TWorkbookGlobals &globals);

private:
    void ReadExternalBook(TWorkbookGlobals &globals, TSupBookRecord &link);
    void ReadCachedSheet(TExternalSheetData &sheet, bool dates1904);
    void ReadLinkItems(TSupBookRecord &link, bool dde);

    TOpenXmlReader &FReader;
};

} // namespace sheet
