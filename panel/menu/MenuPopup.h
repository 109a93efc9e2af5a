// The panel's "ShowMenu" popup: a menu file's groups as submenus and its entries as choices,
// shown at the mouse position; the chosen entry's name is the next panel command.
#pragma once

#include "panel/menu/MenuFile.h"

#include <functional>
#include <string>

class QMenu;
class QWidget;

// Runs the built menu and answers the chosen identifier (0: nothing chosen). The default shows
// it at the mouse position and waits.
using TPopupRunner = std::function<int(QMenu &menu)>;

// True with the chosen entry's command (its name) and argument (always empty); false when
// nothing was chosen or the file could not be read (error then says why). An "http://" path is
// fetched with download.
bool ShowMenuPopup(QWidget *owner, const std::string &path, bool inBrowser, const std::string &folder,
                   std::string &command, std::string &argument, std::string *error = nullptr,
                   const TPopupRunner &runner = {}, const TMenuDownload &download = {});
