// The live session protocol on the server side: session requests, id tables, value frames
// (plain or chunked), the polling master shared by every POLLING client, tag writes and the
// alarm stream. Byte layouts are little-endian as the viewers' link writes and reads them.
#include "web/server/gate/ViewerSessions.h"

#include "web/server/gate/CoreBinding.h"
#include "web/server/gate/RequestDispatch.h"
#include "web/server/gate/WebServer.h"

#include "shared/remote/weblink/WebLinkPackets.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unordered_set>

namespace {

constexpr size_t MaxTagName = 255;
const char *const AlarmStreamName = "@@@@@";

// Shared by every alarm-stream session of the process.
std::mutex AlarmCounterLock;
double AlarmCounter = 0.0;

int16_t ReadLE16(const std::string &data, size_t at) {
    return static_cast<int16_t>(static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8));
}

std::string AddressText(uint32_t address) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address & 0xff, (address >> 8) & 0xff, (address >> 16) & 0xff,
                  address >> 24);
    return text;
}

std::string Chunk(const std::string &block) {
    char head[16];
    std::snprintf(head, sizeof head, "%zx\r\n", block.size());
    return head + block + "\r\n";
}

// The record the core API's id lookup fills: a pointer to a holder of the name pointer, then
// the id and the type byte.
struct TIdRecord {
    const char *const *Holder;
    int32_t Id;
    uint8_t Type;
    uint8_t Pad[3];
};

void ResolveNames(std::vector<TSessionTag> &tags) {
    if (tags.empty())
        return;
    std::vector<const char *> names(tags.size());
    std::vector<TIdRecord> records(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        names[i] = tags[i].Name.c_str();
        records[i] = TIdRecord{&names[i], -1, 0, {}};
    }
    CoreGetTagIds(static_cast<int>(tags.size()), records.data(), sizeof(TIdRecord), offsetof(TIdRecord, Holder),
                  offsetof(TIdRecord, Id), offsetof(TIdRecord, Type));
    for (size_t i = 0; i < tags.size(); ++i) {
        tags[i].Id = records[i].Id >= 0 ? records[i].Id : -1;
        tags[i].Type = tags[i].Id >= 0 ? records[i].Type : 0;
    }
}

std::vector<int32_t> IdsOf(const std::vector<TSessionTag> &tags) {
    std::vector<int32_t> ids;
    ids.reserve(tags.size());
    for (const TSessionTag &tag : tags)
        ids.push_back(tag.Id);
    return ids;
}

// The known ids of the tags, each once, and the chains from a subscription position to every
// tag that names its id.
std::vector<int32_t> DistinctIds(const std::vector<TSessionTag> &tags, std::vector<int32_t> &positionFirst,
                                 std::vector<int32_t> &sameNext) {
    std::vector<int32_t> ids;
    std::unordered_map<int32_t, int32_t> lastOfId;
    positionFirst.clear();
    sameNext.assign(tags.size(), -1);
    for (size_t i = 0; i < tags.size(); ++i) {
        int32_t id = tags[i].Id;
        if (id < 0)
            continue;
        auto [it, added] = lastOfId.emplace(id, static_cast<int32_t>(i));
        if (added) {
            ids.push_back(id);
            positionFirst.push_back(static_cast<int32_t>(i));
        } else {
            sameNext[static_cast<size_t>(it->second)] = static_cast<int32_t>(i);
            it->second = static_cast<int32_t>(i);
        }
    }
    return ids;
}

} // namespace

double NextAlarmCounter(double counter) {
    counter += 1.0;
    return counter >= 10000.0 ? 0.0 : counter;
}

int32_t TViewerSessions::NewToken(const TWebConnectionRef &c) {
    std::lock_guard<std::mutex> lock(FTokenLock);
    int32_t token = FNextToken++;
    if (FNextToken <= 0)
        FNextToken = 1;
    if (c)
        FTokens[token] = c;
    return token;
}

void TViewerSessions::EnsureCoreConnected() {
    if (!FServer.CoreConnected())
        FServer.SetCoreConnected(CoreConnectNet() != 0);
}

