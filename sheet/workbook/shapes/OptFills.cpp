// Fills and lines of the property table as model fills and lines, both ways.
#include <algorithm>
#include <cmath>

#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/images/ImageData.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/shapes/OptRecord.h"

namespace sheet {

namespace {

// White, used as the operand for a missing fill colour; it reads the same in either byte order.
constexpr std::uint32_t NoColor = 0xFFFFFF;
constexpr int DefaultFillDepth = 0;

bool IsPathGradient(int fillType) {
    return fillType == 5 || fillType == 6;
}

// The first alpha transform counts; a colour without one is opaque.
double AlphaOf(const TDrawingColor &c) {
    for (const TColorTransform &t : c.TransformList)
        if (t.Kind == ctAlpha)
            return t.Value;
    return 1;
}

// Afterwards the list has at least two stops, beginning at 0 and ending at 1. An empty list
// becomes a plain gradient from first to last. MirrorGradientStops relies on this.
void CloseGradientStops(std::vector<TDrawingGradientStop> &stops, const TDrawingColor &first,
                        const TDrawingColor &last) {
    if (stops.empty() || stops.front().Position != 0)
        stops.insert(stops.begin(), TDrawingGradientStop::Create(first, 0));
    if (stops.back().Position != 1)
        stops.push_back(TDrawingGradientStop::Create(last, 1));
}

// Positions are turned as well as the order, so they stay ascending: 0, 0.25, 1 becomes 0, 0.75,
// 1.
void ReverseGradientStops(std::vector<TDrawingGradientStop> &stops) {
    std::reverse(stops.begin(), stops.end());
    for (TDrawingGradientStop &s : stops)
        s.Position = 1 - s.Position;
}

// Puts the first stop at x and the last one at both ends, with the run reversed before x. Red at 0
// and blue at 1 with x = 0.25 give blue at 0, red at 0.25, blue at 1. The middle stop is shared,
// hence 2n - 1 stops. The list must not be empty, since the unsigned size would wrap.
std::vector<TDrawingGradientStop> MirrorGradientStops(const std::vector<TDrawingGradientStop> &stops, double x) {
    const std::size_t n = stops.size();
    std::vector<TDrawingGradientStop> out(2 * n - 1);
    for (std::size_t k = 0; k < n; ++k) {
        const TDrawingGradientStop &s = stops[n - 1 - k];
        out[k] = TDrawingGradientStop::Create(s.Color, (1 - s.Position) * x);
        out[2 * n - 2 - k] = TDrawingGradientStop::Create(s.Color, x + (1 - x) * s.Position);
    }
    return out;
}

} // namespace

TFillStylePtr TEscherOPTRecord::GetSolidFill(const IFormatsWorkbook *workbook) const {
    return CreateSolidFill(GetColor(0x0181, NoColor, DefaultFillDepth, true, workbook, GetFixed(0x0182, 1.0)));
}

TFillStylePtr TEscherOPTRecord::GetPatternFill(const IFormatsWorkbook *workbook) const {
    return std::make_shared<TPatternFill>(
        GetColor(0x0181, NoColor, DefaultFillDepth, true, workbook, GetFixed(0x0182, 1.0)),
        GetColor(0x0183, NoColor, DefaultFillDepth, true, workbook, GetFixed(0x0184, 1.0)), 1);
}

// Types 1 and 2 repeat the picture and the others stretch it; SetPictureFill picks 2 or 3 by the
// same split.
std::unique_ptr<TBlipFillMode> TEscherOPTRecord::GetBlipFillMode(int fillType) {
    if (fillType == 1 || fillType == 2)
        return std::make_unique<TBlipFillTile>();
    return std::make_unique<TBlipFillStretch>();
}

TFillStylePtr TEscherOPTRecord::GetPictureFill(const IFormatsWorkbook *workbook, int fillType) const {
    // A picture in the blip store is referred to by its position, and the fill carries no bytes of
    // its own.
    if (const TEscherBSERecord *bse = FindBlip(0x0186))
        return CreateBlipFill(0, true, CreateBlip(bcNone, {}, u"", u"", nullptr, BlipPosition(bse)), {},
                              GetBlipFillMode(fillType));
    // A bitmap kept in the table itself: a pattern's, drawn in the fill's two colours.
    TBytes bytes = GetComplex(0x0186);
    // Null tells GetFill that there is no usable picture, and it then answers with an unfilled
    // shape.
    if (bytes.empty() || DetectImageType(bytes) == xitUnknown)
        return nullptr;
    // Recolouring may replace the bytes with a PNG, so it comes before the blip is built, and the
    // content type is detected anew from the result.
    RenderPatternImage(workbook, fillType, bytes);
    return CreateBlipFill(0, true, CreateBlip(bcNone, bytes, u"", ImageContentType(DetectImageType(bytes))), {},
                          GetBlipFillMode(fillType));
}

void TEscherOPTRecord::RenderPatternImage(const IFormatsWorkbook *workbook, int fillType, TBytes &bytes) const {
    if (fillType != 1)
        return;
    const double opacity = GetFixed(0x0182, 1.0);
    const TUIColor fore =
        ShownColor(workbook, GetColor(0x0181, 0xFFFFFFFFu, DefaultFillDepth, true, workbook, opacity));
    const TUIColor back =
        ShownColor(workbook, GetColor(0x0183, 0xFFFFFFFFu, DefaultFillDepth, true, workbook, opacity));
    TBytes png;
    // If the image cannot be recoloured, the caller keeps its original bytes.
    if (RecolourTwoColourImage(bytes, fore.Argb, back.Argb, png))
        bytes = std::move(png);
}

TDrawingRelativeRect TEscherOPTRecord::GetFillToRect() const {
    const double left = GetFixed(0x018D, 0), top = GetFixed(0x018E, 0);
    return TDrawingRelativeRect::Create(left, top, 1 - left, 1 - top);
}

std::vector<TDrawingGradientStop> TEscherOPTRecord::BuildGradientStops(const IFormatsWorkbook *workbook,
                                                                       bool focusBelowZero, bool swap, double f,
                                                                       double o1, double o2) const {
    const TBytes shades = GetComplex(0x0197);
    // Three 16-bit header values precede stops of eight bytes each, so 54 bytes hold 6 stops. Data
    // shorter than the header counts as none, and an incomplete last stop is dropped.
    const std::size_t n = shades.size() >= 6 ? (shades.size() - 6) / 8 : 0;
    std::vector<TDrawingGradientStop> stops;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = 6 + 8 * i;
        // Exact alphas apply only if there is one for each stop. Otherwise opacity runs evenly
        // from o1 to o2 by stop number, not by position: three stops between 1 and 0.5 get 1, 0.75
        // and 0.5. The check for n > 1 avoids a division by zero.
        const double alpha = StopAlphas.size() == n ? StopAlphas[i] / 255.0
                             : n > 1                ? o1 + (o2 - o1) * static_cast<double>(i) / (n - 1)
                                                    : o1;
        const TDrawingColor color = DecodeColorWithAlpha(ReadUInt32LE(shades, at), workbook, 0, true, alpha);
        // The position is 16.16 fixed point, read to 1/256: 0x00008000 becomes 128 / 256 = 0.5 and
        // 0x00010000 becomes 1.
        const double position = ((ReadUInt32LE(shades, at + 4) >> 8) & 0xFFFF) / 256.0;
        TDrawingGradientStop stop;
        stop.Color = color;
        stop.Position = std::clamp(position, 0.0, 1.0);
        stops.push_back(stop);
    }
    // Closing comes before reversing and mirroring, because the two end colours belong to
    // positions 0 and 1 of the stored order.
    CloseGradientStops(stops, GetColor(0x0181, NoColor, 0, true, workbook, GetFixed(0x0182, 1.0)),
                       GetColor(0x0183, NoColor, 0, true, workbook, GetFixed(0x0184, 1.0)));
    if (swap)
        ReverseGradientStops(stops);
    // Only a focus strictly inside the gradient mirrors it; at 0 the stops run once from end to
    // end.
    if (f > 0 && f < 1)
        stops = MirrorGradientStops(stops, focusBelowZero != swap ? f : 1 - f);
    return stops;
}

