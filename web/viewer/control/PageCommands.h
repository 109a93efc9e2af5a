// The internal commands of the viewer that reach outside the screen: the Windows key, the
// system's on-screen keyboard and a browser window on an address. What a screen document names
// is data: the keyboard is the system's own program and a browser opens only web addresses.
#pragma once

#include <string>

class QWidget;

// Presses and releases the left Windows (super) key in the window.
void PressWindowsKey(QWidget *window);
// Starts the system's on-screen keyboard; false when it is not installed or cannot start.
bool StartSystemKeyboard();
// An absolute http or https address with a host.
bool IsBrowserAddress(const std::string &address);
// Opens the desktop's browser on an http or https address; false for any other address.
bool OpenBrowserWindow(const std::string &address);
