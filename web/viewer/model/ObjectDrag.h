// Drag input on screen objects: an object whose touch action is of a drag kind (6 both axes,
// 7 horizontal, 8 vertical, 9 turning about its centre) is dragged with the mouse, and the drag
// becomes new write values of the tags its move and rotation records follow. At the release the
// values are written as one action list, after a confirmation when the action asks for one; a
// drag broken off by a lost capture puts local tags back.
#pragma once

#include "platform/ui/Types.h"

#include <array>
#include <string>
#include <vector>

class CData;
struct CompiledExpression;
struct TagValueEntry;

// One write of the drag's action list: the axis expression as target; its value is the target's
// write value.
struct TDragWrite {
    const std::string *TargetText = nullptr;
    const CompiledExpression *Target = nullptr;
};

// What the drag needs of the viewer control.
class TDragHost {
public:
    virtual ~TDragHost() = default;
    virtual CData *RootGroup() = 0;
    // The object being dragged.
    virtual CData *HotObject() = 0;
    virtual TPoint ScrollOrigin() = 0;
    virtual void SetMouseCapture(bool on) = 0;
    virtual void SetWriteInProgress(bool on) = 0;
    // The pending click objects of the control other than the drag's own.
    virtual void ClearPendingClickObjects() = 0;
    // The objects follow the tags' write values (update mode 0).
    virtual void UpdateFromValues() = 0;
    virtual void RunActions(const std::vector<TDragWrite> &writes, const std::string &user,
                            const std::string &comment) = 0;
    // Every server tag's current value back into its write value, then the objects updated.
    virtual void RefreshFromValues() = 0;
};

// The drag state record of the control.
struct TDragState {
    TPoint FPressPoint;
    TPoint FCurrentPoint;
    std::array<double, 4> FInverse{1, 0, 0, 1};
    TPoint FStartRef;
    TPoint FEndRef;
    double FSpanX = 0;
    double FSpanY = 0;
    int32_t FOffsetX = 0;
    int32_t FOffsetY = 0;
    TPoint FCentre;
    double FLastAngle = 0;
    double FTurned = 0;
    double FAngleFrom = 0;
    double FAngleTo = 0;
    double FAngleSpan = 0;
    double FValueSpan = 1;
    uint8_t FClockwise = 0;
    double FStartAngle = 0;
    double FStartValueX = 0;
    double FStartValueY = 0;
    double FStartValueR = 0;
};

class TObjectDrag {
public:
    explicit TObjectDrag(TDragHost &host) : FHost(host) {}

    // The left press on the hot object (client coordinates).
    void BeginDrag(int x, int y);
    // Every mouse move while the drag runs.
    void DragStep(int x, int y);
    // The left release: confirmation (with the message and caption the click evaluated into the
    // action; empty ones take the defaults), then the write.
    void EndDrag(const std::string &user, const std::string &comment);
    // The capture was lost before the release.
    void CancelDrag(CData *object);

    const TDragState &State() const { return FState; }
    CData *DragWriteObject() const { return FDragWriteObject; }
    void ClearDragWriteObject() { FDragWriteObject = nullptr; }

private:
    TDragHost &FHost;
    TDragState FState;
    CData *FDragWriteObject = nullptr;
};
