// Drawing objects and form controls of the active sheet through the workbook API: names, shape
// ids and texts of objects, the linked cells, input ranges and macros of controls, check boxes and
// option buttons with the cells they are tied to, and new controls and shapes. Object indexes and
// anchors are 1-based here and 0-based in the drawing.
#include "sheet/file/XlsFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/formats/html/RichStringHtml.h"
#include "sheet/model/shapes/DrawingRichString.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/TextObject.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/writer/XlsxChartFormats.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Every step may be missing: no shape, a shape without client data, or client data without an
// object record all give null. The result points into the shape's own record, so callers must not
// delete it or keep it after the shape is gone.
TMsObj *ObjOf(const TEscherSpContainerRecord *shape) {
    TEscherClientDataRecord *data = shape ? shape->ClientData() : nullptr;
    return data ? data->MsObj() : nullptr;
}

// A shape that is missing or has no object record gives -1, so the callers' comparisons with a
// control kind fail and they take their "not this control" way out without a null check.
int ObjTypeOf(const TDrawing &drawing, int object, std::u16string_view path) {
    const TMsObj *obj = ObjOf(drawing.ShapeByPath(object, std::u16string(path)));
    return obj ? obj->ObjType() : -1;
}

// Anchors of a description and of its members, turned 0-based.
void AnchorsToZeroBased(TObjectProperties &p) {
    // A null anchor stays null. Shifting it would turn "no anchor" into a position.
    if (!p.Anchor.IsNull())
        p.Anchor = p.Anchor.ToZeroBased();
    // Groups can hold groups, so the walk is recursive, and null entries in the child list are
    // skipped. It changes the description in place, so it must run on a copy and only once.
    if (p.Children)
        for (IObjectProperties &child : *p.Children)
            if (child)
                AnchorsToZeroBased(*child);
}

// Looks through the whole tree, since a connector can sit several groups deep while the outer
// description is no connector itself. The first one found ends the search.
bool HoldsConnector(const TObjectProperties &p) {
    if (p.ShapeOptions && p.ShapeOptions->IsConnector)
        return true;
    if (p.Children)
        for (const IObjectProperties &child : *p.Children)
            if (child && HoldsConnector(*child))
                return true;
    return false;
}

// Builds the text that SetObjectInputRange hands to the drawing as the control's formula. A Sheet1
// of 0 means no sheet prefix, so the text then names cells only. Sheet numbers are 1-based.
std::u16string RangeText(TXlsFile &file, const TXls3DRange &range) {
    std::u16string text;
    if (range.Sheet1 > 0) {
        text = QuoteSheetName(file.SheetNameAt(range.Sheet1));
        // The second name is added only for a real span: Sheet1 = 2 and Sheet2 = 2 name one sheet,
        // while 2 and 4 name both ends.
        if (range.Sheet2 > 0 && range.Sheet2 != range.Sheet1)
            text += u":" + QuoteSheetName(file.SheetNameAt(range.Sheet2));
        text += u"!";
    }
    text += TCellAddress(range.Top, range.Left, true, true).ToString();
    // One cell on one sheet is written as a single address. As soon as the two sheet numbers
    // differ, both corners are written, even when they are the same cell.
    if (!range.IsOneCell() || range.Sheet1 != range.Sheet2)
        text += u":" + TCellAddress(range.Bottom, range.Right, true, true).ToString();
    return text;
}

// List boxes and combo boxes keep their single selection the same way, as a 1-based item number in
// the control and in the linked cell, so one pair of methods serves both.
bool IsListKind(int objType) {
    return objType == otListBox || objType == otComboBox;
}

// Spinners and scroll bars share one set of scroll properties and differ here only in kind.
bool IsScrollKind(int objType) {
    return objType == otSpinner || objType == otScrollBar;
}

// A linked cell's value as a whole number for selections and scroll values: empty, #N/A, zero,
// negatives and numbers beyond 32 bits give 0; false for values that are no number.
bool LinkedNumber(const TCellValue &value, int &number) {
    // Set before any test, so the caller gets 0 and not an old number on every path, also when the
    // result is false.
    number = 0;
    // Empty and #N/A count as "nothing chosen" and succeed with 0. Any other error falls through
    // to the next test and fails, which sends the caller back to the value stored in the control.
    if (value.IsEmpty() || (value.IsError() && value.AsError() == ErrNA))
        return true;
    if (!value.IsNumber() && !value.IsDateTime())
        return false;
    // The bounds are tested before the cast, because converting a double that does not fit an int
    // is undefined in C++. The fraction is cut, not rounded: 2.9 gives 2 and 0.5 gives 0.
    if (value.Number > 0 && value.Number < 2147483647.0)
        number = static_cast<int>(value.Number);
    return true;
}

