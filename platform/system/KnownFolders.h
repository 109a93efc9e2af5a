// Folders the suite keeps its files in, where Windows has known folders.
#pragma once

#include <string>

// The files the product keeps for all its users ("Ryx/Korvane/..." below it; Trend001.txt lives
// there): KORVANE_COMMON_APPDATA, else $XDG_DATA_HOME/korvane-common, else
// ~/.local/share/korvane-common.
std::string CommonAppDataFolder();
// The files the product keeps for the user alone (its diagnostic traces): KORVANE_USER_APPDATA,
// else $XDG_STATE_HOME/korvane, else ~/.local/state/korvane.
std::string UserAppDataFolder();
