// The group: its members in the screen document (with the members whose transform collapsed or
// exploded dropped), the box around them, the update, drawing and hit tests passed on to the
// members, the group's own looks, and the member order operations of the screen editor.
#include "web/viewer/model/shapes/CGroup.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/UpdateInParts.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <climits>
#include <cmath>

// Owns an ordered list of members and passes most operations on to them, adding its own part
// before or after. The list order is the drawing order: drawing runs from the first member to the
// last, hit tests run backwards so that the topmost is asked first. A group inside another keeps a
// box around its members in its local corners, while the root, which has no parent, keeps the
// corners of the document. Taking in a member updates that box, links the member to the group and
// then recalculates its geometry, in this order. Questions about looks are answered by the first
// suitable picture, while changes go to the pictures in general.
static CObject *CreateGroup() {
    return new CGroup;
}

const CRuntimeClass CGroup::classCGroup = {"CGroup", 100, &CData::classCData, CreateGroup};

namespace {

// The list starts with this capacity and grows by this many places at a time.
constexpr size_t MemberRoom = 100;

// A member that could not be read, once its box was shown: the enclosing groups pass it on.
class EMemberRead : public EScreenFormat {
public:
    using EScreenFormat::EScreenFormat;
};

// The depth of the groups being read on this thread.
thread_local int ReadNesting = 0;

// Serialize holds one of these while it reads its members, and nested groups are read inside that
// call, so the count is the current depth. Copying is forbidden because a copy would count down
// twice.
struct TNestingGuard {
    TNestingGuard() {
        if (++ReadNesting > CGroup::MaxNesting) {
            // The destructor does not run for an object whose constructor throws, so the count is
            // taken back by hand.
            --ReadNesting;
            throw EScreenFormat("groups nested deeper than " + std::to_string(CGroup::MaxNesting) +
                                " levels in the screen document");
        }
    }
    ~TNestingGuard() { --ReadNesting; }
    TNestingGuard(const TNestingGuard &) = delete;
    TNestingGuard &operator=(const TNestingGuard &) = delete;
};

// |a d - b c| of the member's own transform; 0 for a transform without a value or a member
// whose corners are all at 0.
double Determinant(const CData &m) {
    const GeometryBlock &l = m.FLocal;
    // HUGE_VAL in one of the four factors marks a transform without a value.
    for (double v : {l.A, l.B, l.C, l.D})
        if (v == HUGE_VAL)
            return 0;
    if (std::all_of(l.Corners.begin(), l.Corners.end(), [](TPoint p) { return p.X == 0 && p.Y == 0; }))
        return 0;
    // The absolute value lets mirrored members pass: scales of 2 and -3 give 6.
    return std::abs(l.A * l.D - l.B * l.C);
}

// An empty rectangle is not neutral here: joining {0,0,0,0} with {10,10,20,20} gives {0,0,20,20}.
// Callers that can meet an empty one test for it first.
TRect Union(const TRect &a, const TRect &b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// One counter serves all groups. Relaxed order is enough for a count, but it does not make other
// data written by another thread visible.
std::atomic<uint64_t> ListChanges{0};

void NoteListChange() {
    ListChanges.fetch_add(1, std::memory_order_relaxed);
}

// Display modes 0 and 5 both count as hidden.
bool Hidden(const CData &o) {
    return o.FDisplayMode == 0 || o.FDisplayMode == 5;
}

} // namespace

CGroup::CGroup() {
    // A group has no level of its own.
    FLevel.Ptr() = nullptr;
    FMembers.reserve(MemberRoom);
    NoteListChange();
}

CGroup::~CGroup() {
    NoteListChange();
}

// Two different values tell that some group was created, destroyed or changed its members, but not
// which one. Changes of the member order are not counted.
uint64_t CGroup::MemberListChanges() {
    return ListChanges.load(std::memory_order_relaxed);
}

void CGroup::Serialize(CScreenArchive &ar) {
    CData::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteItemCount(static_cast<uint32_t>(FMembers.size()));
        for (const auto &m : FMembers)
            ar.WriteObject(m.get());
        // The fill and line states of the group follow the members, and only from version 108 on;
        // reading has to apply the same test at the same place.
        if (ar.VersionAtLeast(108)) {
            SerializeFillStates(ar);
            SerializeLineStates(ar);
        }
        return;
    }
    const TNestingGuard nesting;
    const uint32_t count = ar.ReadItemCount();
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CData> member;
        try {
            member = ReadScreenObject(ar);
        } catch (const EMemberRead &) {
            // This handler must stand before the one for the base class. Otherwise each enclosing
            // group would show the message again.
            throw;
        } catch (const EScreenFormat &e) {
            // The member read so far is dropped with the rest of the document.
            KvMessageBox(e.what(), "", MB_OK);
            throw EMemberRead(e.what());
        }
        // A null object has used up one of the counted places, so the loop just goes on to the
        // next.
        if (!member)
            continue;
        const double g = Determinant(*member);
        // A member outside the limits is dropped only after it was read in full, so the archive
        // stands at the next member. Appending with -1 keeps the stored order.
        if (g > MinDeterminant && g < MaxDeterminant)
            InsertMember(std::move(member), -1);
    }
    if (ar.VersionAtLeast(108)) {
        SerializeFillStates(ar);
        SerializeLineStates(ar);
    }
    // Floating-point exception flags stay set until they are cleared, so those raised by extreme
    // transforms would otherwise outlast the reading.
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Gives the upright box of the member in the group's coordinates by sending its corners through
// the member's own transform. With A = D = 2, B = C = 0, X = 5 and Y = 0, the corner (3,4) enters
// TruncCoordinate as 11.5 and 8.5.
TRect CGroup::MemberBox(const CData &m) {
    const GeometryBlock &l = m.FLocal;
    // The box starts inside out, so the first corner sets all four sides.
    TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const TPoint &c : l.Corners) {
        const int x = TruncCoordinate(l.X + l.A * c.X + l.B * c.Y + 0.5);
        const int y = TruncCoordinate(l.Y + l.C * c.X + l.D * c.Y + 0.5);
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x), std::max(box.Bottom, y)};
    }
    return box;
}

