// Where an object of a sheet drawing sits in sheet cells when it lies inside groups: each group
// level places its members by child anchors in the group's own coordinate space.
#include <cmath>

#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"

namespace sheet {

namespace {

// A shape container placed by its child anchor inside a group's coordinate space.
struct TGroupLevel {
    const TEscherChildAnchorRecord *Child;
    const TEscherSpgrRecord *Space;
};

const TEscherChildAnchorRecord *ChildAnchorIn(const TEscherContainerRecord &c) {
    for (int i = 0; i < c.Children.ItemCount(); ++i)
        if (auto *a = dynamic_cast<const TEscherChildAnchorRecord *>(c.Children.ItemAt(i)))
            return a;
    return nullptr;
}

const TEscherContainerRecord *FirstContainer(const TEscherContainerRecord *group) {
    if (!group || group->Children.ItemCount() == 0 || !group->Children.ItemAt(0)->HoldsChildren())
        return nullptr;
    return static_cast<const TEscherContainerRecord *>(group->Children.ItemAt(0));
}

} // namespace

TClientAnchor TDrawing::GetAbsoluteAnchor(const TEscherOPTRecord *opt) const {
    const TEscherContainerRecord *patriarch = Patriarch();
    const TEscherContainerRecord *at = opt ? opt->Container() : nullptr;
    if (!at || !patriarch)
        return TClientAnchor::Null();
    // From the object up to the top-level shape, the levels whose child anchors place it.
    std::vector<TGroupLevel> levels;
    while (true) {
        const TEscherContainerRecord *group = at->Parent();
        // A group's own first shape places the whole group inside the group around it.
        if (group && group != patriarch && FirstContainer(group) == at)
            group = group->Parent();
        if (!group || group == patriarch)
            break;
        const TEscherContainerRecord *lead = FirstContainer(group);
        const TEscherChildAnchorRecord *child = ChildAnchorIn(*at);
        const TEscherSpgrRecord *space = lead ? SpgrOf(*lead) : nullptr;
        if (!lead || !child || !space)
            return TClientAnchor::Null();
        levels.push_back({child, space});
        at = lead;
    }
    auto *top = dynamic_cast<const TEscherImageAnchorRecord *>(ClientAnchorOf(at));
    if (!top || !top->IsComplete())
        return TClientAnchor::Null();
    const IAnchorSheet *sheet = FCache.Sheet;
    if (levels.empty() || top->ChartCoords || !sheet)
        return top->ToClientAnchor();
    double left = static_cast<double>(top->ColumnSpan(sheet, 0, top->Dx1, top->Col1));
    double width = static_cast<double>(top->ColumnSpan(sheet, 0, top->Dx2, top->Col2)) - left;
    double topEdge = static_cast<double>(top->RowSpan(sheet, 0, top->Dy1, top->Row1));
    double height = static_cast<double>(top->RowSpan(sheet, 0, top->Dy2, top->Row2)) - topEdge;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        const TEscherSpgrRecord &s = *level->Space;
        const TEscherChildAnchorRecord &c = *level->Child;
        const double spaceWidth = static_cast<double>(s.Right - s.Left);
        const double spaceHeight = static_cast<double>(s.Bottom - s.Top);
        // A group without extent places its members at its own corner.
        const double x1 = spaceWidth != 0 ? (c.Left - s.Left) / spaceWidth : 0;
        const double x2 = spaceWidth != 0 ? (c.Right - s.Left) / spaceWidth : 0;
        const double y1 = spaceHeight != 0 ? (c.Top - s.Top) / spaceHeight : 0;
        const double y2 = spaceHeight != 0 ? (c.Bottom - s.Top) / spaceHeight : 0;
        left += width * x1;
        topEdge += height * y1;
        width *= x2 - x1;
        height *= y2 - y1;
    }
    const auto units = [](double v) { return static_cast<std::int64_t>(std::llround(v)); };
    const auto c1 = top->LocateColumn(sheet, 0, units(left), false);
    const auto c2 = top->LocateColumn(sheet, 0, units(left + width), false);
    const auto r1 = top->LocateRow(sheet, 0, units(topEdge), false);
    const auto r2 = top->LocateRow(sheet, 0, units(topEdge + height), false);
    return TClientAnchor::Create(static_cast<int>(top->Flags), r1.Cell, r1.Offset, c1.Cell, c1.Offset, r2.Cell,
                                 r2.Offset, c2.Cell, c2.Offset);
}

TClientAnchor TDrawing::GetAbsoluteAnchor(int index, const std::u16string &path) const {
    const TEscherContainerRecord *c = FindObjectByPath(index, path);
    if (c && c->Id == EscherSpgrContainerId)
        c = FirstContainer(c);
    auto *shape = dynamic_cast<const TEscherSpContainerRecord *>(c);
    return GetAbsoluteAnchor(shape ? shape->Opt : nullptr);
}

} // namespace sheet
