// Sheet drawings: finding objects by index, path, name and shape id, their z-order, and how they
// follow inserted, deleted, moved, cleared and copied cells.
#include <algorithm>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/model/values/ObjectIdList.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Null and childless records both come back as null, so callers need only one check before they
// use Children.
TEscherContainerRecord *AsContainer(TEscherRecord *r) {
    return r && r->HoldsChildren() ? static_cast<TEscherContainerRecord *>(r) : nullptr;
}

// The shape container that speaks for a top container: a group's own first shape.
const TEscherSpContainerRecord *LeadShape(const TEscherContainerRecord *c) {
    // Only the first child of a group is looked at. If that child is not a shape container, the
    // cast gives null and the group has no lead shape, so every caller has to handle null.
    if (!c)
        return nullptr;
    if (c->Id == EscherSpgrContainerId && c->Children.ItemCount() > 0)
        return dynamic_cast<const TEscherSpContainerRecord *>(c->Children.ItemAt(0));
    return dynamic_cast<const TEscherSpContainerRecord *>(c);
}

// The message carries the path as the caller wrote it, not the step at which the search stopped.
[[noreturn]] void RaisePathNotFound(const std::u16string &path) { RaiseXlsAdapterError(58, {path}); }

// Callers do their sums in 64 bits and pass the result through here before it is used or narrowed.
// 2147483647 + 1 arrives as 2147483648 and throws instead of wrapping to a negative row.
std::int64_t Checked32(std::int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX)
        throw EIntOverflow();
    return v;
}

} // namespace

// Takes the first group container directly under the root. Null means either no root or no such
// container, and callers treat both as a drawing without objects.
TEscherContainerRecord *TDrawing::Patriarch() const {
    TEscherContainerRecord *root = Root();
    if (!root)
        return nullptr;
    for (int i = 0; i < root->Children.ItemCount(); ++i)
        if (root->Children.ItemAt(i)->Id == EscherSpgrContainerId)
            return AsContainer(root->Children.ItemAt(i));
    return nullptr;
}

// For callers that can't go on without the container: they get error 20 instead of a null to
// check.
TEscherContainerRecord *TDrawing::RequirePatriarch() const {
    TEscherContainerRecord *p = Patriarch();
    if (!p)
        RaiseXlsAdapterError(20);
    return p;
}

// An object index is a position in FCache.Anchors, and the object itself is the outermost
// container above that anchor. A bad index gives null and does not throw; SwapObjects and
// ObjectShapeId rely on this.
TEscherContainerRecord *TDrawing::TopContainer(int index) const {
    if (index < 0 || index >= ObjectCount())
        return nullptr;
    const TEscherRecord *top = FCache.Anchors[index]->TopLevelAncestor();
    return top ? AsContainer(const_cast<TEscherRecord *>(top)) : nullptr;
}

// Unlike TopContainer this throws on a bad index, so null here means only that the object has no
// lead shape or the shape has no options.
TEscherOPTRecord *TDrawing::OPTOfObject(int index) const {
    if (index < 0 || index >= ObjectCount())
        throw std::out_of_range("Index out of range");
    const TEscherSpContainerRecord *c = LeadShape(TopContainer(index));
    return c ? c->Opt : nullptr;
}

TEscherClientDataRecord *TDrawing::ClientDataOfObject(int index) const {
    if (index < 0 || index >= ObjectCount())
        throw std::out_of_range("Index out of range");
    const TEscherSpContainerRecord *c = LeadShape(TopContainer(index));
    return c ? c->ClientData() : nullptr;
}

std::u16string TDrawing::ObjectName(int index) const {
    const TEscherOPTRecord *opt = OPTOfObject(index);
    return opt ? opt->ShapeName() : std::u16string();
}

// A bad index, a missing lead shape and a lead shape without its Sp record all give -1.
std::int64_t TDrawing::ObjectShapeId(int index) const {
    const TEscherSpContainerRecord *c = LeadShape(TopContainer(index));
    return c && c->Sp ? static_cast<std::int64_t>(c->Sp->GetShapeId()) : -1;
}

