// The scheduler link's reply reader: a reply is one block as long as its own length word says,
// taken from the front of what the service sent, or none.
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"
#include "schedule/scheduler/link/ClientSocket.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer peer;
    std::string sent(reinterpret_cast<const char *>(data), size);
    peer.Serve(sent);
    std::optional<std::string> reply =
        scheduler::TcpRequest("127.0.0.1", peer.Port(), scheduler::PackRequest({std::string("LOAD_FILE"), 1}));
    if (!reply)
        return 0;
    FUZZ_CHECK(reply->size() >= 5);
    std::uint32_t length;
    std::memcpy(&length, reply->data(), 4);
    FUZZ_CHECK(length == reply->size() && sent.compare(0, reply->size(), *reply) == 0);
    return 0;
}
