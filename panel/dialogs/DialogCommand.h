// The text of the commands that open a panel dialog window ("OneWindow", "OtherWindow",
// "ShowModal"): position, size, caption and rename text from the command, option and document
// path from its argument.
#pragma once

#include <string>

enum class TDialogKind { None, OneWindow, OtherWindow, ShowModal };

struct TDialogCommand {
    TDialogKind Kind = TDialogKind::None;
    int X = -1, Y = -1, Width = -1, Height = -1; // -1: not given
    std::string Caption;
    std::string Rename;
    std::string Option; // "NC" greys the close box
    std::string Path;
};

// Kind None when the command is none of the three.
TDialogCommand ParseDialogCommand(const std::string &command, const std::string &argument);
