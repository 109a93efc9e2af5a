// The data-logger stand-in's command reader: whatever the requests, every reply is whole
// messages, each starting with its own length, and after any client a proper open request on
// a new connection is still answered; a failed probe says whether the stand-in closed without
// the reply, stayed silent past the probe's window, or could not be reached.
#include "fuzz/FuzzInput.h"
#include "fuzz/StandInClient.h"
#include "outside/datalogger/DataLoggerServer.h"

namespace {

constexpr std::uint32_t KeepAliveSize = 17;

std::string OpenRequest() {
    std::string r(35, '\0');
    r[0] = 35;
    r[8] = 1;
    r[16] = 1;
    return r;
}

TDataLoggerServer &Server() {
    static TDataLoggerServer *server = [] {
        auto *s = new TDataLoggerServer(ParseLoggerCsv("#TABLE,Line1\nTemp:5,Count:3,Label:9:8\n20.5,1,abc\n"
                                                       "#TABLE,Line2\nFlow:6\n1.25\n"));
        s->IdleTimeoutMs = 5000;
        if (!s->Start(0))
            std::abort();
        return s;
    }();
    return *server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TDataLoggerServer &server = Server();
    std::string reply = StandInExchange(server.CommandPort(), std::string(reinterpret_cast<const char *>(data), size))
                            .value_or("");
    for (size_t at = 0; at < reply.size();) {
        FUZZ_CHECK(reply.size() - at >= 4);
        std::uint32_t length = FuzzLE32(reply, at);
        FUZZ_CHECK(length >= 4 && length <= reply.size() - at);
        at += length;
    }
    // The stand-in sends every command connection a keep-alive once a second, so one may come
    // after the open reply before the close: the reply is the first message that is not one.
    bool windowPassed = false;
    const std::optional<std::string> open = StandInProbe(server.CommandPort(), OpenRequest(), &windowPassed);
    if (!open)
        FuzzFail("the open probe found no connection to the stand-in");
    size_t at = 0;
    while (open->size() - at >= 4 && FuzzLE32(*open, at) == KeepAliveSize && open->size() - at >= KeepAliveSize)
        at += KeepAliveSize;
    if (open->size() - at < 4 || FuzzLE32(*open, at) != 33 || open->size() - at < 33)
        FuzzFail(windowPassed ? "the stand-in sent no whole open reply within the probe's 5 s window"
                              : "the stand-in closed the open probe without a 33-byte open reply");
    return 0;
}
