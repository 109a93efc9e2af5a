// The tag server client of the core API library.
#include "outside/coreapi/RemoteSession.h"

#include "outside/coreapi/UnixSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int ConnectTimeoutMs = 5000;
// A server that does not answer a request within this is taken as gone.
constexpr auto ReplyTimeout = std::chrono::seconds(10);

bool TryReadCatalog(int fd, TTagCatalog &catalog, std::vector<unsigned char> &rest, std::string &error) {
    std::vector<unsigned char> buffer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ConnectTimeoutMs);
    while (true) {
        size_t consumed = 0;
        TWireKind kind;
        std::vector<unsigned char> payload;
        try {
            if (TakeWireFrame(buffer, consumed, kind, payload)) {
                if (kind != TWireKind::Catalog)
                    throw EWireError("the server did not start with its catalog");
                TWireReader reader(payload.data(), payload.size());
                uint32_t n = reader.GetCount(4);
                std::vector<TTagEntry> entries(n);
                for (TTagEntry &e : entries) {
                    uint8_t type = reader.Get<uint8_t>();
                    if (type > static_cast<uint8_t>(TTagType::Text))
                        throw EWireError("unknown tag type in the catalog");
                    e.Type = static_cast<TTagType>(type);
                    e.Alarm = reader.Get<uint8_t>() != 0;
                    e.Name = reader.GetText();
                }
                catalog = TTagCatalog(std::move(entries));
                rest.assign(buffer.begin() + static_cast<std::ptrdiff_t>(consumed), buffer.end());
                return true;
            }
        } catch (const EWireError &e) {
            error = std::string("tag server: ") + e.what();
            return false;
        }
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            error = "tag server: no catalog within 5 seconds";
            return false;
        }
        unsigned char chunk[65536];
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = "tag server closed the connection";
            return false;
        }
        buffer.insert(buffer.end(), chunk, chunk + n);
    }
}

} // namespace

std::unique_ptr<TRemoteSession> TRemoteSession::TryConnect(const std::string &socketPath, std::string &error) {
    int fd = ConnectUnixSocket(socketPath, error);
    if (fd < 0)
        return nullptr;
    TTagCatalog catalog;
    std::vector<unsigned char> rest;
    if (!TryReadCatalog(fd, catalog, rest, error)) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<TRemoteSession>(new TRemoteSession(fd, std::move(catalog), std::move(rest)));
}

TRemoteSession::TRemoteSession(int fd, TTagCatalog catalog, std::vector<unsigned char> rest)
    : FFd(fd), FCatalog(std::move(catalog)), FPending(std::move(rest)), FReader([this] { ReadLoop(); }) {}

TRemoteSession::~TRemoteSession() {
    shutdown(FFd, SHUT_RDWR);
    FReader.join();
    close(FFd);
}

bool TRemoteSession::OnOwnThread() const {
    return FFeed.OnFeedThread() || std::this_thread::get_id() == FReader.get_id();
}

void TRemoteSession::SetBroken() {
    {
        std::lock_guard lock(FMutex);
        FBroken = true;
    }
    FReplied.notify_all();
}

void TRemoteSession::ReadLoop() {
    std::vector<unsigned char> buffer = std::move(FPending);
    std::vector<unsigned char> payload;
    unsigned char chunk[65536];
    while (true) {
        try {
            size_t consumed = 0;
            TWireKind kind;
            while (TakeWireFrame(buffer, consumed, kind, payload))
                Handle(kind, payload);
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(consumed));
        } catch (const EWireError &) {
            break;
        }
        ssize_t n = recv(FFd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        buffer.insert(buffer.end(), chunk, chunk + n);
    }
    SetBroken();
}

void TRemoteSession::Handle(TWireKind kind, const std::vector<unsigned char> &payload) {
    TWireReader reader(payload.data(), payload.size());
    switch (kind) {
    case TWireKind::Reply: {
        std::lock_guard lock(FMutex);
        FReply = payload;
        FHaveReply = true;
        FReplied.notify_all();
        break;
    }
    case TWireKind::Deliver: {
        int32_t sub = reader.Get<int32_t>();
        uint32_t n = reader.GetCount(5);
        for (uint32_t i = 0; i < n; ++i) {
            int32_t position = reader.Get<int32_t>();
            FFeed.Post(sub, position, reader.GetValue());
        }
        break;
    }
    case TWireKind::Alarm: {
        int32_t id = reader.Get<int32_t>();
        FFeed.PostAlarm(id, reader.Get<double>());
        break;
    }
    default:
        throw EWireError("unexpected frame kind");
    }
}

