// TRepeatBtn: a push button that raises OnClick0 at once when pressed and again while it is
// held (after 1.2 s, then every 300 ms), as the chart's scroll and zoom buttons use it.
#pragma once

#include <QPushButton>
#include <functional>
#include <string>

class QTimer;

class TRepeatBtn : public QPushButton {
    Q_OBJECT
public:
    TRepeatBtn(QWidget *parent, const std::string &name = {}, const std::string &caption = {});
    std::function<void(QObject *Sender)> OnClick0;
    int Interval() const { return FRepeatInterval; }
    void SetInterval(int interval) { FRepeatInterval = interval; } // kept with the form only

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QTimer *FRepeatTimer = nullptr;
    int FRepeatInterval = 300;
    int FTimeCnt = 0;
};
