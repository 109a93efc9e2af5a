// Canvas drawing checked pixel by pixel: the Windows edge rules, the colour convention,
// raster modes, clipping, text placement and the logical units of the printed page.
#include "UiTestMain.h"

#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <climits>
#include <vector>

namespace {

// Relies on a new TBitmap being white; nothing is filled here. The tests count and bound whatever
// differs from that white.
TBitmap White(int w, int h) {
    TBitmap bmp(w, h);
    return bmp;
}

} // namespace

// Right 20 and bottom 15 are exclusive, so the outline runs through columns 10 and 19 and rows 10
// and 14. The count of 10 * 5 also catches stray pixels that the single checks would miss.
TEST(Canvas, RectangleCoversLeftTopButNotRightBottom) {
    TBitmap bmp = White(40, 30);
    TCanvas &c = bmp.Canvas();
    c.Pen.Color = clRed;
    c.Brush.Color = clBlue;
    c.Rectangle(10, 10, 20, 15);
    EXPECT_EQ(c.Pixel(10, 10), clRed);
    EXPECT_EQ(c.Pixel(19, 10), clRed);
    EXPECT_EQ(c.Pixel(10, 14), clRed);
    EXPECT_EQ(c.Pixel(19, 14), clRed);
    EXPECT_EQ(c.Pixel(20, 14), clWhite);
    EXPECT_EQ(c.Pixel(19, 15), clWhite);
    EXPECT_EQ(c.Pixel(9, 10), clWhite);
    EXPECT_EQ(c.Pixel(11, 11), clBlue);
    EXPECT_EQ(c.Pixel(18, 13), clBlue);
    EXPECT_EQ(CountOther(bmp, {0, 0, 40, 30}, clWhite), 10 * 5);

    // Without a pen the fill ends one pixel earlier.
    c.Pen.Style = psClear;
    c.Rectangle(25, 20, 30, 25);
    // The second rectangle fills 25..28 by 20..23, so the ink of both ends at 29 and 24 instead of
    // 30 and 25.
    EXPECT_EQ(InkBounds(bmp, clWhite), Rect(10, 10, 29, 24));
    EXPECT_EQ(c.Pixel(28, 23), clBlue);
    EXPECT_EQ(c.Pixel(29, 23), clWhite);
}

TEST(Canvas, RectangleOnePixelWideIsItsOutline) {
    struct Case {
        TRect r;
        int pixels;
    } cases[] = {
        {Rect(5, 5, 6, 6), 1},   // the smallest square marker
        {Rect(5, 5, 6, 12), 7},  // one pixel wide
        {Rect(5, 5, 15, 6), 10}, // one pixel high
        {Rect(5, 5, 7, 7), 4},   // two by two: outline only
        {Rect(5, 5, 5, 9), 0},   // no width
    };
    // The pixel count is simply width times height in these cases, as none has an inside left for
    // the brush. The empty one must draw nothing, so it has no bounds to compare.
    for (const Case &k : cases) {
        TBitmap bmp = White(20, 20);
        TCanvas &c = bmp.Canvas();
        c.Pen.Color = clRed;
        c.Brush.Color = clBlue;
        c.Rectangle(k.r.Left, k.r.Top, k.r.Right, k.r.Bottom);
        EXPECT_EQ(CountOther(bmp, {0, 0, 20, 20}, clWhite), k.pixels) << k.r.Right << "," << k.r.Bottom;
        if (k.pixels)
            EXPECT_EQ(InkBounds(bmp, clWhite), k.r) << k.r.Right << "," << k.r.Bottom;
    }
}

