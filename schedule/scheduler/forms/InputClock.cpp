// Drawing and dragging the clock's hands.
#include "schedule/scheduler/forms/InputClock.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

} // namespace

// Mouse tracking makes Qt deliver moves while no button is down, which mouseMoveEvent needs to
// change the cursor over a hand's tip.
TInputClock::TInputClock(QWidget *parent, const QString &name) : QWidget(parent) {
    setObjectName(name);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// Accepts 1440 whatever Allow2400 says, and does not call TimeChange; only DragHand notifies.
void TInputClock::SetTime(int minutes) {
    FTime = std::clamp(minutes, 0, 1440);
    update();
}

QPointF TInputClock::Centre() const {
    return QPointF(width() / 2.0, height() / 2.0);
}

double TInputClock::Radius() const {
    return std::min(width(), height()) / 2.0 - 4;
}

// Angles run clockwise from twelve, hence sine for x and negated cosine for y, which grows
// downwards. At 90 minutes the hour hand has made 90/720 of a turn (45 degrees) and the minute
// hand 30/60, straight down.
QPointF TInputClock::HandTip(bool hour) const {
    double turn = hour ? (FTime % 720) / 720.0 : (FTime % 60) / 60.0;
    double length = Radius() * (hour ? 0.55 : 0.85);
    double angle = turn * 2 * Pi;
    return Centre() + QPointF(std::sin(angle) * length, -std::cos(angle) * length);
}

void TInputClock::DragHand(bool hour, QPointF point) {
    QPointF d = point - Centre();
    // The swapped arguments measure the angle clockwise from twelve; the left half comes out
    // negative and is moved up by a full turn.
    double angle = std::atan2(d.x(), -d.y());
    if (angle < 0)
        angle += 2 * Pi;
    int steps = hour ? 720 : 60;
    // Rounding just before twelve can give the full step count, such as 60, which the remainder
    // turns back into 0.
    int position = static_cast<int>(std::lround(angle / (2 * Pi) * steps)) % steps;
    int turn = hour ? 720 : 60;
    int base = FTime - FTime % turn;
    int best = base + position;
    // At 58 minutes a minute hand dragged to position 2 could mean 2, -58 or 62; 62 is nearest, so
    // the drag carries into the next hour.
    for (int candidate : {base - turn + position, base + turn + position})
        if (std::abs(candidate - FTime) < std::abs(best - FTime))
            best = candidate;
    // Clamping comes after the choice: from 2 minutes back to position 58 the nearest time is -2,
    // which stops at 0 instead of jumping to 58.
    best = std::clamp(best, 0, 1440);
    if (best == 1440 && !Allow2400)
        best = 1439;
    FTime = best;
    if (TimeChange)
        TimeChange();
    update();
}

void TInputClock::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPointF c = Centre();
    double r = Radius();
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(c, r, r);
    for (int h = 0; h < 12; ++h) {
        double a = h / 12.0 * 2 * Pi;
        QPointF dir(std::sin(a), -std::cos(a));
        painter.drawLine(c + dir * (r * (h % 3 == 0 ? 0.8 : 0.9)), c + dir * r);
    }
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c, HandTip(true));
    painter.setPen(QPen(QColor(0, 0, 160), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c, HandTip(false));
}

void TInputClock::mousePressEvent(QMouseEvent *event) {
    QPointF p = event->position();
    auto near = [&](bool hour) {
        QPointF d = HandTip(hour) - p;
        return std::hypot(d.x(), d.y()) <= 2.0;
    };
    // A hand is caught only within two pixels of its tip, and the minute hand is tried first.
    FDragging = near(false) ? 1 : near(true) ? 2 : 0;
}

void TInputClock::mouseMoveEvent(QMouseEvent *event) {
    QPointF p = event->position();
    if (FDragging) {
        DragHand(FDragging == 2, p);
        return;
    }
    auto near = [&](bool hour) {
        QPointF d = HandTip(hour) - p;
        return std::hypot(d.x(), d.y()) <= 2.0;
    };
    setCursor(near(false) || near(true) ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TInputClock::mouseReleaseEvent(QMouseEvent *) {
    FDragging = 0;
}
