// The two phases of ThttpSend. A reader may ask for at most MaxReadLength bytes at once,
// whatever length a peer announced.
#include "shared/services/net/HttpSend.h"

#include "shared/services/net/InternetRequest.h"

#include <chrono>

namespace {
// The bound of every web read of the controls.
constexpr int MaxReadLength = static_cast<int>(MaxReplyBytes);
constexpr size_t HeaderPiece = 32768;
constexpr size_t PacketPiece = 4096;
// The packets of a link may be far apart, but its status and header must come in time, also
// from a server that drips them.
} // namespace

bool ThttpSend::ReadInto(size_t count, size_t piece, size_t &lastRead) {
    std::string buffer(piece, '\0');
    while (count > 0) {
        size_t want = std::min(count, piece);
        lastRead = fRequest.ReadFull(buffer.data(), want);
        if (lastRead == 0)
            return false;
        fRecvStream.append(buffer.data(), lastRead);
        count -= lastRead;
        if (lastRead < want)
            return count == 0;
    }
    return true;
}

bool ThttpSend::DoRequst(const std::string &url, const std::string &out, std::string &errorText, std::string *header) {
    errorText.clear();
    Stop();
    fbStopOrder = false;
    fRecvStream.clear();
    fRequest.SetDeadline(fHeaderWaitMs);
    if (!OpenHttpPost(url, out, fRequest)) {
        fRequest.SetDeadline(-1);
        errorText = "ERROR Status 0 (" + url + ")";
        return false;
    }
    bool ok = fRequest.Status() == 200;
    if (!ok)
        errorText = "ERROR Status " + std::to_string(fRequest.Status()) + " (" + url + ")";
    while (ok) {
        int readLength = -1;
        HeaderReader(fRecvStream, readLength);
        if (readLength == 0)
            break;
        size_t lastRead = 0;
        ok = readLength > 0 && readLength <= MaxReadLength &&
             ReadInto(static_cast<size_t>(readLength), HeaderPiece, lastRead) && lastRead > 0;
    }
    fRequest.SetDeadline(-1);
    if (!ok) {
        fRequest.Close();
        OnDisconnected();
        return false;
    }
    if (header)
        *header = fRecvStream;
    fRecvStream.clear();
    fbRun = true;
    fThread = std::thread([this] { Execute(); });
    return true;
}

bool ThttpSend::DoPost(const std::string &url, const std::string &out, std::string &errorText) {
    errorText.clear();
    THttpRequest request;
    bool ok = OpenHttpPost(url, out, request) && request.Status() == 200;
    if (!ok)
        errorText = "ERROR Status " + std::to_string(request.Status()) + " (" + url + ")";
    request.Close();
    return ok;
}

void ThttpSend::Execute() {
    while (!fbStopOrder) {
        int readLength = -1;
        PacketReader(fRecvStream, readLength);
        if (readLength < 0 || readLength > MaxReadLength)
            break;
        if (readLength == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        size_t count = static_cast<size_t>(readLength), lastRead = 0;
        std::string buffer(PacketPiece, '\0');
        bool whole = true;
        while (count > 0) {
            size_t want = std::min(count, PacketPiece);
            lastRead = fRequest.ReadFull(buffer.data(), want);
            fRecvStream.append(buffer.data(), lastRead);
            count -= lastRead;
            if (lastRead < want) {
                // A short or empty read: the server closed the stream.
                whole = false;
                break;
            }
        }
        if (!whole)
            break;
    }
    fRequest.Abort();
    OnDisconnected();
    fbRun = false;
}

void ThttpSend::Stop() {
    fbStopOrder = true;
    fRequest.Abort();
    if (fThread.joinable())
        fThread.join();
    fRequest.Close();
}
