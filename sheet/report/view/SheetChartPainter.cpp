// A chart is laid out from the outside in, as a spreadsheet lays out its default charts: the
// title takes the top, the legend its side, the axis titles and tick labels their margins, and
// the plot area what is left. Every text is measured with its font on the painter's device, so
// labels take the room they need; value scales run from the data to round steps.
#include "sheet/report/view/SheetChartPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "sheet/file/XlsFile.h"
#include "sheet/model/charts/ChartElements.h"
#include "sheet/model/charts/ChartSeriesOptions.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/report/view/SheetChartPicture.h"
#include "sheet/report/view/SheetGeometry.h"
#include "sheet/workbook/charts/XlsBaseChart.h"
#include "sheet/workbook/shapes/MsObj.h"

namespace sheet {

namespace {

// Also part of the gap between the plot and a legend at its side, so a change here moves both.
constexpr double Margin = 11; // points inside the chart area's edge
constexpr double Tick = 3;    // points of a tick mark
constexpr double Spacing = 4; // points between a label and what it labels

// A font in points on any device: the painter's transform already maps points to pixels.
QFont ChartFont(const TChartPictureText &text, QPaintDevice *device, double fallbackSize) {
    // The painter's units are points, while Qt turns a font's point size into pixels by the
    // device's resolution, so the size is scaled back first. At 96 dpi a 10 point font is asked
    // for as 7.5, which comes to 10 units again. A missing device or a resolution of zero counts
    // as 72, which leaves the size as it is.
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    // Font sizes are kept in twentieths of a point: 210 means 10.5. Zero or less takes the
    // caller's fallback.
    const double points = text.Font.Size20 > 0 ? text.Font.Size20 / 20.0 : fallbackSize;
    return CreateScreenFont(text.Font.Name.empty() ? u"Arial" : std::u16string_view(text.Font.Name),
                            ScreenFontStyleOf(text.Font), points * 72.0 / dpi);
}

// One group of these four kinds is enough to send PaintChart down the axis layout; otherwise it
// takes the pie branch. An empty group list answers false, so the axis layout can count on at
// least one group.
bool HasAxes(const TChartPicture &picture) {
    return std::any_of(picture.Groups.begin(), picture.Groups.end(), [](const TChartPictureGroup &g) {
        return g.Kind == cpkBar || g.Kind == cpkLine || g.Kind == cpkArea || g.Kind == cpkScatter;
    });
}

// A single group of unknown kind makes PaintChart write a message in place of the whole chart. The
// pointer refers into the picture and lives no longer than it does.
const TChartPictureGroup *Undrawn(const TChartPicture &picture) {
    for (const TChartPictureGroup &g : picture.Groups)
        if (g.Kind == cpkUnknown)
            return &g;
    return nullptr;
}

// The longest list decides: 3 categories and a series of 5 values give 5 points, and the last two
// are labelled 4 and 5. Arrays of this length can be indexed by the position of a value in
// whichever series of the picture.
std::size_t PointCount(const TChartPicture &picture) {
    std::size_t count = picture.Categories.size();
    for (const TChartPictureGroup &g : picture.Groups)
        for (const TChartPictureSeries &s : g.Series)
            count = std::max(count, s.Values.size());
    return count;
}

// What the values of a group add up to at each point, for percent stacking.
std::vector<double> TotalsOf(const TChartPictureGroup &group, std::size_t points) {
    // Absolute values are added so that shares of mixed signs still make up a whole: 30 and -10
    // total 40 and become 75% and -25%. The range pass in PaintChart relies on the same sum, as up
    // minus down.
    std::vector<double> totals(points, 0);
    for (const TChartPictureSeries &s : group.Series)
        for (std::size_t i = 0; i < s.Values.size() && i < points; ++i)
            if (!std::isnan(s.Values[i]))
                totals[i] += std::abs(s.Values[i]);
    return totals;
}

// Positions are divided by Length(), so Max has to lie above Min. The defaults keep to that for an
// x scale that is not computed.
struct TScale {
    double Min = 0, Max = 1, Step = 0.2;
    double Length() const { return Max - Min; }
};

// The next round step above a step: 1, 2, 5 times a power of ten.
double NextStep(double step) {
    // The small addend keeps a power of ten whose logarithm comes out a hair low from falling into
    // the decade below. The loose limits 1.5 and 3.5 absorb rounding in the same way, so repeated
    // calls go 0.1, 0.2, 0.5, 1 without sticking.
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / power;
    return (m < 1.5 ? 2 : (m < 3.5 ? 5 : 10)) * power;
}

// Round steps over the data: the axis starts at zero unless the data lie far from it, the top step
// lies above the largest value, and the steps are the smallest round ones whose labels fit in
// room (the number of label heights the axis is long), as spreadsheets scale automatic axes.
TScale ScaleOf(double low, double high, const TChartPictureAxis &axis, double room) {
    // Without a single number the range arrives as infinity to minus infinity. The negated test
    // catches that, and NaN as well, and gives a plain 0 to 1 scale.
    if (!(low <= high)) {
        low = 0;
        high = 1;
    }
    // An end set on the axis wins over the data. Otherwise the spread decides: 50 to 100 spreads
    // over half of the top value and starts at zero, while 90 to 100 spreads over a tenth and
    // keeps its low end near 90.
    if (axis.Min)
        low = *axis.Min;
    else if (low > 0 && (high - low) / high > 1.0 / 6)
        low = 0;
    // Data wholly below zero get zero as their top, without the spread test used for the low end,
    // unless the axis fixes its minimum.
    if (axis.Max)
        high = *axis.Max;
    else if (high < 0 && !axis.Min)
        high = 0;
    // The step search takes a logarithm of the range, so a flat range is opened towards zero
    // first: 5 to 5 becomes 0 to 5, and 0 to 0 becomes 0 to 1.
    if (high == low) {
        if (high == 0)
            high = 1;
        else if (high > 0)
            low = 0;
        else
            high = 0;
    }
    // Builds the scale for one candidate step. Ends set on the axis stay as given, and free ends
    // move outwards to a multiple of the step. The tolerance stops a quotient such as
    // 3.0000000000000004 from being rounded up to 4.
    auto scaled = [&](double step) {
        TScale scale;
        scale.Step = step;
        scale.Min = axis.Min ? low : std::floor(low / step + 1e-9) * step;
        scale.Max = axis.Max ? high : std::ceil(high / step - 1e-9) * step;
        // A largest value that falls right on a step gets one more step above it: with step 2, a
        // high of 10 ends the axis at 12. A high of zero is exempt, so negative data end at the
        // zero line.
        if (!axis.Max && scale.Max <= high + 1e-12 * std::abs(high) && high != 0)
            scale.Max += step;
        // The lowest value keeps a step below it too, unless the axis starts at zero.
        if (!axis.Min && low != 0 && scale.Min >= low - 1e-12 * std::abs(low))
            scale.Min -= step;
        // Two ends that coincide would make callers divide by zero, so one step is added.
        if (scale.Max <= scale.Min)
            scale.Max = scale.Min + step;
        return scale;
    };
    // A step set on the axis is taken as it is, with no test of whether its labels fit.
    if (axis.MajorUnit)
        return scaled(*axis.MajorUnit);
    // From a step of a twentieth of the range upwards, until the labels fit.
    const double raw = (high - low) / 20;
    // Starts at the power of ten at or below the raw step and climbs to the first round step that
    // is not smaller. A range of 0 to 47 gives a raw step of 2.35, so the climb goes 1, 2, 5 and
    // stops at 5.
    double step = std::pow(10.0, std::floor(std::log10(raw)));
    while (step < raw * (1 - 1e-9))
        step = NextStep(step);
    // Each try uses a coarser step. For 0 to 47 with room for 6 labels, step 5 gives 0 to 50 in
    // ten steps, which is too many; step 10 gives five and is taken. The cap on tries ends the
    // search in any case, with the last step reached.
    for (int tries = 0; tries < 60; ++tries, step = NextStep(step)) {
        const TScale scale = scaled(step);
        // Never more than ten steps, however long the axis.
        if (scale.Length() / step <= std::clamp(room, 2.0, 10.0) + 1e-9)
            return scale;
    }
    return scaled(step);
}

QString NumberText(double value, const std::u16string &format) {
    // Labels are computed as minimum plus i times step, which can miss zero by a rounding error.
    // Without this a format could show that leftover as a minus sign or a tiny power of ten.
    if (std::abs(value) < 1e-12)
        value = 0;
    const std::u16string text =
        FormatValueToText(TCellValue::FromNumber(value), format.empty() ? std::u16string_view(u"General") : format);
    return QString::fromStdU16String(text);
}

void DrawMarker(QPainter &painter, int marker, QPointF at, double size, const QColor &colour) {
    // An invalid colour means there is nothing to paint with, so the marker is dropped along with
    // the cmtNone case. Otherwise the painter's pen and brush are replaced and not restored;
    // callers set their own again before drawing on.
    if (marker == cmtNone || !colour.isValid())
        return;
    const double r = size / 2;
    QPen pen(colour);
    pen.setWidthF(0.75);
    painter.setPen(pen);
    painter.setBrush(colour);
    // The centre of the box is the data point, and y grows downwards, so box.top() is the upper
    // tip of the diamond and the triangle.
    const QRectF box(at.x() - r, at.y() - r, size, size);
    switch (marker) {
    case cmtSquare:
        painter.drawRect(box);
        break;
    case cmtDiamond:
        painter.drawPolygon(QPolygonF({QPointF(at.x(), box.top()), QPointF(box.right(), at.y()),
                                       QPointF(at.x(), box.bottom()), QPointF(box.left(), at.y())}));
        break;
    case cmtTriangle:
        painter.drawPolygon(QPolygonF(
            {QPointF(at.x(), box.top()), QPointF(box.right(), box.bottom()), QPointF(box.left(), box.bottom())}));
        break;
    case cmtCross:
    case cmtStar:
        // Cross and star share the two diagonals; the star adds an upright through the centre.
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
        if (marker == cmtStar)
            painter.drawLine(QPointF(at.x(), box.top()), QPointF(at.x(), box.bottom()));
        break;
    case cmtDash:
        painter.drawLine(QPointF(box.left(), at.y()), QPointF(box.right(), at.y()));
        break;
    case cmtPlus:
        painter.drawLine(QPointF(box.left(), at.y()), QPointF(box.right(), at.y()));
        painter.drawLine(QPointF(at.x(), box.top()), QPointF(at.x(), box.bottom()));
        break;
    case cmtDot:
        // The radius is half of the usual one, so with size 5 a dot is 2.5 points across.
        painter.drawEllipse(at, r / 2, r / 2);
        break;
    default:
        // A marker code without a case of its own becomes a full-size circle instead of vanishing.
        painter.drawEllipse(box);
        break;
    }
}

void SetLinePen(QPainter &painter, const QColor &colour, double width) {
    // An invalid colour stands for no line. The pen is cleared explicitly, since the one left from
    // the last shape would otherwise outline the next.
    if (!colour.isValid()) {
        painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
}

// A line through the points, as a curve through them when smooth (each piece's tangents point
// from the neighbour before to the neighbour after).
void AddRun(QPainterPath &path, const std::vector<QPointF> &run, bool smooth) {
    // Runs are appended to one path, and the moveTo below starts a separate piece for each, which
    // leaves the gaps open. Empty runs are normal: blanks in a row or at the start produce them. A
    // run of one point adds no line, and just its marker shows.
    if (run.empty())
        return;
    path.moveTo(run.front());
    for (std::size_t i = 1; i < run.size(); ++i) {
        // A curve needs a neighbour to bend towards, so one or two points stay straight even when
        // smooth.
        if (!smooth || run.size() < 3) {
            path.lineTo(run[i]);
            continue;
        }
        // At the ends of the run the missing neighbour is replaced by the end point itself, which
        // keeps the indexes in range.
        const QPointF &p0 = run[i > 1 ? i - 2 : 0], &p1 = run[i - 1], &p2 = run[i];
        const QPointF &p3 = run[i + 1 < run.size() ? i + 1 : i];
        // The control points lie a sixth of the neighbours' distance from each end. For (0,0),
        // (6,6), (12,0) the first piece has its controls at (1,1) and (4,6). Neighbouring pieces
        // share their tangent at a point, so the curve has no kink there.
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
}

// The legend's entries: one per series, or one per point of a pie.
struct TLegendEntry {
    QString Text;
    // An invalid colour leaves that part of the key undrawn.
    QColor Fill, Line;
    int Marker = 0;
    // Draws the key as a line of double width with the marker on it, in place of a filled square.
    bool LineKey = false;
};

std::vector<TLegendEntry> LegendEntries(const TChartPicture &picture) {
    std::vector<TLegendEntry> entries;
    for (const TChartPictureGroup &g : picture.Groups) {
        // A pie lists the points of its first series, the one PaintChart draws. The number of
        // entries follows the point fills, and a point without a category name gets its number,
        // counted from 1.
        if (g.Kind == cpkPie && !g.Series.empty()) {
            const TChartPictureSeries &s = g.Series.front();
            for (std::size_t i = 0; i < s.PointFills.size(); ++i)
                entries.push_back({i < picture.Categories.size() ? picture.Categories[i] : QString::number(i + 1),
                                   s.PointFills[i], QColor(), 0, false});
            continue;
        }
        // Stacked columns and areas, and horizontal bars, list their series as they lie, the top
        // one first.
        const bool topFirst = (g.Stacking && g.Kind == cpkArea) || (g.Kind == cpkBar && (g.Stacking || g.Horizontal));
        // Remembers where this group's entries begin, so the reversal below leaves those of
        // earlier groups in place. Stacked columns A, B, C are then listed as C, B, A.
        const std::size_t at = entries.size();
        for (const TChartPictureSeries &s : g.Series) {
            const bool line = g.Kind == cpkLine || g.Kind == cpkScatter;
            // Marker codes go along for line and scatter series alone; other kinds have a square
            // key that takes no marker.
            entries.push_back({s.Name, s.Fill, s.Line, line ? s.Marker : 0, line});
        }
        if (topFirst)
            std::reverse(entries.begin() + static_cast<std::ptrdiff_t>(at), entries.end());
    }
    return entries;
}

} // namespace

void TSheetChartPainter::GrowToCharts(TExcelFile &file, int &rows, int &cols) {
    // Objects are numbered from 1. Both counts are raised in place and not lowered, so the
    // caller's used range stays covered when the charts lie inside it.
    for (int i = 1; i <= file.ObjectCount(); ++i) {
        const auto properties = file.ObjectPropertiesAt(i, u"", false);
        if (!properties || properties->ObjectType != otChart || properties->Anchor.IsNull())
            continue;
        // The range reaches one past the anchor's last row and column: Row2 of 20 raises rows to
        // at least 21.
        rows = std::max(rows, properties->Anchor.Row2 + 1);
        cols = std::max(cols, properties->Anchor.Col2 + 1);
    }
}

void TSheetChartPainter::PaintCharts(QPainter &painter, QPointF origin, const QRectF &shown) {
    // Charts are fetched through TXlsFile; for a workbook of another class nothing is painted.
    auto *book = dynamic_cast<TXlsFile *>(&FFile);
    if (!book)
        return;
    for (int i = 1; i <= FFile.ObjectCount(); ++i) {
        const auto properties = FFile.ObjectPropertiesAt(i, u"", false);
        if (!properties || properties->ObjectType != otChart || properties->Anchor.IsNull())
            continue;
        const TUIRectangle bounds = FFile.ObjectAnchorToBounds(properties->Anchor);
        // The origin is subtracted after scaling, so it has to be in the painter's units: an X of
        // 400 with an origin at 30 lands at 270.
        const QRectF box(bounds.X * 0.75 - origin.x(), bounds.Y * 0.75 - origin.y(), bounds.Width * 0.75,
                         bounds.Height * 0.75);
        // Charts outside the shown part are passed over before their records are read, which
        // spares the reading as well as the painting.
        if (box.width() <= 0 || box.height() <= 0 || !box.intersects(shown))
            continue;
        // A new picture for each object, so that nothing read for one chart, such as an error
        // text, carries over to the next.
        TChartPicture picture;
        try {
            // If reading throws, the assignment does not take place and the picture keeps its
            // defaults, to which the handler adds the message. Exceptions of other types pass
            // through and end the loop.
            if (const std::shared_ptr<TXlsBaseChart> chart = book->GetChart(i))
                picture = ReadChartPicture(FFile, *chart);
        } catch (const Exception &e) {
            // A chart whose records cannot be read still shows where it stands, and why it is empty.
            picture.Unreadable = QString::fromStdU16String(e.Message());
        }
        // Set after the read, because the assignment above replaces the whole picture, name
        // included.
        picture.Name = QString::fromStdU16String(FFile.ObjectNameAt(i));
        PaintChart(painter, picture, box);
    }
}

bool TSheetChartPainter::PaintChartSheet(QPainter &painter, const QRectF &box) {
    auto *book = dynamic_cast<TXlsFile *>(&FFile);
    // False tells the caller that nothing was painted. Once past this test the answer is true even
    // if the chart cannot be read, since its message has then been painted.
    if (!book || FFile.ActiveSheetKind() != skChart)
        return false;
    TChartPicture picture;
    try {
        // On a chart sheet the chart is taken by the fixed index 1, and its name comes from the
        // sheet.
        if (const std::shared_ptr<TXlsBaseChart> chart = book->GetChart(1))
            picture = ReadChartPicture(FFile, *chart);
    } catch (const Exception &e) {
        picture.Unreadable = QString::fromStdU16String(e.Message());
    }
    picture.Name = QString::fromStdU16String(FFile.ActiveSheetName());
    PaintChart(painter, picture, box);
    return true;
}

void TSheetChartPainter::PaintChart(QPainter &painter, const TChartPicture &picture, const QRectF &box) {
    // Each early return below restores the painter first; a new way out has to do the same, or the
    // clip stays on for whatever is painted next.
    painter.save();
    // Intersecting keeps the clip the caller may have set, such as the edge of a page.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    if (picture.Background.isValid())
        painter.fillRect(box, picture.Background);
    if (picture.Border.isValid()) {
        QPen pen(picture.Border);
        pen.setWidthF(0.75);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Pulled in by half the pen's width, so the clip at the chart's edge does not cut the
        // outer half of the line.
        painter.drawRect(box.adjusted(0.375, 0.375, -0.375, -0.375));
    }
    QPaintDevice *device = painter.device();
    const QFont labelFont = ChartFont(picture.LabelFont, device, 10);
    const QFontMetricsF labels(labelFont, device);
    // What is still free. Title, legend and axis titles each cut their strip from it in turn, so
    // their order decides who gets the outer place.
    QRectF room = box.adjusted(Margin, Margin, -Margin, -Margin);

    // The unknown kind is named ahead of a read error when both are present.
    const TChartPictureGroup *undrawn = Undrawn(picture);
    if (undrawn || !picture.Unreadable.isEmpty()) {
        // Never an empty frame without a word: the name and what is not drawn.
        painter.setFont(labelFont);
        painter.setPen(Qt::black);
        const QString why = undrawn ? QStringLiteral("Chart kind not drawn: %1").arg(undrawn->KindName)
                                    : QStringLiteral("Chart not drawn: %1").arg(picture.Unreadable);
        const QString text = (picture.Name.isEmpty() ? QStringLiteral("Chart") : picture.Name) + u'\n' + why;
        painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, text);
        painter.restore();
        return;
    }

    if (!picture.Title.isEmpty()) {
        const QFont font = ChartFont(picture.TitleFont, device, 18);
        const QFontMetricsF metrics(font, device);
        // The title gets one line, as high as its font; below it the room starts 8 points further
        // down.
        const QRectF line(room.left(), room.top(), room.width(), metrics.height());
        painter.setFont(font);
        painter.setPen(picture.TitleFont.Colour);
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop, picture.Title);
        room.setTop(line.bottom() + 2 * Spacing);
    }

