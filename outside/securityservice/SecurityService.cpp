// Protocol handling of the stand-in user-security service over the event-driven TCP server: the
// loop frames the one request of a connection, the workers answer it.
#include "outside/securityservice/SecurityService.h"

#include "platform/system/DateTime.h"

#include <cstring>

namespace {

const char kGreeting[8] = {'K', 'v', 'S', 'e', 'c', 'S', 'r', 'v'};

void AppendInt32(std::string &out, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

int32_t ReadInt32(const std::string &bytes, size_t at) {
    auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

void SetLength(std::string &record) {
    std::string length;
    AppendInt32(length, static_cast<int32_t>(record.size()));
    record.replace(0, 4, length);
}

// Reads the records' fields in order and fails once one would run past the end.
class TReader {
public:
    explicit TReader(const std::string &bytes) : FBytes(bytes), FAt(8) {}
    bool Text(std::string &text) {
        size_t end = FBytes.find('\0', FAt);
        if (end == std::string::npos)
            return false;
        text = FBytes.substr(FAt, end - FAt);
        FAt = end + 1;
        return true;
    }
    bool Counted(std::string &text) {
        if (FAt + 2 > FBytes.size())
            return false;
        size_t n = static_cast<unsigned char>(FBytes[FAt]) | (static_cast<unsigned char>(FBytes[FAt + 1]) << 8);
        FAt += 2;
        if (n == 0 || FAt + n > FBytes.size() || FBytes[FAt + n - 1] != '\0')
            return false;
        text = FBytes.substr(FAt, n - 1);
        FAt += n;
        return true;
    }
    bool Int32(int32_t &value) {
        if (FAt + 4 > FBytes.size())
            return false;
        value = ReadInt32(FBytes, FAt);
        FAt += 4;
        return true;
    }
    bool Bytes(void *out, size_t n) {
        if (FAt + n > FBytes.size())
            return false;
        std::memcpy(out, FBytes.data() + FAt, n);
        FAt += n;
        return true;
    }

private:
    const std::string &FBytes;
    size_t FAt;
};

std::string StatusReply(int32_t status) {
    std::string reply;
    AppendInt32(reply, 8);
    AppendInt32(reply, status);
    return reply;
}

} // namespace

TSecurityService::TSecurityService(TSecurityStore &store, std::string key, int requestTimeoutMs)
    : FStore(store), FKey(std::move(key)), FRequestTimeout(requestTimeoutMs) {
    FServer.OnAccept = [this](TTcpServer::TClientId id) {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FClients[id] = TClient{{}, false, TClock::now() + FRequestTimeout};
        }
        FServer.Send(id, std::string(kGreeting, sizeof kGreeting));
    };
    FServer.OnRead = [this](TTcpServer::TClientId id, const char *data, size_t length) { Read(id, data, length); };
    FServer.OnClose = [this](TTcpServer::TClientId id) {
        std::lock_guard<std::mutex> lock(FLock);
        FClients.erase(id);
    };
}

bool TSecurityService::Start(const std::string &address, int port) {
    if (!FServer.Listen(address, port, 128))
        return false;
    FStopping = false;
    for (int i = 0; i < kWorkers; ++i)
        FThreads.emplace_back([this] { Work(); });
    FThreads.emplace_back([this] { Watch(); });
    FServer.Start();
    return true;
}

void TSecurityService::Stop() {
    // The threads go first: they call into the server, which must still be there.
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStopping = true;
    }
    FWork.notify_all();
    FWatch.notify_all();
    for (std::thread &thread : FThreads)
        thread.join();
    FThreads.clear();
    FServer.Stop();
    std::lock_guard<std::mutex> lock(FLock);
    FClients.clear();
    FJobs.clear();
}

double TSecurityService::Seconds() {
    return std::chrono::duration<double>(TClock::now().time_since_epoch()).count();
}

void TSecurityService::Read(TTcpServer::TClientId id, const char *data, size_t length) {
    std::string request;
    {
        std::lock_guard<std::mutex> lock(FLock);
        auto found = FClients.find(id);
        if (found == FClients.end())
            return;
        TClient &client = found->second;
        client.In.append(data, length);
        if (!client.KeyChecked) {
            if (client.In.size() < FKey.size())
                return;
            if (client.In.compare(0, FKey.size(), FKey) != 0) {
                FClients.erase(found);
                FServer.CloseAfterSend(id);
                return;
            }
            client.KeyChecked = true;
            client.In.erase(0, FKey.size());
        }
        if (client.In.size() < 4)
            return;
        int32_t total = ReadInt32(client.In, 0);
        if (total < 8 || total > kRequestMax) {
            FClients.erase(found);
            FServer.CloseAfterSend(id);
            return;
        }
        if (client.In.size() < static_cast<size_t>(total))
            return;
        request = client.In.substr(0, static_cast<size_t>(total));
        FClients.erase(found);
        FJobs.push_back({id, std::move(request), FServer.PeerAddress(id)});
    }
    FWork.notify_one();
}

void TSecurityService::Work() {
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> lock(FLock);
            FWork.wait(lock, [&] { return FStopping || !FJobs.empty(); });
            if (FStopping)
                return;
            job = std::move(FJobs.front());
            FJobs.pop_front();
        }
        std::string reply;
        try {
            reply = Answer(job.Request, job.Peer);
        } catch (const ESecurityStoreError &) {
            reply = StatusReply(-2); // the store failed; the client sees a refusal
        }
        if (!reply.empty())
            FServer.Send(job.Id, reply);
        FServer.CloseAfterSend(job.Id);
    }
}

