// The update cycle of a screen object: the state list, scale, rotation and move records are
// evaluated against the current values, the transforms are re-applied to the restored local
// block, and the areas that change are added to the update region.
#include "web/viewer/model/CData.h"

#include "web/viewer/model/ConditionSelection.h"
#include "web/viewer/model/UpdateRegion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Writes out only when the result is a number. Callers rely on this to keep their earlier value
// after a failure.
bool EvaluateNumber(const CompiledSlot &slot, const TEvalScope &scope, double &out) {
    std::string text;
    double number = 0;
    if (EvaluateExpression(text, number, slot.get(), scope.Tags, scope.Variables, scope.Context, scope.ScreenPath) !=
        kExprResultNumber)
        return false;
    out = number;
    return true;
}

double Clamp(double value, double lo, double hi) {
    // std::clamp needs its lower bound first, so reversed limits are put in order: Clamp(12, 10,
    // 0) gives 10.
    return std::clamp(value, std::min(lo, hi), std::max(lo, hi));
}

// One axis of a ranged record this cycle: the input when the value gave a number, and whether
// anything that moves the object changed.
struct TAxisInput {
    bool FHasValue = false;
    double FValue = 0;
    bool FChanged = false;
};

// Scale and rotation: the limits are looked at only when the value gave a number.
TAxisInput EvaluateLimitedAfterValue(RangedExpression &r, double &lastInput, const TEvalScope &scope, int force) {
    TAxisInput in;
    double v;
    // With no number the limits and the last input stay as they are and no change is reported, so
    // the transform goes on with its stored factor or angle.
    if (!EvaluateNumber(r.FCompiledValue, scope, v))
        return in;
    in.FHasValue = true;
    in.FValue = v;
    if (v != lastInput || force == 1) {
        lastInput = v;
        in.FChanged = true;
    }
    double limit;
    // Force is not tested for the limits, as it has already marked the axis as changed through the
    // value.
    if (EvaluateNumber(r.FCompiledMinimum, scope, limit) && limit != r.FMinimum) {
        r.FMinimum = limit;
        in.FChanged = true;
    }
    if (EvaluateNumber(r.FCompiledMaximum, scope, limit) && limit != r.FMaximum) {
        r.FMaximum = limit;
        in.FChanged = true;
    }
    return in;
}

// Move: the limits count even when the value fails, and force stores them as they are.
TAxisInput EvaluateMove(MoveRecord &r, const TEvalScope &scope, int force) {
    TAxisInput in;
    double v;
    // No early return here: a new limit can report a change while FHasValue is still false, and
    // UpdateDynamics then passes 0 as the position input.
    if (EvaluateNumber(r.FCompiledValue, scope, v)) {
        in.FHasValue = true;
        in.FValue = v;
        if (v != r.FCurrentInput || force == 1) {
            r.FCurrentInput = v;
            in.FChanged = true;
        }
    }
    double limit;
    if (EvaluateNumber(r.FCompiledMinimum, scope, limit) && (limit != r.FMinimum || force == 1)) {
        r.FMinimum = limit;
        in.FChanged = true;
    }
    if (EvaluateNumber(r.FCompiledMaximum, scope, limit) && (limit != r.FMaximum || force == 1)) {
        r.FMaximum = limit;
        in.FChanged = true;
    }
    return in;
}

double ScaleFactor(const ScaleRecord *r, double value) {
    if (!r || !r->FEnabled)
        return 1.0;
    const double span = r->FMaximum - r->FMinimum;
    // Equal limits would divide by zero below, so they mean no scaling.
    if (span == 0)
        return 1.0;
    const double s0 = r->FMinimumScale * 0.001, s1 = r->FMaximumScale * 0.001;
    // Scales are stored in thousandths. With limits 0 and 100, scales 500 and 1500 and a value of
    // 25, the factor is 1.0 / 100 * 25 + 0.5 = 0.75. Reversed limits work too, because the span
    // turns negative along with the distance.
    return (s1 - s0) / span * (Clamp(value, r->FMinimum, r->FMaximum) - r->FMinimum) + s0;
}