TEST(Canvas, LineToLeavesOutTheEndPixel) {
    TBitmap bmp = White(30, 30);
    TCanvas &c = bmp.Canvas();
    c.Pen.Color = clBlack;
    c.MoveTo(2, 2);
    c.LineTo(10, 2);
    EXPECT_EQ(c.Pixel(2, 2), clBlack);
    EXPECT_EQ(c.Pixel(9, 2), clBlack);
    EXPECT_EQ(c.Pixel(10, 2), clWhite);
    // The pen position does move to the end point, though its pixel is not drawn. That is why the
    // next line from there supplies the corner.
    EXPECT_EQ(c.PenPos, Point(10, 2));
    // Continuing draws the corner pixel exactly once.
    c.LineTo(10, 8);
    EXPECT_EQ(c.Pixel(10, 2), clBlack);
    EXPECT_EQ(c.Pixel(10, 7), clBlack);
    EXPECT_EQ(c.Pixel(10, 8), clWhite);
    c.MoveTo(3, 10);
    // The same rule on a diagonal: from (3, 10) to (9, 16) the last pixel is (8, 15).
    c.LineTo(9, 16); // diagonal
    EXPECT_EQ(c.Pixel(3, 10), clBlack);
    EXPECT_EQ(c.Pixel(8, 15), clBlack);
    EXPECT_EQ(c.Pixel(9, 16), clWhite);
    // Counted first, so that the two calls below must add one pixel between them: the line to its
    // own start adds none, the one to (21, 20) just its start.
    int before = CountOther(bmp, {0, 0, 30, 30}, clWhite);
    c.MoveTo(20, 20);
    c.LineTo(20, 20); // nothing
    c.LineTo(21, 20); // a single pixel
    EXPECT_EQ(CountOther(bmp, {0, 0, 30, 30}, clWhite), before + 1);
    EXPECT_EQ(c.Pixel(20, 20), clBlack);
}

TEST(Canvas, PolylineJoinsAndKeepsPenPos) {
    TBitmap bmp = White(20, 20);
    TCanvas &c = bmp.Canvas();
    c.MoveTo(1, 1);
    c.Polyline({{2, 2}, {12, 2}, {12, 12}});
    EXPECT_EQ(c.PenPos, Point(1, 1));
    EXPECT_EQ(c.Pixel(12, 2), clBlack);
    EXPECT_EQ(c.Pixel(12, 11), clBlack);
    EXPECT_EQ(c.Pixel(12, 12), clWhite);
    // Ten pixels across (x 2..11) and ten down (y 2..11), with the corner (12, 2) belonging to the
    // second run and the end point left out.
    EXPECT_EQ(CountOther(bmp, {0, 0, 20, 20}, clWhite), 20);
    // Inverting twice restores every pixel, corners included.
    QImage before = bmp.Image().copy();
    // pmNot ignores the pen's colour and is its own inverse, so a second pass over the same points
    // must give back the copied image.
    c.Pen.Mode = pmNot;
    c.Polyline({{1, 15}, {8, 15}, {8, 5}, {15, 18}});
    EXPECT_NE(bmp.Image(), before);
    c.Polyline({{1, 15}, {8, 15}, {8, 5}, {15, 18}});
    EXPECT_EQ(bmp.Image(), before);
}

// The canvas keeps the Qt pen and brush it made last: each change of Pen or Brush between
// shapes still shows in the next one, and a shape with fewer points follows one with more.
TEST(Canvas, EachShapeTakesThePenAndBrushInForce) {
    // The changes come in several forms: a colour alone, a width alone, and a whole new pen. Each
    // must reach the next shape.
    TBitmap bmp = White(30, 30);
    TCanvas &c = bmp.Canvas();
    c.Pen.Color = clRed;
    c.Polyline({{2, 2}, {20, 2}, {20, 20}, {2, 20}});
    c.Pen.Color = clBlue;
    // Two points after four: if the old last points were still drawn, blue would cover the red
    // line at x 20, which is checked at (20, 15).
    c.Polyline({{2, 5}, {20, 5}});
    c.Pen.Width = 3;
    c.Polyline({{2, 10}, {20, 10}});
    // A fresh TPen also takes the width back from 3.
    c.Pen = TPen{};
    c.Pen.Color = clLime;
    c.Brush.Color = clRed;
    c.Polygon({{4, 13}, {10, 13}, {10, 18}, {4, 18}});
    c.Brush.Color = clBlue;
    // With a fourth point left over from the polygon before, (4, 18), the fill would reach (12,
    // 17); that pixel must stay white.
    c.Polygon({{12, 13}, {18, 13}, {18, 18}});
    EXPECT_EQ(c.Pixel(10, 2), clRed);
    EXPECT_EQ(c.Pixel(10, 5), clBlue);
    // A pen of width 3 on row 10 covers rows 9 to 11.
    EXPECT_EQ(c.Pixel(10, 9), clBlue);
    EXPECT_EQ(c.Pixel(10, 11), clBlue);
    EXPECT_EQ(c.Pixel(20, 15), clRed);
    EXPECT_EQ(c.Pixel(4, 13), clLime);
    EXPECT_EQ(c.Pixel(7, 15), clRed);
    EXPECT_EQ(c.Pixel(17, 15), clBlue);
    EXPECT_EQ(c.Pixel(12, 17), clWhite); // outside the triangle
}

