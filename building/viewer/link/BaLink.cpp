/*
 * Exchanges framed messages with a BA server and hands back the reply without its 8-byte header.
 * Request picks the raw or the HTTP path by the mode fixed at construction. Either path can leave
 * a push channel behind, and a new subscription first ends the previous one.
 */
#include "building/viewer/link/BaLink.h"

#include "building/viewer/link/BaMessages.h"
#include "shared/services/net/InternetRequest.h"

#include <unistd.h>

TBaLink::TBaLink(TMode mode, std::string host, int port) : FMode(mode), FHost(std::move(host)), FPort(port) {}

TBaLink::~TBaLink() {
    FPushThread.reset();
    if (FPushSocket >= 0)
        ::close(FPushSocket);
}

// A watched socket is given up through the window's Unwatch, and only an unwatched one is closed
// directly. Resetting to -1 makes a second call harmless.
void TBaLink::ClosePush(TRyxSocket &window) {
    FPushThread.reset();
    if (FPushSocket >= 0) {
        if (window.Watched(FPushSocket))
            window.Unwatch(FPushSocket);
        else
            ::close(FPushSocket);
        FPushSocket = -1;
    }
}

std::string TBaLink::Request(const std::string &message, TRyxSocket &window, bool openPush) {
    return FMode == TMode::Raw ? RawRequest(message, openPush, window) : HttpRequest(message, openPush, window);
}

std::string TBaLink::RawRequest(const std::string &message, bool openPush, TRyxSocket &window) {
    if (openPush)
        ClosePush(window);
    int socket = BaConnect(FHost, FPort, "");
    std::string reply;
    try {
        // The server speaks first: its greeting is read and dropped here, otherwise it would be
        // taken for the reply.
        BaReceive(socket, ReceiveTimeoutSeconds);
        BaSend(socket, message.data(), message.size());
        reply = BaReceive(socket, ReceiveTimeoutSeconds);
    } catch (const EBaRecvTimeout &) {
        // The other failures closed the socket; a silent server's is still ours.
        ::close(socket);
        throw;
    }
    if (openPush)
        FPushSocket = socket;
    else
        ::close(socket);
    return std::string(BaPayload(reply));
}

std::string TBaLink::HttpRequest(const std::string &message, bool openPush, TRyxSocket &window) {
    if (openPush) {
        // The old thread is ended before the new one is built; assignment alone would construct
        // the new one first.
        FPushThread.reset();
        FPushThread = std::make_unique<TSyncThread>(window);
        return FPushThread->Subscribe("http://" + FHost + "/ReVAdSync", message);
    }
    const std::string url = "http://" + FHost + "/ReVAdServer";
    std::string body, why;
    int status = GetDataFromInternet(url, message.data(), message.size(), &body, &why);
    if (status != 200)
        throw ERyxSocketException("ERROR Status " + std::to_string(status) + " (" + url + "): " + why);
    if (body.empty())
        throw ERyxSocketException("the BA relay " + url + " answered no data");
    // A relayed body may begin with the 12-byte greeting, recognised by the code at offset 4, and
    // the real reply follows it.
    if (body.size() >= 12 && BaInt32At(body, 4) == BaCode::Greeting)
        body.erase(0, 12);
    return std::string(BaPayload(body));
}