// The items of a list: the cells of its input range, else the lines it keeps data for.
std::size_t ListItemCount(TXlsFile &file, TDrawing &drawing, const TMsObj &obj, int object,
                          std::u16string_view objectPath) {
    const int sheet = file.ActiveSheet();
    const std::u16string range = drawing.GetInputRange(&file, sheet, object, std::u16string(objectPath));
    TRangeTextResult r;
    // With no input range, or one that does not parse to cells, the count comes from the control
    // itself.
    if (range.empty() || !ParseRangeText(&file, range, sheet, 1, 1, false, r))
        return static_cast<std::size_t>(obj.GetListLines());
    // Both ends are included and every column counts: rows 2 to 5 over columns 1 to 2 give 4 * 2 =
    // 8 items.
    return static_cast<std::size_t>(r.Bottom - r.Top + 1) * static_cast<std::size_t>(r.Right - r.Left + 1);
}

} // namespace

// The common entry check of the methods that take an object index: it needs an active sheet,
// checks the 1-based index against the object count and returns it 0-based, so 3 becomes 2. Pass
// the result to the drawing and to the private linked-cell helpers, but pass the original index to
// other public methods, which subtract one themselves.
int TXlsFile::CheckedObject(int objectIndex, std::u16string_view objectPath) {
    RequireActiveSheet();
    EnsureInRangeUnlessPath(objectPath, objectIndex, 1, ObjectCount(), zpObjectIndex);
    ActiveDrawing();
    return objectIndex - 1;
}

// True means that the control has a link text, not that the link leads to a cell. When the text
// does not parse, sheet is 0 and row and col mean nothing, so callers must test sheet > 0 before
// using them. Takes the 0-based index from CheckedObject.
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

// Gives false only for a control without a link, which tells the caller to use the control's
// stored state. A link that leads to no cell counts as an empty cell, so a check box tied to one
// reads as unchecked whatever it has stored.
bool TXlsFile::LinkedValueOf(int object, std::u16string_view objectPath, TCellValue &value) {
    int sheet = 0, row = 0, col = 0;
    if (!LinkedCellOf(object, objectPath, sheet, row, col))
        return false;
    int format = 0;
    value = sheet > 0 ? ReadCellOnSheet(sheet, row, col, format).Resolved() : TCellValue::Empty();
    return true;
}

// Does nothing when there is no link or the link leads to no sheet. It changes the cell only: the
// callers store the new state in the control themselves, so an unlinked control still keeps it.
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

// Reads the drawing through its pointer, so a sheet without one gives an empty path, the same as a
// name that is not found.
std::u16string TXlsFile::FindObjectPath(std::u16string_view objectName) {
    RequireActiveSheet();
    TDrawing *drawing = ActiveModel().Drawing();
    return drawing ? drawing->FindObjectPathByName(std::u16string(objectName)) : std::u16string();
}

// The drawing answers 0-based with a negative for "not found". Only a real index is raised by one,
// because adding one to -1 would give 0 and hide the failure.
int TXlsFile::ObjectIndexByShapeId(std::int64_t shapeId) {
    RequireActiveSheet();
    const TDrawing *drawing = ActiveModel().Drawing();
    const int object = drawing ? drawing->FindObjectByShapeId(shapeId) : -1;
    return object >= 0 ? object + 1 : -1;
}

// The corners are put in order before the shift to 0-based, so a range given from bottom to top
// works too. Without a drawing the caller's list is left as it was.
void TXlsFile::ObjectsInRange(const TXlsCellRange &range, TExcelObjectList &objects) {
    RequireActiveSheet();
    if (const TDrawing *drawing = ActiveModel().Drawing())
        drawing->ObjectsInRange(range.Ordered().ToZeroBased(), objects);
}

// Plain text, HTML and drawing text are each turned into a rich string and end in
// SetObjectRichText, so what must happen on every change of text belongs there.
void TXlsFile::SetObjectText(int objectIndex, std::u16string_view objectPath, std::u16string text) {
    SetObjectRichText(objectIndex, objectPath, TRichString::Create(std::move(text)));
}

void TXlsFile::SetObjectRichText(int objectIndex, std::u16string_view objectPath, const TRichString &text) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    // A path that leads to no shape is passed over silently, and the workbook is then not marked
    // as changed.
    if (TEscherSpContainerRecord *shape = drawing.ShapeByPath(object, std::u16string(objectPath))) {
        // The text as a package gave it gives way to the new one.
        if (shape->Opt)
            shape->Opt->KeptText.reset();
        drawing.SetShapeText(*shape, text);
        Changed();
    }
}

