// The client site the viewer gives the controls a screen hosts: relative documents resolve
// against the screen's own location, and what the container offers (ambient properties, the
// page's script) comes from the viewer's own site.
#pragma once

#include "platform/com/ClientSite.h"

#include <memory>
#include <string>

class TScreenClientSite : public TClientSite {
public:
    TScreenClientSite(std::string screenLocation, std::shared_ptr<TClientSite> container)
        : FLocation(std::move(screenLocation)), FContainer(std::move(container)) {}
    std::string Location() const override { return FLocation; }
    bool TryGetAmbient(const std::string &name, TVariant &value) const override {
        return FContainer && FContainer->TryGetAmbient(name, value);
    }
    TAutoPtr<TAutoObject> PageScript() const override { return FContainer ? FContainer->PageScript() : nullptr; }

private:
    std::string FLocation;
    std::shared_ptr<TClientSite> FContainer;
};