void CGroup::SetBox(const TRect &box) {
    // The corners run around the box from the top left. CurrentBox relies on corners 0 and 2 being
    // opposite each other.
    FLocal.Corners = {TPoint{box.Left, box.Top}, TPoint{box.Right, box.Top}, TPoint{box.Right, box.Bottom},
                      TPoint{box.Left, box.Bottom}};
    FHasBox = true;
    ComposeWorld();
    MapToDevice(4, FLocal.Corners.data(), FWorld.Corners.data(), false);
    CalcBoundingRect();
    CalcHandles();
}

TRect CGroup::CurrentBox() const {
    return {FLocal.Corners[0].X, FLocal.Corners[0].Y, FLocal.Corners[2].X, FLocal.Corners[2].Y};
}

void CGroup::RecomputeBox() {
    // A group without members keeps the box it last had.
    if (FMembers.empty())
        return;
    TRect box = MemberBox(*FMembers.front());
    for (const auto &m : FMembers)
        box = Union(box, MemberBox(*m));
    SetBox(box);
}

TRect CGroup::InsertMember(std::unique_ptr<CData> object, int index) {
    // The plain pointer is taken now because the owning one is moved into the list before the last
    // steps.
    CData *o = object.get();
    if (FParent) {
        // Members taken in before the group had a parent count too.
        if (!FHasBox && !FMembers.empty())
            RecomputeBox();
        const TRect box = MemberBox(*o);
        // The first box replaces the corners instead of being joined with them, since they do not
        // describe any member yet.
        SetBox(FHasBox ? Union(CurrentBox(), box) : box);
    }
    // A negative index or one past the end appends: with three members, -1 and 7 both give
    // position 3.
    const size_t at = index < 0 || static_cast<size_t>(index) > FMembers.size() ? FMembers.size() : index;
    // Room is made before the list is full: with 99 members and a capacity of 100, it grows to
    // 200.
    if (FMembers.size() + 1 >= FMembers.capacity())
        FMembers.reserve(FMembers.capacity() + MemberRoom);
    FMembers.insert(FMembers.begin() + static_cast<std::ptrdiff_t>(at), std::move(object));
    NoteListChange();
    // The parent is set before the geometry is recalculated, so that the member is placed within
    // this group.
    o->SetParent(1, this);
    o->RecalcGeometry();
    // In a nested group the whole box may have changed, so its bounds are returned; at the root
    // only those of the new member are.
    return FParent ? FBounds : o->FBounds;
}

