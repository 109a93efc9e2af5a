// Saving a trend definition from a browser page: the document is posted to the web server's
// "@@@SAVE_TREND" path with the target path in front of it.
#pragma once

#include "shared/services/net/UrlUtil.h"

#include <string>

class TKvChart;
struct TKvDefLinks;

// The path ("/" turned into "\") and a TAB as UTF-16 LE, then the document as UTF-8.
std::string BuildWebSaveBody(const std::string &name, const std::string &document);
// Posts the chart's document for the name once; true when it was sent (the server answers
// nothing). The chart is left without a file name.
bool SaveToWeb(TKvChart &chart, const TKvDefLinks &links, const TSiteLocation &site, const std::string &name);
