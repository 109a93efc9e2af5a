// The data-logger listing client's reply framing: a loopback peer sends the input and hangs up.
// A reply is one message as long as its length word says, keep-alives before it dropped, or
// EMelDLError; it never waits past the peer's end.
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"
#include "shared/services/logger/MelDL.h"
#include "shared/services/logger/MelProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer peer;
    const std::string sent(reinterpret_cast<const char *>(data), size);
    peer.Serve(sent);
    TMelDL dl;
    dl.ReadTimeoutMs = 5000;
    TMelSocket sock;
    try {
        sock.Connect("127.0.0.1", peer.Port());
        for (;;) {
            TMelBytes reply = dl.RecvBuf(sock);
            FUZZ_CHECK(reply.size() > MelKeepAliveLength && MelU32(reply, 0) == reply.size());
        }
    } catch (const EMelDLError &e) {
        FUZZ_CHECK(std::string(e.what()) != "Recv  err=110"); // the peer hung up: no time-out
    }
    return 0;
}