// An index out of range changes nothing, and the object handed over is destroyed on return. The
// new box is joined with the old one, so the group does not shrink here.
void CGroup::ReplaceMember(std::unique_ptr<CData> object, int index) {
    if (index < 0 || static_cast<size_t>(index) >= FMembers.size())
        return;
    CData *o = object.get();
    if (FParent)
        SetBox(Union(CurrentBox(), MemberBox(*o)));
    FMembers[static_cast<size_t>(index)] = std::move(object);
    NoteListChange();
    o->SetParent(1, this);
    o->RecalcGeometry();
}

void CGroup::RemoveMember(CData *object, bool remove) {
    const int i = IndexOfMember(object);
    if (i < 0)
        return;
    // Without remove the group gives up ownership before it erases the place, so the object lives
    // on and the caller has to take care of it. With remove it is destroyed, and the caller's
    // pointer is no longer valid.
    if (!remove)
        (void)FMembers[static_cast<size_t>(i)].release();
    FMembers.erase(FMembers.begin() + i);
    NoteListChange();
}

void CGroup::DeleteMemberAt(int index) {
    if (index >= 0 && static_cast<size_t>(index) < FMembers.size()) {
        FMembers.erase(FMembers.begin() + index);
        NoteListChange();
    }
}

// Moves the members into the parent group without moving them on the screen, then destroys this
// group. It does nothing when the parent is not a group.
void CGroup::Ungroup() {
    auto *parent = dynamic_cast<CGroup *>(FParent);
    if (!parent)
        return;
    const GeometryBlock &g = FLocal;
    for (auto &m : FMembers) {
        GeometryBlock &l = m->FLocal;
        // The group's transform is multiplied into the member's. A group with scale 2 and X = 10
        // and a member with scale 3 and X = 5 give scale 6 and an x of 20.5 before truncation. The
        // results go into locals first because each old value is needed in more than one formula.
        const double a = g.A * l.A + g.B * l.C, b = g.A * l.B + g.B * l.D;
        const double c = g.C * l.A + g.D * l.C, d = g.C * l.B + g.D * l.D;
        const int x = TruncCoordinate(g.X + g.A * l.X + g.B * l.Y + 0.5);
        const int y = TruncCoordinate(g.Y + g.C * l.X + g.D * l.Y + 0.5);
        l.A = a, l.B = b, l.C = c, l.D = d, l.X = x, l.Y = y;
        // Appending puts the members in front of the parent's other members while keeping their
        // order among themselves. The places left behind are null until the list is cleared below.
        parent->InsertMember(std::move(m), -1);
    }
    FMembers.clear();
    NoteListChange();
    // This destroys the group itself, so no member of it may be touched after this line.
    parent->RemoveMember(this, true);
}

// Forward means one place towards the end of the list, where members are drawn later. The last
// member stays where it is.
void CGroup::BringForward(CData *object) {
    const int i = IndexOfMember(object);
    if (i >= 0 && static_cast<size_t>(i) + 1 < FMembers.size())
        std::swap(FMembers[static_cast<size_t>(i)], FMembers[static_cast<size_t>(i) + 1]);
}

void CGroup::SendBackward(CData *object) {
    const int i = IndexOfMember(object);
    if (i > 0)
        std::swap(FMembers[static_cast<size_t>(i)], FMembers[static_cast<size_t>(i) - 1]);
}

void CGroup::BringToFront(CData *object) {
    const int i = IndexOfMember(object);
    // Rotating keeps the order of the others: bringing B to the front turns A B C D into A C D B.
    if (i >= 0)
        std::rotate(FMembers.begin() + i, FMembers.begin() + i + 1, FMembers.end());
}

void CGroup::SendToBack(CData *object) {
    const int i = IndexOfMember(object);
    // The opposite rotation: sending C to the back turns A B C D into C A B D.
    if (i >= 0)
        std::rotate(FMembers.begin(), FMembers.begin() + i, FMembers.begin() + i + 1);
}

// Looks at direct members only, not inside nested groups, and gives -1 for an object that is not
// in the list.
int CGroup::IndexOfMember(const CData *object) {
    for (size_t i = 0; i < FMembers.size(); ++i)
        if (FMembers[i].get() == object)
            return static_cast<int>(i);
    return -1;
}