TFillStylePtr TEscherOPTRecord::GetGradientFill(const IFormatsWorkbook *workbook, int t) const {
    double o1 = GetFixed(0x0182, 1.0), o2 = GetFixed(0x0184, 1.0);
    const bool isPath = IsPathGradient(t);
    // A path gradient has no direction, so a stored angle is ignored.
    double a = isPath ? 0 : GetFixed(0x018B, 0);
    // Whole turns are removed but the sign is kept, as it decides below whether the stops are
    // swapped: -450 becomes -90, not 270.
    while (a <= -360)
        a += 360;
    while (a >= 360)
        a -= 360;
    const int focus = std::clamp(GetInt(0x018C, 0), -100, 100);
    // The focus becomes a fraction f from the far end: 100 gives 0, while 50 and -50 both give
    // 0.5. Focus 0 and -100 give 1, which is the same run in the opposite order, so f turns to 0
    // and the direction flips.
    double f = 1 - (focus >= 0 ? focus : focus + 100) / 100.0;
    bool flipped = isPath != (focus >= 0);
    if (f >= 1) {
        flipped = !flipped;
        f = 0;
    }
    // For a linear gradient with angle 0, focus 100 swaps the stops and focus 0 does not; a
    // negative angle turns both answers round. A path gradient with focus 100 keeps its order.
    const bool swap = a >= 0 ? flipped : !flipped;
    if (swap)
        std::swap(o1, o2);
    std::vector<TDrawingGradientStop> stops = BuildGradientStops(workbook, focus < 0, swap, f, o1, o2);
    std::unique_ptr<TDrawingGradientDef> def;
    if (isPath)
        def = std::make_unique<TDrawingPathGradient>(NullableTDrawingRelativeRect(GetFillToRect()), psRect);
    else
        def = std::make_unique<TDrawingLinearGradient>(-a - 90, t == 7);
    return CreateGradientFill({}, true, fmNone, std::move(stops), std::move(def));
}

