// Shape geometries: guide lookup, cloning with new adjust values, equality and hashes.
#include "sheet/model/shapes/ShapeGeometry.h"

#include "sheet/model/core/Hash.h"

namespace sheet {

namespace {

// Copies, compares and hashes a shape geometry and its parts: handles, connections, the text
// rectangle and paths with their actions. CloneWith creates a new geometry, fills its adjust
// values, then its guides, and hands itself as target to the Clone of the remaining parts, so
// their named guide references land on the new lists. That order must hold, because the target can
// only offer guides that were already added. Null guides and null list entries survive a clone and
// equal another null. Hashes never look into guides, so equal parts hash alike even when their
// guide objects differ.
IShapeGuide CloneGuide(const IShapeGuide &g, const IShapeGeom *target) {
    return g ? g->Clone(target) : nullptr;
}

// Compares by position, so the same items in another order are unequal. Each pair is settled by
// the items' own virtual Equals.
template <class T> bool ListsEqual(const std::vector<std::unique_ptr<T>> &a, const std::vector<std::unique_ptr<T>> &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i]) {
            // At least one side is null here; the pair matches only when both are.
            if (a[i] || b[i])
                return false;
        } else if (!a[i]->Equals(b[i].get())) {
            return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<TShapeTextRect> TShapeTextRect::Clone(const IShapeGeom *target) const {
    // A guide whose name the target already holds is shared with it, not copied, so the new
    // rectangle follows the target's adjust values.
    return std::make_unique<TShapeTextRect>(CloneGuide(Left, target), CloneGuide(Top, target),
                                            CloneGuide(Right, target), CloneGuide(Bottom, target));
}

bool TShapeTextRect::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeTextRect *>(other);
    return o && GuideEquals(Left, o->Left) && GuideEquals(Top, o->Top) && GuideEquals(Right, o->Right) &&
           GuideEquals(Bottom, o->Bottom);
}

int TShapeTextRect::GetHashCode() const {
    // Each guide enters as an ignored entry, so all text rectangles get the same hash and Equals
    // tells them apart.
    return HashArguments({GuideHashArg(Left), GuideHashArg(Top), GuideHashArg(Right), GuideHashArg(Bottom)});
}

std::array<IShapeGuide, 6> TShapeAdjustHandle::CloneRefs(const IShapeGeom *target) const {
    std::array<IShapeGuide, 6> refs;
    // Copies slot by slot, null ones included, because the position in Refs decides what a guide
    // means.
    for (int i = 0; i < 6; ++i)
        refs[i] = CloneGuide(Refs[i], target);
    return refs;
}

bool TShapeAdjustHandle::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeAdjustHandle *>(other);
    // The cast accepts both handle classes; typeid keeps an XY handle from equalling a polar one
    // with the same guides.
    if (!o || typeid(*o) != typeid(*this) || !Pos.Equals(o->Pos))
        return false;
    for (int i = 0; i < 6; ++i)
        if (!GuideEquals(Refs[i], o->Refs[i]))
            return false;
    return true;
}

int TShapeAdjustHandle::GetHashCode() const {
    return HashArguments({Pos.GetHashCode(), GuideHashArg(Refs[0]), GuideHashArg(Refs[1]), GuideHashArg(Refs[2]),
                          GuideHashArg(Refs[3]), GuideHashArg(Refs[4]), GuideHashArg(Refs[5])});
}

std::unique_ptr<TShapeAdjustHandle> TShapeAdjustHandleXY::Clone(const IShapeGeom *target) const {
    return std::make_unique<TShapeAdjustHandleXY>(Pos.Clone(target), CloneRefs(target));
}

std::unique_ptr<TShapeAdjustHandle> TShapeAdjustHandlePolar::Clone(const IShapeGeom *target) const {
    return std::make_unique<TShapeAdjustHandlePolar>(Pos.Clone(target), CloneRefs(target));
}

std::unique_ptr<TShapeConnection> TShapeConnection::Clone(const IShapeGeom *target) const {
    return std::make_unique<TShapeConnection>(Pos.Clone(target), CloneGuide(Angle, target));
}

