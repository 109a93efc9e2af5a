// The full ellipse: its centre and radii in the screen document and its outline, the ellipse
// inscribed in the unit square flattened to a closed polygon.
#include "web/viewer/model/shapes/EllipseShapes.h"

#include "web/viewer/model/ScreenArchive.h"

#include <cmath>
#include <numbers>

static CObject *CreateCircle() {
    return new CCircle;
}

const CRuntimeClass CCircle::classCCircle = {"CCircle", 100, &CPicture::classCPicture, CreateCircle};

// 128 chords of a circle of radius 1000 stray at most 0.3 units from the curve.
static constexpr int EllipseSegments = 128;

void CCircle::PrepareOutline() {
    if (!FUnitOutline.empty())
        return;
    const int count = EllipseSegments + 1;
    std::vector<TPoint> points(static_cast<size_t>(count));
    for (int i = 0; i < EllipseSegments; ++i) {
        const double a = 2 * std::numbers::pi * i / EllipseSegments;
        points[static_cast<size_t>(i)] = {static_cast<int>(std::lround(std::cos(a) * UnitRadius)),
                                          static_cast<int>(std::lround(std::sin(a) * UnitRadius))};
    }
    points.back() = points.front();
    FUnitOutline = points;
    FDeviceOutline = points;
    FOutlineCapacity = count;
    FOutlineCount = count;
    FDevicePointCount = count;
}

void CCircle::Serialize(CScreenArchive &ar) {
    CPicture::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt32(FCenterX);
        ar.WriteInt32(FCenterY);
        ar.WriteInt32(FRadiusX);
        ar.WriteInt32(FRadiusY);
        return;
    }
    PrepareOutline();
    FCenterX = ar.ReadInt32();
    FCenterY = ar.ReadInt32();
    FRadiusX = ar.ReadInt32();
    FRadiusY = ar.ReadInt32();
}
