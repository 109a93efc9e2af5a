// Both chart models answer the same questions through the chart API (series with their values,
// groups, axes, legend, title); the package's chart records are read directly where the API leaves
// out what a picture needs: the series' own colours and the kind of a group it does not describe.
#include "sheet/report/view/SheetChartPicture.h"

#include <algorithm>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/xlsx/writer/XlsxChart.h"

namespace sheet {

namespace {

// Turns a chart object of either model into one plain picture: texts, fonts, colours, axes, and
// groups holding their series. ReadChartPicture chooses the reader by the chart's dynamic type,
// and both readers share the helpers for text, numbers, axes, categories and colours. Axes are
// read before series, because category texts and the value format depend on what the axes left in
// the picture. Optional colours have three states: nullopt keeps what the picture already holds,
// an invalid QColor means nothing is painted, and a valid one replaces the default.
constexpr double EmuPerPoint = 12700;
// A cache point's index past the worksheet's rows is damage, not a point to make room for.
constexpr std::int64_t MaxCachedPoint = 1048576;

// An empty colour becomes an invalid QColor, the mark for "paint nothing". Only red, green and
// blue are carried over, so a valid result is always opaque.
QColor ToQColor(TUIColor c) {
    return c.IsEmpty() ? QColor() : QColor(c.R(), c.G(), c.B());
}

// The colour a fill paints: nothing for no fill; the first stop of a gradient stands for it.
std::optional<QColor> FillColour(TExcelFile &file, const TFillStylePtr &fill) {
    if (!fill)
        return std::nullopt;
    if (const auto *solid = dynamic_cast<const TSolidFill *>(fill.get()))
        return ToQColor(DrawingColorToRgb(solid->Color, &file));
    if (const auto *gradient = dynamic_cast<const TGradientFill *>(fill.get()); gradient && !gradient->Stops().empty())
        return ToQColor(DrawingColorToRgb(gradient->Stops().front().Color, &file));
    // An explicit no-fill is an answer in itself: the invalid colour returned here overwrites a
    // caller's default, unlike the nullopt below.
    if (fill->FillType() == ftNoFill)
        return QColor();
    // Fills of other kinds, and gradients without stops, end here, and callers keep the colour
    // they had.
    return std::nullopt;
}

QString TextOf(const std::vector<TCellValue> &values) {
    QString text;
    for (const TCellValue &v : values) {
        // The test looks at the text gathered so far, not at the position, so the values "" and
        // "Sales" give "Sales" without a leading space.
        if (!text.isEmpty())
            text += u' ';
        const std::u16string s = v.ToString();
        text += QString::fromStdU16String(s);
    }
    return text;
}

// A missing label gives an empty string, which ReadAxes relies on to leave the axis title font
// alone.
QString TextOf(const IDataLabel &label) {
    return label ? TextOf(label->TextValues()) : QString();
}

TChartPictureText TextFont(TExcelFile &file, const TZvChartFont &font, const IDataLabel &label) {
    TChartPictureText text;
    text.Font = font.Font;
    // The label's own font replaces the chart's default only when its text options really carry
    // one; the colour below is then taken from whichever font won, with black as the fallback.
    if (label && label->TextOptions() && ChartFontHasFont(label->TextOptions()->Font()))
        text.Font = label->TextOptions()->Font().Font;
    text.Colour = ToQColor(ExcelColorToRgb(text.Font.Color, &file, TUIColor::FromRgb(0, 0, 0)));
    return text;
}

std::vector<double> Numbers(const std::vector<TCellValue> &values) {
    std::vector<double> numbers;
    for (const TCellValue &v : values) {
        const TCellValue shown = v.IsFormula() ? v.Resolved() : v;
        // A value that is no number still takes its place as NoChartNumber, so index i stays point
        // i and keeps matching the categories and point fills.
        numbers.push_back(shown.IsNumber() || shown.IsDateTime() ? shown.AsNumber() : NoChartNumber());
    }
    return numbers;
}

// The cache may be sparse and unordered, so points are placed by their index: points 0 and 3 alone
// give four entries, with gaps at 1 and 2. A repeated index keeps its last value.
std::vector<double> CachedNumbers(const TXlsxChartNumData &cache) {
    std::vector<double> numbers;
    for (const TXlsxChartNumVal &point : cache.Points) {
        // Checked before the casts below, since a negative index would turn into a huge size and a
        // damaged large one would make the vector grow to match.
        if (point.Index < 0 || point.Index >= MaxCachedPoint)
            continue;
        if (static_cast<std::size_t>(point.Index) >= numbers.size())
            numbers.resize(static_cast<std::size_t>(point.Index) + 1, NoChartNumber());
        bool ok = false;
        const double v = QString::fromStdU16String(point.Value).toDouble(&ok);
        numbers[static_cast<std::size_t>(point.Index)] = ok ? v : NoChartNumber();
    }
    return numbers;
}

// False for an empty list too, so a series without values and one holding nothing but gaps both
// fall back to the cache.
bool AnyNumber(const std::vector<double> &values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return !std::isnan(v); });
}