// A TColor holds red in its lowest byte and blue in the third, so QColor(1, 2, 3) becomes
// 0x030201. System colours are negative and have to pass through ColorToRGB before they can be
// compared with pixels.
TEST(Canvas, ColoursAreBlueGreenRedAndSystemColoursNegative) {
    EXPECT_EQ(RGB(255, 0, 0), 0x0000FF);
    EXPECT_EQ(clRed, 0x0000FF);
    EXPECT_LT(clBtnFace, 0);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(51, 153, 255));
    EXPECT_EQ(ColorToRGB(clTeal), clTeal);
    EXPECT_EQ(ColorToRGB(TColor(clSystemColor | 200)), clBlack); // no such index
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201);
    EXPECT_EQ(FromQColor(ToQColor(clNavy)), clNavy);

    TBitmap bmp = White(10, 10);
    TCanvas &c = bmp.Canvas();
    c.Brush.Color = 0x0000FF;
    c.FillRect({0, 0, 5, 5});
    c.Brush.Color = clBtnShadow;
    c.FillRect({5, 5, 10, 10});
    EXPECT_EQ(QColor(bmp.Image().pixel(1, 1)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(bmp.Image().pixel(7, 7)), QColor(160, 160, 160));
    EXPECT_EQ(c.Pixel(7, 7), ColorToRGB(clBtnShadow));
    // A row holds four bytes a pixel, blue first, so pixel 1 starts at byte 4 and its red is at
    // byte 6.
    const std::uint8_t *row = bmp.ScanLine(1);
    EXPECT_EQ(row[4 + 0], 0);   // blue
    EXPECT_EQ(row[4 + 2], 255); // red
}

TEST(Canvas, RasterModesUndoThemselves) {
    TBitmap bmp = White(30, 30);
    TCanvas &c = bmp.Canvas();
    c.Brush.Color = clGreen;
    c.FillRect({0, 0, 15, 30});
    QImage before = bmp.Image().copy();

    // The zoom band: black brush, not-xor pen, drawn twice.
    c.Pen.Mode = pmNotXor;
    c.Brush.Color = clBlack;
    c.Rectangle(5, 5, 25, 25);
    EXPECT_NE(bmp.Image(), before);
    EXPECT_EQ(c.Pixel(10, 10), ColorToRGB(clGreen) ^ 0xFFFFFF); // not (black xor green)
    // An outline pixel must be inverted once. If brush and pen both touched it, it would be green
    // again after the first drawing.
    EXPECT_EQ(c.Pixel(5, 5), ColorToRGB(clGreen) ^ 0xFFFFFF);
    EXPECT_EQ(c.Pixel(20, 20), clBlack); // not (black xor white)
    c.Rectangle(5, 5, 25, 25);
    EXPECT_EQ(bmp.Image(), before);

    c.Pen.Mode = pmNot; // the cross-hair
    c.MoveTo(0, 12);
    c.LineTo(30, 12);
    EXPECT_EQ(c.Pixel(20, 12), clBlack);
    EXPECT_EQ(c.Pixel(3, 12), ColorToRGB(clGreen) ^ 0xFFFFFF);
    // The first line left the pen position at (30, 12), so the second pass has to go back to the
    // start.
    c.MoveTo(0, 12);
    c.LineTo(30, 12);
    EXPECT_EQ(bmp.Image(), before);

    c.DrawFocusRect({2, 2, 20, 20});
    EXPECT_NE(bmp.Image(), before);
    c.DrawFocusRect({2, 2, 20, 20});
    EXPECT_EQ(bmp.Image(), before);
}