void CGroup::FinishLoad() {
    // The members finish first, because the box is then computed from their transforms.
    ForMembers([](CData &m) { m.FinishLoad(); });
    if (FParent)
        RecomputeBox();
}

void CGroup::ChildChanged() {
    // The box is brought up to date before the base class deals with the change.
    if (FParent)
        RecomputeBox();
    CData::ChildChanged();
}

void CGroup::RecalcGeometry() {
    // The group's own world transform comes first, since the members are recalculated last and
    // build on it.
    ComposeWorld();
    if (FParent) {
        MapToDevice(4, FLocal.Corners.data(), FWorld.Corners.data(), false);
        CalcBoundingRect();
        CalcHandles();
    }
    ForMembers([](CData &m) { m.RecalcGeometry(); });
}

void CGroup::ResetExpressions() {
    CPicture::ResetExpressions();
    ForMembers([](CData &m) { m.ResetExpressions(); });
}

void CGroup::RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts,
                                  int mode, std::vector<std::string> *undo) {
    CPicture::RenameAllExpressions(names, newParts, mode, undo);
    ForMembers([&](CData &m) { m.RenameAllExpressions(names, newParts, mode, undo); });
}

void CGroup::EnumerateExpressions(const std::function<void(std::string)> &visitor) {
    CData::EnumerateExpressions(visitor);
    ForMembers([&](CData &m) { m.EnumerateExpressions(visitor); });
}

void CGroup::BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) {
    CPicture::BindExpressions(tags, variables, force, mode, unused);
    ForMembers([&](CData &m) { m.BindExpressions(tags, variables, force, mode, unused); });
}

void CGroup::CollectExpressionTexts(std::vector<std::string> &texts) {
    CPicture::CollectExpressionTexts(texts);
    ForMembers([&](CData &m) { m.CollectExpressionTexts(texts); });
}

void CGroup::RestoreGeometry() {
    CData::RestoreGeometry();
    ForMembers([](CData &m) { m.RestoreGeometry(); });
}

void CGroup::SaveGeometry() {
    CData::SaveGeometry();
    ForMembers([](CData &m) { m.SaveGeometry(); });
}

void CGroup::InvalidateIfBlinking(UpdateRegion &region) {
    // A blinking group comes and goes as a whole, so its bounds are enough and the members need
    // not be asked.
    if (FDisplayMode == 2) {
        region.AddRect(FBounds);
        return;
    }
    ForMembers([&](CData &m) { m.InvalidateIfBlinking(region); });
}

int CGroup::UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                           int force, int, const std::string &screenPath) {
    // A screen's members update side by side when they can.
    if (FParent != nullptr || !UpdateMembersInParts(*this, tags, variables, context, region, force, screenPath))
        ForMembers([&](CData &m) { m.UpdateDynamics(tags, variables, context, region, force, 0, screenPath); });
    // The group's own states are evaluated after the members were updated, and the answer is 1
    // whether or not something changed.
    const TRunFlags run{context.FLiveView, 0, 0};
    if (EvaluateStates(tags, variables, context, screenPath, &run))
        NoteContentsChanged();
    return 1;
}

void CGroup::RegisterName(ObjectNameRegistry &registry) {
    CData::RegisterName(registry);
    ForMembers([&](CData &m) { m.RegisterName(registry); });
}

void CGroup::CollectTextKeys(std::map<std::string, int> &keys) {
    CData::CollectTextKeys(keys);
    ForMembers([&](CData &m) { m.CollectTextKeys(keys); });
}

void CGroup::CollectFontNames(std::map<std::string, int> &names) {
    ForMembers([&](CData &m) { m.CollectFontNames(names); });
}

void CGroup::ExternalizeTexts(std::vector<std::string> &collected, std::vector<std::string> &replacements) {
    CData::ExternalizeTexts(collected, replacements);
    ForMembers([&](CData &m) { m.ExternalizeTexts(collected, replacements); });
}

// A group counts as a control when a control lies inside it at any depth, because IsControl calls
// back here for each member.
bool CGroup::IsControlObject(const CData &object) {
    if (const auto *g = dynamic_cast<const CGroup *>(&object))
        return g->IsControl();
    // The live controls' class codes: 14 to 22 and 24 to 28.
    const int code = object.ClassCode();
    return (code >= 14 && code <= 22) || (code >= 24 && code <= 28);
}

