// The announcement of a stored upload to the other programs of this user: the path in the
// shared block "KvFTPStored" (1024 bytes, zero-terminated), then the registered message
// "KvFTPStored", carrying the path too, posted to every listener. A registered message is a datagram to each socket
// in the message's folder ($XDG_RUNTIME_DIR/korvane-messages/KvFTPStored/), one per listener;
// nobody waits for a listener.
#pragma once

#include "platform/system/SharedMemory.h"

#include <mutex>
#include <string>

extern const char *const StoredMessageName;

// The folder of a registered message's listener sockets.
std::string RegisteredMessageFolder(const std::string &message);
// Sends both message parameters (as two 64-bit integers), then text, to every listener; dead
// sockets are skipped.
void PostRegisteredMessage(const std::string &message, long long wParam, long long lParam,
                           const std::string &text = {});

class TStoreNotice {
public:
    // Creates the block and empties it; false when it cannot be made.
    bool Open();
    void Close() { FBlock.Close(); }
    // The path into the block (cut to 1023 bytes), then the message; serialised.
    void Announce(const std::string &path);
    const std::string &LastError() const { return FBlock.LastError(); }

private:
    TSharedMemory FBlock;
    std::mutex FLock;
};