void TXlsFile::SetObjectTextFromHtml(int objectIndex, std::u16string_view objectPath, std::u16string_view html) {
    // Text in the workbook's default font gets no runs and shows in the object's own font.
    SetObjectRichText(objectIndex, objectPath, RichStringFromHtml(html, DefaultFont(), this));
}

// The adapter gives the conversion access to this workbook's fonts. It holds for this call only
// and must outlive the conversion, hence the named local.
void TXlsFile::SetObjectDrawingText(int objectIndex, std::u16string_view objectPath, const TDrawingRichString &text) {
    const TChartTextWorkbook fonts(*this);
    SetObjectRichText(objectIndex, objectPath, ToRichString(text, &fonts, nullptr));
}

void TXlsFile::SetObjectName(int objectIndex, std::u16string_view objectPath, std::u16string name) {
    const int object = CheckedObject(objectIndex, objectPath);
    TEscherSpContainerRecord *shape = ActiveDrawing().ShapeByPath(object, std::u16string(objectPath));
    if (TEscherOPTRecord *opt = shape ? shape->Opt : nullptr)
        opt->SetShapeName(name);
}

// Access for writing: the workbook is marked as changed before the caller has touched anything, so
// do not use this just to read. The reference belongs to the shape and ends with it. A missing
// shape or one without options raises an error, where SetObjectName ignores it.
TEscherOPTRecord &TXlsFile::ObjectOpt(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    TEscherSpContainerRecord *shape = ActiveDrawing().ShapeByPath(object, std::u16string(objectPath));
    if (!shape || !shape->Opt)
        RaiseXlsAdapterError(25);
    Changed();
    return *shape->Opt;
}

void TXlsFile::SetObjectTextProperty(int objectIndex, std::u16string_view objectPath, int propertyId,
                                     std::u16string_view value) {
    const int object = CheckedObject(objectIndex, objectPath);
    ActiveDrawing().SetObjectStringOption(object, std::u16string(objectPath), propertyId, std::u16string(value));
    Changed();
}

// Also the last step of SetObjectShapeOptionFixed, whose negative values arrive here as signed
// numbers and are stored as their 32-bit two's complement pattern.
void TXlsFile::SetObjectIntProperty(int objectIndex, std::u16string_view objectPath, int propertyId,
                                    std::int64_t value) {
    const int object = CheckedObject(objectIndex, objectPath);
    // Option values are 32 bits wide: a wider value keeps its low word.
    ActiveDrawing().SetObjectOption(object, std::u16string(objectPath), propertyId, static_cast<std::uint32_t>(value));
    Changed();
}

void TXlsFile::SetObjectFlagProperty(int objectIndex, std::u16string_view objectPath, int propertyId, int bitIndex,
                                     bool value) {
    const int object = CheckedObject(objectIndex, objectPath);
    ActiveDrawing().SetObjectBoolOption(object, std::u16string(objectPath), propertyId, bitIndex, value);
    Changed();
}

void TXlsFile::SetObjectShapeOptionText(int objectIndex, std::u16string_view objectPath, int optionId,
                                        std::u16string text) {
    SetObjectTextProperty(objectIndex, objectPath, optionId, text);
}

// Takes the value before the option id, the other way round from SetObjectIntProperty. Both are
// integers, so swapped arguments would compile without a word.
void TXlsFile::SetObjectShapeOption(int objectIndex, std::u16string_view objectPath, std::int64_t value, int optionId) {
    SetObjectIntProperty(objectIndex, objectPath, optionId, value);
}

// Stores a fraction as 16.16 fixed point: 1.5 becomes 98304, and -0.25 becomes -16384, which
// SetObjectIntProperty stores as 0xFFFFC000.
void TXlsFile::SetObjectShapeOptionFixed(int objectIndex, std::u16string_view objectPath, double value, int optionId) {
    const double whole = std::trunc(value);
    // Written as a negated "in range" test so that NaN, for which every comparison is false,
    // raises the error too and never reaches the cast below.
    if (!(whole >= INT32_MIN && whole <= INT32_MAX))
        throw EIntOverflow();
    // The value times 65536 in one go: adding a truncated fraction to the whole part would store
    // -0.25 as +0.75.
    SetObjectIntProperty(objectIndex, objectPath, optionId, static_cast<std::int64_t>(std::trunc(value * 65536)));
}

// The bit comes before the option id here, while SetObjectFlagProperty wants the id first and the
// value last. The compiler cannot tell these integers apart.
void TXlsFile::SetObjectShapeOptionBool(int objectIndex, std::u16string_view objectPath, bool value, int bit,
                                        int optionId) {
    SetObjectFlagProperty(objectIndex, objectPath, optionId, bit, value);
}

