/*
 * Merges what a sheet says about one drawing object in several places, and decodes the small texts
 * found there. Legacy shapes are kept in reading order and also by number, both sharing the same
 * objects, so a shape marked as taken is seen as taken through either. Pairing has to follow the
 * reading of shapes and control definitions and come before lookups by control id. A definition
 * then copies its values onto the object in layers, where a later layer overrides an earlier one.
 * Comment boxes and comment texts are kept in separate maps.
 */
#include "sheet/xlsx/loader/LegacyShapeHolders.h"

#include <algorithm>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/drawingml/PictureFills.h"

namespace sheet {

// U+0000, "s" and "1025" give 1025. At least one digit is required, and number stays untouched
// when the result is false.
bool LegacyShapeNumber(const std::u16string &id, int &number) {
    if (id.size() < 3 || id[0] != u'\0' || id[1] != u's')
        return false;
    long long value = 0;
    for (std::size_t i = 2; i < id.size(); ++i) {
        if (id[i] < u'0' || id[i] > u'9')
            return false;
        value = value * 10 + (id[i] - u'0');
        // Checked after each digit, so value cannot overflow however long the id is: 2147483647
        // passes and 2147483648 does not.
        if (value > 0x7FFFFFFF)
            return false;
    }
    number = static_cast<int>(value);
    return true;
}

std::u16string OwnBookMacro(const std::u16string &text) {
    static const std::u16string OwnBook = u"[0]!";
    // A text shorter than the prefix simply compares unequal. "[0]!Macro1" gives "Macro1", while
    // "[1]!Macro1" stays whole.
    return text.compare(0, OwnBook.size(), OwnBook) == 0 ? text.substr(OwnBook.size()) : text;
}

// A null shape is stored and counted as pending too, which keeps positions in step with the order
// of the calls.
void TObjPropLoader::AddShape(const IObjectProperties &shape) {
    FShapes.push_back(shape);
    ++FPendingCount;
    int number;
    if (shape && LegacyShapeNumber(shape->LegacyShapeId, number))
        FById[number] = shape;
}

// The reference points into the vector, so it holds only until the next AddShape.
const IObjectProperties &TObjPropLoader::ShapeAt(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FShapes[static_cast<std::size_t>(index)];
}

bool TObjPropLoader::IsTaken(int index) const {
    const IObjectProperties &shape = ShapeAt(index);
    return shape && shape->Claimed;
}

IObjectProperties TObjPropLoader::TryFindShape(int shapeId) const {
    auto found = FById.find(shapeId);
    return found == FById.end() ? nullptr : found->second;
}

// The entry stays in the index, so the shape can still be found afterwards. The pending count
// drops on every call, so a shape is to be taken once.
void TObjPropLoader::TakeShape(int shapeId) {
    auto found = FById.find(shapeId);
    if (found == FById.end())
        RaiseKeyNotFound();
    --FPendingCount;
    found->second->Claimed = true;
}

bool TObjPropLoader::IndexUnnumberedShape(int shapeId, int objectType) {
    int number;
    for (const IObjectProperties &shape : FShapes) {
        if (!shape || shape->Claimed || shape->ObjectType != objectType ||
            LegacyShapeNumber(shape->LegacyShapeId, number) ||
            std::find(FIndexedUnnumbered.begin(), FIndexedUnnumbered.end(), shape.get()) != FIndexedUnnumbered.end())
            continue;
        // The shape's own id stays unreadable, so this list is what remembers that it is used.
        // With two such shapes of one kind, a second call gets the second shape.
        FIndexedUnnumbered.push_back(shape.get());
        FById[shapeId] = shape;
        return true;
    }
    return false;
}

void TLegacyInfo::PairUnnumberedShapes() {
    // The map runs by ascending id, so the lowest id without a shape gets the first free shape of
    // its kind.
    for (const auto &[id, definition] : ControlDefinitions) {
        if (ObjectLoader.TryFindShape(id))
            continue;
        // A definition without form control properties counts as kind 8, the same number that
        // TControlDefinition::ApplyTo falls back to.
        const int kind = definition->FormControlProperties ? definition->FormControlProperties->ObjectType : 8;
        ObjectLoader.IndexUnnumberedShape(id, kind);
    }
}

void TControlProperties::ApplyTo(TObjectProperties &object) const {
    object.DdeLink = Dde;
    // The object's picture, which stands in for the control; the object's own fill is its shape's.
    if (!ImageData.empty())
        object.TBaseImageProperties::Fill =
            CreateBlipFill(0, false, CreateBlip(bcNone, ImageData, ImagePartName, ImageContentType), {},
                           std::make_unique<TBlipFillStretch>());
    // From here to LinkedCell the values are copied unconditionally, so an empty macro or
    // alternative text clears the object's own.
    object.Locked = Locked;
    object.DefaultSize = DefaultSize;
    object.Print = Print;
    object.Disabled = Disabled;
    object.AutoFill = AutoFill;
    object.AutoLine = AutoLine;
    object.AutoPict = AutoPict;
    object.Macro = Macro;
    object.AltText = AltText;
    object.LinkedCell = LinkedCell;
    if (object.ComboBox)
        object.ComboBox->ListRange = ListFillRange;
    // An anchor only replaces one that the object already has; it never gives one to an object
    // without.
    if (HasAnchor && !object.Anchor.IsNull())
        object.Anchor = Anchor;
}

void TFormControlProperties::ApplyTo(TObjectProperties &object) const {
    if (object.ObjectType == -1)
        object.ObjectType = ObjectType;
    if (!object.TextProperties)
        object.TextProperties = std::make_shared<TObjectTextProperties>();
    // Has to come before the reference below, which needs an existing combo box.
    object.EnsureComboBox();
    TComboBoxProperties &list = *object.ComboBox;
    // In these fields -1 means not given, while 0 is a real value: Checked 0 sets the state to 0.
    if (DropLines >= 0)
        list.DropLines = DropLines;
    if (Checked >= 0)
        object.CheckboxState = Checked;
    if (Dx >= 0)
        object.Spin.Dx = Dx;
    if (Page >= 0)
        object.Spin.Page = Page;
    if (Selected >= 0)
        list.Selected = Selected;
    if (Value >= 0)
        object.Spin.Value = Value;
    // Runs after the control properties, so a link formula given here wins over their linked cell.
    if (!LinkFormula.empty())
        object.LinkedCell = LinkFormula;
    if (!RangeFormula.empty())
        list.ListRange = RangeFormula;
    // These have no mark for not given, so their defaults overwrite the object too, such as an
    // increment of 1.
    object.Spin.Increment = Increment;
    object.TextProperties->LockText = LockText;
    object.Spin.Max = Max;
    object.Spin.Min = Min;
    list.MultiSelection = MultiSelection;
    object.Shaded3D = ThreeD;
    list.SelectionType = SelectionType;
    if (Horizontal)
        object.Spin.Horizontal = true;
}

void TControlDefinition::ApplyTo(TObjectProperties &object) const {
    if (!Name.empty())
        object.ShapeName = Name;
    object.EmbeddedParts = Parts;
    if (ControlProperties)
        ControlProperties->ApplyTo(object);
    if (FormControlProperties)
        FormControlProperties->ApplyTo(object);
    else if (object.ObjectType == -1)
        object.ObjectType = 8;
    // The OLE values of a real control are not copied, which leaves the object's own in place.
    if (!IsControl) {
        object.OleProgId = ProgId;
        object.OleLink = Link;
        object.OleUpdate = OleUpdate;
        object.OleAutoLoad = AutoLoad;
        object.OleShowAsIcon = DisplayAsIcon;
    }
}

void TCommentLocator::AddBox(int row, int col, const IObjectProperties &box) {
    FBoxes[{row, col}] = box;
}

IObjectProperties TCommentLocator::TryFindBox(int row, int col) const {
    auto found = FBoxes.find({row, col});
    return found == FBoxes.end() ? nullptr : found->second;
}

const TXlsxCommentInfo *TCommentLocator::TryGetComment(int shapeId) const {
    auto found = FCommentsByShape.find(shapeId);
    // Map nodes do not move, so the pointer survives later additions.
    return found == FCommentsByShape.end() ? nullptr : &found->second;
}

bool TCommentLocator::AddCommentIfAbsent(int shapeId, TXlsxCommentInfo info) {
    return FCommentsByShape.try_emplace(shapeId, std::move(info)).second;
}

// "2, 5" gives five flags with the second and fifth set. An invalid item is skipped and the others
// still count.
std::vector<bool> ParseMultiSelection(const std::u16string &text) {
    std::vector<int> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(u',', start), text.size());
        const std::u16string item = StrTrim(text.substr(start, comma - start));
        int value = 0;
        // Nine digits at most keep the value within an int.
        bool valid = !item.empty() && item.size() <= 9;
        for (char16_t c : item) {
            if (c < u'0' || c > u'9') {
                valid = false;
                break;
            }
            value = value * 10 + (c - u'0');
        }
        if (valid && value > 0)
            items.push_back(value);
        start = comma + 1;
    }
    if (items.empty())
        return {};
    // A list past what a list box can hold names no item.
    const int length = *std::max_element(items.begin(), items.end());
    // "2,40000" gives 32767 flags with only the second set, since the loop below drops numbers
    // past the end.
    std::vector<bool> flags(static_cast<std::size_t>(std::min(length, 32767)));
    for (int item : items)
        if (item <= static_cast<int>(flags.size()))
            flags[static_cast<std::size_t>(item - 1)] = true;
    return flags;
}

int SelectionTypeFromText(const std::u16string &text) {
    const std::u16string lower = StrToLowerInvariant(text);
    return lower == u"multi" ? lstMulti : lower == u"extend" ? lstExtend : lstSingle;
}

} // namespace sheet
