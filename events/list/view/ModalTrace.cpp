// Tracing the windows a modal dialog disables, and placing dialogs at the cursor.
#include "events/list/view/ModalTrace.h"

#include "platform/system/DebugLog.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The window's address stands for its handle: asking Qt for a native handle would make one.
std::string HandleText(const char *format, const QWidget *w) {
    char buffer[64];
    // The cast keeps the low 32 bits of the address, which is what %x takes. The lines before and
    // after the dialog still match, as both shorten the same pointer in the same way.
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(reinterpret_cast<uintptr_t>(w)));
    return buffer;
}

} // namespace

int ShowModalTraced(TForm *form) {
    // Collected before the dialog opens, so both loops report the same windows. After ShowModal
    // the pointers are only printed and not dereferenced, so a window destroyed meanwhile does no
    // harm here.
    std::vector<QWidget *> others;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != form && w->isEnabled() && w->isVisible())
            others.push_back(w);
    for (QWidget *w : others)
        DebugTrace(HandleText("DisbaleWindow %x", w));
    const int result = form->ShowModal();
    for (QWidget *w : others)
        DebugTrace(HandleText("EnabeleWindow %x", w));
    return result;
}

void PlaceFormAtCursor(TForm *form) {
    const QPoint cursor = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint at = cursor;
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = form->frameGeometry().size();
        // QRect::right() is the last pixel inside, hence the + 1. On an area 0..1919 wide, a 300
        // wide form at x 1900 would reach 2200, past 1920, and moves to 1620.
        if (at.x() + size.width() > area.right() + 1)
            at.setX(area.right() + 1 - size.width());
        if (at.y() + size.height() > area.bottom() + 1)
            at.setY(area.bottom() + 1 - size.height());
    }
    form->Position = poDesigned;
    form->move(at);
}
