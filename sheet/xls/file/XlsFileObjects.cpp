// Drawing objects and form controls of the active sheet through the workbook API: names, shape
// ids and texts of objects, the linked cells, input ranges and macros of controls, check boxes and
// option buttons with the cells they are tied to, and new controls and shapes. Object indexes and
// anchors are 1-based here and 0-based in the drawing.
#include "sheet/xls/file/XlsFile.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/xls/shapes/MsObj.h"
#include "sheet/xls/shapes/OptRecord.h"
#include "sheet/xls/shapes/SheetDrawing.h"
#include "sheet/xls/workbook/Workbook.h"

namespace sheet {

namespace {

// Reads and changes drawing objects of the active sheet, mostly by turning a 1-based index, with
// or without an object path, into the drawing's 0-based index and handing both on; CheckedObject
// does that step. A check box can have its state in two places, the control and a linked cell:
// CheckboxState lets the cell decide where it can, and SetCheckboxState writes both. New controls
// are added to the drawing first and then finished, where needed, through the same setters.
// Lookups that meet no shape, client data or object record give null or -1 instead of failing.
TMsObj *ObjOf(const TEscherSpContainerRecord *shape) {
    TEscherClientDataRecord *data = shape ? shape->ClientData() : nullptr;
    return data ? data->MsObj() : nullptr;
}

// Answers -1 when the path leads to no shape or the shape has no object record, so callers can
// compare with otCheckBox without a null test.
int ObjTypeOf(const TDrawing &drawing, int object, std::u16string_view path) {
    const TMsObj *obj = ObjOf(drawing.ShapeByPath(object, std::u16string(path)));
    return obj ? obj->ObjType() : -1;
}

// Anchors of a description and of its members, turned 0-based.
void AnchorsToZeroBased(TObjectProperties &p) {
    // Shifted in place, so this must run once per description: a second run would shift the same
    // anchors again.
    if (!p.Anchor.IsNull())
        p.Anchor = p.Anchor.ToZeroBased();
    // Members can have members of their own, hence the recursion; null entries are skipped.
    if (p.Children)
        for (IObjectProperties &child : *p.Children)
            if (child)
                AnchorsToZeroBased(*child);
}

std::u16string RangeText(TXlsFile &file, const TXls3DRange &range) {
    std::u16string text;
    // A Sheet1 of 0 leaves the sheet out altogether. Sheets 2 to 4 give both names joined by a
    // colon, sheets 2 to 2 give the name once.
    if (range.Sheet1 > 0) {
        text = QuoteSheetName(file.SheetNameAt(range.Sheet1));
        if (range.Sheet2 > 0 && range.Sheet2 != range.Sheet1)
            text += u":" + QuoteSheetName(file.SheetNameAt(range.Sheet2));
        text += u"!";
    }
    text += TCellAddress(range.Top, range.Left, true, true).ToString();
    // One cell over several sheets still gets its second corner: A1 on sheets 2 to 4 is written
    // with both corners, A1 on sheet 2 alone with one.
    if (!range.IsOneCell() || range.Sheet1 != range.Sheet2)
        text += u":" + TCellAddress(range.Bottom, range.Right, true, true).ToString();
    return text;
}

} // namespace

// Index 3 becomes 2. The range check also takes the path and can let the index off when there is
// one, so callers pass the path on to the drawing together with the result.
int TXlsFile::CheckedObject(int objectIndex, std::u16string_view objectPath) {
    RequireActiveSheet();
    EnsureInRangeUnlessPath(objectPath, objectIndex, 1, ObjectCount(), zpObjectIndex);
    ActiveDrawing();
    return objectIndex - 1;
}

// Has three outcomes: false when the control has no link, true with sheet 0 when the link text
// cannot be read as a range, and true with a sheet above 0 otherwise. Only in the last case may
// row and col be used. For a link to several cells, the top left one on the first sheet counts.
bool TXlsFile::LinkedCellOf(int object, std::u16string_view objectPath, int &sheet, int &row, int &col) {
    const std::u16string link = ActiveDrawing().GetLinkedCell(this, ActiveSheet(), object, std::u16string(objectPath));
    if (link.empty())
        return false;
    TRangeTextResult r;
    sheet = ParseRangeText(this, link, ActiveSheet(), 1, 1, false, r) ? r.FirstSheet : 0;
    row = r.Top;
    col = r.Left;
    return true;
}

// Does nothing without a link or with one that does not resolve to a sheet, so a setter can call
// it without testing first.
void TXlsFile::WriteLinkedCell(int object, std::u16string_view objectPath, const TCellValue &value) {
    int sheet = 0, row = 0, col = 0;
    if (LinkedCellOf(object, objectPath, sheet, row, col) && sheet > 0)
        WriteCellValueOnSheet(sheet, row, col, -1, value);
}

std::u16string TXlsFile::ObjectNameAt(int objectIndex) {
    return ActiveDrawing().ObjectName(CheckedObject(objectIndex, u""));
}

std::int64_t TXlsFile::ObjectShapeIdAt(int objectIndex) {
    return ActiveDrawing().ObjectShapeId(CheckedObject(objectIndex, u""));
}

std::u16string TXlsFile::FindObjectPath(std::u16string_view objectName) {
    RequireActiveSheet();
    TDrawing *drawing = ActiveModel().Drawing();
    // A sheet without a drawing gives empty text; the search does not create one.
    return drawing ? drawing->FindObjectPathByName(std::u16string(objectName)) : std::u16string();
}

int TXlsFile::ObjectIndexByShapeId(std::int64_t shapeId) {
    RequireActiveSheet();
    const TDrawing *drawing = ActiveModel().Drawing();
    const int object = drawing ? drawing->FindObjectByShapeId(shapeId) : -1;
    // The drawing's object 0 is answered as 1, while -1 remains the answer for an unknown id or a
    // sheet without a drawing.
    return object >= 0 ? object + 1 : -1;
}

void TXlsFile::SetObjectText(int objectIndex, std::u16string_view objectPath, std::u16string text) {
    SetObjectRichText(objectIndex, objectPath, TRichString::Create(std::move(text)));
}

void TXlsFile::SetObjectRichText(int objectIndex, std::u16string_view objectPath, const TRichString &text) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    // A path that leads to no shape is passed over silently, and Changed() is not called then.
    if (TEscherSpContainerRecord *shape = drawing.ShapeByPath(object, std::u16string(objectPath))) {
        drawing.SetShapeText(*shape, text);
        Changed();
    }
}