// The lowest index wins when several objects have the id. The answer for no match is -2, not -1,
// and a valid index is never negative.
int TDrawing::FindObjectByShapeId(std::int64_t shapeId) const {
    for (int i = 0; i < ObjectCount(); ++i)
        if (ObjectShapeId(i) == shapeId)
            return i;
    return -2;
}

// Only the flag "inside" decides here; the result of GoesWithCopiedCells, which decides about
// copying, is ignored. The walk goes from the top object down, so the list is reversed at the end
// to run upwards. Positions are 1-based: the object at index 0 is added as 1.
void TDrawing::ObjectsInRange(const TXlsCellRange &range, TExcelObjectList &objects) const {
    for (int i = ObjectCount() - 1; i >= 0; --i) {
        bool inside = false;
        FCache.Anchors[i]->GoesWithCopiedCells(false, range.Top, range.Left, range.Bottom, range.Right, inside);
        if (inside)
            objects.Add(i + 1, ObjectShapeId(i));
    }
    objects.Reverse();
}

// Each step is a 0-based position among all child records of the container reached so far, not
// only among shapes. With "1\0" the search goes to child 1 of start and then to child 0 of that.
// An empty path returns start itself. The parameter "whole" serves only the error message.
TEscherContainerRecord *TDrawing::ResolvePath(TEscherContainerRecord *start, std::u16string_view path,
                                              const std::u16string &whole) const {
    TEscherContainerRecord *c = start;
    while (!path.empty()) {
        const std::size_t cut = path.find(u'\\');
        const std::u16string_view step = path.substr(0, cut);
        path = cut == std::u16string_view::npos ? std::u16string_view() : path.substr(cut + 1);
        int i = -1;
        // The test for null sits inside the loop, so a null start raises error 58 only if there is
        // a step to take.
        if (!TryTextToInt(step, i) || !c || i < 0 || i >= c->Children.ItemCount())
            RaisePathNotFound(whole);
        // A step on to a record without children is an error even if it is the last one, so the
        // result of a non-empty path is never null.
        c = AsContainer(c->Children.ItemAt(i));
        if (!c)
            RaisePathNotFound(whole);
    }
    return c;
}

// The path takes one of three forms. A leading backslash makes the first number a 1-based object
// position that replaces index: "\3\1" means child 1 of the object at index 2. A leading @ or |
// looks up a name or id text and ignores index. Anything else is a list of child steps below the
// object at index.
TEscherContainerRecord *TDrawing::FindObjectByPath(int index, const std::u16string &path) const {
    std::u16string_view rest = path;
    if (!rest.empty() && rest[0] == u'\\') {
        rest.remove_prefix(1);
        const std::size_t cut = rest.find(u'\\');
        int n = 0;
        // Text that is no number becomes -2, and "\0" becomes -1. Both fail the range check below,
        // so they end in error 58 like any other bad path.
        index = TryTextToInt(rest.substr(0, cut), n) ? n - 1 : -2;
        rest = cut == std::u16string_view::npos ? std::u16string_view() : rest.substr(cut + 1);
    } else if (!rest.empty() && (rest[0] == u'@' || rest[0] == u'|')) {
        const std::u16string key(rest.substr(1));
        // A name that several shapes share names none of them.
        TEscherOPTRecord *opt = rest[0] == u'@' ? FNames.FindByName(key) : FNames.FindByIdText(key);
        // The parent of the option record is the shape's own container, so a shape inside a group
        // is returned itself and not the group around it.
        TEscherContainerRecord *found = opt ? opt->Parent() : nullptr;
        if (!found)
            RaisePathNotFound(path);
        return found;
    }
    // A bad index raises error 58, but an object without a top container returns null. Callers
    // must be ready for both.
    if (index < 0 || index >= ObjectCount())
        RaisePathNotFound(path);
    TEscherContainerRecord *top = TopContainer(index);
    if (!top)
        return nullptr;
    return ResolvePath(top, rest, path);
}

std::u16string TDrawing::FindObjectPathByName(const std::u16string &name) {
    return FNames.ObjectPathForName(name);
}

std::vector<std::int32_t> TDrawing::GetShapeIdBlocks() { return FNames.CopyClusters(); }

