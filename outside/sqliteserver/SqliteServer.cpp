// Clients of TSqliteServer: the loop thread frames requests and queues them; the client's
// worker answers them one after the other and streams the replies out through the loop.
#include "outside/sqliteserver/SqliteServer.h"

#include <chrono>

// The handlers are in place before Listen and Start, so the loop has them from its first event.
// They pass work to each client's worker through its queue, flags and condition variables.
bool TSqliteServer::Start(const std::string &address, int port) {
    FShares.SetShare({MaxClients, ClientsPerAddress});
    FServer.OnAccept = [this](TTcpServer::TClientId id) { Admit(id); };
    FServer.OnRead = [this](TTcpServer::TClientId id, const char *data, size_t length) {
        std::shared_ptr<TClient> client = Find(id);
        if (!client)
            return;
        std::vector<std::string> requests;
        // Framer needs no lock, as only this handler touches it.
        bool ok = client->Framer.Feed(data, length, requests);
        {
            std::lock_guard<std::mutex> lock(client->Lock);
            for (auto &r : requests)
                client->Queue.push_back(std::move(r));
            // One read can bring many requests, so the queue may go past 16 before reading stops.
            if (client->Queue.size() >= MaxQueuedRequests && !client->Paused) {
                client->Paused = true;
                FServer.SetReading(id, false);
            }
        }
        client->Ready.notify_one();
        if (!ok) {
            FServer.Send(id, "1\t0\trequest too long\n");
            FServer.CloseAfterSend(id);
        }
    };
    FServer.OnWritten = [this](TTcpServer::TClientId id, size_t queued) {
        if (queued >= HighWaterBytes)
            return;
        if (std::shared_ptr<TClient> client = Find(id)) {
            // Taking the lock keeps the signal from falling between the worker's look at its
            // condition and its sleep, where it would be lost.
            std::lock_guard<std::mutex> lock(client->Lock);
            client->Room.notify_one();
        }
    };
    FServer.OnClose = [this](TTcpServer::TClientId id) {
        std::shared_ptr<TClient> client;
        {
            std::lock_guard<std::mutex> lock(FLock);
            auto it = FClients.find(id);
            if (it == FClients.end())
                return;
            client = it->second;
            FClients.erase(it);
            // The worker may still be in a statement, so its thread is left for Reap to join, and
            // the client keeps its share until then.
            FGone.push_back(client);
        }
        {
            std::lock_guard<std::mutex> lock(client->Lock);
            client->Closed = true; // also ends the statement the worker runs
        }
        client->Ready.notify_one();
        client->Room.notify_one();
    };
    if (!FServer.Listen(address, port, 64))
        return false;
    FServer.Start();
    return true;
}

// The refusal is the answer the client reads to its first request.
void TSqliteServer::Admit(TTcpServer::TClientId id) {
    // Shares of workers that have ended are given back before this client is counted.
    Reap(false);
    std::string refusal;
    try {
        auto client = std::make_shared<TClient>();
        client->Address = FServer.PeerAddress(id);
        {
            std::lock_guard<std::mutex> lock(FLock);
            switch (FShares.Take(client->Address)) {
            case TShareVerdict::Admit:
                FClients[id] = client;
                break;
            case TShareVerdict::Full:
                refusal = "the server serves " + std::to_string(MaxClients) + " clients at once; try again later";
                break;
            case TShareVerdict::AddressFull:
                refusal = "the server serves " + std::to_string(ClientsPerAddress) + " clients of " + client->Address +
                          " at once; try again later";
                break;
            case TShareVerdict::Reserved:
                refusal = "the last " + std::to_string(FShares.Share().Reserve()) + " of the server's " +
                          std::to_string(MaxClients) + " clients are kept for other addresses; try again later";
                break;
            }
        }
        // The captured shared pointer keeps the client's lock and flags alive for as long as the
        // worker uses them.
        if (refusal.empty())
            client->Worker = std::thread([this, id, client] { Serve(id, *client); });
    } catch (const std::exception &e) {
        // No thread (or no memory) for this client: it alone is refused.
        std::lock_guard<std::mutex> lock(FLock);
        // An erased entry shows that the share was taken; after a failure in make_shared there is
        // none to give back.
        if (FClients.erase(id))
            FShares.Give(FServer.PeerAddress(id));
        refusal = std::string("the server cannot take another client now: ") + e.what();
    }
    if (refusal.empty())
        return;
    FServer.Send(id, "1\t0\t" + refusal + "\n");
    FServer.CloseAfterSend(id);
}

