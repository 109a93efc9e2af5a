// The slider's painting (shared with the control's static image) and the window's mouse and
// keyboard handling.
#include "web/viewer/controls/SliderWindow.h"

#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/controls/StaticParts.h"
#include "web/viewer/controls/SystemMetrics.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <climits>

// Paints a slider and turns mouse and key input into a new Look.Position. Layout computes the
// geometry in along and across terms, PaintSlider draws from it and returns the thumb rectangle,
// and the window keeps that rectangle for the next press. During a drag Look.Position stays put
// and only DragDelta changes; the release adds the two through MoveTo, while keys move the
// position at once. In both cases the parent is notified after the new position is stored.
// RaiseBy80 lightens the body and thumb of a disabled slider.
TColor RaiseBy80(TColor colour) {
    const TColor rgb = ColorToRGB(colour);
    TColor out = 0;
    for (int shift : {0, 8, 16}) {
        const int c = (rgb >> shift) & 0xFF;
        // Capped per channel so that no carry spills into the next one: 100 becomes 180, 175
        // becomes 255, and 176 would give 256 and is set to 255.
        out |= TColor(c >= 176 ? 255 : c + 80) << shift;
    }
    return out;
}

namespace {

constexpr int B = SM_CXBORDER;

// Document rectangles and ranges may span the whole int range: geometry is kept within what a
// screen can show and scaled offsets are taken in double, so that no sum leaves int.
constexpr int MaxCoordinate = 1 << 24;

// The clamp comes before the cast because converting a double outside int's range is undefined.
// The cast cuts toward zero.
int ToCoordinate(double value) {
    return static_cast<int>(std::clamp(value, double(-MaxCoordinate), double(MaxCoordinate)));
}

TRect ShownBody(const TRect &body) {
    const auto c = [](int v) { return std::clamp(v, -MaxCoordinate, MaxCoordinate); };
    return {c(body.Left), c(body.Top), c(body.Right), c(body.Bottom)};
}

// The sign is kept, so a reversed range still maps: with Minimum 100, Maximum 0 and base 100,
// value 0 gives -100 / -100, the full length. An empty range counts as 1, which keeps the
// divisions defined.
double Span(const TSliderLook &look) {
    const double span = double(look.Maximum) - double(look.Minimum);
    return span != 0 ? span : 1;
}

// Along the track and across it; a vertical slider measures along upward from the bottom.
struct TAxisRect {
    int Start = 0, End = 0;    // along
    int Before = 0, After = 0; // across
};

struct TSliderGeometry {
    bool Vertical = false;
    TRect Body{};
    TAxisRect Groove, Range, Lane;
    int Across = 0;
    int Thumb = 0; // thumb length along
    int Length() const { return Range.End - Range.Start; }

