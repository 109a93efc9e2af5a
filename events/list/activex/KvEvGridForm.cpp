// The event list control's form: its paint and the form events, each handed on only when the
// control attached a handler.
#include "events/list/activex/KvEvGridForm.h"

#include "platform/ui/Color.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TKvEvGridForm::TKvEvGridForm() {
    // The form's own font: 12 pixels, as the Japanese desktop's proportional gothic.
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
}

void TKvEvGridForm::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(fColor));
    if (OnPaint)
        OnPaint();
}

void TKvEvGridForm::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow() ? OnActivate : OnDeactivate)
        (isActiveWindow() ? OnActivate : OnDeactivate)();
}

void TKvEvGridForm::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

void TKvEvGridForm::mouseDoubleClickEvent(QMouseEvent *event) {
    QWidget::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick();
}

void TKvEvGridForm::keyPressEvent(QKeyEvent *event) {
    const QString text = event->text();
    if (!OnKeyPress || text.size() != 1) {
        QWidget::keyPressEvent(event);
        return;
    }
    std::int16_t key = static_cast<std::int16_t>(text.at(0).unicode());
    OnKeyPress(key);
}
