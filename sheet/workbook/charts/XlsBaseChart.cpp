/*
 * Carries out changes to the drawing inside a chart by turning 1-based indexes or object paths
 * into calls on TDrawing. The drawing is asked for again through the callback in each method, and
 * only PlaceImage and AddObject have a missing one made. Setters check the index first, then
 * change the drawing and call ObjectsChanged last, so a call that throws on the way reports no
 * change. ObjectAdded and ObjectDeleted run just before that, which lets a derived class act
 * before the change is saved.
 */
#include "sheet/workbook/charts/XlsBaseChart.h"

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/drawingml/DrawingText.h"
#include "sheet/model/formats/html/RichStringHtml.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

int TXlsBaseChart::ObjectCount() {
    const TDrawing *drawing = Drawing(false);
    return drawing ? drawing->ObjectCount() : 0;
}

// Both tests are needed. Without a path, a missing drawing gives the range 1..0, which no index
// meets; with a path the range is not applied, so the missing drawing is caught by error 58.
// Callers rely on this when they dereference Drawing(false) afterwards.
int TXlsBaseChart::CheckedObject(int objectIndex, std::u16string_view objectPath) {
    TExcelFile::EnsureInRangeUnlessPath(objectPath, objectIndex, 1, ObjectCount(), zpObjectIndex);
    if (!Drawing(false))
        RaiseXlsAdapterError(58, {std::u16string(objectPath)});
    return objectIndex - 1;
}

IShapeProperties TXlsBaseChart::ObjectShapeProperties(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    return Drawing(false)->ShapePropertiesOf(object, std::u16string(objectPath), nullptr);
}

std::shared_ptr<TObjectProperties> TXlsBaseChart::ObjectPropertiesAt(int objectIndex, bool withShapeOptions) {
    const int object = CheckedObject(objectIndex, {});
    // The sheet index function may be empty, as TXlsChart leaves it when it is made over a chart
    // it does not own; 0 then stands for no sheet.
    return Drawing(false)->ObjectPropertiesOf(FObjects.Workbook, FSheetIndex ? FSheetIndex() : 0, object, u"",
                                              withShapeOptions);
}

void TXlsBaseChart::SetObjectText(int objectIndex, std::u16string_view objectPath, std::u16string text) {
    SetObjectRichText(objectIndex, objectPath, TRichString::Create(std::move(text)));
}

void TXlsBaseChart::SetObjectRichText(int objectIndex, std::u16string_view objectPath, const TRichString &text) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = *Drawing(false);
    // When the path leads to no shape nothing is changed, and nothing is reported as changed.
    if (TEscherSpContainerRecord *shape = drawing.ShapeByPath(object, std::u16string(objectPath))) {
        drawing.SetShapeText(*shape, text);
        ObjectsChanged();
    }
}

void TXlsBaseChart::SetObjectTextFromHtml(int objectIndex, std::u16string_view objectPath, std::u16string_view html) {
    SetObjectRichText(objectIndex, objectPath, RichStringFromHtml(html, FDefaultFont.Font, nullptr));
}

void TXlsBaseChart::DeleteObject(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = *Drawing(false);
    // The count shows whether a top-level object really went; ObjectDeleted runs only if it fell,
    // with the 0-based place the object had.
    const int before = drawing.ObjectCount();
    drawing.DeleteObjectByPath(object, std::u16string(objectPath));
    // A path may name a member of a group, which leaves the top-level objects as they were.
    if (objectPath.empty() && drawing.ObjectCount() < before)
        ObjectDeleted(object);
    // Called even when the count is the same, since a member of a group may have been removed.
    ObjectsChanged();
}

