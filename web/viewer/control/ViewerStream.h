// The streaming transport of the server link: one POST to CONNECT_LS or CONNECT whose reply
// stays open, read on the stream's own thread (the suite's ThttpSend); every whole tag frame
// is posted to the control, and the end of the stream is posted as the session lost.
#pragma once

#include "shared/services/net/HttpSend.h"
#include "web/viewer/control/LinkEvent.h"

class TViewerStream : public ThttpSend {
public:
    TViewerStream(TLinkPoster poster, size_t tagCount) : FPoster(std::move(poster)), FTagCount(tagCount) {}
    ~TViewerStream() override;

    enum class TOpen { Started, Refused, Broken };
    // Posts the registration body and reads the registration reply into reply. Refused: the
    // request could not be sent or the status was not 200; Broken: the reply was not a whole
    // registration reply.
    TOpen Open(const std::string &url, const std::string &body, std::string &reply);
    // Ends the stream without reporting it as lost.
    void Halt() { Stop(); }

protected:
    void HeaderReader(std::string &stream, int &readLength) override;
    void PacketReader(std::string &stream, int &readLength) override;
    void OnDisconnected() override;

private:
    TLinkPoster FPoster;
    size_t FTagCount;
    bool FLive = false;
};
