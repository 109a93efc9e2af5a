// The scheduler service as a stand-in: it serves the schedule documents of one folder to the
// scheduler control ("LOAD_FILE"), takes the changes the control sends into the stored archive
// (day schedules, master schedule, calendar, group assignment, group names), and keeps every
// request it received as a file, byte for byte, for whoever checks what the control sent.
// Each connection carries one request; the reply, when there is one, ends it.
#pragma once

#include "outside/schedulerservice/SchedulerPacket.h"
#include "platform/net/TcpServer.h"

#include <map>
#include <mutex>
#include <string>

namespace schedulerservice {

class TSchedulerService {
public:
    // Documents come from and go to folder; requests are kept in folder/requests/.
    explicit TSchedulerService(std::string folder);
    ~TSchedulerService() { Stop(); }

    // Closes every connection without a reply once its request is kept.
    bool CloseWithoutReply = false;

    bool Start(const std::string &address, int port);
    int Port() const { return FServer.Port(); }
    void Stop() { FServer.Stop(); }

    // The reply to one parsed request, none when the connection is closed without one. Stored
    // changes are written to the document before this returns.
    std::optional<std::string> Handle(const TSchedulerRequest &request);

private:
    void OnRead(TTcpServer::TClientId client, const char *data, std::size_t size);
    void KeepPacket(const std::string &packet, const std::string &command);
    // The document of the folder whose name matches without regard to case; empty when none.
    std::string DocumentPath(const std::string &fileName) const;
    void StoreChange(const TSchedulerRequest &request);

    std::string FFolder;
    TTcpServer FServer;
    std::mutex FLock;
    std::map<TTcpServer::TClientId, std::string> FPending;
    int FKept = 0;
};

} // namespace schedulerservice
