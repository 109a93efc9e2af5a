// Delivery of the control windows' messages to the viewer window.
#include "web/viewer/controls/ControlMessages.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

// Carries messages from a control window to its direct parent, with the sender's id kept as a
// dynamic property of the widget. NotifyParent and CommandToParent only shape the arguments; both
// deliver through SendToParent.
void SetControlId(QWidget *window, int id) {
    window->setProperty("kvControlId", id);
}

int ControlIdOf(const QWidget *window) {
    return window->property("kvControlId").toInt();
}

intptr_t SendToParent(QWidget *window, int message, intptr_t wParam, intptr_t lParam) {
    auto *parent = dynamic_cast<IControlParent *>(window->parentWidget());
    return parent ? parent->ControlMessage(message, wParam, lParam) : 0;
}

intptr_t NotifyParent(QWidget *window, int message, intptr_t lParam) {
    return SendToParent(window, message, ControlIdOf(window), lParam);
}

intptr_t CommandToParent(QWidget *window, int code) {
    // The mask keeps the id out of the code's half: code 200 with id 5 gives 0xC80005.
    return SendToParent(window, WM_COMMAND, intptr_t(code) << 16 | (ControlIdOf(window) & 0xFFFF), 0);
}

TPoint ParentScroll(const QWidget *parent) {
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(parent))
        return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
    if (auto *viewer = dynamic_cast<const IControlParent *>(parent))
        return viewer->ScrollPosition();
    return {};
}
