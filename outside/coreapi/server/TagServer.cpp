// The tag server loop: accept, read requests, answer, and push queued changes out.
#include "outside/coreapi/server/TagServer.h"

#include "outside/coreapi/UnixSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Changes wait (coalesced) while a client has this much unsent.
constexpr size_t OutHighWater = 1u << 20;
// A client that lets this much pile up is not reading its replies: it is dropped.
constexpr size_t OutLimit = 64u << 20;
constexpr size_t MaxQueuedAlarms = 10000;

uint64_t Key(uint32_t client, int32_t subscription) {
    return (static_cast<uint64_t>(client) << 32) | static_cast<uint32_t>(subscription);
}

} // namespace

TTagServer::TTagServer(const std::vector<TTagDef> &defs) : FTable(defs), FIndex(FTable.Catalog().Count()) {
    FWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    FTable.SetListener({
        [this](int32_t id, const TStoredTagValue &) {
            bool any = false;
            std::lock_guard lock(FPendingMutex);
            // The postings of one subscription come together: its entry is looked up once.
            uint64_t lastKey = 0;
            TPendingSubscription *last = nullptr;
            FIndex.ForEach(id, [&](uint64_t key, int32_t position) {
                if (key != lastKey || !last) {
                    lastKey = key;
                    last = nullptr;
                    auto pending = FPending.find(static_cast<uint32_t>(key >> 32));
                    if (pending != FPending.end()) {
                        auto sub = pending->second.Subscriptions.find(static_cast<int32_t>(key));
                        if (sub != pending->second.Subscriptions.end())
                            last = &sub->second;
                    }
                }
                if (last) {
                    last->Mark(position);
                    any = true;
                }
            });
            if (any)
                Wake();
        },
        [this](int32_t id, double value) {
            {
                std::lock_guard lock(FPendingMutex);
                for (auto &[client, pending] : FPending)
                    if (pending.AlarmOn && pending.Alarms.size() < MaxQueuedAlarms)
                        pending.Alarms.emplace_back(id, value);
            }
            Wake();
        },
    });
    TWireWriter catalog(TWireKind::Catalog);
    const TTagCatalog &c = FTable.Catalog();
    catalog.Put(static_cast<uint32_t>(c.Count()));
    for (int32_t id = 1; id <= c.Count(); ++id) {
        catalog.Put(static_cast<uint8_t>(c.Entry(id).Type));
        catalog.Put(static_cast<uint8_t>(c.Entry(id).Alarm));
        catalog.PutText(c.Entry(id).Name);
    }
    FCatalogFrame = catalog.Frame();
    FSimulation = std::make_unique<TSimulation>(FTable, defs);
}

TTagServer::~TTagServer() {
    FSimulation.reset();
    for (auto &[id, client] : FClients)
        close(client->Fd);
    if (FListenFd >= 0)
        close(FListenFd);
    if (FWakeFd >= 0)
        close(FWakeFd);
}

bool TTagServer::TryListen(const std::string &socketPath, std::string &error) {
    FListenFd = ListenUnixSocket(socketPath, error);
    if (FListenFd < 0)
        return false;
    FSocketPath = socketPath;
    return true;
}

void TTagServer::TPendingSubscription::Mark(int32_t position) {
    size_t at = static_cast<size_t>(position);
    if (at < Marked.size() && !Marked[at]) {
        Marked[at] = true;
        Dirty.push_back(position);
    }
}

void TTagServer::Wake() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(FWakeFd, &one, sizeof one);
}

void TTagServer::Stop() {
    FStopping = true;
    Wake();
}

void TTagServer::Queue(TClient &client, TWireWriter &frame) {
    const std::vector<unsigned char> &bytes = frame.Frame();
    client.Out.insert(client.Out.end(), bytes.begin(), bytes.end());
}