// Whether the value axis's format follows its source.
bool ReadAxes(TExcelFile &file, const std::vector<IChartAxis> &axes, TChartPicture &picture, TZvChartFont labelFont,
              TZvChartFont titleFont) {
    // Without axes there is no format to keep, so the value format counts as linked and may come
    // from the first series' cells.
    if (axes.empty())
        return true;
    // Only the first axis pair goes into the picture; further pairs are not read.
    const TChartAxis &pair = *axes.front();
    auto common = [&](const TBaseAxis *axis, TChartPictureAxis &into) {
        if (!axis)
            return;
        // Missing line options mean a visible axis without major gridlines, just as missing tick
        // options below mean that labels are shown.
        into.Visible = !(axis->LineOptions && axis->LineOptions->AxisHidden);
        into.Gridlines = axis->LineOptions && axis->LineOptions->MajorGridLines;
        into.NumberFormat = axis->NumberFormat;
        into.Labels = !axis->TickOptions || axis->TickOptions->LabelPosition != alpNone;
        into.Title = TextOf(axis->Title);
        // Both axes share one title font. The value axis is read second, so its title's font wins
        // when both axes have a title.
        if (axis->Title && !into.Title.isEmpty())
            picture.AxisTitleFont = TextFont(file, titleFont, axis->Title);
    };
    common(pair.XAxis(), picture.CategoryAxis);
    common(pair.YAxis(), picture.ValueAxis);
    // The X axis's font, when it has one, serves as the label font for the whole picture; the Y
    // axis's font is not consulted.
    if (pair.XAxis() && ChartFontHasFont(pair.XAxis()->Font))
        labelFont = pair.XAxis()->Font;
    picture.LabelFont = TextFont(file, labelFont, nullptr);
    if (const auto *category = dynamic_cast<const TCategoryAxis *>(pair.XAxis()); category && category->RangeOptions) {
        picture.CategoryAxis.Between = category->RangeOptions->CrossBetween;
        picture.CategoryAxis.Reversed = category->RangeOptions->Reversed;
    }
    // Acts on value axes alone, so calling it for the X axis matters only where that is a value
    // axis too, as in a scatter chart. A bound whose automatic flag is set is left unset in the
    // picture.
    auto scale = [](const TBaseAxis *axis, TChartPictureAxis &into) {
        const auto *value = dynamic_cast<const TValueAxis *>(axis);
        if (!value)
            return;
        if (!(value->Options & vaoAutoMin))
            into.Min = value->Min;
        if (!(value->Options & vaoAutoMax))
            into.Max = value->Max;
        // A fixed major unit of zero or less is treated like an automatic one, so the picture
        // never receives a step that makes no progress.
        if (!(value->Options & vaoAutoMajor) && value->MajorUnit > 0)
            into.MajorUnit = value->MajorUnit;
        into.Reversed = (value->Options & vaoReversed) != 0;
    };
    scale(pair.XAxis(), picture.CategoryAxis);
    scale(pair.YAxis(), picture.ValueAxis);
    // "General" counts as linked even when the axis is not marked so, which lets the format of the
    // cells replace it. A missing Y axis counts as linked as well.
    return !pair.YAxis() || pair.YAxis()->NumberFormatLinked || pair.YAxis()->NumberFormat == u"General";
}

