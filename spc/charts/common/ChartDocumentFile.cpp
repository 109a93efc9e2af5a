// The temporary document file of the charts hosted in a browser page.
#include "spc/charts/common/ChartDocumentFile.h"
#include "spc/charts/common/FetchedDocument.h"

#include "shared/services/net/InternetRequest.h"

// Gives a chart's reader a local path, whether the source is a file or a fetched page document.
// The temporary file lasts only as long as the file object here, so read must finish with the path
// before it returns.
void ReadThroughTemporaryFile(const std::string &text, const std::function<void(const std::string &)> &read) {
    const TFetchedDocument file(text);
    read(file.Path());
}

void LoadChartSource(const std::shared_ptr<TClientSite> &site, const std::string &src,
                     const std::function<void(const std::string &path, const std::string &shown)> &read) {
    if (!site || !site->IsWebBrowser()) {
        const std::string path = site ? ResolveLocation(site->Location(), src) : src;
        read(path, path);
        return;
    }
    bool inBrowser = false;
    // Filled in by the load below, so it must be passed on after that call.
    std::string address;
    const std::string document = LoadUrlToStream(
        inBrowser, [site] { return site->Location(); }, src, &address);
    ReadThroughTemporaryFile(document, [&](const std::string &path) { read(path, address); });
}
