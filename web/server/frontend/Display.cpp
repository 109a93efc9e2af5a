// The segment display: integer layout of one character cell per style, repeated across the
// positions, drawn into an off-screen bitmap that is then copied inside a one-pixel border.
#include "web/server/frontend/Display.h"

#include "web/server/frontend/DisplayFonts.h"

#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>

namespace {

using TPoints = std::vector<TPoint>;

// A six-cornered bar of length L and thickness S, pointed at both ends, with h, half of S, as the
// slant. The corners run clockwise from the left tip: L = 20, S = 6, h = 3 at the origin gives
// (0,3), (3,0), (17,0), (20,3), (17,6), (3,6).
TPoints HorizontalBar(int x, int y, int L, int S, int h) {
    return {{x, y + h}, {x + h, y}, {x + L - h, y}, {x + L, y + h}, {x + L - h, y + S}, {x + h, y + S}};
}

// The same bar standing up: L is now its height and S its width, with the points at top and
// bottom.
TPoints VerticalBar(int x, int y, int L, int S, int h) {
    return {{x, y + h}, {x + h, y}, {x + S, y + h}, {x + S, y + L - h}, {x + h, y + L}, {x, y + L - h}};
}

// The trapezoids have their long side on the outer edge of the cell and lose S at both ends
// towards the inside. The slants are therefore at 45 degrees and run parallel where two of them
// meet at a corner.
TPoints TopTrapezoid(int x, int y, int L, int S) {
    return {{x, y}, {x + S, y + S}, {x + L - S, y + S}, {x + L, y}};
}

TPoints BottomTrapezoid(int x, int y, int L, int S) {
    return {{x, y + S}, {x + S, y}, {x + L - S, y}, {x + L, y + S}};
}

TPoints LeftTrapezoid(int x, int y, int L, int S) {
    return {{x, y}, {x + S, y + S}, {x + S, y + L - S}, {x, y + L}};
}

TPoints RightTrapezoid(int x, int y, int L, int S) {
    return {{x + S, y}, {x, y + S}, {x, y + L - S}, {x + S, y + L}};
}

// A band from the upper left (x1, y1) to the lower right (x2, y2), its ends cut off h wide and S
// high.
TPoints FallingDiagonal(int x1, int y1, int x2, int y2, int S, int h) {
    return {{x1, y1}, {x1 + h, y1}, {x2, y2 - S}, {x2, y2}, {x2 - h, y2}, {x1, y1 + S}};
}

// The mirror image: (x1, y1) is the lower left end and (x2, y2) the upper right one.
TPoints RisingDiagonal(int x1, int y1, int x2, int y2, int S, int h) {
    return {{x1, y1}, {x1, y1 - S}, {x2 - h, y2}, {x2, y2}, {x2, y2 + S}, {x1 + h, y1}};
}

} // namespace

// The size is set before the layout, which is computed from it.
TDisplay::TDisplay(QWidget *owner) : QWidget(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    resize(120, 200);
    ComputeLayout();
}

// Pass true when a value changes the geometry, false when only text or colours change. Qt merges
// several update calls into one paint, so setting many properties in a row is cheap.
void TDisplay::Changed(bool layout) {
    if (layout)
        ComputeLayout();
    update();
}

void TDisplay::SetDigit(const std::string &value) {
    if (value != FDigit) {
        FDigit = value;
        Changed(false);
    }
}

void TDisplay::SetOnColor(TColor value) {
    if (value != FOnColor) {
        FOnColor = value;
        Changed(false);
    }
}

void TDisplay::SetOffColor(TColor value) {
    if (value != FOffColor) {
        FOffColor = value;
        Changed(false);
    }
}

void TDisplay::SetBackColor(TColor value) {
    if (value != FBackColor) {
        FBackColor = value;
        Changed(false);
    }
}

void TDisplay::SetPenOnColor(TColor value) {
    if (value != FPenOnColor) {
        FPenOnColor = value;
        Changed(false);
    }
}

void TDisplay::SetPenOffColor(TColor value) {
    if (value != FPenOffColor) {
        FPenOffColor = value;
        Changed(false);
    }
}