void TXlsFile::SetObjectShapeOptionRecord(int objectIndex, std::u16string_view objectPath, int optionId,
                                          const TBytes &record) {
    ObjectOpt(objectIndex, objectPath).SetComplex(optionId, &record);
}

// ObjectOpt does the index check, raises the error for a shape without options and marks the
// change, so nothing of that is repeated here.
void TXlsFile::SetObjectHyperlink(int objectIndex, std::u16string_view objectPath, const THyperLink &link) {
    ActiveDrawing().SetShapeHyperlink(ObjectOpt(objectIndex, objectPath), TDrawingHyperlink::FromHyperLink(link));
}

void TXlsFile::DeleteObjectByPath(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    ActiveDrawing().DeleteObjectByPath(object, std::u16string(objectPath));
    Changed();
}

// Gives the link as an address, not as the cell's value. No link, or a text that is no plain cell
// address, gives an address without a value. A sheet name the workbook does not know stays as the
// parse left it.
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
    // A list reads its items from one sheet; the object formula could hold a sheet span, but no
    // control could show it.
    if (range.HasValue && range.Sheet1 > 0 && range.Sheet2 > 0 && range.Sheet1 != range.Sheet2)
        RaiseXlsAdapterError(87, {SheetNameAt(range.Sheet1), SheetNameAt(range.Sheet2)});
    // A range without a value is passed on as an empty text, so the control gets no input range
    // formula.
    ActiveDrawing().SetInputRange(this, ActiveSheet(), object, std::u16string(objectPath),
                                  range.HasValue ? RangeText(*this, range) : std::u16string());
}

// Both corners carry the name of the first sheet, or none when the parse gives no sheet. An empty
// range comes back for a control without an input range and for a text that does not parse.
TCellAddressRange TXlsFile::ObjectInputRange(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    const int sheet = ActiveSheet();
    const std::u16string range = ActiveDrawing().GetInputRange(this, sheet, object, std::u16string(objectPath));
    TRangeTextResult r;
    if (range.empty() || !ParseRangeText(this, range, sheet, 1, 1, false, r))
        return {};
    const std::u16string name = r.FirstSheet > 0 ? SheetNameAt(r.FirstSheet) : std::u16string();
    return {TCellAddress(name, r.Top, r.Left, true, true), TCellAddress(name, r.Bottom, r.Right, true, true)};
}

// The raw link text, for callers that need it also when it does not parse to a cell.
// ObjectFormulaLink gives the same link as an address.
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
    // The macro is stored as a formula that refers to a name: "Refresh" becomes "=Refresh". An
    // empty name gives an empty formula and defines no name.
    const std::u16string formula = macroName.empty() ? std::u16string() : u"=" + std::u16string(macroName);
    // Comes before SetMacro because the formula refers to this name, which has to exist by the
    // time the formula is set.
    if (!macroName.empty())
        DefineMacroName(macroName, FActiveSheet);
    ActiveDrawing().SetMacro(this, ActiveSheet(), object, std::u16string(objectPath), formula);
}

// The linked cell wins over the state stored in the control, so a cell edited after the control
// was set shows at once. The stored state counts only when there is no link or the cell holds
// something that says neither on nor off, such as the text "yes" or an error other than #N/A.
// Other kinds of object read as unchecked.
int TXlsFile::CheckboxState(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    if (ObjTypeOf(drawing, object, objectPath) != otCheckBox)
        return csUnchecked;
    const int stored = drawing.GetCheckBoxState(object, std::u16string(objectPath));
    TCellValue value;
    if (!LinkedValueOf(object, objectPath, value))
        return stored;
    if (value.IsEmpty())
        return csUnchecked;
    if (value.IsError())
        return value.AsError() == ErrNA ? csMixed : stored;
    if (value.IsBoolean())
        return value.AsBoolean() ? csChecked : csUnchecked;
    // Any number but zero is on, negatives and fractions too: 0.5 and -1 both give checked.
    if (value.IsNumber() || value.IsDateTime())
        return value.Number != 0 ? csChecked : csUnchecked;
    // A text holding a truth value, as the cell would convert it.
    const std::u16string text = StrToUpperInvariant(value.ToString());
    return text == u"TRUE" ? csChecked : text == u"FALSE" ? csUnchecked : stored;
}

// Writes the state twice, to the control and to the linked cell. CheckboxState prefers the cell,
// so a change to the control alone would not show on a linked box.
void TXlsFile::SetCheckboxState(int objectIndex, std::u16string_view objectPath, int state) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    if (ObjTypeOf(drawing, object, objectPath) != otCheckBox)
        return;
    drawing.SetCheckBoxState(object, std::u16string(objectPath), state);
    TCellValue value;
    if (state == csUnchecked || state == csChecked)
        value = TCellValue::FromBoolean(state == csChecked);
    else if (state == csMixed)
        value = TCellValue::FromError(ErrNA);
    WriteLinkedCell(object, objectPath, value);
    Changed();
}

