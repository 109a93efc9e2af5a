// Clients of TSqliteServer: the loop thread frames requests and queues them; the client's
// worker answers them one after the other and streams the replies out through the loop.
#include "outside/sqliteserver/SqliteServer.h"

bool TSqliteServer::Start(const std::string &address, int port) {
    FServer.OnAccept = [this](TTcpServer::TClientId id) {
        Reap(false);
        auto client = std::make_shared<TClient>();
        {
            std::lock_guard<std::mutex> lock(FLock);
            FClients[id] = client;
        }
        client->Worker = std::thread([this, id, client] { Serve(id, *client); });
    };
    FServer.OnRead = [this](TTcpServer::TClientId id, const char *data, size_t length) {
        std::shared_ptr<TClient> client = Find(id);
        if (!client)
            return;
        std::vector<std::string> requests;
        bool ok = client->Framer.Feed(data, length, requests);
        {
            std::lock_guard<std::mutex> lock(client->Lock);
            for (auto &r : requests)
                client->Queue.push_back(std::move(r));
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

std::shared_ptr<TSqliteServer::TClient> TSqliteServer::Find(TTcpServer::TClientId id) {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FClients.find(id);
    return it == FClients.end() ? nullptr : it->second;
}

void TSqliteServer::Serve(TTcpServer::TClientId id, TClient &client) {
    TSqliteSession session(FDatabase, FMaxReplyBytes, &client.Closed);
    auto write = [&](std::string_view piece) {
        {
            std::unique_lock<std::mutex> lock(client.Lock);
            client.Room.wait(lock, [&] { return client.Closed || FServer.Queued(id) < HighWaterBytes; });
            if (client.Closed)
                return false;
        }
        return FServer.Send(id, std::string(piece));
    };
    for (;;) {
        std::string request;
        {
            std::unique_lock<std::mutex> lock(client.Lock);
            client.Ready.wait(lock, [&] { return client.Closed || !client.Queue.empty(); });
            if (client.Closed)
                break;
            request = std::move(client.Queue.front());
            client.Queue.pop_front();
            if (client.Paused && client.Queue.size() < MaxQueuedRequests / 2) {
                client.Paused = false;
                FServer.SetReading(id, true);
            }
        }
        if (!session.Handle(request, write)) {
            FServer.Close(id);
            break;
        }
    }
    std::lock_guard<std::mutex> lock(client.Lock);
    client.Done = true;
}

void TSqliteServer::Reap(bool all) {
    std::deque<std::shared_ptr<TClient>> finished;
    {
        std::lock_guard<std::mutex> lock(FLock);
        for (auto it = FGone.begin(); it != FGone.end();) {
            bool done;
            {
                std::lock_guard<std::mutex> clientLock((*it)->Lock);
                done = (*it)->Done;
            }
            if (done || all) {
                finished.push_back(*it);
                it = FGone.erase(it);
            } else {
                ++it;
            }
        }
    }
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
