// The requests of a Canon WebView camera: the motion-JPEG stream path by resolution, the
// pan, tilt and zoom commands, and the camera address.
#pragma once

#include <string>

// "/-wvhttp-01-/video.cgi?v=jpg" with the size of resolution index 0 to 5.
std::string WebViewVideoPath(int resolutionIndex);
// "/-wvhttp-01-/control.cgi" with the moves of the axes that are not 0, or the stop of all three.
std::string WebViewPtzPath(int pan, int tilt, int zoom);
// "host[:port]", port 80 when absent.
void SplitWebViewAddress(const std::string &address, std::string &host, int &port);
