/*
 * Both functions read the environment afresh on each call and take the first variable that is set
 * and not empty; they only build the path and do not create the folder.
 */
#include "platform/system/KnownFolders.h"

#include <cstdlib>

std::string CommonAppDataFolder() {
    if (const char *base = std::getenv("KORVANE_COMMON_APPDATA"); base && *base)
        return base;
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/korvane-common";
    // With no HOME set, the folder goes under /tmp.
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/.local/share/korvane-common";
}

std::string UserAppDataFolder() {
    if (const char *base = std::getenv("KORVANE_USER_APPDATA"); base && *base)
        return base;
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::string(state) + "/korvane";
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/.local/state/korvane";
}
