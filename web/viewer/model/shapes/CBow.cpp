// The circular segment and the open arc: their angles and expressions in the screen document,
// the flattened arc outline, angles that follow expressions over live values, the angular
// level-fill modes, and the binding of the geometry expressions.
#include "web/viewer/model/shapes/EllipseShapes.h"

#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Turns a start and an end angle into a flattened outline in unit points, closes it for the
// segment, and keeps it in step with live values. Loading reads the angles and expression texts
// and builds the outline; binding compiles the texts, and each contents update evaluates them and
// rebuilds only when an angle has changed. Flattened arcs are kept in a per-thread memo shared by
// the shapes of that thread. The ring shape reuses the field storage and the angle evaluation from
// here.
static CObject *CreateBow() {
    return new CBow;
}
static CObject *CreateArc() {
    return new CArc;
}

const CRuntimeClass CBow::classCBow = {"CBow", 100, &CCircle::classCCircle, CreateBow};
const CRuntimeClass CArc::classCArc = {"CArc", 100, &CBow::classCBow, CreateArc};

namespace {

constexpr double Pi = std::numbers::pi;
// The flattening step: 128 chords to the full circle.
constexpr double ArcStep = 2 * Pi / 128;

// NaN and infinities become 0, because converting them to an integer further on would be
// undefined.
double Finite(double v) {
    return std::isfinite(v) ? v : 0;
}

// The arc from end back to start in segments chords, in unit points. Angles at the ends of the
// double range can step past them; such points sit at the centre.
void FlattenArc(double start, double end, int segments, std::vector<TPoint> &points) {
    const double sweep = end - start;
    auto unit = [](double v) { return std::isfinite(v) ? v * CCircle::UnitRadius : 0.0; };
    // Both ends are included, so the loop adds segments + 1 points. A quarter turn has 32 chords
    // and gives 33 points, the first at the end angle and the last at the start angle.
    for (int i = 0; i <= segments; ++i) {
        const double a = end - sweep * i / segments;
        // The arc's end points are truncated, the points between rounded.
        if (i == 0 || i == segments)
            points.push_back({static_cast<int>(unit(std::cos(a))), static_cast<int>(unit(std::sin(a)))});
        else
            points.push_back(
                {static_cast<int>(std::lround(unit(std::cos(a)))), static_cast<int>(std::lround(unit(std::sin(a))))});
    }
}

// The arcs of one turn or less last flattened, by their angles: a live sector comes back to the
// same angles (its sweep follows a value in whole degrees), and the cosines and sines of the
// flattening cost most of its update.
class TArcMemo {
public:
    // Appends to points without clearing it. The chord count is not part of the key, so it has to
    // follow from the two angles alone, as it does in BuildOutline; a caller choosing its own
    // count could get an arc of another fineness.
    void Flatten(double start, double end, int segments, std::vector<TPoint> &points) {
        if (segments > MaxSegments) {
            FlattenArc(start, end, segments, points);
            return;
        }
        const uint64_t s = std::bit_cast<uint64_t>(start), e = std::bit_cast<uint64_t>(end);
        // The shift by 54 leaves the top 10 bits, an index from 0 to 1023, so it must change
        // together with the 1024 slots. Two angle pairs that meet in one slot simply replace each
        // other.
        TSlot &slot = FSlots[static_cast<size_t>((s * 0x9E3779B97F4A7C15ull ^ e) * 0xC2B2AE3D27D4EB4Full >> 54)];
        if (!slot.Used || slot.Start != s || slot.End != e) {
            slot.Points.clear();
            FlattenArc(start, end, segments, slot.Points);
            slot.Start = s;
            slot.End = e;
            slot.Used = true;
        }
        points.insert(points.end(), slot.Points.begin(), slot.Points.end());
    }

private:
    static constexpr int MaxSegments = 128;
    struct TSlot {
        uint64_t Start = 0, End = 0;
        // Needed because a fresh slot's zero keys equal the bit patterns of the angles 0.0 and
        // 0.0; without it that arc would come back with no points.
        bool Used = false;
        std::vector<TPoint> Points;
    };
    std::vector<TSlot> FSlots = std::vector<TSlot>(1024);
};

} // namespace

CBow::CBow() = default;

// Kept apart from Serialize so that the ring can read its thickness after these fields and build
// its outline only then. Reading and writing must keep the same order and version test; loading a
// document below 108 leaves the expression fields as they were.
void CBow::SerializeBowFields(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteDouble(FStartAngle);
        ar.WriteDouble(FEndAngle);
        if (ar.VersionAtLeast(108)) {
            ar.WriteInt32(FDynamicEnabled);
            ar.WriteString(FStartExpr);
            ar.WriteString(FSweepExpr);
        }
        return;
    }
    FStartAngle = ar.ReadDouble();
    FEndAngle = ar.ReadDouble();
    if (ar.VersionAtLeast(108)) {
        FDynamicEnabled = ar.ReadInt32();
        FStartExpr = ar.ReadString();
        FSweepExpr = ar.ReadString();
    }
}

