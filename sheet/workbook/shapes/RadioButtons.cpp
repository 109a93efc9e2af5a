// Option-button groups from rings of object ids and from the group boxes around the buttons.
#include "sheet/workbook/shapes/RadioButtons.h"

#include <algorithm>

#include "sheet/workbook/shapes/ClientAnchors.h"

namespace sheet {

namespace {

// Sorts option buttons into groups and keeps the ring of next ids, the first-in-group mark and the
// linked cell in step with them. Controls are filed as they come, in Pending or Loose, and get a
// group only when ResolveGroups runs: first along the stored rings, then by position. Groups[0] is
// the sheet's own group and must stay there, as the searches for boxes start at index 1. The
// entries of ByButton share their button list with Groups, so a change made through one is seen
// through the other.
TMsObj *ObjOf(const TEscherClientDataRecord *r) { return r ? r->MsObj() : nullptr; }

// A record without an object gets -1, which AddControl and RemoveControl pass over.
int TypeOf(const TEscherClientDataRecord *r) {
    const TMsObj *o = ObjOf(r);
    return o ? o->ObjType() : -1;
}

bool RemoveLast(std::vector<TEscherClientDataRecord *> &list, const TEscherClientDataRecord *r) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it == r) {
            // A reverse iterator's base() lies one past its element, so the step forward is needed
            // to erase the element itself: for the last one it gives end() - 1.
            list.erase(std::next(it).base());
            return true;
        }
    return false;
}

} // namespace

TClientAnchor ShapeCellAnchor(const TEscherRecord *record) {
    const TEscherRecord *top = record ? record->TopLevelAncestor() : nullptr;
    auto *c = top && top->HoldsChildren() ? static_cast<const TEscherContainerRecord *>(top) : nullptr;
    // When the outermost record is a group, its first child shape carries the anchor. A button
    // inside a shape group is therefore placed by where the whole group lies.
    if (c && c->Id == EscherSpgrContainerId && c->Children.ItemCount() > 0 && c->Children.ItemAt(0)->HoldsChildren())
        c = static_cast<const TEscherContainerRecord *>(c->Children.ItemAt(0));
    auto *image = dynamic_cast<const TEscherImageAnchorRecord *>(ClientAnchorOf(c));
    return image && image->IsComplete() ? image->ToClientAnchor() : TClientAnchor::Null();
}

// With regroup the button goes to Loose, whose members are placed by position alone; without it,
// to Pending, where the stored ring is tried first.
void TRadioButtonCache::AddControl(TEscherClientDataRecord *record, bool regroup) {
    const int type = TypeOf(record);
    if (type == otRadioButton)
        (regroup ? Loose : Pending).push_back(record);
    else if (type == otGroupBox)
        Groups.push_back(TRadioGroupCache{record});
}

void TRadioButtonCache::RemoveControl(TEscherClientDataRecord *record) {
    const int type = TypeOf(record);
    if (type == otRadioButton) {
        if (RemoveLast(Pending, record) || RemoveLast(Loose, record))
            return;
        auto it = ByButton.find(record->ObjId());
        if (it == ByButton.end())
            return;
        // The list is taken before the map entry is erased; the reference stays good because
        // Groups still shares ownership of it.
        std::vector<TEscherClientDataRecord *> &buttons = *it->second.Buttons;
        ByButton.erase(it);
        buttons.erase(std::remove(buttons.begin(), buttons.end(), record), buttons.end());
    } else if (type == otGroupBox) {
        // Runs from the last group down to index 1, so the sheet's own group cannot be removed.
        for (std::size_t g = Groups.size(); g-- > 1;)
            if (Groups[g].GroupBox == record) {
                // Buttons that lose their box wait in Loose and get a new group at the next
                // ResolveGroups.
                for (TEscherClientDataRecord *b : *Groups[g].Buttons) {
                    ByButton.erase(b->ObjId());
                    Loose.push_back(b);
                }
                Groups.erase(Groups.begin() + static_cast<std::ptrdiff_t>(g));
                return;
            }
    }
}

// Rings have to come first: placing by position rewrites next ids, and a ring not yet followed
// would be lost.
void TRadioButtonCache::ResolveGroups() {
    AssignChains();
    AssignPending(Pending);
    AssignPending(Loose);
}