void ReadLegend(const IChartLegend &legend, TChartPicture &picture) {
    // Placement -1 stands for no legend.
    picture.LegendPlacement = legend ? legend->Placement() : -1;
}

// The cells one series formula names: a single range, on one sheet.
std::optional<TRangeTextResult> CellsOf(TExcelFile &file, std::u16string_view formula) {
    if (!formula.empty() && formula.front() == u'=')
        formula.remove_prefix(1);
    TRangeTextResult range;
    // Sheets count from 1. A range across several sheets, or one in another workbook, is refused,
    // and callers then use the series' own values instead.
    if (formula.empty() || !ParseRangeText(&file, formula, file.ActiveSheet(), 1, 1, false, range) ||
        range.FirstSheet != range.LastSheet || range.FirstSheet < 1 || range.Workbook != &file)
        return std::nullopt;
    return range;
}

// The categories as their cells show them; literal ones, or cells the formula does not name as
// one range, as the values' text in the axis's format.
void ReadCategories(TExcelFile &file, const IChartSeries &series, TChartPicture &picture) {
    // The first series that yields categories supplies them for the whole chart; later calls
    // return here.
    if (!picture.Categories.empty() || !series)
        return;
    if (const auto cells = CellsOf(file, series->CategoriesFormula())) {
        // Cells are taken row by row: A1:B2 gives A1, B1, A2, B2.
        for (int row = cells->Top; row <= cells->Bottom; ++row)
            for (int col = cells->Left; col <= cells->Right; ++col) {
                TUIColor colour = TUIColor::Empty();
                const TRichString text = file.ReadCellAsDisplayText(cells->FirstSheet, row, col, colour, -1);
                picture.Categories.push_back(QString::fromStdU16String(text.Text));
            }
        // Returns even if the cells are blank, since blank cells are still the categories the
        // formula names.
        return;
    }
    for (const TCellValue &v : series->CategoryValues()) {
        const TCellValue shown = v.IsFormula() ? v.Resolved() : v;
        // Depends on ReadAxes having run, because the format is the one it stored for the category
        // axis. Without a format a number is written by its plain ToString.
        const std::u16string &format = picture.CategoryAxis.NumberFormat;
        picture.Categories.push_back(QString::fromStdU16String(
            shown.IsNumber() && !format.empty() ? FormatValueToText(shown, format, &file) : shown.ToString()));
    }
}

// An axis whose format follows its source shows the format of the first value's cell.
void ReadValueFormat(TExcelFile &file, const IChartSeries &series, TChartPicture &picture, bool linked) {
    // A format of the axis's own stays unless it is linked or empty. The readers call this for the
    // first series only, so that series decides for the chart.
    if (!series || (!linked && !picture.ValueAxis.NumberFormat.empty()))
        return;
    if (const auto cells = CellsOf(file, series->ValuesFormula())) {
        // The top left cell of the values speaks for the range. A negative index clears the
        // format, whereas a formula that names no single range leaves it as it was.
        const int index = file.CellFormatIndexOnSheet(cells->FirstSheet, cells->Top, cells->Left);
        picture.ValueAxis.NumberFormat = index >= 0 ? file.FormatAt(index).Format : std::u16string();
    }
}

// --- Package charts.

QString FamilyName(const TXlsxChartDefinition &d) {
    // Asked only for groups of unknown kind, so a cfPie definition that gets here is the pie of
    // pie; bar, line, area and scatter have kinds of their own.
    switch (d.Type) {
    case cfRadar:
        return QStringLiteral("radar");
    case cfSurface:
        return QStringLiteral("surface");
    case cfStock:
        return QStringLiteral("stock");
    case cfBubble:
        return QStringLiteral("bubble");
    case cfPie:
        return d.PieClass == 3 ? QStringLiteral("pie of pie") : QStringLiteral("pie");
    default:
        return QStringLiteral("unknown");
    }
}