// Closes the connections that have not delivered their request record in time.
void TSecurityService::Watch() {
    std::unique_lock<std::mutex> lock(FLock);
    while (!FWatch.wait_for(lock, std::chrono::milliseconds(100), [&] { return FStopping; })) {
        auto now = TClock::now();
        for (auto it = FClients.begin(); it != FClients.end();) {
            if (it->second.Deadline <= now) {
                FServer.Close(it->first);
                it = FClients.erase(it);
            } else {
                ++it;
            }
        }
    }
}

std::string TSecurityService::Login(const std::string &user, const std::string &password, const std::string &peer) {
    std::string reply;
    AppendInt32(reply, 40);
    using TVerdict = TLoginBackOff::TVerdict;
    double now = Seconds();
    TVerdict verdict = FUserBackOff.Begin(user, now);
    if (verdict == TVerdict::Check) {
        verdict = FAddressBackOff.Begin(peer, now);
        if (verdict != TVerdict::Check)
            FUserBackOff.Abandon(user);
    }
    if (verdict != TVerdict::Check) {
        // Once per wait: a flood of refused guesses must not flood the log.
        if (verdict == TVerdict::Refuse)
            LogRefusal(user, peer, FUserBackOff.Failures(user), "login refused: too many failed logins, retry later");
        AppendInt32(reply, 1);
        reply.resize(40, '\0');
        return reply;
    }
    TStoredLogin stored;
    bool known;
    {
        std::lock_guard<std::mutex> lock(FStoreLock);
        known = FStore.FindLogin(user, stored);
    }
    uint8_t rights[32] = {};
    bool accepted = TSecurityStore::VerifyPassword(password, known ? &stored : nullptr, rights);
    now = Seconds();
    FUserBackOff.Finish(user, accepted, now);
    FAddressBackOff.Finish(peer, accepted, now);
    if (!accepted)
        LogRefusal(user, peer, FUserBackOff.Failures(user), "login failed");
    AppendInt32(reply, accepted ? 0 : 1);
    reply.append(reinterpret_cast<const char *>(rights), accepted ? 32 : 0);
    reply.resize(40, '\0');
    return reply;
}

void TSecurityService::LogRefusal(const std::string &user, const std::string &peer, int failures, const char *what) {
    TOperationLogRow row;
    row.Kind = kLoginLogKind;
    row.Text1 = user;
    row.Number = failures;
    row.Host = peer;
    row.Text2 = what;
    row.Time = Now();
    std::lock_guard<std::mutex> lock(FStoreLock);
    FStore.AppendLog(row);
}

std::string TSecurityService::Answer(const std::string &request, const std::string &peer) {
    if (request.size() < 8 || ReadInt32(request, 0) != static_cast<int32_t>(request.size()))
        return {};
    int32_t code = ReadInt32(request, 4);
    TReader reader(request);
    switch (code) {
    case 1000: {
        TOperationLogRow row;
        uint8_t kind[2];
        char zero[2];
        if (!reader.Bytes(kind, 2) || !reader.Text(row.Text1) || !reader.Int32(row.Number) || !reader.Bytes(zero, 2) ||
            !reader.Text(row.Host) || !reader.Text(row.Text2) || !reader.Bytes(&row.Time, 8))
            return StatusReply(-1);
        for (std::string &text : row.Texts3To9)
            if (!reader.Text(text))
                return StatusReply(-1);
        row.Kind = kind[0];
        std::lock_guard<std::mutex> lock(FStoreLock);
        FStore.AppendLog(row);
        return StatusReply(0);
    }
    case 2000: {
        std::string reply;
        std::vector<std::string> names;
        {
            std::lock_guard<std::mutex> lock(FStoreLock);
            names = FStore.UserNames();
        }
        AppendInt32(reply, 0);
        AppendInt32(reply, static_cast<int32_t>(names.size()));
        for (const std::string &name : names) {
            size_t n = name.size() + 1;
            reply.push_back(static_cast<char>(n & 0xFF));
            reply.push_back(static_cast<char>(n >> 8));
            reply.append(name.c_str(), n);
        }
        SetLength(reply);
        return reply;
    }
    case 2001: {
        std::string user, password;
        if (reader.Counted(user) && reader.Counted(password))
            return Login(user, password, peer);
        std::string reply;
        AppendInt32(reply, 40);
        AppendInt32(reply, 1);
        reply.resize(40, '\0');
        return reply;
    }
    case 3000: {
        int32_t kind = 0;
        if (!reader.Int32(kind))
            return StatusReply(-1);
        std::string reply;
        std::vector<std::string> comments;
        {
            std::lock_guard<std::mutex> lock(FStoreLock);
            comments = FStore.Comments(kind);
        }
        AppendInt32(reply, 0);
        AppendInt32(reply, static_cast<int32_t>(comments.size()));
        for (const std::string &comment : comments) {
            reply.append(comment);
            reply.push_back('\t');
        }
        SetLength(reply);
        return reply;
    }
    default:
        return StatusReply(-1);
    }
}
