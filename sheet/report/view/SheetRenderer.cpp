// Cells are drawn in layers as a spreadsheet shows them: fills, then gridlines where no fill
// covers them, then the values (text may run into empty neighbours), then borders, pictures,
// charts and the frozen-pane lines on top.
#include "sheet/report/view/SheetRenderer.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/report/view/SheetChartPainter.h"
#include "sheet/report/view/SheetGeometry.h"

namespace sheet {

namespace {

constexpr double HeadingWidth = 30;  // points: the row numbers' column
constexpr double HeadingHeight = 15; // points: the column letters' row
constexpr double CellPadding = 2;    // points between a cell's edge and its text
constexpr double NumberMargin = 1.125; // points a number keeps from each edge before it turns to "#"
const QColor GridColor(0xc0, 0xc0, 0xc0);

// An empty colour becomes an invalid QColor. CharFormat relies on this to tell "no colour given"
// from black.
QColor ToQColor(TUIColor c) {
    return c.IsEmpty() ? QColor() : QColor(c.R(), c.G(), c.B());
}

QColor ColorOf(TExcelFile &file, const TExcelColor &color, TUIColor fallback) {
    return ToQColor(ExcelColorToRgb(color, &file, fallback));
}

// A font in points whatever the device's resolution: the painter's transform already maps
// points to device pixels.
QFont DeviceFont(const TZvFont &font, QPaintDevice *device) {
    // Size20 is in twentieths of a point, so 220 is 11 points; a missing size becomes 10.
    const double points = font.Size20 > 0 ? font.Size20 / 20.0 : 10;
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    // Qt multiplies a point size by the device's dpi / 72, and this division cancels it. For 11
    // points on a 96 dpi device the font is asked for at 8.25, which Qt makes 11 units, and the
    // painter's scale then treats those as points. Without it text would grow with the device's
    // resolution while the cells would not.
    QFont q = CreateScreenFont(font.Name.empty() ? u"Arial" : std::u16string_view(font.Name), ScreenFontStyleOf(font),
                               points * 72.0 / dpi);
    const TScreenFontDecoration decoration = ScreenFontDecorationOf(font);
    q.setUnderline(decoration.Underline != 0);
    q.setStrikeOut(decoration.StrikeOut);
    return q;
}

// Maps the sheet's patterns to the nearest Qt brush; light and dark variants of a direction share
// one. NoBrush stands for "nothing to paint". Solid and gradient fills do not come here, as
// PaintFill deals with them first.
Qt::BrushStyle PatternBrush(int pattern) {
    switch (pattern) {
    case psMediumGray: return Qt::Dense4Pattern;
    case psDarkGray: return Qt::Dense2Pattern;
    case psLightGray: return Qt::Dense6Pattern;
    case psGray125: return Qt::Dense6Pattern;
    case psGray0625: return Qt::Dense7Pattern;
    case psDarkHorizontal:
    case psLightHorizontal: return Qt::HorPattern;
    case psDarkVertical:
    case psLightVertical: return Qt::VerPattern;
    case psDarkDown:
    case psLightDown: return Qt::FDiagPattern;
    case psDarkUp:
    case psLightUp: return Qt::BDiagPattern;
    case psDarkGrid:
    case psLightGrid: return Qt::CrossPattern;
    case psDarkTrellis:
    case psLightTrellis: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

// Whether the fill paints anything, and paints it.
bool PaintFill(QPainter &painter, TExcelFile &file, const TZvFillPattern &fill, const QRectF &rect) {
    // The result matters as much as the painting: PaintCells marks the cell as filled when it is
    // true, and a filled cell draws no gridlines.
    if (fill.Pattern == psSolid) {
        painter.fillRect(rect, ColorOf(file, fill.FgColor, TUIColor::FromRgb(0, 0, 0)));
        return true;
    }
    if (fill.Pattern == psGradient && fill.GetGradient()) {
        // The stops of a linear gradient are enough to read the cell; other kinds take its colours.
        QLinearGradient gradient(rect.topLeft(), rect.topRight());
        IExcelGradient g = fill.GetGradient();
        const TGradientStops &stops = g->GetStops();
        if (stops)
            for (const TGradientStop &stop : *stops)
                gradient.setColorAt(std::clamp(stop.Position, 0.0, 1.0), ColorOf(file, stop.Color, TUIColor::FromRgb(255, 255, 255)));
        painter.fillRect(rect, gradient);
        return true;
    }
    const Qt::BrushStyle style = PatternBrush(fill.Pattern);
    if (style == Qt::NoBrush)
        return false;
    // The background goes first because a pattern brush leaves the gaps between its marks
    // unpainted.
    painter.fillRect(rect, ColorOf(file, fill.BgColor, TUIColor::FromRgb(255, 255, 255)));
    QBrush brush(ColorOf(file, fill.FgColor, TUIColor::FromRgb(0, 0, 0)), style);
    // Qt's patterns are in device pixels; keep them so, like the screen's 8x8 hatch.
    painter.save();
    // The pattern starts at the cell's own corner, not at a point shared by the whole page.
    painter.setBrushOrigin(rect.topLeft());
    painter.fillRect(rect, brush);
    painter.restore();
    return true;
}

struct TLineStyle {
    double Width = 0; // points
    Qt::PenStyle Pen = Qt::SolidLine;
    QVector<qreal> Dashes; // in line widths
    bool Double = false;
};

// A style that is not listed keeps the width 0, which PaintLine takes as "no line". Dash lengths
// count in line widths: bsDashed with {4, 2} at 0.75 points gives dashes of 3 points and gaps of
// 1.5.
TLineStyle LineStyleOf(int style) {
    TLineStyle s;
    switch (style) {
    case bsThin: s.Width = 0.75; break;
    case bsHair: s.Width = 0.5; s.Pen = Qt::CustomDashLine; s.Dashes = {1, 1}; break;
    case bsDotted: s.Width = 0.75; s.Pen = Qt::CustomDashLine; s.Dashes = {1, 1}; break;
    case bsDashed: s.Width = 0.75; s.Pen = Qt::CustomDashLine; s.Dashes = {4, 2}; break;
    case bsDashDot: s.Width = 0.75; s.Pen = Qt::CustomDashLine; s.Dashes = {6, 2, 2, 2}; break;
    case bsDashDotDot: s.Width = 0.75; s.Pen = Qt::CustomDashLine; s.Dashes = {6, 2, 2, 2, 2, 2}; break;
    case bsMedium: s.Width = 1.5; break;
    case bsMediumDashed: s.Width = 1.5; s.Pen = Qt::CustomDashLine; s.Dashes = {4, 2}; break;
    case bsMediumDashDot: s.Width = 1.5; s.Pen = Qt::CustomDashLine; s.Dashes = {5, 1.5, 1.5, 1.5}; break;
    case bsMediumDashDotDot: s.Width = 1.5; s.Pen = Qt::CustomDashLine; s.Dashes = {5, 1.5, 1.5, 1.5, 1.5, 1.5}; break;
    case bsSlantDashDot: s.Width = 1.5; s.Pen = Qt::CustomDashLine; s.Dashes = {6, 1, 2, 1}; break;
    case bsThick: s.Width = 2.25; break;
    case bsDouble: s.Width = 0.5; s.Double = true; break;
    default: break;
    }
    return s;
}

void PaintLine(QPainter &painter, TExcelFile &file, const TZvOneBorder &border, QPointF a, QPointF b) {
    const TLineStyle s = LineStyleOf(border.Style);
    if (s.Width <= 0)
        return;
    QPen pen(ColorOf(file, border.Color, TUIColor::FromRgb(0, 0, 0)));
    pen.setWidthF(s.Width);
    // Flat ends keep the line within its two points. Square caps would lengthen each dash by a
    // line width and close the gaps of the {1, 1} patterns.
    pen.setCapStyle(Qt::FlatCap);
    pen.setStyle(s.Pen);
    if (s.Pen == Qt::CustomDashLine)
        pen.setDashPattern(s.Dashes);
    painter.setPen(pen);
    if (!s.Double) {
        painter.drawLine(a, b);
        return;
    }
    // Two thin lines a point apart, on either side of the edge.
    const bool horizontal = std::abs(a.y() - b.y()) < 1e-9;
    const QPointF offset = horizontal ? QPointF(0, 0.75) : QPointF(0.75, 0);
    painter.drawLine(a - offset, b - offset);
    painter.drawLine(a + offset, b + offset);
}

QTextCharFormat CharFormat(TExcelFile &file, const TZvFont &font, QPaintDevice *device, QColor colour) {
    QTextCharFormat f;
    f.setFont(DeviceFont(font, device));
    // An invalid colour means that the font's own colour applies. Rich text runs always pass one,
    // so they keep their colours even where the number format sets one.
    f.setForeground(colour.isValid() ? colour : ColorOf(file, font.Color, TUIColor::FromRgb(0, 0, 0)));
    return f;
}

bool IsRightAlignedByDefault(const TCellValue &value) {
    // A formula is judged by its result, so a formula that gives a number is aligned and fitted
    // like a typed number.
    const TCellValue shown = value.IsFormula() ? value.Resolved() : value;
    return shown.IsNumber() || shown.IsDateTime();
}

bool IsCentredByDefault(const TCellValue &value) {
    const TCellValue shown = value.IsFormula() ? value.Resolved() : value;
    return shown.IsBoolean() || shown.IsError();
}

// A General number in at most the given characters, as the spreadsheet programs shorten it:
// the decimals what the integer part leaves, scientific below 1E-4, above 15 integer digits or
// when the integer part alone is too long.
QString GeneralInCharacters(double x, int characters, QChar point) {
    // The cap also keeps the text within the buffer: the digits are shared out of this count, and
    // what comes on top is a sign, the point or the exponent.
    characters = std::min(characters, 40); // past a double's digits
    const double magnitude = std::abs(x);
    const bool negative = std::signbit(x);
    char buffer[64];
    // Fills the room with decimals after setting aside the fixed parts. 123456789 in 8 characters
    // leaves 8 - 6 = 2 decimals and gives "1.23E+08"; the negative number gives one decimal up for
    // its sign and becomes "-1.2E+08".
    const auto scientific = [&] {
        double exponent = std::log10(magnitude);
        if (exponent < 0)
            exponent = 1 - exponent;
        // An exponent of three digits takes one more character from the decimals.
        const int frame = 6 + (exponent >= 100 ? 1 : 0); // "1.E+00": a digit, the point, "E", sign, two digits
        int decimals = characters > frame ? characters - frame : 0;
        if (decimals > 0 && negative)
            --decimals;
        std::snprintf(buffer, sizeof buffer, "%.*E", decimals, x);
        return QString::fromLatin1(buffer);
    };
    QString text;
    const double exponent = magnitude > 0 ? std::log10(magnitude) : 0;
    // The digits before the point come from the logarithm: 1234.5678 has log10 of about 3.09,
    // which rounds up to 4. Numbers below 1 count one digit for their leading "0".
    const int integerDigits = exponent >= 0 ? static_cast<int>(std::ceil(exponent)) : 1;
    if (magnitude != 0 && (magnitude < 1E-4 || integerDigits > 15)) {
        text = scientific();
    } else {
        // The decimals get what the integer part, the sign and the point leave. 1234.5678 in 7
        // characters: 7 - 4 = 3, less one for the point is 2, so "1234.57". The negative number
        // loses one more and shows "-1234.6".
        int decimals = characters >= integerDigits ? characters - integerDigits : 0;
        if (decimals > 0 && negative)
            --decimals;
        if (decimals > 0)
            --decimals; // the point
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
        text = QString::fromLatin1(buffer);
        // Zeros go only behind a point, so 2.500000 becomes 2.5 while the zeros of a whole number
        // such as 1200 stay.
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        // The integer part alone can be too long: 123456789 in 5 characters is 9 long here and
        // becomes "1E+08".
        if (text.size() > characters)
            text = scientific();
    }
    // One-digit exponents of the C library are two here as well ("E+05"); mantissa zeros go.
    if (const qsizetype e = text.indexOf(u'E'); e > 0) {
        // The zeros stand before the exponent, so the mantissa is cut off, trimmed and joined
        // again: "1.50E+08" becomes "1.5E+08".
        QString mantissa = text.left(e);
        if (mantissa.contains(u'.')) {
            while (mantissa.endsWith(u'0'))
                mantissa.chop(1);
            if (mantissa.endsWith(u'.'))
                mantissa.chop(1);
        }
        text = mantissa + text.mid(e);
    }
    // The locale's decimal sign comes last because the trimming above looks for a plain point.
    text.replace(u'.', point);
    return text;
}

// A number in the General format that does not fit shows as many characters as the room holds,
// counted in the font's widest digit: a sign, a decimal point or an "E" in the first try leaves
// the room of a digit less its own width for more. Empty when even that does not fit (it turns
// to "#" then).
QString FittedGeneralNumber(const TCellValue &value, const TZvFormat &format, const QFontMetricsF &metrics,
                            const QTextOption &exact, double room) {
    // Only finite numbers whose format is blank or General may be shortened. An empty result for
    // the others makes PaintCells fall back to "#", since dropping digits from a fixed format
    // would show a different number.
    const TCellValue shown = value.IsFormula() ? value.Resolved() : value;
    if (!shown.IsNumber() || !std::isfinite(shown.AsNumber()) ||
        !(StrTrim(format.Format).empty() || StrEqualsByMode(StrTrim(format.Format), u"General", 1)))
        return {};
    const double x = shown.AsNumber();
    const auto width = [&](const QString &text) { return metrics.horizontalAdvance(text, exact); };
    double digit = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        digit = std::max(digit, width(QString(QChar(d))));
    // Rounding up to a twentieth of a point makes the count of characters cautious: 5.56 becomes
    // 5.6.
    digit = std::ceil(digit * 20) / 20; // in whole twips
    if (digit <= 0 || room < digit)
        return {};
    const QChar point(CurrentFormatSettings().Settings().DecimalSeparator);
    // The first try counts all characters as wide as a digit. With digits of 6 points and a room
    // of 33 it allows 5 characters, and 1.23456 gives "1.235".
    QString text = GeneralInCharacters(x, static_cast<int>(room / digit), point);
    int points = static_cast<int>(text.count(point)), signs = static_cast<int>(text.count(u'-'));
    const int exponents = static_cast<int>(text.count(u'E'));
    // With digits of 6 points, a point of 3 and a room of 15, 0.5 is first tried in 2 characters
    // and comes out as "0". Counting a point widens the room to 18, so 3 characters are tried and
    // "0.5" appears.
    if (text == u"0" && x != 0)
        points = 1; // a small value shown as "0" may fit with its point
    // Narrow signs give back what they do not use. In a room of 33 the point of "1.235" returns 6
    // - 3 = 3 points, so 36 / 6 = 6 characters are tried and "1.2346" results, which is 5 * 6 + 3
    // = 33 points wide.
    const double wider = room + points * (digit - width(QString(point))) +
                         signs * (digit - width(QStringLiteral("-"))) +
                         exponents * (digit - width(QStringLiteral("E")));
    if (points + signs + exponents > 0)
        text = GeneralInCharacters(x, static_cast<int>(wider / digit), point);
    return width(text) <= wider ? text : QString();
}

// A cell without a format of its own shows its row's, else its column's, else the default one.
int EffectiveFormatIndex(TExcelFile &file, int sheet, int row, int col) {
    int index = file.CellFormatIndexOnSheet(sheet, row, col);
    if (index < 0)
        index = file.RowFormat(row);
    if (index < 0)
        index = file.ColFormat(col);
    // When cell, row and column all give a negative index, format 0 is used.
    return std::max(index, 0);
}

std::vector<TXlsCellRange> MergesIn(TExcelFile &file, const TXlsCellRange &range) {
    return file.MergedRangesInRange(range);
}

} // namespace

TXlsCellRange TSheetRenderer::UsedRange(TExcelFile &file) {
    // An empty sheet still yields one cell, so callers get a range with some extent.
    int rows = std::max(1, file.RowCount());
    int cols = std::max(1, file.ColCountCells());
    for (int i = 1; i <= file.ImageCount(); ++i) {
        const auto properties = file.ImagePropertiesAt(i);
        if (!properties || properties->Anchor.IsNull())
            continue;
        // Pictures can reach past the last cell with a value, so the range grows to one row and
        // column beyond the anchor's second corner: a Row2 of 20 asks for at least 21 rows.
        rows = std::max(rows, properties->Anchor.Row2 + 1);
        cols = std::max(cols, properties->Anchor.Col2 + 1);
    }
    TSheetChartPainter::GrowToCharts(file, rows, cols);
    return TXlsCellRange::Create(1, 1, rows, cols);
}

// Gives the size in points that Paint covers with the same options. RenderImage sizes its image by
// it, so a change to the headings' space must be made in both.
QSizeF TSheetRenderer::Extent(const TXlsCellRange &range, const TSheetDrawOptions &options) {
    const TSheetGeometry geometry(FFile, range);
    const double extra = options.Headings ? 1 : 0;
    return {geometry.Width() + extra * HeadingWidth, geometry.Height() + extra * HeadingHeight};
}

// Draws with the painter's origin at the block's top left corner and one unit to the point;
// callers scale beforehand. The boxes given to the hook are in these units too, measured from the
// corner of the cells, so neither the headings nor the caller's scale are in them.
void TSheetRenderer::Paint(QPainter &painter, const TXlsCellRange &range, const TSheetDrawOptions &options,
                           const TCellDrawnHook &hook) {
    const TSheetGeometry geometry(FFile, range);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (options.Headings) {
        PaintHeadings(painter, geometry);
        // From here on the origin is the corner of the cells, so the layers below need not know
        // whether there are headings.
        painter.translate(HeadingWidth, HeadingHeight);
    }
    // Merged blocks, pictures and charts may reach beyond the range. The clip is set after the
    // headings, which lie outside it and would be cut away.
    painter.setClipRect(QRectF(0, 0, geometry.Width(), geometry.Height()), Qt::IntersectClip);
    PaintCells(painter, geometry, options, hook);
    PaintPictures(painter, geometry);
    const TCellAddress &frozen = options.FrozenAt;
    if (frozen.Row > 1 || frozen.Col > 1) {
        QPen pen(QColor(0x40, 0x40, 0x40));
        pen.setWidthF(0.75);
        painter.setPen(pen);
        // A line is drawn where the first unfrozen row begins inside the range. With rows 1 to 10,
        // a frozen row of 11 is still accepted and lands on the bottom edge; it has no top in the
        // geometry, so the full height is used.
        if (frozen.Row > range.Top && frozen.Row <= range.Bottom + 1) {
            const double y = frozen.Row <= range.Bottom ? geometry.RowTop(frozen.Row) : geometry.Height();
            painter.drawLine(QPointF(0, y), QPointF(geometry.Width(), y));
        }
        if (frozen.Col > range.Left && frozen.Col <= range.Right + 1) {
            const double x = frozen.Col <= range.Right ? geometry.ColLeft(frozen.Col) : geometry.Width();
            painter.drawLine(QPointF(x, 0), QPointF(x, geometry.Height()));
        }
    }
    painter.restore();
}

void TSheetRenderer::PaintHeadings(QPainter &painter, const TSheetGeometry &geometry) {
    const TXlsCellRange &range = geometry.Range();
    const QColor back(0xe8, 0xe8, 0xe8);
    TZvFont font = FFile.DefaultFont();
    painter.setFont(DeviceFont(font, painter.device()));
    QPen pen(GridColor);
    pen.setWidthF(0.5);
    painter.fillRect(QRectF(0, 0, HeadingWidth + geometry.Width(), HeadingHeight), back);
    painter.fillRect(QRectF(0, 0, HeadingWidth, HeadingHeight + geometry.Height()), back);
    for (int col = range.Left; col <= range.Right; ++col) {
        const QRectF box(HeadingWidth + geometry.ColLeft(col), 0, geometry.ColRight(col) - geometry.ColLeft(col),
                         HeadingHeight);
        // Hidden columns have no width and get no letter.
        if (box.width() <= 0)
            continue;
        QString name;
        // Builds the letters from the last to the first. There is no zero digit, hence the c - 1:
        // column 28 gives 27 % 26 = 1, so "B", then 27 / 26 = 1 gives "A", together "AB".
        for (int c = col; c > 0; c = (c - 1) / 26)
            name.prepend(QChar('A' + (c - 1) % 26));
        // Qt draws text in the pen's colour, so the pen changes between the frame and the label of
        // each box.
        painter.setPen(pen);
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, name);
    }
    for (int row = range.Top; row <= range.Bottom; ++row) {
        const QRectF box(0, HeadingHeight + geometry.RowTop(row), HeadingWidth, geometry.RowBottom(row) - geometry.RowTop(row));
        if (box.height() <= 0)
            continue;
        painter.setPen(pen);
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, QString::number(row));
    }
}

// Each layer is a loop of its own over the whole range. In a single loop the fill of a later cell
// would cover text that ran into it from its left neighbour, and gridlines would cross that text.
void TSheetRenderer::PaintCells(QPainter &painter, const TSheetGeometry &geometry, const TSheetDrawOptions &options,
                                const TCellDrawnHook &hook) {
    TExcelFile &file = FFile;
    const TXlsCellRange &range = geometry.Range();
    const int sheet = file.ActiveSheet();
    const int rows = range.RowCount(), cols = range.ColCount();

    // The merged block each cell belongs to, by its place in the range: -1 none.
    std::vector<TXlsCellRange> merges = MergesIn(file, range);
    // Cells are stored row by row from the range's corner: in B2:D4, with 3 columns, C3 is at 1 *
    // 3 + 1 = 4. mergeAt and infoAt use the same sum and are valid only for cells within the
    // range.
    std::vector<int> mergeOf(static_cast<size_t>(rows) * static_cast<size_t>(cols), -1);
    for (size_t m = 0; m < merges.size(); ++m)
        for (int r = std::max(merges[m].Top, range.Top); r <= std::min(merges[m].Bottom, range.Bottom); ++r)
            for (int c = std::max(merges[m].Left, range.Left); c <= std::min(merges[m].Right, range.Right); ++c)
                mergeOf[static_cast<size_t>(r - range.Top) * static_cast<size_t>(cols) + static_cast<size_t>(c - range.Left)] =
                    static_cast<int>(m);
    auto mergeAt = [&](int row, int col) {
        return mergeOf[static_cast<size_t>(row - range.Top) * static_cast<size_t>(cols) + static_cast<size_t>(col - range.Left)];
    };
    // Gives the box of a whole block, also of the part outside the range, whose sizes the geometry
    // does not hold and which are asked from the sheet. For A1:C1 in a range that starts at column
    // B, the left edge is that of B less the width of A, so it is negative and the clip in Paint
    // cuts it.
    auto boxOf = [&](const TXlsCellRange &cells) {
        const int r2 = std::min(cells.Bottom, range.Bottom), c2 = std::min(cells.Right, range.Right);
        const int r1 = std::max(cells.Top, range.Top), c1 = std::max(cells.Left, range.Left);
        // A block cut by the range's edge still lays out over its whole size.
        double left = geometry.ColLeft(c1), top = geometry.RowTop(r1);
        for (int c = cells.Left; c < c1; ++c)
            left -= TSheetGeometry::ColWidthPoints(file, c);
        for (int r = cells.Top; r < r1; ++r)
            top -= TSheetGeometry::RowHeightPoints(file, r);
        double right = geometry.ColRight(c2), bottom = geometry.RowBottom(r2);
        for (int c = c2 + 1; c <= cells.Right; ++c)
            right += TSheetGeometry::ColWidthPoints(file, c);
        for (int r = r2 + 1; r <= cells.Bottom; ++r)
            bottom += TSheetGeometry::RowHeightPoints(file, r);
        return QRectF(left, top, right - left, bottom - top);
    };

    // Formats and values are gathered before anything is drawn, because a cell's text needs its
    // neighbours' values and the gridlines need to know which cells were filled.
    struct TCellInfo {
        TZvFormat Format;
        TCellValue Value;
        bool Filled = false;
    };
    std::vector<TCellInfo> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    auto infoAt = [&](int row, int col) -> TCellInfo & {
        return cells[static_cast<size_t>(row - range.Top) * static_cast<size_t>(cols) + static_cast<size_t>(col - range.Left)];
    };
    for (int row = range.Top; row <= range.Bottom; ++row)
        for (int col = range.Left; col <= range.Right; ++col) {
            TCellInfo &info = infoAt(row, col);
            int xf = -1;
            // The call needs somewhere to put the cell's format index, but xf is not used
            // afterwards; EffectiveFormatIndex finds the format with the fallback to row and
            // column.
            info.Value = file.ReadCellOnSheet(sheet, row, col, xf);
            // Table styles and conditional formats over the cell's own format.
            info.Format = file.EffectiveCellFormat(file.FormatAt(EffectiveFormatIndex(file, sheet, row, col)), row, col, true);
        }

    // Fills: a merged block takes the fill of its first cell.
    for (int row = range.Top; row <= range.Bottom; ++row)
        for (int col = range.Left; col <= range.Right; ++col) {
            const int m = mergeAt(row, col);
            // Passes over all cells of a block but its first one inside the range. The block's
            // true first cell may lie outside the range, where infoAt cannot reach.
            if (m >= 0 && !(row == std::max(merges[static_cast<size_t>(m)].Top, range.Top) &&
                            col == std::max(merges[static_cast<size_t>(m)].Left, range.Left)))
                continue;
            const QRectF box = m >= 0 ? boxOf(merges[static_cast<size_t>(m)])
                                      : QRectF(geometry.ColLeft(col), geometry.RowTop(row),
                                               geometry.ColRight(col) - geometry.ColLeft(col),
                                               geometry.RowBottom(row) - geometry.RowTop(row));
            const TZvFormat &format =
                m >= 0 ? infoAt(std::max(merges[static_cast<size_t>(m)].Top, range.Top), std::max(merges[static_cast<size_t>(m)].Left, range.Left)).Format
                       : infoAt(row, col).Format;
            // The fill covers the whole block at once, so all its cells within the range are
            // marked, or gridlines would later be drawn over it.
            if (box.width() > 0 && box.height() > 0 && PaintFill(painter, file, format.FillPattern, box)) {
                if (m < 0)
                    infoAt(row, col).Filled = true;
                else
                    for (int r = std::max(merges[static_cast<size_t>(m)].Top, range.Top); r <= std::min(merges[static_cast<size_t>(m)].Bottom, range.Bottom); ++r)
                        for (int c = std::max(merges[static_cast<size_t>(m)].Left, range.Left); c <= std::min(merges[static_cast<size_t>(m)].Right, range.Right); ++c)
                            infoAt(r, c).Filled = true;
            }
        }

    // Gridlines: the edges of cells that no fill covers, none inside a merged block.
    if (options.Gridlines) {
        QPen pen(GridColor);
        pen.setWidthF(0.5);
        painter.setPen(pen);
        for (int row = range.Top; row <= range.Bottom; ++row)
            for (int col = range.Left; col <= range.Right; ++col) {
                const double l = geometry.ColLeft(col), r = geometry.ColRight(col);
                const double t = geometry.RowTop(row), b = geometry.RowBottom(row);
                // Hidden cells have no edges to show, and a filled cell draws none of its own.
                if (r <= l || b <= t || infoAt(row, col).Filled)
                    continue;
                const int m = mergeAt(row, col);
                const bool rightInside = m >= 0 && col < merges[static_cast<size_t>(m)].Right;
                const bool bottomInside = m >= 0 && row < merges[static_cast<size_t>(m)].Bottom;
                // Cells draw their right and bottom edges; left and top are added only along the
                // range's border. This way two unfilled neighbours do not draw their shared edge
                // twice.
                if (!rightInside)
                    painter.drawLine(QPointF(r, t), QPointF(r, b));
                if (!bottomInside)
                    painter.drawLine(QPointF(l, b), QPointF(r, b));
                if (col == range.Left)
                    painter.drawLine(QPointF(l, t), QPointF(l, b));
                if (row == range.Top)
                    painter.drawLine(QPointF(l, t), QPointF(r, t));
            }
    }

    // The room of a number: a column of its own width holds as many of the default font's "0"
    // (in whole twips) as that width says, as LibreOffice prints it; the sheet's columns count in
    // whole pixels of a "0", which makes them narrower. Other columns hold their box.
    QTextOption exact;
    // Design metrics do not depend on the pixels of the device, so a number fits or turns to "#"
    // alike on screen and on paper.
    exact.setUseDesignMetrics(true);
    const QFontMetricsF defaultMetrics(DeviceFont(file.DefaultFont(), painter.device()), painter.device());
    const double zero = std::floor(defaultMetrics.horizontalAdvance(QString(QChar(u'0')), exact) * 20) / 20;
    const int defaultWidth = file.DefaultColWidth();
    const auto numberRoom = [&](const TXlsCellRange &cells, double boxWidth) {
        double printed = 0;
        for (int c = cells.Left; c <= cells.Right; ++c) {
            const int width = file.ColHidden(c) ? 0 : file.ColWidth(c);
            // Column widths count in 1/256 of a character: 2560 means 10 characters, and with a
            // "0" of 5.55 points that is 55.5 points. Hidden columns add nothing beyond their box.
            printed += width != defaultWidth ? width / 256.0 * zero : TSheetGeometry::ColWidthPoints(file, c);
        }
        // The room is never less than the box's own, less 1.125 points on either side. The fitting
        // below depends on that order of the two widths.
        return std::max(printed, boxWidth) - 2 * NumberMargin;
    };

    // Values.
    for (int row = range.Top; row <= range.Bottom; ++row)
        for (int col = range.Left; col <= range.Right; ++col) {
            const int m = mergeAt(row, col);
            const TXlsCellRange *merge = m >= 0 ? &merges[static_cast<size_t>(m)] : nullptr;
            // The text of a block is drawn once, from its first cell. Its other visible cells are
            // still reported to the hook, with their own boxes instead of the block's.
            if (merge && (row != merge->Top || col != merge->Left)) {
                if (hook && geometry.ColRight(col) > geometry.ColLeft(col) && geometry.RowBottom(row) > geometry.RowTop(row))
                    hook(row, col, geometry.ColLeft(col), geometry.RowTop(row), geometry.ColRight(col) - geometry.ColLeft(col),
                         geometry.RowBottom(row) - geometry.RowTop(row));
                continue;
            }
            const QRectF box = merge ? boxOf(*merge)
                                     : QRectF(geometry.ColLeft(col), geometry.RowTop(row),
                                              geometry.ColRight(col) - geometry.ColLeft(col),
                                              geometry.RowBottom(row) - geometry.RowTop(row));
            // Rows and columns without size draw no text and are not reported to the hook.
            if (box.width() <= 0 || box.height() <= 0)
                continue;
            if (hook)
                hook(row, col, box.x(), box.y(), box.width(), box.height());
            const TCellInfo &info = infoAt(row, col);
            if (info.Value.IsEmpty())
                continue;
            // Stays empty unless the reading sets a colour for the text; an empty one leaves the
            // font's colour in place.
            TUIColor numberColour = TUIColor::Empty();
            const TRichString text = file.ReadCellAsDisplayText(sheet, row, col, numberColour, -1);
            if (text.Text.empty())
                continue;
            const TZvFormat &format = info.Format;
            int h = format.HAlignment;
            // General alignment goes by the kind of value: numbers and dates to the right,
            // booleans and errors to the centre, the rest to the left.
            if (h == haGeneral)
                h = IsRightAlignedByDefault(info.Value) ? haRight : (IsCentredByDefault(info.Value) ? haCenter : haLeft);
            const bool wrap = format.WrapsText() || format.HAlignment == haJustify;

            // Where the text may run: into empty neighbours for unwrapped text that is not merged.
            QRectF room = box;
            // Numbers never run into neighbours, since digits cut off or drawn over another cell
            // could be misread; they are shortened or turned to "#" below.
            if (!wrap && !merge && (h == haLeft || h == haRight || h == haCenter) && !IsRightAlignedByDefault(info.Value)) {
                // Left-aligned text may grow to the right, right-aligned text to the left and
                // centred text both ways. Growth stops at the first cell with a value or in a
                // merged block: with A1 long, B1 empty and C1 in use, the room ends at the right
                // edge of B. It also stops at the range's edge.
                for (int c = col + 1; c <= range.Right && (h != haRight); ++c) {
                    if (infoAt(row, c).Value.IsNotEmpty() || mergeAt(row, c) >= 0)
                        break;
                    room.setRight(geometry.ColRight(c));
                }
                for (int c = col - 1; c >= range.Left && (h != haLeft); --c) {
                    if (infoAt(row, c).Value.IsNotEmpty() || mergeAt(row, c) >= 0)
                        break;
                    room.setLeft(geometry.ColLeft(c));
                }
            }

            QString shown = QString::fromUtf16(text.Text.data(), static_cast<qsizetype>(text.Text.size()));
            bool hashed = false;
            double numberPadding = CellPadding;
            double condensed = 1; // the share of its own width the text is drawn in
            if (!wrap && IsRightAlignedByDefault(info.Value)) {
                // A number that does not fit shows as a row of "#" as wide as the cell. Widths are
                // the font's design widths (not those of a small font's pixels).
                const QFontMetricsF metrics(DeviceFont(format.Font, painter.device()), painter.device());
                double width = metrics.horizontalAdvance(shown, exact);
                // This room is a width in points and hides the rectangle of the same name outside.
                // It is the box as drawn on the sheet, while printed may be larger.
                const double room = box.width() - 2 * NumberMargin;
                const double printed =
                    numberRoom(merge ? *merge : TXlsCellRange::Create(row, col, row, col), box.width());
                // A number first gets the chance to lose decimals or turn scientific; an empty
                // result means that it already fits or cannot be shortened.
                const QString fitted =
                    width > printed ? FittedGeneralNumber(info.Value, format, metrics, exact, printed) : QString();
                if (!fitted.isEmpty()) {
                    shown = fitted;
                    width = metrics.horizontalAdvance(shown, exact);
                } else if (width > printed) {
                    // The lower limit keeps the division below from meeting a zero width.
                    const double hash = std::max(0.1, metrics.horizontalAdvance(QString(QChar(u'#')), exact));
                    // Counts by the box's room, not by printed, so the row stays within the cell:
                    // 40 points and a "#" of 5.56 give 7. At least one is shown in the narrowest
                    // column.
                    shown = QString(std::max(1, static_cast<int>(room / hash)), QChar(u'#'));
                    hashed = true;
                }
                // What the printed width holds but the sheet's narrower pixel columns do not is
                // drawn a little narrower.
                if (hashed) {
                    numberPadding = NumberMargin;
                } else {
                    if (width > room) {
                        // A number of 40 points in a room of 38 is drawn at 0.95 of its width, its
                        // height unchanged. Its width then counts as the room when the padding is
                        // set.
                        condensed = room / width;
                        width = room;
                    }
                    // A tight number gives up part of its usual padding: 47 points in a box of 50
                    // leave 1.5 on each side. The result stays between NumberMargin and
                    // CellPadding.
                    numberPadding = std::clamp((box.width() - width) / 2, NumberMargin, CellPadding);
                }
            }
            QTextLayout layout(shown, DeviceFont(format.Font, painter.device()), painter.device());
            QList<QTextLayout::FormatRange> ranges;
            const QColor baseColour = ToQColor(numberColour);
            {
                // The first range puts the cell's font on the whole text, including the part
                // before the first run. Runs are added after it and change their own stretch.
                QTextLayout::FormatRange all;
                all.start = 0;
                all.length = static_cast<int>(shown.size());
                all.format = CharFormat(file, format.Font, painter.device(), baseColour);
                ranges.push_back(all);
            }
            // Runs count characters of the cell's text, which a row of "#" has replaced, so they
            // are left out then.
            for (int i = 0; !hashed && i < text.RunCount(); ++i) {
                QTextLayout::FormatRange run;
                run.start = text.Runs[static_cast<size_t>(i)].FirstChar;
                // A run lasts until the next one begins, the last until the text ends: runs at 3
                // and 8 in a text of 12 are 5 and 4 long. An empty run is dropped.
                const int end = i + 1 < text.RunCount() ? text.Runs[static_cast<size_t>(i + 1)].FirstChar : text.Length();
                run.length = end - run.start;
                run.format = CharFormat(file, text.Runs[static_cast<size_t>(i)].Font, painter.device(), QColor());
                if (run.length > 0)
                    ranges.push_back(run);
            }
            layout.setFormats(ranges);
            QTextOption option;
            option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
            option.setUseDesignMetrics(true);
            layout.setTextOption(option);
            const double indent = format.Indent * 9.0; // three characters of the default font a step
            // At least one point remains for wrapping, even when the indent is wider than the
            // cell.
            const double lineWidth = std::max(1.0, box.width() - 2 * CellPadding - indent);
            double height = 0, widest = 0;
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // An unwrapped line is as long as its text.
                line.setLineWidth(wrap ? lineWidth : 1e6);
                // Lines are stacked by hand, as QTextLayout does not place them; the sum is the
                // text's height for the vertical alignment.
                line.setPosition(QPointF(0, height));
                height += line.height();
                widest = std::max(widest, line.naturalTextWidth());
            }
            layout.endLayout();

            double y;
            // Text of 12 points centred in a box of 30 starts 9 points below the top. Any
            // alignment not listed sits at the bottom, and top and bottom keep 1 point from the
            // edge.
            switch (format.VAlignment) {
            case vaTop: y = box.top() + 1; break;
            case vaCenter:
            case vaJustify:
            case vaDistributed: y = box.top() + (box.height() - height) / 2; break;
            default: y = box.bottom() - height - 1; break;
            }
            painter.save();
            // Text higher than its cell is cut at the cell's edges, and long text at the end of
            // the room found above. The clip is undone after the cell, or the next cells would be
            // cut by it.
            painter.setClipRect(room, Qt::IntersectClip);
            for (int i = 0; i < layout.lineCount(); ++i) {
                QTextLine line = layout.lineAt(i);
                // The width as drawn, narrowing included, so that a condensed number still ends at
                // its right padding.
                const double w = line.naturalTextWidth() * condensed;
                double x;
                if (h == haRight)
                    x = box.right() - numberPadding - indent - w;
                else if (h == haCenter || h == haCenterContinuous || h == haDistributed)
                    x = box.left() + (box.width() - w) / 2;
                else
                    x = box.left() + CellPadding + indent;
                if (!wrap && h == haCenter && room != box)
                    x = box.left() + (box.width() - w) / 2;
                if (condensed != 1) {
                    painter.save();
                    // The origin moves to the text's start before scaling, so only the glyphs
                    // become narrower and not the distance from the sheet's edge.
                    painter.translate(x, y);
                    painter.scale(condensed, 1);
                    line.draw(&painter, QPointF(-line.x(), 0));
                    painter.restore();
                } else {
                    // The same y serves all lines, because draw adds the offset that setPosition
                    // gave the line; its x is taken off, as x is already the final place.
                    line.draw(&painter, QPointF(x - line.x(), y));
                }
            }
            painter.restore();
        }

