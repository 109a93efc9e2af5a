/*
 * Translates the formatting of chart series and data points between their records and the model's
 * series options, and builds literal number and text data from cell values. The chart family
 * decides which parts apply: reading a series creates only the option groups its family uses, and
 * writing a series checks the family again before touching a field. A point is read together with
 * its series, because smoothing is stored on the series, and writing a point may therefore change
 * the series as well. Parts missing from the options generally leave the record as it was.
 */
#include "sheet/xlsx/writer/XlsxChartSeriesOptions.h"

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/xlsx/writer/XlsxChartFormats.h"

namespace sheet {

namespace {

bool HasMarker(int family) {
    return family == cfLine || family == cfStock || family == cfScatter || family == cfRadar;
}

// Gates both reading and writing of the series flag, so for other families it reads as false and
// the stored value is not altered.
bool KeepsInvertIfNegative(int family) {
    return family == cfBar || family == cfBubble;
}

IChartSeriesFillOptions FillOf(const TXlsxChartShapePropsPtr &props, bool invertIfNegative) {
    // A missing fill is expressed by the automatic flag and not by a null result, so the inversion
    // flag still has a place to live.
    const bool automatic = !props || !props->Fill;
    return NewChartSeriesFillOptions(automatic ? nullptr : NewShapeFill(props->FillVisible, props->Fill),
                                     invertIfNegative, automatic, nullptr);
}

IChartSeriesLineOptions LineOf(const TXlsxChartShapePropsPtr &props) {
    const bool automatic = !props || !props->Line;
    return NewChartSeriesLineOptions(automatic ? nullptr : NewShapeLineWithStyle(props->LineVisible, props->Line),
                                     automatic);
}

// Only what the options give replaces what the properties hold.
void SetShapeProps(const TChartSeriesOptions &options, TXlsxChartShapePropsPtr &target) {
    const IChartSeriesFillOptions &fill = options.Fill();
    const IChartSeriesLineOptions &line = options.Line();
    const bool withFill = fill && fill->ShapeFill() && fill->ShapeFill()->OwnFill();
    const bool withLine = line && line->ShapeLine() && line->ShapeLine()->OwnLineStyle();
    // Leaves before any properties are created, so a series or point without formatting of its own
    // does not gain an empty properties object.
    if (!withFill && !withLine)
        return;
    // Existing properties are reused, so setting only a fill keeps the line already there, and the
    // other way round.
    TXlsxChartShapeProps &p = target ? *target : target.Make();
    if (withFill) {
        p.Fill = fill->ShapeFill()->OwnFill()->Clone();
        p.FillVisible = fill->ShapeFill()->HasFill();
    }
    if (withLine) {
        p.Line = line->ShapeLine()->OwnLineStyle()->Clone();
        p.LineVisible = line->ShapeLine()->HasLine();
    }
}

std::unique_ptr<TChartSeriesMarkerOptions> MarkerOptionsOf(const TXlsxChartMarker &marker) {
    auto options = std::make_unique<TChartSeriesMarkerOptions>();
    options->MarkerType = marker.Symbol;
    // The model's size is 20 times the record's: 7 is read as 140, and MarkerOf divides 140 by 20
    // to get 7 again.
    options->Size = marker.Size * 20;
    options->Automatic = marker.Automatic;
    // Fill and border are judged separately, so a marker with a chosen symbol can still have an
    // automatic fill or border.
    options->AutomaticFill = !marker.ShapeProps || !marker.ShapeProps->Fill;
    options->AutomaticBorder = !marker.ShapeProps || !marker.ShapeProps->Line;
    if (marker.ShapeProps) {
        options->MarkerFill = marker.ShapeProps->Fill;
        options->BorderLine = ChartLineOptionsOf(marker.ShapeProps);
    }
    return options;
}

// The markers of a series that says nothing of them: chosen by the application.
std::unique_ptr<TChartSeriesMarkerOptions> AutomaticMarkerOptions() {
    // Goes through a default marker record so that size and symbol get the record type's own
    // defaults, with fill and border automatic because it has no shape properties.
    TXlsxChartMarker automatic;
    automatic.Automatic = true;
    return MarkerOptionsOf(automatic);
}

// All three flags must hold: an automatic symbol with an explicit fill or border still needs a
// marker element to store it.
bool IsAutomatic(const TChartSeriesMarkerOptions &options) {
    return options.Automatic && options.AutomaticFill && options.AutomaticBorder;
}

TOwned<TXlsxChartMarker> MarkerOf(const TChartSeriesMarkerOptions &options) {
    TOwned<TXlsxChartMarker> marker;
    TXlsxChartMarker &m = marker.Make();
    m.Symbol = options.MarkerType;
    m.Size = options.Size / 20;
    m.Automatic = options.Automatic;
    // The automatic flag wins over a fill that is present. Shape properties are created only when
    // there is something to put in them, so absence keeps meaning automatic when read back.
    if (options.MarkerFill && !options.AutomaticFill)
        m.ShapeProps.Make().Fill = options.MarkerFill->Clone();
    if (!options.AutomaticBorder)
        if (TXlsxChartShapePropsPtr line = ChartLineShapeProps(options.BorderLine)) {
            // Reuses the properties made for the fill, if any, so that fill and border end up in
            // the same object.
            TXlsxChartShapeProps &p = m.ShapeProps ? *m.ShapeProps : m.ShapeProps.Make();
            p.Line = line->Line;
            p.LineVisible = line->LineVisible;
        }
    return marker;
}

} // namespace

std::unique_ptr<TChartSeriesOptions> XlsxSeriesOptions(const TXlsxChartSer &series, int family) {
    const bool invert = KeepsInvertIfNegative(family) && series.InvertIfNegative;
    std::unique_ptr<TChartSeriesMarkerOptions> marker;
    std::unique_ptr<TChartSeriesMiscOptions> misc;
    std::unique_ptr<TChartSeriesPieOptions> pie;
    // Families with markers get marker options in any case, automatic ones when the record has no
    // marker; for other families they stay null.
    if (HasMarker(family))
        marker = series.Marker ? MarkerOptionsOf(*series.Marker) : AutomaticMarkerOptions();
    // Radar series have markers but no smoothing, so this list is shorter than the one in
    // HasMarker.
    if (family == cfLine || family == cfStock || family == cfScatter)
        misc = std::make_unique<TChartSeriesMiscOptions>(series.Smooth, false);
    else if (family == cfBubble)
        misc = std::make_unique<TChartSeriesMiscOptions>(false, series.Bubble3D);
    else if (family == cfPie)
        pie = std::make_unique<TChartSeriesPieOptions>(static_cast<int>(series.Explosion));
    // WholeSeriesPointIndex marks these options as belonging to the series; XlsxPointOptions
    // passes the point's own index in its place.
    return NewChartSeriesOptions(WholeSeriesPointIndex, FillOf(series.ShapeProps, invert), LineOf(series.ShapeProps),
                                 true, std::move(misc), std::move(marker), std::move(pie));
}

void SetXlsxSeriesOptions(TXlsxChartSer &series, int family, const TChartSeriesOptions &options) {
    SetShapeProps(options, series.ShapeProps);
    // A series without a marker element has automatic markers: so it stays when they are asked for.
    if (HasMarker(family) && options.MarkerOptions() && (series.Marker || !IsAutomatic(*options.MarkerOptions())))
        series.Marker = MarkerOf(*options.MarkerOptions());
    if ((family == cfLine || family == cfStock || family == cfScatter) && options.MiscOptions())
        series.Smooth = options.MiscOptions()->Smoothed;
    if (family == cfPie && options.PieOptions())
        series.Explosion = static_cast<std::int32_t>(options.PieOptions()->Explosion);
    // The flag travels inside the fill options, so without them the stored value stays.
    if (KeepsInvertIfNegative(family) && options.Fill())
        series.InvertIfNegative = options.Fill()->InvertIfNegative();
    if (family == cfBubble && options.MiscOptions())
        series.Bubble3D = options.MiscOptions()->Bubble3D;
}

// Only line, stock and scatter series store the flag. The others get a fixed answer: false for
// cfBubble and true for the rest, so cfBar gives true.
bool XlsxSeriesSmooth(const TXlsxChartSer &series, int family) {
    if (family == cfLine || family == cfStock || family == cfScatter)
        return series.Smooth;
    return family != cfBubble;
}

// For families that don't store smoothing the value is ignored, so callers need not check the
// family first.
void SetXlsxSeriesSmooth(TXlsxChartSer &series, int family, bool value) {
    if (family == cfLine || family == cfStock || family == cfScatter)
        series.Smooth = value;
}

std::unique_ptr<TChartSeriesOptions> XlsxPointOptions(const TXlsxChartDPt &point, const TXlsxChartSer &series,
                                                      int family) {
    std::unique_ptr<TChartSeriesPieOptions> pie;
    // An absent explosion leaves the pie options null. A negative one is raised to 0, so -5 reads
    // as 0 and 25 stays 25.
    if (point.Explosion)
        pie = std::make_unique<TChartSeriesPieOptions>(static_cast<int>(std::max<std::int64_t>(*point.Explosion, 0)));
    std::unique_ptr<TChartSeriesMarkerOptions> marker;
    // Unlike a series, a point without a marker gets no marker options, which keeps "nothing said"
    // apart from "automatic".
    if (point.Marker)
        marker = MarkerOptionsOf(*point.Marker);
    // A point record has no smoothing of its own, so the value is taken from its series.
    auto misc = std::make_unique<TChartSeriesMiscOptions>(XlsxSeriesSmooth(series, family), point.Bubble3D);
    return NewChartSeriesOptions(static_cast<int>(point.Index),
                                 FillOf(point.ShapeProps, point.InvertIfNegative.value_or(false)),
                                 LineOf(point.ShapeProps), true, std::move(misc), std::move(marker), std::move(pie));
}

// The series is not const because smoothing can only be stored there. For line, stock and scatter,
// smoothing given with one point applies to the whole series, and when several points are written
// the last one decides.
TXlsxChartDPt XlsxDataPoint(const TChartSeriesOptions &options, TXlsxChartSer &series, int family) {
    TXlsxChartDPt point;
    point.Index = options.PointIndex();
    SetShapeProps(options, point.ShapeProps);
    if (options.Fill())
        point.InvertIfNegative = options.Fill()->InvertIfNegative();
    // Zero is left out, so the point's explosion stays absent and reads back without pie options.
    if (options.PieOptions() && options.PieOptions()->Explosion > 0)
        point.Explosion = options.PieOptions()->Explosion;
    if (options.MarkerOptions())
        point.Marker = MarkerOf(*options.MarkerOptions());
    if (options.MiscOptions()) {
        point.Bubble3D = options.MiscOptions()->Bubble3D;
        SetXlsxSeriesSmooth(series, family, options.MiscOptions()->Smoothed);
    }
    return point;
}

TXlsxChartNumData XlsxNumberLiteral(const std::vector<TCellValue> &values, const std::vector<std::u16string> &formats,
                                    bool dates1904) {
    TXlsxChartNumData data;
    data.FormatCode = u"General";
    for (std::size_t i = 0; i < values.size(); ++i) {
        TCellValue v = values[i];
        // A formula is replaced by its result first, so that a date or number it yields is handled
        // by the tests below.
        if (v.IsFormula())
            v = SingleFormulaValueToCellValue(v.AsFormula().Value);
        // Whatever is neither date nor number counts as 0 and still gets a point: 5, "x", 7 gives
        // the values 5, 0, 7 at indexes 0 to 2 with a point count of 3.
        double number = 0;
        if (v.IsDateTime())
            TryDateTimeToSerial(dates1904, number, v.AsDateTime());
        else if (v.IsNumber())
            number = v.AsNumber();
        TXlsxChartNumVal &point = data.Points.emplace_back();
        point.Index = static_cast<std::int64_t>(i);
        point.Value = FloatToTextInvariant(number);
        // The format list may be shorter than the values; points beyond its end have no format
        // code of their own, leaving the "General" set for the data.
        if (i < formats.size())
            point.FormatCode = formats[i];
    }
    data.PointCount = static_cast<std::int64_t>(values.size());
    return data;
}

// Points are appended to the literal chosen, so it should hold none beforehand. The formats matter
// only when the categories turn out to be numbers.
void SetXlsxLiteralCategories(const std::vector<TCellValue> &values, const std::vector<std::u16string> &formats,
                              TXlsxChartAxDataSource &target) {
    // A single value that is neither empty nor a number turns all categories into text. An empty
    // list, or one with only empty values, stays numeric and yields no points.
    bool numbers = true;
    for (const TCellValue &v : values)
        numbers = numbers && (v.IsEmpty() || v.IsNumber());
    if (numbers) {
        target.Kind = cskNumLit;
        TXlsxChartNumData &data = target.NumLit;
        data.FormatCode = u"General";
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Gaps are skipped but keep their place: 1, empty, 3 gives points at indexes 0 and 2,
            // while the point count is still 3.
            if (values[i].IsEmpty())
                continue;
            TXlsxChartNumVal &point = data.Points.emplace_back();
            point.Index = static_cast<std::int64_t>(i);
            point.Value = FloatToTextInvariant(values[i].AsNumber());
            if (i < formats.size())
                point.FormatCode = formats[i];
        }
        data.PointCount = static_cast<std::int64_t>(values.size());
        return;
    }
    target.Kind = cskStrLit;
    TXlsxChartStrData &data = target.StrLit;
    // Here empty values get a point too, so the number of points equals the point count.
    for (std::size_t i = 0; i < values.size(); ++i) {
        TXlsxChartStrVal &point = data.Points.emplace_back();
        point.Index = static_cast<std::int64_t>(i);
        point.Value = CellValueToText(values[i]);
    }
    data.PointCount = static_cast<std::int64_t>(values.size());
}

} // namespace sheet
