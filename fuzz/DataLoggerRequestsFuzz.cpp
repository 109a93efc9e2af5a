// The data-logger stand-in's command reader: whatever the requests, every reply is whole
// messages, each starting with its own length, and after any client a proper open request on
// a new connection is still answered.
#include "fuzz/FuzzInput.h"
#include "fuzz/StandInClient.h"
#include "outside/datalogger/DataLoggerServer.h"

namespace {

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
    std::optional<std::string> open = StandInProbe(server.CommandPort(), OpenRequest());
    FUZZ_CHECK(open);
    FUZZ_CHECK(open->size() == 33 && FuzzLE32(*open, 0) == 33);
    return 0;
}