int CGroup::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    ForLiveMembers([&](CData &m) { m.CreateControlWindow(parent, scrollX, scrollY, createHidden); });
    return 1;
}

void CGroup::UpdateControlWindow() {
    ForLiveMembers([](CData &m) { m.UpdateControlWindow(); });
}

void CGroup::CreateControlFont() {
    ForLiveMembers([](CData &m) { m.CreateControlFont(); });
}

void CGroup::ApplyControlFont() {
    ForLiveMembers([](CData &m) { m.ApplyControlFont(); });
}

void CGroup::UncheckRadioGroup(int group, int exceptId) {
    ForLiveMembers([&](CData &m) { m.UncheckRadioGroup(group, exceptId); });
}

// The last number given out is passed from member to member, so each one continues where the one
// before stopped.
int CGroup::AssignControlId(int last) {
    ForLiveMembers([&](CData &m) { last = m.AssignControlId(last); });
    return last;
}

void CGroup::ShowByState(int state) {
    ForMembers([&](CData &m) { m.ShowByState(state); });
}

bool CGroup::IsControl() const {
    return std::any_of(FMembers.begin(), FMembers.end(), [](const auto &m) { return IsControlObject(*m); });
}

void CGroup::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    DrawOver(dc, args, FMembers);
}

void CGroup::DrawMembers(TCanvas &dc, const TPictureDrawArgs &args, const std::vector<CData *> &members) {
    DrawOver(dc, args, members);
}

// Serves both the owned list and a list of plain pointers; taking the address of the dereferenced
// element works for either. Display modes count only in a live view, so elsewhere a hidden group
// is drawn like the others.
template <class Members> void CGroup::DrawOver(TCanvas &dc, const TPictureDrawArgs &args, const Members &members) {
    const TRunFlags *run = args.RunFlags;
    bool controlsOnly = false;
    if (run && run->FLiveView) {
        if (Hidden(*this)) {
            if (!IsControl())
                return;
            // The windows of the controls inside hide themselves in pass 3.
            controlsOnly = true;
        } else if (FDisplayMode == 2 && !run->FBlinkPhase) {
            // In the dark phase of a blinking group nothing is drawn, controls included.
            return;
        }
    }
    for (const auto &member : members) {
        CData *m = &*member;
        // In a hidden group only the controls take part, and only in the normal pass.
        if (controlsOnly && (args.Pass != PassNormal || !IsControlObject(*m)))
            continue;
        // Pictures need the full arguments, such as the run flags and the update area; other
        // members get just the pass.
        if (auto *p = AsPicture(m))
            p->Draw(dc, args);
        else
            m->Draw(dc, args.Pass);
    }
    // The selection is drawn after the members so that it lies on top of them.
    if (args.Pass != PassFront && FMarkerState == 1)
        DrawSelection(dc, 0, 0);
}

void CGroup::DrawAll(TCanvas &dc, CPixmaps *pictures, int options, int pass) {
    TPictureDrawArgs args;
    args.Pictures = pictures;
    args.Options = options;
    args.Pass = pass;
    TRect area = FBounds;
    // The root keeps the document's corners; its members decide what is drawn.
    for (const auto &m : FMembers)
        area = area.IsEmpty() ? m->FBounds : Union(area, m->FBounds);
    // The update area covers the root and its members, so a member that sticks out of the
    // document's corners is still inside it.
    args.UpdateRect = area;
    for (auto &m : FMembers) {
        if (auto *p = AsPicture(m.get()))
            p->Draw(dc, args);
        else
            m->Draw(dc, pass);
    }
    // Overlays wait until the members are drawn, or a later member could cover an earlier one's
    // overlay.
    ForMembers([&](CData &m) { m.DrawOverlay(dc, area); });
}

void CGroup::DrawOverlay(TCanvas &dc, const TRect &rect) {
    // Growing the bounds by 1 keeps flat members in: a horizontal line of height 0 would otherwise
    // have an empty intersection.
    for (auto &m : FMembers)
        if (!IntersectRect(InflateRect(m->FBounds, 1, 1), rect).IsEmpty())
            m->DrawOverlay(dc, rect);
}

