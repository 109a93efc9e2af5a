/*
 * Builds request paths from a resolution index or from the signs of the three axes, and splits a
 * camera address into host and port.
 */
#include "web/viewer/camera/protocol/WebViewRequests.h"

#include <cstdlib>

namespace {

constexpr const char *VideoSizes[] = {":", ":320x240", ":640x480", ":480x270", ":960x540", ":1920x1080"};

} // namespace

std::string WebViewVideoPath(int resolutionIndex) {
    std::string path = "/-wvhttp-01-/video.cgi?v=jpg";
    // An index outside the table adds nothing and so gives the same path as index 0.
    if (resolutionIndex >= 0 && resolutionIndex <= 5)
        path += VideoSizes[resolutionIndex];
    // Removes the bare ":" that index 0 appends; the other sizes end in a digit.
    while (!path.empty() && path.back() == ':')
        path.pop_back();
    return path;
}

std::string WebViewPtzPath(int pan, int tilt, int zoom) {
    std::string path = "/-wvhttp-01-/control.cgi";
    if (pan == 0 && tilt == 0 && zoom == 0)
        return path + "?tilt=stop&pan=stop&zoom=stop";
    // Only the sign of v counts, the speeds are fixed. The first moving axis finds no "?" and adds
    // it, later ones add "&".
    auto add = [&path](int v, const char *below, const char *above) {
        if (v == 0)
            return;
        // Several axes at once join as one query.
        path += path.find('?') == std::string::npos ? '?' : '&';
        path += v < 0 ? below : above;
    };
    add(tilt, "tilt.speed.dir=1000&tilt=up", "tilt.speed.dir=1000&tilt=down");
    add(pan, "pan.speed.dir=1000&pan=left", "pan.speed.dir=1000&pan=right");
    add(zoom, "zoom.speed.dir=500&zoom=wide", "zoom.speed.dir=500&zoom=tele");
    return path;
}

void SplitWebViewAddress(const std::string &address, std::string &host, int &port) {
    const size_t colon = address.find(':');
    host = address.substr(0, colon);
    port = colon == std::string::npos ? 80 : std::atoi(address.c_str() + colon + 1);
}