// The fill last set wins over the properties, and the caller gets a copy it can change. Without
// it, a table with neither type nor colour gives null unless force is set.
IShapeFill TEscherOPTRecord::GetFill(const IFormatsWorkbook *workbook, bool filledDefault, bool force) const {
    if (Fill)
        return Fill->Copy();
    if (!force && !Has(0x0180) && !Has(0x0181))
        return nullptr;
    const int t = static_cast<int>(GetUInt(0x0180, 0));
    TFillStylePtr fill;
    bool filled = IsFilled(filledDefault);
    switch (t) {
    case 1:
        // A pattern without a picture in the store or in the table still has its two colours; with
        // a picture it is handled like the picture types below.
        if (!FindBlip(0x0186) && GetComplex(0x0186).empty()) {
            fill = GetPatternFill(workbook);
            break;
        }
        [[fallthrough]];
    case 2:
    case 3:
        fill = GetPictureFill(workbook, t);
        // A picture that cannot be found or recognised leaves the shape unfilled, whatever the
        // fill flag says.
        if (!fill) {
            fill = CreateNoFill();
            filled = false;
        }
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        fill = GetGradientFill(workbook, t);
        break;
    default:
        fill = GetSolidFill(workbook);
    }
    return NewShapeFill(filled, fill);
}

void TEscherOPTRecord::SetFillOpacities(const std::vector<TColorTransform> &transforms, bool back) {
    for (const TColorTransform &t : transforms)
        if (t.Kind == ctAlpha)
            SetFixed(back ? 0x0184 : 0x0182, t.Value, 1.0);
}

// Writes the layout BuildGradientStops reads: the stop count twice and the stop size 8 as 16-bit
// values, then colour and position as 32-bit values, low byte first. Three stops take 6 + 3 * 8 =
// 30 bytes.
TBytes TEscherOPTRecord::BuildShadeColors(const IFormatsWorkbook *workbook,
                                          const std::vector<TDrawingGradientStop> &stops,
                                          int fallbackSystemColor) const {
    TBytes b;
    const int n = static_cast<int>(stops.size());
    for (int v : {n, n, 8}) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    for (const TDrawingGradientStop &s : stops)
        for (std::uint32_t v :
             {EncodeColor(workbook, fallbackSystemColor, s.Color), static_cast<std::uint32_t>(ToFixed(s.Position))})
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return b;
}

// Shade colours have no room for opacity, so it is kept beside them, one byte for each stop in the
// same order.
TBytes TEscherOPTRecord::BuildStopAlphas(const std::vector<TDrawingGradientStop> &stops) {
    TBytes alphas;
    for (const TDrawingGradientStop &s : stops) {
        double a = AlphaOf(s.Color);
        // NaN passes through std::clamp unchanged, and converting it to a byte is undefined, so it
        // counts as opaque.
        if (std::isnan(a))
            a = 1;
        alphas.push_back(static_cast<std::uint8_t>(std::nearbyint(std::clamp(a, 0.0, 1.0) * 255)));
    }
    return alphas;
}