TEST(Canvas, DashedPensUseOnePixelPatterns) {
    TBitmap bmp = White(40, 6);
    TCanvas &c = bmp.Canvas();
    // The pattern is three pixels on and three off, counted from the start of the line.
    c.Pen.Style = psDot;
    c.MoveTo(0, 1);
    c.LineTo(40, 1);
    std::string dots;
    for (int x = 0; x < 12; ++x)
        dots += c.Pixel(x, 1) == clBlack ? 'x' : '.';
    EXPECT_EQ(dots, "xxx...xxx...");
    // Wider than one pixel a dashed pen draws solid.
    c.Pen.Width = 2;
    c.MoveTo(0, 4);
    c.LineTo(40, 4);
    // Columns 4 and 10 lie in gaps of the one-pixel pattern, so black there shows that the wide
    // line has none.
    EXPECT_EQ(c.Pixel(4, 4), clBlack);
    EXPECT_EQ(c.Pixel(10, 4), clBlack);
}

TEST(Canvas, SegmentsDrawEachPairAsItsOwnPolyline) {
    // Crossing and touching pairs, a pair of one point, under solid, dashed and xor pens: the
    // pairs overlap, so a raster mode shows whether each was its own line.
    const std::vector<TPoint> ends = {{1, 1}, {20, 9}, {20, 9}, {3, 17},  {5, 5},  {5, 5},
                                      {0, 9}, {24, 9}, {12, 0}, {12, 19}, {2, 18}, {22, 2}};
    for (TPenStyle style : {psSolid, psDot})
        for (TPenMode mode : {pmCopy, pmXor}) {
            // Separate polylines on one bitmap are the reference for the single Segments call on
            // the other, and the whole images are compared. Under psDot this also shows that the
            // pattern starts anew for each pair.
            TBitmap one = White(25, 20), pairs = White(25, 20);
            for (TBitmap *b : {&one, &pairs}) {
                b->Canvas().Pen.Color = clRed;
                b->Canvas().Pen.Style = style;
                b->Canvas().Pen.Mode = mode;
            }
            for (size_t i = 0; i < ends.size(); i += 2)
                one.Canvas().Polyline({ends[i], ends[i + 1]});
            pairs.Canvas().Segments(ends);
            EXPECT_EQ(pairs.Image(), one.Image()) << "style " << style << " mode " << mode;
        }
}

// The red fill asks for the whole bitmap, so its bounds show the clip alone. After RemoveClip,
// ClipRect answers the full bitmap.
TEST(Canvas, ClipLimitsDrawingUntilRemoved) {
    TBitmap bmp = White(20, 20);
    TCanvas &c = bmp.Canvas();
    c.SetClipRect({5, 5, 10, 10});
    EXPECT_EQ(c.ClipRect(), Rect(5, 5, 10, 10));
    c.Brush.Color = clRed;
    c.FillRect({0, 0, 20, 20});
    EXPECT_EQ(InkBounds(bmp, clWhite), Rect(5, 5, 10, 10));
    c.RemoveClip();
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 20, 20));
    c.FillRect({15, 15, 20, 20});
    EXPECT_EQ(c.Pixel(17, 17), clRed);
}