// Degrees swept from the start angle to the end angle, extra turns included; start receives the
// start angle the sweep is counted from.
double RotationSpan(const RotationRecord &r, double &start) {
    double s = r.FStartAngle;
    const double e = r.FEndAngle;
    double span;
    // Direction 1 counts downwards: from 90 to 270 it passes 0 and sweeps 180 degrees. The other
    // direction moves the start below the end instead, so 270 to 90 starts at -90 and also sweeps
    // 180. One extra turn makes either 540.
    if (r.FDirection == 1) {
        span = s > e ? s - e : s == e ? 0 : s + 360 - e;
    } else {
        if (s > e)
            s -= 360;
        span = e - s;
    }
    start = s;
    return span + r.FExtraTurns * 360.0;
}

} // namespace

int CData::UpdateDynamics(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                          int force, int flags, const std::string &screenPath) {
    const TEvalScope scope{tags, variables, context, screenPath};
    bool changed = false;
    if (HasStateList()) {
        const int selected = SelectByConditions(FStateList->FEntries, scope);
        if (selected != FSelectedState) {
            FSelectedState = selected;
            FStateList->FSelected = static_cast<uint8_t>(selected);
            changed = true;
        }
        const uint8_t mode = FStateList->FEntries.empty() ? 1 : FStateList->FEntries[selected].FMode;
        // Outside display modes 4 and 5 this comparison replaces the result of the selection, so
        // moving to another state with the same mode is not a change by itself. In modes 4 and 5
        // the mode is kept until the selection changes.
        if (FDisplayMode != 4 && FDisplayMode != 5)
            changed = mode != FDisplayMode;
        if (changed)
            FDisplayMode = mode;
    }
    // An object that stays in mode 0 is done here. One that has just entered it goes on, so that
    // the area it covered is still added to the region.
    if (FDisplayMode == 0 && !changed)
        return 1;

    // All inputs are read before any transform is applied, since a change on one axis makes every
    // transform run again.
    TAxisInput scaleX, scaleY, rotation, moveX, moveY;
    if (HasScaleX())
        scaleX = EvaluateLimitedAfterValue(*FScaleX, FLastScaleX, scope, force);
    if (HasScaleY())
        scaleY = EvaluateLimitedAfterValue(*FScaleY, FLastScaleY, scope, force);
    if (HasRotation())
        rotation = EvaluateLimitedAfterValue(*FRotation, FRotation->FLastInput, scope, force);
    if (HasMoveX())
        moveX = EvaluateMove(*FMoveX, scope, force);
    if (HasMoveY())
        moveY = EvaluateMove(*FMoveY, scope, force);
    changed = changed || scaleX.FChanged || scaleY.FChanged || rotation.FChanged || moveX.FChanged || moveY.FChanged;

    int subclassUpdate = force;
    if (changed) {
        // The old bounds go in before the transforms move the object, and the new ones are added
        // further down. Without this line the place it left would not be in the region.
        region.AddRect(FBounds);
        // The order matters: scaling works on the local block first, rotation then takes its
        // centre from the recalculated bounds, and the move comes last. The default of 1.0 is not
        // stored, because a scale reports a change only when it has a value.
        ApplyScale(scaleX.FHasValue ? scaleX.FValue : 1.0, scaleY.FHasValue ? scaleY.FValue : 1.0, scaleX.FChanged,
                   scaleY.FChanged);
        ApplyRotation(rotation.FHasValue ? rotation.FValue : 0, rotation.FChanged);
        ApplyMove(moveX.FHasValue ? moveX.FValue : 0, moveY.FHasValue ? moveY.FValue : 0, moveX.FChanged,
                  moveY.FChanged);
        RecalcGeometry();
        // The parent is told after the geometry of this object has been recalculated.
        if (FParent)
            FParent->ChildChanged();
        subclassUpdate = 1;
    }
    UpdateContents(tags, variables, context, region, subclassUpdate, 0, screenPath);
    // The three results are stored before they are combined; calling the functions inside the ||
    // would skip the later ones as soon as one returned true.
    const bool marker = UpdateMarker(tags, variables, context, screenPath);
    const bool state = UpdateSubclassState();
    const bool value = UpdateControlValue() != 0;
    if (changed || marker || state || value) {
        region.AddRect(FBounds);
        OnDynamicsChanged();
    }
    OnValueUpdate(tags, variables, context, flags, screenPath);
    return 1;
}