void TDisplay::SetSegWidth(int value) {
    if (value != FSegWidth) {
        FSegWidth = value;
        Changed(true);
    }
}

void TDisplay::SetMargin(int value) {
    if (value != FMargin) {
        FMargin = value;
        Changed(true);
    }
}

void TDisplay::SetDigitStyle(TDigitStyle value) {
    if (value != FDigitStyle) {
        FDigitStyle = value;
        Changed(true);
    }
}

// Has no test for an equal value, so each call computes the layout and repaints.
void TDisplay::SetMargin2(int value) {
    FMargin2 = value;
    Changed(true);
}

// Values below 1 are ignored, as ComputeLayout divides by this number.
void TDisplay::SetDispNum(int value) {
    if (value >= 1) {
        FDispNum = value;
        Changed(true);
    }
}

// Computes the shapes of the first cell only; Shapes moves them to the other positions. The size
// used is kept so that Shapes can tell when the layout is out of date.
void TDisplay::ComputeLayout() {
    const int W = width(), H = height(), N = FDispNum, S = FSegWidth, M = FMargin, h = S / 2;
    FLayoutWidth = W;
    FLayoutHeight = H;
    // The width of one cell after the gaps are taken off: 120 pixels, 4 positions and gaps of 4
    // give (120 - 12) / 4 = 27. A remainder stays unused at the right.
    const int b = (W - (N - 1) * FMargin2) / N;
    FCellWidth = b;
    FCell.clear();
    auto add = [this](int bit, TPoints points, bool dot = false) { FCell.push_back({bit, dot, std::move(points)}); };
    switch (FDigitStyle) {
    case ds7Seg: {
        // Bits 0 to 2 are the top, middle and bottom bars, 3 and 4 the upper left and right, 5 and
        // 6 the lower ones; SevenSegmentGlyph must use the same order. With b = 40, M = 2, S = 6 a
        // flat bar runs from 5 to 33, the centre lines of the upright bars at 2 and 30.
        const int Lh = b - 2 * M - S - 2, Lv = H / 2 - S - h - M - 2;
        add(0, HorizontalBar(M + h, M, Lh, S, h));
        add(1, HorizontalBar(M + h, H / 2 - h - 1, Lh, S, h));
        add(2, HorizontalBar(M + h, H - M - S - 2, Lh, S, h));
        add(3, VerticalBar(M, M + S, Lv, S, h));
        add(4, VerticalBar(b - M - S - 2, M + S, Lv, S, h));
        add(5, VerticalBar(M, H / 2 + h, Lv, S, h));
        add(6, VerticalBar(b - M - S - 2, H / 2 + h, Lv, S, h));
        break;
    }
    case ds16Seg: {
        // The cell is halved at c, so the top, middle and bottom bars each come in two pieces, and
        // diagonals fill the four quarters. The bit numbers must match SixteenSegmentGlyph.
        const int c = b / 2, Lh = c - M - S, Lv = H / 2 - S - M - 2;
        add(0, TopTrapezoid(M + h, M, Lh, S));
        add(1, TopTrapezoid(c + h, M, Lh, S));
        add(2, LeftTrapezoid(M, M + h, Lv, S));
        add(3, FallingDiagonal(M + S + h, M + S + h, c - S, H / 2 - S, S, h));
        add(4, VerticalBar(c - h, M + h, Lv, S, h));
        add(5, RisingDiagonal(c + S, H / 2 - S, b - M - S - h, M + S + h, S, h));
        add(6, RightTrapezoid(b - M - S, M + h, Lv, S));
        add(7, HorizontalBar(M + h, H / 2 - h, Lh, S, h));
        add(8, HorizontalBar(c + h, H / 2 - h, Lh, S, h));
        add(9, LeftTrapezoid(M, H / 2 + h, Lv, S));
        add(10, RisingDiagonal(M + S + h, H - M - S - h, c - S, H / 2 + S, S, h));
        add(11, VerticalBar(c - h, H / 2 + h, Lv, S, h));
        add(12, FallingDiagonal(c + S, H / 2 + S, b - M - S - h, H - M - S - h, S, h));
        add(13, RightTrapezoid(b - M - S, H / 2 + h, Lv, S));
        add(14, BottomTrapezoid(M + h, H - M - S - 2, Lh, S));
        add(15, BottomTrapezoid(c + h, H - M - S - 2, Lh, S));
        break;
    }
    case ds5x7Dot:
    case ds5x7Bulb: {
        // The room left by five columns and seven rows of dots is shared among the 4 and 6 gaps
        // between them. With b = 50, M = 2, S = 6 the gap is 13 / 4 = 3, so the columns start at
        // 2, 11, 20, 29 and 38.
        const int gx = (b - 2 * M - 5 * S - h) / 4, gy = (H - 2 * M - 7 * S - h) / 6;
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < 5; ++i) {
                // A dot is stored as two opposite corners and not as an outline. Its bit counts
                // row by row from the top left, which Lit takes apart again.
                int x = i * (gx + S) + M, y = j * (gy + S) + M;
                add(j * 5 + i, {{x, y}, {x + S, y + S}}, true);
            }
        break;
    }
    }
}