// The index from AddControl is 1-based, so the calls on the drawing take object - 1 and the call
// to SetCheckboxState takes object. Without a linked cell the state lives in the control alone.
int TXlsFile::AddCheckbox(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text, int state,
                          const TCellAddress &linkedCell) {
    const int object = AddControl(otCheckBox, anchor, name, text);
    TDrawing &drawing = ActiveDrawing();
    drawing.SetCheckBoxState(object - 1, u"", state);
    if (linkedCell.HasValue()) {
        // The link must be in place before SetCheckboxState runs, as that method finds the cell
        // through it. In the other order the cell would keep its old value, and that value would
        // then decide the state.
        drawing.SetLinkedCell(this, ActiveSheet(), object - 1, u"", linkedCell.ToString());
        SetCheckboxState(object, u"", state);
    }
    return object;
}

// A linked cell holds the number of the chosen button, not a truth value: with 2 in the cell, the
// button whose index is 2 is on and the others are off. Without a link, or with a value that is no
// number, the button's own flag decides.
bool TXlsFile::RadioButtonState(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    if (ObjTypeOf(drawing, object, objectPath) != otRadioButton)
        return false;
    TCellValue value;
    if (!LinkedValueOf(object, objectPath, value))
        return drawing.IsOptionButtonChecked(object, std::u16string(objectPath));
    int selected = 0;
    if (!LinkedNumber(value, selected))
        return drawing.IsOptionButtonChecked(object, std::u16string(objectPath));
    // An empty cell, #N/A, zero and negatives all arrive as 0, which means that no button is on.
    // The test for > 0 keeps 0 from matching an index.
    return selected > 0 && selected == drawing.GetOptionButtonIndex(object, std::u16string(objectPath));
}

void TXlsFile::SetRadioButtonState(int objectIndex, std::u16string_view objectPath, bool selected) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    if (ObjTypeOf(drawing, object, objectPath) != otRadioButton)
        return;
    const std::u16string path(objectPath);
    // Read before SetOptionButton, which changes the very flag being compared.
    const bool was = drawing.IsOptionButtonChecked(object, path);
    const int place = drawing.SetOptionButton(object, path, selected, true);
    // The cell is written only when the flag flips. Switching off a button that is already off
    // must not empty a cell that holds the number of another button.
    if (was != selected)
        WriteLinkedCell(object, objectPath, selected ? TCellValue::FromNumber(place) : TCellValue::Empty());
    Changed();
}

// Writes nothing to the linked cell, since a new button has not been chosen. What the cell already
// holds then decides how RadioButtonState reads it.
int TXlsFile::AddRadioButton(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text,
                             const TCellAddress &linkedCell) {
    const int object = AddControl(otRadioButton, anchor, name, text);
    if (linkedCell.HasValue())
        ActiveDrawing().SetLinkedCell(this, ActiveSheet(), object - 1, u"", linkedCell.ToString());
    return object;
}

// The selection is 1-based, with 0 for none. An empty linked cell therefore reads as no selection
// even when the control has one stored. Only a missing link or a value that is no number falls
// back to the control, and other kinds of object give 0.
int TXlsFile::ComboBoxSelection(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    if (!IsListKind(ObjTypeOf(drawing, object, objectPath)))
        return 0;
    TCellValue value;
    int selection = 0;
    if (LinkedValueOf(object, objectPath, value) && LinkedNumber(value, selection))
        return selection;
    return drawing.GetSelection(object, std::u16string(objectPath));
}

// The control and the cell get the same number, so both sources agree when read. No selection is
// written as 0 and not as an empty cell; ComboBoxSelection reads both as 0.
void TXlsFile::SetComboBoxSelection(int objectIndex, std::u16string_view objectPath, int selection) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    if (!IsListKind(ObjTypeOf(drawing, object, objectPath)))
        return;
    drawing.SetSelection(object, std::u16string(objectPath), selection);
    WriteLinkedCell(object, objectPath, TCellValue::FromNumber(selection));
    Changed();
}

TSpinProperties TXlsFile::SpinProperties(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    TSpinProperties properties = drawing.GetScrollProperties(object, std::u16string(objectPath));
    TCellValue value;
    int current = 0;
    // Only the current value comes from the linked cell; the other properties always come from the
    // control. Objects that do not scroll skip the cell, so a check box's linked TRUE or 1 is not
    // taken for a scroll value.
    if (IsScrollKind(ObjTypeOf(drawing, object, objectPath)) && LinkedValueOf(object, objectPath, value) &&
        LinkedNumber(value, current))
        properties.Value = current;
    return properties;
}

