// Loading the definition that SRC names, from the web server or from a file beside the page.
#include "trend/control/document/KvTrendSrc.h"

#include "platform/com/ClientSite.h"
#include "platform/system/CodePage.h"
#include "platform/system/DocumentError.h"
#include "shared/services/net/InternetRequest.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvDefEncoding.h"
#include "trend/control/data/KvChartData.h"

namespace {
// The web road keeps at most this many characters of the address.
constexpr size_t WebSrcLength = 255;
} // namespace

std::string TrendDefinitionText(const std::string &bytes) {
    auto starts = [&](const char *mark, size_t n) { return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0; };
    if (starts("\xEF\xBB\xBF", 3))
        return bytes.substr(3);
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        bool little = bytes[0] == '\xFF';
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            auto lo = static_cast<unsigned char>(bytes[i + (little ? 0 : 1)]);
            auto hi = static_cast<unsigned char>(bytes[i + (little ? 1 : 0)]);
            units.push_back(static_cast<char16_t>(lo | hi << 8));
        }
        return Utf16ToUtf8(units);
    }
    // An older document says in its declaration that it is ANSI text.
    if (IsValidUtf8(bytes) && DetectTrendDefEncodingText(bytes) != 0)
        return bytes;
    return AnsiToUtf8(bytes);
}

TKvDefLoadResult LoadFromSrc(TKvChart &chart, const TKvDefLinks &links, const TSiteLocation &site, bool inWeb,
                             const std::string &value) {
    chart.FSrc = value;
    if (value.empty()) {
        TKvDefLoadResult nothing;
        nothing.Ok = true;
        return nothing;
    }
    chart.SetInWeb(inWeb);
    chart.BuildControls();
    if (inWeb) {
        bool inBrowser = false;
        std::string address = Utf8Prefix(value, WebSrcLength);
        chart.fWebFilePath = address;
        std::string bytes = LoadUrlToStream(inBrowser, site, address, &chart.fWebFilePath);
        if (links.Data)
            links.Data->fbDocFromWeb = true;
        TKvDefLoadResult result = LoadDefinition(chart, links, true, TrendDefinitionText(bytes));
        if (!result.Ok)
            result.Error = DocumentOpenError(chart.fWebFilePath, "a trend definition", result.Error);
        return result;
    }
    std::string path = ResolveLocation(site ? site() : std::string(), value);
    return LoadFromFile(chart, links, path);
}