void TXlsFile::SetObjectName(int objectIndex, std::u16string_view objectPath, std::u16string name) {
    const int object = CheckedObject(objectIndex, objectPath);
    TEscherSpContainerRecord *shape = ActiveDrawing().ShapeByPath(object, std::u16string(objectPath));
    if (TEscherOPTRecord *opt = shape ? shape->Opt : nullptr)
        opt->SetShapeName(name);
}

// Gives the link of ObjectLinkedCellText as an address. A missing link and a text that does not
// parse both give an empty address, and a sheet name the workbook does not know stays upper-cased.
TCellAddress TXlsFile::ObjectFormulaLink(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    const std::u16string link = ActiveDrawing().GetLinkedCell(this, ActiveSheet(), object, std::u16string(objectPath));
    TCellAddress cell;
    if (link.empty() || !cell.TryParse(link))
        return TCellAddress();
    // The parse keeps the sheet upper-cased: the workbook's own spelling goes back in.
    if (!cell.Sheet.empty())
        if (const int sheet = SheetIndexByName(cell.Sheet, false); sheet > 0)
            cell.Sheet = SheetNameAt(sheet);
    return cell;
}

void TXlsFile::SetObjectInputRange(int objectIndex, std::u16string_view objectPath, const TXls3DRange &range) {
    const int object = CheckedObject(objectIndex, objectPath);
    ActiveDrawing().SetInputRange(this, ActiveSheet(), object, std::u16string(objectPath),
                                  range.HasValue ? RangeText(*this, range) : std::u16string());
}

std::u16string TXlsFile::ObjectLinkedCellText(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    return ActiveDrawing().GetLinkedCell(this, ActiveSheet(), object, std::u16string(objectPath));
}

void TXlsFile::SetObjectLinkedCellFormula(int objectIndex, std::u16string_view objectPath,
                                          std::u16string_view formulaText) {
    const int object = CheckedObject(objectIndex, objectPath);
    ActiveDrawing().SetLinkedCell(this, ActiveSheet(), object, std::u16string(objectPath), std::u16string(formulaText));
}

std::u16string TXlsFile::ObjectMacro(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    return ActiveDrawing().GetMacro(this, ActiveSheet(), object, std::u16string(objectPath));
}

void TXlsFile::SetObjectMacro(int objectIndex, std::u16string_view objectPath, std::u16string_view macroName) {
    const int object = CheckedObject(objectIndex, objectPath);
    // Run becomes =Run. An empty name stays empty, since a lone equals sign would not be a
    // formula.
    const std::u16string formula = macroName.empty() ? std::u16string() : u"=" + std::u16string(macroName);
    ActiveDrawing().SetMacro(this, ActiveSheet(), object, std::u16string(objectPath), formula);
}