// Lays the series' explicit formatting over the automatic looks already in "into". It must run
// after those defaults are set, or they would overwrite it.
void ReadSeriesLooks(TExcelFile &file, const TXlsxChartSer &s, int family, TChartPictureSeries &into) {
    if (const TXlsxChartShapeProps *props = s.ShapeProps.get()) {
        // A hidden fill or line becomes an invalid colour, while one that is visible but gives no
        // colour leaves the automatic colour in place.
        if (!props->FillVisible)
            into.Fill = QColor();
        else if (const auto fill = FillColour(file, props->Fill))
            into.Fill = *fill;
        if (!props->LineVisible)
            into.Line = QColor();
        else if (props->Line) {
            if (const auto line = FillColour(file, props->Line->Fill))
                into.Line = *line;
            // Widths are stored in EMU: 28575 / 12700 gives 2.25 points. An absent width keeps the
            // caller's default.
            if (props->Line->Width.HasValue())
                into.LineWidth = props->Line->Width.Value() / EmuPerPoint;
        }
    }
    // An automatic marker keeps the symbol the caller chose. An explicit one replaces it, with
    // size 5 where none is given.
    if ((family == cfLine || family == cfScatter) && s.Marker && !s.Marker->Automatic) {
        into.Marker = s.Marker->Symbol;
        into.MarkerSize = s.Marker->Size > 0 ? s.Marker->Size : 5;
    }
}

// Titles of package charts are bold unless their text says otherwise.
bool TitleBold(const TXlsxChartTitle &title) {
    // The title's own rich text is searched before its general text properties. Within a paragraph
    // the first run's setting beats the paragraph's default, and the first setting found ends the
    // search.
    const std::optional<TTxPr> *texts[] = {title.Tx ? &title.Tx->Rich : nullptr, &title.TextProps};
    for (const std::optional<TTxPr> *text : texts) {
        if (!text || !*text)
            continue;
        for (const TDrawingTextParagraph &paragraph : (*text)->Text.Paragraphs) {
            if (paragraph.RunCount() > 0 && paragraph.GetRun(0).Properties.Attributes.Bold.HasValue())
                return paragraph.GetRun(0).Properties.Attributes.Bold.Value();
            if (paragraph.Properties.HasDefaultRunProperties &&
                paragraph.Properties.DefaultRunProperties.Attributes.Bold.HasValue())
                return paragraph.Properties.DefaultRunProperties.Attributes.Bold.Value();
        }
    }
    return true;
}

void SetBold(TChartPictureText &text, bool bold) {
    // Bold is the lowest bit of Style; the other style bits are kept.
    text.Font.Style = static_cast<std::uint16_t>(bold ? text.Font.Style | 1 : text.Font.Style & ~1);
}

// The automatic colour of series (or point) index of count under the chart style: the accents one
// after another, or for the styles of one colour its shades from dark to light (greys for the
// first style of each row).
QColor StyleColour(TExcelFile &file, int style, int index, int count) {
    // Styles form rows of eight, and only the column within the row matters. Style 102 becomes 2,
    // thus column 1, the accents in turn; style 1 is column 0, grey; style 4 is column 3, shades
    // of the second accent.
    const int column = (std::clamp(style % 100, 1, 48) - 1) % 8;
    if (column == 1)
        return ToQColor(DrawingColorToRgb(TDrawingColor::FromTheme(tcAccent1 + index % 6), &file));
    const QColor base = column == 0
                            ? QColor(0x80, 0x80, 0x80)
                            : ToQColor(DrawingColorToRgb(TDrawingColor::FromTheme(tcAccent1 + column - 2), &file));
    // A single series takes the base colour itself, which also keeps the division below from
    // having a zero divisor.
    if (count <= 1)
        return base;
    // Three series give t of -0.5, 0 and 0.5, so a channel of 128 becomes 64, 128 and 192: below
    // zero it is scaled towards black, above zero it moves towards white.
    const double t = double(index) / double(count - 1) - 0.5; // -0.5 darkest .. 0.5 lightest
    auto channel = [t](int c) {
        return std::clamp(static_cast<int>(std::lround(t < 0 ? c * (1 + t) : c + (255 - c) * t)), 0, 255);
    };
    return QColor(channel(base.red()), channel(base.green()), channel(base.blue()));
}

