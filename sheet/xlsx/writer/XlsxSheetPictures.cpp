// Pictures of the sheet's escher drawing turned into the drawing writer's objects.
#include "sheet/xlsx/writer/XlsxSheetPictures.h"

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/OptDescription.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/xlsx/writer/XlsxSheetCharts.h"

namespace sheet {

namespace {

// Picks the pictures out of a sheet's drawing and copies each into the object the drawing writer
// takes. PictureOpt is the one test for a picture, used both by SheetHasPictures and by
// PictureOfTable, so the check and the conversion agree on what counts. SheetPictures walks the
// drawing in object order and tries each object as a chart, then as a picture, then as a shape.
// Pictures of the sheet name a place in the workbook's store, while those of a chart's drawing
// carry their bytes.
constexpr int BlipProperty = 0x0104;
constexpr std::uint32_t GroupShapeFlag = 0x0001;

// Hands the table back if it belongs to a picture, else null. A blip index below 1 names no image.
// A table without an owner object passes, as does a group object whose shape record is missing or
// lacks the group flag.
const TEscherOPTRecord *PictureOpt(const TEscherOPTRecord *opt) {
    if (!opt || !opt->HasPictureBlip() || opt->BlipIndex(BlipProperty) < 1)
        return nullptr;
    const TMsObj *owner = opt->OwnerObject();
    // A damaged file may give a shape whose record says it is no group the group kind: its
    // picture is still the shape's.
    const TEscherSpContainerRecord *shape = opt->Container();
    const bool groupShape = shape && shape->Sp && (shape->Sp->GetShapeFlags() & GroupShapeFlag) != 0;
    return !owner || owner->ObjType() == otPicture || (owner->ObjType() == otGroup && !groupShape) ? opt : nullptr;
}

} // namespace

// Charts and shapes count as well as pictures, because SheetPictures puts all three into the same
// list.
bool SheetHasPictures(const TSheet &sheet) {
    if (SheetHasCharts(sheet))
        return true;
    const TDrawing *drawing = sheet.Drawing();
    if (!drawing)
        return false;
    for (int i = 0; i < drawing->ObjectCount(); ++i)
        if (PictureOpt(drawing->OPTOfObject(i)))
            return true;
    return SheetHasShapes(sheet);
}

// Leaves the anchor unset: the caller gives a top-level picture its Anchor, and a group gives its
// member a ChildAnchor.
TXlsxDrawingObjectPtr PictureOfTable(const TEscherOPTRecord *table, bool carryBytes) {
    const TEscherOPTRecord *opt = PictureOpt(table);
    if (!opt)
        return nullptr;
    auto picture = std::make_shared<TXlsxDrawingObject>();
    picture->ObjectType = otPicture;
    // An ActiveX control's shape here only points newer readers at its legacy shape.
    picture->IsActiveX = picture->ActiveXHasParts = opt->IsActiveXControl();
    // So does an embedded object's, which the oleObjects list names.
    picture->IsOle = opt->OwnerObject() && opt->OwnerObject()->IsOleObject();
    picture->ShapeId = opt->ShapeId();
    picture->ShapeType = opt->ShapeType();
    picture->Options = opt->GetShapeOptions();
    picture->Title = opt->Title;
    picture->BlipCompression = opt->BlipCompression;
    picture->PhotoLayer = opt->BlipPhotoLayer;
    picture->BlipExtensionXml = opt->BlipExtensionXml;
    picture->ClickHyperlink = ReadShapeHyperlink(*opt);
    picture->LockAspectRatio = opt->LockAspectRatio();
    picture->PreferRelativeResize = opt->PreferRelativeResize();
    picture->PictureKind = opt->BlipType(BlipProperty);
    if (!carryBytes) {
        // Base 0: the sheet drawings' store comes first among the media parts.
        picture->StoreNumber = opt->BlipIndex(BlipProperty);
        return picture;
    }
    TMemoryStream bytes;
    // The type goes in as the stored kind and is read back after SaveImage, so that PictureKind
    // describes the bytes that were really saved.
    int imageType = picture->PictureKind;
    opt->SaveImage(bytes, imageType, BlipProperty);
    picture->PictureKind = imageType;
    picture->PictureBytes = bytes.Data();
    return picture;
}

TXlsxDrawingObjectPtr ChartDrawingObject(const TDrawing &drawing, int index, TExcelFile &file) {
    TXlsxDrawingObjectPtr picture = PictureOfTable(drawing.OPTOfObject(index), true);
    if (!picture)
        return SheetShape(drawing, index, file, true);
    picture->Anchor = drawing.GetObjectAnchor(index, u"");
    return picture;
}

TXlsxDrawingSheet SheetPictures(const TSheet &sheet, TExcelFile &file) {
    TXlsxDrawingSheet pictures;
    // Both callbacks hold the file by reference, so the returned object must not outlive it.
    pictures.ColumnWidthPx = [&file](int col) { return ColWidthPx(file, col); };
    pictures.RowHeightPx = [&file](int row) { return RowHeightPx(file, row); };
    const TDrawing *drawing = sheet.Drawing();
    for (int i = 0; drawing && i < drawing->ObjectCount(); ++i) {
        // The chart test comes first, and a hit skips the other two, so that one drawing object
        // gives at most one entry in the list.
        if (TXlsxDrawingObjectPtr chart = SheetChartObject(*drawing, i, file)) {
            pictures.Objects.push_back(std::move(chart));
            continue;
        }
        TXlsxDrawingObjectPtr picture = PictureOfTable(drawing->OPTOfObject(i), false);
        if (!picture) {
            if (TXlsxDrawingObjectPtr shape = SheetShape(*drawing, i, file, false))
                pictures.Objects.push_back(std::move(shape));
            continue;
        }
        // A picture without an anchor has no place on the sheet and is left out.
        const TClientAnchor anchor = drawing->GetObjectAnchor(i, u"");
        if (anchor.IsNull())
            continue;
        picture->Anchor = anchor.ToOneBased();
        pictures.Objects.push_back(std::move(picture));
    }
    AppendWebExtensions(sheet, pictures);
    return pictures;
}

} // namespace sheet