int TXlsFile::ObjectSpinValue(int objectIndex, std::u16string_view objectPath) {
    return SpinProperties(objectIndex, objectPath).Value;
}

void TXlsFile::SetObjectSpinValue(int objectIndex, std::u16string_view objectPath, int value) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    if (!IsScrollKind(ObjTypeOf(drawing, object, objectPath)))
        return;
    // The drawing takes the properties as a whole, so they are read first and put back with only
    // the value replaced. Starting from a fresh set would lose the control's other settings.
    TSpinProperties properties = drawing.GetScrollProperties(object, std::u16string(objectPath));
    properties.Value = value;
    drawing.SetScrollProperties(object, std::u16string(objectPath), properties);
    WriteLinkedCell(object, objectPath, TCellValue::FromNumber(value));
    Changed();
}

void TXlsFile::SetSpinProperties(int objectIndex, std::u16string_view objectPath, const TSpinProperties &properties) {
    const int object = CheckedObject(objectIndex, objectPath);
    ActiveDrawing().SetScrollProperties(object, std::u16string(objectPath), properties);
    Changed();
}

// One flag per item, in list order. A single-selection list builds the flags from its item number,
// which a linked cell can decide; the other kinds take them from the control and do not look at
// the cell. Anything but a list box gives an empty list.
std::vector<bool> TXlsFile::ListBoxSelection(int objectIndex, std::u16string_view objectPath) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    const TMsObj *obj = ObjOf(drawing.ShapeByPath(object, std::u16string(objectPath)));
    if (!obj || obj->ObjType() != otListBox)
        return {};
    std::vector<bool> selected;
    if (obj->GetSelectionType() == lstSingle) {
        const int item = ComboBoxSelection(objectIndex, objectPath);
        // A negative item number would become a huge size in the cast, so it counts as none. Item
        // 3 gives three flags with only the last set, and in a list of five items the padding
        // below adds two more.
        selected.resize(static_cast<std::size_t>(std::max(item, 0)));
        if (item > 0)
            selected[item - 1] = true;
    } else {
        selected = obj->GetMultiSelection();
    }
    const std::size_t items = ListItemCount(*this, drawing, *obj, object, objectPath);
    // Only lengthens the list, with flags that are off. Flags beyond the present item count stay,
    // so the result can be longer than the list.
    if (selected.size() < items)
        selected.resize(items);
    return selected;
}

void TXlsFile::SetListBoxSelection(int objectIndex, std::u16string_view objectPath, const std::vector<bool> &selected) {
    const int object = CheckedObject(objectIndex, objectPath);
    TDrawing &drawing = ActiveDrawing();
    const TMsObj *obj = ObjOf(drawing.ShapeByPath(object, std::u16string(objectPath)));
    if (!obj || obj->ObjType() != otListBox)
        return;
    if (obj->GetSelectionType() == lstSingle) {
        // One item only: the first chosen, none when none is.
        const auto first = std::find(selected.begin(), selected.end(), true);
        // SetComboBoxSelection also writes the linked cell and marks the change. Items count from
        // 1: a first set flag at position 2 gives item 3, and no set flag gives 0. Further set
        // flags are dropped.
        SetComboBoxSelection(objectIndex, objectPath,
                             first == selected.end() ? 0 : static_cast<int>(first - selected.begin()) + 1);
        return;
    }
    // A copy, because the caller's flags are const and may be fewer than the items. Several chosen
    // items do not fit into one number, so this path leaves the linked cell alone.
    std::vector<bool> flags = selected;
    if (const std::size_t items = ListItemCount(*this, drawing, *obj, object, objectPath); flags.size() < items)
        flags.resize(items);
    drawing.SetMultiSelection(object, std::u16string(objectPath), flags);
    Changed();
}

int TXlsFile::AddComboBox(const TClientAnchor &anchor, std::u16string_view name, const TXls3DRange &inputRange,
                          const TCellAddress &linkedCell) {
    const int object = AddControl(otComboBox, anchor, name, TRichString());
    LinkList(object, inputRange, linkedCell);
    return object;
}

int TXlsFile::AddListBox(const TClientAnchor &anchor, std::u16string_view name, int selectionKind,
                         const TXls3DRange &inputRange, const TCellAddress &linkedCell) {
    const int object = AddControl(otListBox, anchor, name, TRichString());
    // The kind of selection is stored in the object record and decides which branch
    // ListBoxSelection and SetListBoxSelection take later.
    if (TMsObj *obj = ObjOf(ActiveDrawing().ShapeByPath(object - 1, u"")))
        obj->SetSelectionType(selectionKind);
    LinkList(object, inputRange, linkedCell);
    return object;
}

