// The BA link's message framing over a raw connection: a loopback peer sends the input and hangs
// up. A message is as long as its length word says, taken from the front of what came (with a
// carry, what follows stays in it), or the receive raises; it never waits past the peer's end.
#include "building/viewer/link/RyxSock.h"
#include "building/viewer/model/BaCodec.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer peer;
    TFuzzInput input(data, size);
    const bool withCarry = input.Byte() & 1;
    const std::string sent(input.Rest());
    peer.Serve(sent);
    int socket = -1;
    try {
        socket = BaConnect("127.0.0.1", peer.Port(), "");
    } catch (const std::exception &) {
        return 0;
    }
    std::string carry, got;
    size_t taken = 0;
    try {
        for (;;) {
            std::string message = BaReceive(socket, 5, withCarry ? &carry : nullptr);
            FUZZ_CHECK(message.size() >= 4 && size_t(BaInt32At(message, 0)) == message.size());
            FUZZ_CHECK(sent.compare(taken, message.size(), message) == 0);
            taken += message.size();
            FUZZ_CHECK(!withCarry || sent.compare(taken, carry.size(), carry) == 0);
        }
    } catch (const EBaRecvTimeout &) {
        FUZZ_CHECK(false); // the peer hung up: nothing is left to wait for
    } catch (const std::exception &) {
        return 0; // the routine closed the socket
    }
}
