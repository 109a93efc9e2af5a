// The live sheet's blocking client reading its service's reply: a loopback peer sends the input
// and hangs up. An exchange gives the bytes that came, at least as many as the reply's length
// word says, or raises TKTCPException; the registration's acknowledgement needs 8 bytes.
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"
#include "sheet/report/client/ClientSocket.h"
#include "sheet/report/client/Registration.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer peer;
    const std::string sent(reinterpret_cast<const char *>(data), size);
    peer.Serve(sent);
    {
        TClientSocket socket;
        socket.WaitMs = 5000;
        socket.Connect("127.0.0.1", peer.Port());
        std::optional<std::string> reply = socket.SendRecv("request", false);
        if (reply) {
            int32_t length = 0;
            std::memcpy(&length, reply->data(), 4);
            FUZZ_CHECK(reply->size() >= 4 && (length <= 0 || reply->size() >= size_t(length)));
            FUZZ_CHECK(sent.compare(0, reply->size(), *reply) == 0);
        }
    }
    TClientSocket registration;
    registration.WaitMs = 5000;
    registration.Connect("127.0.0.1", peer.Port());
    std::string ack;
    FUZZ_CHECK(SendAndWaitAck(registration, "request", ack) == (sent.size() >= 8));
    return 0;
}