TViewerSessions::TReadResult TViewerSessions::ReadSessionRequest(const TWebConnectionRef &c) {
    const std::string &body = c->Body;
    if (body.size() < 2 || body[0] != 'K' || body[1] != 'v')
        return TReadResult::NoReply;
    if (body.size() < 8)
        return TReadResult::Close;
    long long length = ReadLE32(body, 4);
    if (length < 0 || length + 4 > c->ContentLength)
        return TReadResult::Close;
    // Nothing is read beyond the body.
    size_t end = body.size();
    if (end < 20)
        return TReadResult::Close;
    int32_t nameBytes = ReadLE32(body, 12);
    if (nameBytes < 0 || static_cast<size_t>(nameBytes) > end - 20)
        return TReadResult::Close;
    std::string screen(body.data() + 16, static_cast<size_t>(nameBytes));
    c->ScreenName = screen.substr(0, screen.find('\0'));
    size_t at = 16 + static_cast<size_t>(nameBytes);
    int32_t count = ReadLE32(body, at);
    at += 4;
    if (count < 0 || static_cast<size_t>(count) > (end - at) / 2 || count > FServer.Config().Limits.MaxSessionTags)
        return TReadResult::Close;
    std::vector<TSessionTag> tags(static_cast<size_t>(count));
    for (TSessionTag &tag : tags) {
        if (end - at < 2)
            return TReadResult::Close;
        int16_t n = ReadLE16(body, at);
        at += 2;
        if (n <= 0)
            continue; // an entry without name bytes stays an unknown, empty name
        if (static_cast<size_t>(n) > end - at)
            return TReadResult::Close;
        std::string name(body.data() + at, static_cast<size_t>(n));
        at += static_cast<size_t>(n);
        name.resize(std::strlen(name.c_str()));
        if (!name.empty() && (name[0] == '.' || name[0] == '$'))
            name = name.substr(0, 1) + AddressText(c->PeerAddress) + name.substr(1);
        if (name.size() > MaxTagName)
            name.resize(MaxTagName);
        tag.Name = std::move(name);
    }
    std::lock_guard<std::mutex> lock(c->Lock);
    c->Tags = std::move(tags);
    return TReadResult::Ok;
}

void TViewerSessions::RefuseSessionRequest(const TWebConnectionRef &c, TReadResult read) {
    if (read == TReadResult::Close)
        FServer.CloseConnection(c);
    else // not a session request at all: answered, so that its slot comes back at once
        FServer.SendResponse(c, "HTTP/1.0 400 Bad Request\r\n\r\n");
}

bool TViewerSessions::TakeAlarmStream(const TWebConnectionRef &c) {
    if (c->Tags.size() != 1 || c->Tags[0].Name != AlarmStreamName)
        return false;
    {
        std::lock_guard<std::mutex> lock(c->Lock);
        c->SubscriptionHandle = -99;
        c->Tags[0].Id = -2;
        c->Tags[0].Type = TagTypeAlarmStream;
    }
    std::lock_guard<std::mutex> lock(FAlarmLock);
    if (FAlarmHandle < 0)
        FAlarmHandle = CoreRegisterAlarm(&TViewerSessions::AlarmRoutine, this);
    return true;
}

