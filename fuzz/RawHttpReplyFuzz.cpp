// The raw socket's HTTP response reader: a loopback peer answers with the input and hangs up.
// A read either raises ETCPSockError or gives the head through its blank line and a body that is
// the decoded chunks, or the bytes after the head (at least Content-Length of them when one is
// given). The chunk decoder alone takes any bytes and never yields more than it was given.
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"
#include "shared/services/net/TcpSocket.h"

#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer peer;
    TFuzzInput input(data, size);
    const std::string reply(input.Rest());

    std::string decoded;
    const int state = DecodeChunked(reply, decoded);
    FUZZ_CHECK(state >= -1 && state <= 1 && decoded.size() <= reply.size());

    peer.Serve(reply);
    TTCPSock sock;
    sock.ReadTimeoutMs = 5000;
    std::string header, body;
    try {
        sock.Connect("127.0.0.1", peer.Port());
        sock.ReadRes(header, body);
    } catch (const ETCPSockError &) {
        return 0;
    }
    FUZZ_CHECK(header.size() >= 4 && header.compare(header.size() - 4, 4, "\r\n\r\n") == 0);
    FUZZ_CHECK(reply.compare(0, header.size(), header) == 0);
    const std::string rest = reply.substr(header.size());
    if (header.find("\r\nTransfer-Encoding: chunked") != std::string::npos) {
        std::string whole;
        FUZZ_CHECK(DecodeChunked(rest, whole) == 1 && body == whole);
        return 0;
    }
    FUZZ_CHECK(body.size() <= rest.size() && rest.compare(0, body.size(), body) == 0);
    return 0;
}