// The first four numbers are the bounding box, the last four two points that give the start and
// end directions from the centre (20, 20): (40, 20) is 3 o'clock, (20, 0) is 12 o'clock.
TEST(Canvas, PieAndArcFollowTheRadialPoints) {
    TBitmap bmp = White(41, 41);
    TCanvas &c = bmp.Canvas();
    c.Brush.Color = clRed;
    c.Pen.Color = clRed;
    // Counter-clockwise from 3 o'clock to 12 o'clock: the upper right quarter.
    c.Pie(0, 0, 41, 41, 40, 20, 20, 0);
    EXPECT_EQ(c.Pixel(30, 10), clRed);
    EXPECT_EQ(c.Pixel(10, 10), clWhite);
    EXPECT_EQ(c.Pixel(10, 30), clWhite);
    EXPECT_EQ(c.Pixel(30, 30), clWhite);
    c.Pen.Color = clBlue;
    c.Arc(0, 0, 41, 41, 0, 20, 20, 40); // 9 o'clock to 6 o'clock: the lower left quarter
    // Starts inside out, so the first blue pixel found sets all four sides.
    TRect blue{41, 41, 0, 0};
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            if (c.Pixel(x, y) == clBlue)
                blue = {std::min(blue.Left, x), std::min(blue.Top, y), std::max(blue.Right, x + 1),
                        std::max(blue.Bottom, y + 1)};
    // The limits leave a pixel or two for how the curve is rounded.
    EXPECT_LE(blue.Left, 1);
    EXPECT_GE(blue.Top, 18);
    EXPECT_LE(blue.Right, 22);
    EXPECT_GE(blue.Bottom, 39);
}

// With a solid brush the whole text cell is painted in the brush colour before the glyphs, with
// bsClear just the glyphs. The pen position moves right by the text's width and keeps its row.
TEST(Canvas, TextOutPlacesTopLeftAndPaintsBackgroundOnlyWhenOpaque) {
    TBitmap bmp = White(200, 60);
    TCanvas &c = bmp.Canvas();
    c.Font.Color = clBlack;
    c.Brush.Color = clYellow;
    c.TextOut(10, 5, "Hg");
    TSize extent = c.TextExtent("Hg");
    EXPECT_EQ(c.PenPos, Point(10 + extent.cx, 5));
    EXPECT_EQ(c.Pixel(10, 5), clYellow); // opaque: the cell is filled
    EXPECT_EQ(c.Pixel(10 + extent.cx - 1, 5 + extent.cy - 1), clYellow);
    EXPECT_EQ(c.Pixel(10 + extent.cx + 1, 5), clWhite);

    c.Brush.Style = bsClear; // transparent from now on
    c.TextOut(10, 30, "Hg");
    int yellow = 0;
    // Starts at row 28 to stay clear of the yellow cell drawn from row 5, which must therefore end
    // above it.
    for (int y = 28; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            yellow += c.Pixel(x, y) == clYellow;
    EXPECT_EQ(yellow, 0);
    // Proves that the second text was drawn at all; the absence of yellow alone would also hold
    // for an empty area.
    EXPECT_GT(CountOther(bmp, {10, 30, 10 + extent.cx, 30 + extent.cy}, clWhite), 10);

    // SetBkMode after the brush wins until the brush style changes again.
    c.Brush.Style = bsSolid;
    c.SetBkMode(bkTransparent);
    EXPECT_EQ(c.BkMode(), bkTransparent);
    c.TextOut(100, 5, "x");
    EXPECT_EQ(c.BkMode(), bkTransparent);
    c.Brush.Style = bsClear;
    c.TextOut(100, 5, "x");
    // Solid again after a text was drawn with a clear brush: the mode set through SetBkMode no
    // longer holds and the background is opaque.
    c.Brush.Style = bsSolid;
    EXPECT_EQ(c.BkMode(), bkOpaque);
}

TEST(Canvas, JapaneseTextHasSensibleMetricsAndInk) {
    TBitmap bmp = White(300, 80);
    TCanvas &c = bmp.Canvas();
    c.Font.Name = "ＭＳ ゴシック"; // fixed pitch: a full-width character is two half-width ones
    c.Font.Height = -16;
    int wide = c.TextWidth("日本語");
    // A height of -16 gives full-width characters of 16 pixels, so three take 48. Half-width ones
    // take 8, so "abcd" equals two full-width characters.
    EXPECT_EQ(wide, 3 * 16);
    EXPECT_EQ(c.TextWidth("日本"), c.TextWidth("abcd"));
    EXPECT_GE(c.TextHeight("日本"), 16);
    EXPECT_LE(c.TextHeight("日本"), 20);

    c.Font.Name = "ＭＳ Ｐゴシック";
    // Without a background the ink bounds are those of the glyphs alone.
    c.Brush.Style = bsClear;
    c.TextOut(20, 20, "パスワード");
    TRect ink = InkBounds(bmp, clWhite);
    EXPECT_GE(ink.Left, 20);
    EXPECT_LE(ink.Right, 20 + c.TextWidth("パスワード") + 1);
    // This font is proportional, so the width has just a lower limit: five characters must cover
    // more than 48 pixels.
    EXPECT_GT(ink.Width(), 4 * 12);
    EXPECT_GE(ink.Top, 20);
    EXPECT_LE(ink.Bottom, 20 + c.TextHeight("パ"));
    EXPECT_GT(CountOther(bmp, ink, clWhite), 100);
}

// The names come in full-width and half-width spelling and in lower case. The test needs the IPA
// and DejaVu fonts installed, because QFontInfo reports the family really used and not the one
// asked for.
TEST(Canvas, FontsMapToInstalledFamilies) {
    struct {
        const char *Name;
        const char *Family;
    } cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},    {"MS Gothic", "IPAGothic"},     {"ＭＳ 明朝", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS UI Gothic", "IPAPGothic"}, {"meiryo", "IPAPGothic"},
        {"Arial", "DejaVu Sans"},          {"Tahoma", "DejaVu Sans"},      {"Courier New", "DejaVu Sans Mono"},
    };
    for (auto &k : cases) {
        EXPECT_EQ(MapFontFamily(k.Name), k.Family) << k.Name;
        TFont font;
        font.Name = k.Name;
        EXPECT_EQ(QFontInfo(ToQFont(font)).family().toStdString(), k.Family) << k.Name;
    }
    TFont font;
    font.SetSize(9);
    // 9 points at 96 pixels per inch are 9 * 96 / 72 = 12 pixels. The height is stored negative,
    // which marks it as the character height without the extra room of the cell.
    EXPECT_EQ(font.Height, -12);
    EXPECT_EQ(font.Size(), 9);
    font.PixelsPerInch = 254; // the printed page's 0.1 mm
    font.SetSize(10);
    // 10 * 254 / 72 is 35.3, rounded to 35. The resolution has to be set before SetSize, which
    // uses it for the conversion.
    EXPECT_EQ(font.Height, -35);
    font.Height = 20; // a positive height is the cell height
    EXPECT_NEAR(QFontMetricsF(ToQFont(font)).height(), 20, 1.5);
}