bool TViewerSessions::SubscribeSessionTags(const TWebConnectionRef &c) {
    EnsureCoreConnected();
    if (TakeAlarmStream(c))
        return true;
    std::vector<int32_t> ids;
    int32_t token;
    {
        std::lock_guard<std::mutex> lock(c->Lock);
        ResolveNames(c->Tags);
        ids = DistinctIds(c->Tags, c->PositionFirst, c->SameNext);
        token = c->Token = NewToken(c);
    }
    int handle = ids.empty() ? -1
                             : CoreAsyncSelect(c->LongStringMode ? 6 : 4, &TViewerSessions::ValueRoutine, this, token,
                                               static_cast<int>(ids.size()), ids.data());
    if (handle < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard<std::mutex> lock(c->Lock);
    c->SubscriptionHandle = handle;
    // A screen none of whose tags the server knows still gets its id table and frames.
    return handle >= 0 || ids.empty();
}

std::string TViewerSessions::BuildIdTable(TWebConnection &c) const {
    std::string table = "Kv";
    table.append(2, '\0');
    AppendLE32(table, static_cast<int32_t>(16 + 8 * c.Tags.size()));
    AppendLE32(table, 0);
    AppendLE32(table, FServer.Config().ReadDigest);
    AppendLE32(table, FServer.Config().WriteDigest);
    for (TSessionTag &tag : c.Tags) {
        AppendLE32(table, tag.Id);
        AppendLE32(table, tag.Type);
        if (tag.Id < 0)
            tag.Changed = 1;
    }
    return table;
}

bool TViewerSessions::HandleConnect(const TWebConnectionRef &c, const std::string &pathEnd) {
    bool longStrings = PathEndsWith(pathEnd, "CONNECT_LS");
    if (!longStrings && !PathEndsWith(pathEnd, "CONNECT"))
        return false;
    c->LongStringMode = longStrings;
    TReadResult read = ReadSessionRequest(c);
    if (read != TReadResult::Ok) {
        RefuseSessionRequest(c, read);
        return true;
    }
    if (FLiveSessions >= MaxLiveSessions()) {
        static const std::string Why = "too many live sessions at once\r\n";
        FServer.SendResponse(c, "HTTP/1.0 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: " +
                                    std::to_string(Why.size()) + "\r\n\r\n" + Why);
        return true;
    }
    FServer.Log(1, c.get(), c->ScreenName);
    const bool subscribed = SubscribeSessionTags(c);
    std::lock_guard<std::mutex> lock(c->Lock);
    if (!subscribed) {
        FServer.CloseConnection(c);
        return true;
    }
    c->State = csLiveSession;
    ++FLiveSessions;
    c->CloseAfterSend = false;
    // Frames are small and must not wait for the acknowledgement of the one before.
    int one = 1;
    ::setsockopt(c->Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    c->LastFrameTick = GateTick();
    std::string table = BuildIdTable(*c);
    for (TSessionTag &tag : c->Tags)
        std::string().swap(tag.Name);
    if (c->ChunkedFraming)
        FServer.SendLocked(c, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nCache-Control: "
                              "no-cache\r\nTransfer-Encoding: chunked\r\nPragma: no-cache\r\n\r\n" +
                                  Chunk(table));
    else
        FServer.SendLocked(c, "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nCache-Control: "
                              "no-cache\r\nPragma: no-cache\r\n\r\n" +
                                  table);
    c->StreamOpen = true;
    return true;
}

TViewerSessions::TMasterRebuild TViewerSessions::RebuildMasterLocked(int64_t now,
                                                                     const std::vector<std::string> &added) {
    TMasterRebuild rebuild;
    rebuild.OldHandle = FMaster.Handle;
    FMaster.Handle = -1;
    // Deliveries of the old subscription carry the old token and are dropped from now on.
    rebuild.Token = FMaster.Token = NewToken(nullptr);
    int64_t keepMs = FServer.Config().Limits.PollingKeepMs;
    std::unordered_map<std::string, int> map;
    std::vector<TSessionTag> tags;
    std::vector<int64_t> asked;
    for (auto &[name, index] : FMaster.Map) {
        size_t i = static_cast<size_t>(index);
        if (i < FMaster.AskedMs.size() && now - FMaster.AskedMs[i] > keepMs)
            continue;
        map.emplace(name, static_cast<int>(tags.size()));
        // Known values stay, so that waiting polls are not held up by the new subscription.
        tags.push_back(i < FMaster.Tags.size() ? FMaster.Tags[i] : TSessionTag());
        tags.back().Name = name;
        asked.push_back(i < FMaster.AskedMs.size() ? FMaster.AskedMs[i] : now);
    }
    for (const std::string &name : added) {
        map.emplace(name, static_cast<int>(tags.size()));
        tags.emplace_back().Name = name;
        asked.push_back(now);
    }
    FMaster.Map = std::move(map);
    FMaster.Tags = tags;
    FMaster.AskedMs = std::move(asked);
    rebuild.Tags = std::move(tags);
    return rebuild;
}

bool TViewerSessions::SubscribeMaster(TMasterRebuild rebuild) {
    if (rebuild.OldHandle >= 0)
        CoreRemoveAsync(rebuild.OldHandle);
    ResolveNames(rebuild.Tags);
    std::vector<int32_t> ids = IdsOf(rebuild.Tags);
    {
        std::lock_guard<std::mutex> lock(FMasterLock);
        if (FMaster.Token == rebuild.Token)
            for (size_t i = 0; i < rebuild.Tags.size() && i < FMaster.Tags.size(); ++i) {
                FMaster.Tags[i].Id = rebuild.Tags[i].Id;
                FMaster.Tags[i].Type = rebuild.Tags[i].Type;
            }
    }
    int handle = CoreAsyncSelect(6, &TViewerSessions::ValueRoutine, this, rebuild.Token, static_cast<int>(ids.size()),
                                 ids.data());
    std::lock_guard<std::mutex> lock(FMasterLock);
    if (FMaster.Token == rebuild.Token)
        FMaster.Handle = handle;
    return handle >= 0;
}

TViewerSessions::TPollResult TViewerSessions::ResolvePollingTags(const TWebConnectionRef &c) {
    EnsureCoreConnected();
    if (TakeAlarmStream(c))
        return TPollResult::Ok;
    int64_t now = GateNowMs();
    TMasterRebuild rebuild;
    {
        std::lock_guard<std::mutex> lock(FMasterLock);
        FMaster.Exists = true;
        std::vector<std::string> added;
        std::unordered_set<std::string_view> seen;
        for (const TSessionTag &tag : c->Tags) {
            auto it = FMaster.Map.find(tag.Name);
            if (it == FMaster.Map.end()) {
                if (seen.insert(tag.Name).second)
                    added.push_back(tag.Name);
            } else if (static_cast<size_t>(it->second) < FMaster.AskedMs.size()) {
                FMaster.AskedMs[static_cast<size_t>(it->second)] = now;
            }
        }
        if (!added.empty()) {
            size_t kept = 0;
            for (int64_t asked : FMaster.AskedMs)
                kept += now - asked <= FServer.Config().Limits.PollingKeepMs ? 1 : 0;
            // Past the limit even without the names nobody asks for: this request is refused,
            // the others go on as before.
            if (kept + added.size() > static_cast<size_t>(FServer.Config().Limits.MaxPollingTags))
                return TPollResult::OverLimit;
        }
        if (!added.empty() || FMaster.Handle < 0)
            rebuild = RebuildMasterLocked(now, added);
    }
    if (rebuild.Token != 0 && !SubscribeMaster(std::move(rebuild))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        c->State = csPollingFailed;
        return TPollResult::Failed;
    }
    std::lock_guard<std::mutex> master(FMasterLock);
    std::lock_guard<std::mutex> lock(c->Lock);
    for (TSessionTag &tag : c->Tags) {
        auto it = FMaster.Map.find(tag.Name);
        const TSessionTag *entry = it != FMaster.Map.end() && static_cast<size_t>(it->second) < FMaster.Tags.size()
                                       ? &FMaster.Tags[static_cast<size_t>(it->second)]
                                       : nullptr;
        tag.Id = entry ? entry->Id : -1;
        tag.Type = entry && tag.Id != -1 ? entry->Type : 0;
        tag.Changed = entry && tag.Id != -1 ? entry->Changed : 0;
    }
    return TPollResult::Ok;
}

void TViewerSessions::DropStalePollingTags() {
    int64_t now = GateNowMs();
    TMasterRebuild rebuild;
    {
        std::lock_guard<std::mutex> lock(FMasterLock);
        if (!FMaster.Exists || now - FMaster.LastSweepMs < FServer.Config().Limits.PollingKeepMs)
            return;
        FMaster.LastSweepMs = now;
        bool stale = false;
        for (int64_t asked : FMaster.AskedMs)
            stale = stale || now - asked > FServer.Config().Limits.PollingKeepMs;
        if (!stale)
            return;
        rebuild = RebuildMasterLocked(now, {});
    }
    SubscribeMaster(std::move(rebuild));
}

bool TViewerSessions::HandlePolling(const TWebConnectionRef &c, const std::string &pathEnd) {
    if (!PathEndsWith(pathEnd, "POLLING"))
        return false;
    c->LongStringMode = true;
    TReadResult read = ReadSessionRequest(c);
    if (read != TReadResult::Ok) {
        RefuseSessionRequest(c, read);
        return true;
    }
    c->State = csPolling;
    switch (ResolvePollingTags(c)) {
    case TPollResult::Ok:
        break;
    case TPollResult::Failed:
        FServer.CloseConnection(c);
        return true;
    case TPollResult::OverLimit: {
        static const std::string Why = "too many tags are polled at once\r\n";
        c->State = csDispatched;
        FServer.SendResponse(c, "HTTP/1.0 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: " +
                                    std::to_string(Why.size()) + "\r\n\r\n" + Why);
        return true;
    }
    }
    std::lock_guard<std::mutex> master(FMasterLock);
    std::lock_guard<std::mutex> lock(c->Lock);
    c->CloseAfterSend = true;
    c->LastFrameTick = GateTick();
    c->ChunkedFraming = false;
    c->PendingIdTable = BuildIdTable(*c);
    SendViewerFramesLocked(c);
    return true;
}

void TViewerSessions::SendViewerFramesLocked(const TWebConnectionRef &c) {
    if (c->Closing)
        return;
    bool polling = c->State == csPolling;
    if (polling) {
        // One reply per POLLING request: later deliveries must not add bytes after it.
        if (c->PollAnswered || c->PendingIdTable.empty())
            return;
        if (FMaster.Exists) {
            std::vector<const TSessionTag *> sources(c->Tags.size(), nullptr);
            for (size_t i = 0; i < c->Tags.size(); ++i) {
                auto it = FMaster.Map.find(c->Tags[i].Name);
                if (it == FMaster.Map.end() || static_cast<size_t>(it->second) >= FMaster.Tags.size())
                    continue;
                if (c->Tags[i].Id == -1)
                    continue;
                const TSessionTag &entry = FMaster.Tags[static_cast<size_t>(it->second)];
                if (!entry.Changed)
                    return; // the reply waits until every known tag has a value
                sources[i] = &entry;
            }
            for (size_t i = 0; i < c->Tags.size(); ++i) {
                if (!sources[i])
                    continue;
                TSessionTag &tag = c->Tags[i];
                if (IsStringTagType(tag.Type)) {
                    tag.LongString = sources[i]->LongString;
                    tag.HasLongString = sources[i]->HasLongString;
                } else {
                    std::memcpy(tag.Value, sources[i]->Value, 8);
                }
                tag.Changed = 1;
            }
        }
    }
    int32_t entries = 0;
    size_t size = 12;
    for (const TSessionTag &tag : c->Tags) {
        if (!tag.Changed)
            continue;
        ++entries;
        if (!IsStringTagType(tag.Type))
            size += 4 + 8;
        else if (c->LongStringMode)
            size += 4 + 3 + (tag.HasLongString ? tag.LongString.size() : 0);
        else
            size += 4 + 16;
    }
    std::string frame;
    frame.reserve(size);
    AppendLE32(frame, static_cast<int32_t>(size));
    AppendLE32(frame, 0);
    AppendLE32(frame, entries);
    for (size_t i = 0; i < c->Tags.size(); ++i) {
        TSessionTag &tag = c->Tags[i];
        if (!tag.Changed)
            continue;
        tag.Changed = 0;
        bool text = IsStringTagType(tag.Type);
        AppendLE32(frame, static_cast<int32_t>(static_cast<uint32_t>(i) | (text ? 0x80000000u : 0)));
        if (!text) {
            frame.append(reinterpret_cast<const char *>(tag.Value), 8);
        } else if (c->LongStringMode) {
            std::string value = tag.HasLongString ? tag.LongString : std::string();
            uint16_t n = static_cast<uint16_t>(value.size() + 1);
            frame += static_cast<char>(n & 0xff);
            frame += static_cast<char>(n >> 8);
            frame += value;
            frame += '\0';
        } else {
            size_t n = strnlen(reinterpret_cast<const char *>(tag.Value), 16);
            frame.append(reinterpret_cast<const char *>(tag.Value), n);
            frame.append(16 - n, '\0');
        }
    }
    if (!c->PendingIdTable.empty()) {
        char head[256];
        std::snprintf(head, sizeof head,
                      "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nCache-Control: "
                      "no-cache\r\nContent-Length: %d\r\nPragma: no-cache\r\n\r\n",
                      static_cast<int>(c->PendingIdTable.size() + frame.size()));
        std::string reply = head + c->PendingIdTable + frame;
        std::string().swap(c->PendingIdTable);
        c->PollAnswered = true;
        c->LastFrameTick = GateTick();
        FServer.SendLocked(c, std::move(reply));
    } else {
        FServer.SendLocked(c, c->ChunkedFraming ? Chunk(frame) : std::move(frame));
    }
}

void TViewerSessions::DeliverLocked(std::vector<TSessionTag> &tags, bool longStrings, int32_t count,
                                    const unsigned char *p, const std::vector<int32_t> &positionFirst,
                                    const std::vector<int32_t> &sameNext) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, p, 4);
        p += 4;
        size_t position = word & 0x7fffffffu;
        const unsigned char *value = p;
        size_t textBytes = 0;
        if (!(word & 0x80000000u)) {
            p += 8;
        } else if (longStrings) {
            int16_t n;
            std::memcpy(&n, p, 2);
            value = p + 2;
            textBytes = n > 0 ? static_cast<size_t>(n) : 0;
            p += 2 + textBytes;
        } else {
            p += 16;
        }
        int32_t index = -1;
        if (positionFirst.empty())
            index = position < tags.size() ? static_cast<int32_t>(position) : -1;
        else if (position < positionFirst.size())
            index = positionFirst[position];
        for (; index >= 0; index = positionFirst.empty() ? -1 : sameNext[static_cast<size_t>(index)]) {
            TSessionTag &tag = tags[static_cast<size_t>(index)];
            if (!(word & 0x80000000u)) {
                std::memcpy(tag.Value, value, 8);
            } else if (longStrings) {
                tag.LongString.assign(reinterpret_cast<const char *>(value),
                                      strnlen(reinterpret_cast<const char *>(value), textBytes));
                tag.HasLongString = true;
            } else {
                std::memcpy(tag.Value, value, 16);
                tag.Value[16] = 0;
            }
            tag.Changed = 1;
        }
    }
}

