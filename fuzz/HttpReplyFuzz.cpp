// The HTTP client's reply framing: a reply's status and headers, then its body read in pieces of
// the input's choosing; a plain body is the bytes after the head (up to Content-Length), a
// chunked one never more than the bytes that came.
#include "fuzz/FuzzInput.h"
#include "fuzz/LoopbackPeer.h"
#include "platform/net/HttpClient.h"

#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TLoopbackPeer peer;
    TFuzzInput input(data, size);
    size_t piece = input.Byte() % 64 + 1;
    std::string reply(input.Rest());
    peer.Serve(reply);

    THttpRequest request;
    if (!request.Send("127.0.0.1", peer.Port(), "GET", "/fuzz", "", nullptr, 0, 5000))
        return 0;
    size_t headEnd = reply.find("\r\n\r\n");
    FUZZ_CHECK(headEnd != std::string::npos && request.Status() >= 100 && request.Status() <= 999);
    std::string body;
    char buffer[64];
    for (size_t n; (n = request.ReadFull(buffer, piece)) > 0;) {
        FUZZ_CHECK(n <= piece);
        body.append(buffer, n);
    }
    std::string rest = reply.substr(headEnd + 4);
    if (strcasecmp(request.Header("Transfer-Encoding").c_str(), "chunked") == 0) {
        FUZZ_CHECK(body.size() <= rest.size());
        return 0;
    }
    long long length = request.ContentLength();
    FUZZ_CHECK(body == (length >= 0 ? rest.substr(0, size_t(std::min<long long>(length, rest.size()))) : rest));
    return 0;
}
