/*
 * Three custom-painted Qt widgets that show a state or number handed to them through setters. A
 * setter stores its value and asks Qt for a repaint with update(); those for state, position, lamp
 * and LED colours and the odometer value return early when nothing changes, so repeated live
 * values cost no painting. The LED works out its layout again before each paint, while the
 * odometer derives its size from its digit count. The public Color fields are plain data, so
 * writing one directly triggers no repaint.
 */
#include "energy/demand/Indicators.h"

#include <QPainter>

#include <algorithm>

namespace Demand {

namespace {

// The bottom and right lines are drawn last, so the top right and bottom left corner pixels take
// the bottomRight colour. The -1 offsets expect a rectangle from Rect(), whose right() and
// bottom() lie one pixel outside the frame.
void Frame3D(QPainter &p, QRect r, TColor topLeft, TColor bottomRight) {
    p.setPen(ToQColor(topLeft));
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(ToQColor(bottomRight));
    p.drawLine(r.left(), r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom() - 1);
}

// Right and bottom exclusive, as the control's rectangles are given.
QRect Rect(int left, int top, int right, int bottom) {
    // QRect's two-corner constructor counts the second point as inside, so width() is one more
    // than right - left. Frame3D and the adjusted(0, 0, -1, -1) calls take that pixel off again:
    // Rect(4, 4, 76, 16) so adjusted covers x 4 to 75.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

TKSILamp::TKSILamp(QWidget *parent) : QWidget(parent) {
    resize(80, 20);
}

void TKSILamp::SetState(bool value) {
    if (value == FState)
        return;
    FState = value;
    update();
}
void TKSILamp::SetTrueColor(TColor value) {
    if (value == FTrueColor)
        return;
    FTrueColor = value;
    update();
}
void TKSILamp::SetFalseColor(TColor value) {
    if (value == FFalseColor)
        return;
    FFalseColor = value;
    update();
}
void TKSILamp::SetCaption(const std::string &value) {
    FCaption = value;
    update();
}

void TKSILamp::paintEvent(QPaintEvent *) {
    ++FPaints;
    QPainter p(this);
    const int W = width(), H = height();
    p.fillRect(rect(), ToQColor(Color));
    Frame3D(p, Rect(0, 0, W, H), clBtnHighlight, clBtnShadow);
    // On the default 80 by 20 lamp the outer frame runs from x 0 to 79 and this one from 3 to 76,
    // leaving a two-pixel ring of Color between them; the state colour then fills x 4 to 75.
    Frame3D(p, Rect(3, 3, W - 3, H - 3), cl3DDkShadow, cl3DLight);
    const QColor fill = ToQColor(FState ? FTrueColor : FFalseColor);
    p.fillRect(Rect(4, 4, W - 4, H - 4).adjusted(0, 0, -1, -1), fill);
    p.setFont(font());
    const QString text = QString::fromStdString(FCaption);
    QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(text), th = fm.height();
    const int x = W / 2 - tw / 2, y = H / 2 - th / 2;
    p.setClipRect(Rect(x - 1, y, W / 2 + tw / 2 + 1, H / 2 + th / 2));
    p.setPen(ToQColor(FState ? cl3DLight : cl3DDkShadow));
    // Drawing at a point takes the text's baseline, so the ascent is added to the top edge y.
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

TKSILed::TKSILed(QWidget *parent) : QWidget(parent) {
    resize(12, 15);
}

void TKSILed::SetPosition(TLocation value) {
    if (value == FPosition)
        return;
    FPosition = value;
    update();
}
void TKSILed::SetState(bool value) {
    if (value == FState)
        return;
    FState = value;
    update();
}
void TKSILed::SetTrueColor(TColor value) {
    if (value == FTrueColor)
        return;
    FTrueColor = value;
    update();
}
void TKSILed::SetFalseColor(TColor value) {
    if (value == FFalseColor)
        return;
    FFalseColor = value;
    update();
}
void TKSILed::SetCaption(const std::string &value) {
    FCaption = value;
    Arrange();
    update();
}

// Starts from the present size and takes maxima, so a second pass with the same caption, font and
// position finds nothing to resize; paintEvent relies on this, since a resize there brings another
// paint. With R = 7, a caption 30 wide and 16 high above the LED turns a 12 by 15 control into 30
// by 32.
void TKSILed::Arrange() {
    QFontMetrics fm(font());
    const QString text = QString::fromStdString(FCaption);
    const int tw = fm.horizontalAdvance(text), th = fm.height();
    // Half extents plus one make up for integer halving: a caption 31 wide gives w = 16, a span of
    // 32.
    const int w = tw / 2 + 1, h = th / 2 + 1;
    int W = width(), H = height();
    if (FPosition == poTop || FPosition == poBottom) {
        W = std::max({W, tw, 2 * R});
        H = std::max(H, th + 2 * R + 2);
    } else {
        W = std::max(W, tw + 2 * R + 3);
        H = std::max(H, std::max(th, 2 * R) + 1);
    }
    if (W != width() || H != height())
        resize(W, H);
    // Left edge of a horizontally centred caption, used by poTop and poBottom; the other two cases
    // centre on H / 2 instead.
    const int c = W / 2 - w;
    switch (FPosition) {
    case poTop:
        FCaptionRect = Rect(c - 1, 0, c + 2 * w + 1, 2 * h);
        FTextOrigin = QPoint(c, 0);
        FLedRect = Rect(W / 2 - R, 2 * h + 2, W / 2 + R, 2 * h + 2 + 2 * R);
        break;
    case poRight:
        FCaptionRect = Rect(2 * R + 2, H / 2 - h, 2 * R + 2 * w + 3, H / 2 + h);
        FTextOrigin = FCaptionRect.topLeft();
        FLedRect = Rect(0, H / 2 - R, 2 * R, H / 2 + R);
        break;
    case poBottom:
        FCaptionRect = Rect(c - 1, 2 * R + 2, c + 2 * w + 1, 2 * R + 2 + 2 * h);
        FTextOrigin = QPoint(c, 2 * R + 2);
        FLedRect = Rect(W / 2 - R, 0, W / 2 + R, 2 * R);
        break;
    case poLeft:
        FCaptionRect = Rect(0, H / 2 - h, 2 * w + 1, H / 2 + h);
        FTextOrigin = FCaptionRect.topLeft();
        FLedRect = Rect(2 * w + 3, H / 2 - R, 2 * w + 3 + 2 * R, H / 2 + R);
        break;
    }
}

void TKSILed::paintEvent(QPaintEvent *) {
    // SetPosition only requests a repaint and the constructor computes no layout, so the
    // rectangles must be brought up to date before they are used.
    Arrange();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(rect(), ToQColor(Color));
    p.save();
    p.setClipRect(FCaptionRect);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(FTextOrigin + QPoint(0, QFontMetrics(font()).ascent()), QString::fromStdString(FCaption));
    // Lifts the caption's clip, which would otherwise cut off the LED.
    p.restore();
    p.setBrush(ToQColor(FState ? FTrueColor : FFalseColor));
    p.setPen(QPen(ToQColor(cl3DDkShadow), 1));
    p.drawEllipse(FLedRect.adjusted(0, 0, -1, -1));
    const int L = FLedRect.left(), T = FLedRect.top();
    // A fixed highlight at the upper left of the disc, drawn in both states and after the ellipse
    // so that the fill does not cover it.
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(L + 3, T + R - 1, L + R - 1, T + 3);
    p.drawLine(L + 3, T + R - 2, L + R - 2, T + 3);
}

TKOdoMeter::TKOdoMeter(QWidget *parent) : QFrame(parent) {
    Resize();
}

void TKOdoMeter::SetDigit(int value) {
    // A negative count must not get through: CellTexts uses FDigit as a vector size.
    FDigit = std::max(0, value);
    Resize();
    update();
}

void TKOdoMeter::SetValue(int value) {
    if (value == FValue)
        return;
    FValue = value;
    update();
}

void TKOdoMeter::SetColor(TColor color) {
    Color = color;
    update();
}

void TKOdoMeter::Resize() {
    // With the default bevel and border b is 10, so ten digits give 210 by 40. Later changes to
    // BevelWidth or BorderWidth reach the size only at the next SetDigit.
    const int b = 2 * BevelWidth + 2 * BorderWidth;
    resize(FDigit * CellWidth + b, CellHeight + b);
}

// Peels digits off from the right, so short values get leading zeros and excess high digits are
// dropped: with four cells 42 gives 0042 and 12345 gives 2345. A negative value leaves all cells
// blank.
std::vector<std::string> TKOdoMeter::CellTexts() const {
    std::vector<std::string> cells(FDigit);
    long long v = FValue;
    for (int i = FDigit - 1; i >= 0; --i) {
        if (FValue >= 0) {
            cells[i] = std::to_string(v % 10);
            v /= 10;
        }
    }
    return cells;
}

void TKOdoMeter::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(Color));
    // A lowered bevel.
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(Qt::white);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    QFont font("Liberation Sans");
    font.setBold(true);
    font.setPointSize(20);
    p.setFont(font);
    const int b = BevelWidth + BorderWidth;
    int x = b + FDigit * CellWidth;
    std::vector<std::string> cells = CellTexts();
    for (int i = FDigit - 1; i >= 0; --i) {
        x -= CellWidth;
        p.fillRect(QRect(x, b, CellWidth, CellHeight), Qt::black);
        p.setPen(QColor(0x30, 0x30, 0x30));
        // A one-pixel outline extends one past the given width and height, hence the -1 to stay
        // inside the cell.
        p.drawRect(QRect(x, b, CellWidth - 1, CellHeight - 1));
        p.setPen(Qt::white);
        p.drawText(QRect(x, b + 2, CellWidth, CellHeight - 2), Qt::AlignCenter, QString::fromStdString(cells[i]));
    }
}

} // namespace Demand
