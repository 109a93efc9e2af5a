// The balloon hint of the grids: a small tip window shown at a screen point after a delay and
// hidden again after a while, or when asked. A point inside the rectangle of the balloon
// already shown keeps that balloon.
#pragma once

#include "platform/ui/Types.h"

#include <QObject>

#include <memory>
#include <string>

class QLabel;
class QTimer;
class QWidget;

class TBalloonControl : public QObject {
    Q_OBJECT
public:
    explicit TBalloonControl(QObject *owner = nullptr);
    ~TBalloonControl() override;

    QWidget *fParent = nullptr;
    int fDelay = 500;      // milliseconds before showing
    int fHideAfter = 5000; // milliseconds until hiding

    void ShowHint(int balloonType, TPoint at, const std::string &text, const std::string &title, TRect area);
    void HideHint();

    // The balloon asked for (shown or waiting for its delay); empty when none.
    const std::string &Text() const { return fText; }
    bool Visible() const;

private:
    void Appear();
    std::unique_ptr<QLabel> fTip;
    QTimer *fShowTimer, *fHideTimer;
    std::string fText;
    TPoint fAt;
    TRect fArea;
};
