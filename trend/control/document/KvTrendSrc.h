// The SRC property of the trend chart: the address of its definition, a file path beside the
// hosting page's document or, inside a browser page, an address fetched from the web server.
#pragma once

#include "shared/services/net/UrlUtil.h"
#include "trend/control/document/KvTrendDef.h"

#include <string>

// The definition text of fetched bytes: UTF-8 (a mark dropped), UTF-16 with a mark, or an
// older Shift_JIS document.
std::string TrendDefinitionText(const std::string &bytes);

// Sets SRC and loads what it names. site gives the hosting page's location; inWeb says whether
// that page is a browser page (the address is then fetched, a relative one from the page's
// folder, and a failed fetch loads an empty definition). Otherwise the file is read, a relative
// path taken from the folder of the site's location; its result says whether it was found.
// An empty value only sets SRC.
TKvDefLoadResult LoadFromSrc(TKvChart &chart, const TKvDefLinks &links, const TSiteLocation &site, bool inWeb,
                             const std::string &value);