bool TShapeConnection::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeConnection *>(other);
    return o && Pos.Equals(o->Pos) && GuideEquals(Angle, o->Angle);
}

int TShapeConnection::GetHashCode() const {
    return HashArguments({Pos.GetHashCode(), GuideHashArg(Angle)});
}

// The target goes unused because this action holds no guides.
std::unique_ptr<TShapeAction> TShapeActionClose::Clone(const IShapeGeom *) const {
    return std::make_unique<TShapeActionClose>();
}

bool TShapeActionClose::Equals(const TZoduVerObject *other) const {
    // There are no fields to compare, so the type decides alone; a null argument fails the cast.
    return dynamic_cast<const TShapeActionClose *>(other) != nullptr;
}

std::unique_ptr<TShapeAction> TShapeActionPointTo::Clone(const IShapeGeom *target) const {
    // The move and line classes do not override Clone, so the kind picks the class to build. Any
    // kind other than saMoveTo comes out as a line.
    if (ActionType == saMoveTo)
        return std::make_unique<TShapeActionMoveTo>(Point.Clone(target));
    return std::make_unique<TShapeActionLineTo>(Point.Clone(target));
}

bool TShapeActionPointTo::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeActionPointTo *>(other);
    // Both subclasses pass the cast; ActionType separates a move from a line to the same point.
    return o && o->ActionType == ActionType && Point.Equals(o->Point);
}

int TShapeActionPointTo::GetHashCode() const {
    return HashArguments({Point.GetHashCode()});
}

std::unique_ptr<TShapeAction> TShapeActionArcTo::Clone(const IShapeGeom *target) const {
    return std::make_unique<TShapeActionArcTo>(CloneGuide(HeightRadius, target), CloneGuide(WidthRadius, target),
                                               CloneGuide(StartAngle, target), CloneGuide(SwingAngle, target));
}

bool TShapeActionArcTo::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeActionArcTo *>(other);
    return o && GuideEquals(HeightRadius, o->HeightRadius) && GuideEquals(WidthRadius, o->WidthRadius) &&
           GuideEquals(StartAngle, o->StartAngle) && GuideEquals(SwingAngle, o->SwingAngle);
}

int TShapeActionArcTo::GetHashCode() const {
    return HashArguments(
        {GuideHashArg(HeightRadius), GuideHashArg(WidthRadius), GuideHashArg(StartAngle), GuideHashArg(SwingAngle)});
}

std::unique_ptr<TShapeAction> TShapeActionBezierTo::Clone(const IShapeGeom *target) const {
    // Stays absent when the source list is absent. An empty list is a different state, and Equals
    // would report the clone as unequal if the two were mixed.
    std::optional<std::vector<TShapePoint>> points;
    if (Points) {
        points.emplace();
        for (const TShapePoint &p : *Points)
            points->push_back(p.Clone(target));
    }
    if (ActionType == saCubicBezierTo)
        return std::make_unique<TShapeActionCubicBezierTo>(std::move(points));
    return std::make_unique<TShapeActionQuadBezierTo>(std::move(points));
}

bool TShapeActionBezierTo::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeActionBezierTo *>(other);
    // Once both sides agree on has_value, testing this side alone is enough before either list is
    // read.
    if (!o || o->ActionType != ActionType || Points.has_value() != o->Points.has_value())
        return false;
    if (!Points)
        return true;
    if (Points->size() != o->Points->size())
        return false;
    for (std::size_t i = 0; i < Points->size(); ++i)
        if (!(*Points)[i].Equals((*o->Points)[i]))
            return false;
    return true;
}

int TShapeActionBezierTo::GetHashCode() const {
    // The points are left out, so two cubic curves with different points share a hash and only
    // Equals separates them.
    return HashArguments({ActionType});
}

std::unique_ptr<TShapePath> TShapePath::Clone(const IShapeGeom *target) const {
    auto copy = std::make_unique<TShapePath>(ExtrusionOk, Fill, Stroke, W, H);
    // Null actions are copied as null, which keeps the count and the positions that Equals and
    // GetHashCode read.
    for (const auto &a : Actions)
        copy->Actions.push_back(a ? a->Clone(target) : nullptr);
    return copy;
}