// The linked cell outranks the state stored with the control, which is answered when there is no
// link or when the cell's content does not translate into a state.
int TXlsFile::CheckboxState(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    if (ObjTypeOf(drawing, object, objectPath) != otCheckBox)
        return csUnchecked;
    const int stored = drawing.GetCheckBoxState(object, std::u16string(objectPath));
    int sheet = 0, row = 0, col = 0;
    if (!LinkedCellOf(object, objectPath, sheet, row, col))
        return stored;
    // A link that is there but resolves to no sheet counts as unchecked; the stored state is not
    // used here.
    if (sheet <= 0)
        return csUnchecked;
    int format = 0;
    const TCellValue value = ReadCellOnSheet(sheet, row, col, format).Resolved();
    if (value.IsEmpty())
        return csUnchecked;
    // SetCheckboxState writes the mixed state as #N/A, so that error reads back as mixed. Other
    // errors fall back to the stored state.
    if (value.IsError())
        return value.AsError() == ErrNA ? csMixed : stored;
    if (value.IsBoolean())
        return value.AsBoolean() ? csChecked : csUnchecked;
    // Nonzero means checked: 2.5 and -1 are, 0 is not.
    if (value.IsNumber() || value.IsDateTime())
        return value.Number != 0 ? csChecked : csUnchecked;
    // A text holding a truth value, as the cell would convert it.
    const std::u16string text = StrToUpperInvariant(value.ToString());
    // Upper-casing makes true and True count as well; a text such as yes gives the stored state.
    return text == u"TRUE" ? csChecked : text == u"FALSE" ? csUnchecked : stored;
}

void TXlsFile::SetCheckboxState(int objectIndex, std::u16string_view objectPath, int state) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    if (ObjTypeOf(drawing, object, objectPath) != otCheckBox)
        return;
    // Control and cell are both written. With just the control changed, CheckboxState would go on
    // answering from the old cell value.
    drawing.SetCheckBoxState(object, std::u16string(objectPath), state);
    TCellValue value;
    if (state == csUnchecked || state == csChecked)
        value = TCellValue::FromBoolean(state == csChecked);
    else if (state == csMixed)
        value = TCellValue::FromError(ErrNA);
    WriteLinkedCell(object, objectPath, value);
    Changed();
}

int TXlsFile::AddCheckbox(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text, int state,
                          const TCellAddress &linkedCell) {
    // Tested before a drawing is asked for, so a null anchor adds nothing to the sheet.
    if (anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    RequireActiveSheet();
    TDrawing &drawing = ActiveModel().EnsuredDrawing();
    const int object = drawing.AddFormControl(otCheckBox, anchor.ToZeroBased(), std::u16string(name), text);
    drawing.SetCheckBoxState(object, u"", state);
    if (linkedCell.HasValue()) {
        drawing.SetLinkedCell(this, ActiveSheet(), object, u"", linkedCell.ToString());
        // Takes the 1-based index, so object 0 is passed as 1. It finds the link set just above
        // and writes the state into the cell; without it, the new box would show whatever the cell
        // held before.
        SetCheckboxState(object + 1, u"", state);
    }
    Changed();
    return object + 1;
}

int TXlsFile::AddGroupBox(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text) {
    if (anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    RequireActiveSheet();
    const int object =
        ActiveModel().EnsuredDrawing().AddFormControl(otGroupBox, anchor.ToZeroBased(), std::u16string(name), text);
    Changed();
    // The drawing's 0-based index goes out 1-based, ready to be passed to the other object calls.
    return object + 1;
}

int TXlsFile::AddButton(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text,
                        std::u16string_view macro) {
    if (anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    RequireActiveSheet();
    const int object =
        ActiveModel().EnsuredDrawing().AddFormControl(otButton, anchor.ToZeroBased(), std::u16string(name), text);
    // The button must be in the drawing by now, because SetObjectMacro checks the index against
    // the object count.
    SetObjectMacro(object + 1, u"", macro);
    Changed();
    return object + 1;
}

int TXlsFile::AddLabel(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text) {
    if (anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    RequireActiveSheet();
    const int object =
        ActiveModel().EnsuredDrawing().AddFormControl(otLabel, anchor.ToZeroBased(), std::u16string(name), text);
    Changed();
    return object + 1;
}

int TXlsFile::AddShapeWithProperties(const TObjectProperties &properties) {
    RequireActiveSheet();
    // Refused before a drawing is asked for, so other sheet kinds are left unchanged.
    if (const int kind = ActiveModel().SheetKind(); kind != skWorksheet && kind != skChart)
        return -1;
    // The anchors are shifted in place, so this works on a copy: the caller's description keeps
    // its 1-based anchors and can be used again.
    auto copy = std::dynamic_pointer_cast<TObjectProperties>(properties.DeepCopy());
    AnchorsToZeroBased(*copy);
    TDrawing &drawing = ActiveModel().EnsuredDrawing();
    drawing.AddFromProperties(this, ActiveSheet(), nullptr, *copy);
    Changed();
    // The count after the addition is the 1-based index of the last object.
    return drawing.ObjectCount();
}

} // namespace sheet