    // Along offsets count from the range area's start (upward for a vertical slider).
    TRect ToRect(const TAxisRect &a) const {
        if (!Vertical)
            return {a.Start, a.Before, a.End, a.After};
        // Mirrors along offsets inside the body: with Top 0 and Bottom 200, offsets 20 to 40
        // become rows 160 to 180.
        return {a.Before, Body.Top + Body.Bottom - a.End, a.After, Body.Top + Body.Bottom - a.Start};
    }
};

// A horizontal body of 200 by 40 at 0, 0 gets a groove from 20 to 180, a range area from 30 to
// 170, so a length of 140, and a thumb 20 long.
TSliderGeometry Layout(const TRect &body, const TSliderLook &look) {
    TSliderGeometry g;
    g.Vertical = look.Vertical != 0;
    g.Body = body;
    const int along = g.Vertical ? body.Height() : body.Width();
    const int across = g.Vertical ? body.Width() : body.Height();
    const int alongStart = g.Vertical ? body.Top : body.Left;
    const int acrossStart = g.Vertical ? body.Left : body.Top;
    g.Across = across;
    const int centre = acrossStart + across / 2;
    const int half = look.ShowRange ? across / 5 : B;
    g.Groove = {alongStart + along / 10, alongStart + along - along / 10, centre - half, centre + half};
    g.Range = {g.Groove.Start + along / 20, g.Groove.End - along / 20, g.Groove.Before + 2 * B, g.Groove.After - 2 * B};
    g.Thumb = along / 10;
    g.Lane = g.Range;
    // Without a range, half is only B and the inset of 2 * B makes the across sides of Range cross
    // over. Only its along values are usable then, and the lane gets its width from across / 5.
    if (!look.ShowRange) {
        g.Lane.Before -= across / 5;
        g.Lane.After += across / 5;
    }
    g.Lane.Before -= g.Thumb / 2;
    g.Lane.After += g.Thumb / 2;
    return g;
}

// Adding 0.5 before the cut rounds positive offsets to the nearest pixel: value 34 of 0 to 100 on
// a length of 140 gives 47.6, then 48.
int Offset(int value, int base, int length, const TSliderLook &look) {
    return ToCoordinate((double(value) - base) * length / Span(look) + 0.5);
}

// The lit edges of a clockwise polygon face up or left.
void EdgePolygon(QPainter &p, const QPolygon &poly, TColor lit, TColor far) {
    // Only neighbouring points are joined, so the polygon must repeat its first point at the end.
    for (int i = 0; i + 1 < poly.size(); ++i) {
        const QPoint a = poly[i], b = poly[i + 1];
        // The outward normal, with y pointing down: a top edge going right by 10 gives 0, -10 and
        // is lit; a right edge going down by 10 gives 10, 0 and is dark.
        const int nx = b.y() - a.y(), ny = -(b.x() - a.x());
        p.setPen(ToQColor(ColorToRGB(nx < 0 || ny < 0 ? lit : far)));
        p.drawLine(a, b);
    }
}

// The shapes are closed and clockwise, as EdgePolygon needs. TickSide 0 puts the tip at the top or
// left, 2 gives a plain rectangle, and other values put the tip at the bottom or right.
QPolygon ThumbShape(const TRect &r, const TSliderLook &look) {
    const int l = r.Left, t = r.Top, rt = r.Right - 1, bt = r.Bottom - 1;
    if (look.TickSide == 2)
        return QPolygon({QPoint(l, t), QPoint(rt, t), QPoint(rt, bt), QPoint(l, bt), QPoint(l, t)});
    if (!look.Vertical) {
        const int mid = (l + rt) / 2, shoulder = (bt - t) / 5;
        if (look.TickSide == 0)
            return QPolygon({QPoint(mid, t), QPoint(rt, t + shoulder), QPoint(rt, bt), QPoint(l, bt),
                             QPoint(l, t + shoulder), QPoint(mid, t)});
        return QPolygon({QPoint(l, t), QPoint(rt, t), QPoint(rt, bt - shoulder), QPoint(mid, bt),
                         QPoint(l, bt - shoulder), QPoint(l, t)});
    }
    const int mid = (t + bt) / 2, shoulder = (rt - l) / 5;
    if (look.TickSide == 0)
        return QPolygon({QPoint(l, mid), QPoint(l + shoulder, t), QPoint(rt, t), QPoint(rt, bt),
                         QPoint(l + shoulder, bt), QPoint(l, mid)});
    return QPolygon({QPoint(l, t), QPoint(rt - shoulder, t), QPoint(rt, mid), QPoint(rt - shoulder, bt), QPoint(l, bt),
                     QPoint(l, t)});
}

} // namespace

