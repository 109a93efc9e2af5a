// Fixed names of the drawing writer: image content types and media names, colour scheme slots,
// default shape names, and which drawing objects a drawing part holds at all.
#include "sheet/model/values/ColorMath.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/storage/package/PartNames.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Decides which drawing objects are written and supplies the fixed strings they are written with.
// Objects are sorted by their numeric ObjectType, and the form control test feeds
// NeedsCompatibilityId, which in turn changes the default name of an object.
// ShouldWriteDrawingObject is the filter the part writer asks before it wraps, anchors or fills an
// object. The image functions build on each other, from content type to extension to media file
// name.
bool IsFormControlType(int type) {
    switch (type) {
    case 7:
    case 11:
    case 12:
    case 14:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        return true;
    default:
        return false;
    }
}

} // namespace

// A built-in drop-down of type 20 does not count as a control, so it gets no compatibility id on
// that ground; ShouldWriteDrawingObject leaves it out as well.
bool TXlsxDrawingObject::IsFormControl() const {
    return IsFormControlType(ObjectType) && !(ObjectType == 20 && IsBuiltInDropDown);
}

bool TXlsxDrawingObject::NeedsCompatibilityId() const {
    return IsActiveX || IsFormControl() || IsOle;
}

bool ShouldWriteDrawingObject(int sheetKind, const TXlsxDrawingObject &object, bool strict) {
    if (!object.HasClientData)
        return false;
    switch (object.ObjectType) {
    case 0:
        return true;
    case 5:
        return object.Chart != nullptr;
    case 8:
        // A picture needs option 0x0104. An ActiveX control also needs its kept parts and a shape
        // id of 0 or more, so the default id of -1 keeps it out.
        return object.HasPictureOptions() && (!object.IsActiveX || (object.ActiveXHasParts && object.ShapeId >= 0));
    case 20:
        return sheetKind == 0 && !object.IsBuiltInDropDown;
    case 25:
        return strict;
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
    case 18:
    case 19:
    case 30:
        return sheetKind == 0 || sheetKind == 1;
    default:
        return false;
    }
}

std::u16string ImageContentType(int pictureKind) {
    static const char16_t *const types[] = {u"image/x-emf", u"image/x-wmf", u"image/jpeg", u"image/png",
                                            u"image/bmp",   u"image/pict",  u"image/tiff", u"image/gif"};
    // The default kind NoPictureKind is 8, so an object without a picture ends in the error and
    // does not index past the table.
    if (pictureKind < 0 || pictureKind > 7)
        RaiseXlsAdapterError(4);
    return types[pictureKind];
}

std::u16string ImageExtension(const std::u16string &contentType) {
    static const std::pair<const char16_t *, const char16_t *> extensions[] = {
        {u"image/bmp", u".bmp"},   {u"image/gif", u".gif"},   {u"image/jpeg", u".jpeg"},
        {u"image/pict", u".pic"},  {u"image/png", u".png"},   {u"image/tiff", u".tiff"},
        {u"image/vnd.ms-photo", u".wdp"}, {u"image/x-emf", u".emf"}, {u"image/x-wmf", u".wmf"}};
    for (const auto &[type, extension] : extensions)
        if (contentType == type)
            return extension;
    // For an unknown type ImageFileName then returns just base and number, such as "image4".
    return u"";
}

// Content type "image/png" with number 3 gives "image3.png"; "image/vnd.ms-photo" with 1 gives
// "hdphoto1.wdp".
std::u16string ImageFileName(const std::u16string &contentType, int number) {
    const std::u16string base = contentType == u"image/vnd.ms-photo" ? u"hdphoto" : u"image";
    return base + IntToString(number) + ImageExtension(contentType);
}

std::u16string MediaPartName(const std::u16string &sourcePartName, const std::u16string &fileName) {
    return ResolvePartName(sourcePartName, u"../media/" + fileName);
}

std::u16string ChartDrawingPartName(int number) {
    return u"/xl/drawings/chartdrawing" + IntToString(number) + u".xml";
}

std::u16string ShapeSpid(std::int64_t shapeId) {
    // The leading NUL is built with an explicit count because a literal starting with it would
    // convert to an empty string.
    return std::u16string(1, u'\0') + u"s" + IntToString(shapeId);
}

std::u16string DefaultShapeBaseName(const TXlsxDrawingObject &object) {
    static const char16_t *const names[] = {
        u"Group",    u"Line",     u"Rectangle",    u"Oval",     u"Arc",          u"Chart",     u"Text",
        u"Button",   u"Picture",  u"Polygon",      u"",         u"CheckBox",     u"OptionButton", u"EditBox",
        u"Label",    u"DialogBox", u"Spinner",     u"ScrollBar", u"ListBox",     u"GroupBox",  u"ComboBox",
        u"",         u"",         u"",             u"",         u"Comment",      u"",          u"",
        u"",         u"",         u"MicrosoftOfficeDrawing"};
    // Type 8 is not a form control type, so just ActiveX and OLE objects are named here; other
    // pictures get "Picture" from the table.
    if (object.ObjectType == 8 && object.NeedsCompatibilityId())
        return u"Object";
    if (object.ObjectType == 30)
        return ShapeTypeName(object.ShapeType);
    if (object.ObjectType == -1)
        return u"Undefined";
    if (object.ObjectType < 0 || object.ObjectType > 30)
        return u"";
    return names[object.ObjectType];
}

} // namespace sheet