    // The legend, beside or above or below the plot.
    const std::vector<TLegendEntry> entries =
        picture.LegendPlacement >= 0 ? LegendEntries(picture) : std::vector<TLegendEntry>();
    // Also skipped for a negative placement, which leaves the list empty, so the plot then gives
    // up no room.
    if (!entries.empty()) {
        // Square keys are 0.7 of a label's height, and line keys twice as wide so that the line
        // shows on both sides of its marker.
        const double key = labels.height() * 0.7, line = labels.height();
        const bool row = picture.LegendPlacement == clgBottom || picture.LegendPlacement == clgTop;
        double widest = 0, total = 0;
        for (const TLegendEntry &e : entries) {
            // The widest entry sets the width of a legend at the side, the total that of a legend
            // in a row. The sum has to match the advance at the end of the drawing loop, or the
            // row is no longer centred.
            const double w = key * (e.LineKey ? 2 : 1) + Spacing + labels.horizontalAdvance(e.Text);
            widest = std::max(widest, w);
            total += w + 2 * Spacing;
        }
        QPointF at;
        if (row) {
            // The position is fixed before the room shrinks; the other way round the legend would
            // land inside the plot's share.
            const double y = picture.LegendPlacement == clgTop ? room.top() : room.bottom() - line;
            // A row wider than the room starts at its left edge instead of before it.
            at = QPointF(room.left() + std::max(0.0, (room.width() - total) / 2), y);
            if (picture.LegendPlacement == clgTop)
                room.setTop(room.top() + line + Spacing);
            else
                room.setBottom(room.bottom() - line - Spacing);
        } else {
            const double height = line * static_cast<double>(entries.size());
            // Placements other than left, top and bottom all go to the right side.
            const double x = picture.LegendPlacement == clgLeft ? room.left() : room.right() - widest;
            at = QPointF(x, room.top() + std::max(0.0, (room.height() - height) / 2));
            // The plot keeps its distance from a legend beside it.
            if (picture.LegendPlacement == clgLeft)
                room.setLeft(room.left() + widest + Margin + Spacing);
            else
                room.setRight(room.right() - widest - Margin - Spacing);
        }
        painter.setFont(labelFont);
        for (const TLegendEntry &e : entries) {
            const double keyWidth = key * (e.LineKey ? 2 : 1);
            const QPointF middle(at.x() + keyWidth / 2, at.y() + line / 2);
            if (e.LineKey) {
                SetLinePen(painter, e.Line, 2.25);
                painter.drawLine(QPointF(at.x(), middle.y()), QPointF(at.x() + keyWidth, middle.y()));
                // A series without a visible line still shows its marker, in the fill colour, as
                // it does in the plot.
                DrawMarker(painter, e.Marker, middle, 5, e.Line.isValid() ? e.Line : e.Fill);
            } else {
                painter.setPen(e.Line.isValid() ? QPen(e.Line, 0.5) : QPen(Qt::NoPen));
                painter.setBrush(e.Fill.isValid() ? QBrush(e.Fill) : QBrush(Qt::NoBrush));
                painter.drawRect(QRectF(at.x(), middle.y() - key / 2, key, key));
            }
            // The key has changed the pen, so the text colour is set again for each entry.
            painter.setPen(picture.LabelFont.Colour);
            // The text box below gets one extra point, so that rounding does not cost the last
            // letter its edge.
            const double textWidth = labels.horizontalAdvance(e.Text);
            painter.drawText(QRectF(at.x() + keyWidth + Spacing, at.y(), textWidth + 1, line),
                             Qt::AlignLeft | Qt::AlignVCenter, e.Text);
            if (row)
                at.rx() += keyWidth + Spacing + textWidth + 2 * Spacing;
            else
                at.ry() += line;
        }
    }