    // Borders: each cell draws its own edges; a merged block those of its outer cells.
    for (int row = range.Top; row <= range.Bottom; ++row)
        for (int col = range.Left; col <= range.Right; ++col) {
            // Borders come after the values, so text that runs into a neighbour does not hide
            // them. Where two cells both set their shared edge, the later one is on top: the left
            // border of B1 covers the right border of A1.
            const TZvBorders &b = infoAt(row, col).Format.Borders;
            const double l = geometry.ColLeft(col), r = geometry.ColRight(col);
            const double t = geometry.RowTop(row), bt = geometry.RowBottom(row);
            if (r <= l || bt <= t)
                continue;
            const int m = mergeAt(row, col);
            const TXlsCellRange *merge = m >= 0 ? &merges[static_cast<size_t>(m)] : nullptr;
            // A block's edges are taken from the formats of the cells along them: in A1:B2, A1
            // gives left and top, B2 right and bottom. The edges between its cells are not drawn.
            if (!merge || col == merge->Left)
                PaintLine(painter, file, b.Left, {l, t}, {l, bt});
            if (!merge || col == merge->Right)
                PaintLine(painter, file, b.Right, {r, t}, {r, bt});
            if (!merge || row == merge->Top)
                PaintLine(painter, file, b.Top, {l, t}, {r, t});
            if (!merge || row == merge->Bottom)
                PaintLine(painter, file, b.Bottom, {l, bt}, {r, bt});
            // The two directions are separate bits, and with both set the cell shows a cross.
            if (b.DiagonalStyle & dbDown)
                PaintLine(painter, file, b.Diagonal, {l, t}, {r, bt});
            if (b.DiagonalStyle & dbUp)
                PaintLine(painter, file, b.Diagonal, {l, bt}, {r, t});
        }
}

