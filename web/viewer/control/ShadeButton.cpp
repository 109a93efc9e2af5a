/*
 * Draws a push button with a grainy, vertically shaded face from images prepared in advance.
 * SetShade builds these images for the current size and palette and keeps its arguments, so that
 * resizeEvent can build them again for a new size. The mouse handlers change the hover flag, and
 * paintEvent chooses the image from that flag and the button's state. It then adds edges, focus
 * dots and text in an off-screen buffer, which reaches the window in one step.
 */
#include "web/viewer/control/ShadeButton.h"

#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>
#include <cstdlib>

namespace {

// Red is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor Rgb(TColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The weights must add up to total, or a channel can leave its range. Channels 100 and 200 with
// weights 96 and 32 of 128 give 125.
QRgb Mix(QColor a, QColor b, int wa, int wb, int total) {
    return qRgb((a.red() * wa + b.red() * wb) / total, (a.green() * wa + b.green() * wb) / total,
                (a.blue() * wa + b.blue() * wb) / total);
}

// Works on a copy, so the caller's table stays usable for the other images. At 10 percent an entry
// channel of 100 moves toward 200 as far as 110.
QVector<QRgb> Blend(const QVector<QRgb> &palette, QColor toward, int percent) {
    const int p = std::min(percent, 100);
    QVector<QRgb> out = palette;
    for (QRgb &e : out)
        e = qRgb((toward.red() * p + qRed(e) * (100 - p)) / 100, (toward.green() * p + qGreen(e) * (100 - p)) / 100,
                 (toward.blue() * p + qBlue(e) * (100 - p)) / 100);
    return out;
}

} // namespace

CShadeButton::CShadeButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent), FTextColour(ColorToRGB(clBtnText)) {
    setAttribute(Qt::WA_Hover);
    SetShade(4, 8, 10, 0, 0);
}

TColor CShadeButton::SetTextColor(TColor colour) {
    const TColor previous = FTextColour;
    FTextColour = colour;
    update();
    return previous;
}

// Vertical flags in the argument are masked off; the text stays on one line, centred in height.
void CShadeButton::SetTextAlignment(Qt::Alignment horizontal) {
    FTextFormat = int(horizontal & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine;
    update();
}

void CShadeButton::SetShade(int type, int granularity, int highlight, int colouring, TColor colour) {
    FType = type;
    FGranularity = granularity;
    FHighlight = highlight;
    FColouring = colouring;
    FColour = colour;
    // A size of 0 is raised to 1, which keeps the images valid and the division by h defined.
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    const QPalette &system = palette();
    const QColor S = system.color(QPalette::Dark), F = system.color(QPalette::Button),
                 H = system.color(QPalette::Light);
    QVector<QRgb> table(256);
    for (int i = 0; i <= 128; ++i)
        table[i] = Mix(S, F, 128 - i, i, 128);
    // Entry 0 is the dark colour and entry 255 the light one. This loop starts at index 128 and
    // replaces the pure button colour there with one step toward light, so that its 128 steps end
    // exactly at 255.
    for (int k = 1; k <= 128; ++k)
        table[128 + k - 1] = Mix(F, H, 128 - k, k, 128);
    if (colouring > 0)
        table = Blend(table, Rgb(colour), colouring);
    FNormal = QImage(w, h, QImage::Format_Indexed8);
    FNormal.setColorTable(table);
    const int g = std::max(granularity, 1);
    for (int y = 0; y < h; ++y) {
        // Rows are counted from the bottom.
        const int stored = h - 1 - y;
        const int d = stored * 255 / h - 127;
        // The cube keeps the middle flat and bends the ends: d from -25 to 25 gives 128. With h =
        // 20 and g = 8, the bottom row has d = -127 and v = 11, the top row d = 115 and v = 214.
        const int v = d * d * d / 16384 * (128 - g) / 128 + 128;
        uchar *row = FNormal.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // The C library generator in the 0..32767 range of the original.
            const int noise = (std::rand() % 32768) / (32767 / (2 * g)) - g;
            // With g = 8 the divisor is 2047 and the noise runs from -8 to 8. At g = 128 it can
            // reach 130 on a v of 128, and the clamp holds that 258 at 255 instead of letting the
            // cast wrap it to a dark entry.
            row[x] = static_cast<uchar>(std::clamp(v + noise, 0, 255));
        }
    }
    FDotsH = QImage(std::max(w - 2 * BorderWidth - 1, 1), 1, QImage::Format_Indexed8);
    FDotsV = QImage(1, std::max(h - 2 * BorderWidth, 1), QImage::Format_Indexed8);
    FDotsH.setColorTable(table);
    FDotsV.setColorTable(table);
    for (int n = 0; n < FDotsH.width(); ++n)
        FDotsH.scanLine(0)[n] = n % 2 ? 255 : 0;
    for (int n = 0; n < FDotsV.height(); ++n)
        FDotsV.scanLine(n)[0] = n % 2 ? 255 : 0;
    FDisabled = FNormal.copy();
    FHover = FNormal.copy();
    // The pixels are indices, so a new colour table is enough to lighten the face, and the grain
    // stays in place when the mouse enters.
    FHover.setColorTable(Blend(table, H, highlight));
    FPressed = FHover.copy();
    update();
}

