/*
 * Keeps the sorted views of points and groups, finds entries by id, and turns point values into
 * display text. The binary searches depend on earlier sorting: SortPointList for points,
 * SortGroupsById for groups. The text functions share an order of precedence in which inspection,
 * alarm and unavailability come before the running state.
 */
#include "building/viewer/model/UnitMas.h"

#include <algorithm>

// Copies everything except ChangeCount, which keeps this group's own value.
void TCGroup1::Assign(const TCGroup1 &other) {
    Name = other.Name;
    ShortName = other.ShortName;
    GroupId = other.GroupId;
    Icon = other.Icon;
    Delay1 = other.Delay1;
    Delay2 = other.Delay2;
    Summary = other.Summary;
    Members = other.Members;
}

void TMGroupManager::Clear() {
    Children.clear();
    Items.clear();
}

TMaster::TMaster() = default;
TMaster::~TMaster() = default;

void SortPointList(TPointList &list) {
    // Ids compare as text, so "10" sorts before "9". PointIndex searches by the same order; the
    // two must change together.
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a->PointId < b->PointId; });
}

// Call again after groups are added, removed or given another GroupId, since the list holds plain
// pointers in id order.
void TMaster::SortGroupsById() {
    GroupsById.clear();
    for (auto &g : ControlGroups)
        GroupsById.push_back(g.get());
    std::stable_sort(GroupsById.begin(), GroupsById.end(),
                     [](const TCGroup1 *a, const TCGroup1 *b) { return a->GroupId < b->GroupId; });
}

void TMaster::LoadKindIcons(std::string_view stream) {
    // The new list is built before the old one is released, so a malformed stream that raises
    // leaves the present icons in place.
    KindIcons = std::make_unique<TBaImageList>(BuildKindIcons(stream));
}

int TMaster::PointIndex(std::string_view id) {
    TPointList &list = GetPointList();
    auto it = std::lower_bound(list.begin(), list.end(), id,
                               [](const auto &p, std::string_view key) { return p->PointId < key; });
    // lower_bound gives the first entry not below id, which may be a different one; the comparison
    // turns that case into -1.
    return it != list.end() && (*it)->PointId == id ? int(it - list.begin()) : -1;
}

TPointInfo1 *TMaster::FindPoint(std::string_view id) {
    int i = PointIndex(id);
    return i < 0 ? nullptr : GetPointList()[size_t(i)].get();
}

// The index refers to GroupsById, not to ControlGroups, whose order may differ.
int TMaster::GroupIndex(std::string_view id) const {
    auto it = std::lower_bound(GroupsById.begin(), GroupsById.end(), id,
                               [](const TCGroup1 *g, std::string_view key) { return g->GroupId < key; });
    return it != GroupsById.end() && (*it)->GroupId == id ? int(it - GroupsById.begin()) : -1;
}

TCGroup1 *TMaster::FindGroup(std::string_view id) const {
    int i = GroupIndex(id);
    return i < 0 ? nullptr : GroupsById[size_t(i)];
}

void KindName(int kind, std::string &text) {
    static const char *const names[] = {"室内機", "全熱交", "室外機", "DIO", "DI", "DO",
                                        "AI",     "AO",     "PI",     "照明", "MV"};
    if (kind >= 0 && kind <= 10)
        text = names[kind];
    else if (kind == 99)
        text = "制御グループ";
}

void PointKindText(const TPointInfo1 &point, std::string &text) {
    text.clear();
    // The table ends at 10. Kind 99, which KindName does know, gives an empty text here.
    if (point.Kind <= 10)
        KindName(point.Kind, text);
}

// The first condition that holds decides: a point under inspection that also has an alarm shows
// "点検中". Kinds 2, 6, 7 and 8 show no state of their own, but their alarm text still appears.
void PointStateText(const TPointInfo1 &p, std::string &text) {
    text.clear();
    if (p.Inspection == 1)
        text = "点検中";
    else if (p.AlarmKind > 0)
        text = p.AlarmText;
    else if (p.Unavailable == 1 || p.Kind == 2 || p.Kind == 6 || p.Kind == 7 || p.Kind == 8)
        return;
    else if (p.Kind == 10)
        text = p.MvStateText;
    else if (p.RunState == 0)
        text = p.OffCaption;
    else if (p.RunState == 1)
        text = p.OnCaption;
}

// Only a running point has a mode text. Modes are compared as whole values, not as bits, so 6
// gives nothing, and the same number differs by kind: 2 is "暖房" for kind 0 and "全熱交" for kind 1.
void PointModeText(const TPointInfo1 &p, std::string &text) {
    text.clear();
    if (p.Inspection == 1 || p.AlarmKind > 0 || p.Unavailable == 1 || p.RunState != 1)
        return;
    if (p.Kind == 0) {
        switch (p.RunMode) {
        case 1: text = "送風"; break;
        case 2: text = "暖房"; break;
        case 4: text = "冷房"; break;
        case 16: text = "温調"; break;
        case 32: text = "換気"; break;
        case 64: text = "ドライ"; break;
        case 256:
        case 512: text = "自動"; break;
        default: break;
        }
    } else if (p.Kind == 1) {
        switch (p.RunMode) {
        case 1: text = "自動"; break;
        case 2: text = "全熱交"; break;
        case 4: text = "普通"; break;
        default: break;
        }
    }
}

bool PointModeApplies(const TPointInfo1 &p) {
    if (p.Inspection == 1 || p.AlarmKind > 0 || p.Unavailable == 1 || p.Kind != 0 || p.RunState != 1)
        return false;
    // Of the modes that have a text for kind 0, this leaves out 1, 32 and 64.
    return p.RunMode == 2 || p.RunMode == 4 || p.RunMode == 16 || p.RunMode == 256 || p.RunMode == 512;
}

std::string RunCountText(const TPointInfo1 &p) {
    return TotalsCountText(p.RunCount);
}

std::string RunHoursText(const TPointInfo1 &p) {
    return TotalsCountText(p.RunHours);
}

std::string TotalsCountText(int32_t value) {
    // Zero is a real count and shows as "0"; negative values, such as the initial -1, show
    // nothing.
    return value >= 0 ? std::to_string(value) : std::string();
}

std::string TotalsLimitText(int32_t value) {
    // Unlike a count, a limit of 0 shows nothing.
    return value > 0 ? std::to_string(value) : std::string();
}
