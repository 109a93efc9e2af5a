// Reader callbacks of the streaming transport. Lengths from the wire are bounded before a
// byte is gathered for them; a lying length ends the stream, which the control sees as lost.
#include "web/viewer/control/ViewerStream.h"

#include "shared/remote/weblink/WebLinkPackets.h"
#include "web/viewer/control/LinkPackets.h"

TViewerStream::~TViewerStream() {
    Stop();
}

TViewerStream::TOpen TViewerStream::Open(const std::string &url, const std::string &body, std::string &reply) {
    FLive = false;
    std::string error;
    if (DoRequst(url, body, error, &reply))
        return TOpen::Started;
    // ThttpSend names a status only when the request failed or was refused.
    return error.empty() ? TOpen::Broken : TOpen::Refused;
}

void TViewerStream::HeaderReader(std::string &stream, int &readLength) {
    if (stream.size() < 8) {
        readLength = static_cast<int>(8 - stream.size());
        return;
    }
    uint32_t size = RegistrationReplySize(stream, FTagCount);
    if (size == 0) {
        readLength = -1;
        return;
    }
    readLength = static_cast<int>(size - stream.size());
    FLive = readLength == 0;
}

void TViewerStream::PacketReader(std::string &stream, int &readLength) {
    if (fbStopOrder)
        return;
    if (stream.size() < 4) {
        readLength = static_cast<int>(4 - stream.size());
        return;
    }
    uint32_t total = static_cast<uint32_t>(ReadLE32(stream, 0));
    if (total < 12 || total > MaxTagFrameBytes) {
        readLength = -1;
        return;
    }
    if (stream.size() < total) {
        readLength = static_cast<int>(total - stream.size());
        return;
    }
    TLinkEvent event{LinkEventRead, std::move(stream), false};
    stream.clear();
    FPoster(std::move(event));
    readLength = 4;
}

void TViewerStream::OnDisconnected() {
    if (FLive && !fbStopOrder)
        FPoster(TLinkEvent{LinkEventClosed, {}, false});
}