void TTagServer::Accept() {
    while (true) {
        int fd = accept4(FListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto client = std::make_unique<TClient>();
        client->Fd = fd;
        client->Id = FNextClient++;
        client->Out = FCatalogFrame;
        {
            std::lock_guard lock(FPendingMutex);
            FPending[client->Id];
        }
        FClients.emplace(client->Id, std::move(client));
    }
}

void TTagServer::Drop(uint32_t id, const std::string &why) {
    auto it = FClients.find(id);
    if (it == FClients.end())
        return;
    if (!why.empty())
        std::fprintf(stderr, "KvTagServer: client %u: %s; closed\n", id, why.c_str());
    FIndex.RemoveIf([id](uint64_t key) { return static_cast<uint32_t>(key >> 32) == id; });
    {
        std::lock_guard lock(FPendingMutex);
        FPending.erase(id);
    }
    close(it->second->Fd);
    FClients.erase(it);
}

bool TTagServer::Receive(TClient &client) {
    unsigned char chunk[65536];
    bool gone = false;
    while (true) {
        ssize_t n = recv(client.Fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            client.In.insert(client.In.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        gone = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)); // closed or failed
        break;
    }
    size_t consumed = 0;
    TWireKind kind;
    std::vector<unsigned char> payload;
    // A stop order is taken between requests, however many are waiting.
    while (!FStopping && TakeWireFrame(client.In, consumed, kind, payload))
        Handle(client, kind, payload);
    client.In.erase(client.In.begin(), client.In.begin() + static_cast<std::ptrdiff_t>(consumed));
    if (client.Out.size() - client.Sent > OutLimit)
        throw EWireError("does not read its replies");
    return !gone;
}

bool TTagServer::Send(TClient &client) {
    while (client.Sent < client.Out.size()) {
        ssize_t n = send(client.Fd, client.Out.data() + client.Sent, client.Out.size() - client.Sent,
                         MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            client.Sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return false;
    }
    if (client.Sent == client.Out.size()) {
        client.Out.clear();
        client.Sent = 0;
    } else if (client.Sent > (1u << 20)) {
        client.Out.erase(client.Out.begin(), client.Out.begin() + static_cast<std::ptrdiff_t>(client.Sent));
        client.Sent = 0;
    }
    return true;
}

void TTagServer::Handle(TClient &client, TWireKind kind, const std::vector<unsigned char> &payload) {
    TWireReader in(payload.data(), payload.size());
    TWireWriter reply(TWireKind::Reply);
    switch (kind) {
    case TWireKind::Read: {
        uint32_t n = in.GetCount(4);
        std::vector<int32_t> ids(n);
        for (int32_t &id : ids)
            id = in.Get<int32_t>();
        reply.Put(n);
        FTable.Visit(ids, [&](size_t, const TStoredTagValue *value) {
            reply.Put(static_cast<uint8_t>(value != nullptr));
            if (value)
                reply.PutValue(*value);
        });
        break;
    }
    case TWireKind::Write: {
        uint32_t n = in.GetCount(5);
        std::vector<std::pair<int32_t, TStoredTagValue>> items;
        items.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            int32_t id = in.Get<int32_t>();
            items.emplace_back(id, in.GetValue());
        }
        reply.Put(static_cast<int32_t>(!items.empty() && FTable.TryWrite(items)));
        break;
    }
    case TWireKind::Subscribe: {
        int32_t sub = in.Get<int32_t>();
        uint32_t n = in.GetCount(4);
        std::vector<int32_t> ids(n);
        for (int32_t &id : ids)
            id = in.Get<int32_t>();
        uint64_t key = Key(client.Id, sub);
        FIndex.Remove(key);
        size_t positions = 0;
        {
            // The entry comes first, so that no change between indexing and marking is lost;
            // every known position is sent once with its current value.
            std::lock_guard lock(FPendingMutex);
            TPending &pending = FPending[client.Id];
            pending.Subscriptions.erase(sub);
            positions = FIndex.Add(key, ids);
            if (positions > 0) {
                TPendingSubscription &entry = pending.Subscriptions[sub];
                entry.Marked.assign(ids.size(), false);
                int32_t count = FTable.Catalog().Count();
                for (size_t i = 0; i < ids.size(); ++i)
                    if (ids[i] >= 1 && ids[i] <= count)
                        entry.Mark(static_cast<int32_t>(i));
                entry.Ids = std::make_shared<const std::vector<int32_t>>(std::move(ids));
            }
        }
        reply.Put(static_cast<int32_t>(positions));
        break;
    }
    case TWireKind::Unsubscribe: {
        int32_t sub = in.Get<int32_t>();
        FIndex.Remove(Key(client.Id, sub));
        {
            std::lock_guard lock(FPendingMutex);
            FPending[client.Id].Subscriptions.erase(sub);
        }
        reply.Put(int32_t{1});
        break;
    }
    case TWireKind::AlarmOn: {
        std::lock_guard lock(FPendingMutex);
        FPending[client.Id].AlarmOn = true;
        reply.Put(int32_t{1});
        break;
    }
    case TWireKind::RaiseAlarm:
        reply.Put(static_cast<int32_t>(FTable.RaiseAlarm(in.Get<int32_t>())));
        break;
    default:
        throw EWireError("unknown request kind " + std::to_string(static_cast<int>(kind)));
    }
    if (!in.AtEnd())
        throw EWireError("request longer than its content");
    Queue(client, reply);
}

void TTagServer::Flush() {
    struct TBatch {
        uint32_t Client;
        int32_t Subscription;
        std::shared_ptr<const std::vector<int32_t>> Ids;
        std::vector<int32_t> Positions;
    };
    std::vector<std::pair<uint32_t, std::vector<std::pair<int32_t, double>>>> alarms;
    std::vector<TBatch> batches;
    {
        // Only the marks are taken under the lock: the values are read from the table after it,
        // so that the table's writers are not held up while the frames are made.
        std::lock_guard lock(FPendingMutex);
        for (auto &[id, pending] : FPending) {
            auto it = FClients.find(id);
            if (it == FClients.end())
                continue;
            TClient &client = *it->second;
            if (client.Out.size() - client.Sent >= OutHighWater)
                continue;
            if (!pending.Alarms.empty())
                alarms.emplace_back(id, std::move(pending.Alarms));
            pending.Alarms.clear();
            for (auto &[sub, entry] : pending.Subscriptions) {
                if (entry.Dirty.empty())
                    continue;
                for (int32_t position : entry.Dirty)
                    entry.Marked[static_cast<size_t>(position)] = false;
                batches.push_back({id, sub, entry.Ids, {}});
                batches.back().Positions.swap(entry.Dirty);
            }
        }
    }
    for (auto &[id, list] : alarms) {
        TClient &client = *FClients.at(id);
        for (auto &[tag, value] : list) {
            TWireWriter frame(TWireKind::Alarm);
            frame.Put(tag);
            frame.Put(value);
            Queue(client, frame);
        }
    }
    std::vector<int32_t> tags;
    for (TBatch &batch : batches) {
        tags.clear();
        for (int32_t position : batch.Positions)
            tags.push_back((*batch.Ids)[static_cast<size_t>(position)]);
        TWireWriter frame(TWireKind::Deliver);
        frame.Put(batch.Subscription);
        frame.Put(static_cast<uint32_t>(tags.size()));
        FTable.Visit(tags, [&](size_t i, const TStoredTagValue *value) {
            frame.Put(batch.Positions[i]);
            frame.PutValue(value ? *value : TStoredTagValue());
        });
        Queue(*FClients.at(batch.Client), frame);
    }
}

void TTagServer::Run() {
    std::vector<pollfd> fds;
    std::vector<uint32_t> ids;
    while (!FStopping) {
        Flush();
        fds.assign({{FListenFd, POLLIN, 0}, {FWakeFd, POLLIN, 0}});
        ids.assign(2, 0);
        for (auto &[id, client] : FClients) {
            short events = POLLIN;
            if (client->Sent < client->Out.size())
                events |= POLLOUT;
            fds.push_back({client->Fd, events, 0});
            ids.push_back(id);
        }
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] ssize_t n = read(FWakeFd, &count, sizeof count);
        }
        if (fds[0].revents & POLLIN)
            Accept();
        for (size_t i = 2; i < fds.size() && !FStopping; ++i) {
            auto it = FClients.find(ids[i]);
            if (it == FClients.end() || fds[i].revents == 0)
                continue;
            TClient &client = *it->second;
            try {
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) && !Receive(client)) {
                    Drop(ids[i], "");
                    continue;
                }
            } catch (const EWireError &e) {
                Drop(ids[i], e.what());
                continue;
            }
            if (!Send(client))
                Drop(ids[i], "");
        }
    }
    if (!FSocketPath.empty())
        unlink(FSocketPath.c_str());
}