// Later steps paint over earlier ones, so the thumb comes last. The thumb follows shownValue and
// not look.Position, which lets a drag be shown before it is stored. offsetBase is the value at
// the start of the track; the window passes Look.Minimum.
TRect PaintSlider(QPainter &p, const TRect &given, const TSliderLook &look, int shownValue, bool enabled,
                  int offsetBase) {
    const TRect body = ShownBody(given);
    const TSliderGeometry g = Layout(body, look);
    p.fillRect(body.Left, body.Top, body.Width(), body.Height(),
               ToQColor(enabled ? ColorToRGB(look.BackColor) : RaiseBy80(look.BackColor)));
    const TRect groove = g.ToRect(g.Groove);
    Ring(p, groove, cl3DDkShadow, clBtnFace);
    Ring(p, InflateRect(groove, B, B), clBtnShadow, clBtnHighlight);
    const int L = g.Length();
    if (look.ShowRange) {
        const TRect range = g.ToRect(g.Range);
        p.fillRect(range.Left, range.Top, range.Width(), range.Height(), ToQColor(ColorToRGB(clWindow)));
        TAxisRect band = g.Range;
        band.Start = g.Range.Start + Offset(look.RangeStart, offsetBase, L, look);
        band.End = g.Range.Start + Offset(look.RangeEnd, offsetBase, L, look);
        const TRect r = g.ToRect(band);
        p.fillRect(r.Left, r.Top, r.Width(), r.Height(), ToQColor(ColorToRGB(look.RangeColor)));
    }
    if (look.ShowTicks) {
        const int laneAcross = g.Lane.After - g.Lane.Before;
        // The free space across is split into a gap and a tick on either side: 8 free pixels give
        // a gap of 2 and a tick of 2.
        const int tickLength = (g.Across - laneAcross) / 4;
        const int acrossStart = g.Vertical ? body.Left : body.Top;
        p.setPen(ToQColor(ColorToRGB(look.TickColor)));
        // More ticks than pixels look the same as one a pixel; a damaged count must not hang the paint.
        const int count = std::clamp(look.TickCount, 1, std::max(L, 1));
        // Dividing the track into count steps takes count + 1 marks: 10 steps on a length of 140
        // stand 14 pixels apart, from 0 to 140.
        for (int i = 0; i <= count; ++i) {
            const int at = g.Range.Start + static_cast<int>(double(i) * L / count + 0.5);
            for (int side : {0, 1}) {
                if (look.TickSide != 2 && look.TickSide != side)
                    continue;
                const int from = side == 0 ? acrossStart + tickLength : g.Lane.After;
                const int to = side == 0 ? g.Lane.Before : acrossStart + g.Across - tickLength;
                const TRect tick = g.ToRect({at, at + 1, from, to});
                if (g.Vertical)
                    p.drawLine(tick.Left, tick.Top, tick.Right - 1, tick.Top);
                else
                    p.drawLine(tick.Left, tick.Top, tick.Left, tick.Bottom - 1);
            }
            // A count of zero or less was raised to 1 above; the break leaves just the tick at the
            // start.
            if (look.TickCount <= 0)
                break;
        }
    }
    // std::clamp needs its lower bound first, so the limits are put in order for a reversed range.
    const int m = std::clamp(shownValue, std::min(look.Minimum, look.Maximum), std::max(look.Minimum, look.Maximum));
    // Centred on the value's place; the offset is truncated toward zero from the thumb's lower
    // edge across (left) but from its upper edge along a vertical slider (top), so that near
    // the minimum neither stands a pixel off.
    const double place = (double(m) - offsetBase) * L / Span(look) + 0.5;
    // With a length of 140 and a thumb of 20, value 50 of 0 to 100 has place 70.5. Horizontally
    // 60.5 is cut to 60; vertically 80.5 is cut to 80, less 20 is 60 again.
    const int at = g.Vertical ? g.Range.Start + ToCoordinate(place + g.Thumb / 2.0) - g.Thumb
                              : g.Range.Start + ToCoordinate(place - g.Thumb / 2.0);
    const TRect thumb = g.ToRect({at, at + g.Thumb, g.Lane.Before, g.Lane.After});
    const TRect inner = InflateRect(thumb, -B, -B);
    const QPolygon shape = ThumbShape(inner, look);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(enabled ? ColorToRGB(look.ThumbColor) : RaiseBy80(look.ThumbColor)));
    p.drawPolygon(shape);
    p.setBrush(Qt::NoBrush);
    EdgePolygon(p, shape, clBtnHighlight, cl3DDkShadow);
    const QPoint centre = shape.boundingRect().center();
    // Moving the points one pixel toward the centre gives a second, inner bevel. First and last
    // point move alike, so the polygon stays closed.
    QPolygon innerShape;
    for (const QPoint &q : shape)
        innerShape << QPoint(q.x() + (q.x() < centre.x()   ? 1
                                      : q.x() > centre.x() ? -1
                                                           : 0),
                             q.y() + (q.y() < centre.y()   ? 1
                                      : q.y() > centre.y() ? -1
                                                           : 0));
    EdgePolygon(p, innerShape, clBtnFace, clBtnShadow);
    return thumb;
}

TSliderWindow::TSliderWindow(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void TSliderWindow::SetColors(TColor thumb, TColor back) {
    Look.ThumbColor = thumb;
    Look.BackColor = back;
    update();
}

// Uses the same Layout as the painting, so drag distances are measured against the track as drawn.
int TSliderWindow::LaneLength() const {
    return Layout({0, 0, width(), height()}, Look).Length();
}

void TSliderWindow::paintEvent(QPaintEvent *) {
    QImage buffer(size(), QImage::Format_RGB32);
    QPainter p(&buffer);
    // The delta depends on the track length, so it is worked out again in case the window was
    // resized during the drag.
    UpdateDragDelta();
    const int shown =
        Dragging ? static_cast<int>(std::clamp(double(Look.Position) + DragDelta, double(INT_MIN), double(INT_MAX)))
                 : Look.Position;
    ThumbRect = PaintSlider(p, {0, 0, width(), height()}, Look, shown, Enabled != 0, Look.Minimum);
    if (Focused) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(B, B, width() - 2 * B - 1, height() - 2 * B - 1);
    }
    // The painter must be finished with the image before the image is drawn to the window.
    p.end();
    QPainter(this).drawImage(0, 0, buffer);
}