void TViewerSessions::ValueRoutine(void *context, int32_t token, int32_t count, const void *entries) {
    if (count >= 1 && entries)
        static_cast<TViewerSessions *>(context)->OnTagValues(token, count, static_cast<const unsigned char *>(entries));
}

void TViewerSessions::OnTagValues(int32_t token, int32_t count, const unsigned char *data) {
    {
        std::unique_lock<std::mutex> master(FMasterLock);
        if (FMaster.Exists && token == FMaster.Token) {
            DeliverLocked(FMaster.Tags, true, count, data, {}, {});
            for (const TWebConnectionRef &c : FServer.Snapshot()) {
                if (c->Closing || c->State != csPolling)
                    continue;
                std::lock_guard<std::mutex> lock(c->Lock);
                SendViewerFramesLocked(c);
            }
            return;
        }
    }
    TWebConnectionRef c;
    {
        std::lock_guard<std::mutex> lock(FTokenLock);
        auto it = FTokens.find(token);
        if (it != FTokens.end())
            c = it->second.lock();
    }
    if (c)
        DeliverToConnection(c, count, data);
}

void TViewerSessions::DeliverToConnection(const TWebConnectionRef &c, int32_t count, const unsigned char *data) {
    if (c->Closing)
        return;
    std::unique_lock<std::mutex> master(FMasterLock, std::defer_lock);
    if (c->State == csPolling)
        master.lock();
    std::lock_guard<std::mutex> lock(c->Lock);
    DeliverLocked(c->Tags, c->LongStringMode, count, data, c->PositionFirst, c->SameNext);
    if ((c->StreamOpen && c->State == csLiveSession) || c->State == csPolling)
        SendViewerFramesLocked(c);
}

