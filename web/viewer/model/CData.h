// CData: the base class of every object of a screen document (shapes, groups, pictures, lines,
// live controls). It owns the geometry in sixteenths of a pixel (local, world, saved and move-base
// blocks, device corners, handles, bounding rectangle), the records of the dynamic properties and
// the table of virtual operations that the subclasses override; the defaults are the base's.
#pragma once

#include "platform/ui/Types.h"
#include "web/viewer/model/DeepPtr.h"
#include "web/viewer/model/DynamicRecords.h"
#include "web/viewer/model/GeometryBlock.h"
#include "web/viewer/model/ObjectIdentity.h"
#include "web/viewer/model/RuntimeClass.h"
#include "web/viewer/model/StateList.h"
#include "web/viewer/model/TouchAction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CStrObject;
class QWidget;
struct ControlBinding;
class ObjectNameRegistry;
class TCanvas;
class TagValueTable;
class UpdateRegion;
struct ExprContext;
struct TagValueEntry;

// Flags of HitTestRect.
enum : int {
    HitCheckMode = 1, // objects hidden or blinking off are not hit
    HitBlinkOn = 2,   // the blink phase is on
};

class CData : public CObject {
public:
    static const CRuntimeClass classCData;
    static constexpr int NotSet = -9999;

    CData();
    ~CData() override;
    const CRuntimeClass *GetRuntimeClass() const override { return &classCData; }
    // The object's body in the screen document; subclasses write their own fields after it.
    void Serialize(CScreenArchive &ar) override;