void TSliderWindow::UpdateDragDelta() {
    const int L = LaneLength();
    if (Dragging && L > 0) {
        // Upward counts as positive on a vertical slider. The distance is then scaled from pixels
        // to values: 70 pixels on a length of 140 with a span of 100 give 50.5, cut to 50.
        const double moved = Look.Vertical ? double(DragStart.Y) - DragCurrent.Y : double(DragCurrent.X) - DragStart.X;
        DragDelta = static_cast<int>(std::clamp(moved / (double(L) / Span(Look)) + 0.5, double(INT_MIN), double(INT_MAX)));
    }
}

// Takes a double so that callers can add a delta without int overflow. It neither repaints nor
// notifies; callers do that afterwards.
void TSliderWindow::MoveTo(double position) {
    Look.Position = static_cast<int>(std::clamp(position, double(std::min(Look.Minimum, Look.Maximum)),
                                                double(std::max(Look.Minimum, Look.Maximum))));
}

void TSliderWindow::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton)
        return;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const TPoint at{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())};
    // ThumbRect comes from the last paint. A press beside the thumb only takes the focus; it
    // starts no drag and sends nothing.
    if (at.X >= ThumbRect.Left && at.X < ThumbRect.Right && at.Y >= ThumbRect.Top && at.Y < ThumbRect.Bottom) {
        grabMouse();
        DragDelta = 0;
        DragStart = DragCurrent = at;
        Dragging = 1;
        NotifyParent(this, WM_CTL_VALUE1);
    }
}

void TSliderWindow::mouseMoveEvent(QMouseEvent *e) {
    if (!Dragging)
        return;
    DragCurrent = {static_cast<int>(e->position().x()), static_cast<int>(e->position().y())};
    UpdateDragDelta();
    repaint();
}

void TSliderWindow::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton)
        return;
    releaseMouse();
    if (Dragging) {
        DragCurrent = {static_cast<int>(e->position().x()), static_cast<int>(e->position().y())};
        // Must run while Dragging is still set, since UpdateDragDelta does nothing otherwise.
        // Dragging is cleared before the repaint, or the delta would be added twice: from 20 with
        // a delta of 30, the thumb would show at 80 instead of 50.
        UpdateDragDelta();
        Dragging = 0;
        MoveTo(double(Look.Position) + DragDelta);
        repaint();
        NotifyParent(this, WM_CTL_VALUE2);
    }
    DragDelta = 0;
}

// With PageSize 10 and position 50, Page Up gives 40 on a horizontal slider and 60 on a vertical
// one. Page and arrow keys send different messages, and they are sent even when the position is
// already at its limit.
void TSliderWindow::keyPressEvent(QKeyEvent *e) {
    const int sign = Look.Vertical ? 1 : -1; // horizontal: Page Up and left/up lower the value
    int message = 0;
    double delta = 0;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        NotifyParent(this, WM_CTL_TAB);
        return;
    case Qt::Key_PageUp:
        delta = double(sign) * PageSize;
        message = WM_CTL_VALUE3;
        break;
    case Qt::Key_PageDown:
        delta = -double(sign) * PageSize;
        message = WM_CTL_VALUE3;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        delta = double(sign) * LineSize;
        message = WM_CTL_VALUE4;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        delta = -double(sign) * LineSize;
        message = WM_CTL_VALUE4;
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    MoveTo(double(Look.Position) + delta);
    repaint();
    NotifyParent(this, message);
}

// Sends the message that also ends a drag, whichever key was released, whether or not it moved the
// slider.
void TSliderWindow::keyReleaseEvent(QKeyEvent *e) {
    QWidget::keyReleaseEvent(e);
    NotifyParent(this, WM_CTL_VALUE2);
}

void TSliderWindow::focusInEvent(QFocusEvent *) {
    Focused = 1;
    repaint();
}

void TSliderWindow::focusOutEvent(QFocusEvent *) {
    Focused = 0;
    repaint();
}

void TSliderWindow::changeEvent(QEvent *e) {
    if (e->type() == QEvent::EnabledChange) {
        // Enabled is the copy of Qt's state that paintEvent reads, so it must be set before the
        // repaint.
        Enabled = isEnabled() ? 1 : 0;
        repaint();
    }
    QWidget::changeEvent(e);
}