void TViewerSessions::AlarmRoutine(void *context, void *, int32_t, double) {
    static_cast<TViewerSessions *>(context)->OnAlarmEvent();
}

void TViewerSessions::OnAlarmEvent() {
    double value;
    {
        std::lock_guard<std::mutex> lock(AlarmCounterLock);
        AlarmCounter = NextAlarmCounter(AlarmCounter);
        value = AlarmCounter;
    }
    unsigned char record[12] = {};
    std::memcpy(record + 4, &value, 8);
    for (const TWebConnectionRef &c : FServer.Snapshot()) {
        bool alarm;
        {
            std::lock_guard<std::mutex> lock(c->Lock);
            alarm = c->SubscriptionHandle == -99;
        }
        if (alarm)
            DeliverToConnection(c, 1, record);
    }
}

void TViewerSessions::OnTimer() {
    DropStalePollingTags();
    uint32_t now = GateTick();
    for (const TWebConnectionRef &c : FServer.Snapshot()) {
        if (c->Closing || c->State != csLiveSession)
            continue;
        std::lock_guard<std::mutex> lock(c->Lock);
        if (c->StreamOpen && now - c->LastFrameTick > 1000)
            SendViewerFramesLocked(c);
    }
}

int TViewerSessions::MaxLiveSessions() const {
    return std::max(1, FServer.SlotCount() - std::max(1, FServer.SlotCount() / 8));
}

