// Option buttons of a sheet drawing in their groups: the buttons inside a group box form its
// group, the others the sheet's own group. A file keeps a group as a ring of next-button object
// ids starting at a first-of-group button; the cache rebuilds the groups from those rings and, for
// buttons that start no ring or were copied, from where they lie, and keeps one linked cell per
// group on its first button.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "sheet/model/shapes/Anchors.h"
#include "sheet/workbook/shapes/ShapeRecords.h"

namespace sheet {

struct TRadioGroupCache {
    TEscherClientDataRecord *GroupBox = nullptr; // nil for the sheet's own group
    std::shared_ptr<std::vector<TEscherClientDataRecord *>> Buttons =
        std::make_shared<std::vector<TEscherClientDataRecord *>>();
};

class TRadioButtonCache : public IClientDataWatcher {
public:
    TRadioButtonCache() { Groups.emplace_back(); }
    void ClientDataAttached(TEscherClientDataRecord *record, bool regroup) override { AddControl(record, regroup); }
    void ClientDataRemoved(TEscherClientDataRecord *record) override { RemoveControl(record); }

    void AddControl(TEscherClientDataRecord *record, bool regroup);
    void RemoveControl(TEscherClientDataRecord *record);
    // Of two ring members with one object id the first in the file joins the ring; the other is
    // placed by where it lies.
    void ResolveGroups();
    // The buttons of the group of the shape's button; false when it is in none.
    bool GroupButtons(const TEscherContainerRecord *shape, std::vector<TEscherClientDataRecord *> &buttons);
    // The linked cell goes on the first button of the record's group, or on the record's own OBJ.
    void SetGroupLink(TEscherClientDataRecord *record, bool resolved, TBytes tokens);
    // Button n (from 1) of the group on, the others off; any other n turns all off.
    static void SelectButton(const TRadioGroupCache &group, std::int64_t n);

    std::vector<TRadioGroupCache> Groups;
    std::unordered_map<int, TRadioGroupCache> ByButton;
    std::vector<TEscherClientDataRecord *> Pending;
    std::vector<TEscherClientDataRecord *> Loose;

private:
    void AssignChains();
    void AssignPending(std::vector<TEscherClientDataRecord *> &list);
    bool PlaceByPosition(TEscherClientDataRecord *button, bool forced);
    void JoinGroup(TEscherClientDataRecord *button, TRadioGroupCache &group);
};

// Where the shape holding record lies: its own cell anchor, or that of its top-level group.
TClientAnchor ShapeCellAnchor(const TEscherRecord *record);

} // namespace sheet