// For a group this is the anchor of its lead shape. An anchor of another kind, or an incomplete
// one, gives the null anchor, which CopyStaysOnSheet takes as having no cells to check.
TClientAnchor TDrawing::GetObjectAnchor(int index, const std::u16string &path) const {
    const TEscherSpContainerRecord *c = LeadShape(FindObjectByPath(index, path));
    const TEscherBaseClientAnchorRecord *a = ClientAnchorOf(c);
    auto *image = dynamic_cast<const TEscherImageAnchorRecord *>(a);
    return image && image->IsComplete() ? image->ToClientAnchor() : TClientAnchor::Null();
}

void TDrawing::SetObjectAnchor(int index, const std::u16string &path, const TClientAnchor &anchor) {
    const TEscherSpContainerRecord *c = LeadShape(FindObjectByPath(index, path));
    // An object whose anchor is of another kind is left as it is, without an error.
    if (auto *image = dynamic_cast<TEscherImageAnchorRecord *>(ClientAnchorOf(c)))
        image->AssignClientAnchor(anchor, FCache.Sheet);
}

// The index is checked before the path is read, so a bad index gives null here where
// FindObjectByPath would raise. A path that can't be resolved still raises error 58. An object of
// another type than objType counts as not found.
TMsObj *TDrawing::ControlOf(int index, const std::u16string &path, int objType) const {
    if (index < 0 || index >= ObjectCount())
        return nullptr;
    const TEscherSpContainerRecord *c = LeadShape(FindObjectByPath(index, path));
    TEscherClientDataRecord *data = c ? c->ClientData() : nullptr;
    TMsObj *obj = data ? data->MsObj() : nullptr;
    return obj && obj->ObjType() == objType ? obj : nullptr;
}

// The answer is 2 when the object is not a check box, so this result alone does not show that one
// was found.
int TDrawing::GetCheckBoxState(int index, const std::u16string &path) const {
    const TMsObj *obj = ControlOf(index, path, otCheckBox);
    return obj ? obj->GetCheckState() : 2;
}

bool TDrawing::SetCheckBoxState(int index, const std::u16string &path, int state) {
    TMsObj *obj = ControlOf(index, path, otCheckBox);
    return obj && obj->SetCheckState(state);
}

TEscherSpContainerRecord *TDrawing::ShapeByPath(int index, const std::u16string &path) const {
    return const_cast<TEscherSpContainerRecord *>(LeadShape(FindObjectByPath(index, path)));
}

bool TDrawing::IsOptionButtonChecked(int index, const std::u16string &path) const {
    const TMsObj *obj = ControlOf(index, path, otRadioButton);
    return obj && obj->GetCheckState() == 1;
}

// Goes from the last object to the first, so that a deletion leaves the indexes still to be
// visited unchanged. The count is tested again on each turn because ClientDataOfObject throws past
// the end, and one deletion may shorten the list by more than one.
void TDrawing::DeleteAutoFilterDropDowns() {
    for (int i = ObjectCount() - 1; i >= 0; --i) {
        const TEscherClientDataRecord *data = i < ObjectCount() ? ClientDataOfObject(i) : nullptr;
        if (data && data->MsObj() && data->MsObj()->IsAutoFilterDropDown())
            DeleteObject(i);
    }
}

// Places are 1-based within the button's group: the third button gives 3. Zero means that no group
// was found or the button is not in it.
int TDrawing::GetOptionButtonIndex(int index, const std::u16string &path) {
    std::vector<TEscherClientDataRecord *> buttons;
    const TEscherContainerRecord *c = LeadShape(FindObjectByPath(index, path));
    if (!FRadios.GroupButtons(c, buttons))
        return 0;
    // The pointer came from LeadShape, so it is a shape container and the downcast holds.
    const TEscherClientDataRecord *mine = static_cast<const TEscherSpContainerRecord *>(c)->ClientData();
    const auto it = std::find(buttons.begin(), buttons.end(), mine);
    return it == buttons.end() ? 0 : static_cast<int>(it - buttons.begin()) + 1;
}

