// TTimer: a repeating timer on the UI thread, as charts and scanners refresh with it.
// Changing Interval or Enabled restarts the count, as the suite's forms rely on.
#pragma once

#include <QObject>
#include <functional>

class QTimer;

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject *owner = nullptr);
    ~TTimer() override;

    int Interval() const { return fInterval; } // milliseconds, 1000 by default
    void SetInterval(int milliseconds);
    bool Enabled() const { return fEnabled; } // true by default, as a new timer runs
    void SetEnabled(bool enabled);
    std::function<void()> OnTimer;

private:
    void Restart();
    QTimer *fTimer;
    int fInterval = 1000;
    bool fEnabled = true;
};
