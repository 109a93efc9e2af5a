// Framing of one request as KvHttpGate reads it: where the header ends, the Content-Length and
// the viewer's chunked-framing flag, over the bytes received so far. The server frames every
// request through it, so anything that calls it sees what the server sees.
#pragma once

#include <cstddef>
#include <string_view>

struct TRequestFrame {
    // Offset of the "\r\n\r\n" that ends the header; the body starts 4 bytes later.
    size_t HeaderEnd = 0;
    // 0 without a Content-Length field.
    long long ContentLength = 0;
    // A "User-Agent: Korvane/" line with version 2 or more.
    bool ChunkedFraming = false;
    // The client would take further requests on the connection: HTTP/1.1 without
    // "Connection: close", or "Connection: keep-alive".
    bool KeepAlive = false;
};

enum class TFrameStatus {
    NeedMore,       // no "\r\n\r\n" yet and still within the header limit
    Complete,       // frame filled in
    HeaderTooLarge, // 400
    BadContentLength, // 400 and close: where the body ends is unknown
    BodyTooLarge,   // 413
};

// Frames the request at the start of bytes. searchFrom tells where an earlier call on a shorter
// prefix stopped looking for the header's end, so a header that trickles in is scanned once.
// Lines are looked at in their first 32 characters, Content-Length fields whole; the request line
// is not one of them.
TFrameStatus FrameRequestHead(std::string_view bytes, size_t maxHeaderBytes, long long maxContentLength,
                              TRequestFrame &frame, size_t searchFrom = 0);