int TXlsBaseChart::PlaceImage(const TBytes &data, int imageType, const TImageProperties &properties) {
    if (properties.Anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    TDrawing *drawing = Drawing(true);
    if (!drawing)
        RaiseCoreError(2);
    // Has to come before AddPicture: Storable may change imageType along with the bytes, and the
    // two must agree.
    const TBytes picture = Storable(data, imageType);
    const int object = drawing->AddPicture(picture, imageType, properties.Anchor, properties.ShapeName, &properties);
    ObjectAdded(object, properties.Anchor);
    ObjectsChanged();
    return object + 1;
}

int TXlsBaseChart::AddObject(const TObjectProperties &properties) {
    if (properties.Anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    TDrawing *drawing = Drawing(true);
    if (!drawing)
        RaiseCoreError(2);
    const int before = drawing->ObjectCount();
    // Fills, lines and theme colours turn into escher options through the workbook.
    TEscherDwgCache &cache = drawing->Cache();
    // A workbook the cache already has stays in use. Otherwise the chart's own is lent for this
    // one call and taken back on both ways out, so a failed add does not leave it behind in the
    // cache.
    const IFormatsWorkbook *saved = cache.Workbook;
    if (!saved)
        cache.Workbook = FObjects.Workbook;
    try {
        drawing->AddFromProperties(FObjects.Workbook, FSheetIndex ? FSheetIndex() : 0, nullptr, properties);
    } catch (...) {
        cache.Workbook = saved;
        throw;
    }
    cache.Workbook = saved;
    // A description the drawing takes nothing from (a group without members, a chart) adds no object.
    if (drawing->ObjectCount() == before)
        return 0;
    // A new object is the last at the top level: with four objects after the call its place is 3
    // and the index returned is 4.
    const int object = drawing->ObjectCount() - 1;
    ObjectAdded(object, properties.Anchor);
    ObjectsChanged();
    return object + 1;
}

void TXlsBaseChart::SetObjectImage(int imageIndex, const TBytes &data, int imageType) {
    TDrawing *drawing = Drawing(false);
    // The index counts pictures, not objects. Without a drawing the upper limit is 0, so no index
    // passes and the drawing is not dereferenced.
    TExcelFile::EnsureInRange(imageIndex, 1, drawing ? drawing->BlipCount() : 0, zpImageIndex);
    const TBytes picture = Storable(data, imageType);
    drawing->SetPictureData(imageIndex - 1, picture, imageType);
    ObjectsChanged();
}

int TXlsBaseChart::GetObjectImage(int index, std::u16string_view objectPath, bool byObject, TStream &stream) {
    const TDrawing *drawing = Drawing(false);
    // Stays the result when the object has no picture; the stream is then left untouched.
    int imageType = xitUnknown;
    if (byObject) {
        // The same two tests as in CheckedObject, but an error names the image index.
        TExcelFile::EnsureInRangeUnlessPath(objectPath, index, 1, ObjectCount(), zpImageIndex);
        if (!drawing)
            RaiseXlsAdapterError(58, {std::u16string(objectPath)});
        const TEscherSpContainerRecord *shape = drawing->ShapeByPath(index - 1, std::u16string(objectPath));
        if (shape && shape->Opt && shape->Opt->HasPictureBlip())
            shape->Opt->SaveImage(stream, imageType, 0x0104);
        return imageType;
    }
    TExcelFile::EnsureInRange(index, 1, drawing ? drawing->BlipCount() : 0, zpImageIndex);
    drawing->GetPictureData(index - 1, stream, imageType);
    return imageType;
}

// The reference points into the shape of the drawing, so it must not be kept beyond a change that
// removes the shape. Callers call ObjectsChanged themselves after using it.
TEscherOPTRecord &TXlsBaseChart::ObjectOpt(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    TEscherSpContainerRecord *shape = Drawing(false)->ShapeByPath(object, std::u16string(objectPath));
    if (!shape || !shape->Opt)
        RaiseXlsAdapterError(25);
    return *shape->Opt;
}

void TXlsBaseChart::SetObjectAnchorByPath(int objectIndex, std::u16string_view objectPath,
                                          const TClientAnchor &anchor) {
    const int object = CheckedObject(objectIndex, objectPath);
    Drawing(false)->SetObjectAnchor(object, std::u16string(objectPath), anchor);
    ObjectsChanged();
}

void TXlsBaseChart::SetImageData(int objectIndex, std::u16string_view objectPath, const TBytes *data, int imageType) {
    TEscherOPTRecord &opt = ObjectOpt(objectIndex, objectPath);
    // No bytes means a blank picture rather than none; the type passed in is then ignored.
    if (!data || data->empty())
        opt.SetImageData(BlankImage(), BlankImageType);
    else
        opt.SetImageData(Storable(*data, imageType), imageType);
    ObjectsChanged();
}

void TXlsBaseChart::SetObjectShapeOptionText(int objectIndex, std::u16string_view objectPath, int optionId,
                                             std::u16string text) {
    const int object = CheckedObject(objectIndex, objectPath);
    Drawing(false)->SetObjectStringOption(object, std::u16string(objectPath), optionId, text);
    ObjectsChanged();
}

void TXlsBaseChart::SetObjectShapeOptionBool(int objectIndex, std::u16string_view objectPath, bool value, int bit,
                                             int optionId) {
    const int object = CheckedObject(objectIndex, objectPath);
    // The drawing takes option, bit and value, the reverse of the order here. Option and bit are
    // both ints, so swapping them would still compile.
    Drawing(false)->SetObjectBoolOption(object, std::u16string(objectPath), optionId, bit, value);
    ObjectsChanged();
}

void TXlsBaseChart::SetObjectHyperlink(int objectIndex, std::u16string_view objectPath, const THyperLink &link) {
    // Also does the checking that lets the next line dereference the drawing.
    TEscherOPTRecord &opt = ObjectOpt(objectIndex, objectPath);
    Drawing(false)->SetShapeHyperlink(opt, TDrawingHyperlink::FromHyperLink(link));
    ObjectsChanged();
}

} // namespace sheet
