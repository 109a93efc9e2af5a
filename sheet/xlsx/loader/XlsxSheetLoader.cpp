// The frame of one sheet part: the sheet kind its root element names, the new sheet appended, and
// the parts related to the sheet read after it (pivot tables, query tables, single-cell maps).
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/xlsx/loader/XlsxLegacyControls.h"
#include "sheet/xlsx/loader/XlsxLegacyDrawingReader.h"
#include "sheet/xlsx/loader/XlsxPartWalk.h"
#include "sheet/workbook/tables/KeptSheetParts.h"
#include "sheet/workbook/tables/XlsxTableCache.h"
#include "sheet/xlsx/loader/XlsxRecordLoader.h"
#include "sheet/xlsx/loader/XlsxSheetReader.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

namespace {

const std::u16string ExcelMacroNamespace = u"http://schemas.microsoft.com/office/excel/2006/main";

void ReadRelatedSheetParts(TOpenXmlReader &reader, TSheet &sheet, const TXlsxPivotCacheList &caches,
                           TXlsxTableCache &tableIds) {
    const TOpenXmlNamespaces &ns = reader.Namespaces();
    for (const std::u16string &part : reader.GetRelatedPartNames(ns.Uri(TOfficeNamespace::PivotTableRel))) {
        InPart(reader, part, ns.MainNamespace(), [&] {
            ForEachRootElement(reader, [&] {
                if (reader.QualifiedName() == u"pivotTableDefinition")
                    sheet.Xlsx.PivotTables.AddNew().Read(reader, caches);
                else
                    reader.SkipElement();
            });
        });
    }
    for (const std::u16string &part : reader.GetRelatedPartNames(ns.Uri(TOfficeNamespace::QueryTableRel))) {
        InPart(reader, part, ns.MainNamespace(), [&] {
            bool first = true;
            ForEachRootElement(reader, [&] {
                if (first)
                    sheet.Xlsx.QueryTables.Add(std::make_unique<TXlsxQueryTable>(reader.ReadElementXml()));
                else
                    reader.SkipElement();
                first = false;
            });
        });
    }
    const std::vector<std::u16string> singleCells =
        reader.GetRelatedPartNames(ns.Uri(TOfficeNamespace::TableSingleCellsRel));
    if (singleCells.size() == 1) {
        // Mapped cells share their ids with the tables: one added to the workbook later takes the next.
        InPart(reader, singleCells.front(), ns.MainNamespace(), [&] {
            ForEachRootElement(reader, [&] {
                if (reader.LocalName() == u"singleXmlCells" && sheet.Xlsx.SingleCells.Count() == 0)
                    sheet.Xlsx.SingleCells.Read(reader, tableIds);
                else
                    reader.SkipElement();
            });
        });
    }
}

} // namespace

void TXlsxRecordLoader::LoadSheet(const std::u16string &relationshipId, int sheetIndex, TSheetList &sheets,
                                  TWorkbookGlobals &globals) {
    const int before = sheets.Count();
    if (StrTrim(relationshipId).empty()) {
        const int index = sheets.Add(std::make_unique<TWorkSheet>(&globals, NewGuid()));
        sheets.Item(index).CompleteAfterLoad();
        return;
    }
    FReader.SelectWorkbookPartById(relationshipId);
    TLegacyInfo legacy;
    bool stopped = false;
    ForEachRootElement(FReader, [&] {
        if (stopped || sheets.Count() > before) {
            FReader.SkipElement();
            return;
        }
        const std::u16string name = FReader.QualifiedName();
        std::unique_ptr<TSheet> sheet;
        bool dialog = false;
        if (name == u"worksheet" || name == u"dialogsheet") {
            sheet = std::make_unique<TWorkSheet>(&globals, NewGuid());
            dialog = name == u"dialogsheet";
        } else if (name == u"chartsheet") {
            sheet = std::make_unique<TZvChart>(&globals, NewGuid(), false);
        } else if (FReader.LocalName() == u"macrosheet" || FReader.NamespaceUri() == ExcelMacroNamespace) {
            sheet = std::make_unique<TMacroSheet>(&globals, NewGuid());
        }
        if (!sheet) {
            auto unsupported = std::make_unique<TZvUnsupportedSheet>(&globals, NewGuid());
            unsupported->CompleteAfterLoad();
            unsupported->XlsxKept.FutureStorage.push_back(FReader.ReadElementXml());
            sheets.Add(std::move(unsupported));
            return;
        }
        // The sheet list of an .xls save tells its readers the kind of substream each sheet is.
        const int substreamKind = name == u"chartsheet" ? 2 : sheet->SheetKind() == skMacro ? 1 : 0;
        TBoundSheetRecord &entry = *globals.BoundSheets.Sheets[sheetIndex];
        entry.Options = static_cast<std::uint16_t>((entry.Options & 0x00FF) | substreamKind << 8);
        TSheet &added = sheets.Item(sheets.Add(std::move(sheet)));
        // The records the readers change in place exist from the start.
        added.CompleteAfterLoad();
        if (dialog)
            added.SetWsBoolFlag(0x0010, true);
        TXlsxSheetReader reader(*this, globals, added, sheetIndex, FVirtualReader, legacy);
        stopped = !reader.ReadSheetElement();
    });
    if (sheets.Count() == before) {
        // A part without a root element is an empty worksheet.
        const int index = sheets.Add(std::make_unique<TWorkSheet>(&globals, NewGuid()));
        sheets.Item(index).CompleteAfterLoad();
        return;
    }
    if (stopped)
        return;
    TSheet &sheet = sheets.Item(before);
    FReader.SelectWorkbookPartById(relationshipId);
    ReadRelatedSheetParts(FReader, sheet, globals.XlsxKept.PivotCaches, globals.Xlsx.TableCache);
    const bool strict = Namespaces().IsStrict();
    TXlsxLegacyDrawingReader vml(FReader, FFile, globals);
    TCommentLocator locator;
    // A strict package's comments come first and wait by shape id for the drawing shapes that
    // draw them.
    if (strict && !FReader.GetRelatedPartNames(Namespaces().Uri(TOfficeNamespace::CommentsRel)).empty())
        vml.ReadComments(sheet, sheetIndex, locator, true);
    // The legacy drawings with the sheet part current, before the drawing parts whose form
    // controls they describe.
    if (!legacy.LegacyHeaderFooterIds.empty())
        vml.ReadLegacyDrawingsHF(sheet, legacy.LegacyHeaderFooterIds);
    if (!legacy.LegacyDrawingIds.empty()) {
        vml.ReadLegacyDrawings(legacy.LegacyDrawingIds, sheetIndex, locator, legacy, sheet);
        legacy.PairUnnumberedShapes();
    }
    if (sheet.SheetKind() == skWorksheet || sheet.SheetKind() == skChart) {
        TXlsxLegacyControls controls(legacy);
        TXlsxDrawingLoader drawings(FReader, FFile, sheetIndex + 1);
        for (const std::u16string &id : legacy.DrawingIds)
            drawings.ReadSheetDrawing(id, sheet, sheetIndex, &locator, &controls);
        controls.AddUnusedShapes(FFile, sheet, sheetIndex);
    }
    if (!strict && locator.Count() > 0)
        vml.ReadComments(sheet, sheetIndex, locator, false);
}

} // namespace sheet
