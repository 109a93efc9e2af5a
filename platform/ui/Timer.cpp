// TTimer over QTimer.
#include "platform/ui/Timer.h"

#include <QTimer>

// Forwards QTimer timeouts to OnTimer when one is set; construction and both setters pass through
// Restart, so the count begins anew, or stays stopped at an interval of zero or less.
TTimer::TTimer(QObject *owner) : QObject(owner), fTimer(new QTimer(this)) {
    connect(fTimer, &QTimer::timeout, this, [this] {
        if (OnTimer)
            OnTimer();
    });
    Restart();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
    fInterval = milliseconds;
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
    fEnabled = enabled;
    Restart();
}

void TTimer::Restart() {
    fTimer->stop();
    if (fEnabled && fInterval > 0)
        fTimer->start(fInterval);
}
