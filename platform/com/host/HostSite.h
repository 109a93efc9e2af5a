// The client site KvControlHost gives its control: the page location (the document, or what
// --location says, or the working folder) and the ambient properties of a running container.
#pragma once

#include "platform/com/ClientSite.h"

#include <string>

class THostSite : public TClientSite {
public:
    THostSite(std::string location, std::string displayName)
        : FLocation(std::move(location)), FDisplayName(std::move(displayName)) {}

    std::string Location() const override { return FLocation; }
    bool TryGetAmbient(const std::string &name, TVariant &value) const override;

private:
    std::string FLocation;
    std::string FDisplayName;
};