void ReadXlsxChart(TExcelFile &file, TXlsxChart &chart, TChartPicture &picture) {
    const TXlsxChartChartRecord *record = chart.Space().Chart.get();
    const TXlsxChartPlotArea *plot = record ? record->PlotArea.get() : nullptr;
    picture.Title = TextOf(chart.Title());
    picture.TitleFont = TextFont(file, chart.GetDefaultTitleFont(), chart.Title());
    // Comes after TextFont, which would otherwise replace the style with that of the default or
    // label font.
    if (record && record->Title)
        SetBold(picture.TitleFont, TitleBold(*record->Title));
    const bool linked =
        ReadAxes(file, chart.Axes(), picture, chart.GetDefaultAxisLabelFont(), chart.GetDefaultAxisTitleFont());
    // The picture has one axis title font, so the first axis with a title decides whether it is
    // bold.
    if (plot)
        for (const TXlsxChartAxis &axis : plot->Axes)
            if (axis.Title) {
                SetBold(picture.AxisTitleFont, TitleBold(*axis.Title));
                break;
            }
    ReadLegend(chart.GetChartLegend(), picture);
    if (const TXlsxChartShapeProps *props = chart.Space().ShapeProps.get()) {
        // A hidden chart fill sets an invalid background, so nothing is painted. For the plot area
        // further down, a hidden fill gives nullopt instead and leaves the default untouched.
        if (const auto fill = props->FillVisible ? FillColour(file, props->Fill) : std::optional<QColor>(QColor()))
            picture.Background = *fill;
        if (!props->LineVisible)
            picture.Border = QColor();
        else if (const auto line = props->Line ? FillColour(file, props->Line->Fill) : std::nullopt)
            picture.Border = *line;
    }
    // Title, axes, legend and frame are already in the picture here; without a plot area it simply
    // has no groups.
    if (!plot)
        return;
    if (const TXlsxChartShapeProps *props = plot->ShapeProps.get()) {
        if (const auto fill = props->FillVisible ? FillColour(file, props->Fill) : std::nullopt)
            picture.PlotBackground = *fill;
        if (const auto line = props->LineVisible && props->Line ? FillColour(file, props->Line->Fill) : std::nullopt)
            picture.PlotBorder = *line;
    }
    // These run across all groups, so a line group that follows a bar group with two series starts
    // at the third colour. The total must be known first, as StyleColour spreads its shades over
    // it.
    int seriesIndex = 0, colourIndex = 0, seriesCount = 0;
    for (const TXlsxChartDefinition &d : plot->Definitions)
        seriesCount += d.SeriesCount();
    const int style = chart.ChartStyle();
    for (const TXlsxChartDefinition &d : plot->Definitions) {
        TChartPictureGroup group;
        switch (d.Type) {
        case cfBar:
            group.Kind = cpkBar;
            group.Horizontal = !d.ColumnDirection;
            // Only the two stacked groupings are passed on; any other grouping becomes 0, meaning
            // series that are not stacked.
            group.Stacking = d.Grouping == cgStacked || d.Grouping == cgPercentStacked ? d.Grouping : 0;
            group.GapWidth = d.GapWidth;
            // Stacked bars must lie exactly on one another, so their overlap is forced to 1, a
            // full bar width, whatever the file says.
            group.Overlap = group.Stacking ? 1 : d.Overlap;
            break;
        case cfLine:
            group.Kind = cpkLine;
            break;
        case cfArea:
            group.Kind = cpkArea;
            break;
        case cfScatter:
            group.Kind = cpkScatter;
            break;
        case cfPie:
            // Pie class 3 is the pie of pie, which is not drawn, so it gets the unknown kind and a
            // name from FamilyName; class 2 is the doughnut.
            group.Kind = d.PieClass == 3 ? cpkUnknown : cpkPie;
            group.Doughnut = d.PieClass == 2;
            group.HoleSize = d.HoleSize;
            group.FirstSliceAngle = d.FirstSliceAngle;
            break;
        default:
            group.Kind = cpkUnknown;
            break;
        }
        if (d.Type == cfLine || d.Type == cfArea)
            group.Stacking = d.Grouping == cgStacked || d.Grouping == cgPercentStacked ? d.Grouping : 0;
        if (group.Kind == cpkUnknown)
            group.KindName = FamilyName(d);
        // A pie always colours its points one by one. Bars do so only when the group asks for it
        // and has a single series, as otherwise the colours must tell the series apart.
        const bool varied = group.Kind == cpkPie || (d.VaryColors && d.Series.size() == 1 && group.Kind == cpkBar);
        for (const TXlsxChartSer &s : d.Series) {
            // GetSeries counts from 1 over the whole chart, so the counter is raised first and is
            // not reset between groups.
            ++seriesIndex;
            const IChartSeries api = chart.GetSeries(seriesIndex, true, true, false);
            if (seriesIndex == 1)
                ReadValueFormat(file, api, picture, linked);
            TChartPictureSeries series;
            series.Name = api->TitleValue().IsEmpty() ? QStringLiteral("Series%1").arg(seriesIndex)
                                                      : QString::fromStdU16String(api->TitleValue().ToString());
            series.Values = Numbers(api->Values());
            // A reference that gives no number (its cells are gone or elsewhere) shows its cache.
            if (!AnyNumber(series.Values) && s.Values.IsReference())
                series.Values = CachedNumbers(s.Values.NumLit);
            // Scatter series hold their X values where other kinds hold categories, so they are
            // read as numbers per series, with the same fallback to the cache.
            if (d.Type == cfScatter) {
                series.X = Numbers(api->CategoryValues());
                if (!AnyNumber(series.X) && s.HasCategories)
                    series.X = CachedNumbers(s.Categories.NumLit);
            } else {
                ReadCategories(file, api, picture);
                // Reached with an empty list only if neither cells nor literal values gave
                // categories; the cached strings are then the last source.
                if (picture.Categories.empty())
                    for (const TXlsxChartStrVal &point : s.Categories.StrLit.Points)
                        picture.Categories.push_back(QString::fromStdU16String(point.Value));
            }
            // The index advances for series with explicit colours too, so formatting one series
            // does not shift the automatic colours of those after it.
            const QColor automatic = StyleColour(file, style, colourIndex++, seriesCount);
            series.Fill = automatic;
            series.Line = automatic;
            series.LineWidth = group.Kind == cpkLine || group.Kind == cpkScatter ? 2.25 : 0.75;
            // Filled shapes have no outline by default; only explicit formatting in
            // ReadSeriesLooks gives them one.
            if (group.Kind == cpkBar || group.Kind == cpkArea || group.Kind == cpkPie)
                series.Line = QColor();
            // Marker 0 means none: a line group without markers starts so, and its series can
            // still bring their own marker.
            if (group.Kind == cpkLine || group.Kind == cpkScatter)
                series.Marker = d.Type == cfLine && !d.Marker ? 0 : cmsCircle;
            series.Smooth = (d.Type == cfLine || d.Type == cfScatter) && s.Smooth;
            ReadSeriesLooks(file, s, d.Type, series);
            if (varied) {
                for (std::size_t i = 0; i < series.Values.size(); ++i)
                    series.PointFills.push_back(ToQColor(
                        DrawingColorToRgb(TDrawingColor::FromTheme(tcAccent1 + static_cast<int>(i % 6)), &file)));
                // The accents are laid down for all points first, then single points are
                // overridden by index. A point beyond the values has no entry and is skipped.
                for (const TXlsxChartDPt &point : s.Points)
                    if (point.ShapeProps && point.Index >= 0 &&
                        static_cast<std::size_t>(point.Index) < series.PointFills.size())
                        if (const auto fill = FillColour(file, point.ShapeProps->Fill))
                            series.PointFills[static_cast<std::size_t>(point.Index)] = *fill;
            }
            group.Series.push_back(std::move(series));
        }
        picture.Groups.push_back(std::move(group));
    }
}