bool TRemoteSession::Request(TWireWriter &request, std::vector<unsigned char> &reply) {
    std::lock_guard requestLock(FRequestMutex);
    if (FBroken)
        return false;
    {
        std::lock_guard lock(FMutex);
        FHaveReply = false;
    }
    const std::vector<unsigned char> &frame = request.Frame();
    if (!SendAll(FFd, frame.data(), frame.size())) {
        SetBroken();
        return false;
    }
    std::unique_lock lock(FMutex);
    if (!FReplied.wait_for(lock, ReplyTimeout, [this] { return FHaveReply || FBroken; })) {
        // A late reply would be taken for the next request's: give the link up.
        lock.unlock();
        shutdown(FFd, SHUT_RDWR);
        SetBroken();
        return false;
    }
    if (!FHaveReply)
        return false;
    reply = std::move(FReply);
    FHaveReply = false;
    return true;
}

bool TRemoteSession::RequestResult(TWireWriter &request, int32_t &result) {
    std::vector<unsigned char> reply;
    if (!Request(request, reply) || reply.size() < 4)
        return false;
    std::memcpy(&result, reply.data(), 4);
    return true;
}

bool TRemoteSession::Read(std::span<const int32_t> ids, std::vector<std::optional<TStoredTagValue>> &values) {
    values.assign(ids.size(), std::nullopt);
    TWireWriter request(TWireKind::Read);
    request.Put(static_cast<uint32_t>(ids.size()));
    for (int32_t id : ids)
        request.Put(id);
    std::vector<unsigned char> reply;
    if (!Request(request, reply))
        return false;
    try {
        TWireReader reader(reply.data(), reply.size());
        uint32_t n = reader.GetCount(1);
        for (uint32_t i = 0; i < n && i < ids.size(); ++i)
            if (reader.Get<uint8_t>())
                values[i] = reader.GetValue();
    } catch (const EWireError &) {
        values.assign(ids.size(), std::nullopt);
        return false;
    }
    return true;
}

bool TRemoteSession::Write(std::span<const std::pair<int32_t, TStoredTagValue>> items) {
    TWireWriter request(TWireKind::Write);
    request.Put(static_cast<uint32_t>(items.size()));
    for (const auto &[id, value] : items) {
        request.Put(id);
        request.PutValue(value);
    }
    int32_t result = 0;
    return RequestResult(request, result) && result == 1;
}

int32_t TRemoteSession::Subscribe(TKvAsyncCallback callback, void *context, int32_t value, int32_t mode,
                                  std::span<const int32_t> ids) {
    // Registered before the request: the server sends the current values at once.
    int32_t id = FFeed.AddSubscription(callback, context, value, mode, ids.size());
    TWireWriter request(TWireKind::Subscribe);
    request.Put(id);
    request.Put(static_cast<uint32_t>(ids.size()));
    for (int32_t tag : ids)
        request.Put(tag);
    int32_t positions = 0;
    if (!RequestResult(request, positions) || positions <= 0) {
        FFeed.RemoveSubscription(id);
        return -1;
    }
    return id;
}

bool TRemoteSession::Unsubscribe(int32_t id) {
    bool removed = FFeed.RemoveSubscription(id);
    if (removed) {
        TWireWriter request(TWireKind::Unsubscribe);
        request.Put(id);
        int32_t result = 0;
        RequestResult(request, result);
    }
    return removed;
}

int32_t TRemoteSession::RegisterAlarm(TKvAlarmCallback callback, void *context, void *context2) {
    if (!FAlarmOn) {
        TWireWriter request(TWireKind::AlarmOn);
        int32_t result = 0;
        if (!RequestResult(request, result))
            return -1;
        FAlarmOn = true;
    }
    return FFeed.AddAlarm(callback, context, context2);
}

bool TRemoteSession::RemoveAlarm(int32_t id) {
    return FFeed.RemoveAlarm(id);
}

bool TRemoteSession::RaiseAlarm(int32_t tagId) {
    TWireWriter request(TWireKind::RaiseAlarm);
    request.Put(tagId);
    int32_t result = 0;
    return RequestResult(request, result) && result == 1;
}
