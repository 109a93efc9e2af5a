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

// A catalog read at once after connecting; -1 with the reason in error.
int ConnectWithCatalog(const std::string &socketPath, TTagCatalog &catalog, std::vector<unsigned char> &rest,
                       std::string &error) {
    int fd = ConnectUnixSocket(socketPath, error);
    if (fd < 0)
        return -1;
    if (!TryReadCatalog(fd, catalog, rest, error)) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<TRemoteSession> TRemoteSession::TryConnect(const std::string &socketPath, std::string &error) {
    TTagCatalog catalog;
    std::vector<unsigned char> rest;
    int fd = ConnectWithCatalog(socketPath, catalog, rest, error);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<TRemoteSession>(new TRemoteSession(socketPath, fd, std::move(catalog), std::move(rest)));
}

TRemoteSession::TRemoteSession(std::string socketPath, int fd, TTagCatalog catalog, std::vector<unsigned char> rest)
    : FSocketPath(std::move(socketPath)), FCatalog(std::move(catalog)), FFd(fd), FPending(std::move(rest)),
      FLink([this] { LinkLoop(); }) {}

TRemoteSession::~TRemoteSession() {
    {
        std::lock_guard lock(FMutex);
        FClosing = true;
        if (FFd >= 0)
            shutdown(FFd, SHUT_RDWR);
    }
    FLinkChanged.notify_all();
    FLink.join();
    if (FFd >= 0)
        close(FFd);
}

bool TRemoteSession::OnOwnThread() const {
    return FFeed.OnFeedThread() || std::this_thread::get_id() == FLink.get_id();
}

void TRemoteSession::SetBroken(int fd) {
    {
        std::lock_guard lock(FMutex);
        if (FFd != fd)
            return; // that link was renewed meanwhile
        FBroken = true;
    }
    FReplied.notify_all();
}

void TRemoteSession::LinkLoop() {
    constexpr auto FirstPause = std::chrono::milliseconds(100);
    constexpr auto LongestPause = std::chrono::seconds(5);
    auto pause = std::chrono::milliseconds(FirstPause);
    while (true) {
        int fd;
        std::vector<unsigned char> buffer;
        {
            std::lock_guard lock(FMutex);
            if (FClosing)
                return;
            fd = FFd;
            buffer.swap(FPending);
        }
        Serve(fd, std::move(buffer));
        SetBroken(fd);
        // Back again with growing pauses, unless a caller's ConnectNet brings the link back first.
        while (true) {
            {
                std::unique_lock lock(FMutex);
                if (FLinkChanged.wait_for(lock, pause, [this] { return FClosing || !FBroken; }))
                    break;
            }
            std::string error;
            if (TryRestore(error))
                break;
            pause = std::min<std::chrono::milliseconds>(pause * 2, LongestPause);
        }
        pause = FirstPause;
    }
}

bool TRemoteSession::TryRestore(std::string &error) {
    std::lock_guard requestLock(FRequestMutex);
    if (!FBroken)
        return true;
    TTagCatalog catalog;
    std::vector<unsigned char> rest;
    int fd = ConnectWithCatalog(FSocketPath, catalog, rest, error);
    if (fd < 0)
        return false;
    if (!(catalog == FCatalog)) {
        // Ids of the callers would name other tags: this link is not to be continued.
        close(fd);
        error = "tag server on " + FSocketPath + " came back with another tag table";
        return false;
    }
    std::map<int32_t, std::vector<int32_t>> subscribed;
    {
        std::lock_guard lock(FMutex);
        subscribed = FSubscribed;
    }
    std::vector<unsigned char> frames;
    int requests = 0;
    for (const auto &[id, tags] : subscribed) {
        TWireWriter request(TWireKind::Subscribe);
        request.Put(id);
        request.Put(static_cast<uint32_t>(tags.size()));
        for (int32_t tag : tags)
            request.Put(tag);
        const std::vector<unsigned char> &frame = request.Frame();
        frames.insert(frames.end(), frame.begin(), frame.end());
        ++requests;
    }
    if (FAlarmOn) {
        TWireWriter request(TWireKind::AlarmOn);
        const std::vector<unsigned char> &frame = request.Frame();
        frames.insert(frames.end(), frame.begin(), frame.end());
        ++requests;
    }
    if (!SendAll(fd, frames.data(), frames.size())) {
        close(fd);
        error = "tag server closed the connection";
        return false;
    }
    int old;
    {
        std::lock_guard lock(FMutex);
        old = FFd;
        FFd = fd;
        FPending = std::move(rest);
        FSkipReplies = requests;
        FHaveReply = false;
        FBroken = false;
    }
    if (old >= 0)
        close(old);
    FLinkChanged.notify_all();
    return true;
}

void TRemoteSession::Serve(int fd, std::vector<unsigned char> buffer) {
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
            return;
        }
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        buffer.insert(buffer.end(), chunk, chunk + n);
    }
}

void TRemoteSession::Handle(TWireKind kind, const std::vector<unsigned char> &payload) {
    TWireReader reader(payload.data(), payload.size());
    switch (kind) {
    case TWireKind::Reply: {
        std::lock_guard lock(FMutex);
        if (FSkipReplies > 0) {
            --FSkipReplies;
            break;
        }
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
    const std::vector<unsigned char> &frame = request.Frame();
    // The server would drop the link for a frame it cannot take: refused here instead.
    if (FBroken || frame.size() - 4 > MaxWireFrame)
        return false;
    int fd;
    {
        std::lock_guard lock(FMutex);
        FHaveReply = false;
        fd = FFd;
    }
    if (!SendAll(fd, frame.data(), frame.size())) {
        SetBroken(fd);
        return false;
    }
    std::unique_lock lock(FMutex);
    if (!FReplied.wait_for(lock, ReplyTimeout, [this] { return FHaveReply || FBroken; })) {
        // A late reply would be taken for the next request's: this link is given up and the
        // link thread makes a new one.
        lock.unlock();
        shutdown(fd, SHUT_RDWR);
        SetBroken(fd);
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
    if (ids.size() > MaxSubscriptionPositions)
        return -1;
    // Registered before the request: the server sends the current values at once.
    int32_t id = FFeed.AddSubscription(callback, context, value, mode, ids.size());
    TWireWriter request(TWireKind::Subscribe);
    request.Put(id);
    request.Put(static_cast<uint32_t>(ids.size()));
    for (int32_t tag : ids)
        request.Put(tag);
    // Kept first: a link renewed while the reply is awaited subscribes it again.
    {
        std::lock_guard lock(FMutex);
        FSubscribed[id].assign(ids.begin(), ids.end());
    }
    int32_t positions = 0;
    if (!RequestResult(request, positions) || positions <= 0) {
        {
            std::lock_guard lock(FMutex);
            FSubscribed.erase(id);
        }
        FFeed.RemoveSubscription(id);
        return -1;
    }
    return id;
}

bool TRemoteSession::Unsubscribe(int32_t id) {
    bool removed = FFeed.RemoveSubscription(id);
    {
        std::lock_guard lock(FMutex);
        FSubscribed.erase(id);
    }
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
