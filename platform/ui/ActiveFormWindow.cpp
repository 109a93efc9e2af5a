/*
 * Turns Qt events of the window into named form events: QWidget handles the event first, then Fire
 * passes the name to OnFormEvent if one is set. Typed keys run the other way round, with
 * OnKeyPress asked before QWidget. A resize reports nothing and places the aligned children again.
 */
#include "platform/ui/ActiveFormWindow.h"

#include "platform/ui/Align.h"

#include <QEnterEvent>
#include <QKeyEvent>

TActiveFormWindow::TActiveFormWindow(const std::string &name, QSize size, bool mouseEnterLeave)
    : FMouseEnterLeave(mouseEnterLeave) {
    setObjectName(QString::fromStdString(name));
    resize(size);
}

void TActiveFormWindow::Fire(const char *event) {
    if (OnFormEvent)
        OnFormEvent(event);
}

void TActiveFormWindow::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    Fire("OnPaint");
}

void TActiveFormWindow::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    Fire("OnClick");
}

void TActiveFormWindow::mouseDoubleClickEvent(QMouseEvent *event) {
    QWidget::mouseDoubleClickEvent(event);
    Fire("OnDblClick");
}

void TActiveFormWindow::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    if (FMouseEnterLeave)
        Fire("OnMouseEnter");
}

void TActiveFormWindow::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    if (FMouseEnterLeave)
        Fire("OnMouseLeave");
}

void TActiveFormWindow::keyPressEvent(QKeyEvent *event) {
    QString text = event->text();
    // Keys whose text is not exactly one UTF-16 unit, such as the arrows, skip OnKeyPress. An
    // answer of 0 ends the handling here.
    if (text.size() == 1 && OnKeyPress && OnKeyPress(static_cast<std::int16_t>(text[0].unicode())) == 0)
        return;
    QWidget::keyPressEvent(event);
}

void TActiveFormWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        Fire(isActiveWindow() ? "OnActivate" : "OnDeactivate");
}

void TActiveFormWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ArrangeAligned(this);
}