void TSheetRenderer::PaintPictures(QPainter &painter, const TSheetGeometry &geometry) {
    const TXlsCellRange &range = geometry.Range();
    // The pixels of a picture's anchor count from the sheet's corner; the block may start later.
    double originX = 0, originY = 0;
    // Adds up the sizes of all columns before the range. With A and B of 48 points each and a
    // range from column C, originX is 96, and a picture at 200 pixels is drawn at 200 * 0.75 - 96
    // = 54.
    for (int c = 1; c < range.Left; ++c)
        originX += TSheetGeometry::ColWidthPoints(FFile, c);
    for (int r = 1; r < range.Top; ++r)
        originY += TSheetGeometry::RowHeightPoints(FFile, r);
    for (int i = 1; i <= FFile.ImageCount(); ++i) {
        const auto properties = FFile.ImagePropertiesAt(i);
        if (!properties || properties->Anchor.IsNull())
            continue;
        int type = 0;
        const TBytes data = FFile.ImageDataAt(i, type);
        QImage image;
        // A picture that cannot be decoded is left out and the rest of the sheet is still drawn,
        // whereas ObjectPicture throws, having nothing else to show.
        if (!image.loadFromData(reinterpret_cast<const uchar *>(data.data()), static_cast<int>(data.size())))
            continue;
        const TUIRectangle bounds = FFile.ObjectAnchorToBounds(properties->Anchor);
        const QRectF target(bounds.X * 0.75 - originX, bounds.Y * 0.75 - originY, bounds.Width * 0.75,
                            bounds.Height * 0.75);
        if (target.width() <= 0 || target.height() <= 0)
            continue;
        painter.save();
        // Pictures are stretched to their anchor's size, rarely their own, so smoothing is turned
        // on for them alone.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
        painter.restore();
    }
    // Charts are given the same origin as the pictures and are drawn after them, so they lie on
    // top where both overlap.
    TSheetChartPainter(FFile).PaintCharts(painter, QPointF(originX, originY),
                                          QRectF(0, 0, geometry.Width(), geometry.Height()));
}

QImage TSheetRenderer::RenderImage(const TXlsCellRange &range, const TSheetDrawOptions &options, double dpi,
                                   double zoom, const TCellDrawnHook &hook) {
    const QSizeF extent = Extent(range, options);
    // Pixels to the point: 144 dpi at a zoom of 1.5 gives 3, so a block 100 points wide becomes
    // 300 pixels. Part pixels are rounded up and a block without size still gets one pixel, as an
    // empty image cannot be painted on.
    const double scale = dpi / 72.0 * zoom;
    QImage image(std::max(1, static_cast<int>(std::ceil(extent.width() * scale))),
                 std::max(1, static_cast<int>(std::ceil(extent.height() * scale))), QImage::Format_RGB32);
    // The zoom is not part of the stored resolution, so a zoomed image also measures larger when a
    // program shows it in its real size.
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    // The image has no transparency and starts with undefined pixels, so cells without a fill
    // would show them.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    Paint(painter, range, options, hook);
    // Painting is ended before the image is returned, while the painter still holds it.
    painter.end();
    return image;
}

QByteArray TSheetRenderer::ToPng(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, so these hold the whole PNG once save returns.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace sheet
