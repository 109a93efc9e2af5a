// Path actions to painter paths. Arc angles are visual angles on the ellipse (clockwise, as y
// grows downwards); painter arcs take parametric angles counter-clockwise, hence the conversion.
#include "sheet/workbook/presets/ShapeOutline.h"

#include <cmath>

#include "sheet/workbook/presets/ShapePresets.h"

namespace sheet {

namespace {

// Evaluates a shape's geometry over a rectangle and turns each of its paths into a painter path.
// ShapeOutlines makes one TOutlineBuilder for the whole shape and calls Build path by path; Build
// replays the path's actions in order, and each arc starts where the action before it left the
// painter. PresetOutlines and PresetFillPath first take an adjusted copy of a library preset
// through PresetWithAdjusts and then go the same way.
constexpr double EmuPerPoint = 12700;
constexpr double FullTurn = 21600000; // 60000ths of a degree

class TOutlineBuilder {
public:
    TOutlineBuilder(const QRectF &rect)
        : FRect(TShapeRect::Create(rect.left() * EmuPerPoint, rect.top() * EmuPerPoint, rect.right() * EmuPerPoint,
                                   rect.bottom() * EmuPerPoint)),
          FId(NewEvaluationId()) {}

    // FPath has to be set before the first action, as Point and Arc read the path's own width and
    // height through it to scale coordinates.
    TShapeOutline Build(const TShapePath &path) {
        TShapeOutline out;
        out.Fill = path.Fill;
        out.Stroke = path.Stroke;
        out.Path.setFillRule(Qt::OddEvenFill);
        FPath = &path;
        for (const auto &action : path.Actions)
            Add(out.Path, *action);
        return out;
    }

private:
    QPointF Point(const TShapePoint &p) {
        return {p.X->EvaluateX(FRect, FId, FPath->W), p.Y->EvaluateY(FRect, FId, FPath->H)};
    }

    void Add(QPainterPath &qp, const TShapeAction &action) {
        switch (action.ActionType) {
        case saMoveTo:
            qp.moveTo(Point(static_cast<const TShapeActionPointTo &>(action).Point));
            break;
        case saLineTo:
            qp.lineTo(Point(static_cast<const TShapeActionPointTo &>(action).Point));
            break;
        case saCubicBezierTo: {
            const auto &pts = static_cast<const TShapeActionBezierTo &>(action).Points;
            // Three points make one curve, and points left over at the end are dropped: 7 points
            // give two curves and the seventh is ignored.
            for (std::size_t i = 0; pts && i + 2 < pts->size(); i += 3)
                qp.cubicTo(Point((*pts)[i]), Point((*pts)[i + 1]), Point((*pts)[i + 2]));
            break;
        }
        case saQuadBezierTo: {
            const auto &pts = static_cast<const TShapeActionBezierTo &>(action).Points;
            for (std::size_t i = 0; pts && i + 1 < pts->size(); i += 2)
                qp.quadTo(Point((*pts)[i]), Point((*pts)[i + 1]));
            break;
        }
        case saArcTo:
            Arc(qp, static_cast<const TShapeActionArcTo &>(action));
            break;
        case saClose:
            qp.closeSubpath();
            break;
        }
    }

