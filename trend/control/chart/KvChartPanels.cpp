// Plot and container panels and repeat buttons of the chart.
#include "trend/control/chart/KvChartPanels.h"

#include "platform/ui/Canvas.h"

#include <QMouseEvent>
#include <QVariant>

namespace {

TShiftState ShiftOf(const QMouseEvent *e) {
    TShiftState s = 0;
    Qt::KeyboardModifiers m = e->modifiers();
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    Qt::MouseButtons b = e->buttons() | e->button();
    if (b & Qt::LeftButton)
        s |= ssLeft;
    if (b & Qt::RightButton)
        s |= ssRight;
    if (b & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

TMouseButton ButtonOf(const QMouseEvent *e) {
    switch (e->button()) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

void FireMouse(const TMouseEvent &event, QMouseEvent *e) {
    if (event)
        event(ButtonOf(e), ShiftOf(e), int(e->position().x()), int(e->position().y()));
}

} // namespace

TPanelNEB::TPanelNEB(QWidget *parent, const std::string &name) : TPanel(parent, name) {
    SetBevelOuter(bvNone);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void TPanelNEB::paintEvent(QPaintEvent *) {
    TCanvas canvas(static_cast<QPaintDevice *>(this));
    if (fDoPaint)
        fDoPaint(canvas);
}

void TPanelNEB::mousePressEvent(QMouseEvent *e) {
    FireMouse(OnMouseDown, e);
}

void TPanelNEB::mouseMoveEvent(QMouseEvent *e) {
    if (OnMouseMove)
        OnMouseMove(ShiftOf(e), int(e->position().x()), int(e->position().y()));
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
        FireMouse(OnMouseDown, e);
}

void TPanelNEB2::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        FireMouse(OnMouseUp, e);
    TPanel::mouseReleaseEvent(e);
}

void TPanelNEB2::mouseDoubleClickEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && OnDblClick)
        OnDblClick();
}

TRepeatBtn2::TRepeatBtn2(QWidget *parent, const std::string &name, const std::string &caption)
    : TSpeedButton(parent, name, caption) {
    setAutoRepeat(true);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
}

int ButtonTag(const QObject *button) {
    return button ? button->property("kvTag").toInt() : 0;
}

void SetButtonTag(QObject *button, int tag) {
    button->setProperty("kvTag", tag);
}
