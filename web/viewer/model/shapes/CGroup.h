// CGroup: the screen object that holds other screen objects, to any depth; a screen document is
// one root group. It draws nothing itself: it passes the update, drawing and hit tests on to its
// members, keeps a box around them, lends its conditional line and fill looks to members that
// have none, and hides, blinks or disables everything inside through its display state. It
// takes the picture base's two looks; it has no level.
#pragma once

#include "web/viewer/model/shapes/CPicture.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGroup : public CPicture {
public:
    static const CRuntimeClass classCGroup;
    // Members whose transform determinant lies outside these bounds are dropped on reading.
    static constexpr double MinDeterminant = 1e-8;
    static constexpr double MaxDeterminant = 1e8;
    // Groups nested deeper than this in a document are refused, so that reading stays within the stack.
    static constexpr int MaxNesting = 64;

    CGroup();
    ~CGroup() override;
    const CRuntimeClass *GetRuntimeClass() const override { return &classCGroup; }
    // The object base, the members as tagged objects, then (from version 108) the fill state
    // table and the line state table.
    void Serialize(CScreenArchive &ar) override;

    void FinishLoad() override;
    int IndexOfMember(const CData *object) override;
    void ResetExpressions() override;
    int GetMargin() override { return 1; }
    void RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts, int mode,
                              std::vector<std::string> *undo) override;
    // The group's own condition texts are not visited.
    void EnumerateExpressions(const std::function<void(std::string)> &visitor) override;
    void BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) override;
    void CollectExpressionTexts(std::vector<std::string> &texts) override;
    void RestoreGeometry() override;
    void SaveGeometry() override;
    void InvalidateIfBlinking(UpdateRegion &region) override;
    // The update pass of every member, then the group's own looks.
    int UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                       int force, int flags, const std::string &screenPath) override;
    void ChildChanged() override;
    void RecalcGeometry() override;
    void RegisterName(ObjectNameRegistry &registry) override;
    void CollectTextKeys(std::map<std::string, int> &keys) override;
    void CollectFontNames(std::map<std::string, int> &names) override;
    void ExternalizeTexts(std::vector<std::string> &collected, std::vector<std::string> &replacements) override;
    bool IsOpenLine() override { return true; }

    using CPicture::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    // Draw over only these members, in drawing order: those that draw anything for args.
    void DrawMembers(TCanvas &dc, const TPictureDrawArgs &args, const std::vector<CData *> &members);
    void DrawForHitTest(TCanvas &dc, int x, int y, int flags) override;
    // Draws every member as in design with the group's box as update rectangle, then lets each
    // member draw its overlay for the same rectangle.
    void DrawAll(TCanvas &dc, CPixmaps *pictures, int options, int pass);
    // The overlays of the members whose bounding rectangle, grown by 1, meets rect.
    void DrawOverlay(TCanvas &dc, const TRect &rect) override;
    // The union of the members' answers; empty answers add nothing, no members give all zero.
    void GetPointBounds(TRect &out) const override;
    void RefreshLayout() override;
    void CollectLinkTargets(std::vector<std::string> &list) override;

    // Members are tried from the top; live skips hidden members and makes the nearest group
    // with a click action the action owner (none inside a disabled group). Without live the
    // answer is the direct member hit.
    CData *HitTest(TCanvas &dc, int x, int y, CData **actionOwner, bool live);
    CData *HitTestByPixel(TCanvas &dc, int x, int y, CData **out) override;
    // The next member below current that is hit, else the topmost that is, else none.
    CData *HitTestNext(TCanvas &dc, int x, int y, const CData *current);
    // The drawing cost of the members; 0 for a group the live view does not draw.
    int64_t DrawCost(const TRunFlags *runFlags) const;

    // Text answers: the first member's that is 0 or more (-1 when none); layout and flags the
    // first member's (255 for an empty group); setters reach every member.
    int GetTextColorValue() override;
    void SetTextColorValue(int colour) override;
    int GetTextAlignment() override;
    void SetTextAlignment(int alignment) override;
    int GetTextFlag(int i) override;
    void SetTextFlag(int i, bool on) override;
    int GetDisplayText(std::string &text) override;
    void SetDisplayText(const std::string &text) override;
    int GetBorderStyle() override;
    void SetBorderStyle(int style) override;
    int GetTextEffect(int n) override;
    void SetTextEffect(int n, int value) override;
    int GetTextFontInfo(std::string &face, int &bold, int &italic, int &width, int &height,
                        const TTextSubstitution *control) override;
    void SetTextFontInfo(const std::string &face, int bold, int italic, int width, int height) override;

    // The members' tables only; the group's own are left as they are.
    void CountPixmapUse(std::vector<int> &counts) override;
    void UpgradeLineStyles() override;
    void UpgradeFillPatterns() override;
    bool UsesExtendedLineStyles() override;
    void RenumberPixmaps(const std::vector<TPixmapRenumbering> &rows) override;
    void ReleasePixmapRefs(CPixmaps &store) override;
    void AddPixmapRefs(CPixmaps &store) override;
    void CopyPixmaps(CPixmaps &target, const CPixmaps &source) override;

    // The live windows, their fonts and ids: a group on the front layer keeps everything inside
    // it a static image, to any depth; other groups pass the call to their members that are not
    // on the front layer.
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override;
    void CreateControlFont() override;
    void ApplyControlFont() override;
    void UncheckRadioGroup(int group, int exceptId) override;
    int AssignControlId(int last) override;
    void ShowByState(int state) override;

    // A group holds a live control when one of its members is one.
    bool IsControl() const;
    // A live control, or a group that holds one.
    static bool IsControlObject(const CData &object);
    bool HasLineStates() const { return FLineStates && FLineStates->FEnabled; }
    bool HasFillStates() const { return FFillStates && FFillStates->FEnabled; }

    // An index below 0 appends. The group becomes the object's parent; a group inside another
    // widens its box by the object's. Answers the bounding rectangle of the group (of the
    // object for the root).
    virtual TRect InsertMember(std::unique_ptr<CData> object, int index);
    virtual void ReplaceMember(std::unique_ptr<CData> object, int index);
    // The box around the members, in the group's own coordinates, mapped to the screen.
    virtual void RecomputeBox();
    void RemoveMember(CData *object, bool remove);
    void DeleteMemberAt(int index);
    // Hands every member to the parent with the group's transform combined into its own, then
    // the parent deletes the empty group.
    void Ungroup();
    void BringForward(CData *object);
    void SendBackward(CData *object);
    void BringToFront(CData *object);
    void SendToBack(CData *object);

    int MemberCount() const { return static_cast<int>(FMembers.size()); }
    // Counts the changes of every group's member list, and the groups made and ended: an answer
    // about a screen's members kept with the count holds while it stays the same.
    static uint64_t MemberListChanges();
    CData *Member(int i) const { return FMembers[static_cast<size_t>(i)].get(); }

    // The axis-aligned box around the member's mapped corners, in the group's coordinates.
    static TRect MemberBox(const CData &member);

private:
    template <class Members> void DrawOver(TCanvas &dc, const TPictureDrawArgs &args, const Members &members);
    template <class F> void ForMembers(F f) {
        for (auto &m : FMembers)
            f(*m);
    }
    // The members that can have live windows: none of a group on the front layer.
    template <class F> void ForLiveMembers(F f) {
        if (FObjectFlag == 1)
            return;
        for (auto &m : FMembers)
            if (m->FObjectFlag != 1)
                f(*m);
    }
    template <class F> void ForPictures(F f) {
        for (auto &m : FMembers)
            if (auto *p = dynamic_cast<CPicture *>(m.get()))
                f(*p);
    }
    // The first answer of the members' text interface that passes the test.
    template <class F, class Ok> int FirstAnswer(F f, Ok ok, int none);
    void SetBox(const TRect &box);
    TRect CurrentBox() const;
    bool FHasBox = false;

    std::vector<std::unique_ptr<CData>> FMembers;
};
