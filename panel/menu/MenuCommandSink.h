// The receiver of the commands a menu window raises: the window that hosts the menu (a panel
// window or a panel dialog window), which runs them through the panel's command interpreter.
#pragma once

#include <string>

class TMenuCommandSink {
public:
    virtual ~TMenuCommandSink() = default;
    virtual void RunMenuCommand(const std::string &command, const std::string &argument) = 0;
};
