// TSyncThread: the push stream of the HTTP road. The header phase skips every message until
// the first 8483, whose payload is the subscription's snapshot; then the thread cuts the
// stream into whole messages and posts each to the socket window, and a null message when
// the stream ends.
#pragma once

#include "building/viewer/link/RyxSock.h"
#include "shared/services/net/HttpSend.h"

class TSyncThread : public ThttpSend {
public:
    explicit TSyncThread(TRyxSocket &window) : FWindow(window) {}
    ~TSyncThread() override;

    // Raises ERyxSocketException "Sync Error ..." when the stream gives no snapshot.
    std::string Subscribe(const std::string &url, const std::string &request);

protected:
    void HeaderReader(std::string &stream, int &readLength) override;
    void PacketReader(std::string &stream, int &readLength) override;
    void OnDisconnected() override;

private:
    // Bytes still needed for the message at the front of stream; 0 when it is whole, -1 broken.
    static int Missing(const std::string &stream);

    TRyxSocket &FWindow;
    std::string FSnapshot;
};
