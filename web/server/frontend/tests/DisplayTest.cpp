// The segment display: its layout against the integer formulas, which segments a text lights,
// the property rules, and the picture it paints offscreen (saved as PNG beside the build and
// probed at segment centres).
#include "web/server/frontend/Display.h"
#include "web/server/frontend/DisplayFonts.h"

#include "platform/ui/Color.h"
#include "testing/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage Paint(TDisplay &display) {
    QImage image(display.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Without the window background, so that the unpainted border stays white.
    display.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void Save(const QImage &image, const std::string &name) {
    static const TTempFolder pictures;
    image.save(QString::fromStdString(pictures.File(name + ".png")));
}

// Centre of a shape's bounding box, in the control's coordinates.
TPoint Centre(const TDisplayShape &shape) {
    int left = shape.Points[0].X, right = left, top = shape.Points[0].Y, bottom = top;
    for (const TPoint &p : shape.Points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    return {(left + right) / 2, (top + bottom) / 2};
}

// The picture is the bitmap copied at (1, 1): a shape's point p lands at p + (1, 1).
TColor PixelAt(const QImage &image, TPoint p) {
    return FromQColor(image.pixelColor(p.X + 1, p.Y + 1));
}

} // namespace

TEST(SegmentDisplay, StartsWithItsDocumentedValues) {
    TDisplay d;
    EXPECT_EQ(d.width(), 120);
    EXPECT_EQ(d.height(), 200);
    EXPECT_EQ(d.OnColor(), clRed);
    EXPECT_EQ(d.OffColor(), clGray);
    EXPECT_EQ(d.BackColor(), clBlack);
    EXPECT_EQ(d.SegWidth(), 15);
    EXPECT_EQ(d.Margin(), 10);
    EXPECT_EQ(d.Margin2(), 2);
    EXPECT_EQ(d.DispNum(), 1);
    EXPECT_EQ(d.DigitStyle(), ds7Seg);
    EXPECT_EQ(d.Digit(), "");
}

TEST(SegmentDisplay, SevenSegmentLayoutFollowsTheCellFormulas) {
    TDisplay d;
    d.resize(250, 100);
    d.SetDispNum(2);
    d.SetSegWidth(10);
    d.SetMargin(4);
    d.SetMargin2(6);
    // b = (250 - 6) / 2 = 122; h = 5; Lh = 122 - 8 - 10 - 2 = 102; Lv = 50 - 10 - 5 - 4 - 2 = 29.
    EXPECT_EQ(d.CellWidth(), 122);
    std::vector<TDisplayShape> first = d.Shapes(1), second = d.Shapes(2);
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first[0].Points, (std::vector<TPoint>{{9, 9}, {14, 4}, {106, 4}, {111, 9}, {106, 14}, {14, 14}}));
    EXPECT_EQ(first[1].Points[1], (TPoint{14, 44}));  // middle: y = H/2 - h - 1
    EXPECT_EQ(first[2].Points[1], (TPoint{14, 84}));  // bottom: y = H - M - S - 2
    EXPECT_EQ(first[4].Points[1], (TPoint{111, 14})); // upper right: x = b - M - S - 2, y = M + S
    EXPECT_EQ(first[6].Points[4], (TPoint{111, 84})); // lower right ends Lv below y = H/2 + h
    // The second position is the first shifted by b + Margin2.
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t k = 0; k < first[i].Points.size(); ++k)
            EXPECT_EQ(second[i].Points[k].X, first[i].Points[k].X + 128);
}

TEST(SegmentDisplay, SixteenSegmentAndDotLayouts) {
    TDisplay d;
    d.SetDigitStyle(ds16Seg);
    std::vector<TDisplayShape> shapes = d.Shapes(1);
    ASSERT_EQ(shapes.size(), 16u);
    // W 120, H 200, S 15, M 10, h 7, c 60: the upper right diagonal rises from (c+S, H/2-S).
    EXPECT_EQ(shapes[5].Points[0], (TPoint{75, 85}));
    EXPECT_EQ(shapes[5].Points[3], (TPoint{88, 32}));
    EXPECT_EQ(shapes[15].Points[1], (TPoint{82, 173}));

    d.SetDigitStyle(ds5x7Bulb);
    d.resize(100, 140);
    d.SetSegWidth(10);
    d.SetMargin(5);
    shapes = d.Shapes(1);
    ASSERT_EQ(shapes.size(), 35u);
    // gx = (100 - 10 - 50 - 5) / 4 = 8, gy = (140 - 10 - 70 - 5) / 6 = 9.
    EXPECT_EQ(shapes[0].Points, (std::vector<TPoint>{{5, 5}, {15, 15}}));
    EXPECT_EQ(shapes[34].Points, (std::vector<TPoint>{{77, 119}, {87, 129}}));
}

