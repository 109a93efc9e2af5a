// The viewer control's window: off-screen painting and the mouse and control messages passed on
// to the control.
#include "web/viewer/control/ScreenView.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/control/KorvaneCtrl.h"

#include <QMouseEvent>
#include <QPainter>

TScreenView::TScreenView(CKorvaneCtrl &control) : FControl(control) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

intptr_t TScreenView::ControlMessage(int message, intptr_t wParam, intptr_t lParam) {
    return FControl.ControlMessage(message, wParam, lParam);
}

QImage TScreenView::Render() {
    QImage frame(size(), QImage::Format_RGB32);
    frame.fill(Qt::white);
    bool drawn = false;
    {
        QPainter painter(&frame);
        TCanvas canvas(&painter);
        drawn = FControl.DrawScreen(canvas, width(), height());
    }
    if (drawn || FFrame.size() != frame.size())
        FFrame = frame;
    return FFrame;
}

void TScreenView::paintEvent(QPaintEvent *) {
    Render();
    QPainter painter(this);
    painter.drawImage(0, 0, FFrame);
}

void TScreenView::mousePressEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        FControl.OnLeftPress(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        FControl.OnRightPress(p.x(), p.y());
}

void TScreenView::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        FControl.OnLeftRelease(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        FControl.OnRightRelease(p.x(), p.y());
}

void TScreenView::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        FControl.OnLeftDoubleClick(p.x(), p.y());
}

void TScreenView::mouseMoveEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    FControl.OnMouseMove(p.x(), p.y());
}

void TScreenView::resizeEvent(QResizeEvent *) {
    FControl.OnViewResized();
}

void TScreenView::showEvent(QShowEvent *) {
    FControl.OnViewShown();
}
