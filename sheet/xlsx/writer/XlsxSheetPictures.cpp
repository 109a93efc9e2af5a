// Pictures of the sheet's escher drawing turned into the drawing writer's objects.
#include "sheet/xlsx/writer/XlsxSheetPictures.h"

#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/xls/file/XlsFile.h"
#include "sheet/xls/shapes/MsObj.h"
#include "sheet/xls/shapes/OptRecord.h"
#include "sheet/xls/shapes/SheetDrawing.h"
#include "sheet/xls/workbook/Sheet.h"
#include "sheet/xlsx/writer/XlsxSheetCharts.h"

namespace sheet {

namespace {

constexpr int BlipProperty = 0x0104;

const TEscherOPTRecord *PictureOpt(const TDrawing &drawing, int object) {
    const TEscherOPTRecord *opt = drawing.OPTOfObject(object);
    if (!opt || !opt->HasPictureBlip() || opt->BlipIndex(BlipProperty) < 1)
        return nullptr;
    const TMsObj *owner = opt->OwnerObject();
    return !owner || owner->ObjType() == otPicture ? opt : nullptr;
}

// A top-level picture with its shape record and property table; where its bytes come from is the
// caller's.
TXlsxDrawingObjectPtr PictureObject(const TEscherOPTRecord &opt) {
    auto picture = std::make_shared<TXlsxDrawingObject>();
    picture->ObjectType = otPicture;
    picture->ShapeId = opt.ShapeId();
    picture->ShapeType = opt.ShapeType();
    picture->Options = opt.GetShapeOptions();
    picture->Title = opt.Title;
    picture->LockAspectRatio = opt.LockAspectRatio();
    picture->PreferRelativeResize = opt.PreferRelativeResize();
    picture->PictureKind = opt.BlipType(BlipProperty);
    return picture;
}

} // namespace

bool SheetHasPictures(const TSheet &sheet) {
    if (SheetHasCharts(sheet))
        return true;
    const TDrawing *drawing = sheet.Drawing();
    if (!drawing)
        return false;
    for (int i = 0; i < drawing->ObjectCount(); ++i)
        if (PictureOpt(*drawing, i))
            return true;
    return SheetHasShapes(sheet);
}

TXlsxDrawingObjectPtr ChartDrawingObject(const TDrawing &drawing, int index, TXlsFile &file) {
    const TEscherOPTRecord *opt = PictureOpt(drawing, index);
    if (!opt)
        return SheetShape(drawing, index, file);
    TXlsxDrawingObjectPtr picture = PictureObject(*opt);
    picture->Anchor = drawing.GetObjectAnchor(index, u"");
    TMemoryStream bytes;
    int imageType = picture->PictureKind;
    opt->SaveImage(bytes, imageType, BlipProperty);
    picture->PictureKind = imageType;
    picture->PictureBytes = bytes.Data();
    return picture;
}

TXlsxDrawingSheet SheetPictures(const TSheet &sheet, TXlsFile &file) {
    TXlsxDrawingSheet pictures;
    pictures.ColumnWidthPx = [&file](int col) { return ColWidthPx(file, col); };
    pictures.RowHeightPx = [&file](int row) { return RowHeightPx(file, row); };
    const TDrawing *drawing = sheet.Drawing();
    for (int i = 0; drawing && i < drawing->ObjectCount(); ++i) {
        const TEscherOPTRecord *opt = PictureOpt(*drawing, i);
        if (!opt) {
            if (TXlsxDrawingObjectPtr shape = SheetShape(*drawing, i, file))
                pictures.Objects.push_back(std::move(shape));
            continue;
        }
        const TClientAnchor anchor = drawing->GetObjectAnchor(i, u"");
        if (anchor.IsNull())
            continue;
        TXlsxDrawingObjectPtr picture = PictureObject(*opt);
        picture->Anchor = anchor.ToOneBased();
        // Base 0: the sheet drawings' store comes first among the media parts.
        picture->StoreNumber = opt->BlipIndex(BlipProperty);
        pictures.Objects.push_back(std::move(picture));
    }
    AppendSheetCharts(sheet, file, pictures);
    return pictures;
}

} // namespace sheet
