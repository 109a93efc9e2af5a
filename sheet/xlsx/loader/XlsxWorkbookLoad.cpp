// The driver of a package load over the loader's readers.
#include "sheet/xlsx/loader/XlsxWorkbookLoad.h"

#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/XlsxPackagePartsLoader.h"
#include "sheet/xlsx/loader/XlsxRecordLoader.h"
#include "sheet/storage/package/PartNames.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Each step leaves the reader and the globals ready for the next, so the order of calls matters. A
// null virtualReader loads every sheet.
bool LoadXlsxWorkbook(TWorkbook &workbook, TXlsxRecordLoader &loader, TVirtualReader *virtualReader,
                      TFileProps &properties) {
    TWorkbookGlobals &globals = workbook.Globals();
    TOpenXmlReader &reader = loader.Reader();
    workbook.MarkUnloaded();
    std::vector<std::u16string> externalRefIds, nameFormulas;
    const bool macroEnabled = loader.LoadWorkbookPart(globals, externalRefIds, nameFormulas);
    workbook.MarkGlobalsLoaded();
    // The link parts by name, while the workbook part is current.
    std::vector<std::u16string> linkParts;
    // The relationship ids mean something only relative to the current part, and the readers below
    // select others, so the targets are resolved to part names now.
    for (const std::u16string &id : externalRefIds)
        linkParts.push_back(ResolvePartName(reader.WorkbookPart(), reader.GetRelationshipTarget(id)));

    TXlsxPackagePartsLoader parts(reader);
    parts.ReadCoreProperties(properties);
    parts.ReadExtendedProperties(properties);
    parts.ReadCustomProperties(properties);
    parts.ReadCustomXmlParts(globals.Xlsx.CustomXmlParts);
    parts.ReadCustomDataParts(globals.Xlsx.CustomDataParts);
    parts.ReadRibbonCustomization(globals);
    parts.ReadWebExtensionTaskPanes(globals);
    parts.ReadOtherPackageParts(globals);
    // Done before the external links are read, with the sheet count known from the workbook part.
    globals.References.EnsureLocalSupBook(globals.SheetCount());
    for (const std::u16string &part : linkParts)
        parts.ReadExternalLink(globals, part);
    // Names may refer to the external books: they are converted once every link is read.
    loader.ConvertNameFormulas(globals, nameFormulas);
    loader.LoadStylesPart(globals);
    // The styles part's fills keep their ids; the reserved two only where it gives fewer.
    globals.Fills.EnsureDefaults();
    loader.LoadConnectionsPart(globals);
    loader.LoadSheetMetadataPart(globals);
    loader.LoadXmlMaps(globals);
    globals.CompleteAfterLoad(true);
    if (globals.SheetCount() == 0)
        RaiseInvalidFile(u"the workbook part lists no sheets");

    TSheetList &sheets = workbook.Sheets();
    if (virtualReader) {
        virtualReader->StartReading();
        // The virtual reader wants no sheet at all: every sheet is created empty, and the shared
        // strings and the VBA project are not read.
        if (virtualReader->Finished || virtualReader->NextSheetName.empty()) {
            workbook.FillWithEmptySheets(globals.SheetCount());
            workbook.FinishLoad(TEncryptionData(), nullptr);
            return macroEnabled;
        }
    }
    loader.LoadSharedStrings(globals);
    if (!virtualReader) {
        // Sheet i of the model must be entry i of the bound sheets, so that Item(i) is the sheet
        // just loaded.
        for (int i = 0; i < globals.SheetCount(); ++i) {
            loader.LoadSheet(globals.BoundSheets.Sheets[i]->RelationshipId, i, sheets, globals);
            sheets.Item(i).CompleteAfterLoad();
        }
    } else {
        while (!virtualReader->Finished && !virtualReader->NextSheetName.empty()) {
            const std::u16string name = virtualReader->NextSheetName;
            const int index = globals.BoundSheets.Names.PositionOf(name);
            // Sheets are only added at the end. After the sheet at index 3 there are four, so a
            // request for index 2 or 3 is refused with the name of the sheet.
            if (index < sheets.Count())
                RaiseXlsAdapterError(90, {name});
            // Fills the gap of skipped sheets, so that the requested one lands at its own index:
            // with one sheet present and index 3 asked for, 1 and 2 are made empty.
            workbook.FillWithEmptySheets(index);
            // A stop asked for in the previous sheet must not end this one, and the loader's state
            // for that sheet is dropped as well.
            virtualReader->StopSheet = false;
            loader.ClearVirtualSheetState();
            loader.LoadSheet(globals.BoundSheets.Sheets[index]->RelationshipId, index, sheets, globals);
            sheets.Item(index).CompleteAfterLoad();
            // A stop request suppresses the flush; otherwise the pending cells go out under the
            // sheet's number counted from 1.
            if (!virtualReader->StopRequested())
                virtualReader->FlushPending(index + 1);
        }
        loader.ClearVirtualSheetState();
        // The sheets after the last one read are added empty, so the count matches the globals.
        workbook.FillWithEmptySheets(globals.SheetCount());
    }
    parts.ReadVbaProject(globals);
    workbook.FinishLoad(TEncryptionData(), nullptr);
    return macroEnabled;
}

} // namespace sheet