void CBow::Serialize(CScreenArchive &ar) {
    CCircle::Serialize(ar);
    SerializeBowFields(ar);
    if (ar.IsLoading())
        BuildOutline();
}

void CBow::BuildOutline() {
    const double start = Finite(FStartAngle), end = Finite(FEndAngle);
    const double sweep = end - start;
    // Room for the closing point of a bow.
    const int segments =
        static_cast<int>(std::clamp(std::ceil(std::abs(sweep) / ArcStep), 1.0, double(MaxOutlinePoints - 2)));
    // The outline is rebuilt in place: a live sweep rebuilds it in every update cycle.
    std::vector<TPoint> &points = FUnitOutline;
    // Drops the spare points that the resize below left at the tail, since the memo appends.
    points.clear();
    // One memo per thread needs no lock.
    thread_local TArcMemo arcs;
    arcs.Flatten(start, end, segments, points);
    // Set before CloseOutline, which raises it by one, and before the resize, after which the
    // vector's size includes the spare points.
    FOutlineCount = static_cast<int32_t>(points.size());
    CloseOutline();
    FOutlineCapacity = FOutlineCount + 16;
    FUnitOutline.resize(static_cast<size_t>(FOutlineCapacity));
    // Gives the device list the same size, but its points are still unmapped; the update and copy
    // paths call MapDeviceOutline straight afterwards.
    FDeviceOutline = FUnitOutline;
    FDevicePointCount = FOutlineCount;
}

// Needs a non-empty outline that has not yet been padded. BuildOutline guarantees this with at
// least one chord, thus two points.
void CBow::CloseOutline() {
    FUnitOutline.push_back(FUnitOutline.front());
    ++FOutlineCount;
}

void CBow::CopyGeometryFrom(const CBow &other) {
    FDynamicEnabled = other.FDynamicEnabled;
    FExpressionCount = other.FExpressionCount;
    FStartAngle = other.FStartAngle;
    FEndAngle = other.FEndAngle;
    FThicknessRatio = other.FThicknessRatio;
    FStartExpr = other.FStartExpr;
    FSweepExpr = other.FSweepExpr;
    FThicknessExpr = other.FThicknessExpr;
    FCompiledStart = other.FCompiledStart;
    FCompiledSweep = other.FCompiledSweep;
    FCompiledThickness = other.FCompiledThickness;
    BuildOutline();
    MapDeviceOutline();
}

// False means there is no usable number: nothing compiled, a failed evaluation or a non-finite
// result. The caller's value is then untouched, because the work is done on a local copy.
bool CBow::Evaluate(const CompiledSlot &compiled, double &value, TagValueTable &tags, TagValueTable &variables,
                    ExprContext &context, const std::string &screenPath) {
    if (!compiled)
        return false;
    std::string text;
    double number = value;
    if (EvaluateExpression(text, number, compiled.get(), tags, variables, context, screenPath) == kExprResultFailed ||
        !std::isfinite(number))
        return false;
    value = number;
    return true;
}

void CBow::EvaluateAngles(double &start, double &end, TagValueTable &tags, TagValueTable &variables,
                          ExprContext &context, const std::string &screenPath) {
    // The start is cut to whole degrees and reduced to less than one turn, keeping its sign: 725.9
    // becomes 5 degrees.
    double s = 0, w = 0;
    start = Evaluate(FCompiledStart, s, tags, variables, context, screenPath) ? std::fmod(std::trunc(s), 360) * Pi / 180
                                                                              : FStartAngle;
    // Without a sweep expression the stored width is kept, so a live start turns the whole arc
    // instead of stretching it.
    double sweep = FEndAngle - FStartAngle;
    // Exactly 360 bypasses the remainder, which would turn a full circle into 0. Other values are
    // reduced: 370 gives 10 degrees.
    if (Evaluate(FCompiledSweep, w, tags, variables, context, screenPath))
        sweep = (w == 360 ? w : std::fmod(std::trunc(w), 360)) * Pi / 180;
    end = start + sweep;
}

int CBow::UpdateDynamicGeometry(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                                const std::string &screenPath) {
    if (!FDynamicEnabled)
        return 0;
    double start, end;
    EvaluateAngles(start, end, tags, variables, context, screenPath);
    // Exact comparison works here, since an unchanged whole degree gives the same double again.
    if (start == FStartAngle && end == FEndAngle)
        return 0;
    FStartAngle = start;
    FEndAngle = end;
    BuildOutline();
    MapDeviceOutline();
    return 1;
}

int CBow::UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                         int force, int flags, const std::string &screenPath) {
    const int result = CCircle::UpdateContents(tags, variables, context, region, force, flags, screenPath);
    // The base's result is returned as it is; a change of angles is reported through
    // NoteContentsChanged instead.
    if (UpdateDynamicGeometry(tags, variables, context, screenPath))
        NoteContentsChanged();
    return result;
}

