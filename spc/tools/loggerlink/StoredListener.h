// The tool's end of the FTP receiving server's store notice: a datagram socket in the folder of
// the registered message "KvFTPStored", and the shared block "KvFTPStored" whose start holds the
// stored file's full path. Each message carries its file's path after its parameters, so that
// files stored one after another before the tool reacts are each read, in order; the block
// holds only the last. The message's parameters are not looked at.
#pragma once

#include "platform/system/SharedMemory.h"

#include <QObject>

#include <functional>
#include <string>

class QSocketNotifier;

class TStoredListener : public QObject {
public:
    explicit TStoredListener(QObject *parent = nullptr);
    ~TStoredListener() override;

    // Called for each message, on the UI thread, with the path it carries (empty for a message
    // without one).
    std::function<void(const std::string &path)> OnMessage;
    // The path the block holds; the block is opened at the first call and kept; empty when it
    // cannot be opened.
    std::string AnnouncedPath();
    bool Listening() const { return FSocket >= 0; }

private:
    void Drain();

    int FSocket = -1;
    std::string FSocketPath;
    QSocketNotifier *FNotifier = nullptr;
    TSharedMemory FBlock;
};