    const std::size_t points = PointCount(picture);
    if (!HasAxes(picture)) {
        // Pies and doughnuts: one circle in the middle of what is left.
        for (const TChartPictureGroup &g : picture.Groups) {
            if (g.Kind != cpkPie || g.Series.empty())
                continue;
            // The first series alone is drawn, in step with the legend.
            const TChartPictureSeries &s = g.Series.front();
            // Absolute values are summed, so a negative value takes a slice of its size. Blanks
            // add nothing.
            double total = 0;
            for (const double v : s.Values)
                if (!std::isnan(v))
                    total += std::abs(v);
            const double d = std::min(room.width(), room.height());
            const QRectF circle(room.center().x() - d / 2, room.center().y() - d / 2, d, d);
            // Qt counts angles in degrees counter-clockwise from three o'clock, so twelve o'clock
            // is 90. A first slice angle of 90 starts at 0, that is at three o'clock.
            double angle = 90 - g.FirstSliceAngle; // clockwise from twelve o'clock
            painter.setPen(QPen(Qt::white, 0.75));
            // A total of zero ends the loop at once and spares the division. Blanks are skipped
            // without shifting i, so later points keep their own colours.
            for (std::size_t i = 0; i < s.Values.size() && total > 0; ++i) {
                if (std::isnan(s.Values[i]))
                    continue;
                // Values 1 and 3 give 90 and 270 degrees: the first slice runs from 90 to 0, the
                // second from 0 to -270.
                const double span = std::abs(s.Values[i]) / total * 360;
                QPainterPath slice;
                slice.moveTo(circle.center());
                // A negative sweep goes clockwise. The path starts at the centre, so arcTo first
                // draws the straight edge out to the arc, and closing it draws the other edge
                // back.
                slice.arcTo(circle, angle, -span);
                slice.closeSubpath();
                painter.setBrush(i < s.PointFills.size() ? s.PointFills[i] : s.Fill);
                painter.drawPath(slice);
                angle -= span;
            }
            if (g.Doughnut) {
                // The hole is painted over the finished slices, not cut out: with a circle of 200
                // and a hole size of 0.5 it is 100 across. It takes the chart's background, or
                // white where there is none.
                const double hole = d * std::clamp(g.HoleSize, 0.1, 0.9);
                painter.setBrush(picture.Background.isValid() ? picture.Background : QColor(Qt::white));
                painter.drawEllipse(circle.center(), hole / 2, hole / 2);
            }
        }
        painter.restore();
        return;
    }

