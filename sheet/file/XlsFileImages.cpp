// Pictures of the active sheet: the drawing's top-level objects that show a picture, counted in
// drawing order (image indexes), among all its objects (object indexes). Indexes and anchors are
// 1-based here and 0-based in the model.
#include "sheet/file/XlsFile.h"

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/ChartFrameCopies.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/images/ImageData.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The first two choose which picture ImageData saves, the shape's own or the one in its fill; the
// third is where PlaceImage writes the alternative text.
constexpr int PictureProperty = 0x0104, PictureFillProperty = 0x0186, AltTextProperty = 0x0381;

// The option table that speaks for a container: a group's is that of its own first shape.
TEscherOPTRecord *OptOf(TEscherContainerRecord *c) {
    // A null container passes through both casts and gives null. So does a group whose first child
    // is not a shape container, and callers must test for it.
    if (c && c->Id == EscherSpgrContainerId && c->Children.ItemCount() > 0)
        c = dynamic_cast<TEscherContainerRecord *>(c->Children.ItemAt(0));
    auto *shape = dynamic_cast<TEscherSpContainerRecord *>(c);
    return shape ? shape->Opt : nullptr;
}

// The settings of a picture as its option table and anchor hold them, the anchor 1-based.
std::shared_ptr<TImageProperties> PicturePropertiesOf(const TDrawing &drawing, int object) {
    // The object index is 0-based and must be that of an object with an option table, since the
    // pointer is used unchecked. ImagePropertiesAt gets it from PictureOpt, which only finds such
    // objects.
    const TEscherOPTRecord &opt = *drawing.OPTOfObject(object);
    auto properties = std::make_shared<TImageProperties>();
    const TClientAnchor anchor = drawing.GetObjectAnchor(object, u"");
    // A null anchor is handed on as it is, because shifting it by one would make no sense.
    properties->Anchor = anchor.IsNull() ? anchor : anchor.ToOneBased();
    properties->ShapeName = opt.ShapeName();
    properties->AltText = opt.AltText();
    properties->FileName = opt.ImageName();
    properties->TransparentColor = opt.TransparentColor();
    properties->Contrast = opt.Contrast();
    properties->Brightness = opt.Brightness();
    properties->Gamma = opt.Gamma();
    properties->Grayscale = opt.IsGrayscale();
    properties->BiLevel = opt.IsBiLevel();
    properties->LockAspectRatio = opt.LockAspectRatio();
    properties->PreferRelativeSize = opt.PreferRelativeResize();
    const TCropRect crop = opt.GetCropping();
    // The order here is top, bottom, left, right.
    properties->SetCropArea({crop.Top, crop.Bottom, crop.Left, crop.Right});
    return properties;
}

} // namespace

// Turns picture bytes into a form the file can hold. imageType goes in as the type of the data and
// comes back as the type of the result, so callers must store the two together. Empty data returns
// at once with the type unchanged.
TBytes TXlsFile::StorablePicture(const TBytes &data, int &imageType) {
    if (data.empty())
        return data;
    // Normalizing works in place, so it gets a copy and the caller's data stays as it was.
    TBytes bytes = data;
    auto type = static_cast<TXlsImgType>(imageType);
    // Only conversion errors are replaced by the library's own error; other exceptions pass
    // through. imageType is assigned after the conversion, so a failure leaves it alone.
    try {
        NormalizeImageType(bytes, type, true);
    } catch (const EConvertError &) {
        RaiseCoreError(47);
    }
    imageType = type;
    return bytes;
}

// For callers that need a drawing: a sheet without one raises an error. ObjectCount and
// PictureObjects ask the model directly instead, because for them no drawing just means nothing to
// count.
TDrawing &TXlsFile::ActiveDrawing() const {
    TDrawing *drawing = ActiveModel().Drawing();
    if (!drawing)
        RaiseXlsAdapterError(20);
    return *drawing;
}

// Returns 0-based object indexes in rising order, and the position in this list is what makes an
// image index. With pictures at objects 1 and 3 the list is {1, 3}, so image 2 is object 3 here
// and object index 4 in the API.
std::vector<int> TXlsFile::PictureObjects(bool allPictures) const {
    std::vector<int> pictures;
    const TDrawing *drawing = ActiveModel().Drawing();
    if (!drawing)
        return pictures;
    // Objects without an option table are skipped. With allPictures the test is HasBlips rather
    // than HasPictureBlip, so the same image index can mean different objects in the two lists.
    for (int i = 0; i < drawing->ObjectCount(); ++i)
        if (const TEscherOPTRecord *opt = drawing->OPTOfObject(i);
            opt && (allPictures ? opt->HasBlips() : opt->HasPictureBlip()))
            pictures.push_back(i);
    return pictures;
}

