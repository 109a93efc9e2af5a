// The live control windows of a screen by their ids, and the keyboard focus among them: Tab
// and Shift+Tab walk the windows in the order of their ids and leave the control at either end
// for the container's next item, Enter moves on to the next window, and the control hands the
// focus it gets to the window that had it last.
#include "web/viewer/control/KorvaneCtrl.h"

#include "web/viewer/control/ScreenView.h"
#include "web/viewer/controls/CKvCtl.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

bool TabItem(const QWidget *window) {
    return window && window->isVisible() && window->isEnabled() && window->focusPolicy() != Qt::NoFocus;
}

} // namespace

CData *CKorvaneCtrl::ControlById(int id) const {
    auto it = FControlsById.find(id);
    return it == FControlsById.end() ? nullptr : it->second;
}

QWidget *CKorvaneCtrl::NextTabItem(int id, bool backward, bool wrap) const {
    if (FControlsById.empty())
        return nullptr;
    auto windowOf = [](CData *object) { return static_cast<CKvCtl *>(object)->Window(); };
    if (!backward) {
        for (auto it = FControlsById.upper_bound(id); it != FControlsById.end(); ++it)
            if (TabItem(windowOf(it->second)))
                return windowOf(it->second);
        if (wrap)
            for (auto it = FControlsById.begin(); it != FControlsById.end() && it->first <= id; ++it)
                if (TabItem(windowOf(it->second)))
                    return windowOf(it->second);
        return nullptr;
    }
    for (auto it = std::make_reverse_iterator(FControlsById.lower_bound(id)); it != FControlsById.rend(); ++it)
        if (TabItem(windowOf(it->second)))
            return windowOf(it->second);
    if (wrap)
        for (auto it = FControlsById.rbegin(); it != FControlsById.rend() && it->first >= id; ++it)
            if (TabItem(windowOf(it->second)))
                return windowOf(it->second);
    return nullptr;
}

void CKorvaneCtrl::OnControlTab(int id) {
    const bool backward = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    if (ControlById(backward ? id - 1 : id + 1)) {
        if (QWidget *next = NextTabItem(id, backward, false)) {
            next->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
    FLastFocusedId = id;
    if (auto *view = dynamic_cast<TScreenView *>(Widget()))
        view->LeaveFocus(backward);
}

void CKorvaneCtrl::OnControlEnter(int id) {
    // Leaving the window commits its entry; the only window keeps the focus and its entry.
    if (QWidget *next = NextTabItem(id, false, true))
        next->setFocus(Qt::TabFocusReason);
}

void CKorvaneCtrl::OnFocusIn(bool backward) {
    if (FControlsById.empty())
        return;
    CData *last = ControlById(FLastFocusedId);
    QWidget *target = last ? static_cast<CKvCtl *>(last)->Window() : nullptr;
    if (!TabItem(target))
        target = backward ? NextTabItem(FControlsById.rbegin()->first + 1, true, false)
                          : NextTabItem(FControlsById.begin()->first - 1, false, false);
    if (target)
        target->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}
