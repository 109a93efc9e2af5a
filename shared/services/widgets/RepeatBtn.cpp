// The repeating push button: the press is its own, the timer counts 300 ms ticks from it.
#include "shared/services/widgets/RepeatBtn.h"

#include <QMouseEvent>
#include <QTimer>

namespace {

constexpr int TickMs = 300;
constexpr int FirstRepeatTick = 4; // 1200 ms after the press

} // namespace

TRepeatBtn::TRepeatBtn(QWidget *parent, const std::string &name, const std::string &caption)
    : QPushButton(QString::fromStdString(caption), parent) {
    setObjectName(QString::fromStdString(name));
}

void TRepeatBtn::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // Taken over completely: the button is not drawn pushed and its ordinary click never fires.
    event->accept();
    if (!OnClick0)
        return;
    if (!FRepeatTimer) {
        FRepeatTimer = new QTimer(this);
        FRepeatTimer->setTimerType(Qt::PreciseTimer);
        FRepeatTimer->setInterval(TickMs);
        connect(FRepeatTimer, &QTimer::timeout, this, [this] {
            if (++FTimeCnt >= FirstRepeatTick && OnClick0)
                OnClick0(this);
        });
    }
    FTimeCnt = 0;
    OnClick0(this);
    FRepeatTimer->start();
    grabMouse();
}

void TRepeatBtn::mouseReleaseEvent(QMouseEvent *event) {
    QPushButton::mouseReleaseEvent(event);
    if (FRepeatTimer)
        FRepeatTimer->stop();
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}