TEST(Canvas, SizesAndHeightsBeyondAnyFontStayDefined) {
    TFont font;
    // 1610612736 * 96 / 72 is 2147483648, one more than an int holds. The height is the negated
    // result, so the -1 for overflow becomes 1, and Size turns that back into -1.
    for (int points : {INT_MAX, INT_MIN, 1610612736, -1610612736}) {
        font.SetSize(points); // the result does not fit: MulDiv answers -1
        EXPECT_EQ(font.Height, 1) << points;
        EXPECT_EQ(font.Size(), -1) << points;
    }
    font.SetSize(1 << 20); // fits
    // 1048576 * 96 / 72 is 1398101.3, rounded down.
    EXPECT_EQ(font.Height, -1398101);
    struct {
        int Height, Pixels;
    } cases[] = {{INT_MIN, MaxFontPixels}, {-INT_MAX, MaxFontPixels}, {INT_MAX, MaxFontPixels}, {-12, 12}, {0, 12}};
    for (auto &k : cases) {
        font.Height = k.Height;
        EXPECT_EQ(ToQFont(font).pixelSize(), k.Pixels) << k.Height;
    }
}

TEST(Canvas, RotatedTextRunsUpwards) {
    TBitmap bmp = White(80, 200);
    TCanvas &c = bmp.Canvas();
    c.Brush.Style = bsClear;
    c.Font.Height = -14;
    // The orientation counts tenths of a degree counter-clockwise, so 900 is a quarter turn. The
    // text then climbs from its start at row 180, which bounds the ink below, and extends to the
    // right of column 30.
    c.Font.Orientation = 900;
    c.TextOut(30, 180, "ABCDEFGH");
    TRect ink = InkBounds(bmp, clWhite);
    EXPECT_GT(ink.Height(), 3 * ink.Width());
    EXPECT_LE(ink.Bottom, 181);
    EXPECT_GE(ink.Left, 29);
}