int CBow::GetLevelPolygon(std::vector<TPoint> &points) {
    const double level = FLevelPercent;
    const int mode = FLevelDirection;
    points.resize(4);
    const bool fromEnd = mode == 6 || mode == 7;
    if (level <= 0 || level >= 100) {
        // Nothing is filled at level 0, everything at 100; modes 6 and 7 count the other way.
        if ((level <= 0) != fromEnd)
            points[1].X = points[2].X = points[0].X;
        return 4;
    }
    if (mode < 4 || mode > 7)
        return CCircle::GetLevelPolygon(points);
    // Corners and centre are taken now, because points is cleared before the sector is written
    // into it.
    const TPoint p0 = points[0], p2 = points[2];
    const TPoint c{(points[0].X + points[1].X + points[2].X + points[3].X) / 4,
                   (points[0].Y + points[1].Y + points[2].Y + points[3].Y) / 4};
    // Four times the radii: the sector covers the whole shape, and the drawing clips it.
    const int rx = ((p2.X - p0.X) / 2) * 4;
    const int ry = ((p2.Y - p0.Y) / 2) * 4;
    const double d = Finite(FEndAngle) - Finite(FStartAngle);
    const double f = level / 100;
    double t = 0, u = 0;
    // t is where the filled sector begins and u its sweep. For a half turn from 0 at level 25,
    // mode 4 fills 0 to 45 degrees, mode 5 fills 135 to 180, mode 6 fills 45 to 180 and mode 7
    // fills 0 to 135.
    switch (mode) {
    case 4:
        t = FStartAngle;
        u = d * f;
        break;
    case 5:
        t = FStartAngle + (1 - f) * d;
        u = FEndAngle - t;
        break;
    case 6:
        t = FStartAngle + d * f;
        u = FEndAngle - t;
        break;
    default:
        t = FStartAngle;
        u = (1 - f) * d;
        break;
    }
    const auto at = [&](double a) {
        return TPoint{TruncCoordinate(std::cos(a) * rx + c.X + 0.5), TruncCoordinate(std::sin(a) * ry + c.Y + 0.5)};
    };
    points.clear();
    // A negative or non-finite sweep adds no arc points, leaving just the centre.
    if (u >= 0 && std::isfinite(u)) {
        // Steps of 0.2 rad: a sweep of 0.785 gives 3 steps, so four points, then the exact end and
        // the centre make six. The cap bounds the loop for huge sweeps.
        const int steps = static_cast<int>(std::min(std::floor(u / 0.2), double(MaxOutlinePoints)));
        for (int i = 0; i <= steps; ++i)
            points.push_back(at(t + 0.2 * i));
        points.push_back(at(t + u));
    }
    points.push_back(c);
    return static_cast<int>(points.size());
}

// The one list that the expression passes below walk, so a further expression added here reaches
// them all. The pointers lead into this object.
std::array<std::pair<std::string *, CompiledSlot *>, 3> CBow::GeometryExpressions() {
    return {{{&FStartExpr, &FCompiledStart}, {&FSweepExpr, &FCompiledSweep}, {&FThicknessExpr, &FCompiledThickness}}};
}

void CBow::ResetExpressions() {
    CCircle::ResetExpressions();
    for (auto &[text, compiled] : GeometryExpressions())
        text->clear();
}

void CBow::RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts,
                                int mode, std::vector<std::string> *undo) {
    CCircle::RenameAllExpressions(names, newParts, mode, undo);
    for (auto &[text, compiled] : GeometryExpressions())
        if (!text->empty())
            RenameInExpression(*text, names, newParts, mode, undo);
}

// Empty texts are visited too, unlike in CollectExpressionTexts. The visitor receives copies and
// cannot alter the shape.
void CBow::EnumerateExpressions(const std::function<void(std::string)> &visitor) {
    CCircle::EnumerateExpressions(visitor);
    for (auto &[text, compiled] : GeometryExpressions())
        visitor(*text);
}

void CBow::BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) {
    CCircle::BindExpressions(tags, variables, force, mode, unused);
    // A shape without dynamic geometry is compiled only when force is exactly 1. An empty text is
    // passed over, and a slot that holds nothing makes Evaluate fall back to the stored angle or
    // ratio.
    if (!FDynamicEnabled && force != 1)
        return;
    for (auto &[text, compiled] : GeometryExpressions())
        if (!text->empty())
            CompileExpression(*text, compiled->Ptr(), tags, variables, mode);
}

void CBow::CollectExpressionTexts(std::vector<std::string> &texts) {
    CCircle::CollectExpressionTexts(texts);
    if (!FDynamicEnabled)
        return;
    for (auto &[text, compiled] : GeometryExpressions())
        if (!text->empty())
            texts.push_back(*text);
}