TEST(SegmentDisplay, GlyphsLightTheirSegments) {
    EXPECT_EQ(SevenSegmentGlyph('0'), 0x7D);
    EXPECT_EQ(SevenSegmentGlyph('f'), 0x2B);
    for (unsigned char c : {' ', '/', '\0', 'G', '-'})
        EXPECT_EQ(SevenSegmentGlyph(c), 0x02) << int(c);
    EXPECT_EQ(SixteenSegmentGlyph('0'), 0x4A15);
    EXPECT_EQ(SixteenSegmentGlyph('8'), 0x4A95);
    EXPECT_EQ(SixteenSegmentGlyph('1'), 0x0810);
    EXPECT_EQ(SixteenSegmentGlyph('A'), 0x23C7);
    EXPECT_EQ(SixteenSegmentGlyph('-'), 0x0180);
    EXPECT_EQ(SixteenSegmentGlyph('/'), 0x0420);
    EXPECT_EQ(SixteenSegmentGlyph(' '), 0);
    EXPECT_EQ(SixteenSegmentGlyph(5), 0x0180);
    EXPECT_EQ(DotGlyph('0'), (std::array<uint8_t, 7>{0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}));
    EXPECT_EQ(DotGlyph('1'), (std::array<uint8_t, 7>{0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}));
    EXPECT_EQ(DotGlyph('A'), (std::array<uint8_t, 7>{0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}));
    EXPECT_EQ(DotGlyph('-'), (std::array<uint8_t, 7>{0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}));
    EXPECT_EQ(DotGlyph(' '), (std::array<uint8_t, 7>{}));
    // Codes past the table show as code 0.
    EXPECT_EQ(SixteenSegmentGlyph(200), SixteenSegmentGlyph(0));
    EXPECT_EQ(DotGlyph(200), DotGlyph(0));
}

TEST(SegmentDisplay, PositionsTakeTheirCharacterOrCodeZero) {
    TDisplay d;
    d.SetDispNum(3);
    d.SetDigit("8");
    EXPECT_TRUE(d.Lit(1, 1)); // the middle bar of 8
    EXPECT_TRUE(d.Lit(1, 0));
    EXPECT_TRUE(d.Lit(2, 1)); // code 0 is a dash
    EXPECT_FALSE(d.Lit(2, 0));
    d.SetDigit("12345");
    EXPECT_TRUE(d.Lit(3, 0)); // '3' lights the top; '4' and '5' are not drawn

    d.SetDispNum(0);
    EXPECT_EQ(d.DispNum(), 3);
    d.SetDispNum(-2);
    EXPECT_EQ(d.DispNum(), 3);
    d.SetDispNum(1); // one position is the least
    EXPECT_EQ(d.DispNum(), 1);
}

TEST(SegmentDisplay, ResizingRecomputesTheLayoutAtTheNextPaint) {
    TDisplay d;
    EXPECT_EQ(d.CellWidth(), 120);
    d.resize(60, 100);
    EXPECT_EQ(d.CellWidth(), 120);
    Paint(d);
    EXPECT_EQ(d.CellWidth(), 60);
}

TEST(SegmentDisplay, PaintsLitAndUnlitSegmentsOffscreen) {
    TDisplay d;
    d.resize(7 * 40 + 6 * 4, 80);
    d.SetDispNum(7);
    d.SetSegWidth(6);
    d.SetMargin(4);
    d.SetMargin2(4);
    d.SetOnColor(clLime);
    d.SetOffColor(4210752);
    d.SetDigit("123/456");
    QImage image = Paint(d);
    Save(image, "Display-7seg");
    // Around the picture: the one-pixel border is not painted; inside: the background.
    EXPECT_EQ(FromQColor(image.pixelColor(0, 0)), clWhite);
    EXPECT_EQ(FromQColor(image.pixelColor(2, 2)), clBlack);
    // The slash shows as a dash: middle bar lit, top bar not.
    std::vector<TDisplayShape> slash = d.Shapes(4);
    EXPECT_EQ(PixelAt(image, Centre(slash[1])), clLime);
    EXPECT_EQ(PixelAt(image, Centre(slash[0])), 4210752);
    // '1' lights the right bars and not the left ones.
    std::vector<TDisplayShape> one = d.Shapes(1);
    EXPECT_EQ(PixelAt(image, Centre(one[4])), clLime);
    EXPECT_EQ(PixelAt(image, Centre(one[3])), 4210752);
}

TEST(SegmentDisplay, PaintsTheSixteenSegmentAndDotStyles) {
    TDisplay d;
    d.resize(4 * 60 + 3 * 4, 100);
    d.SetDispNum(4);
    d.SetSegWidth(6);
    d.SetMargin(4);
    d.SetMargin2(4);
    d.SetDigitStyle(ds16Seg);
    d.SetDigit("A1/8");
    QImage sixteen = Paint(d);
    Save(sixteen, "Display-16seg");
    std::vector<TDisplayShape> a = d.Shapes(1);
    EXPECT_EQ(PixelAt(sixteen, Centre(a[7])), clRed);   // A's middle
    EXPECT_EQ(PixelAt(sixteen, Centre(a[14])), clGray); // A has no bottom

    d.SetDigitStyle(ds5x7Dot);
    d.SetSegWidth(8);
    d.SetDigit("Kv-1");
    QImage dots = Paint(d);
    Save(dots, "Display-5x7");
    std::vector<TDisplayShape> k = d.Shapes(1);
    EXPECT_EQ(PixelAt(dots, Centre(k[0])), clRed);  // K: row 0, column 0
    EXPECT_EQ(PixelAt(dots, Centre(k[2])), clGray); // row 0, column 2

    d.SetDigitStyle(ds5x7Bulb);
    Save(Paint(d), "Display-5x7bulb");
}