void CGroup::GetPointBounds(TRect &out) const {
    out = {};
    for (const auto &m : FMembers) {
        TRect r{};
        m->GetPointBounds(r);
        // Members without extent are left out, as joining them would pull the result towards the
        // origin.
        if (r.IsEmpty())
            continue;
        out = out.IsEmpty() ? r : Union(out, r);
    }
}

void CGroup::RefreshLayout() {
    ForMembers([](CData &m) { m.RefreshLayout(); });
}

void CGroup::CollectLinkTargets(std::vector<std::string> &list) {
    CData::CollectLinkTargets(list);
    ForMembers([&](CData &m) { m.CollectLinkTargets(list); });
}

void CGroup::DrawForHitTest(TCanvas &dc, int x, int y, int flags) {
    ForMembers([&](CData &m) { m.DrawForHitTest(dc, x, y, flags); });
}

// Finds the topmost member at a point. In live use the answer is the innermost object hit and
// hidden members are passed over; otherwise it is the direct member of this group, even when the
// hit lies deep inside it.
CData *CGroup::HitTest(TCanvas &dc, int x, int y, CData **actionOwner, bool live) {
    for (auto it = FMembers.rbegin(); it != FMembers.rend(); ++it) {
        CData &m = **it;
        if (live && Hidden(m))
            continue;
        // The cheap test of the bounds, widened by 1, spares most members the test by drawing.
        if (!InflateRect(m.FBounds, 1, 1).Contains({x, y}))
            continue;
        CData *hit = nullptr;
        if (auto *g = dynamic_cast<CGroup *>(&m))
            hit = g->HitTest(dc, x, y, actionOwner, live);
        else
            hit = m.HitTestByPixel(dc, x, y, live ? actionOwner : nullptr);
        if (!hit)
            continue;
        if (!live)
            return &m;
        if (!actionOwner)
            return hit;
        // An owner already found inside is kept. Only when there is none does this group offer
        // itself, provided that its action flags are not 3 and it is not hidden. The value is read
        // here, so the first caller has to set it to null.
        if (!*actionOwner)
            *actionOwner = GetActionFlags() != 3 && !Hidden(*this) ? this : nullptr;
        // Display mode 3 takes back the owner, even one found inside; an enclosing group may then
        // still offer itself.
        if (FDisplayMode == 3)
            *actionOwner = nullptr;
        return hit;
    }
    return nullptr;
}

CData *CGroup::HitTestByPixel(TCanvas &dc, int x, int y, CData **out) {
    return HitTest(dc, x, y, out, true);
}

// Steps downwards through the members under a point. With A, B and C hit from top to bottom, A
// leads to B and B to C, while C leads back to A. Without a current object, or with one that is
// not a member, the topmost hit is returned.
CData *CGroup::HitTestNext(TCanvas &dc, int x, int y, const CData *current) {
    CData *topmost = nullptr;
    bool passed = current == nullptr;
    for (auto it = FMembers.rbegin(); it != FMembers.rend(); ++it) {
        CData &m = **it;
        auto *g = dynamic_cast<CGroup *>(&m);
        const bool hit = InflateRect(m.FBounds, 1, 1).Contains({x, y}) &&
                         (g ? g->HitTest(dc, x, y, nullptr, false) : m.HitTestByPixel(dc, x, y, nullptr));
        if (hit && !topmost)
            topmost = &m;
        // Only members below the current one qualify, and the current one is marked as passed
        // after this test.
        if (hit && passed && &m != current)
            return &m;
        if (&m == current)
            passed = true;
    }
    return topmost;
}

int64_t CGroup::DrawCost(const TRunFlags *runFlags) const {
    if (runFlags && runFlags->FLiveView && (Hidden(*this) || (FDisplayMode == 2 && !runFlags->FBlinkPhase)))
        return 0;
    int64_t sum = 0;
    for (const auto &m : FMembers) {
        // Groups are tested first so that a nested one counts with the sum of its members, not
        // with a draw time of its own.
        if (const auto *g = dynamic_cast<const CGroup *>(m.get()))
            sum += g->DrawCost(runFlags);
        else if (const auto *p = AsPicture(m.get()))
            sum += p->FDrawTime;
    }
    return sum;
}

// Asks the pictures in list order and stops at the first answer that ok accepts. Other members are
// skipped, and none is returned if no answer is accepted.
template <class F, class Ok> int CGroup::FirstAnswer(F f, Ok ok, int none) {
    for (auto &m : FMembers)
        if (auto *p = AsPicture(m.get())) {
            const int answer = f(*p);
            if (ok(answer))
                return answer;
        }
    return none;
}

