// What the live control windows of a screen tell the viewer window: private messages with the
// window's control id as wParam, and command notifications. The viewer's window implements
// IControlParent; a window whose parent does not answer nothing.
#pragma once

#include "platform/ui/Types.h"

#include <cstdint>

class QWidget;

enum : int {
    WM_COMMAND = 0x0111,
    WM_CTL_ENTER = 6025,
    WM_CTL_TAB = 6026,
    WM_CTL_COMMIT = 6027,
    WM_CTL_FOCUSED = 6028,
    WM_CTL_VALUE1 = 6029,
    WM_CTL_VALUE2 = 6030,
    WM_CTL_VALUE3 = 6031,
    WM_CTL_VALUE4 = 6032,
    WM_CTL_CLICK = 6033,
    WM_CTL_WRITE_STORED = 6034,
    WM_CTL_WRITE_ZERO = 6035,
};

// Command notification codes of the control windows (the high word of WM_COMMAND's wParam).
enum : int {
    BN_CLICKED = 0,
    PROGRESS_CLICKED = 100,
    PICTURE_CLICKED = 200,
};

// lParam of WM_CTL_COMMIT by sender.
enum : int { CommitCombo = 11, CommitList = 12, CommitScroll = 13 };

class IControlParent {
public:
    virtual ~IControlParent() = default;
    virtual intptr_t ControlMessage(int message, intptr_t wParam, intptr_t lParam) = 0;
    // How far the window has scrolled its screen: the live windows stand that much less far in.
    virtual TPoint ScrollPosition() const { return {}; }
};

// The scroll position of a live window's parent: its scroll bars', or what the viewer window
// says; none for any other window.
TPoint ParentScroll(const QWidget *parent);

// The id a window reports as wParam; 0 until the control gives it one.
void SetControlId(QWidget *window, int id);
int ControlIdOf(const QWidget *window);

// Sends to window's parent when it is an IControlParent; answers its result, else 0.
intptr_t SendToParent(QWidget *window, int message, intptr_t wParam, intptr_t lParam);
// message with the window's own id.
intptr_t NotifyParent(QWidget *window, int message, intptr_t lParam = 0);
// WM_COMMAND with (code << 16 | id) and lParam 0.
intptr_t CommandToParent(QWidget *window, int code);