TEST(Canvas, DrawTextAlignsWrapsAndMeasures) {
    TBitmap bmp = White(200, 100);
    TCanvas &c = bmp.Canvas();
    c.Brush.Style = bsClear;
    TRect box{0, 0, 200, 100};
    c.DrawText("中央", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    TRect ink = InkBounds(bmp, clWhite);
    // The tolerance is there because glyphs do not fill their cell evenly, while the alignment
    // centres the cell.
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 100, 3);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 50, 4);

    // With DT_CALCRECT the rectangle is changed to the size the text needs and nothing is drawn,
    // so a height of 0 is a fine start.
    TRect wide{0, 0, 1000, 0};
    c.DrawText("温度 圧力 流量 電力 水位", wide, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(wide.Width(), c.TextWidth("温度 圧力 流量 電力 水位"));
    // The width of 60 acts as the limit for wrapping; five words of two characters then need at
    // least three lines.
    TRect narrow{0, 0, 60, 0};
    c.DrawText("温度 圧力 流量 電力 水位", narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_LE(narrow.Width(), 60);
    EXPECT_GE(narrow.Height(), 3 * c.TextHeight("温"));

    // "&" marks an accelerator unless DT_NOPREFIX.
    TRect a{0, 0, 1000, 0}, b{0, 0, 1000, 0};
    c.DrawText("&Save", a, DT_CALCRECT | DT_SINGLELINE);
    c.DrawText("&Save", b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The marker takes no room when it is read as a prefix, so just "Save" is measured.
    EXPECT_EQ(a.Width(), c.TextWidth("Save"));
    EXPECT_EQ(b.Width(), c.TextWidth("&Save"));

    TBitmap right = White(100, 30);
    right.Canvas().Brush.Style = bsClear;
    TRect r{0, 0, 90, 30};
    right.Canvas().DrawText("END", r, DT_RIGHT | DT_SINGLELINE);
    TRect rink = InkBounds(right, clWhite);
    EXPECT_LE(rink.Right, 90);
    // The last letter may leave up to 3 pixels of its own side room before the exclusive edge at
    // 90.
    EXPECT_GE(rink.Right, 87);
}

TEST(Canvas, TextRectClipsToItsRectangle) {
    TBitmap bmp = White(200, 40);
    TCanvas &c = bmp.Canvas();
    c.Brush.Color = clAqua;
    c.TextRect({10, 10, 40, 30}, 12, 12, "長いテキストは切られる");
    // Equal bounds say two things: the background fills the whole rectangle, and the text, which
    // is longer than its 30 pixels, leaves nothing outside.
    EXPECT_EQ(InkBounds(bmp, clWhite), Rect(10, 10, 40, 30));
    EXPECT_GT(CountOther(bmp, {10, 10, 40, 30}, clAqua), 20);
}

TEST(Canvas, BitmapsDrawStretchCopyAndKeepTransparency) {
    TBitmap dot = White(4, 4);
    dot.Canvas().SetPixel(1, 1, clRed);
    dot.Transparent = true; // the bottom-left pixel (white) is the transparent colour
    EXPECT_EQ(dot.TransparentColor(), clWhite);

    TBitmap target = White(20, 20);
    TCanvas &c = target.Canvas();
    c.Brush.Color = clBlue;
    c.FillRect({0, 0, 20, 20});
    // The red pixel (1, 1) lands on (6, 6), while the white around it lets the blue through.
    c.Draw(5, 5, dot);
    EXPECT_EQ(c.Pixel(6, 6), clRed);
    EXPECT_EQ(c.Pixel(5, 5), clBlue);

    dot.Transparent = false;
    // Four pixels become eight, so source pixel (1, 1) covers 12..13 both ways. White at (11, 11)
    // and (14, 14) shows that nothing is blended.
    c.StretchDraw({10, 10, 18, 18}, dot); // two pixels per pixel, nearest
    EXPECT_EQ(c.Pixel(12, 12), clRed);
    EXPECT_EQ(c.Pixel(13, 13), clRed);
    EXPECT_EQ(c.Pixel(14, 14), clWhite);
    EXPECT_EQ(c.Pixel(11, 11), clWhite);

    // A copy within the same picture reads the source before writing.
    c.CopyRect({0, 0, 8, 8}, c, {10, 10, 18, 18});
    EXPECT_EQ(c.Pixel(2, 2), clRed);
    EXPECT_EQ(c.Pixel(4, 4), clWhite);
    // This mode inverts the target and does not use the source: red 0x0000FF becomes 0xFFFF00,
    // which is clAqua.
    c.CopyMode = cmDstInvert;
    c.CopyRect({0, 0, 8, 8}, c, {0, 0, 8, 8});
    EXPECT_EQ(c.Pixel(2, 2), clAqua);
}

TEST(Canvas, PrintUnitsScaleThroughTheCallersPainter) {
    // The print family sets its own transform; here one logical unit is two device pixels.
    QImage page(400, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(2, 2);
    TCanvas c(&painter);
    c.Brush.Color = clRed;
    c.Pen.Style = psClear;
    // On a scaled painter the rectangle keeps its full size even without a pen, unlike on a
    // bitmap, where it ends one pixel earlier. Units 10..60 by 10..30 become pixels 20..119 by
    // 20..59, and both edges are probed.
    c.Rectangle(10, 10, 60, 30); // geometric: 100 x 40 device pixels
    c.Font.Height = -30;
    c.Font.Color = clBlue;
    c.Brush.Style = bsClear;
    EXPECT_NEAR(c.TextHeight("Hg"), 30, 3); // logical units, whatever the device
    c.TextOut(10, 100, "Hg");
    // The painter must be finished before the pixels of its image are read.
    painter.end();
    EXPECT_EQ(QColor(page.pixel(20, 20)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(page.pixel(119, 59)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(page.pixel(120, 59)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(page.pixel(119, 60)), QColor(255, 255, 255));
    int blue = 0, minY = 400, maxY = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if (QColor(page.pixel(x, y)).blue() > 200 && QColor(page.pixel(x, y)).red() < 100) {
                ++blue;
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_GT(blue, 100);
    // The text starts at unit 100, which is device row 200.
    EXPECT_GE(minY, 200);
    EXPECT_GT(maxY - minY, 40); // 30 units of text are about 60 device pixels high
}

// The canvas lives in an inner block, so the recording is finished before the picture is played.
// Playback goes to an image the canvas did not know of, so what appears there must come from the
// recorded commands.
TEST(Canvas, RecordsIntoAPictureForLaterPlayback) {
    QPicture picture;
    {
        TCanvas c(&picture);
        c.Brush.Color = clGreen;
        c.Rectangle(0, 0, 50, 20);
        c.Brush.Style = bsClear;
        c.TextOut(5, 25, "帳票");
    }
    QImage page(100, 60, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    picture.play(&painter);
    painter.end();
    EXPECT_EQ(QColor(page.pixel(10, 10)), QColor(0, 128, 0));
    EXPECT_EQ(QColor(page.pixel(0, 10)), QColor(0, 0, 0)); // a one-unit pen on the edge
    EXPECT_EQ(QColor(page.pixel(52, 10)), QColor(255, 255, 255));
    int ink = 0;
    // Looks just below the rectangle, from the point where the text was placed, and counts the
    // dark pixels.
    for (int y = 25; y < 60; ++y)
        for (int x = 5; x < 40; ++x)
            ink += QColor(page.pixel(x, y)).lightness() < 128;
    EXPECT_GT(ink, 30); // the text came through at its size
}
