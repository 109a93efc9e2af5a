// The drag of a screen object: its start (references, spans and start values per axis), each
// step (the movement along the axes or the turned angle as tag write values), the confirmed
// write at the release and the clean-up of a broken-off drag.
#include "web/viewer/model/ObjectDrag.h"

#include "platform/system/MessageBox.h"
#include "web/viewer/model/CData.h"
#include "web/viewer/model/expr/CompiledExpression.h"
#include "web/viewer/model/expr/TagValueTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Turns mouse movement into new write values for the tags or local variables behind an object's
// move and rotation records. BeginDrag fills FState with the press point, references, spans and
// start values, so it must run before DragStep, which works from them on each move, stores the
// values and has the host update the objects. EndDrag hands the axis expressions to the host as
// one action list, while CancelDrag puts local variables back from FState. Move distances are held
// in sixteenths of a pixel, mouse points in pixels.
constexpr const char *DefaultConfirmation = "Write ?"; // string resource 208
constexpr const char *DefaultCaption = "Write ?";      // string resource 209

// atan2 runs from -180 to 180 degrees and jumps between the two to the left of the centre, which
// DragStep has to bridge; a zero vector gives 0.
double Degrees(double dy, double dx) {
    return std::atan2(dy, dx) * 180 / std::numbers::pi;
}

// The binding of an axis expression: the token code of its reference and the record bound.
struct TBinding {
    int Code = -1;
    TagValueEntry *Entry = nullptr;
};

// Only the first token counts as the binding. A missing or empty expression gives a null Entry,
// which the callers test before they touch a tag.
TBinding BindingOf(const CompiledExpression *compiled) {
    if (!compiled || compiled->FTokens.empty())
        return {};
    const ExprToken &t = compiled->FTokens.front();
    return {t.FCode, t.FEntry};
}

ActionData *DragAction(CData &object) {
    ActionData *action = object.FTouchAction.FData.get();
    return action && action->FEnabled ? action : nullptr;
}

bool DragsX(int kind) {
    return kind == 6 || kind == 7;
}
bool DragsY(int kind) {
    return kind == 6 || kind == 8;
}

// Replaces the two characters backslash-n by a line break.
} // namespace