// Turns a 1-based image index into the object's option table and, when asked, its 0-based object
// index. The list is built anew on each call, so no index is cached that an added or deleted
// object could make stale. On a sheet without a drawing the list is empty and the range check
// comes before ActiveDrawing is reached.
TEscherOPTRecord &TXlsFile::PictureOpt(int imageIndex, int *objectIndex) {
    RequireActiveSheet();
    const std::vector<int> pictures = PictureObjects();
    EnsureInRange(imageIndex, 1, static_cast<int>(pictures.size()), zpImageIndex);
    const int object = pictures[imageIndex - 1];
    if (objectIndex)
        *objectIndex = object;
    return *ActiveDrawing().OPTOfObject(object);
}

int TXlsFile::ImageCount() {
    RequireActiveSheet();
    return static_cast<int>(PictureObjects().size());
}

int TXlsFile::ObjectCount() {
    RequireActiveSheet();
    const TDrawing *drawing = ActiveModel().Drawing();
    return drawing ? drawing->ObjectCount() : 0;
}

int TXlsFile::PlaceImage(const TBytes &data, int imageType, const TImageProperties &properties,
                         std::u16string_view, std::u16string_view shapeName) {
    RequireActiveSheet();
    // A picture cannot be placed without a position, so this is checked before the bytes are
    // converted.
    if (properties.Anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    // imageType is a local copy that now holds the converted type, the one AddPicture must be
    // given.
    const TBytes bytes = StorablePicture(data, imageType);
    // The shapeName argument wins over the name in the properties.
    const std::u16string name(shapeName.empty() ? std::u16string_view(properties.ShapeName) : shapeName);
    const int object =
        ActiveModel().AddPicture(bytes, imageType, properties.Anchor.ToZeroBased(), name, &properties);
    if (!properties.AltText.empty())
        ActiveDrawing().OPTOfObject(object)->SetString(AltTextProperty, properties.AltText);
    Changed();
    // This is an object index, not an image index; ObjectImageIndex converts it.
    return object + 1;
}

void TXlsFile::SetImageData(int objectIndex, std::u16string_view objectPath, const TBytes *data, int imageType) {
    RequireActiveSheet();
    // The index is range-checked only when no object path is given, as a path can name the object
    // by itself.
    EnsureInRangeUnlessPath(objectPath, objectIndex, 1, ObjectCount(), zpImageIndex);
    TEscherOPTRecord *opt = OptOf(ActiveDrawing().FindObjectByPath(objectIndex - 1, std::u16string(objectPath)));
    if (!opt)
        RaiseXlsAdapterError(25);
    // Null or empty data puts the blank picture in, so the object stays and no index moves.
    if (!data || data->empty()) {
        opt->SetImageData(BlankImage(), BlankImageType);
        return;
    }
    const TBytes bytes = StorablePicture(*data, imageType);
    opt->SetImageData(bytes, imageType);
}

void TXlsFile::ReplaceImageData(int index, const TBytes *data, int imageType, bool byObject,
                                std::u16string_view objectPath) {
    if (byObject) {
        SetImageData(index, objectPath, data, imageType);
        return;
    }
    // An image index is first turned into an object index, then moved back to 1-based for
    // SetImageData.
    int object = 0;
    PictureOpt(index, &object);
    SetImageData(object + 1, u"", data, imageType);
}

std::shared_ptr<TImageProperties> TXlsFile::ImagePropertiesAt(int imageIndex) {
    int object = 0;
    PictureOpt(imageIndex, &object);
    return PicturePropertiesOf(ActiveDrawing(), object);
}

std::u16string TXlsFile::ImageNameAt(int imageIndex) {
    return PictureOpt(imageIndex, nullptr).ShapeName();
}

void TXlsFile::SetImageNameAt(int imageIndex, std::u16string name) {
    PictureOpt(imageIndex, nullptr).SetShapeName(name);
}

TBytes TXlsFile::ImageDataAt(int imageIndex, int &imageType) {
    return ImageData(imageIndex, u"", false, false, false, imageType);
}

// With byObject the index counts all top-level objects, or the path names one; otherwise it counts
// pictures, over the wider list when allPictures is set. fillPicture then selects which of the
// object's two picture properties is read.
TBytes TXlsFile::ImageData(int index, std::u16string_view objectPath, bool byObject, bool fillPicture, bool allPictures,
                           int &imageType) {
    RequireActiveSheet();
    const TEscherOPTRecord *opt = nullptr;
    if (byObject) {
        EnsureInRangeUnlessPath(objectPath, index, 1, ObjectCount(), zpImageIndex);
        opt = OptOf(ActiveDrawing().FindObjectByPath(index - 1, std::u16string(objectPath)));
        if (!opt)
            RaiseXlsAdapterError(25);
    } else {
        const std::vector<int> pictures = PictureObjects(allPictures);
        EnsureInRange(index, 1, static_cast<int>(pictures.size()), zpImageIndex);
        opt = ActiveDrawing().OPTOfObject(pictures[index - 1]);
    }
    // Purely an output: what the caller passed in is overwritten before the picture is saved.
    imageType = xitUnknown;
    TMemoryStream picture;
    opt->SaveImage(picture, imageType, fillPicture ? PictureFillProperty : PictureProperty);
    return picture.Data();
}

void TXlsFile::ExtractBlipPicture(const TBytes &body, int imageType, TStream &output) {
    // The picture's record follows the entry's fixed part and its name.
    const std::size_t nameLength = body.size() > 33 ? body[33] : 0;
    // Byte 33 of the entry holds the length of the name. A body of 33 bytes or fewer has no such
    // byte and counts as having no name; with a value of 10 the picture starts 10 bytes after the
    // fixed part.
    ExtractPicture(body, BSEFixedSize + nameLength, &output, imageType);
}

// The object goes too, so the images and objects behind it move down by one index.
void TXlsFile::DeleteImage(int imageIndex) {
    int object = 0;
    PictureOpt(imageIndex, &object);
    ActiveDrawing().DeleteObject(object);
}

// Unlike DeleteImage this keeps the object with its anchor and name, and so also the indexes of
// the others.
void TXlsFile::ClearImage(int imageIndex) {
    PictureOpt(imageIndex, nullptr).SetImageData(BlankImage(), BlankImageType);
}

int TXlsFile::ImageObjectIndex(int imageIndex) {
    int object = 0;
    PictureOpt(imageIndex, &object);
    return object + 1;
}

// The reverse of ImageObjectIndex. An object that is not a picture gives 0, which is never a valid
// image index.
int TXlsFile::ObjectImageIndex(int objectIndex) {
    RequireActiveSheet();
    EnsureInRange(objectIndex, 1, ObjectCount(), zpObjectIndex);
    const std::vector<int> pictures = PictureObjects();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i] == objectIndex - 1)
            return static_cast<int>(i) + 1;
    return 0;
}

