// What the panel's user security needs of the panel view and of the system: the view's windows
// and histories, the command interpreter, the input it watches for activity and the clock.
#pragma once

#include <QPoint>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TPanelSecurityHost {
public:
    virtual ~TPanelSecurityHost() = default;
    // Shows or hides the panel windows (the login dialog takes their place).
    virtual void ShowPanelView(bool show) = 0;
    // The control runs in a web browser page; then the service is reached through its server.
    virtual bool InWebBrowser() const = 0;
    virtual std::string ServerHost() const = 0;
    virtual uint16_t ServerPort() const = 0;
    // Cuts the document history of each of the 17 panel windows.
    virtual void TrimHistories() = 0;
    // Runs a panel command without source host and without popup.
    virtual void RunPanelCommand(const std::string &command, const std::string &parameter) = 0;
    // Visible top-level windows of the process with a client area of positive size.
    virtual int VisibleTopLevelWindows() const = 0;
    // Starts a program without waiting; the result is not looked at.
    virtual void StartProgram(const std::vector<std::string> &argv) = 0;
};

// The activity the idle check watches and the tick it compares with the service's.
class TPanelActivity {
public:
    using TKeyState = std::array<uint8_t, 256>;
    virtual ~TPanelActivity() = default;
    virtual uint32_t TickCount() = 0;
    virtual TKeyState KeyboardState() = 0;
    virtual QPoint CursorPos() = 0;
};

// The process's own input: key presses and releases seen by the application change the state,
// the cursor is the mouse's; the tick is the service's monotonic milliseconds.
TPanelActivity &SystemActivity();