    // One group of horizontal bars turns the axes for the whole chart, so values run across for
    // every group.
    const bool horizontal = std::any_of(picture.Groups.begin(), picture.Groups.end(),
                                        [](const TChartPictureGroup &g) { return g.Kind == cpkBar && g.Horizontal; });
    const bool scatterOnly = std::all_of(picture.Groups.begin(), picture.Groups.end(),
                                         [](const TChartPictureGroup &g) { return g.Kind == cpkScatter; });
    bool barsOrAreas = false;

    // The range of the values, stacked where the group stacks.
    double low = INFINITY, high = -INFINITY, xLow = INFINITY, xHigh = -INFINITY;
    for (const TChartPictureGroup &g : picture.Groups) {
        barsOrAreas = barsOrAreas || g.Kind == cpkBar || g.Kind == cpkArea;
        if (g.Stacking) {
            // Positive and negative values pile up apart, on their own sides of zero: 30, 20 and
            // -10 reach from -10 to 50. The drawing loop stacks by the same rule.
            for (std::size_t i = 0; i < points; ++i) {
                double up = 0, down = 0;
                for (const TChartPictureSeries &s : g.Series)
                    if (i < s.Values.size() && !std::isnan(s.Values[i]))
                        (s.Values[i] >= 0 ? up : down) += s.Values[i];
                if (g.Stacking == 3) {
                    // Down is zero or negative, so the difference is the sum of the absolute
                    // values. The example above gives 60, and the range becomes about -0.17 to
                    // 0.83. A point with sum zero stays at zero.
                    const double sum = up - down;
                    if (sum > 0) {
                        up = up / sum;
                        down = down / sum;
                    }
                }
                low = std::min(low, down);
                high = std::max(high, up);
            }
            continue;
        }
        for (const TChartPictureSeries &s : g.Series) {
            for (const double v : s.Values)
                if (!std::isnan(v)) {
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
            for (const double x : s.X)
                if (!std::isnan(x)) {
                    xLow = std::min(xLow, x);
                    xHigh = std::max(xHigh, x);
                }
        }
    }
    if (barsOrAreas) {
        // Bars and areas are drawn from zero, so the range has to contain it. If they hold no
        // numbers this also turns the infinite range into 0 to 0, which ScaleOf opens to 0 to 1.
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    const bool percent = std::any_of(picture.Groups.begin(), picture.Groups.end(),
                                     [](const TChartPictureGroup &g) { return g.Stacking == 3; });
    // One percent group switches the labels of the whole value axis, as stacked shares lie between
    // -1 and 1.
    const std::u16string valueFormat = percent ? std::u16string(u"0%") : picture.ValueAxis.NumberFormat;

    // Axis titles take their margins first.
    const QFont axisTitleFont = ChartFont(picture.AxisTitleFont, device, 10);
    const QFontMetricsF titles(axisTitleFont, device);
    const QString &valueTitle = picture.ValueAxis.Title, &categoryTitle = picture.CategoryAxis.Title;
    QRectF plot = room;
    // These stay empty for an axis without a title, and drawTitle leaves before using them.
    QRectF valueTitleBox, categoryTitleBox;
    if (!valueTitle.isEmpty()) {
        if (horizontal) {
            valueTitleBox = QRectF(plot.left(), plot.bottom() - titles.height(), plot.width(), titles.height());
            plot.setBottom(valueTitleBox.top() - Spacing);
        } else {
            // This title is drawn turned by a quarter, so the font's height becomes the width of
            // its strip. The category strip below is cut from what remains, which centres that
            // title under the plot and not under both.
            valueTitleBox = QRectF(plot.left(), plot.top(), titles.height(), plot.height());
            plot.setLeft(valueTitleBox.right() + 2 * Spacing);
        }
    }
    if (!categoryTitle.isEmpty()) {
        if (horizontal) {
            categoryTitleBox = QRectF(plot.left(), plot.top(), titles.height(), plot.height());
            plot.setLeft(categoryTitleBox.right() + Spacing);
        } else {
            categoryTitleBox = QRectF(plot.left(), plot.bottom() - titles.height(), plot.width(), titles.height());
            plot.setBottom(categoryTitleBox.top() - 2 * Spacing);
        }
    }

    // The value scale gets as many steps as its labels leave room for.
    const double valueLength = horizontal ? plot.width() : plot.height() - labels.height() - Tick;
    // Labels side by side need their width, judged by the two ends of the range, while labels
    // above each other need just their height. With a plot 200 high and labels of 12, the length
    // is 185 and the pitch 11.4, so 16 labels fit and ScaleOf limits them to ten steps.
    const double labelPitch = horizontal ? std::max(labels.horizontalAdvance(NumberText(high, valueFormat)),
                                                    labels.horizontalAdvance(NumberText(low, valueFormat))) *
                                                   1.2 +
                                               Spacing
                                         : labels.height() * 0.95;
    // Percent stacks end at a hundred per cent.
    TChartPictureAxis valueAxis = picture.ValueAxis;
    // Done on a copy, since the picture is shared with the caller. Fixing the top also stops
    // ScaleOf from adding a step above 100%, which it does when the largest value falls on a step.
    if (percent && !valueAxis.Max)
        valueAxis.Max = 1;
    const TScale scale = ScaleOf(low, high, valueAxis, valueLength / std::max(1.0, labelPitch));
    TScale xScale;
    if (scatterOnly)
        xScale = ScaleOf(xLow, xHigh, picture.CategoryAxis,
                         plot.width() /
                             (std::max(labels.horizontalAdvance(NumberText(xLow, picture.CategoryAxis.NumberFormat)),
                                       labels.horizontalAdvance(NumberText(xHigh, picture.CategoryAxis.NumberFormat))) *
                                  1.5 +
                              Spacing));
    std::vector<QString> valueLabels;
    double widestValue = 0;
    // Rounded, not cut off: 0.6 / 0.2 comes out just below 3 in floating point, and a plain cast
    // would lose the last label.
    const int steps = static_cast<int>(std::lround(scale.Length() / scale.Step));
    for (int i = 0; i <= steps; ++i) {
        // Each position is recomputed from the same formula when the labels are drawn, so index i
        // has to mean the same step in both loops.
        valueLabels.push_back(NumberText(scale.Min + i * scale.Step, valueFormat));
        widestValue = std::max(widestValue, labels.horizontalAdvance(valueLabels.back()));
    }
    std::vector<QString> categoryLabels;
    if (scatterOnly) {
        const int xSteps = static_cast<int>(std::lround(xScale.Length() / xScale.Step));
        for (int i = 0; i <= xSteps; ++i)
            categoryLabels.push_back(NumberText(xScale.Min + i * xScale.Step, picture.CategoryAxis.NumberFormat));
    } else {
        for (std::size_t i = 0; i < points; ++i)
            categoryLabels.push_back(i < picture.Categories.size() ? picture.Categories[i] : QString::number(i + 1));
    }
    // Every label is measured, including those that are later left out for lack of room.
    double widestCategory = 0;
    for (const QString &c : categoryLabels)
        widestCategory = std::max(widestCategory, labels.horizontalAdvance(c));

    // Hiding an axis hides its labels too, and the margin kept for them goes back to the plot.
    const bool valueLabelsShown = picture.ValueAxis.Labels && picture.ValueAxis.Visible;
    const bool categoryLabelsShown = picture.CategoryAxis.Labels && picture.CategoryAxis.Visible;
    if (horizontal) {
        if (categoryLabelsShown)
            plot.setLeft(plot.left() + widestCategory + Tick + Spacing);
        if (valueLabelsShown)
            plot.setBottom(plot.bottom() - labels.height() - Tick);
        // The last value label is centred on the plot's right edge, so half of it sticks out
        // there.
        plot.setRight(plot.right() - widestValue / 2);
    } else {
        if (valueLabelsShown)
            plot.setLeft(plot.left() + widestValue + Tick + Spacing);
        if (categoryLabelsShown)
            plot.setBottom(plot.bottom() - labels.height() - Tick);
        // The top value label is centred on the plot's upper edge, so half its height is kept free
        // above.
        plot.setTop(plot.top() + labels.height() / 2);
        // The last x label reaches past the right edge by half its width. The loop above runs at
        // least once for a scatter chart, so there is a last label.
        if (scatterOnly)
            plot.setRight(plot.right() - labels.horizontalAdvance(categoryLabels.back()) / 2);
    }
    // In a very small box the margins can use up everything. The title and legend already painted
    // stay, and the divisions by the plot's size are not reached.
    if (plot.width() <= 0 || plot.height() <= 0) {
        painter.restore();
        return;
    }

    // Where a value and a category lie in the plot.
    auto valueAt = [&](double v) {
        // For a scale of 0 to 50 and a plot from 100 to 300, the value 25 lies at 200. Values
        // beyond the scale are not held back here; bars and areas clamp theirs first, and lines
        // rely on the clip. The lambda reads the plot by reference, so the plot must keep its size
        // from here on.
        const double f = (v - scale.Min) / scale.Length();
        const bool reversed = picture.ValueAxis.Reversed;
        if (horizontal)
            return reversed ? plot.right() - f * plot.width() : plot.left() + f * plot.width();
        return reversed ? plot.top() + f * plot.height() : plot.bottom() - f * plot.height();
    };
    // Bars always stand between the ticks; lines and areas where the axis says.
    const bool between =
        picture.CategoryAxis.Between || std::any_of(picture.Groups.begin(), picture.Groups.end(),
                                                    [](const TChartPictureGroup &g) { return g.Kind == cpkBar; });
    // Five points between ticks fill five places, on the ticks they span four. The lower limit of
    // 1 keeps a single point on a tick from causing a division by zero.
    const double places = static_cast<double>(std::max<std::size_t>(1, between ? points : points - 1));
    const double categoryLength = horizontal ? plot.height() : plot.width();
    const double slot = categoryLength / places;
    auto categoryAt = [&](double i) { // i: the point's index; its middle when between
        // In a plot 200 wide, five points between ticks have slots of 40 and the first stands at
        // 20; on the ticks the slots are 50 and it stands at 0. A single point on a tick goes to
        // the middle.
        double f = between ? (i + 0.5) * slot : (points > 1 ? i * slot : categoryLength / 2);
        // Horizontal bars count their categories from the bottom while y grows downwards, so they
        // are flipped by default, and a reversed axis flips them back.
        if (picture.CategoryAxis.Reversed != horizontal)
            f = categoryLength - f;
        return horizontal ? plot.top() + f : plot.left() + f;
    };
    auto xAt = [&](double x) { return plot.left() + (x - xScale.Min) / xScale.Length() * plot.width(); };
    // Joins both lookups and swaps them for horizontal charts, so the area and line code need not
    // know the direction.
    auto at = [&](double category, double value) {
        return horizontal ? QPointF(valueAt(value), categoryAt(category))
                          : QPointF(categoryAt(category), valueAt(value));
    };

    // Painted from back to front: background, gridlines, axes and, last, the series.
    if (picture.PlotBackground.isValid())
        painter.fillRect(plot, picture.PlotBackground);
    // Gridlines at the value steps, then the axes.
    QPen grid(picture.GridLine);
    grid.setWidthF(0.75);
    painter.setFont(labelFont);
    for (int i = 0; i <= steps; ++i) {
        const double p = valueAt(scale.Min + i * scale.Step);
        if (picture.ValueAxis.Gridlines) {
            // The label drawn in the previous round left its own pen behind.
            painter.setPen(grid);
            if (horizontal)
                painter.drawLine(QPointF(p, plot.top()), QPointF(p, plot.bottom()));
            else
                painter.drawLine(QPointF(plot.left(), p), QPointF(plot.right(), p));
        }
        if (!valueLabelsShown)
            continue;
        painter.setPen(picture.LabelFont.Colour);
        const double w = labels.horizontalAdvance(valueLabels[static_cast<std::size_t>(i)]);
        if (horizontal)
            painter.drawText(QRectF(p - w / 2 - 1, plot.bottom() + Tick, w + 2, labels.height()), Qt::AlignCenter,
                             valueLabels[static_cast<std::size_t>(i)]);
        else
            painter.drawText(
                QRectF(plot.left() - Tick - Spacing / 2 - w - 1, p - labels.height() / 2, w + 2, labels.height()),
                Qt::AlignRight | Qt::AlignVCenter, valueLabels[static_cast<std::size_t>(i)]);
    }
    if (picture.CategoryAxis.Gridlines && scatterOnly) {
        painter.setPen(grid);
        for (std::size_t i = 0; i < categoryLabels.size(); ++i) {
            const double x = xAt(xScale.Min + static_cast<double>(i) * xScale.Step);
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
    }
    QPen axisPen(picture.AxisLine);
    axisPen.setWidthF(0.75);
    if (picture.PlotBorder.isValid()) {
        QPen border(picture.PlotBorder);
        border.setWidthF(0.75);
        painter.setPen(border);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(plot);
    }
    painter.setPen(axisPen);
    if (picture.ValueAxis.Visible) {
        if (horizontal)
            painter.drawLine(plot.bottomLeft(), plot.bottomRight());
        else
            painter.drawLine(plot.topLeft(), plot.bottomLeft());
    }
    // The category axis crosses at zero.
    const double zero = valueAt(std::clamp(0.0, scale.Min, scale.Max));
    if (picture.CategoryAxis.Visible) {
        if (scatterOnly)
            painter.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
        else if (horizontal)
            painter.drawLine(QPointF(zero, plot.top()), QPointF(zero, plot.bottom()));
        else
            painter.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));
    }
    // Category labels: every one that has room, centred on its place.
    if (categoryLabelsShown && !categoryLabels.empty()) {
        painter.setPen(picture.LabelFont.Colour);
        const double pitch = scatterOnly ? plot.width() / std::max<std::size_t>(1, categoryLabels.size() - 1) : slot;
        const double need = horizontal ? labels.height() : widestCategory + Spacing;
        // Labels are thinned evenly: if one needs 60 and the places are 25 apart, every third is
        // drawn. Horizontal charts stack their labels, so the height counts there. The lower limit
        // on the pitch avoids a division by almost nothing.
        const std::size_t every = static_cast<std::size_t>(std::max(1.0, std::ceil(need / std::max(0.1, pitch))));
        for (std::size_t i = 0; i < categoryLabels.size(); i += every) {
            const QString &text = categoryLabels[i];
            const double w = labels.horizontalAdvance(text);
            if (scatterOnly) {
                const double x = xAt(xScale.Min + static_cast<double>(i) * xScale.Step);
                painter.drawText(QRectF(x - w / 2 - 1, plot.bottom() + Tick, w + 2, labels.height()), Qt::AlignCenter,
                                 text);
            } else if (horizontal) {
                const double y = categoryAt(static_cast<double>(i));
                painter.drawText(
                    QRectF(plot.left() - Tick - Spacing / 2 - w - 1, y - labels.height() / 2, w + 2, labels.height()),
                    Qt::AlignRight | Qt::AlignVCenter, text);
            } else {
                const double x = categoryAt(static_cast<double>(i));
                painter.drawText(QRectF(x - w / 2 - 1, plot.bottom() + Tick, w + 2, labels.height()), Qt::AlignCenter,
                                 text);
            }
        }
    }
    // Axis titles: the value title reads upwards beside a column chart's values.
    painter.setFont(axisTitleFont);
    painter.setPen(picture.AxisTitleFont.Colour);
    auto drawTitle = [&](const QRectF &boxOf, const QString &text, bool upright) {
        if (text.isEmpty())
            return;
        if (upright) {
            painter.drawText(boxOf, Qt::AlignCenter, text);
            return;
        }
        // The turn is undone straight after the text, so it does not reach the series.
        painter.save();
        painter.translate(boxOf.center());
        painter.rotate(-90);
        // After the quarter turn the text runs up the strip, so width and height change places,
        // and the box is centred on the new origin.
        painter.drawText(QRectF(-boxOf.height() / 2, -boxOf.width() / 2, boxOf.height(), boxOf.width()),
                         Qt::AlignCenter, text);
        painter.restore();
    };
    // Whichever title lies below the plot is drawn upright: the value title for horizontal bars,
    // otherwise the category title.
    drawTitle(valueTitleBox, valueTitle, horizontal);
    drawTitle(categoryTitleBox, categoryTitle, !horizontal);

    // The series, group by group: areas under bars under lines, as drawn in order.
    painter.save();
    // The extra 8 points let markers and thick lines on the plot's edge show whole, while lines
    // that leave the scale are still cut off.
    painter.setClipRect(plot.adjusted(-8, -8, 8, 8), Qt::IntersectClip);
    for (const TChartPictureGroup &g : picture.Groups) {
        const std::size_t count = g.Series.size();
        const std::vector<double> totals = TotalsOf(g, points);
        // Levels reached so far at each point. They start anew for each group, so one group does
        // not stack on another.
        std::vector<double> up(points, 0), down(points, 0);
        auto stacked = [&](std::size_t i, double v, double &base) {
            // Returns where a value ends and sets base to where it begins. For 30, 20 and -10 at
            // one point that is 0 to 30, 30 to 50 and 0 to -10. Calls move the level on, so each
            // value must be passed once and in series order.
            if (!g.Stacking) {
                base = 0;
                return v;
            }
            // A total of zero means zero values, which need no share.
            if (g.Stacking == 3 && totals[i] > 0)
                v /= totals[i];
            double &level = v >= 0 ? up[i] : down[i];
            // The level is a reference into up or down, so the start is copied before the value is
            // added.
            base = level;
            level += v;
            return level;
        };
        if (g.Kind == cpkBar) {
            // One slot per category: the bars side by side (or on each other) with the gap around.
            const double groups = g.Stacking ? 1 : static_cast<double>(std::max<std::size_t>(1, count));
            const double overlap = std::clamp(g.Overlap, -1.0, 1.0);
            // The slot is shared by the bars and the gap, which is counted in bar widths. With a
            // slot of 100, two series, no overlap and a gap of 1.5, a bar is 100 / 3.5 = 28.6
            // wide; with full overlap it is 100 / 2.5 = 40. The divisor does not fall below 1,
            // since the overlap is held to 1.
            const double width = slot / (groups - (groups - 1) * overlap + std::max(0.0, g.GapWidth));
            for (std::size_t s = 0; s < count; ++s) {
                const TChartPictureSeries &series = g.Series[s];
                for (std::size_t i = 0; i < series.Values.size() && i < points; ++i) {
                    // Left out before stacking, so a blank adds nothing to the level.
                    if (std::isnan(series.Values[i]))
                        continue;
                    double base = 0;
                    const double top = stacked(i, series.Values[i], base);
                    const double place = g.Stacking ? 0 : static_cast<double>(s) * width * (1 - overlap);
                    // The width of the whole cluster, which is centred on the category. In the
                    // example without overlap it is 57.1, and the second bar starts 28.6 into it.
                    const double span = width * (groups - (groups - 1) * overlap);
                    // The first series lies nearest the start of the category axis: left, or at
                    // the bottom of horizontal bars.
                    const double middle = categoryAt(static_cast<double>(i));
                    const double from = horizontal ? middle + span / 2 - place - width : middle - span / 2 + place;
                    // With a fixed axis a bar may begin or end outside the scale; clamping stops
                    // it at the plot's edge.
                    const double a = valueAt(std::clamp(base, scale.Min, scale.Max));
                    const double b = valueAt(std::clamp(top, scale.Min, scale.Max));
                    // Negative values and reversed axes swap the two ends, so they are sorted to
                    // give a rectangle of positive size.
                    const QRectF bar =
                        horizontal ? QRectF(QPointF(std::min(a, b), from), QPointF(std::max(a, b), from + width))
                                   : QRectF(QPointF(from, std::min(a, b)), QPointF(from + width, std::max(a, b)));
                    const QColor fill = i < series.PointFills.size() ? series.PointFills[i] : series.Fill;
                    if (fill.isValid())
                        painter.fillRect(bar, fill);
                    if (series.Line.isValid()) {
                        SetLinePen(painter, series.Line, series.LineWidth);
                        painter.setBrush(Qt::NoBrush);
                        painter.drawRect(bar);
                    }
                }
            }
        } else if (g.Kind == cpkArea) {
            // Areas side by side lie with the first series in front; stacked ones do not meet.
            std::vector<QPolygonF> shapes;
            for (const TChartPictureSeries &series : g.Series) {
                QPolygonF top, bottom;
                for (std::size_t i = 0; i < points; ++i) {
                    // A blank counts as zero here, unlike in a line, where it leaves a gap. Each
                    // area therefore has a corner for every point, even if its series is shorter.
                    const double v = i < series.Values.size() && !std::isnan(series.Values[i]) ? series.Values[i] : 0;
                    double base = 0;
                    const double level = stacked(i, v, base);
                    top << at(static_cast<double>(i), std::clamp(level, scale.Min, scale.Max));
                    // The lower edge is collected backwards. Joined to the upper one, the outline
                    // runs out along the top and home along the bottom without crossing itself.
                    bottom.prepend(at(static_cast<double>(i), std::clamp(base, scale.Min, scale.Max)));
                }
                QPolygonF shape = top;
                shape << bottom;
                shapes.push_back(shape);
            }
            // The shapes had to be built in series order for stacking, and are painted from last
            // to first so that the first ends up in front.
            for (std::size_t k = shapes.size(); k-- > 0;) {
                const TChartPictureSeries &series = g.Series[k];
                painter.setPen(series.Line.isValid() ? QPen(series.Line, series.LineWidth) : QPen(Qt::NoPen));
                painter.setBrush(series.Fill.isValid() ? QBrush(series.Fill) : QBrush(Qt::NoBrush));
                painter.drawPolygon(shapes[k]);
            }
        } else if (g.Kind == cpkLine || g.Kind == cpkScatter) {
            for (const TChartPictureSeries &series : g.Series) {
                std::vector<QPointF> drawn, run;
                QPainterPath path;
                // A series is at most as long as the point count taken over all groups, so stacked
                // finds a level for each index.
                for (std::size_t i = 0; i < series.Values.size(); ++i) {
                    const double v = series.Values[i];
                    if (std::isnan(v)) {
                        // A gap where a point holds no number.
                        AddRun(path, run, series.Smooth);
                        run.clear();
                        continue;
                    }
                    QPointF p;
                    if (g.Kind == cpkScatter) {
                        // A point without an x value stands at its number, counted from 1.
                        const double x = i < series.X.size() && !std::isnan(series.X[i]) ? series.X[i] : double(i + 1);
                        p = QPointF(xAt(x), valueAt(v));
                    } else {
                        double base = 0;
                        p = at(static_cast<double>(i), stacked(i, v, base));
                    }
                    run.push_back(p);
                    // Kept across gaps, so a point alone between two blanks still gets its marker.
                    drawn.push_back(p);
                }
                // The last run has no blank after it to add it to the path.
                AddRun(path, run, series.Smooth);
                SetLinePen(painter, series.Line, series.LineWidth);
                painter.setBrush(Qt::NoBrush);
                if (series.Line.isValid())
                    painter.drawPath(path);
                // Markers come after the path and lie on top of it. Without a line colour they are
                // drawn alone, in the fill colour.
                const QColor mark = series.Line.isValid() ? series.Line : series.Fill;
                for (const QPointF &p : drawn)
                    DrawMarker(painter, series.Marker, p, series.MarkerSize, mark);
            }
        }
    }
    // Two levels are undone here: first the clip around the series, then the state saved on entry.
    painter.restore();
    painter.restore();
}

} // namespace sheet
