// The preset geometry a shape's property table describes, and the block arrows among the presets:
// the binary format places an arrow's head and shaft in the 21600 space of the shape, DrawingML
// gives the head's length against the arrow's shorter side and the shaft's width, so converting
// them needs the arrow's size on the sheet.
#include <algorithm>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/shapes/ShapeGeometry.h"
#include "sheet/workbook/presets/ShapeOutline.h"
#include "sheet/workbook/presets/ShapeTypes.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"

namespace sheet {

namespace {

constexpr int FirstAdjust = 0x0147, SecondAdjust = 0x0148;
constexpr std::int32_t Space = 21600, HalfSpace = 10800;
// The shaft's edge where a binary arrow leaves it unset, and the DrawingML half-width a table
// filled from DrawingML leaves out (50 000 in the 21600 space).
constexpr std::int32_t ShaftDefault = 5400, DrawingMLDefault = 10800;

std::int64_t Rounded(double v) {
    return static_cast<std::int64_t>(RoundDigits0(v));
}

bool OneOf(int type, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

bool TEscherOPTRecord::IsArrowShape() const {
    return IsArrowShapeType(ShapeType());
}

bool TEscherOPTRecord::IsVerticalArrow() const {
    return OneOf(ShapeType(), {67, 68, 70, 79, 80, 82});
}

bool TEscherOPTRecord::IsReversedArrow() const {
    return OneOf(ShapeType(), {66, 68, 69, 70, 77, 79});
}

int TEscherOPTRecord::ArrowHeadAdjustId() const {
    return ShapeType() == 70 ? SecondAdjust : FirstAdjust;
}

int TEscherOPTRecord::ArrowShaftAdjustId() const {
    return ArrowHeadAdjustId() == FirstAdjust ? SecondAdjust : FirstAdjust;
}

std::pair<double, double> TEscherOPTRecord::GetArrowExtent(IRowColSize *measures) const {
    const TEscherDataRecord *atom = measures ? FindClientAnchor(Container()) : nullptr;
    const TClientAnchor anchor = atom ? ReadClientAnchor(*atom) : TClientAnchor::Null();
    if (anchor.IsNull())
        return {0, 0};
    double height = 0, width = 0;
    anchor.ToOneBased().PixelSize(*measures, height, width);
    return {IsVerticalArrow() ? height : width, std::min(width, height)};
}

std::int64_t TEscherOPTRecord::ArrowHeadToXlsx(std::int64_t value, IRowColSize *measures) const {
    const auto [length, shorter] = GetArrowExtent(measures);
    if (length <= 0 || shorter <= 0)
        return 0;
    // The head starts at the value from the arrow's start; a forward arrow's head ends at 21600.
    const std::int64_t head = IsReversedArrow() ? value : Space - value;
    return Rounded(static_cast<double>(head) / Space * 100000 * length / shorter);
}

std::int64_t TEscherOPTRecord::GetGuideValue(IRowColSize *measures, int id, std::int64_t a) const {
    const auto [length, shorter] = GetArrowExtent(measures);
    if (!IsArrowShape() || length <= 0 || shorter <= 0 || (id != FirstAdjust && id != SecondAdjust))
        return AdjustFromBinary(a);
    // DrawingML's first guide is the shaft's width, its second the head's length, whichever of
    // the two binary values places the head.
    if (id == FirstAdjust)
        return Rounded(static_cast<double>(HalfSpace - GetInt(ArrowShaftAdjustId(), ShaftDefault)) / HalfSpace *
                       100000);
    const int type = ShapeType();
    const std::int32_t headDefault = type == 69 || type == 70 ? 4320 : IsReversedArrow() ? 5400 : 16200;
    return ArrowHeadToXlsx(GetInt(ArrowHeadAdjustId(), headDefault), measures);
}

std::vector<std::pair<int, std::int32_t>> TEscherOPTRecord::ArrowSaveOverrides(IRowColSize *measures) const {
    const auto [length, shorter] = GetArrowExtent(measures);
    const std::int32_t a = GetInt(SecondAdjust, DrawingMLDefault);
    std::int32_t head = 0;
    if (length > 0) {
        const double e = std::clamp(a / length * shorter, 0.0, static_cast<double>(Space));
        head = static_cast<std::int32_t>(IsReversedArrow() ? Rounded(e) : Space - Rounded(e));
    }
    return {{ArrowHeadAdjustId(), head}, {ArrowShaftAdjustId(), HalfSpace - GetInt(FirstAdjust, DrawingMLDefault) / 2}};
}

std::shared_ptr<TShapeGeom> TEscherOPTRecord::BuildPresetGeometry(const std::u16string &preset,
                                                                  IRowColSize *measures) const {
    const TShapeGeomPtr standard = PresetWithAdjusts(preset, {});
    if (!standard)
        return nullptr;
    const auto [length, shorter] = GetArrowExtent(measures);
    const bool sized = IsArrowShape() && length > 0 && shorter > 0;
    TAdjustValues adjusts;
    const TShapeGuideList &names = standard->AdjustValues();
    for (int i = 0; i < names.Count(); ++i) {
        int id = 0;
        if (!names.GetItem(i) || !AdjustNameToProperty(names.GetItem(i)->GetName(), id))
            continue;
        // An arrow's guides follow its size even where the table keeps the binary defaults.
        if (Has(id) || (sized && (id == FirstAdjust || id == SecondAdjust)))
            adjusts.emplace_back(names.GetItem(i)->GetName(), GetGuideValue(measures, id, GetInt(id, 0)));
    }
    return PresetWithAdjusts(preset, adjusts);
}

} // namespace sheet
