// The balloon hint as a tool-tip window with its own show and hide timers.
#include "events/list/view/BalloonControl.h"

#include <QLabel>
#include <QTimer>

// Holds at most one balloon request and moves it through two single-shot timers: ShowHint stores
// the text and starts the delay, Appear shows the label and starts the hide timer, and HideHint
// ends either stage. A non-empty fText marks a request as waiting or shown.
TBalloonControl::TBalloonControl(QObject *owner)
    : QObject(owner), fShowTimer(new QTimer(this)), fHideTimer(new QTimer(this)) {
    fShowTimer->setSingleShot(true);
    fHideTimer->setSingleShot(true);
    connect(fShowTimer, &QTimer::timeout, this, [this] { Appear(); });
    connect(fHideTimer, &QTimer::timeout, this, [this] { HideHint(); });
}

TBalloonControl::~TBalloonControl() = default;

void TBalloonControl::ShowHint(int, TPoint at, const std::string &text, const std::string &title, TRect area) {
    // Moving within the same area neither restarts the delay nor replaces the text.
    if (!fText.empty() && fArea.Contains(at))
        return;
    // Must come before the new text is stored, because it clears fText.
    HideHint();
    fText = title.empty() ? text : title + "\n" + text;
    fAt = at;
    fArea = area;
    fShowTimer->start(fDelay);
}

void TBalloonControl::HideHint() {
    fShowTimer->stop();
    fHideTimer->stop();
    fText.clear();
    if (fTip)
        fTip->hide();
}

bool TBalloonControl::Visible() const {
    return fTip && fTip->isVisible();
}

void TBalloonControl::Appear() {
    if (!fTip) {
        fTip = std::make_unique<QLabel>(fParent, Qt::ToolTip);
        fTip->setObjectName("BalloonHint");
        fTip->setStyleSheet("QLabel { background: #ffffe1; border: 1px solid #767676; padding: 3px; }");
    }
    fTip->setText(QString::fromStdString(fText));
    fTip->adjustSize();
    fTip->move(fAt.X, fAt.Y + 16);
    fTip->show();
    fHideTimer->start(fHideAfter);
}