void TEscherOPTRecord::SetGradientFill(const IFormatsWorkbook *workbook, const TGradientFill &fill,
                                       int fallbackSystemColor) {
    // Alphas of an earlier gradient must go first: with an equal number of stops
    // BuildGradientStops would apply them to the new colours.
    StopAlphas.clear();
    // Focus 100 is what makes GetGradientFill swap linear stops, and the angle written below is
    // chosen to match.
    SetValue(0x018C, 100);
    const auto *path = dynamic_cast<const TDrawingPathGradient *>(fill.GradientDef());
    const auto *linear = dynamic_cast<const TDrawingLinearGradient *>(fill.GradientDef());
    // Left and top are written for the opposite edges too, so the target becomes a point; the
    // right and bottom of the model's rectangle are not kept.
    if (path && path->FillToRect.HasValue()) {
        const TDrawingRelativeRect r = path->FillToRect.Value();
        SetFixed(0x018D, r.Left, 0.0);
        SetFixed(0x018F, r.Left, 0.0);
        SetFixed(0x018E, r.Top, 0.0);
        SetFixed(0x0190, r.Top, 0.0);
    }
    const std::vector<TDrawingGradientStop> &stops = fill.Stops();
    if (!stops.empty()) {
        SetColor(workbook, 0x0181, stops.front().Color, fallbackSystemColor);
        SetFillOpacities(stops.front().Color.TransformList, false);
        SetColor(workbook, 0x0183, stops.back().Color, fallbackSystemColor);
        SetFillOpacities(stops.back().Color.TransformList, true);
    }
    // Two stops are already described by the two end colours, which CloseGradientStops puts at 0
    // and 1 on reading.
    if (stops.size() > 2) {
        const TBytes shades = BuildShadeColors(workbook, stops, fallbackSystemColor);
        SetComplex(0x0197, &shades);
        StopAlphas = BuildStopAlphas(stops);
    }
    // Type 7 reads back as a scaled linear gradient and 4 as an unscaled one. A gradient without a
    // known definition is written as 7.
    SetValue(0x0180, path ? 5 : (!linear || linear->Scaled ? 7 : 4));
    if (linear) {
        // Undoes the -a - 90 of GetGradientFill together with its swap. Model angle 0 is stored as
        // 90 and reads back as -180 with the stops reversed, which looks the same as 0. Angle 180
        // gives -90 and is stored as 270.
        double angle = std::fmod(90 - linear->Angle, 360.0);
        if (angle < 0)
            angle += 360;
        SetFixed(0x018B, angle, 0.0);
    }
}

void TEscherOPTRecord::SetPictureFill(const TBlipFill &fill) {
    // Without a blip store (a table outside any drawing group) the picture stays in the fill mirror.
    if (!DwgGroupCache || !DwgGroupCache->BStore)
        return;
    SetValue(0x0180, dynamic_cast<const TBlipFillStretch *>(fill.FillMode()) ? 3 : 2);
    const TByteArray &bytes = fill.Blip()->Data;
    SetBlipProperty(0x0186, bytes, DetectImageType(bytes));
}

void TEscherOPTRecord::SetFill(const IFormatsWorkbook *workbook, const IShapeFill &fill, bool filledDefault,
                               int fallbackSystemColor) {
    // A null fill changes only the filled flag, to the default. So does a style that none of the
    // branches below handles, or a picture without bytes; such a style lives on in Fill alone.
    const IFillStyle style = fill ? fill->GetFill(workbook) : nullptr;
    const bool filled = fill ? fill->HasFill() : filledDefault;
    if (auto *solid = dynamic_cast<const TSolidFill *>(style.get())) {
        SetColor(workbook, 0x0181, solid->Color, fallbackSystemColor);
        SetFillOpacities(solid->Color.TransformList, false);
    } else if (auto *gradient = dynamic_cast<const TGradientFill *>(style.get())) {
        SetGradientFill(workbook, *gradient, fallbackSystemColor);
    } else if (auto *picture = dynamic_cast<const TBlipFill *>(style.get());
               picture && picture->Blip() && !picture->Blip()->Data.empty()) {
        SetPictureFill(*picture);
    }
    SetFlagBit(filled, 0x01BF, 4);
    // Set last: the colour writes above drop it.
    Fill = fill;
}

// Reads the line even if the table has no line colour, using defaults, but still gives null when
// the line is switched off.
IShapeLine TEscherOPTRecord::GetLine(const IFormatsWorkbook *workbook) const {
    return GetLineStyle(workbook, false, true, 0, false, true);
}

