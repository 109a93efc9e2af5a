// Descriptions and placement of the drawing objects through the workbook API: an object's full
// description by index and path or by shape id, the shape ids of a sheet's objects, anchors as
// pixels, and objects moved to a cell or stretched over a range. Anchors are 1-based here and
// 0-based in the drawing.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// The anchors of a description, of its shape options and of its members, turned 1-based.
void AnchorsToOneBased(TObjectProperties &p) {
    if (p.Anchor.HasValue())
        p.Anchor = p.Anchor.ToOneBased();
    if (p.ShapeOptions && p.ShapeOptions->ClientAnchor.HasValue())
        p.ShapeOptions->ClientAnchor = p.ShapeOptions->ClientAnchor.ToOneBased();
    if (p.Children)
        for (IObjectProperties &child : *p.Children)
            if (child)
                AnchorsToOneBased(*child);
}

} // namespace

std::shared_ptr<TObjectProperties> TXlsFile::ObjectPropertiesAt(int objectIndex, std::u16string_view objectPath,
                                                                bool withShapeOptions) {
    const int object = CheckedObject(objectIndex, objectPath);
    auto p =
        ActiveDrawing().ObjectPropertiesOf(this, ActiveSheet(), object, std::u16string(objectPath), withShapeOptions);
    if (p)
        AnchorsToOneBased(*p);
    return p;
}

std::shared_ptr<TObjectProperties> TXlsFile::ObjectPropertiesByIndex(bool withShapeOptions, std::int64_t shapeId) {
    RequireActiveSheet();
    TDrawing *drawing = ActiveModel().Drawing();
    auto p = drawing ? drawing->ObjectPropertiesOfShapeId(this, ActiveSheet(), shapeId, withShapeOptions) : nullptr;
    if (p)
        AnchorsToOneBased(*p);
    return p;
}

std::vector<std::int64_t> TXlsFile::ObjectsOfSheet(int sheet) {
    CheckSheetIndex(sheet);
    std::vector<std::int64_t> ids;
    if (const TDrawing *drawing = SheetModel(sheet).Drawing())
        for (int i = 0; i < drawing->ObjectCount(); ++i)
            ids.push_back(drawing->ObjectShapeId(i));
    return ids;
}

TUIRectangle TXlsFile::ObjectAnchorToBounds(const TClientAnchor &anchor) {
    RequireActiveSheet();
    if (anchor.IsNull())
        return {};
    const TPixelBounds b = anchor.PixelBounds(*this);
    return TUIRectangle::Create(b.Left, b.Top, b.Width, b.Height);
}

void TXlsFile::SetObjectCellAnchor(int objectIndex, std::u16string_view objectPath, int row, int col) {
    const int object = CheckedObject(objectIndex, objectPath);
    CheckRowCol(row, col);
    TDrawing &drawing = ActiveDrawing();
    const std::u16string path(objectPath);
    // Members of a group have no cells of their own: the group places them.
    const TClientAnchor old = drawing.GetObjectAnchor(object, path);
    if (old.IsNull())
        return;
    const TClientAnchor from = old.ToOneBased();
    double height = 0, width = 0;
    from.PixelSize(*this, height, width);
    TClientAnchor moved = TClientAnchor::CreateFromSize(from.AnchorType, row, 0, col, 0, height, width, this);
    moved.CellAnchorType = from.CellAnchorType;
    drawing.SetObjectAnchor(object, path, moved.ToZeroBased());
    Changed();
}

void TXlsFile::SetObjectRangeAnchor(int objectIndex, std::u16string_view objectPath, const TXlsCellRange &range) {
    const int object = CheckedObject(objectIndex, objectPath);
    CheckRangeList({range});
    TDrawing &drawing = ActiveDrawing();
    const std::u16string path(objectPath);
    const TClientAnchor old = drawing.GetObjectAnchor(object, path);
    if (old.IsNull())
        return;
    // From the top-left corner of the first cell to the bottom-right corner of the last.
    TClientAnchor covering =
        TClientAnchor::Create(old.AnchorType, std::min(range.Top, range.Bottom), 0, std::min(range.Left, range.Right),
                              0, std::max(range.Top, range.Bottom), 255, std::max(range.Left, range.Right), 1024);
    covering.CellAnchorType = old.CellAnchorType;
    drawing.SetObjectAnchor(object, path, covering.ToZeroBased());
    Changed();
}

} // namespace sheet