    void Arc(QPainterPath &qp, const TShapeActionArcTo &arc) {
        // Angles belong to the ellipse in path units; the path's own size then stretches it.
        const double pathWR = arc.WidthRadius->Evaluate(0, FRect, FId);
        const double pathHR = arc.HeightRadius->Evaluate(0, FRect, FId);
        // The scaled radii size the drawn arc, while the unscaled ones above serve only to convert
        // the angles.
        const double wR = arc.WidthRadius->EvaluateScaled(FRect, FId, FRect.Width(), FPath->W);
        const double hR = arc.HeightRadius->EvaluateScaled(FRect, FId, FRect.Height(), FPath->H);
        const double st = arc.StartAngle->Evaluate(0, FRect, FId);
        const double sw = arc.SwingAngle->Evaluate(0, FRect, FId);
        const QPointF from = qp.currentPosition();
        // With a zero radius Parametric could only give multiples of a half turn and the arc's
        // length would be lost, so the visual angles are used as they are.
        if (pathWR == 0 || pathHR == 0) {
            // A flat ellipse: the arc runs along its axis.
            const double a = AngleToRadians(st), b = AngleToRadians(st + sw);
            qp.lineTo(from + QPointF(wR * (std::cos(b) - std::cos(a)), hR * (std::sin(b) - std::sin(a))));
            return;
        }
        const double t0 = Parametric(st, pathWR, pathHR);
        double sweep;
        // Two angles cannot show more than their difference, so a swing of a turn or more is drawn
        // as exactly one full turn.
        if (std::fabs(sw) >= FullTurn) {
            sweep = sw > 0 ? 2 * M_PI : -2 * M_PI;
        } else {
            sweep = Parametric(st + sw, pathWR, pathHR) - t0;
            // The sweep's sign sets the drawing direction, so it must match the sign of the swing.
            if (sw > 0 && sweep < 0)
                sweep += 2 * M_PI;
            else if (sw < 0 && sweep > 0)
                sweep -= 2 * M_PI;
        }
        // The current position is the arc's point at t0, so the centre follows by stepping back
        // from it.
        const QPointF centre = from - QPointF(wR * std::cos(t0), hR * std::sin(t0));
        qp.arcTo(QRectF(centre.x() - wR, centre.y() - hR, 2 * wR, 2 * hR), -t0 * 180 / M_PI, -sweep * 180 / M_PI);
    }

    // The parametric angle (radians) of the point seen from the centre at a visual angle.
    static double Parametric(double angle, double wR, double hR) {
        const double a = AngleToRadians(angle);
        double t = std::atan2(wR * std::sin(a), hR * std::cos(a));
        // Keep whole turns, so sweeps across 0 stay continuous.
        t += 2 * M_PI * std::round((a - t) / (2 * M_PI));
        return t;
    }

    TShapeRect FRect;
    // One id goes into all evaluations of this builder, so the paths of a shape share it.
    TGuid FId;
    const TShapePath *FPath = nullptr;
};

} // namespace

std::vector<TShapeOutline> ShapeOutlines(TShapeGeom &geom, const QRectF &rect) {
    TOutlineBuilder builder(rect);
    std::vector<TShapeOutline> out;
    for (const auto &path : geom.Paths())
        out.push_back(builder.Build(*path));
    return out;
}

TShapeGeomPtr PresetWithAdjusts(const std::u16string &preset, const TAdjustValues &adjusts) {
    TShapeGeomPtr shared;
    if (!TShapePresets::Geometries().TryGetValue(preset, shared))
        return nullptr;
    TShapeGuideList values;
    // Each adjust value becomes a constant guide under its own name.
    for (const auto &[name, value] : adjusts)
        values.Add(CreateShapeGuide(name, std::make_unique<TShapeVal>(static_cast<double>(value))));
    return shared->CloneWith(values);
}

std::vector<TShapeOutline> PresetOutlines(const std::u16string &preset, const QRectF &rect,
                                          const TAdjustValues &adjusts) {
    TShapeGeomPtr geom = PresetWithAdjusts(preset, adjusts);
    if (!geom)
        return {};
    return ShapeOutlines(*geom, rect);
}

// An unknown preset yields no outlines and therefore an empty path; the stroke flag plays no part
// here.
QPainterPath PresetFillPath(const std::u16string &preset, const QRectF &rect, const TAdjustValues &adjusts) {
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    for (const TShapeOutline &o : PresetOutlines(preset, rect, adjusts))
        if (o.Fill != pfNone)
            area.addPath(o.Path);
    return area;
}

} // namespace sheet
