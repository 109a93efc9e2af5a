// TInputClock: an analogue clock face for a time of day in minutes (0 .. 1440) whose hands can
// be dragged: the minute hand in 60 steps per turn, the hour hand in 720; of the times a hand's
// position can mean in the previous, the same and the next turn, the one nearest the old time
// is taken.
#pragma once

#include <QWidget>

#include <functional>

class TInputClock : public QWidget {
    Q_OBJECT
public:
    explicit TInputClock(QWidget *parent, const QString &name);

    int Time() const { return FTime; }
    void SetTime(int minutes);
    // 24:00 may be reached (off by default: 1439 stands in for it).
    bool Allow2400 = false;
    std::function<void()> TimeChange;

    // The tip of a hand in widget pixels (hour hand when hour is set).
    QPointF HandTip(bool hour) const;
    // The drag of a hand to the point, as the mouse does it.
    void DragHand(bool hour, QPointF point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF Centre() const;
    double Radius() const;

    int FTime = 0;
    int FDragging = 0; // 0 none, 1 minute hand, 2 hour hand
};
