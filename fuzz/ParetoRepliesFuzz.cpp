// The Pareto chart's rows as its two remote roads bring them: the first byte picks the road
// (even: the remote SQLite server for a data source "*host", odd: the web server's SPC database
// service for a chart inside a browser page); the rest is what the peer answers every
// connection. Any reply gives items with a code no longer than a row keeps, or no items.
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"
#include "spc/charts/pareto/ParetoLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer peer;
    TFuzzInput input(data, size);
    const bool web = input.Byte() % 2 == 1;
    peer.Serve(std::string(input.Rest()));

    const std::string server = "http://127.0.0.1:" + std::to_string(peer.Port());
    TParetoLoader loader;
    loader.FRemotePort = peer.Port();
    // Each statement of the remote road ends with a "---" line.
    TParetoQuery query{web ? "KvPareto" : "*127.0.0.1",
                       "",
                       "",
                       "select CODE, SUM(NUM) from DEFECT where PTIME >= :tfrom\r\n---\r\n",
                       45413,
                       45414};
    const TParetoWebRoad road{[server] { return server + "/spc/pareto.html"; }, server};
    std::string webError;
    const std::optional<TParetoItems> items = loader.QueryDatabase(query, web ? &road : nullptr, webError);
    if (items && !web)
        for (const TWEBSD &item : *items)
            FUZZ_CHECK(!item.Text.empty() && item.Text.size() <= 4 * ParetoCodeLength); // UTF-8 bytes
    return 0;
}
