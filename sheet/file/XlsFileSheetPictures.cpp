// The pictures of the active sheet that are not objects on its grid: the background picture (the
// sheet's BITMAP record) and the pictures of its page headers and footers, which live in the
// sheet's second drawing and are found there by the name of their slot.
#include "sheet/file/XlsFile.h"

#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/workbook/records/BackgroundPicture.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/images/ImageData.h"

namespace sheet {

// Header and footer pictures are looked up in the sheet's header drawing by page kind and section,
// while the background is a single record of the sheet. Reading does not create the drawing;
// storing a picture makes it on demand. Null picture bytes ask the setters to remove what is
// there.
bool TXlsFile::HeaderFooterImage(int pageKind, int section, int &imageType, TBytes &data) {
    RequireActiveSheet();
    const TDrawing *drawing = ActiveModel().HeaderDrawing();
    // The picture and its type are collected in locals, so imageType and data keep their old
    // values when the result is false.
    TMemoryStream picture;
    int type = xitUnknown;
    if (!drawing || !drawing->GetHeaderImage(pageKind, section, picture, type))
        return false;
    imageType = type;
    data = picture.Data();
    return true;
}

std::shared_ptr<THeaderOrFooterImageProperties> TXlsFile::HeaderFooterImageProperties(int pageKind, int section) {
    RequireActiveSheet();
    const TDrawing *drawing = ActiveModel().HeaderDrawing();
    return drawing ? drawing->GetHeaderImageProperties(pageKind, section) : nullptr;
}

void TXlsFile::SetHeaderFooterImage(int pageKind, int section,
                                    std::shared_ptr<THeaderOrFooterImageProperties> properties, int imageType,
                                    const TBytes *data) {
    RequireActiveSheet();
    TSheet &sheet = ActiveModel();
    // Deleting needs an existing drawing; without one there is nothing to remove and none is
    // created.
    if (!data) {
        if (TDrawing *drawing = sheet.HeaderDrawing())
            drawing->DeleteHeaderImage(pageKind, section);
        return;
    }
    // The bytes are prepared before the workbook is marked changed and the drawing created, so a
    // failure here leaves the sheet as it was.
    const TBytes bytes = StorablePicture(*data, imageType);
    Changed();
    TDrawing &drawing = sheet.EnsuredHeaderDrawing();
    drawing.EnsureRoot();
    drawing.SetHeaderImage(pageKind, section, properties ? properties->Anchor : THeaderOrFooterAnchor(), imageType,
                           bytes, properties.get());
}

// The image type argument is ignored: the type is detected from the bytes. Null and empty data
// both clear the background.
void TXlsFile::SetSheetBackground(const TBytes *data, int) {
    RequireActiveSheet();
    Changed();
    if (!data || data->empty()) {
        ActiveModel().SetBackgroundPicture(nullptr);
        return;
    }
    ActiveModel().SetBackgroundPicture(TBgPicRecord::Create(DetectImageType(*data), *data));
}

TBytes TXlsFile::SheetBackground(int &imageType) {
    RequireActiveSheet();
    // Reset first, so that every empty result comes with an unknown type.
    imageType = xitUnknown;
    const auto *record = dynamic_cast<const TBgPicRecord *>(ActiveModel().SingleRecord(ssBackgroundPicture));
    if (!record)
        return {};
    int type = xitUnknown;
    TBytes picture = record->GetPicture(type);
    // A record without bytes or with an unrecognised type counts as no background.
    if (picture.empty() || type == xitUnknown)
        return {};
    imageType = type;
    return picture;
}

} // namespace sheet
