// Screens shown in a web browser page: a client site that is a browser tells its current
// address and navigates a frame, and a document name that is not a screen (or a screen asked
// for by the page the control itself fills) is opened by the browser instead of the control.
#pragma once

#include <string>

// Implemented by client sites that are a web browser.
class IBrowserSite {
public:
    virtual ~IBrowserSite() = default;
    virtual std::string CurrentUrl() const = 0;
    // An empty frame is the browser's own window.
    virtual void Navigate(const std::string &frame, const std::string &url) = 0;
};

// The name ends in ".kda", letter case aside.
bool IsScreenName(const std::string &name);

struct TNavigation {
    bool Wanted = false; // the browser opens Name in Frame
    std::string Frame;
    std::string Name; // completed with the folder of the current page
};

// filename may be "frame;name". pageUrl is the address the control was loaded for.
TNavigation PlanNavigation(const std::string &filename, const std::string &pageUrl, const std::string &currentUrl);
