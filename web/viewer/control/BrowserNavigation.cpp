/*
 * Works out from a file name and two page addresses which frame and address to open, and whether
 * the navigation is wanted at all.
 */
#include "web/viewer/control/BrowserNavigation.h"

#include "web/viewer/control/PageServices.h"

#include <algorithm>
#include <cctype>

bool IsScreenName(const std::string &name) {
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext == ".KDA";
}

TNavigation PlanNavigation(const std::string &filename, const std::string &pageUrl, const std::string &currentUrl) {
    TNavigation plan;
    plan.Name = filename;
    // "f;a.htm" gives frame f and name a.htm. A leading ';' names no frame, so the name stays
    // whole.
    const size_t semicolon = filename.find(';');
    if (semicolon != std::string::npos && semicolon > 0) {
        plan.Frame = filename.substr(0, semicolon);
        plan.Name = filename.substr(semicolon + 1);
    }
    // A .KDA name is wanted only while the current page is pageUrl, any other name in every case.
    plan.Wanted = !IsScreenName(plan.Name) || currentUrl == pageUrl;
    // The folder of the current page; a page right under the host gives the host's root.
    std::string base = currentUrl.substr(0, currentUrl.rfind('/') + 1);
    if (base == "http://") {
        const size_t hostEnd = currentUrl.find('/', 7);
        base = currentUrl.substr(0, hostEnd) + "/";
    }
    if (!StartsWithCommand(plan.Name, "http://") && !StartsWithCommand(plan.Name, "file://"))
        plan.Name = base + plan.Name;
    return plan;
}