// The place in the group is returned only with updateGroup; without it the result is 0 even though
// the state was set.
int TDrawing::SetOptionButton(int index, const std::u16string &path, bool on, bool updateGroup) {
    const TEscherSpContainerRecord *c = LeadShape(FindObjectByPath(index, path));
    TEscherClientDataRecord *data = c ? c->ClientData() : nullptr;
    TMsObj *obj = data ? data->MsObj() : nullptr;
    if (!obj || obj->ObjType() != otRadioButton)
        return 0;
    obj->SetCheckState(on ? 1 : 0);
    if (!updateGroup)
        return 0;
    const int place = GetOptionButtonIndex(index, path);
    std::vector<TEscherClientDataRecord *> buttons;
    // Switching a button on clears the others of its group. Switching it off touches no other
    // button, so a group may end up with none checked.
    if (on && FRadios.GroupButtons(c, buttons))
        for (TEscherClientDataRecord *b : buttons)
            if (b != data && b->MsObj())
                b->MsObj()->SetCheckState(0);
    return place;
}

// The anchor list gives the object indexes and the child list gives the drawing order, so both
// must be swapped together. Objects with different parents have no common child list and stay put,
// as does everything when either index is bad.
void TDrawing::SwapObjects(int i, int j) {
    TEscherContainerRecord *a = TopContainer(i), *b = TopContainer(j);
    if (!a || !b || a->Parent() != b->Parent())
        return;
    std::swap(FCache.Anchors[i], FCache.Anchors[j]);
    TEscherRecordList &list = a->Parent()->Children;
    list.Swap(list.IndexOf(a), list.IndexOf(b));
}

// Moves by neighbouring swaps, so the other objects keep their order: index 3 of A B C D gives D A
// B C after three swaps. One direct swap with index 0 would give D B C A.
void TDrawing::MoveToBottom(int index) {
    for (int k = index; k > 0 && k < ObjectCount(); --k)
        SwapObjects(k, k - 1);
}

void TDrawing::MoveToTop(int index) {
    for (int k = index; k >= 0 && k < ObjectCount() - 1; ++k)
        SwapObjects(k, k + 1);
}

// For the lowest object this asks for index -1, which SwapObjects ignores.
void TDrawing::MoveDown(int index) { SwapObjects(index, index - 1); }

void TDrawing::MoveUp(int index) { SwapObjects(index, index + 1); }

// The parent's child list holds the record, so treat top as gone after this call. Null or a
// container without a parent changes nothing.
void TDrawing::DeleteTop(TEscherContainerRecord *top) {
    if (top && top->Parent())
        top->Parent()->Children.Remove(top);
}

void TDrawing::DeleteObject(int index) { DeleteTop(TopContainer(index)); }

// The path may lead to a shape inside a group, and then only that shape is removed. DeleteObject
// takes the whole top container.
void TDrawing::DeleteObjectByPath(int index, const std::u16string &path) {
    TEscherContainerRecord *c = FindObjectByPath(index, path);
    if (!c)
        RaisePathNotFound(path);
    DeleteTop(c);
}

// ReapplyPlacements is the counterpart and must visit the same anchors. If the test for notes
// changes here, change it there too.
void TDrawing::RememberPlacements() {
    if (!Patriarch())
        return;
    for (int i = ObjectCount() - 1; i >= 0; --i)
        if (!FCache.Anchors[i]->BelongsToNote())
            FCache.Anchors[i]->RememberPlacement(FCache.Sheet);
}

void TDrawing::ReapplyPlacements() {
    if (!Patriarch())
        return;
    for (int i = ObjectCount() - 1; i >= 0; --i)
        if (!FCache.Anchors[i]->BelongsToNote())
            FCache.Anchors[i]->ReapplyPlacement(FCache.Sheet);
}

// With a sheetInfo that names two different sheets nothing is shifted. Without one the shift
// always runs. Negative counts close a gap, as DeleteCells uses them.
void TDrawing::ShiftForInsertedCells(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo,
                                     int colCount) {
    if (sheetInfo && sheetInfo->SourceIndex != sheetInfo->DestIndex)
        return;
    // A copy of the list: placing an anchor never adds or removes one.
    const std::vector<TEscherBaseClientAnchorRecord *> anchors = FCache.Anchors;
    for (TEscherBaseClientAnchorRecord *a : anchors)
        a->ShiftForInsert(range, rowCount, false, sheetInfo, colCount);
}