// Positions count from 1, and one past the end of the text gives code 0. The cast keeps bytes
// above 127 from turning negative. Bytes are counted, not characters, so a multi-byte character
// takes several positions.
unsigned char TDisplay::CharAt(int position) const {
    return position >= 1 && static_cast<size_t>(position) <= FDigit.size()
               ? static_cast<unsigned char>(FDigit[static_cast<size_t>(position - 1)])
               : 0;
}

bool TDisplay::Lit(int position, int bit) const {
    unsigned char code = CharAt(position);
    switch (FDigitStyle) {
    case ds7Seg:
        return (SevenSegmentGlyph(code) >> bit) & 1;
    case ds16Seg:
        return (SixteenSegmentGlyph(code) >> bit) & 1;
    case ds5x7Dot:
    case ds5x7Bulb:
        // The leftmost dot of a row is bit 4 of its glyph byte: bit 7 is row 1, column 2, and is
        // read with a shift by 2.
        return (DotGlyph(code)[static_cast<size_t>(bit / 5)] >> (4 - bit % 5)) & 1;
    }
    return false;
}

// Compares the size first, so a resized widget gets a new layout when it is next painted.
std::vector<TDisplayShape> TDisplay::Shapes(int position) {
    if (width() != FLayoutWidth || height() != FLayoutHeight)
        ComputeLayout();
    // A copy, so that the shift below does not add up in the stored cell from call to call.
    std::vector<TDisplayShape> shapes = FCell;
    const int dx = (position - 1) * (FCellWidth + FMargin2);
    for (TDisplayShape &shape : shapes)
        for (TPoint &p : shape.Points)
            p.X += dx;
    return shapes;
}

void TDisplay::paintEvent(QPaintEvent *) {
    const int W = width(), H = height();
    // Nothing is left inside the border at this size, and the bitmap would be empty.
    if (W <= 2 || H <= 2)
        return;
    QImage bitmap(W - 2, H - 2, QImage::Format_RGB32);
    {
        // The canvas lives only in this inner block, so it is finished with the bitmap before the
        // bitmap is drawn on the widget.
        TCanvas canvas(&bitmap);
        canvas.Brush.Color = FBackColor;
        canvas.FillRect(Rect(0, 0, W - 2, H - 2));
        for (int position = 1; position <= FDispNum; ++position)
            for (const TDisplayShape &shape : Shapes(position)) {
                // Unlit segments are drawn too, in the off colours, so they stay visible unless
                // those match the background.
                bool lit = Lit(position, shape.Bit);
                canvas.Brush.Color = lit ? FOnColor : FOffColor;
                canvas.Pen.Color = lit ? FPenOnColor : FPenOffColor;
                if (!shape.Dot)
                    canvas.Polygon(shape.Points);
                else if (FDigitStyle == ds5x7Dot)
                    canvas.Rectangle(shape.Points[0].X, shape.Points[0].Y, shape.Points[1].X, shape.Points[1].Y);
                else
                    canvas.Ellipse(shape.Points[0].X, shape.Points[0].Y, shape.Points[1].X, shape.Points[1].Y);
            }
    }
    QPainter painter(this);
    painter.drawImage(1, 1, bitmap);
}