void CData::ApplyScale(double x, double y, bool xChanged, bool yChanged) {
    RecalcGeometry();
    double fx = ScaleFactor(FScaleX.get(), x), fy = ScaleFactor(FScaleY.get(), y);
    // An axis without a change takes its stored factor again, so the other axis can change without
    // losing this one.
    if (xChanged)
        FCurrentScaleX = fx;
    else
        fx = FCurrentScaleX;
    if (yChanged)
        FCurrentScaleY = fy;
    else
        fy = FCurrentScaleY;
    // The centre of the bounding rectangle keeps its place.
    const TPoint centre{(FBounds.Left + FBounds.Right) / 2 * 16, (FBounds.Top + FBounds.Bottom) / 2 * 16};
    TPoint anchor;
    // The shift below multiplies the local matrix, so the fixed point is needed in local
    // coordinates.
    MapFromDevice(1, &centre, &anchor);
    GeometryBlock &l = FLocal;
    const double ax = anchor.X, ay = anchor.Y;
    // The shift makes up for what scaling does to the anchor. With A = 1, B = 0, fx = 2 and an
    // anchor at 100, dx is -100, and 2 * 100 - 100 is 100 again. It needs the unscaled A to D, so
    // it must be computed before they are multiplied.
    const int dx = static_cast<int>(l.A * (1 - fx) * ax + l.B * (1 - fy) * ay);
    const int dy = static_cast<int>(l.C * (1 - fx) * ax + l.D * (1 - fy) * ay);
    l.A *= fx;
    l.B *= fy;
    l.C *= fx;
    l.D *= fy;
    l.X += dx;
    l.Y += dy;
    RecalcGeometry();
}

void CData::ApplyRotation(double value, bool changed) {
    TPoint centre{(FBounds.Left + FBounds.Right) / 2 * 16, (FBounds.Top + FBounds.Bottom) / 2 * 16};
    // The same point is input and output, and the result is the centre in the coordinates of the
    // parent.
    if (FParent)
        FParent->MapFromDevice(1, &centre, &centre);
    double angle = FCurrentRotation;
    if (RotationRecord *r = FRotation.get(); r && r->FEnabled) {
        double start;
        const double span = RotationSpan(*r, start);
        const double range = r->FMaximum - r->FMinimum;
        double computed = 0;
        // Equal limits leave the computed angle at 0 and the clamped input as it was.
        if (range != 0) {
            r->FClampedInput = Clamp(value, r->FMinimum, r->FMaximum);
            // For a sweep from 0 to 90 with limits 0 and 100, an input of 50 gives 90 / 100 * 50 =
            // 45 degrees; direction 1 subtracts the share from the start instead.
            computed = start + (r->FDirection == 1 ? -1 : 1) * span / range * (r->FClampedInput - r->FMinimum);
        }
        centre.X += r->FCentreOffsetX * 16;
        centre.Y += r->FCentreOffsetY * 16;
        // Stored with the offsets included, for GetRotationCentre to return.
        r->FLastCentreX = centre.X;
        r->FLastCentreY = centre.Y;
        // An unchanged axis keeps its stored angle, as the value passed in is 0 when the
        // evaluation failed.
        if (changed)
            FCurrentRotation = computed;
        angle = FCurrentRotation;
    } else if (angle == 0) {
        return;
    }
    RotateAbout(centre.X, centre.Y, -angle * std::numbers::pi / 180);
}

bool CData::GetRotationCentre(TPoint &out) const {
    // Without a rotation record out is left untouched. Otherwise it gets the centre that
    // ApplyRotation last stored.
    if (!FRotation)
        return false;
    out = {FRotation->FLastCentreX, FRotation->FLastCentreY};
    return true;
}

bool CData::UpdateMarker(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                         const std::string &screenPath) {
    if (!HasMarkerExpression())
        return false;
    double value;
    // A failed evaluation keeps the last marker state and reports no change.
    if (!EvaluateNumber(FMarker->FCompiled, {tags, variables, context, screenPath}, value))
        return false;
    // The invalid number counts as not 0.
    const int32_t state = value != 0 ? 1 : 0;
    // Only a switch between 0 and not 0 counts, so going from 3 to 7 does not add the object to
    // the region.
    if (state == FMarkerState)
        return false;
    FMarkerState = state;
    return true;
}