// GoesWithDeletedCells takes top, bottom, left, right, while GoesWithCopiedCells takes top, left,
// bottom, right. All are plain numbers, so mixing up the two orders would be easy to miss.
void TDrawing::ClearCells(const TXlsCellRange &range) {
    for (int i = ObjectCount() - 1; i >= 0; --i)
        if (i < ObjectCount() &&
            FCache.Anchors[i]->GoesWithDeletedCells(range.Top, range.Bottom, range.Left, range.Right))
            DeleteObject(i);
}

// Clearing comes first. After the shift, objects from beyond the range would lie in it and be
// deleted as well.
void TDrawing::DeleteCells(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount) {
    ClearCells(range);
    ShiftForInsertedCells(range, -rowCount, sheetInfo, -colCount);
}

// Moving rows 2 to 4 to row 10 gives a row offset of 8 and a destination of rows 10 to 12.
void TDrawing::MoveCells(const TXlsCellRange &source, int destRow, TSheetInfo *sheetInfo, int destCol) {
    const std::int64_t rowOffset = Checked32(std::int64_t(destRow) - source.Top);
    const std::int64_t colOffset = Checked32(std::int64_t(destCol) - source.Left);
    const int destBottom = static_cast<int>(Checked32(std::int64_t(destRow) + source.RowCount() - 1));
    const int destRight = static_cast<int>(Checked32(std::int64_t(destCol) + source.ColCount() - 1));
    // Both lists are filled before anything moves, so an object that arrives in the destination is
    // not taken for one that was there before. Objects that move are never listed as covered, even
    // where source and destination overlap. Pointers are kept because indexes change with
    // deletions.
    std::vector<TEscherBaseClientAnchorRecord *> moving, covered;
    for (int i = ObjectCount() - 1; i >= 0; --i) {
        TEscherBaseClientAnchorRecord *a = FCache.Anchors[i];
        bool inside = false;
        if (a->GoesWithCopiedCells(false, source.Top, source.Left, source.Bottom, source.Right, inside))
            moving.push_back(a);
        else if (a->GoesWithDeletedCells(destRow, destBottom, destCol, destRight))
            covered.push_back(a);
    }
    for (TEscherBaseClientAnchorRecord *a : moving)
        a->OffsetCells(rowOffset, colOffset, sheetInfo);
    for (TEscherBaseClientAnchorRecord *a : covered)
        DeleteTop(AsContainer(const_cast<TEscherRecord *>(a->TopLevelAncestor())));
}

// Both corners must stay within the sheet. An object starting in row 2 with an offset of -3 would
// land in row -1, so it is not copied.
bool TDrawing::CopyStaysOnSheet(int index, std::int64_t rowOffset, std::int64_t colOffset) const {
    const TClientAnchor anchor = GetObjectAnchor(index, u"");
    return anchor.IsNull() || (anchor.Row1 + rowOffset >= 0 && anchor.Row2 + rowOffset <= MaxRowIndex &&
                               anchor.Col1 + colOffset >= 0 && anchor.Col2 + colOffset <= MaxColIndex);
}

// The list must run from the highest index to the lowest, as InsertCellsWithCopies builds it; {4,
// 1} is copied as 1, then 4. An object that would leave the sheet is skipped without an error.
void TDrawing::CopyObjects(const std::vector<int> &objects, std::int64_t rowOffset, std::int64_t colOffset, int copy,
                           TSheetInfo *sheetInfo) {
    TEscherContainerRecord *patriarch = RequirePatriarch();
    // Bottom-most first, so the copies keep the order of their sources. The copies go on top, so
    // the indexes of the sources stay.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        TEscherContainerRecord *top = TopContainer(*it);
        if (!top || !CopyStaysOnSheet(*it, rowOffset, colOffset))
            continue;
        TEscherRecordPtr made = top->CopyForSheet(rowOffset, colOffset, sheetInfo, FGroupCache, &FCache);
        made->SetParent(patriarch);
        // The new shape's id must be read before the copy is handed to the patriarch, because the
        // move leaves "made" empty.
        if (sheetInfo && sheetInfo->CopiedObjects)
            if (const TEscherSpContainerRecord *lead = LeadShape(AsContainer(made.get())); lead && lead->Sp)
                sheetInfo->CopiedObjects->AddToGroup(copy, static_cast<std::int64_t>(lead->Sp->GetShapeId()));
        patriarch->Children.Add(std::move(made));
    }
    // Rules follow only copies told apart by their pass.
    if (FCache.Solver && sheetInfo)
        FCache.Solver->CopyRulesWithShapes(sheetInfo);
}

