// The client site: what a container tells the control it holds. Above all its location, the
// address of the page the control sits in (a browser page's URL, a screen or document file),
// so that a control can resolve a relative SRC the way a browser resolves a relative link,
// and whether that page is a web browser page (the control then loads over HTTP).
#pragma once

#include "platform/com/AutoObject.h"
#include "platform/com/Variant.h"

#include <memory>
#include <string>

class TClientSite {
public:
    virtual ~TClientSite() = default;

    // "http://server/screens/main.html", "/home/op/screens/main.kda", or "" when the container
    // has no page (relative names then stay relative to the working folder).
    virtual std::string Location() const = 0;
    // True when the page is a web browser page: by default, when the location is an http or
    // https URL.
    virtual bool IsWebBrowser() const;
    // Ambient properties of the container ("UserMode", "BackColor", "LocaleID", ...); false
    // for one the container does not offer.
    virtual bool TryGetAmbient(const std::string &name, TVariant &value) const;
    // The page's script object, through which a control calls the page's functions by name;
    // nullptr when the page has none.
    virtual TAutoPtr<TAutoObject> PageScript() const { return nullptr; }
};

// A site with a fixed location, for containers that need nothing else.
class TFixedClientSite : public TClientSite {
public:
    explicit TFixedClientSite(std::string location) : FLocation(std::move(location)) {}
    std::string Location() const override { return FLocation; }

private:
    std::string FLocation;
};

// A client site as an automation object, for passing a site through Invoke (a container that
// hands its own site to a control it embeds). It has no members of its own.
class TClientSiteObject : public TAutoObject {
public:
    explicit TClientSiteObject(std::shared_ptr<TClientSite> site) : FSite(std::move(site)) {}
    const TMemberTable &Members() const override;
    std::shared_ptr<TClientSite> AsClientSite() const override { return FSite; }

private:
    std::shared_ptr<TClientSite> FSite;
};

// True for "http://..." and "https://..." (any case).
bool IsHttpUrl(const std::string &text);
// True for a name with a scheme: letters, digits, '+', '-', '.' and then "://".
bool HasUrlScheme(const std::string &text);

// Resolves src against a location:
// - src with a scheme, or an absolute path under a file location: src unchanged;
// - under a URL location: "/x" is put after the location's scheme and host, anything else
//   after the location's folder (up to and including its last '/', without the query and the
//   fragment; a location without a path counts as "/"), unchanged otherwise;
// - under a file location: after its folder ("a/b.kda" + "c.kdt" -> "a/c.kdt"; a location
//   ending in '/' is a folder itself);
// - with no location: src unchanged.
std::string ResolveLocation(const std::string &location, const std::string &src);