void CShadeButton::resizeEvent(QResizeEvent *event) {
    QPushButton::resizeEvent(event);
    SetShade(FType, FGranularity, FHighlight, FColouring, FColour);
}

void CShadeButton::enterEvent(QEnterEvent *event) {
    FHoverFlag = true;
    update();
    QPushButton::enterEvent(event);
}

void CShadeButton::leaveEvent(QEvent *event) {
    FHoverFlag = false;
    update();
    QPushButton::leaveEvent(event);
}

// After a click the normal face shows, even with the mouse still over the button, until the next
// enter event sets the flag again.
void CShadeButton::mousePressEvent(QMouseEvent *event) {
    FHoverFlag = false;
    QPushButton::mousePressEvent(event);
}

void CShadeButton::paintEvent(QPaintEvent *) {
    QImage buffer(size(), QImage::Format_RGB32);
    QPainter p(&buffer);
    const QRect r = rect();
    const QPalette &pal = palette();
    const bool pressed = isDown() || isChecked();
    auto edge = [&](bool sunken, const QRect &e) {
        p.setPen(sunken ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
        p.drawLine(e.topLeft(), e.topRight());
        // The bottom and right lines come later and take over the corners they share with these
        // two.
        p.drawLine(e.topLeft(), e.bottomLeft());
        p.setPen(sunken ? pal.color(QPalette::Light) : pal.color(QPalette::Shadow));
        p.drawLine(e.bottomLeft(), e.bottomRight());
        p.drawLine(e.topRight(), e.bottomRight());
    };
    QRect text = r.adjusted(BorderWidth + 2, 0, -(BorderWidth + 2), 0);
    if (!isEnabled()) {
        p.drawImage(0, 0, FDisabled);
        edge(false, r);
        p.setPen(pal.color(QPalette::Light));
        // The light copy, one pixel down and right, must come first so that the disabled text lies
        // over it and looks engraved.
        p.drawText(text.translated(1, 1), FTextFormat, this->text());
        p.setPen(pal.color(QPalette::Disabled, QPalette::ButtonText));
        p.drawText(text, FTextFormat, this->text());
    } else {
        if (pressed) {
            // The shifted image leaves the top row and left column of the buffer unpainted; the
            // edge drawn next covers both.
            p.drawImage(1, 1, FPressed);
            edge(true, r);
            text.translate(1, 1);
        } else {
            p.drawImage(0, 0, FHoverFlag ? FHover : FNormal);
            // The default button stands sunken with a raised edge inside, so it shows which
            // button Enter presses.
            if (isDefault()) {
                edge(true, r);
                edge(false, r.adjusted(1, 1, -1, -1));
            } else {
                edge(false, r);
            }
        }
        if (hasFocus()) {
            // The horizontal dots end one pixel short of the right-hand column, which the last
            // vertical strip fills.
            p.drawImage(BorderWidth, BorderWidth, FDotsH);
            p.drawImage(BorderWidth, r.height() - BorderWidth - 1, FDotsH);
            p.drawImage(BorderWidth, BorderWidth, FDotsV);
            p.drawImage(r.width() - BorderWidth - 1, BorderWidth, FDotsV);
        }
        p.setPen(Rgb(FTextColour));
        p.setFont(font());
        p.drawText(text, FTextFormat, this->text());
    }
    // Painting on the buffer has to end before the buffer is itself drawn to the window.
    p.end();
    QPainter out(this);
    out.drawImage(0, 0, buffer);
}