// Works in three steps: shift the objects for the inserted cells, find those of the source at its
// new place, then copy them once per row pass and column pass.
void TDrawing::InsertCellsWithCopies(bool copyAbsolute, const TXlsCellRange &source, TSheetInfo *sheetInfo,
                                     int copyMode, int colCopies, int rowCopies, int destCol, int destRow,
                                     int insertMode) {
    if (!Root() || FCache.Anchors.empty())
        return;
    const int height = source.RowCount(), width = source.ColCount();
    TXlsCellRange moved = source;
    // Works out where the source lies after the insertion. Rows 2 to 3 with destRow 0 and three
    // row copies move down by 3 * 2 to rows 8 to 9. A source that starts above destRow keeps its
    // rows.
    if (source.Top >= destRow) {
        moved.Top = static_cast<int>(Checked32(std::int64_t(moved.Top) + std::int64_t(rowCopies) * height));
        moved.Bottom = static_cast<int>(Checked32(std::int64_t(moved.Bottom) + std::int64_t(rowCopies) * height));
    }
    if (source.Left >= destCol) {
        moved.Left = static_cast<int>(Checked32(std::int64_t(moved.Left) + std::int64_t(colCopies) * width));
        moved.Right = static_cast<int>(Checked32(std::int64_t(moved.Right) + std::int64_t(colCopies) * width));
    }
    TXlsCellRange block = source.OffsetForInsertMode(destRow, destCol, insertMode);
    if (insertMode == 3)
        block.Bottom = MaxRowIndex;
    if (insertMode == 2)
        block.Right = MaxColIndex;
    // The search below compares anchors with "moved", so it gives the right objects only after
    // this shift.
    ShiftForInsertedCells(block, rowCopies, sheetInfo, colCopies);
    // Modes 2 and 3 shift objects but copy none. In these cases the caller's list of copied
    // objects is not filled either.
    if (copyMode == 2 || copyMode == 3 || (rowCopies <= 0 && colCopies <= 0))
        return;
    TExcelObjectList *entered = sheetInfo ? sheetInfo->CopiedObjects : nullptr;
    std::vector<int> listed;
    for (int i = ObjectCount() - 1; i >= 0; --i) {
        bool inside = false;
        // The result says whether the object is copied and "inside" whether it is reported to the
        // caller, so an object can be one without the other.
        if (FCache.Anchors[i]->GoesWithCopiedCells(copyAbsolute, moved.Top, moved.Left, moved.Bottom, moved.Right,
                                                   inside) &&
            TopContainer(i))
            listed.push_back(i);
        // Every object of the source, copied or not, so that the caller finds the originals too.
        if (entered && inside)
            entered->Add(i + 1, ObjectShapeId(i));
    }
    if (entered)
        entered->Reverse();
    if (listed.empty())
        return;
    for (int k = 0; k < rowCopies; ++k) {
        // Runs before each pass, the first included, since the rules copied in CopyObjects depend
        // on telling the passes apart.
        if (sheetInfo)
            sheetInfo->EndCopyPass();
        // The offset counts from the shifted source. With destRow 0, height 2 and moved.Top 8, the
        // passes use -8, -6 and -4 and fill rows 0, 2 and 4.
        CopyObjects(listed, Checked32(std::int64_t(destRow) + std::int64_t(k) * height - moved.Top),
                    Checked32(std::int64_t(destCol) - source.Left), k, sheetInfo);
    }
    // Column passes count from 0 again, so the number given to AddToGroup is the pass within its
    // own direction.
    for (int k = 0; k < colCopies; ++k) {
        if (sheetInfo)
            sheetInfo->EndCopyPass();
        CopyObjects(listed, Checked32(std::int64_t(destRow) - source.Top),
                    Checked32(std::int64_t(destCol) + std::int64_t(k) * width - moved.Left), k, sheetInfo);
    }
}

} // namespace sheet
