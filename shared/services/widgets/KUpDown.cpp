// Spin arrows drawn with the style's button faces and arrows.
#include "shared/services/widgets/KUpDown.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

TKUpDown::TKUpDown(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void TKUpDown::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // An odd pixel goes to the lower half: a height of 21 gives 10 above and 11 below.
    // mousePressEvent splits at the same height / 2, so keep the two in step.
    int half = height() / 2;
    QRect parts[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = parts[i];
        bool down = (i == 0 && fPressed == 1) || (i == 1 && fPressed == -1);
        button.state = QStyle::State_Enabled | (down ? QStyle::State_Sunken : QStyle::State_Raised);
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &p, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        // The pressed arrow moves one pixel right and down with its sunken face.
        arrow.rect = parts[i].adjusted(3, 1, -3, -1).translated(down ? 1 : 0, down ? 1 : 0);
        arrow.state = QStyle::State_Enabled;
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
    }
}

// The handler runs once, on the press and not on the release; holding the button does not repeat
// it.
void TKUpDown::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    fPressed = event->position().y() < height() / 2 ? 1 : -1;
    update();
    if (fPressed == 1 && OnUpClick)
        OnUpClick();
    else if (fPressed == -1 && OnDownClick)
        OnDownClick();
    // Comes after the handler, so the parent is asked to take the focus even if the handler moved
    // it elsewhere.
    if (parentWidget())
        parentWidget()->setFocus();
}

void TKUpDown::mouseReleaseEvent(QMouseEvent *) {
    fPressed = 0;
    update();
}
