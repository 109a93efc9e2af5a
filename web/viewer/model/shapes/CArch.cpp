// The ring segment: its thickness in the screen document, the ring polygon of outer and inner
// points, the rescaling of documents that stored the ratio the other way round, and the
// thickness that follows an expression.
#include "web/viewer/model/shapes/EllipseShapes.h"

#include "web/viewer/model/ScreenArchive.h"

#include <algorithm>
#include <cmath>
#include <numbers>

static CObject *CreateArch() {
    return new CArch;
}

const CRuntimeClass CArch::classCArch = {"CArch", 100, &CBow::classCBow, CreateArch};

namespace {

constexpr double Pi = std::numbers::pi;
// Steps of a ring whose sweep would outgrow the outline bound (the stored sweep of a damaged
// document); 2n + 1 points stay within the bound of the other outlines.
constexpr int MaxSteps = (CCircle::MaxOutlinePoints - 1) / 2;

// trunc(v + 0.5), as the ring points are rounded.
int RoundHalfUp(double v) {
    return TruncCoordinate(v + 0.5);
}

} // namespace

CArch::CArch() {
    FExpressionCount = 3;
}

void CArch::PrepareOutline() {
    if (!FUnitOutline.empty())
        return;
    FOutlineCount = FullRingPoints;
    FOutlineCapacity = BufferPoints;
    FUnitOutline.assign(BufferPoints, TPoint{});
    FDeviceOutline.assign(BufferPoints, TPoint{});
    FThicknessRatio = 0;
}

void CArch::Serialize(CScreenArchive &ar) {
    CCircle::Serialize(ar);
    SerializeBowFields(ar);
    if (ar.IsStoring()) {
        ar.WriteDouble(FThicknessRatio);
        if (ar.VersionAtLeast(108))
            ar.WriteString(FThicknessExpr);
        return;
    }
    FThicknessRatio = ar.ReadDouble();
    if (ar.VersionAtLeast(108))
        FThicknessExpr = ar.ReadString();
    BuildOutline();
}

void CArch::BuildOutline() {
    const double start = std::isfinite(FStartAngle) ? FStartAngle : 0;
    const double end = std::isfinite(FEndAngle) ? FEndAngle : 0;
    const double steps = (end - start) * 32 / Pi;
    int n = steps < 2 ? 16 : static_cast<int>(std::min(steps, double(MaxSteps)));
    if (n < 2)
        n = 16;
    // Older documents stored outer / inner: the shape grows by the ratio and keeps its inverse.
    if (FThicknessRatio > 1 && std::isfinite(FThicknessRatio)) {
        const double r = FThicknessRatio;
        FRadiusX = RoundHalfUp(FRadiusX * r);
        FRadiusY = RoundHalfUp(FRadiusY * r);
        FLocal.A *= r;
        FLocal.B *= r;
        FLocal.C *= r;
        FLocal.D *= r;
        FThicknessRatio = 1 / r;
    }
    const double ratio = FThicknessRatio;
    const size_t count = static_cast<size_t>(2 * n + 1);
    if (FUnitOutline.size() < count || FDeviceOutline.size() < count) {
        FOutlineCapacity = std::max<int>(FOutlineCapacity, static_cast<int>(count));
        FUnitOutline.resize(static_cast<size_t>(FOutlineCapacity));
        FDeviceOutline.resize(static_cast<size_t>(FOutlineCapacity));
    }
    for (int i = 0; i < n; ++i) {
        const double a = start + (end - start) * i / (n - 1);
        const TPoint outer{RoundHalfUp(std::cos(a) * UnitRadius), RoundHalfUp(std::sin(a) * UnitRadius)};
        FUnitOutline[static_cast<size_t>(i)] = outer;
        FUnitOutline[static_cast<size_t>(2 * n - 1 - i)] = {RoundHalfUp(outer.X * ratio), RoundHalfUp(outer.Y * ratio)};
    }
    FUnitOutline[static_cast<size_t>(2 * n)] = FUnitOutline[0];
    FOutlineCount = 2 * n + 1;
    MapDeviceOutline();
    FLocal.Corners = {TPoint{-UnitRadius, -UnitRadius}, TPoint{UnitRadius, -UnitRadius}, TPoint{UnitRadius, UnitRadius},
                      TPoint{-UnitRadius, UnitRadius}};
}

int CArch::UpdateDynamicGeometry(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                                 const std::string &screenPath) {
    if (!FDynamicEnabled)
        return 0;
    double start, end;
    EvaluateAngles(start, end, tags, variables, context, screenPath);
    double t = 0;
    const double ratio = Evaluate(FCompiledThickness, t, tags, variables, context, screenPath)
                             ? std::clamp(t, 0.0, 100.0) * 0.01
                             : FThicknessRatio;
    if (start == FStartAngle && end == FEndAngle && ratio == FThicknessRatio)
        return 0;
    FStartAngle = start;
    FEndAngle = end;
    FThicknessRatio = ratio;
    BuildOutline();
    MapDeviceOutline();
    return 1;
}
