// Linear and rectangular gradient fills.
#include "sheet/model/formats/records/Gradients.h"

#include <cmath>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"

namespace sheet {

// Builds, compares and hashes the two gradient fills, whose stops are held by the base class and
// whose geometry is held here. Each constructor sets the type number, 0 for linear and 1 for
// rectangular, then stores its own copy of the stops. Equality and hashing combine the base
// class's answer with the geometry fields, so a new field belongs in both.
TExcelLinearGradient::TExcelLinearGradient(const TGradientStops &stops, double angle) : FRotationAngle(angle) {
    SetGradientType(0);
    SetStops(CopyGradientStops(stops, stops ? static_cast<int>(stops->size()) - 1 : -1));
}

// The cast gives null for a null argument or another kind of gradient, and both compare unequal.
bool TExcelLinearGradient::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TExcelLinearGradient *>(other);
    return o && TExcelGradient::Equals(other) && o->FRotationAngle == FRotationAngle;
}

int TExcelLinearGradient::GetHashCode() const {
    return HashArguments({TExcelGradient::GetHashCode(), HashDouble(FRotationAngle)});
}

TExcelRectangularGradient::TExcelRectangularGradient(const TGradientStops &stops, double top, double left,
                                                     double bottom, double right) {
    SetGradientType(1);
    // Absent stops leave the base class's as they are. The second argument is the last position to
    // copy, so three stops pass 2 and an empty array passes -1.
    if (stops)
        SetStops(CopyGradientStops(stops, static_cast<int>(stops->size()) - 1));
    SetTop(top);
    SetLeft(left);
    SetBottom(bottom);
    SetRight(right);
}

double TExcelRectangularGradient::Checked(const char16_t *side, double value) {
    // NaN needs its own test because both comparisons are false for it. The bounds 0 and 1
    // themselves are accepted.
    if (std::isnan(value) || value < 0 || value > 1)
        RaiseCoreError(5, {std::u16string(side), value, 0, 1});
    return value;
}

bool TExcelRectangularGradient::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TExcelRectangularGradient *>(other);
    return o && TExcelGradient::Equals(other) && o->FTop == FTop && o->FLeft == FLeft && o->FBottom == FBottom &&
           o->FRight == FRight;
}

int TExcelRectangularGradient::GetHashCode() const {
    return HashArguments({TExcelGradient::GetHashCode(), HashDouble(FTop), HashDouble(FLeft), HashDouble(FBottom),
                          HashDouble(FRight)});
}

} // namespace sheet
