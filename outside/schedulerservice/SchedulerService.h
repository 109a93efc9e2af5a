// The scheduler service as a stand-in: it serves the schedule documents of one folder to the
// scheduler control ("LOAD_FILE"), takes the changes the control sends into the stored archive
// (day schedules, master schedule, calendar, group assignment, group names), and keeps the
// requests it received as files, byte for byte, for whoever checks what the control sent: the
// latest ones, within a count and a total size. Requests past MaxRequestBytes and unknown
// commands are refused (closed, not kept). Each connection carries one request; the reply,
// when there is one, ends it; a connection silent for IdleTimeoutMs is closed. DEMAND stores
// only demand settings documents, over another demand settings document or under a new name,
// while the folder's demand documents stay within a count and a total size.
#pragma once

#include "outside/schedulerservice/SchedulerPacket.h"
#include "platform/net/TcpServer.h"
#include "platform/system/StoredDocumentsBound.h"

#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace schedulerservice {

// A request the service does not carry out; the message says why.
class ERequestRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSchedulerService {
public:
    // Documents come from and go to folder; requests are kept in folder/requests/.
    explicit TSchedulerService(std::string folder);
    ~TSchedulerService() { Stop(); }

    // Closes every connection without a reply once its request is kept.
    bool CloseWithoutReply = false;
    std::size_t MaxRequestBytes = 4u << 20;
    std::size_t MaxKeptRequests = 1000;
    std::size_t MaxKeptBytes = 32u << 20;
    TStoredDocumentsBound DemandBound;
    int IdleTimeoutMs = 60000;

    bool Start(const std::string &address, int port);
    int Port() const { return FServer.Port(); }
    void Stop() { FServer.Stop(); }

    // The reply to one parsed request, none when the connection is closed without one. Stored
    // changes are written to the document, and flushed, before this returns; ERequestRefused
    // for a change the service does not store.
    std::optional<std::string> Handle(const TSchedulerRequest &request);

private:
    void OnRead(TTcpServer::TClientId client, const char *data, std::size_t size);
    void KeepPacket(const std::string &packet, const std::string &command);
    // The document of the folder whose name matches without regard to case; empty when none.
    std::string DocumentPath(const std::string &fileName) const;
    void StoreChange(const TSchedulerRequest &request);
    void StoreDemand(const std::string &fileName, const std::string &document);

    std::string FFolder;
    TTcpServer FServer;
    std::mutex FLock;
    std::map<TTcpServer::TClientId, std::string> FPending;
    int FKept = 0;
    // The files kept by this run, oldest first, and their bytes together.
    std::deque<std::pair<std::string, std::size_t>> FKeptFiles;
    std::size_t FKeptBytes = 0;
};

} // namespace schedulerservice
