/*
 * Cuts an HTTP push stream into length-prefixed messages. Subscribe makes the request and returns
 * the snapshot that HeaderReader found; PacketReader then posts what follows to the window. Both
 * readers pass the result of Missing on through readLength, as the number of bytes still needed.
 */
#include "building/viewer/link/SyncThread.h"

#include "building/viewer/link/BaMessages.h"

TSyncThread::~TSyncThread() {
    // Stops while this class's overrides and members still exist.
    Stop();
}

int TSyncThread::Missing(const std::string &stream) {
    if (stream.size() < 4)
        return int(4 - stream.size());
    int32_t total = BaInt32At(stream, 0);
    // HeaderReader cuts the payload at byte 8, so shorter totals count as broken.
    if (total < 8 || total > BaMessageLimit)
        return -1;
    return stream.size() >= size_t(total) ? 0 : int(size_t(total) - stream.size());
}

std::string TSyncThread::Subscribe(const std::string &url, const std::string &request) {
    FSnapshot.clear();
    std::string error, header;
    if (!DoRequst(url, request, error, &header))
        throw ERyxSocketException("Sync Error " +
                                  (error.empty() ? "the push stream of " + url + " ended before its first point states"
                                                 : error));
    return FSnapshot;
}

void TSyncThread::HeaderReader(std::string &stream, int &readLength) {
    for (;;) {
        int missing = Missing(stream);
        if (missing != 0) {
            readLength = missing;
            return;
        }
        if (BaFrameCode(stream) == BaCode::PointChanges) {
            FSnapshot = stream.substr(8);
            readLength = 0;
            return;
        }
        // A skipped message has at least 8 bytes, so the loop comes to an end.
        stream.erase(0, size_t(BaInt32At(stream, 0)));
    }
}

void TSyncThread::PacketReader(std::string &stream, int &readLength) {
    int missing = Missing(stream);
    if (missing != 0) {
        readLength = missing;
        return;
    }
    size_t total = size_t(BaInt32At(stream, 0));
    FWindow.PostSyncMessage(std::make_unique<std::string>(stream.substr(0, total)));
    stream.erase(0, total);
    // An emptied stream asks for 4 bytes, the next length prefix.
    readLength = Missing(stream);
}

void TSyncThread::OnDisconnected() {
    // The header phase reports through Subscribe (the thread is not running yet); a stop
    // ordered by the master is no loss.
    if (fbRun && !fbStopOrder)
        FWindow.PostSyncMessage(nullptr);
}
