// The command list of a touch action (TAB-separated ShowModal, OtherWindow, ShowFile, ...)
// rewritten while a screen loads with parameters, so that the screens and files the commands
// open receive the outer screen's renames.
#pragma once

#include "web/viewer/model/expr/LoadParameters.h"

#include <string>

// True when a command was rewritten; the list is then joined again without trailing blanks.
bool RewriteScreenCommands(std::string &commands, const RenamePairList &outerPairs);