    // Table of virtual operations, in slot order after CObject's five (slot numbers in the names
    // of the hooks whose meaning the subclasses give).
    // After a document is read: groups take their box from their members.
    virtual void FinishLoad() {}
    // Shape 1 asks for round handles where a class draws them; the frame's eight stay squares.
    virtual void DrawHandles(TCanvas &dc, int shape);
    virtual void ResetExpressions();
    virtual int GetMargin() { return 1; }
    // Tag renaming. Modes: 0 four-part names (newParts holds up to four new parts, empty keeps
    // one), 1 the whole name (newParts[0]), 2 and 3 newParts[0] replaced by newParts[1] inside
    // the name, 1000 and up renumbering to mode - 1000; names selects the names renamed.
    // RenameInExpression: [..] references in modes 0 and 2, {..} in the others; 1 on a change.
    virtual int RenameInExpression(std::string &text, const std::vector<std::string> &names,
                                   const std::vector<std::string> &newParts, int mode, std::vector<std::string> *undo);
    virtual int RenameTagName(std::string &name, const std::vector<std::string> &names,
                              const std::vector<std::string> &newParts, int mode);
    virtual void RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts,
                                      int mode, std::vector<std::string> *undo);
    virtual void Hook012() {}
    virtual void Hook013() {}
    virtual void Hook014() {}
    virtual bool Hook015() { return false; }
    virtual void Hook016() {}
    // Adds the object's link targets to the list; the base has none.
    virtual void CollectLinkTargets(std::vector<std::string> & /*list*/) {}
    // The position of a member in a group; -1 for any other object.
    virtual int IndexOfMember(const CData *) { return -1; }
    virtual bool Hook019() { return false; }
    // Group member lists of the touch actions (action and extension); not re-entrant.
    virtual void CollectGroupMembers(std::vector<std::unique_ptr<CStrObject>> &members);
    virtual bool HasRotation() { return FRotation && FRotation->FEnabled; }
    virtual bool HasStateList() { return FStateList && FStateList->FEnabled; }
    virtual bool HasScaleY() { return FScaleY && FScaleY->FEnabled; }
    virtual bool HasScaleX() { return FScaleX && FScaleX->FEnabled; }
    virtual bool HasMoveY() { return FMoveY && FMoveY->FEnabled; }
    virtual bool HasMoveX() { return FMoveX && FMoveX->FEnabled; }
    virtual bool Hook027() { return false; }
    virtual bool Hook028() { return false; }
    virtual bool Hook029() { return false; }
    virtual bool HasMarkerExpression() { return FMarker && FMarker->FEnabled; }
    virtual bool Hook031() { return false; }
    virtual bool Hook032() { return false; }
    virtual bool HasTouchAction() { return FTouchAction.FData && FTouchAction.FData->FEnabled; }
    virtual bool HasActionExtension() { return FTouchAction.FExtension && FTouchAction.FExtension->FEnabled; }
    // Token code of the first operation of the expression (the action's compiled target when
    // none is given), -1 without one; entry receives the bound entry of a tag reference.
    virtual int GetTargetKind(TagValueEntry *&entry, const CompiledExpression *expression);
    virtual void Hook036() {}
    virtual void EnumerateExpressions(const std::function<void(std::string)> &visitor);
    virtual int Hook038() { return -1; }
    virtual int Hook039() { return -1; }
    virtual bool HasPartialLine() { return false; }
    virtual void Hook041() {}
    virtual void Hook042() {}
    virtual void Hook043() {}
    virtual void RestoreGeometry() { FLocal = FSaved; }
    virtual void SaveGeometry() { FSaved = FLocal; }
    virtual void InvalidateIfBlinking(UpdateRegion &region);
    virtual int UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                               UpdateRegion &region, int force, int flags, const std::string &screenPath);
    virtual bool UpdateSubclassState() { return false; }
    // The marker of the update cycle: true when the marker state changed.
    virtual bool UpdateMarker(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                              const std::string &screenPath);
    virtual void ResizeByHandle(TPoint anchor, TPoint oldHandle, TPoint newHandle, TRect &oldArea, TRect &newArea,
                                int handleKind);
    virtual void ChildChanged();
    virtual void MoveBy(int dx, int dy, TRect &oldArea, TRect &newArea);
    // Mode 1 applies the load parameter renames and registers names, mode 0 binds, mode 2 only
    // renames; force 1 also compiles the texts of disabled records.
    virtual void BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused);
    virtual void CollectExpressionTexts(std::vector<std::string> &texts);
    virtual int ApplyMatrix(const std::array<double, 4> &m, TPoint pivot);
    virtual void RotateOrFlip(int kind);
    virtual void DrawSelection(TCanvas &dc, int shape, int kind);
    virtual void SetParent(int groupFlag, CData *parent);
    virtual void RecalcGeometry() {}
    virtual void Draw(TCanvas &, int /*mode*/) {}
    virtual void DrawForHitTest(TCanvas &, int /*x*/, int /*y*/, int /*flags*/) {}
    virtual bool Hook062() { return false; }
    virtual int Hook063() { return -1; }
    virtual bool Hook064() { return true; }
    virtual bool Hook065() { return true; }
    virtual void Hook066() {}
    virtual void Hook067() {}
    virtual void Hook068() {}
    virtual int Hook069() { return -1; }
    virtual void Hook070() {}
    virtual int Hook071() { return -1; }
    virtual void Hook072() {}
    virtual int Hook073() { return -1; }
    virtual void Hook074() {}
    virtual int Hook075() { return -1; }
    virtual void Hook076() {}
    virtual int Hook077() { return -1; }
    virtual void Hook078() {}
    virtual bool Hook079() { return false; }
    virtual int Hook080() { return -1; }
    virtual void Hook081() {}
    virtual int Hook082() { return -1; }
    virtual void Hook083() {}
    virtual int Hook084() { return -1; }
    virtual void Hook085() {}
    virtual int Hook086() { return -1; }
    virtual void Hook087() {}
    virtual int Hook088() { return -1; }
    virtual void Hook089() {}
    virtual int Hook090() { return -1; }
    virtual int Hook091() { return -1; }
    virtual int Hook092() { return -1; }
    virtual void Hook093() {}
    virtual int Hook094() { return -1; }
    virtual void Hook095() {}
    virtual int Hook096() { return -1; }
    virtual void Hook097() {}
    virtual int Hook098() { return -1; }
    virtual void Hook099() {}
    virtual int Hook100() { return -1; }
    virtual void Hook101() {}
    virtual void Hook102() {}
    virtual int Hook103() { return -1; }
    virtual void Hook104() {}
    virtual int Hook105() { return -1; }
    virtual int Hook106() { return -1; }
    virtual int Hook107() { return -1; }
    virtual void Hook108() {}
    virtual int GetMarkerRecord(MarkerRecord &out);
    virtual void SetMarkerRecord(const MarkerRecord &record);
    virtual int Hook111() { return -1; }
    virtual void Hook112() {}
    virtual int Hook113() { return 0; }
    virtual int Hook114() { return 0; }
    virtual int Hook115() { return 0; }
    virtual void Hook116() {}
    // Pixel hit test: this object when one of the 3x3 pixels around (x, y) is black after
    // drawing it for the test, else none; out receives this object when it can be acted on.
    virtual CData *HitTestByPixel(TCanvas &dc, int x, int y, CData **out);
    // A press (button 1) or right release (button -1) on the object; nonzero when the object
    // handled the pointer itself and the viewer runs no action of its own.
    virtual int HandlePointer(int /*flags*/, int /*x*/, int /*y*/, int /*button*/) { return 0; }
    virtual int GetActionFlags();
    virtual CData *HitTestPixelAt(TCanvas &dc, int x, int y, CData *other);
    virtual int HitTestRect(const TRect &rect, int flags);
    virtual int GetHitValue() { return FHitValue; }
    virtual void Hook122() {}
    virtual int Hook123() { return 0; }
    virtual int Hook124() { return 0; }
    virtual uint16_t GetCursorNumber() { return FDisplayMode == 3 ? 0 : FCursorNumber; }
    virtual void SetCursorNumber(uint16_t number) { FCursorNumber = number; }
    virtual std::string GetTooltip();
    virtual void SetTooltip(const std::string &text);
    virtual void SetCurrentRotation(double angle) { FCurrentRotation = angle; }
    virtual void SetCurrentMove(double x, double y);
    virtual void SetCurrentScale(double x, double y);
    virtual double GetCurrentRotation() { return FCurrentRotation; }
    virtual void GetCurrentMove(double &x, double &y);
    virtual void GetCurrentScale(double &x, double &y);
    virtual bool IsControl() { return false; }
    virtual void OnDynamicsChanged() {}
    virtual int GetBinding(ControlBinding & /*out*/) { return -1; }
    virtual void SetBinding(const ControlBinding & /*binding*/) {}
    virtual bool IsLocked() { return false; }
    virtual void ShowByState(int /*state*/) {}
    // A live control places its window again; a group passes it on.
    virtual void UpdateControlWindow() {}
    // Kind of the live window (4 combo box ...); 0: no window of its own.
    virtual int GetControlKind() { return 0; }
    virtual int Hook142() { return -1; }
    virtual void UncheckRadioGroup(int /*group*/, int /*exceptId*/) {}
    virtual void GetScrollParams(int & /*minimum*/, int & /*maximum*/, int & /*line*/, int & /*page*/) {}
    virtual int GetColor(int /*index*/) { return -1; }
    // Live controls take last + 1 as their window id and answer it.
    virtual int AssignControlId(int last) { return last; }
    virtual int AddString(const std::string & /*text*/) { return -1; }
    virtual int InsertString(int /*index*/, const std::string & /*text*/) { return -1; }
    virtual int DeleteString(int /*index*/) { return -1; }
    virtual int ResetContent() { return -1; }
    virtual int GetCount() { return -1; }
    virtual int SetCurSel(int /*index*/) { return -1; }
    virtual int GetCurSel() { return -1; }
    virtual int SetSel(int /*index*/, bool /*select*/) { return -1; }
    virtual int GetSel(int /*index*/) { return -1; }
    virtual int GetText(int /*index*/, std::string & /*out*/) { return -1; }
    virtual int Dir(int /*attributes*/, const std::string & /*wildcard*/) { return -1; }
    virtual double GetValue() { return -1.0; }
    virtual int GetString(std::string & /*out*/) { return -1; }
    virtual int SetRange(int /*minimum*/, int /*maximum*/) { return -1; }
    virtual int GetRange(int & /*minimum*/, int & /*maximum*/) { return -1; }
    virtual int SetSelRange(int /*start*/, int /*end*/) { return -1; }
    virtual int GetSelRange(int & /*start*/, int & /*end*/) { return -1; }
    virtual int SetTickCount(int /*count*/) { return -1; }
    virtual int GetTickCount() { return -1; }
    virtual int SetPageSize(int /*size*/) { return -1; }
    virtual int GetPageSize() { return -1; }
    virtual int SetLineSize(int /*size*/) { return -1; }
    virtual int GetLineSize() { return -1; }
    virtual int SetImageFile(const std::string & /*path*/) { return -1; }
    virtual int GetImageFile(std::string & /*out*/) { return -1; }
    virtual void ApplyControlFont() {}
    virtual void CreateControlFont() {}
    virtual bool IsBound() { return false; }
    virtual bool HasIdentityTexts() { return FIdentity.FTextsPart && FIdentity.FTextsPart->FEnabled; }
    virtual bool HasIdentityName() { return FIdentity.FNamePart && FIdentity.FNamePart->FEnabled; }
    // Scales about the centre of the bounding rectangle; unchanged axes keep their current scale.
    virtual void ApplyScale(double x, double y, bool xChanged, bool yChanged);
    virtual void RegisterName(ObjectNameRegistry &registry);
    // The last step of the update cycle, with the same tables: a live control takes the value of
    // its binding; true when the value it shows changed.
    virtual bool OnValueUpdate(TagValueTable &, TagValueTable &, ExprContext &, int /*flags*/,
                               const std::string & /*screenPath*/) {
        return false;
    }
    virtual void CollectTextKeys(std::map<std::string, int> &keys);
    virtual void CollectFontNames(std::map<std::string, int> &) {}
    virtual void ExternalizeTexts(std::vector<std::string> &collected, std::vector<std::string> &replacements);
    virtual int UpdateControlValue() { return 0; }
    // Live controls make their window on parent at their rectangle less the scroll position.
    virtual int CreateControlWindow(QWidget * /*parent*/, int /*scrollX*/, int /*scrollY*/, bool /*createHidden*/) {
        return 0;
    }
    virtual int Hook185() { return 0; }
    virtual int Hook186() { return 0; }
    // What the object draws over the whole drawing, for the update rectangle; the base draws nothing.
    virtual void DrawOverlay(TCanvas & /*dc*/, const TRect & /*rect*/) {}
    // The rectangle around the object's display points, left as it is by the base.
    virtual void GetPointBounds(TRect & /*out*/) const {}
    // The object lays out its contents again; nothing in the base.
    virtual void RefreshLayout() {}
    virtual void Hook190() {}
    virtual int Hook191() { return Hook193(); }
    virtual void Hook192() {}
    virtual int Hook193() { return 0; }
    virtual int Hook194() { return 0; }
    virtual int Hook195() { return 0; }
    virtual void GetBoundingRect(TRect &out) { out = FBounds; }

    // Geometry.
    void SetCornersFromPoints(TPoint p1, TPoint p2);
    static void InvertTransform(GeometryBlock &out, const GeometryBlock &block);
    void MoveKeepingDynamics(int dx, int dy, int &oldX, int &oldY);
    double RotateByDrag(TPoint centre, TPoint start, TPoint end, TRect &oldArea, TRect &newArea);
    void ComposeWorld();
    void MapToDevice(int count, const TPoint *local, TPoint *device, bool toPixels) const;
    void MapFromDevice(int count, const TPoint *device, TPoint *local) const;
    void CalcBoundingRect();
    void CalcHandles();
    void SetPosition(int x, int y);
    void RotateAbout(int x, int y, double angle);
    bool IsShownThroughParents() const;
    bool IsEnabledThroughParents() const;
    // Offsets of the move records for the given inputs, added to the origin.
    void ApplyMove(double x, double y, bool xChanged, bool yChanged);
    // Turns about the centre of the bounding rectangle (with the record's centre offset).
    void ApplyRotation(double value, bool changed);
    // The centre of the last ApplyRotation (sixteenths, parent coordinates); false without a
    // rotation record.
    bool GetRotationCentre(TPoint &out) const;

    // One update cycle of the object's dynamic properties; repaint areas go to region. Returns 1.
    int UpdateDynamics(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                       int force, int flags, const std::string &screenPath);
    // 1 when the touch action's targets can be written by an action of the kind, else 0.
    int CanWriteTargets(int kind);

    // The object's class code (CGroup 1 ... CKvCtlBA 28; 0 for any other class).
    int ClassCode() const;
    // The cursor of a document older than 105, from the touch action's kind and option 3.
    uint16_t DeriveCursorNumber() const;
    void SetObjectFlag(int on) { FObjectFlag = on ? 1 : 0; }
    bool IsObjectFlagSet() const { return FObjectFlag == 1; }
    // Sizes both outline arrays for count points.
    void ReserveOutline(int count);

    GeometryBlock FLocal;
    GeometryBlock FWorld;
    GeometryBlock FSaved;
    GeometryBlock FMoveBase;
    TRect FBounds; // pixels
    CData *FParent = nullptr;
    std::array<TPoint, 8> FHandles{}; // pixels
    TDeepPtr<StateList> FStateList;
    uint8_t FDisplayMode = 0;
    TDeepPtr<MoveRecord> FMoveX;
    TDeepPtr<MoveRecord> FMoveY;
    TDeepPtr<ScaleRecord> FScaleX;
    TDeepPtr<ScaleRecord> FScaleY;
    TDeepPtr<RotationRecord> FRotation;
    TouchAction FTouchAction;
    double FCurrentScaleX = 1.0;
    double FCurrentScaleY = 1.0;
    int32_t FSelectedState = NotSet;
    int32_t FHitValue = 0;
    uint8_t FObjectFlag = 0;
    std::vector<TPoint> FUnitOutline; // local coordinates
    int32_t FOutlineCount = 0;
    int32_t FSubclassField1 = 0;
    int32_t FDevicePointCount = 0;
    std::vector<TPoint> FDeviceOutline; // pixels
    int32_t FOutlineCapacity = 0;
    int32_t FSubclassField2 = 0;
    int32_t FGroupFlag = 0;
    uint16_t FCursorNumber = 0;
    double FCurrentMoveX = 0;
    double FCurrentMoveY = 0;
    double FCurrentRotation = 0;
    std::string FTooltip;
    ObjectIdentity FIdentity;
    double FLastScaleX = NotSet;
    double FLastScaleY = NotSet;
    TDeepPtr<MarkerRecord> FMarker;
    int32_t FMarkerState = 0;

private:
    void ReportAreas(const TRect &oldBounds, TRect &oldArea, TRect &newArea);
};

// One screen object of a group or a document: any class the document names, refused when it is
// no screen object (a string list or a picture table in a member's place).
std::unique_ptr<CData> ReadScreenObject(CScreenArchive &ar);