// The shared pointer keeps the client usable after FLock is released, even if it is reaped
// meanwhile.
std::shared_ptr<TSqliteServer::TClient> TSqliteServer::Find(TTcpServer::TClientId id) {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FClients.find(id);
    return it == FClients.end() ? nullptr : it->second;
}

// An exception leaving the thread function would end the whole process, so it stops here. Done is
// set after Answer has returned and its session is destroyed, so a join then has next to nothing
// to wait for.
void TSqliteServer::Serve(TTcpServer::TClientId id, TClient &client) {
    try {
        Answer(id, client);
    } catch (const std::exception &) {
        // Out of memory for this client's work: it alone loses its connection.
        FServer.Close(id);
    }
    std::lock_guard<std::mutex> lock(client.Lock);
    client.Done = true;
}

void TSqliteServer::Answer(TTcpServer::TClientId id, TClient &client) {
    TSqliteSession session(FDatabase, FMaxReplyBytes, &client.Closed);
    const auto idle = std::chrono::milliseconds(IdleTimeoutMs);
    // Room is checked before the send, so the queue can exceed HighWaterBytes by one piece.
    auto write = [&](std::string_view piece) {
        {
            std::unique_lock<std::mutex> lock(client.Lock);
            // A client that takes nothing of its reply for so long is not coming back for it.
            if (!client.Room.wait_for(lock, idle, [&] { return client.Closed || FServer.Queued(id) < HighWaterBytes; }))
                return false;
            if (client.Closed)
                return false;
        }
        return FServer.Send(id, std::string(piece));
    };
    for (;;) {
        std::string request;
        {
            std::unique_lock<std::mutex> lock(client.Lock);
            if (!client.Ready.wait_for(lock, idle, [&] { return client.Closed || !client.Queue.empty(); })) {
                // OnClose takes this lock too, so it is not held across Close.
                lock.unlock();
                FServer.Close(id);
                return;
            }
            if (client.Closed)
                return;
            request = std::move(client.Queue.front());
            client.Queue.pop_front();
            // Resuming only at 7 waiting requests, below half the limit, keeps reading from being
            // switched off and on with each request.
            if (client.Paused && client.Queue.size() < MaxQueuedRequests / 2) {
                client.Paused = false;
                FServer.SetReading(id, true);
            }
        }
        // After a reply cut short the client could not find the start of the next one, so the
        // connection ends.
        if (!session.Handle(request, write)) {
            FServer.Close(id);
            return;
        }
    }
}

// With all set this also waits for workers still running, so the caller must first set Closed and
// wake them, as Stop does.
void TSqliteServer::Reap(bool all) {
    std::deque<std::shared_ptr<TClient>> finished;
    {
        std::lock_guard<std::mutex> lock(FLock);
        for (auto it = FGone.begin(); it != FGone.end();) {
            bool done;
            {
                // Where both locks are held, FLock is taken first.
                std::lock_guard<std::mutex> clientLock((*it)->Lock);
                done = (*it)->Done;
            }
            if (done || all) {
                FShares.Give((*it)->Address);
                finished.push_back(*it);
                it = FGone.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joining after FLock is released keeps a slow worker from blocking the handlers that need it.
    for (auto &client : finished)
        client->Worker.join();
}

void TSqliteServer::Stop() {
    FServer.Stop(); // closes the sockets of the clients still connected, without OnClose
    std::map<TTcpServer::TClientId, std::shared_ptr<TClient>> open;
    {
        std::lock_guard<std::mutex> lock(FLock);
        open.swap(FClients);
        for (auto &[id, client] : open)
            FGone.push_back(client);
    }
    // A worker may be waiting for a request or for room, so both conditions are signalled once
    // Closed is set.
    for (auto &[id, client] : open) {
        {
            std::lock_guard<std::mutex> lock(client->Lock);
            client->Closed = true;
        }
        client->Ready.notify_one();
        client->Room.notify_one();
    }
    Reap(true);
}
