#include "platform/system/KnownFolders.h"

#include <cstdlib>

std::string CommonAppDataFolder() {
    if (const char *base = std::getenv("KORVANE_COMMON_APPDATA"); base && *base)
        return base;
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/korvane-common";
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/.local/share/korvane-common";
}