void TRadioButtonCache::AssignChains() {
    std::unordered_map<int, TEscherClientDataRecord *> byId;
    // Going backwards lets the erase below leave the positions still to be visited unchanged.
    for (std::size_t i = Pending.size(); i-- > 0;) {
        TEscherClientDataRecord *b = Pending[i];
        if (!ObjOf(b)->GetFirstInGroup()) {
            // A damaged file may give two buttons one id: the first in the file takes the ring's
            // place and the other is placed by where it lies, so that the file can still be saved.
            byId[b->ObjId()] = b;
        } else {
            // Joining a group makes the start a ring of one; the file's ring is followed from its
            // own next id below and stays as the file has it.
            const int next = ObjOf(b)->GetNextRadioId();
            // Unforced, a start is accepted only by an empty group. A refused one stays in Pending
            // and is placed by AssignPending.
            if (PlaceByPosition(b, false)) {
                ObjOf(b)->SetNextRadioId(next);
                Pending.erase(Pending.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    for (TRadioGroupCache &group : Groups) {
        // One button means that just a start has been placed; groups filled by an earlier run are
        // passed over.
        if (group.Buttons->size() != 1)
            continue;
        TEscherClientDataRecord *current = group.Buttons->front();
        for (;;) {
            const int next = ObjOf(current)->GetNextRadioId();
            // Each member leaves byId when taken, so the walk ends whatever the ids say. For 5, 6,
            // 7 and back to 5, the start 5 is not in byId and the walk stops after 7.
            auto it = next != 0 ? byId.find(next) : byId.end();
            if (it == byId.end())
                break;
            current = it->second;
            byId.erase(it);
            RemoveLast(Pending, current);
            group.Buttons->push_back(current);
            ByButton[current->ObjId()] = group;
        }
    }
}

// Forced placing falls back on the sheet's own group, so no button is left over when the list is
// cleared.
void TRadioButtonCache::AssignPending(std::vector<TEscherClientDataRecord *> &list) {
    for (TEscherClientDataRecord *b : list)
        PlaceByPosition(b, true);
    list.clear();
}

bool TRadioButtonCache::PlaceByPosition(TEscherClientDataRecord *button, bool forced) {
    const TClientAnchor where = ShapeCellAnchor(button);
    // The first box that contains the button wins. A button or box without an anchor matches
    // nothing.
    for (std::size_t g = 1; g < Groups.size(); ++g) {
        if (!forced && !Groups[g].Buttons->empty())
            continue;
        const TClientAnchor box = ShapeCellAnchor(Groups[g].GroupBox);
        if (!where.IsNull() && !box.IsNull() && box.Contains(where)) {
            JoinGroup(button, Groups[g]);
            return true;
        }
    }
    if (!forced && !Groups[0].Buttons->empty())
        return false;
    JoinGroup(button, Groups[0]);
    return true;
}

void TRadioButtonCache::JoinGroup(TEscherClientDataRecord *button, TRadioGroupCache &group) {
    TMsObj *obj = ObjOf(button);
    std::vector<TEscherClientDataRecord *> &buttons = *group.Buttons;
    obj->SetFirstInGroup(buttons.empty());
    if (!buttons.empty()) {
        // Links the previous last button to the new one, so it must run before the push. With 5
        // and 6 in the group and 7 joining, 6 then points to 7 and 7 back to 5.
        ObjOf(buttons.back())->SetNextRadioId(button->ObjId());
        // Only the first button of a group keeps the group's linked cell.
        TBytes link = obj->GetLinkedCellTokens();
        if (!link.empty()) {
            ObjOf(buttons.front())->SetLinkedCellTokens(std::move(link));
            obj->SetLinkedCellTokens({});
        }
    }
    buttons.push_back(button);
    obj->SetNextRadioId(buttons.front()->ObjId());
    ByButton[button->ObjId()] = group;
}

// Groups are resolved before the lookup. The caller receives a copy of the list, which is empty
// when the answer is false.
bool TRadioButtonCache::GroupButtons(const TEscherContainerRecord *shape,
                                     std::vector<TEscherClientDataRecord *> &buttons) {
    buttons.clear();
    auto *c = dynamic_cast<const TEscherSpContainerRecord *>(shape);
    const TEscherClientDataRecord *data = c ? c->ClientData() : nullptr;
    if (!data)
        return false;
    ResolveGroups();
    auto it = ByButton.find(data->ObjId());
    if (it == ByButton.end())
        return false;
    buttons = *it->second.Buttons;
    return true;
}

// Pass resolved as true only when the groups are up to date; a button still waiting would
// otherwise get the link on its own object instead of the group's first.
void TRadioButtonCache::SetGroupLink(TEscherClientDataRecord *record, bool resolved, TBytes tokens) {
    if (!resolved)
        ResolveGroups();
    auto it = record ? ByButton.find(record->ObjId()) : ByButton.end();
    TEscherClientDataRecord *holder =
        it != ByButton.end() && !it->second.Buttons->empty() ? it->second.Buttons->front() : record;
    if (TMsObj *obj = ObjOf(holder))
        obj->SetLinkedCellTokens(std::move(tokens));
}

void TRadioButtonCache::SelectButton(const TRadioGroupCache &group, std::int64_t n) {
    for (std::size_t i = 0; i < group.Buttons->size(); ++i)
        if (TMsObj *obj = ObjOf((*group.Buttons)[i]))
            obj->SetCheckState(static_cast<std::int64_t>(i + 1) == n ? 1 : 0);
}

} // namespace sheet
