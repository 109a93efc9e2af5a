// Key codes as the suite's widgets and their hooks see them: Windows virtual-key numbers and
// shift states, translated once from Qt's key events.
#pragma once

#include "platform/ui/ExtCtrls.h"

#include <QKeyEvent>

enum : int {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_F1 = 112,
    VK_F2 = 113,
};

// The virtual-key number of a Qt key event (0 when it has none).
int VirtualKey(const QKeyEvent *event);
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers);
