// Plot and container panels and repeat buttons of the chart.
#include "trend/control/chart/KvChartPanels.h"

#include "platform/ui/Canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

namespace {

// Holds the mouse and paint plumbing of the chart's panels and buttons. TPanelNEB turns Qt events
// into its callback members, where an unset callback means the event is ignored; FireMouse serves
// both press and release and passes positions in widget pixels. TPanelNEB2 accepts left-button
// events itself and leaves other buttons to TPanel.
void FireMouse(const TMouseEvent &event, QMouseEvent *e) {
    if (event)
        event(MouseButtonOf(e), MouseShiftState(e), int(e->position().x()), int(e->position().y()));
}

} // namespace

TPanelNEB::TPanelNEB(QWidget *parent, const std::string &name) : TPanel(parent, name) {
    SetBevelOuter(bvNone);
    setAutoFillBackground(false);
    // Qt no longer clears the widget before a paint, so each paintEvent must cover the whole
    // rectangle or old pixels stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, so OnMouseMove reports drags
    // and not hovering.
    setMouseTracking(false);
}

void TPanelNEB::paintEvent(QPaintEvent *event) {
    // Without a painter of its own it looks like any panel: colour, bevels and border.
    if (!fDoPaint) {
        QPainter(this).fillRect(rect(), palette().color(backgroundRole()));
        TPanel::paintEvent(event);
        return;
    }
    TCanvas canvas(static_cast<QPaintDevice *>(this));
    fDoPaint(canvas);
}

void TPanelNEB::mousePressEvent(QMouseEvent *e) {
    FireMouse(OnMouseDown, e);
}

void TPanelNEB::mouseMoveEvent(QMouseEvent *e) {
    if (OnMouseMove)
        OnMouseMove(MouseShiftState(e), int(e->position().x()), int(e->position().y()));
}

void TPanelNEB::mouseReleaseEvent(QMouseEvent *e) {
    FireMouse(OnMouseUp, e);
}

void TPanelNEB::mouseDoubleClickEvent(QMouseEvent *) {
    if (OnDblClick)
        OnDblClick();
}

TPanelNEB2::TPanelNEB2(QWidget *parent, const std::string &name) : TPanel(parent, name) {}

void TPanelNEB2::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        TPanel::mousePressEvent(e);
}

void TPanelNEB2::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        TPanel::mouseReleaseEvent(e);
}

void TPanelNEB2::mouseDoubleClickEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        TPanel::mouseDoubleClickEvent(e);
}

TRepeatBtn2::TRepeatBtn2(QWidget *parent, const std::string &name, const std::string &caption)
    : TSpeedButton(parent, name, caption) {
    // Qt repeats the click after 400 ms and then every 100 ms until release.
    setAutoRepeat(true);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
}

// Gives 0 for a null button and also for one never tagged, so tag 0 can't identify a button.
int ButtonTag(const QObject *button) {
    return button ? button->property("kvTag").toInt() : 0;
}

void SetButtonTag(QObject *button, int tag) {
    button->setProperty("kvTag", tag);
}