void TViewerSessions::OnReap(const TWebConnectionRef &c) {
    if (c->State == csLiveSession)
        --FLiveSessions;
    int handle;
    {
        std::lock_guard<std::mutex> lock(c->Lock);
        handle = c->SubscriptionHandle;
        c->SubscriptionHandle = -1;
        c->StreamOpen = false;
    }
    if (c->Token != 0) {
        std::lock_guard<std::mutex> lock(FTokenLock);
        FTokens.erase(c->Token);
    }
    if (handle >= 0)
        CoreRemoveAsync(handle);
}

void TViewerSessions::EndAlarmStream() {
    std::lock_guard<std::mutex> lock(FAlarmLock);
    if (FAlarmHandle >= 0)
        CoreRemoveAlarm(FAlarmHandle);
    FAlarmHandle = -1;
}

void TViewerSessions::Shutdown() {
    int handle;
    {
        std::lock_guard<std::mutex> lock(FMasterLock);
        handle = FMaster.Handle;
        FMaster = TPollingMaster();
    }
    if (handle >= 0)
        CoreRemoveAsync(handle);
}

bool TViewerSessions::HandleTagWrite(const TWebConnectionRef &c, const std::string &pathEnd) {
    bool longStrings = PathEndsWith(pathEnd, "KvWebScreenWriteLS");
    // The controls' own link (event list, event manager, demand monitor) posts the same
    // request, of 8-byte numbers, to KvWebRunWrite: the plain write takes it.
    if (!longStrings && !PathEndsWith(pathEnd, "KvWebScreenWrite") && !PathEndsWith(pathEnd, "KvWebRunWrite"))
        return false;
    const std::string &body = c->Body;
    if (body.size() < 16) {
        FServer.CloseConnection(c);
        return true;
    }
    long long total = ReadLE32(body, 0);
    long long count = ReadLE32(body, 8);
    long long bytes = ReadLE32(body, 12);
    if (total > c->ContentLength || count < 0 || bytes < 0 ||
        16 + 4 * count + bytes > static_cast<long long>(body.size())) {
        FServer.CloseConnection(c);
        return true;
    }
    if (FServer.Config().SecurityHost.empty()) {
        WriteTags(c, longStrings);
    } else {
        // KvGuard asks the security service: off the loop thread.
        c->WorkerOwned = true;
        FServer.RunWorker([this, c, longStrings] {
            if (FWriteGuard.Allowed(c->HeaderText, FServer.Config().WriteRight))
                WriteTags(c, longStrings);
            else
                FServer.SendResponse(c, "HTTP/1.0 403 Forbidden\r\nContent-Type: application/octet-stream\r\n"
                                        "Content-Length: 0\r\n\r\n");
        });
    }
    return true;
}

void TViewerSessions::WriteTags(const TWebConnectionRef &c, bool longStrings) {
    const std::string &body = c->Body;
    int count = ReadLE32(body, 8);
    int bytes = ReadLE32(body, 12);
    std::vector<int32_t> ids(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ids[static_cast<size_t>(i)] = ReadLE32(body, 16 + 4 * static_cast<size_t>(i));
    const char *values = body.data() + 16 + 4 * static_cast<size_t>(count);
    // A count of 0 goes to the core API like any other: its result decides the answer.
    int result =
        longStrings ? CoreWriteLs(count, bytes, ids.data(), values) : CoreWrite(count, bytes, ids.data(), values);
    FServer.SendResponse(c, result == 0 ? "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                          "Content-Length: 0\r\n\r\n"
                                        : "HTTP/1.0 400 OK\r\nContent-Type: application/octet-stream\r\n"
                                          "Content-Length: 0\r\n\r\n");
}