void TObjectDrag::BeginDrag(int x, int y) {
    CData *object = FHost.HotObject();
    if (!FHost.RootGroup() || !object)
        return;
    FHost.SetMouseCapture(true);
    FHost.SetWriteInProgress(true);
    TDragState &s = FState;
    const TPoint scroll = FHost.ScrollOrigin();
    // The scroll origin is part of both points, so scrolling during the drag counts as movement.
    s.FPressPoint = s.FCurrentPoint = {x + scroll.X, y + scroll.Y};
    if (const CData *parent = object->FParent) {
        const GeometryBlock &w = parent->FWorld;
        const double det = w.A * w.D - w.B * w.C;
        // The inverse of the parent's world matrix turns screen movement into the parent's
        // coordinates. With a parent scaled by 2 (A = D = 2, det = 4) its diagonal is 0.5, and 10
        // pixels of mouse become 80 sixteenths.
        if (det != 0)
            s.FInverse = {w.D / det, -w.B / det, -w.C / det, w.A / det};
    } else {
        s.FInverse = {1, 0, 0, 1};
    }
    const ActionData *action = DragAction(*object);
    if (!action)
        return;
    const int kind = action->FKind;
    MoveRecord *mx = object->FMoveX.get(), *my = object->FMoveY.get();
    // An empty range counts as 1, because the span is a divisor below.
    const auto span = [](const RangedExpression &r) {
        const double d = r.FMaximum - r.FMinimum;
        return d == 0 ? 1.0 : d;
    };
    if (kind >= 6 && kind <= 8) {
        if ((DragsX(kind) && !mx) || (DragsY(kind) && !my))
            return;
        s.FSpanX = DragsX(kind) ? span(*mx) : 0;
        s.FSpanY = DragsY(kind) ? span(*my) : 0;
        const GeometryBlock &saved = object->FSaved;
        // The offsets are pixels, hence the 16. Saved X 800 with offsets 10 and 110 gives the
        // references 960 and 2560.
        s.FStartRef = {saved.X + (mx && DragsX(kind) ? mx->FStartOffset * 16 : 0),
                       saved.Y + (my && DragsY(kind) ? my->FStartOffset * 16 : 0)};
        s.FEndRef = {saved.X + (mx && DragsX(kind) ? mx->FEndOffset * 16 : 0),
                     saved.Y + (my && DragsY(kind) ? my->FEndOffset * 16 : 0)};
        // The distance already covered at the press, so that the object does not jump: input 25 of
        // span 100 between 960 and 2560 gives 400.
        s.FOffsetX =
            DragsX(kind) ? static_cast<int32_t>((s.FEndRef.X - s.FStartRef.X) * mx->FCurrentInput / s.FSpanX) : 0;
        s.FOffsetY =
            DragsY(kind) ? static_cast<int32_t>((s.FEndRef.Y - s.FStartRef.Y) * my->FCurrentInput / s.FSpanY) : 0;
    } else if (kind == 9) {
        const RotationRecord *r = object->FRotation.get();
        if (!r)
            return;
        const TRect &b = object->FBounds;
        // Fixed for the whole drag, even if the bounds change as the object turns.
        s.FCentre = {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
        s.FLastAngle = Degrees(s.FPressPoint.Y - s.FCentre.Y, s.FPressPoint.X - s.FCentre.X);
        s.FValueSpan = span(*r);
        s.FClockwise = r->FDirection;
        const double start = r->FStartAngle, end = r->FEndAngle;
        // In both directions FAngleTo is the end where the value is FMinimum. With FClockwise set,
        // start 90, end 0 and no extra turns give a span of 90, from 90 down to 0; without it,
        // start 270 and end 90 run from -90 up to 90, a span of 180.
        if (s.FClockwise) {
            s.FAngleSpan = 360.0 * r->FExtraTurns + (start > end ? start - end : start < end ? start - end + 360 : 0);
            s.FAngleTo = start;
            s.FAngleFrom = start - s.FAngleSpan;
        } else {
            s.FAngleFrom = end + 360.0 * r->FExtraTurns;
            s.FAngleTo = start > end ? start - 360 : start;
            s.FAngleSpan = s.FAngleFrom - s.FAngleTo;
        }
        s.FTurned = 0;
        const double f = (r->FLastInput - r->FMinimum) / s.FValueSpan;
        s.FStartAngle = s.FClockwise ? s.FAngleTo - f * s.FAngleSpan : s.FAngleTo + f * s.FAngleSpan;
    } else {
        return;
    }

    FDragWriteObject = object;
    // Each dragged axis keeps its tag's write value; a binding that cannot be dragged back ends
    // the start, and one that the clean-up need not restore clears the drag's object.
    struct TAxis {
        const CompiledExpression *Compiled;
        double *Start;
        int Index; // 0 horizontal, 1 vertical, 2 rotation
    };
    std::vector<TAxis> axes;
    if (DragsX(kind))
        axes.push_back({mx->FCompiledValue.get(), &s.FStartValueX, 0});
    if (DragsY(kind))
        axes.push_back({my->FCompiledValue.get(), &s.FStartValueY, 1});
    if (kind == 9)
        axes.push_back({object->FRotation->FCompiledValue.get(), &s.FStartValueR, 2});
    for (const TAxis &axis : axes) {
        if (!axis.Compiled)
            return;
        const TBinding b = BindingOf(axis.Compiled);
        TagValueEntry *e = b.Entry;
        if (b.Code == ecTagRef && e) {
            if (e->FValueType == kTextValueType) {
                *axis.Start = 0;
                FDragWriteObject = nullptr;
            } else if (e->FSecondNumber == kInvalidNumber) {
                *axis.Start = 0;
                if (axis.Index > 0)
                    FDragWriteObject = nullptr;
                if (axis.Index == 2)
                    return;
            } else {
                *axis.Start = e->FSecondNumber;
            }
        } else if (b.Code == ecNumVarRef && e) {
            // The start value kept here is the one CancelDrag puts back; tag references are left
            // to RefreshFromValues.
            e->FValueType = 0;
            *axis.Start = e->FSecondNumber;
            if (axis.Index < 2)
                FDragWriteObject = nullptr;
        } else {
            if (axis.Index > 0)
                FDragWriteObject = nullptr;
            return;
        }
    }
}

void TObjectDrag::DragStep(int x, int y) {
    CData *object = FHost.HotObject();
    if (!object)
        return;
    const ActionData *action = DragAction(*object);
    if (!action)
        return;
    TDragState &s = FState;
    const TPoint scroll = FHost.ScrollOrigin();
    s.FCurrentPoint = {x + scroll.X, y + scroll.Y};
    const double dx = (s.FCurrentPoint.X - s.FPressPoint.X) * 16.0, dy = (s.FCurrentPoint.Y - s.FPressPoint.Y) * 16.0;
    // Stores the value in the axis tag; false when the binding is of no kind a drag writes.
    const auto store = [](const CompiledExpression *compiled, double value) {
        const TBinding b = BindingOf(compiled);
        // False ends the step before UpdateFromValues; a text tag answers true without being
        // written, so the other axis still runs.
        if (!b.Entry || (b.Code != ecTagRef && b.Code != ecNumVarRef))
            return false;
        if (b.Code == ecNumVarRef)
            b.Entry->FValueType = 0;
        else if (b.Entry->FValueType == kTextValueType)
            return true;
        b.Entry->FSecondNumber = value;
        b.Entry->FFlag = 1;
        return true;
    };
    const auto axis = [&](const MoveRecord &r, double d, int start, int end, double span) {
        // The callers ensure that start and end differ. With start 960, end 2560, span 100 and d
        // 1424 the value is 464 * 100 / 1600 = 29; the second form mirrors this for an end below
        // the start.
        const double v = start < end ? (d - start) * span / (end - start) : (start - d) * span / (start - end);
        // std::clamp needs its bounds in order, and FMinimum may be larger than FMaximum.
        return std::clamp(v, std::min(r.FMinimum, r.FMaximum), std::max(r.FMinimum, r.FMaximum));
    };
    const int kind = action->FKind;
    if (DragsX(kind) && object->FMoveX && s.FStartRef.X != s.FEndRef.X) {
        // Measured from the press, not from the last step, so truncation does not add up. 4 pixels
        // to the right under an unscaled parent give 64 + 400 + 960 = 1424.
        const double d = std::trunc(dy * s.FInverse[1] + dx * s.FInverse[0]) + s.FOffsetX + s.FStartRef.X;
        if (!store(object->FMoveX->FCompiledValue.get(),
                   axis(*object->FMoveX, d, s.FStartRef.X, s.FEndRef.X, s.FSpanX)))
            return;
    }
    if (DragsY(kind) && object->FMoveY && s.FStartRef.Y != s.FEndRef.Y) {
        const double d = std::trunc(dy * s.FInverse[3] + dx * s.FInverse[2]) + s.FOffsetY + s.FStartRef.Y;
        if (!store(object->FMoveY->FCompiledValue.get(),
                   axis(*object->FMoveY, d, s.FStartRef.Y, s.FEndRef.Y, s.FSpanY)))
            return;
    }
    if (kind == 9 && object->FRotation && s.FAngleSpan != 0) {
        const double angle = Degrees(s.FCurrentPoint.Y - s.FCentre.Y, s.FCurrentPoint.X - s.FCentre.X);
        double unwrapped = angle;
        const auto whole = [](double a) { return static_cast<int>(a); };
        // Bridges the jump at 180: from 170 to -170 the angle is taken as 190, a turn of 20. The
        // limit of 100 keeps a crossing at 0, such as 5 to -5, from being unwrapped.
        if (s.FLastAngle > 0 && angle < 0 && whole(s.FLastAngle) - whole(angle) > 100)
            unwrapped += 360;
        else if (s.FLastAngle < 0 && angle > 0 && whole(angle) - whole(s.FLastAngle) > 100)
            unwrapped -= 360;
        s.FTurned += unwrapped - s.FLastAngle;
        s.FLastAngle = angle;
        double a = s.FTurned + s.FStartAngle;
        // FTurned itself is not clamped, so a pointer turned past an end must come back before the
        // value moves again. FAngleFrom is the lower bound only when FClockwise is set.
        a = s.FClockwise ? std::clamp(a, s.FAngleFrom, s.FAngleTo) : std::clamp(a, s.FAngleTo, s.FAngleFrom);
        const RotationRecord &r = *object->FRotation;
        // Zero at FAngleTo. With FClockwise set, angle 45 on the way from 90 to 0 over the values
        // 0 to 100 gives f = -50, and FMinimum - f stores 50.
        const double f = (a - s.FAngleTo) / s.FAngleSpan * s.FValueSpan;
        if (!store(r.FCompiledValue.get(), s.FClockwise ? r.FMinimum - f : r.FMinimum + f))
            return;
    }
    FHost.UpdateFromValues();
}

void TObjectDrag::EndDrag(const std::string &user, const std::string &comment) {
    CData *object = FHost.HotObject();
    // Cleared ahead of the message box, so DragWriteObject answers null while the question is
    // open.
    FDragWriteObject = nullptr;
    FHost.ClearPendingClickObjects();
    const ActionData *action = object ? DragAction(*object) : nullptr;
    if (!FHost.RootGroup() || !action)
        return;
    bool write = true;
    if (AsksConfirmation(*action))
        write = KvMessageBox(ConfirmationText(action->FConfirmMessage, DefaultConfirmation),
                             ConfirmationText(action->FConfirmCaption, DefaultCaption), MB_OKCANCEL) == IDOK;
    if (write) {
        std::vector<TDragWrite> writes;
        const int kind = action->FKind;
        if (DragsX(kind) && object->FMoveX)
            writes.push_back({&object->FMoveX->FExpression, object->FMoveX->FCompiledValue.get()});
        if (DragsY(kind) && object->FMoveY)
            writes.push_back({&object->FMoveY->FExpression, object->FMoveY->FCompiledValue.get()});
        if (kind == 9 && object->FRotation)
            writes.push_back({&object->FRotation->FExpression, object->FRotation->FCompiledValue.get()});
        FHost.RunActions(writes, user, comment);
    }
    FHost.SetMouseCapture(false);
}

void TObjectDrag::CancelDrag(CData *object) {
    if (!object)
        return;
    if (const ActionData *action = DragAction(*object)) {
        int kind = action->FKind;
        // BeginDrag takes no start values for kind 6 when a record is missing, so there is nothing
        // to restore.
        if (kind == 6 && (!object->FMoveX || !object->FMoveY))
            kind = 0;
        const auto restore = [](const RangedExpression *r, double start) {
            if (!r)
                return;
            const TBinding b = BindingOf(r->FCompiledValue.get());
            if (b.Code == ecNumVarRef && b.Entry) {
                b.Entry->FValueType = 0;
                b.Entry->FSecondNumber = start;
            }
        };
        if (DragsX(kind))
            restore(object->FMoveX.get(), FState.FStartValueX);
        if (DragsY(kind))
            restore(object->FMoveY.get(), FState.FStartValueY);
        if (kind == 9)
            restore(object->FRotation.get(), FState.FStartValueR);
    }
    FHost.SetWriteInProgress(false);
    // The local values go back first, because this call updates the objects from the values.
    FHost.RefreshFromValues();
    FDragWriteObject = nullptr;
}
