// Row and column measures for drawings and the measured width of "0" in the default font.
#include "sheet/model/shapes/SheetMetrics.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cmath>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/FormatLimits.h"

namespace sheet {

namespace {

int RoundInt(double x) {
    return static_cast<int>(RoundDigits0(x));
}

// Only name is converted, so upper must already be in upper case or the comparison cannot succeed.
bool NameIs(std::u16string_view name, std::u16string_view upper) {
    return StrToUpperInvariant(name) == upper;
}

// Text measuring needs a GUI application (the font database lives there).
bool CanMeasure() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// The 1 by 1 image is never drawn on; it only carries the resolution to Qt, which takes dots per
// meter: 96 dpi becomes 96 / 0.0254, rounded to 3780.
QFontMetricsF MetricsAt(const QFont &font, int dpi, QImage &device) {
    device = QImage(1, 1, QImage::Format_ARGB32);
    int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return QFontMetricsF(font, &device);
}

double TextWidthAt(const QFont &font, int dpi, const QString &text) {
    QImage device;
    return MetricsAt(font, dpi, device).horizontalAdvance(text);
}

[[noreturn]] void RaiseNoMeasuring() {
    throw Exception(u"No screen font measuring is available.");
}

// Scale is a percentage, with 100 standing for 96 dpi and 150 for 144. The width of "0" is rounded
// to whole pixels at 96 dpi and at the scaled resolution, while the space keeps its fraction and
// is measured at the scaled resolution only.
TCachedFontWidth Measure(const TZvFont &font, int scale) {
    if (!CanMeasure())
        RaiseNoMeasuring();
    int dpi = RoundInt(scale * 0.96);
    QFont screen = CreateScreenFont(font.Name, font.Style & 3, font.Size20 / 20.0);
    double space = TextWidthAt(screen, dpi, QStringLiteral(" "));
    double zero = RoundInt(TextWidthAt(screen, 96, QStringLiteral("0")));
    double zeroScaled = dpi == 96 ? zero : RoundInt(TextWidthAt(screen, dpi, QStringLiteral("0")));
    return TCachedFontWidth::Create(font, scale, zero, zeroScaled, space);
}

// The sheet object holds a single measurement, so a change of font or scale replaces it. Measure
// raises when no GUI application exists, and then the cache is left untouched.
TCachedFontWidth CachedOrMeasured(IRowColSize &rcs, const TZvFont &font) {
    TCachedFontWidth cached = rcs.GetCachedFontWidth();
    if (cached.Matches(font, rcs.ScreenScale()))
        return cached;
    TCachedFontWidth measured = Measure(font, rcs.ScreenScale());
    rcs.SetCachedFontWidth(measured);
    return measured;
}

double ChosenRowHeight(IRowColSize &rcs, int row) {
    // Rows are counted from 1 here, so the last valid one is MaxRowIndex + 1. Numbers outside the
    // range and rows without their own height take the default.
    if (row > 0 && row <= MaxRowIndex + 1 && !rcs.IsRowDefault(row))
        return rcs.RowHeight(row, true);
    return rcs.DefaultRowHeight(0);
}

double ChosenColWidth(IRowColSize &rcs, int col) {
    if (col > 0 && col <= MaxColIndex + 1)
        return rcs.ColWidth(col, true);
    return rcs.DefaultColWidth();
}

} // namespace

TCachedFontWidth TCachedFontWidth::Create(const TZvFont &font, int scale, double zeroWidth, double zeroWidthScaled,
                                          double spaceWidth) {
    return {zeroWidth, zeroWidthScaled, spaceWidth, font.Name, font.Size20, font.Style, scale};
}

// The name is compared without regard to case, but size, style and scale must be identical,
// because each of them changes the measured widths.
bool TCachedFontWidth::Matches(const TZvFont &font, int scale) const {
    return StrToLowerInvariant(FontName) == StrToLowerInvariant(font.Name) && FontSize == font.Size20 &&
           FontStyle == font.Style && Scale == scale;
}

double CharWidth(IRowColSize &rcs, bool scaled) {
    double m = scaled ? rcs.ScreenScale() / 100.0 : 1.0;
    TZvFont font = rcs.DefaultFont();
    // The usual default fonts are answered without measuring.
    if (m == 1 && font.Style == 0) {
        if (NameIs(font.Name, u"ARIAL") && font.Size20 == 200)
            return 7;
        if (NameIs(font.Name, u"CALIBRI")) {
            if (font.Size20 == 180 || font.Size20 == 220)
                return 7;
            if (font.Size20 == 240)
                return 8;
        }
    }
    // Without a GUI application the width falls back to 7 pixels times the scale, for example 10.5
    // at 150 percent, so column widths can still be computed. SpaceCharWidth has no such fallback
    // and raises unless a matching measurement is cached.
    if (!CanMeasure())
        return 7 * m;
    TCachedFontWidth widths = CachedOrMeasured(rcs, font);
    return scaled ? widths.ZeroWidthScaled : widths.ZeroWidth;
}

double SpaceCharWidth(IRowColSize &rcs) {
    return CachedOrMeasured(rcs, rcs.DefaultFont()).SpaceWidth;
}

// Gives the column width units per pixel: with a 7 pixel "0" it is 256 / 7, about 36.57, so a
// width of 2340 comes to about 64 pixels. Showing formulas halves the divisor, which doubles the
// columns.
double ColMult(IRowColSize &rcs) {
    return (rcs.ShowFormulas() ? 0.5 : 1.0) * 256 / CharWidth(rcs, false);
}

double ColMultDisplay(IRowColSize &rcs) {
    return (rcs.ShowFormulas() ? 0.5 : 1.0) * 33.358 * 7 / CharWidth(rcs, false) * rcs.WidthCorrection();
}

double RowMultDisplay(IRowColSize &rcs) {
    return rcs.HeightCorrection() * 14.83;
}

double RowHeightPx(IRowColSize &rcs, int row) {
    // Heights are in twips, 1440 to the inch, so at 96 dpi one pixel is 15 of them: 255 twips make
    // 17 pixels.
    return ChosenRowHeight(rcs, row) / 15;
}
double RowHeightTwips(IRowColSize &rcs, int row) {
    return ChosenRowHeight(rcs, row);
}
double ColWidthPx(IRowColSize &rcs, int col) {
    return ChosenColWidth(rcs, col) / ColMult(rcs);
}

double RowHeightDisplay(IRowColSize &rcs, int row) {
    return ChosenRowHeight(rcs, row) / (RowMultDisplay(rcs) * 100 / 72);
}

double ColWidthDisplay(IRowColSize &rcs, int col) {
    return ChosenColWidth(rcs, col) / (ColMultDisplay(rcs) * 100 / 72);
}

int CharsToColWidth(int characters) {
    // The widths for 8 and 10 characters are fixed because the formula would miss them: for 8 it
    // gives 8.43 * 256 * 1.09, rounded to 2352. ColWidthToChars maps both back, so change the two
    // methods together.
    if (characters == 8)
        return 2340;
    if (characters == 10)
        return 2925;
    return RoundInt((characters + 0.43) * 256 * 1.09);
}

int ColWidthToChars(int width) {
    if (width == 2340)
        return 8;
    if (width == 2925)
        return 10;
    return RoundInt(width / 256.0 / 1.09 - 0.43);
}

bool CanMeasureScreenFonts() {
    return CanMeasure();
}

int DefaultRowHeightOf(const TZvFont &font) {
    static constexpr int small[] = {105, 105, 105, 120, 135, 165, 165, 180, 180};
    // Sizes below 8 points come from the table by rounded point size and need no measuring. Index
    // 8 is still reachable, as 155 / 20 = 7.75 rounds up to 8, and the clamp covers zero or
    // negative sizes.
    if (font.Size20 < 160)
        return small[std::clamp(RoundInt(font.Size20 / 20.0), 0, 8)];
    if ((NameIs(font.Name, u"ARIAL") || NameIs(font.Name, u"TIMES NEW ROMAN")) && font.Size20 == 200 && font.Style == 0)
        return 255;
    QFont screen = CreateScreenFont(font.Name, font.Style & 3, font.Size20 / 20.0);
    if (!CanMeasure())
        RaiseNoMeasuring();
    QImage device;
    return static_cast<int>(MetricsAt(screen, 75, device).lineSpacing() * 20.87 + 5);
}

QFont CreateScreenFont(std::u16string_view name, int styleBits, double sizePoints) {
    // Column widths count in the workbook font's widths: where that font is missing, one with
    // the same widths measures and draws in its place.
    static const bool substituted = [] {
        // Qt keeps substitutions for the whole application and consults them only when the named
        // family is missing, so the static registers them once, on the first call.
        QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
        QFont::insertSubstitution(QStringLiteral("Cambria"), QStringLiteral("Caladea"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    (void)substituted;
    // The length is passed explicitly because a string view need not end in a zero.
    QFont font(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
    font.setBold(styleBits & 1);
    font.setItalic(styleBits & 2);
    // Qt requires a point size above zero, so a missing or negative size becomes 10 points.
    font.setPointSizeF(sizePoints > 0 ? sizePoints : 10);
    // Letter by letter, without ligatures: a PDF reader cannot turn a ligature's glyph back into
    // its letters ("Mutter" would be found as "Mu er"). Scripts that need shaping keep it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

int ScreenFontStyleOf(const TZvFont &font) {
    return font.Style & 3;
}

TScreenFontDecoration ScreenFontDecorationOf(const TZvFont &font) {
    TScreenFontDecoration d;
    // Kinds 3 and 4 fold into single and double underline, and other values mean none, so
    // FontFromScreenFont cannot restore them.
    d.Underline = font.Underline == 1 || font.Underline == 3 ? 1 : (font.Underline == 2 || font.Underline == 4 ? 2 : 0);
    d.StrikeOut = font.Style & 4;
    return d;
}

TZvFont FontFromScreenFont(const QFont &screen, const TExcelColor &color, const TScreenFontDecoration &decoration,
                           double scale) {
    TZvFont font;
    QString family = screen.family();
    font.Name = std::u16string(reinterpret_cast<const char16_t *>(family.utf16()), family.size());
    // The size goes back to twentieths of a point, so 11 points at scale 1 gives 220. The screen
    // font must carry a point size, since Qt reports -1 for one set in pixels.
    font.Size20 = RoundInt(screen.pointSizeF() * 20 * scale);
    // Rebuilds the same bits that CreateScreenFont and ScreenFontDecorationOf read: 1 for bold, 2
    // for italic, 4 for strikeout.
    font.Style = static_cast<std::uint16_t>((screen.bold() ? 1 : 0) | (screen.italic() ? 2 : 0) |
                                            (decoration.StrikeOut ? 4 : 0));
    font.Underline = decoration.Underline == 1 || decoration.Underline == 2 ? decoration.Underline : 0;
    font.Color = color;
    return font;
}

} // namespace sheet
