// The sheet's background picture: the picture element of the sheet part, with the image
// relationship and media part the drawing writer adds for it, and the same step in the side
// parts' numbering. Dialog sheets have none.
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

#include "sheet/model/values/SheetKind.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/records/BackgroundPicture.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/xlsx/writer/XlsxRelationshipIds.h"

namespace sheet {

namespace {

const TBgPicRecord *BackgroundRecord(const TSheet &sheet) {
    if (sheet.SheetKind() == skDialog)
        return nullptr;
    return dynamic_cast<const TBgPicRecord *>(sheet.SingleRecord(ssBackgroundPicture));
}

} // namespace

bool TXlsxRecordWriter::HasBackgroundPicture(const TSheet &sheet) {
    return BackgroundRecord(sheet) != nullptr;
}

void TXlsxRecordWriter::WriteBackgroundPicture(TSheet &sheet, int &counter) {
    const TBgPicRecord *record = BackgroundRecord(sheet);
    if (!record)
        return;
    // The number is taken even when nothing is written, as the side parts take it.
    counter = CheckedAdd(counter, 1);
    int type = xitUnknown;
    const TBytes bytes = record->GetPicture(type);
    if (type < xitEmf || type >= xitUnknown || bytes.empty())
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"picture");
    w.WriteAttrRelId(u"id", counter);
    FDrawing->AddImageRelationship(ImageContentType(type), counter, false, &bytes, -1);
    w.CloseElement();
}

} // namespace sheet