namespace {
const auto NotNegative = [](int v) { return v >= 0; };
// Used where a member's answer has no refusing value to skip: the first picture decides, even if
// it answers 255.
const auto Any = [](int) { return true; };
} // namespace

int CGroup::GetTextColorValue() {
    return FirstAnswer([](CPicture &p) { return p.GetTextColorValue(); }, NotNegative, -1);
}

void CGroup::SetTextColorValue(int colour) {
    // After this the getter reports the new colour only if the first picture that answers has
    // taken it over.
    ForPictures([&](CPicture &p) { p.SetTextColorValue(colour); });
}

int CGroup::GetTextAlignment() {
    return FirstAnswer([](CPicture &p) { return p.GetTextAlignment(); }, Any, 255);
}

void CGroup::SetTextAlignment(int alignment) {
    ForPictures([&](CPicture &p) { p.SetTextAlignment(alignment); });
}

int CGroup::GetTextFlag(int i) {
    return FirstAnswer([&](CPicture &p) { return p.GetTextFlag(i); }, Any, 255);
}

void CGroup::SetTextFlag(int i, bool on) {
    ForPictures([&](CPicture &p) { p.SetTextFlag(i, on); });
}

int CGroup::GetDisplayText(std::string &text) {
    return FirstAnswer([&](CPicture &p) { return p.GetDisplayText(text); }, NotNegative, -1);
}

void CGroup::SetDisplayText(const std::string &text) {
    ForPictures([&](CPicture &p) { p.SetDisplayText(text); });
}

int CGroup::GetBorderStyle() {
    return FirstAnswer([](CPicture &p) { return p.GetBorderStyle(); }, NotNegative, -1);
}

void CGroup::SetBorderStyle(int style) {
    ForPictures([&](CPicture &p) { p.SetBorderStyle(style); });
}

int CGroup::GetTextEffect(int n) {
    return FirstAnswer([&](CPicture &p) { return p.GetTextEffect(n); }, NotNegative, -1);
}

void CGroup::SetTextEffect(int n, int value) {
    ForPictures([&](CPicture &p) { p.SetTextEffect(n, value); });
}

int CGroup::GetTextFontInfo(std::string &face, int &bold, int &italic, int &width, int &height,
                            const TTextSubstitution *control) {
    // The pictures asked write straight into the caller's variables, so these are meaningful only
    // when the result is not negative.
    return FirstAnswer([&](CPicture &p) { return p.GetTextFontInfo(face, bold, italic, width, height, control); },
                       NotNegative, -1);
}

void CGroup::SetTextFontInfo(const std::string &face, int bold, int italic, int width, int height) {
    ForPictures([&](CPicture &p) { p.SetTextFontInfo(face, bold, italic, width, height); });
}

void CGroup::CountPixmapUse(std::vector<int> &counts) {
    // One vector passes through the pictures in turn, so each has to add to the counts and not
    // reset them.
    ForPictures([&](CPicture &p) { p.CountPixmapUse(counts); });
}

void CGroup::UpgradeLineStyles() {
    ForPictures([](CPicture &p) { p.UpgradeLineStyles(); });
}

void CGroup::UpgradeFillPatterns() {
    ForPictures([](CPicture &p) { p.UpgradeFillPatterns(); });
}

bool CGroup::UsesExtendedLineStyles() {
    for (auto &m : FMembers)
        if (auto *p = dynamic_cast<CPicture *>(m.get()); p && p->UsesExtendedLineStyles())
            return true;
    return false;
}

void CGroup::RenumberPixmaps(const std::vector<TPixmapRenumbering> &rows) {
    ForPictures([&](CPicture &p) { p.RenumberPixmaps(rows); });
}

void CGroup::ReleasePixmapRefs(CPixmaps &store) {
    ForPictures([&](CPicture &p) { p.ReleasePixmapRefs(store); });
}

void CGroup::AddPixmapRefs(CPixmaps &store) {
    ForPictures([&](CPicture &p) { p.AddPixmapRefs(store); });
}

void CGroup::CopyPixmaps(CPixmaps &target, const CPixmaps &source) {
    ForPictures([&](CPicture &p) { p.CopyPixmaps(target, source); });
}
