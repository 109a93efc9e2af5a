// Clients of TSqliteServer: the loop thread frames requests and queues them; the client's
// worker answers them one after the other and queues the replies on the loop.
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
        std::shared_ptr<TClient> client;
        {
            std::lock_guard<std::mutex> lock(FLock);
            auto it = FClients.find(id);
            if (it == FClients.end())
                return;
            client = it->second;
        }
        std::vector<std::string> requests;
        bool ok = client->Framer.Feed(data, length, requests);
        {
            std::lock_guard<std::mutex> lock(client->Lock);
            for (auto &r : requests)
                client->Queue.push_back(std::move(r));
        }
        client->Ready.notify_one();
        if (!ok) {
            FServer.Send(id, "1\t0\trequest too long\n");
            FServer.CloseAfterSend(id);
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
            client->Closed = true;
        }
        client->Ready.notify_one();
    };
    if (!FServer.Listen(address, port, 64))
        return false;
    FServer.Start();
    return true;
}

void TSqliteServer::Serve(TTcpServer::TClientId id, TClient &client) {
    TSqliteSession session(FDatabase);
    for (;;) {
        std::string request;
        {
            std::unique_lock<std::mutex> lock(client.Lock);
            client.Ready.wait(lock, [&] { return client.Closed || !client.Queue.empty(); });
            if (client.Closed)
                break;
            request = std::move(client.Queue.front());
            client.Queue.pop_front();
        }
        if (auto reply = session.Handle(request))
            FServer.Send(id, std::move(*reply));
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
    }
    Reap(true);
}
