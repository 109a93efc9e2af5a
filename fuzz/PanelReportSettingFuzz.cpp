// The operator panel's report setting as the web server answers it in a browser page: the input
// is the whole reply. Any reply gives the setting's bytes exactly as long as its Content-Length,
// or a failure with no bytes and a negative length.
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"
#include "panel/control/PanelReports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer peer;
    static const TPanelServer server{"127.0.0.1", peer.Port(), true};
    static TPanelReports reports(nullptr, server, "/nonexistent");
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    peer.Serve(bytes);
    std::string reply;
    long long length = 0;
    const int result = reports.LoadReportSetting("report.xml", reply, length);
    if (result == PostSucceeded)
        FUZZ_CHECK(length > 0 && reply.size() == std::size_t(length));
    else
        FUZZ_CHECK(reply.empty() && length < 0);
    return 0;
}