// --- Binary charts.

// A series colour: the chart's own, none, or automatic (nothing).
std::optional<QColor> SeriesFill(TExcelFile &file, const TChartSeriesOptions *options) {
    // Null options, as for a point without formatting of its own, count as automatic, so callers
    // may pass a failed lookup straight in.
    if (!options || !options->Fill() || options->Fill()->AutomaticFill())
        return std::nullopt;
    const IShapeFill &fill = options->Fill()->ShapeFill();
    if (!fill)
        return std::nullopt;
    if (!fill->HasFill())
        return QColor();
    return FillColour(file, fill->GetFill(&file));
}

std::optional<QColor> SeriesLine(TExcelFile &file, const TChartSeriesOptions *options, double &width) {
    if (!options || !options->Line() || options->Line()->AutomaticLine())
        return std::nullopt;
    const IShapeLine &line = options->Line()->ShapeLine();
    if (!line)
        return std::nullopt;
    if (!line->HasLine())
        return QColor();
    // The width changes only if a positive one is given, so the caller's default survives a zero.
    // It is set even when the line yields no colour.
    const int emu = line->GetWidth(&file, 0);
    if (emu > 0)
        width = emu / EmuPerPoint;
    return FillColour(file, line->GetLineFill(&file));
}

QColor PaletteColour(TExcelFile &file, int index) {
    return ToQColor(ExcelColorToRgb(ExcelColorFromIndex(index), &file, TUIColor::FromRgb(0, 0, 0)));
}

