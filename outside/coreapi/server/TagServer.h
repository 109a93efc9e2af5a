// KvTagServer's engine: one tag table (with its simulation) shared by every client on a Unix
// domain socket. A single loop thread serves the clients with non-blocking sockets; changes from
// any writer or the simulation mark the subscribed positions per client, coalesced, and leave
// with the tag's value at the time they are sent, so a slow client costs a mark per subscribed
// position only and a vanished one is simply dropped.
#pragma once

#include "outside/coreapi/Simulation.h"
#include "outside/coreapi/SubscriptionIndex.h"
#include "outside/coreapi/TagTable.h"
#include "outside/coreapi/Wire.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class TTagServer {
public:
    explicit TTagServer(const std::vector<TTagDef> &defs);
    ~TTagServer();
    TTagServer(const TTagServer &) = delete;
    TTagServer &operator=(const TTagServer &) = delete;

    bool TryListen(const std::string &socketPath, std::string &error);
    // Serves until Stop; removes the socket file at the end.
    void Run();
    // Safe from any thread and from a signal handler.
    void Stop();

private:
    struct TClient {
        int Fd = -1;
        uint32_t Id = 0;
        std::vector<unsigned char> In;
        std::vector<unsigned char> Out;
        size_t Sent = 0;
    };
    // The positions of one subscription changed since its last delivery.
    struct TPendingSubscription {
        std::shared_ptr<const std::vector<int32_t>> Ids; // the tag of each position
        std::vector<bool> Marked;
        std::vector<int32_t> Dirty;
        void Mark(int32_t position);
    };
    struct TPending {
        std::unordered_map<int32_t, TPendingSubscription> Subscriptions;
        std::vector<std::pair<int32_t, double>> Alarms;
        bool AlarmOn = false;
    };

    void Accept();
    bool Receive(TClient &client);
    bool Send(TClient &client);
    void Handle(TClient &client, TWireKind kind, const std::vector<unsigned char> &payload);
    void Flush();
    void Drop(uint32_t id, const std::string &why);
    void Queue(TClient &client, TWireWriter &frame);
    void Wake();

    TTagTable FTable;
    TSubscriptionIndex FIndex;
    std::mutex FPendingMutex;
    std::unordered_map<uint32_t, TPending> FPending;
    std::map<uint32_t, std::unique_ptr<TClient>> FClients;
    uint32_t FNextClient = 1;
    std::vector<unsigned char> FCatalogFrame;
    std::string FSocketPath;
    int FListenFd = -1;
    int FWakeFd = -1;
    volatile bool FStopping = false;
    std::unique_ptr<TSimulation> FSimulation; // last: it stops first
};