int TXlsFile::AddSpinControl(const TClientAnchor &anchor, std::u16string_view name, const TSpinProperties &properties,
                             const TCellAddress &linkedCell) {
    return AddScrollingControl(otSpinner, anchor, name, properties, linkedCell);
}

int TXlsFile::AddScrollBar(const TClientAnchor &anchor, std::u16string_view name, const TSpinProperties &properties,
                           const TCellAddress &linkedCell) {
    return AddScrollingControl(otScrollBar, anchor, name, properties, linkedCell);
}

// The shared start of all new form controls. The null anchor is refused before the sheet is
// touched, so a failed call adds nothing. The drawing is obtained through EnsuredDrawing because
// the sheet may have none yet. The anchor goes in 0-based, and the index comes back 1-based.
int TXlsFile::AddControl(int objType, const TClientAnchor &anchor, std::u16string_view name, const TRichString &text) {
    if (anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    RequireActiveSheet();
    const int object =
        ActiveModel().EnsuredDrawing().AddFormControl(objType, anchor.ToZeroBased(), std::u16string(name), text);
    Changed();
    return object + 1;
}

// Takes the 1-based index, unlike LinkedCellOf and WriteLinkedCell, and works only on objects
// directly on the sheet, as the path is empty.
void TXlsFile::LinkList(int objectIndex, const TXls3DRange &inputRange, const TCellAddress &linkedCell) {
    if (inputRange.HasValue)
        SetObjectInputRange(objectIndex, u"", inputRange);
    if (linkedCell.HasValue()) {
        TDrawing &drawing = ActiveDrawing();
        drawing.SetLinkedCell(this, ActiveSheet(), objectIndex - 1, u"", linkedCell.ToString());
        // The control's own selection is pushed into the newly linked cell. It is read from the
        // drawing and not with ComboBoxSelection, which would already follow the link and return
        // the cell's old content.
        SetComboBoxSelection(objectIndex, u"", drawing.GetSelection(objectIndex - 1, u""));
    }
}

int TXlsFile::AddScrollingControl(int objType, const TClientAnchor &anchor, std::u16string_view name,
                                  const TSpinProperties &properties, const TCellAddress &linkedCell) {
    const int object = AddControl(objType, anchor, name, TRichString());
    TDrawing &drawing = ActiveDrawing();
    // Empty properties leave the new control with the settings AddFormControl gave it.
    if (!properties.IsEmpty()) {
        drawing.SetScrollProperties(object - 1, u"", properties);
        drawing.SetControlValue(object - 1, u"", properties.Value);
    }
    if (linkedCell.HasValue()) {
        drawing.SetLinkedCell(this, ActiveSheet(), object - 1, u"", linkedCell.ToString());
        // As in LinkList, the value comes straight from the control, so the cell takes over the
        // control's value and not the other way round.
        WriteLinkedCell(object - 1, u"", TCellValue::FromNumber(drawing.GetControlValue(object - 1, u"")));
    }
    return object;
}

// The four ordering methods pass an empty path, so they address objects by index alone and cannot
// move a member within its group.
void TXlsFile::SendObjectToBack(int objectIndex) {
    ActiveDrawing().MoveToBottom(CheckedObject(objectIndex, u""));
}

void TXlsFile::BringObjectToFront(int objectIndex) {
    ActiveDrawing().MoveToTop(CheckedObject(objectIndex, u""));
}

void TXlsFile::BringObjectForward(int objectIndex) {
    ActiveDrawing().MoveUp(CheckedObject(objectIndex, u""));
}

void TXlsFile::SendObjectBackward(int objectIndex) {
    ActiveDrawing().MoveDown(CheckedObject(objectIndex, u""));
}

int TXlsFile::AddGroupBox(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text) {
    return AddControl(otGroupBox, anchor, name, text);
}

int TXlsFile::AddButton(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text,
                        std::u16string_view macro) {
    const int object = AddControl(otButton, anchor, name, text);
    // A caption is locked and centred both ways, not turned.
    TEscherSpContainerRecord *shape = ActiveDrawing().ShapeByPath(object - 1, u"");
    // FindChild may find nothing, and the cast of a null pointer is null, so a button without a
    // text box record just skips the caption settings.
    if (auto *box = dynamic_cast<TEscherClientTextBoxRecord *>(shape->FindChild(EscherClientTextboxId))) {
        box->SetTextLocked(true);
        box->SetHAlign(2);
        box->SetVAlign(1);
        box->SetTextRotation(0);
    }
    SetObjectMacro(object, u"", macro);
    return object;
}

int TXlsFile::AddLabel(const TClientAnchor &anchor, std::u16string_view name, const TRichString &text) {
    return AddControl(otLabel, anchor, name, text);
}

// Shapes do not go through AddControl, as they are no form controls, but follow the same steps:
// refuse a null anchor, ensure the drawing, shift to 0-based, mark the change and return a 1-based
// index.
int TXlsFile::AddAutoShapeSimple(int shapeKind, const TClientAnchor &anchor, std::u16string_view name) {
    if (anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    RequireActiveSheet();
    const int object = ActiveModel().EnsuredDrawing().AddAutoShape(shapeKind, anchor.ToZeroBased(),
                                                                   std::u16string(name), TRichString());
    Changed();
    return object + 1;
}

int TXlsFile::AddTextBox(const TClientAnchor &anchor, const TRichString &text) {
    if (anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    RequireActiveSheet();
    const int object = ActiveModel().EnsuredDrawing().AddAutoShape(TextBoxShapeType, anchor.ToZeroBased(), u"", text);
    Changed();
    return object + 1;
}

int TXlsFile::AddShapeWithProperties(const TObjectProperties &properties) {
    RequireActiveSheet();
    // Sheets that are neither worksheets nor charts get no shape, and the caller sees -1 instead
    // of an error. This comes before EnsuredDrawing, so no drawing is made for such a sheet.
    if (const int kind = ActiveModel().SheetKind(); kind != skWorksheet && kind != skChart)
        return -1;
    // The shift to 0-based works in place, so it needs a copy of its own, children included.
    // Otherwise the caller's description would change and be off by one when used again.
    auto copy = std::dynamic_pointer_cast<TObjectProperties>(properties.DeepCopy());
    AnchorsToZeroBased(*copy);
    TDrawing &drawing = ActiveModel().EnsuredDrawing();
    drawing.AddFromProperties(this, ActiveSheet(), nullptr, *copy);
    // Runs after the shape is in the drawing, since the new connector has to be there to be
    // linked. Shapes without connectors skip it.
    if (HoldsConnector(*copy))
        drawing.RelinkConnectorRules();
    Changed();
    // The new object comes last, so the count is also its 1-based index: with four objects before,
    // the result is 5.
    return drawing.ObjectCount();
}

// A parent id of 0 means the sheet itself, so the description must have an anchor here.
int TXlsFile::AddAutoShape(int shapeKind, const TObjectProperties &properties, int row, int col) {
    return AddAutoShapeAt(shapeKind, properties, row, col, 0, 0);
}

int TXlsFile::AddAutoShapeAt(int shapeKind, const TObjectProperties &properties, int row, int col,
                             std::int64_t parentShapeId, int position) {
    RequireActiveSheet();
    if (const int kind = ActiveModel().SheetKind(); kind != skWorksheet && kind != skChart)
        return -1;
    // Required because the shape type is written into the options and the connector flag is read
    // from them further down.
    if (!properties.ShapeOptions)
        RaiseCoreError(170, {u"shapeProperties.ShapeOptions"});
    auto copy = std::dynamic_pointer_cast<TObjectProperties>(properties.DeepCopy());
    // A kind of 0 keeps the type the description already has.
    if (shapeKind != 0)
        copy->ShapeOptions->ShapeType = shapeKind;
    // On the sheet the anchor's first cell goes to (row, col) with its span and offsets; inside a
    // group the description's offset and extent place the shape.
    if (parentShapeId == 0) {
        if (copy->Anchor.IsNull())
            RaiseCoreError(170, {u"shapeProperties.Anchor"});
        TClientAnchor &a = copy->Anchor;
        // The shift is taken before Row1 and Col1 are overwritten, since both ends move by the
        // same amount. An anchor over rows 2 to 5 sent to row 10 has down = 8 and ends at row 13;
        // after the shift to 0-based it is stored as 9 to 12.
        const int down = row - a.Row1, right = col - a.Col1;
        CheckRowCol(row, col);
        // The far corner is checked as well, so a shape that would run over the edge of the sheet
        // raises an error. Both checks come before the drawing is ensured, so a refused shape
        // leaves the sheet as it was.
        CheckRowCol(a.Row2 + down, a.Col2 + right);
        a.Row1 = row;
        a.Col1 = col;
        a.Row2 += down;
        a.Col2 += right;
        a = a.ToZeroBased();
    }
    TDrawing &drawing = ActiveModel().EnsuredDrawing();
    const int object = drawing.AddAutoShapeAt(this, ActiveSheet(), parentShapeId, position, *copy);
    if (copy->ShapeOptions->IsConnector)
        drawing.RelinkConnectorRules();
    Changed();
    return object + 1;
}

} // namespace sheet