void ReadXlsChart(TExcelFile &file, TXlsChart &chart, TChartPicture &picture) {
    picture.Title = TextOf(chart.Title());
    picture.TitleFont = TextFont(file, chart.TitleFont(), chart.Title());
    const bool linked = ReadAxes(file, chart.Axes(), picture, chart.DefaultFont(), chart.DefaultFont());
    ReadLegend(chart.Legend(), picture);
    if (const IChartFrameOptions &frame = chart.Background()) {
        if (frame->Fill() && frame->Fill()->ShapeFill()) {
            const IShapeFill &fill = frame->Fill()->ShapeFill();
            // A frame without fill yields an engaged but invalid colour, which clears the
            // background; the border below works alike. The plot area's frame leaves its defaults
            // alone in that case.
            if (const auto c = fill->HasFill() ? FillColour(file, fill->GetFill(&file)) : QColor())
                picture.Background = *c;
        }
        if (frame->Line() && frame->Line()->ShapeLine()) {
            const IShapeLine &line = frame->Line()->ShapeLine();
            if (const auto c = line->HasLine() ? FillColour(file, line->GetLineFill(&file)) : QColor())
                picture.Border = *c;
        }
    }
    if (const IChartPlotArea plot = chart.PlotArea(); plot && plot->Frame()) {
        const IChartFrameOptions &frame = plot->Frame();
        if (frame->Fill() && frame->Fill()->ShapeFill() && frame->Fill()->ShapeFill()->HasFill())
            if (const auto c = FillColour(file, frame->Fill()->ShapeFill()->GetFill(&file)))
                picture.PlotBackground = *c;
        if (frame->Line() && frame->Line()->ShapeLine() && frame->Line()->ShapeLine()->HasLine())
            if (const auto c = FillColour(file, frame->Line()->ShapeLine()->GetLineFill(&file)))
                picture.PlotBorder = *c;
    }
    // A chart without series has no groups to draw, whatever its records say of them.
    const std::vector<IChartOptions> options =
        chart.SeriesCount() > 0 ? chart.ChartOptions() : std::vector<IChartOptions>();
    // Groups are made first and filled with series afterwards. Every case ends in a push, even for
    // kinds not drawn, so Groups[n] always corresponds to options[n]; the series loop relies on
    // this.
    for (const IChartOptions &o : options) {
        TChartPictureGroup group;
        switch (o->ChartType()) {
        case ctBar:
            if (const auto *bar = dynamic_cast<const TBarChartOptions *>(o.get())) {
                group.Kind = cpkBar;
                group.Horizontal = bar->Horizontal();
                group.Stacking = bar->IsStacked() ? bar->StackedMode() : 0;
                group.GapWidth = bar->GapWidth();
                group.Overlap = bar->Overlap();
            }
            break;
        case ctLine:
        case ctArea:
            group.Kind = o->ChartType() == ctLine ? cpkLine : cpkArea;
            if (const auto *stacked = dynamic_cast<const IStackedOptions *>(o.get()))
                group.Stacking = StackedModeIsStacked(stacked->StackedMode()) ? stacked->StackedMode() : 0;
            break;
        case ctPie:
            if (const auto *pie = dynamic_cast<const TPieChartOptions *>(o.get())) {
                group.Kind = cpkPie;
                group.Doughnut = pie->IsDoughnut() || pie->HoleSize() > 0;
                // The binary model gives the hole in percent, the picture takes a fraction: 50
                // becomes 0.5.
                group.HoleSize = pie->HoleSize() / 100.0;
                group.FirstSliceAngle = pie->FirstSliceAngle();
            }
            break;
        case ctScatter:
            group.Kind = cpkScatter;
            break;
        case ctBubble:
            // Only the name is set; Kind keeps its default, and the series are still attached
            // below.
            group.KindName = QStringLiteral("bubble");
            break;
        default:
            group.KindName = QStringLiteral("radar or surface");
            break;
        }
        picture.Groups.push_back(std::move(group));
    }
    for (int i = 1; i <= chart.SeriesCount(); ++i) {
        const IChartSeries api = chart.GetSeries(i, true, true, true);
        if (i == 1)
            ReadValueFormat(file, api, picture, linked);
        // A series names its group by z-order, not by position in the list. If none matches, it
        // goes to the first group.
        std::size_t at = 0;
        for (std::size_t g = 0; g < options.size(); ++g)
            if (options[g]->ZOrder() == api->ChartOptionsIndex())
                at = g;
        // True only when there are no groups at all; it guards the indexing of both Groups and
        // options below.
        if (at >= picture.Groups.size())
            continue;
        TChartPictureGroup &group = picture.Groups[at];
        TChartPictureSeries series;
        series.Name = api->TitleValue().IsEmpty() ? QStringLiteral("Series%1").arg(i)
                                                  : QString::fromStdU16String(api->TitleValue().ToString());
        series.Values = Numbers(api->Values());
        if (group.Kind == cpkScatter)
            series.X = Numbers(api->CategoryValues());
        else
            ReadCategories(file, api, picture);
        // The binary format's automatic colours are palette entries: fills from 24, lines from 32.
        const int place = api->SeriesIndex() >= 0 ? api->SeriesIndex() : i - 1;
        const bool lines = group.Kind == cpkLine || group.Kind == cpkScatter;
        series.Fill = PaletteColour(file, 24 + place % 8);
        series.Line = lines ? PaletteColour(file, 32 + place % 8) : QColor(Qt::black);
        series.LineWidth = lines ? 2.25 : 0.75;
        const TChartSeriesOptions *own = api->PointOptions().Find(WholeSeriesPointIndex);
        if (const auto fill = SeriesFill(file, own))
            series.Fill = *fill;
        // LineWidth is passed by reference, so its default must be set before this call.
        if (const auto line = SeriesLine(file, own, series.LineWidth))
            series.Line = *line;
        if (lines) {
            // Automatic markers go through eight symbols from the square on, in step with the
            // colours; an explicit type replaces the symbol below.
            series.Marker = cmtSquare + place % 8;
            if (own && own->MarkerOptions() && !own->MarkerOptions()->Automatic)
                series.Marker = own->MarkerOptions()->MarkerType;
            // Marker sizes are stored in twentieths of a point, so 100 becomes 5. A size counts
            // even when the symbol itself is automatic.
            if (own && own->MarkerOptions() && own->MarkerOptions()->Size > 0)
                series.MarkerSize = own->MarkerOptions()->Size / 20.0;
            series.Smooth = own && own->MiscOptions() && own->MiscOptions()->Smoothed;
        }
        if (group.Kind == cpkPie || (options[at]->VaryColors() && chart.SeriesCount() == 1 && group.Kind == cpkBar)) {
            for (std::size_t p = 0; p < series.Values.size(); ++p) {
                series.PointFills.push_back(PaletteColour(file, 24 + static_cast<int>(p % 8)));
                // Points are looked up from 0, apart from the special index for the whole series.
                // A point without a fill of its own keeps the palette colour just pushed.
                if (const auto fill = SeriesFill(file, api->PointOptions().Find(static_cast<int>(p))))
                    series.PointFills.back() = *fill;
            }
        }
        group.Series.push_back(std::move(series));
    }
}

} // namespace

// A chart of neither type gives a picture with its default values rather than an error.
TChartPicture ReadChartPicture(TExcelFile &file, TXlsBaseChart &chart) {
    TChartPicture picture;
    if (auto *xlsx = dynamic_cast<TXlsxChart *>(&chart))
        ReadXlsxChart(file, *xlsx, picture);
    else if (auto *xls = dynamic_cast<TXlsChart *>(&chart))
        ReadXlsChart(file, *xls, picture);
    return picture;
}

} // namespace sheet