IShapeLine TEscherOPTRecord::GetLineStyle(const IFormatsWorkbook *workbook, bool forceLine, bool forceReading,
                                          int shadowKind, bool asShadowOutline, bool linePresentDefault) const {
    if (Line)
        return Line->Copy();
    // Without forceReading, a table with no line colour says nothing about the line, and null lets
    // the caller tell that from a line with defaults.
    if (!forceReading && !Has(0x01C0))
        return nullptr;
    const bool present = GetFlag(0x01FF, 0x08, linePresentDefault);
    if (!forceLine && !present)
        return nullptr;
    // The width stays unset when the table has none and reading is not forced, so that a default
    // is not mistaken for a stored width.
    NullableInt32 width;
    if (forceReading || Has(0x01CB))
        width = GetInt(0x01CB, DefaultLineWidth());
    TDrawingColor color = DecodeColor(GetUInt(0x01C0, 0), workbook, 0, false);
    if (!forceLine && color == TDrawingColor::EmptyColor())
        return nullptr;
    // The outline of a shadow keeps the line's width and dashes but takes a shadow colour and
    // opacity; an empty colour means no outline.
    if (asShadowOutline) {
        color = GetColor(shadowKind > 1 ? 0x0202 : 0x0201, 0x808080, 0, true, workbook, GetFixed(0x0204, 1.0));
        if (color == TDrawingColor::EmptyColor())
            return nullptr;
    }
    // -1 marks a missing miter limit, which then stays unset in the style.
    const double miter = GetFixed(0x01CC, -1);
    // The pen is inset only if bit 0x40 is on and 0x20 has not been turned off; a missing 0x20
    // counts as on.
    const bool inset = GetFlag(0x01FF, 0x40, false) && GetFlag(0x01FF, 0x20, true);
    TLineStylePtr style = CreateLineStyle(
        CreateSolidFill(color), width, NullableTPenAlignment(inset ? paInset : paCenter),
        NullableTLineCap(GetInt(0x01D7, 2)), NullableTCompoundLineType(GetInt(0x01CD, 0)),
        NullableTLineDashing(GetInt(0x01CE, 0)), NullableTLineJoin(GetInt(0x01D6, 1)),
        miter == -1 ? NullableRealNumber() : NullableRealNumber(miter),
        NullableTLineArrow(TLineArrow::Create(GetInt(0x01D0, 0), GetInt(0x01D3, 1), GetInt(0x01D2, 1))),
        NullableTLineArrow(TLineArrow::Create(GetInt(0x01D1, 0), GetInt(0x01D5, 1), GetInt(0x01D4, 1))));
    return NewShapeLineWithStyle(present, style);
}

void TEscherOPTRecord::SetLine(const IFormatsWorkbook *workbook, const IShapeLine &line, int fallbackSystemColor) {
    Line = line;
    const IFillStyle fill = line ? line->GetLineFill(workbook) : nullptr;
    if (auto *solid = dynamic_cast<const TSolidFill *>(fill.get()))
        SetColor(workbook, 0x01C0, solid->Color, fallbackSystemColor);
    // A line with an explicit empty fill counts as absent, although the line object itself may say
    // it has a line.
    const bool present = line && line->HasLine() && !dynamic_cast<const TNoFill *>(fill.get());
    SetFlagBit(present, 0x01FF, 3);
    // A null line switches the line off and leaves the other line properties in the table as they
    // were.
    if (!line)
        return;
    // For width, dashes and arrows the last argument is the value GetLineStyle assumes when the
    // property is missing, so the two places have to change together.
    SetInt(0x01CB, line->GetWidth(workbook, DefaultLineWidth()), DefaultLineWidth());
    SetInt(0x01CE, line->GetDashing(workbook), 0);
    const TLineArrow head = line->GetHeadArrow(workbook), tail = line->GetTailArrow(workbook);
    SetInt(0x01D0, head.Style, 0);
    SetInt(0x01D3, head.Length, 1);
    SetInt(0x01D2, head.Width, 1);
    SetInt(0x01D1, tail.Style, 0);
    SetInt(0x01D5, tail.Length, 1);
    SetInt(0x01D4, tail.Width, 1);
    // Join, cap and compound type would otherwise be lost in the binary file.
    SetInt(0x01D6, line->GetJoin(workbook), ljMiter);
    SetInt(0x01D7, line->GetCap(workbook), lcFlat);
    SetInt(0x01CD, line->GetCompoundLineType(workbook), clSingle);
}

} // namespace sheet
