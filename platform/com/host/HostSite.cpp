// Ambient properties of the control host.
#include "platform/com/host/HostSite.h"

bool THostSite::TryGetAmbient(const std::string &name, TVariant &value) const {
    if (SameNameNoCase(name, "UserMode")) {
        value = true; // a running page, not a designer
        return true;
    }
    if (SameNameNoCase(name, "DisplayName")) {
        value = FDisplayName;
        return true;
    }
    return false;
}
