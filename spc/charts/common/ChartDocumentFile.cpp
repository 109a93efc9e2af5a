// The temporary document file of the charts hosted in a browser page.
#include "spc/charts/common/ChartDocumentFile.h"

#include "shared/services/net/InternetRequest.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

void ReadThroughTemporaryFile(const std::string &text, const std::function<void(const std::string &)> &read) {
    std::string path = (std::filesystem::temp_directory_path() / "XMLXXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0)
        throw std::runtime_error("no temporary file for the document");
    const std::string bytes = text + "\r\n";
    const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    if (!written) {
        std::remove(path.c_str());
        throw std::runtime_error("cannot write the temporary document " + path);
    }
    try {
        read(path);
    } catch (...) {
        std::remove(path.c_str());
        throw;
    }
    std::remove(path.c_str());
}

void LoadChartSource(const std::shared_ptr<TClientSite> &site, const std::string &src,
                     const std::function<void(const std::string &path, const std::string &shown)> &read) {
    if (!site || !site->IsWebBrowser()) {
        const std::string path = site ? ResolveLocation(site->Location(), src) : src;
        read(path, path);
        return;
    }
    bool inBrowser = false;
    std::string address;
    const std::string document = LoadUrlToStream(
        inBrowser, [site] { return site->Location(); }, src, &address);
    ReadThroughTemporaryFile(document, [&](const std::string &path) { read(path, address); });
}