bool TShapePath::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapePath *>(other);
    return o && o->ExtrusionOk == ExtrusionOk && o->Fill == Fill && o->Stroke == Stroke && o->W == W && o->H == H &&
           ListsEqual(Actions, o->Actions);
}

int TShapePath::GetHashCode() const {
    // Equal paths hash alike: the action count stands in for the list's identity.
    return HashArguments({ExtrusionOk, Fill, Stroke, W, H, static_cast<int>(Actions.size())});
}

bool TShapeGeom::FindGuide(const std::u16string &name, bool allowPreset, IShapeGuide &guide) const {
    // Overwrites whatever the caller passed in, so an old guide cannot be mistaken for a hit.
    guide = FGuides.Find(name);
    if (!guide)
        guide = FAdjustValues.Find(name);
    if (guide)
        return true;
    // TShapeGuide::Clone passes allowPreset as false; a name such as w that the geometry does not
    // define is then a miss, and the caller copies the guide itself.
    return allowPreset && FindBuiltInGuide(name, guide);
}

// Own adjust values are replaced by given ones of equal name, while count and order stay those of
// this geometry; given guides with other names are ignored. Example: own adj1 = 50000 and adj2 =
// 30000 with a given adj2 = 10000 produce adj1 = 50000 and adj2 = 10000.
TShapeGeomPtr TShapeGeom::CloneWith(const TShapeGuideList &adjustValues) const {
    auto n = std::make_shared<TShapeGeom>(FName);
    for (int i = 0; i < FAdjustValues.Count(); ++i) {
        IShapeGuide g = FAdjustValues.GetItem(i);
        // Clone passes this geometry's own list, and the address test then skips a search with
        // nothing to replace. Null and nameless entries cannot be matched and are copied as they
        // are.
        if (&adjustValues != &FAdjustValues && g && !g->GetName().empty())
            for (int k = 0; k < adjustValues.Count(); ++k) {
                const IShapeGuide &given = adjustValues.GetItem(k);
                if (given && given->GetName() == g->GetName()) {
                    // Only the local pointer changes, so this geometry keeps its own guide. The
                    // first given guide with the name wins.
                    g = given;
                    break;
                }
            }
        n->FAdjustValues.Add(CloneGuide(g, n.get()));
    }
    for (int i = 0; i < FGuides.Count(); ++i)
        n->FGuides.Add(CloneGuide(FGuides.GetItem(i), n.get()));
    // All guides are in n by now, so handles, connections, text rectangle and paths pick up those
    // same objects by name.
    for (const auto &h : FHandles)
        n->FHandles.push_back(h ? h->Clone(n.get()) : nullptr);
    for (const auto &c : FConnections)
        n->FConnections.push_back(c ? c->Clone(n.get()) : nullptr);
    if (FTextRect)
        n->SetTextRect(FTextRect->Clone(n.get()));
    for (const auto &p : FPaths)
        n->FPaths.push_back(p ? p->Clone(n.get()) : nullptr);
    return n;
}

bool TShapeGeom::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeGeom *>(other);
    if (!o || !FAdjustValues.Equals(&o->FAdjustValues) || !FGuides.Equals(&o->FGuides) ||
        !ListsEqual(FHandles, o->FHandles) || !ListsEqual(FConnections, o->FConnections) ||
        !ListsEqual(FPaths, o->FPaths))
        return false;
    // If either text rectangle is missing, the geometries are equal only when both are.
    if (!FTextRect || !o->FTextRect)
        return !FTextRect && !o->FTextRect;
    return FTextRect->Equals(o->FTextRect.get());
}

// Handles, connections and the text rectangle do not count here, so geometries differing only in
// those collide and Equals decides.
int TShapeGeom::GetHashCode() const {
    // The name takes no part in equality, so it takes none in the hash either.
    return HashIntegers({FAdjustValues.Count(), FGuides.Count(), static_cast<int>(FPaths.size())});
}

TShapeGeomPtr NewShapeGeom(std::u16string name) {
    return std::make_shared<TShapeGeom>(std::move(name));
}

} // namespace sheet
