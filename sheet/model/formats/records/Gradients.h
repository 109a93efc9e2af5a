// The two kinds of gradient fill: linear (colours change along an angle) and rectangular (colours
// spread from an inner rectangle, in fractions of the cell, to its edges).
#pragma once

#include "sheet/model/formats/records/CellBorders.h"

namespace sheet {

class TExcelLinearGradient;
class TExcelRectangularGradient;
using IExcelLinearGradient = std::shared_ptr<TExcelLinearGradient>;
using IExcelRectangularGradient = std::shared_ptr<TExcelRectangularGradient>;

class TExcelLinearGradient : public TExcelGradient {
public:
    TExcelLinearGradient() { SetGradientType(0); }
    // The stops are copied into an array of the gradient's own.
    TExcelLinearGradient(const TGradientStops &stops, double angle);
    static IExcelLinearGradient CreateGradient() { return std::make_shared<TExcelLinearGradient>(); }
    static IExcelLinearGradient CreateGradient(const TGradientStops &stops, double angle) {
        return std::make_shared<TExcelLinearGradient>(stops, angle);
    }
    std::u16string ClassName() const override { return u"TExcelLinearGradient"; }
    IExcelGradient DuplicateFields() const override { return std::make_shared<TExcelLinearGradient>(*this); }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    double RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(double angle) { FRotationAngle = angle; }

private:
    double FRotationAngle = 0;
};

class TExcelRectangularGradient : public TExcelGradient {
public:
    TExcelRectangularGradient() { SetGradientType(1); }
    // Sides through the checked setters; stops may be absent.
    TExcelRectangularGradient(const TGradientStops &stops, double top, double left, double bottom, double right);
    static IExcelRectangularGradient CreateGradient() { return std::make_shared<TExcelRectangularGradient>(); }
    static IExcelRectangularGradient CreateGradient(const TGradientStops &stops, double top, double left,
                                                    double bottom, double right) {
        return std::make_shared<TExcelRectangularGradient>(stops, top, left, bottom, right);
    }
    std::u16string ClassName() const override { return u"TExcelRectangularGradient"; }
    IExcelGradient DuplicateFields() const override { return std::make_shared<TExcelRectangularGradient>(*this); }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    double Top() const { return FTop; }
    double Left() const { return FLeft; }
    double Bottom() const { return FBottom; }
    double Right() const { return FRight; }
    // Core error 5 naming the side outside 0..1 or not a number; the side keeps its value.
    void SetTop(double value) { FTop = Checked(u"Top", value); }
    void SetLeft(double value) { FLeft = Checked(u"Left", value); }
    void SetBottom(double value) { FBottom = Checked(u"Bottom", value); }
    void SetRight(double value) { FRight = Checked(u"Right", value); }

private:
    static double Checked(const char16_t *side, double value);
    double FTop = 0, FLeft = 0, FBottom = 0, FRight = 0;
};

} // namespace sheet
