// The values and formulas of the form controls of a sheet drawing: linked cells, list fill
// ranges, macros and picture links as formula texts on the drawing's sheet, list selections and
// the values and limits of spin controls and scroll bars; all of these and the cell links of text
// boxes follow edits of cells, sheet copies and deleted names.
#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/biff8/FormulaConvertBiff8ToInternal.h"
#include "sheet/formula/biff8/FormulaConvertInternalToBiff8.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/workbook/shapes/SheetDrawing.h"

namespace sheet {

namespace {

// Turns the formulas of drawing controls into BIFF8 token bytes and back, and keeps those bytes in
// step with workbook edits. The getters and setters find an object's OBJ through ObjectObj;
// without one they return an empty or default value or do nothing. The Adjust methods share
// AdjustClientFormulas, which parses a stored token array, lets a callback change the list and
// stores the bytes again if they differ. ShowLinkedTexts and SyncOptionButtons work from the
// cells: they resolve a link to a cell of this workbook and then update the text box or the option
// buttons.
bool LinksCells(int objType) {
    switch (objType) {
    case otCheckBox:
    case otRadioButton:
    case otSpinner:
    case otScrollBar:
    case otListBox:
    case otComboBox:
        return true;
    default:
        return false;
    }
}

// List and combo boxes count here beside spinners and scroll bars, so GetControlValue and the
// scroll properties work on them too. IsScrollKind, used for descriptions, is narrower.
bool Scrolls(int objType) {
    return objType == otSpinner || objType == otScrollBar || objType == otListBox || objType == otComboBox;
}

} // namespace

// The leading equals sign is optional: "A1" and "=A1" give the same tokens. Empty text gives an
// empty array, which ControlFormulaText turns back into empty text.
TBytes ControlFormulaTokens(TExcelFile *workbook, int sheet, const std::u16string &text) {
    if (text.empty())
        return {};
    const std::u16string formula = text.front() == u'=' ? text : u"=" + text;
    std::unique_ptr<TParsedTokenList> list = ParseFormulaText(workbook, sheet, formula);
    TBytes bytes;
    int tokenLength = 0;
    TFormulaConvertInternalToBiff8::Convert(nullptr, *list, TFormulaType::Cell, bytes, tokenLength);
    // An object keeps the tokens alone: links, ranges and macros are references and names, which
    // carry no extra data.
    bytes.resize(static_cast<std::size_t>(tokenLength));
    return bytes;
}

// The name is defined in the workbook before the text is parsed, so that the parser can find it;
// "=Run" is defined as "Run", without the sign. A null workbook skips that step and the text is
// only parsed.
TBytes MacroFormulaTokens(TExcelFile *workbook, int sheet, const std::u16string &text) {
    if (workbook && !text.empty())
        workbook->DefineMacroName(text.front() == u'=' ? std::u16string_view(text).substr(1) : text, sheet);
    return ControlFormulaTokens(workbook, sheet, text);
}

// The text comes back without an equals sign, which ControlFormulaTokens adds again, so a value
// read here can be handed to a setter as it is. Exceptions from ConvertPlain pass through to the
// caller, whereas ChangedFormula catches them.
std::u16string ControlFormulaText(TExcelFile *workbook, int sheet, const TBytes &tokens) {
    if (tokens.empty())
        return {};
    TFormulaConvertBiff8ToInternal reader;
    std::unique_ptr<TParsedTokenList> list =
        reader.ConvertPlain(nullptr, 0, 0, std::span<const std::uint8_t>(tokens.data(), tokens.size()), 0,
                            static_cast<int>(tokens.size()), false, nullptr);
    TFormulaTextOptions options;
    options.Sheet = sheet;
    options.Workbook = workbook;
    options.NoEqualsPrefix = true;
    return list ? FormulaToText(*list, options) : std::u16string();
}

namespace {

// The tokens after change, or as they were when they do not read as a formula.
TBytes ChangedFormula(const TBytes &tokens, const std::function<void(TParsedTokenList &)> &change) {
    if (tokens.empty())
        return tokens;
    TFormulaConvertBiff8ToInternal reader;
    std::unique_ptr<TParsedTokenList> list;
    // One unreadable formula must not stop an insert or a sheet copy halfway through the drawing's
    // objects. Its bytes are returned unchanged, and AdjustClientFormulas then sees no difference
    // and stores nothing. Only the reading is guarded: an exception from change or from the
    // conversion back still leaves this function.
    try {
        list = reader.ConvertPlain(nullptr, -1, -1, std::span<const std::uint8_t>(tokens.data(), tokens.size()), 0,
                                   static_cast<int>(tokens.size()), false, nullptr);
    } catch (const Exception &) {
        return tokens;
    }
    if (!list)
        return tokens;
    change(*list);
    TBytes bytes;
    int tokenLength = 0;
    TFormulaConvertInternalToBiff8::Convert(nullptr, *list, TFormulaType::Cell, bytes, tokenLength);
    bytes.resize(static_cast<std::size_t>(tokenLength));
    return bytes;
}

} // namespace

// A text box has one formula to follow, the cell link of its TXO; other atoms have up to three in
// their OBJ: linked cell, input range and macro. The callback runs once for each formula that is
// present and readable, so it may run several times for one object, or not at all, and must not
// rely on a single call.
void TDrawing::AdjustClientFormulas(const std::function<void(TParsedTokenList &)> &change) {
    auto follow = [&](const TBytes &tokens, const std::function<void(TBytes)> &store) {
        if (tokens.empty())
            return;
        TBytes changed = ChangedFormula(tokens, change);
        // The setters run only when the bytes differ, so an edit that does not touch a formula
        // leaves its object alone.
        if (changed != tokens)
            store(std::move(changed));
    };
    for (TEscherClientDataRecord *atom : FCache.Objects) {
        if (auto *box = dynamic_cast<TEscherClientTextBoxRecord *>(atom)) {
            // The store callback writes straight through LinkFormula, so HasLinkFormula has to be
            // true before it is built.
            if (TTXO *txo = box->Txo(); txo && txo->HasLinkFormula())
                follow(txo->LinkTokens(), [&](TBytes t) { txo->LinkFormula->Tokens = std::move(t); });
            continue;
        }
        TMsObj *obj = atom->MsObj();
        if (!obj)
            continue;
        follow(obj->GetLinkedCellTokens(), [&](TBytes t) { obj->SetLinkedCellTokens(std::move(t)); });
        // The setter takes the control flag together with the tokens, so the object's present flag
        // is read and passed back with the adjusted range.
        follow(obj->GetInputRangeTokens(),
               [&](TBytes t) { obj->SetInputRangeTokens(std::move(t), obj->IsControlFlag()); });
        follow(obj->GetMacroTokens(), [&](TBytes t) { obj->SetMacroFormula(std::move(t)); });
    }
}

void TDrawing::AdjustFormulasForInsert(const TXlsCellRange &block, int rowCount, int colCount,
                                       const TTokenSheetInfo &tokens) {
    // The block arrives with rows and columns counted from 0, while the token manipulator is given
    // them counted from 1: rows 4 to 6 go in as 5 to 7.
    const TXlsCellRange oneBased =
        TXlsCellRange::Create(block.Top + 1, block.Left + 1, block.Bottom + 1, block.Right + 1);
    AdjustClientFormulas([&](TParsedTokenList &list) {
        TTokenManipulator::UpdateTokensForInsert(list, oneBased, -1, -1, rowCount, colCount, 0, 0, tokens, false,
                                                 nullptr);
    });
}

void TDrawing::AdjustFormulasForMove(const TXlsCellRange &area, int destRow, int destCol,
                                     const TTokenSheetInfo &tokens) {
    // Both the area and the destination corner change from 0-based to 1-based: destRow 9 is passed
    // as 10. Shifting only one of the two would put moved references one row and one column off.
    const TXlsCellRange oneBased = TXlsCellRange::Create(area.Top + 1, area.Left + 1, area.Bottom + 1, area.Right + 1);
    AdjustClientFormulas([&](TParsedTokenList &list) {
        TTokenManipulator::UpdateTokensForMove(list, oneBased, -1, -1, destRow + 1, destCol + 1, tokens, nullptr);
    });
}

void TDrawing::AdjustForSheetCopy(const TTokenSheetInfo &tokens) {
    AdjustClientFormulas([&](TParsedTokenList &list) { TTokenManipulator::UpdateTokensForSheetChange(list, tokens); });
}

void TDrawing::AdjustForDeletedNames(IDeletedRanges &ranges) {
    AdjustClientFormulas(
        [&](TParsedTokenList &list) { TTokenManipulator::UpdateTokensForDeletedRanges(list, ranges); });
}

namespace {

// The cell of this workbook that a link formula names, the sheet (1-based) of a link without a
// sheet name the given one; false for a link elsewhere or to no cell.
bool LinkedCellOf(TExcelFile *workbook, int sheet, const TBytes &tokens, TRangeTextResult &cell) {
    if (!workbook)
        return false;
    // A link names its sheet by a reference index of the workbook: its text tells which.
    const std::u16string link = ControlFormulaText(workbook, sheet, tokens);
    // The text is accepted only if it parses as a range, belongs to this workbook and names an
    // existing sheet: with 3 sheets, FirstSheet must be 1, 2 or 3. A null cell.Workbook counts as
    // this workbook. If the link covers several cells, SyncOptionButtons reads the top left one.
    return !link.empty() && ParseRangeText(workbook, link, sheet, 1, 1, false, cell) &&
           (!cell.Workbook || cell.Workbook == workbook) && cell.FirstSheet >= 1 &&
           cell.FirstSheet <= workbook->SheetCount();
}

} // namespace

void TDrawing::ShowLinkedTexts(TExcelFile *workbook, int sheet) {
    for (TEscherClientDataRecord *atom : FCache.Objects) {
        auto *box = dynamic_cast<TEscherClientTextBoxRecord *>(atom);
        if (!box || !box->Txo() || !box->Txo()->HasLinkFormula())
            continue;
        TRangeTextResult cell;
        // A text box whose link leads to no cell of this workbook is passed over and keeps the
        // text it has. With a null workbook that holds for all of them, since LinkedCellOf then
        // returns false.
        if (LinkedCellOf(workbook, sheet, box->Txo()->LinkTokens(), cell))
            box->Txo()->DisplayText(workbook, cell.FirstSheet);
    }
}

// Returns null when the index is out of range, the path leads nowhere, or the shape has no client
// data. A group container is replaced by its first child, the group's own shape, so a group
// answers with its own OBJ and not with a member's. The method is const but the OBJ it returns is
// not, and the setters below change the object through it.
TMsObj *TDrawing::ObjectObj(int index, const std::u16string &path) const {
    if (index < 0 || index >= ObjectCount())
        return nullptr;
    const TEscherContainerRecord *c = FindObjectByPath(index, path);
    if (c && c->Id == EscherSpgrContainerId && c->Children.ItemCount() > 0)
        c = dynamic_cast<const TEscherContainerRecord *>(c->Children.ItemAt(0));
    auto *shape = dynamic_cast<const TEscherSpContainerRecord *>(c);
    TEscherClientDataRecord *data = shape ? shape->ClientData() : nullptr;
    return data ? data->MsObj() : nullptr;
}

namespace {

// The number a linked cell stands for; false when its value leaves the buttons as they are.
bool LinkedCellNumber(const TCellValue &value, bool dates1904, double &number) {
    constexpr int NotAvailable = 42;
    number = 0;
    switch (value.Kind) {
    // An empty cell leaves number at 0 and still succeeds, so the group is set to selection 0
    // instead of being skipped.
    case cvEmpty:
        return true;
    case cvError:
        // The not-available error acts like an empty cell and gives 0; other errors return false
        // and the buttons keep their state.
        return value.AsError() == NotAvailable;
    case cvNumber:
    case cvBoolean:
        number = value.Number;
        return true;
    case cvDateTime:
        return TryDateTimeToSerial(dates1904, number, value.Number);
    case cvString:
        // Text counts when it reads as a number: "2" works like the number 2, while "abc" leaves
        // the buttons as they are.
        return TryParseNumber(value.RichText.Text, false, number);
    default:
        return false;
    }
}

} // namespace

void TDrawing::SyncOptionButtons(TExcelFile *workbook, int sheet) {
    if (!workbook)
        return;
    // The loop reads FRadios.Groups directly, so the groups have to be resolved before it starts.
    FRadios.ResolveGroups();
    for (const TRadioGroupCache &group : FRadios.Groups) {
        // The first button stands for its group because it holds the shared link. A group without
        // buttons, or whose link names no cell, is skipped.
        const TMsObj *first = group.Buttons->empty() ? nullptr : group.Buttons->front()->MsObj();
        TRangeTextResult cell;
        if (!first || !LinkedCellOf(workbook, sheet, first->GetLinkedCellTokens(), cell))
            continue;
        int format = 0;
        double v = 0;
        if (!LinkedCellNumber(workbook->ReadCellOnSheet(cell.FirstSheet, cell.Top, cell.Left, format).Resolved(),
                              workbook->Dates1904(), v))
            continue;
        // The value is cut to a whole number, so 2.9 selects 2 and 0.5 gives 0. Negative values,
        // NaN and anything from 2147483647 up give 0 as well. The range is tested before the cast
        // because converting a double that does not fit the integer type is undefined behaviour.
        TRadioButtonCache::SelectButton(group, v > 0 && v < 2147483647.0 ? static_cast<std::int64_t>(v) : 0);
    }
}

std::u16string TDrawing::GetLinkedCell(TExcelFile *workbook, int sheet, int index, const std::u16string &path) {
    TMsObj *obj = ObjectObj(index, path);
    if (!obj)
        return {};
    if (obj->ObjType() == otRadioButton) {
        // The group shares the link its first button holds.
        std::vector<TEscherClientDataRecord *> buttons;
        const TEscherContainerRecord *c = FindObjectByPath(index, path);
        // If no group is found, obj stays the button itself and its own link is read.
        if (FRadios.GroupButtons(c, buttons) && !buttons.empty() && buttons.front()->MsObj())
            obj = buttons.front()->MsObj();
    }
    return ControlFormulaText(workbook, sheet, obj->GetLinkedCellTokens());
}

void TDrawing::SetLinkedCell(TExcelFile *workbook, int sheet, int index, const std::u16string &path,
                             const std::u16string &formula) {
    TMsObj *obj = ObjectObj(index, path);
    // Objects outside the linking kinds are accepted only if they already hold a link. A linked
    // picture can thus be pointed at another cell, but a plain shape cannot be given its first
    // link here.
    if (!obj || (!LinksCells(obj->ObjType()) && obj->GetLinkedCellTokens().empty()))
        return;
    TBytes tokens = ControlFormulaTokens(workbook, sheet, formula);
    if (obj->ObjType() == otRadioButton) {
        const auto *c = dynamic_cast<const TEscherSpContainerRecord *>(FindObjectByPath(index, path));
        // An option button's link is set for its whole group, matching GetLinkedCell, which reads
        // it from the first button. The tokens are moved away only on the path that returns, so
        // they are still intact for the setter below when no client data is found.
        if (TEscherClientDataRecord *data = c ? c->ClientData() : nullptr) {
            FRadios.SetGroupLink(data, false, std::move(tokens));
            return;
        }
    }
    obj->SetLinkedCellTokens(std::move(tokens));
}

std::u16string TDrawing::GetInputRange(TExcelFile *workbook, int sheet, int index, const std::u16string &path) const {
    const TMsObj *obj = ObjectObj(index, path);
    return obj ? ControlFormulaText(workbook, sheet, obj->GetInputRangeTokens()) : std::u16string();
}

void TDrawing::SetInputRange(TExcelFile *workbook, int sheet, int index, const std::u16string &path,
                             const std::u16string &formula) {
    TMsObj *obj = ObjectObj(index, path);
    if (!obj)
        return;
    const int type = obj->ObjType();
    const bool embedded = obj->IsControlFlag();
    // List boxes, combo boxes and objects with the control flag take a range at any time; other
    // kinds only when they already have one to replace.
    if (type != otListBox && type != otComboBox && !embedded && obj->GetInputRangeTokens().empty())
        return;
    obj->SetInputRangeTokens(ControlFormulaTokens(workbook, sheet, formula), embedded);
}

std::u16string TDrawing::GetMacro(TExcelFile *workbook, int sheet, int index, const std::u16string &path) const {
    const TMsObj *obj = ObjectObj(index, path);
    return obj ? ControlFormulaText(workbook, sheet, obj->GetMacroTokens()) : std::u16string();
}

void TDrawing::SetMacro(TExcelFile *workbook, int sheet, int index, const std::u16string &path,
                        const std::u16string &formula) {
    if (TMsObj *obj = ObjectObj(index, path))
        obj->SetMacroFormula(ControlFormulaTokens(workbook, sheet, formula));
}

std::u16string TDrawing::GetPictureLinkFormula(TExcelFile *workbook, int sheet, int index,
                                               const std::u16string &path) const {
    const TMsObj *obj = ObjectObj(index, path);
    // A linked picture keeps its source in the same slot that controls use for their linked cell,
    // so both the type and the linked flag are checked before those tokens are read as a picture
    // link.
    if (!obj || obj->ObjType() != otPicture || !obj->IsLinkedPicture())
        return {};
    return ControlFormulaText(workbook, sheet, obj->GetLinkedCellTokens());
}

int TDrawing::GetSelection(int index, const std::u16string &path) const {
    const TMsObj *obj = ObjectObj(index, path);
    // A missing object and one that is not a list both give 0, so the result alone does not tell
    // whether the object is a list.
    return obj && (obj->ObjType() == otListBox || obj->ObjType() == otComboBox) ? obj->GetSelectedItem() : 0;
}

void TDrawing::SetSelection(int index, const std::u16string &path, int item) {
    TMsObj *obj = ObjectObj(index, path);
    if (obj && (obj->ObjType() == otListBox || obj->ObjType() == otComboBox))
        obj->SetSelectedItem(item);
}

int TDrawing::GetControlValue(int index, const std::u16string &path) const {
    const TMsObj *obj = ObjectObj(index, path);
    return obj && Scrolls(obj->ObjType()) ? obj->GetScrollValue() : 0;
}

void TDrawing::SetControlValue(int index, const std::u16string &path, int value) {
    TMsObj *obj = ObjectObj(index, path);
    if (obj && Scrolls(obj->ObjType()))
        obj->SetScrollValue(value);
}

TSpinProperties TDrawing::GetScrollProperties(int index, const std::u16string &path) const {
    const TMsObj *obj = ObjectObj(index, path);
    // Default-constructed properties stand for a missing object or a kind that does not scroll; no
    // error is raised.
    return obj && Scrolls(obj->ObjType()) ? obj->GetSpinProperties() : TSpinProperties();
}

void TDrawing::SetScrollProperties(int index, const std::u16string &path, const TSpinProperties &properties) {
    TMsObj *obj = ObjectObj(index, path);
    if (obj && Scrolls(obj->ObjType()))
        obj->SetSpinProperties(properties);
}

} // namespace sheet
