/*
 * Reaches through a workbook to the records behind a sheet's drawing objects, to read or set their
 * formulas, texts and options. Callers count sheets and objects from 1, while the drawing counts
 * from 0, so each index is lowered by one on the way. Buttons and text boxes are found by type,
 * pictures and shapes by index.
 */
#include "sheet/file/tests/SheetObjectFormulas.h"

#include <gtest/gtest.h>

#include "sheet/file/XlsFile.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// The sheet must already have a drawing, as the pointer is dereferenced unchecked.
TDrawing &DrawingOf(TXlsFile &book, int sheet) {
    return *book.Workbook().Sheets().Item(sheet - 1).Drawing();
}

// The first match wins; objects without client data or an OBJ record are passed over. ADD_FAILURE
// marks the test failed but does not stop it, so the caller goes on with -1.
int ObjectOfType(const TDrawing &drawing, int objType) {
    for (int i = 0; i < drawing.ObjectCount(); ++i)
        if (const TEscherClientDataRecord *data = drawing.ClientDataOfObject(i))
            if (data->MsObj() && data->MsObj()->ObjType() == objType)
                return i;
    ADD_FAILURE() << "no object of type " << objType;
    return -1;
}

// Goes from the shape's container to its client text box and that one's TXO, and throws if a step
// is missing, since a reference cannot stand for "none".
TTXO &TextBox(TXlsFile &book, int sheet) {
    const TDrawing &drawing = DrawingOf(book, sheet);
    auto *shape = dynamic_cast<TEscherSpContainerRecord *>(drawing.TopContainer(ObjectOfType(drawing, otTextBox)));
    auto *box = shape ? dynamic_cast<TEscherClientTextBoxRecord *>(shape->FindChild(EscherClientTextboxId)) : nullptr;
    if (!box || !box->Txo())
        throw std::runtime_error("the text box has no text");
    return *box->Txo();
}

} // namespace

std::u16string ButtonMacro(TXlsFile &book, int sheet) {
    TDrawing &drawing = DrawingOf(book, sheet);
    return drawing.GetMacro(&book, sheet, ObjectOfType(drawing, otButton), u"");
}

std::u16string TextBoxLink(TXlsFile &book, int sheet) {
    const TTXO &text = TextBox(book, sheet);
    return text.HasLinkFormula() ? ControlFormulaText(&book, sheet, text.LinkTokens()) : u"";
}

void SetTextBoxLink(TXlsFile &book, int sheet, const std::u16string &formula) {
    TextBox(book, sheet).SetLinkFormula(ControlFormulaTokens(&book, sheet, formula));
}

std::u16string TextBoxText(TXlsFile &book, int sheet) {
    return TextBox(book, sheet).Text.Text;
}

std::int64_t ShapeOption(TXlsFile &book, int sheet, int objectIndex, int optionId) {
    const TEscherOPTRecord *opt = DrawingOf(book, sheet).OPTOfObject(objectIndex - 1);
    // Widening to 64 bits keeps -1 apart from real values: a stored 0xFFFFFFFF comes back as
    // 4294967295.
    return opt && opt->Has(optionId) ? static_cast<std::int64_t>(opt->GetUInt(optionId, 0)) : -1;
}

std::u16string PictureLink(TXlsFile &book, int sheet, int objectIndex, bool &control) {
    TDrawing &drawing = DrawingOf(book, sheet);
    const TEscherClientDataRecord *data = drawing.ClientDataOfObject(objectIndex - 1);
    control = data && data->MsObj() && data->MsObj()->IsControlFlag();
    return drawing.GetPictureLinkFormula(&book, sheet, objectIndex - 1, u"");
}

} // namespace sheet