void TXlsFile::SetObjectAnchor(int objectIndex, const TClientAnchor &anchor) {
    SetObjectAnchorByPath(objectIndex, u"", anchor);
}

void TXlsFile::SetObjectAnchorByPath(int objectIndex, std::u16string_view objectPath, const TClientAnchor &anchor) {
    RequireActiveSheet();
    EnsureInRangeUnlessPath(objectPath, objectIndex, 1, ObjectCount(), zpObjectIndex);
    ActiveDrawing().SetObjectAnchor(objectIndex - 1, std::u16string(objectPath), anchor.ToZeroBased());
}

void TXlsFile::CopyDrawingObjectsFrom(TXlsFile &source, int sourceSheet, const TXlsCellRange &range, int rowOffset,
                                     int colOffset, int copyMode, TSheetInfo &info) {
    TSheet &from = source.SheetModel(sourceSheet);
    // Chart frames are handled before the drawing is looked at, so they are copied even when the
    // source sheet has no drawing objects.
    if (copyMode != rcmFormulasOnly)
        CopyChartFrames(from, ActiveModel(), range.ToZeroBased(), copyMode == rcmAllCells, {{rowOffset, colOffset}});
    const TDrawing *drawing = from.Drawing();
    // Objects are copied only between two sheets of kind 0. Returning here also avoids creating an
    // empty drawing in the target when there is nothing to copy.
    if (!drawing || drawing->ObjectCount() == 0 || copyMode == rcmFormulasOnly || from.SheetKind() != 0 ||
        ActiveModel().SheetKind() != 0)
        return;
    // Copy mode 4 also takes the objects that neither move nor size with their cells.
    TDrawing &target = ActiveModel().EnsuredDrawing();
    // The list is tied to the target's cache before the copy runs, and its Copies are read
    // afterwards to arrange the new charts. Keep these three statements in this order.
    TChartCopyList charts(target.Cache());
    target.CopyObjectsFrom(copyMode == rcmAllCells, rowOffset, &info, range.ToZeroBased(), *drawing, colOffset);
    ArrangeCopiedCharts(charts.Copies, &info);
}

} // namespace sheet
