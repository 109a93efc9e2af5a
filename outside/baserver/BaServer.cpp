/*
 * Serves a building model over TCP in length-prefixed frames. The read handler gathers bytes per
 * client, cuts out a frame and has Answer build the reply from the model. A connection that asks
 * for point states stays open as a subscriber and gets later changes and heartbeats; after any
 * other answered request the connection is closed. FLock guards the state shared by the server's
 * callbacks, the heartbeat thread and the setters, so Answer and ApplyOperation run with it
 * already held. Start installs the handlers before listening, and Stop ends the heartbeat before
 * the server.
 */
#include "outside/baserver/BaServer.h"

#include "building/viewer/link/BaMessages.h"
#include "building/viewer/link/RyxSock.h"
#include "building/viewer/model/GroupDocuments.h"
#include "platform/system/CodePage.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <charconv>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>

namespace {

// One colour per frame, indexed by frame number, so the array has to cover the 7 frames IconStream
// asks for when the kind is 200 or less.
const QColor StateColours[7] = {QColor(128, 128, 128), QColor(0, 170, 0),   QColor(0, 120, 255), QColor(230, 80, 0),
                                QColor(0, 190, 190),   QColor(230, 200, 0), QColor(60, 60, 60)};

std::string Png(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The explicit length is needed because PNG data holds zero bytes, at which a plain C string
    // would end.
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A strip of frames, each a rounded square with the kind's number, transparent around it.
std::string KindStrip(int kind, int size, int frames) {
    QImage image(size * frames, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(std::max(7, size / 3));
    p.setFont(font);
    for (int f = 0; f < frames; ++f) {
        QRect box(f * size + 1, 1, size - 2, size - 2);
        // Kinds up to 200 get a numbered square in the frame's colour, 201 to 204 an outline that
        // is yellow in even frames and red in odd ones, and the rest a dot in the upper right
        // corner. At size 24 the first dot starts at x = 16 and is 8 wide.
        if (kind <= 200) {
            p.setBrush(StateColours[f]);
            p.setPen(Qt::black);
            p.drawRoundedRect(box, size / 6, size / 6);
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter, QString::number(kind));
        } else if (kind <= 204) {
            p.setPen(QPen(f % 2 ? Qt::red : Qt::yellow, std::max(2, size / 12)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(1, 1, -1, -1));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 0, 255));
            p.drawEllipse(QRect(f * size + size * 2 / 3, 0, size / 3, size / 3));
        }
    }
    return Png(image);
}

std::string Message(int32_t code, const TBaWriter &w) {
    return BaFrame(code, w.Bytes);
}

} // namespace

TBaServer::TBaServer(TBaServerModel model) : FModel(std::move(model)) {}

TBaServer::~TBaServer() {
    // Destroying a std::thread that is still joinable ends the process, so the heartbeat has to be
    // joined here if Stop was not called.
    Stop();
}

bool TBaServer::Start(int port, const std::string &address) {
    FServer.OnAccept = [this](TTcpServer::TClientId client) {
        int32_t connection;
        {
            std::lock_guard<std::mutex> lock(FLock);
            connection = ++FConnections;
        }
        FServer.Send(client, BaGreeting(connection));
    };
    FServer.OnRead = [this](TTcpServer::TClientId client, const char *data, size_t size) {
        std::string reply;
        bool subscribe = false;
        {
            std::lock_guard<std::mutex> lock(FLock);
            // TCP may split a frame over several reads, so bytes gather per client until the whole
            // frame is there. The first four hold the total length, which counts itself and the
            // code, hence the minimum of 8.
            std::string &buffer = FBuffers[client];
            buffer.append(data, size);
            if (buffer.size() < 4)
                return;
            int32_t total = BaInt32At(buffer, 0);
            // Tested before waiting for the rest, so an excessive length is not waited for. A
            // negative one fails the first comparison, before the cast to size_t below would make
            // it huge.
            if (total < 8 || total > BaMessageLimit) {
                FServer.Close(client);
                return;
            }
            if (buffer.size() < size_t(total))
                return;
            std::string message = buffer.substr(0, size_t(total));
            buffer.erase(0, size_t(total));
            int32_t code = BaFrameCode(message);
            // Logged before the answer is built, so RequestCodes also lists a request whose answer
            // throws.
            FCodes.push_back(code);
            try {
                reply = Answer(client, code, BaPayload(message));
            } catch (const std::exception &) {
                FServer.Close(client);
                return;
            }
            subscribe = code == BaCode::PointStates;
            if (subscribe)
                FSubscribers[client] = true;
        }
        FServer.Send(client, reply);
        if (!subscribe)
            FServer.CloseAfterSend(client);
    };
    FServer.OnClose = [this](TTcpServer::TClientId client) {
        std::lock_guard<std::mutex> lock(FLock);
        FBuffers.erase(client);
        FSubscribers.erase(client);
    };
    FServer.IdleTimeoutMs = IdleTimeoutMs;
    if (!FServer.Listen(address, port, 64))
        return false;
    // Painted here, on the caller's thread, not on the server's loop.
    IconStream(24);
    IconStream(60);
    FServer.Start();
    FStopping = false;
    FHeartbeat = std::thread([this] { HeartbeatLoop(); });
    return true;
}

// The heartbeat thread is joined first because it sends through FServer. FLock must not be held at
// the join: the loop has to take it again to leave its wait. A second call finds no joinable
// thread and skips the join.
void TBaServer::Stop() {
    FStopping = true;
    FWake.notify_all();
    if (FHeartbeat.joinable())
        FHeartbeat.join();
    FServer.Stop();
}

// Holds FLock except while wait_for sleeps, so the subscriber list cannot change during a round.
// An interval of 0 or less pauses the heartbeat, and the setting is looked at again after a second
// or a wake-up. The message is a point change with a count of 0.
void TBaServer::HeartbeatLoop() {
    std::unique_lock<std::mutex> lock(FLock);
    while (!FStopping) {
        int ms = FHeartbeatMs;
        FWake.wait_for(lock, std::chrono::milliseconds(ms > 0 ? ms : 1000));
        if (FStopping || ms <= 0 || FSilent)
            continue;
        TBaWriter w;
        w.WriteInt32(0);
        std::string message = Message(BaCode::PointChanges, w);
        for (auto &s : FSubscribers)
            FServer.Send(s.first, message);
    }
}

void TBaServer::SetHeartbeatMs(int ms) {
    std::lock_guard<std::mutex> lock(FLock);
    FHeartbeatMs = ms;
    // Lets the loop take up the new interval now instead of after the old wait has run out.
    FWake.notify_all();
}

// Builds the reply for one icon size: a length that includes its own 4 bytes, then for each kind
// from 1 to BaIconKinds a PNG length and the PNG. The result is cached per size, so it reflects
// the icon numbers the model used at the first call.
std::string TBaServer::IconStream(int size) {
    auto cached = FIcons.find(size);
    if (cached != FIcons.end())
        return cached->second;
    std::set<int> used = {201, 202, 203, 204, 205};
    for (const auto &p : FModel.Points)
        used.insert(p->IconNo);
    for (const auto &g : FModel.Groups)
        used.insert(g->Icon);
    std::function<void(const TMGroupManager &, bool)> nodes = [&](const TMGroupManager &node, bool screens) {
        used.insert(node.Icon);
        if (screens)
            for (const std::string &item : node.Items) {
                // The icon number is the third tab-separated field: with fields A, B and 12 the
                // text after the second tab gives 12. A line with fewer than two tabs adds
                // nothing, and text without a number gives 0, which is erased below.
                size_t first = item.find('\t'), second = first == std::string::npos ? first : item.find('\t', first + 1);
                if (second != std::string::npos)
                    used.insert(std::atoi(item.c_str() + second + 1));
            }
        for (const auto &child : node.Children)
            nodes(*child, screens);
    };
    nodes(FModel.ManagementRoot, false);
    nodes(FModel.UserTreeRoot, true);
    used.erase(0);
    std::string body;
    for (int kind = 1; kind <= BaIconKinds; ++kind) {
        // Alarm strips blink in two frames, but the emergency stop's is one steady frame.
        const int frames = kind == 204 ? 1 : kind >= 201 && kind <= 203 ? 2 : 7;
        // An unused kind still gets a length, 0, because the stream carries no kind numbers and a
        // reader can tell a kind only by its position.
        std::string png = used.count(kind) ? KindStrip(kind, size, frames) : "";
        AppendBaInt32(body, int32_t(png.size()));
        body += png;
    }
    std::string stream;
    AppendBaInt32(stream, int32_t(4 + body.size()));
    stream += body;
    return FIcons[size] = stream;
}

std::string TBaServer::PointStatesPayload(const std::vector<TPointInfo1 *> &points) {
    TBaWriter w;
    w.WriteInt32(int32_t(points.size()));
    for (const TPointInfo1 *p : points)
        WritePointState(w, *p);
    return w.Bytes;
}

// Called with FLock held. FLock is a plain std::mutex, so nothing in here may call a method that
// locks it again, such as PushPoints. An exception thrown in here reaches the read handler, which
// closes the connection without a reply.
std::string TBaServer::Answer(TTcpServer::TClientId, int32_t code, std::string_view payload) {
    TBaWriter w;
    switch (code) {
    case BaCode::Icons24:
    case BaCode::Icons60:
        return BaFrame(code, IconStream(code == BaCode::Icons24 ? 24 : 60));
    case BaCode::ControlGroups:
        return BaFrame(code, SaveControlGroups(FModel.Groups));
    case BaCode::ManagementGroups:
        return BaFrame(code, SaveManagementGroups(FModel.ManagementRoot));
    case BaCode::UserTree:
        return BaFrame(code, SaveManagementGroups(FModel.UserTreeRoot));
    case BaCode::ScreenList:
        return BaFrame(code, FModel.ScreenLines);
    case BaCode::Settings:
        return BaFrame(code, FModel.SettingsText);
    case BaCode::PointList:
        w.WriteInt32(int32_t(FModel.Points.size()));
        for (const auto &p : FModel.Points)
            WritePointListEntry(w, *p);
        return Message(code, w);
    case BaCode::PointStates: {
        std::vector<TPointInfo1 *> all;
        for (auto &p : FModel.Points)
            all.push_back(p.get());
        // The snapshot travels as a point-change message: the push stream's reader waits for one.
        return BaFrame(BaCode::PointChanges, PointStatesPayload(all));
    }
    // The id may name a point or a group. A group reports run state 0 and no inspection; an id
    // that is neither gets Inhibit 2 and keeps the other defaults.
    case BaCode::ControlStatus: {
        TBaReader r(payload);
        std::string id = r.ReadBaString();
        TControlStatus s;
        TPointInfo1 *p = FModel.Find(id);
        bool group = std::any_of(FModel.Groups.begin(), FModel.Groups.end(),
                                 [&](const auto &g) { return g->GroupId == id; });
        if (p || group) {
            s.OnOffCaps = 3;
            s.OnOffOperable = 1;
            s.OnOffState = p ? p->RunState : 0;
            s.InspectionAvail = p ? 1 : 0;
            s.InspectionOn = p ? p->Inspection : 0;
            if (p && p->Kind == 0) {
                // An indoor unit: modes, set temperature and limits, fan and air direction.
                s.OnOffCaps = 7;
                s.RunModeCaps = 256 | 1 | 2 | 4 | 64;
                s.RunMode = 4;
                s.TempBlock = 1;
                s.TempFlags = 5;
                s.SetTemp = 26;
                s.CoolUpper = 28;
                s.CoolLower = 20;
                s.HeatUpper = 24;
                s.HeatLower = 16;
                s.FanSteps = 2;
                s.FanSpeed = 1;
                s.AirDirCaps = 1;
            }
            // Applied last, so that words given through SetControlWords win over the values chosen
            // above, including the 7 for an indoor unit.
            if (auto words = FControlWords.find(id); words != FControlWords.end()) {
                s.Inhibit = words->second.first;
                s.OnOffCaps = words->second.second;
            }
        } else {
            s.Inhibit = 2;
        }
        WriteControlStatus(w, s);
        return Message(code, w);
    }
    case BaCode::ControlInfo:
        w.WriteInt32(0);
        return Message(code, w);
    case BaCode::Totals:
        w.WriteInt32(int32_t(FModel.Points.size()));
        for (const auto &p : FModel.Points) {
            TINTEG2 t;
            t.Name = p->Name;
            t.ShortName = p->ShortName;
            t.PointId = p->PointId;
            t.Place = p->Place;
            t.Kind = p->Kind;
            t.RunCount = p->RunCount;
            t.RunHours = p->RunHours;
            WriteTotals(w, t);
        }
        return Message(code, w);
    case BaCode::StoreControlGroups:
        LoadControlGroups(FModel.Groups, payload);
        break;
    case BaCode::StoreManagementGroups:
        LoadManagementGroups(FModel.ManagementRoot, payload);
        break;
    case BaCode::StoreUserTree:
        LoadManagementGroups(FModel.UserTreeRoot, payload);
        break;
    case BaCode::Operation:
        ApplyOperation(payload);
        break;
    case BaCode::InterlockSet0:
    case BaCode::InterlockSet0 + 1:
    case BaCode::InterlockSet0 + 2:
    case BaCode::InterlockSet0 + 3:
    case BaCode::DemandRules:
    case BaCode::SavingRules:
        return BaFrame(code, FRuleDocuments[code]);
    case BaCode::StoreInterlockSet0:
    case BaCode::StoreInterlockSet0 + 1:
    case BaCode::StoreInterlockSet0 + 2:
    case BaCode::StoreInterlockSet0 + 3:
        FRuleDocuments[BaCode::InterlockSet0 + (code - BaCode::StoreInterlockSet0)] = std::string(payload);
        break;
    case BaCode::StoreDemandRules:
    case BaCode::StoreSavingRules:
        // Filed under the code 2 lower. The constants have to keep that distance, or the matching
        // read request will not find the document.
        FRuleDocuments[code - 2] = std::string(payload);
        break;
    default:
        break;
    }
    // Reached by the cases that break; their reply is an empty frame with the request's code.
    // Logging comes after the change, so a request that threw is not in Records, while an
    // operation that ApplyOperation ignored is logged all the same.
    bool record = (code >= BaCode::StoreControlGroups && code <= BaCode::StoreInterlockSet0 + 3) ||
                  code == BaCode::Operation || code == BaCode::StoreDemandRules || code == BaCode::StoreSavingRules ||
                  code == BaCode::ResetTotals;
    if (record)
        FRecords.push_back({code, std::string(payload)});
    return BaFrame(code);
}

// Runs with FLock held by the read handler, which is why changes go to the subscribers directly
// and not through PushPoints, which would lock again. A message that fails a check leaves the
// plant as it was.
void TBaServer::ApplyOperation(std::string_view payload) {
    // Targets, 2, 0, flag, comment, host, user, then the block: its length, its item count and
    // the items, each a code and its value (four values for the limits, a double for the analog
    // output and the preset). Run/stop and inspection change the plant; every item is logged.
    TBaReader r(payload);
    int32_t n = r.ReadInt32();
    if (n <= 0 || n > 10000)
        return;
    std::vector<std::string> ids;
    for (int32_t i = 0; i < n; ++i)
        ids.push_back(r.ReadBaString());
    r.ReadInt32();
    r.ReadInt32();
    r.ReadInt32();
    r.ReadBaString();
    const std::string host = r.ReadBaString(), user = r.ReadBaString();
    if (r.Remaining() < 8)
        return;
    const int32_t length = r.ReadInt32(), count = r.ReadInt32();
    // The length counts its own 8-byte head. One plain item takes 8 bytes, so the length is 16
    // while 8 bytes remain, and 8 + 8 = 16 passes.
    if (length < 8 || size_t(length) != r.Remaining() + 8 || count < 0 || count > 64)
        return;
    // Left empty when the block has no such item, which tells an absent item from a value of 0. If
    // a code comes twice, the last value counts.
    std::optional<int32_t> run, inspection;
    std::string items;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t code = r.ReadInt32();
        items += " " + std::to_string(code) + "=";
        if (code == 4103) {
            for (int k = 0; k < 4; ++k)
                items += (k ? ":" : "") + std::to_string(r.ReadInt32());
        } else if (code == 4112 || code == 4119) {
            // The shortest text that reads back as the very value sent.
            char text[32];
            items.append(text, std::to_chars(text, text + sizeof text, r.ReadDouble()).ptr);
        } else {
            const int32_t v = r.ReadInt32();
            items += std::to_string(v);
            if (code == 4097)
                run = v;
            else if (code == 4096)
                inspection = v;
        }
    }
    // A target may be a point or a group, and a group stands for its members. Ids that match
    // nothing are skipped.
    std::vector<TPointInfo1 *> changed;
    for (const std::string &id : ids) {
        if (TPointInfo1 *p = FModel.Find(id))
            changed.push_back(p);
        for (const auto &g : FModel.Groups)
            if (g->GroupId == id)
                for (const std::string &m : g->Members)
                    if (TPointInfo1 *p = FModel.Find(m))
                        changed.push_back(p);
    }
    // Comes before the early return below, so an operation without run or inspection items is
    // reported too. The handler runs under FLock and must not call methods that take it. A text
    // looks like: operation P1,P2 by user at host: 4097=1.
    if (OnOperation) {
        std::string targets;
        for (const std::string &id : ids)
            targets += (targets.empty() ? "" : ",") + id;
        OnOperation("operation " + targets + " by " + user + " at " + host + ":" + items);
    }
    if (!run && !inspection)
        return;
    for (TPointInfo1 *p : changed) {
        if (run)
            p->RunState = *run ? 1 : 0;
        if (inspection)
            p->Inspection = *inspection ? 1 : 0;
    }
    if (!changed.empty() && !FSilent) {
        std::string message = BaFrame(BaCode::PointChanges, PointStatesPayload(changed));
        for (auto &s : FSubscribers)
            FServer.Send(s.first, message);
    }
}

// Stores the value as given, while an operation reduces it to 0 or 1. The inner block releases
// FLock before PushPoints takes it. An unknown id changes nothing and returns false.
bool TBaServer::SetRunState(const std::string &id, int32_t runState) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        TPointInfo1 *p = FModel.Find(id);
        if (!p)
            return false;
        p->RunState = runState;
    }
    PushPoints({id});
    return true;
}

// Sets what a control status request reports for a point or group from now on; nothing is pushed.
// A second call for the same id replaces the first.
bool TBaServer::SetControlWords(const std::string &id, int32_t inhibit, int32_t onOffCaps) {
    std::lock_guard<std::mutex> lock(FLock);
    const bool group =
        std::any_of(FModel.Groups.begin(), FModel.Groups.end(), [&](const auto &g) { return g->GroupId == id; });
    if (!FModel.Find(id) && !group)
        return false;
    FControlWords[id] = {inhibit, onOffCaps};
    return true;
}

// The text is measured after conversion, as its UTF-8 form may have another number of bytes. On
// refusal the old alarm stays and nothing is pushed.
bool TBaServer::SetAlarm(const std::string &id, int32_t kind, const std::string &text) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        TPointInfo1 *p = FModel.Find(id);
        // A text no message can carry would fail every later answer about the point.
        if (!p || Utf8ToAnsi(text).size() > BaStringLimit)
            return false;
        p->AlarmKind = kind;
        p->AlarmText = text;
    }
    PushPoints({id});
    return true;
}

// Builds the message under the lock so that the points do not change midway, then releases it
// before Push locks for itself. Unknown ids are left out; if none is known, the message has a
// count of 0, like a heartbeat.
void TBaServer::PushPoints(const std::vector<std::string> &ids) {
    std::string message;
    {
        std::lock_guard<std::mutex> lock(FLock);
        std::vector<TPointInfo1 *> points;
        for (const std::string &id : ids)
            if (TPointInfo1 *p = FModel.Find(id))
                points.push_back(p);
        message = BaFrame(BaCode::PointChanges, PointStatesPayload(points));
    }
    Push(message);
}

void TBaServer::PushGroupsEdited() {
    Push(BaFrame(BaCode::GroupsEdited));
}

void TBaServer::Push(const std::string &message) {
    std::lock_guard<std::mutex> lock(FLock);
    if (FSilent)
        return;
    for (auto &s : FSubscribers)
        FServer.Send(s.first, message);
}

// Silence discards pushes and heartbeats without keeping them for later; requests are still
// answered and operations still change the model.
void TBaServer::SetSilent(bool silent) {
    std::lock_guard<std::mutex> lock(FLock);
    FSilent = silent;
}

// Entries are not erased here but in the close handler, so Subscribers may still count a
// connection until that has run.
void TBaServer::DropSubscribers() {
    std::lock_guard<std::mutex> lock(FLock);
    for (auto &s : FSubscribers)
        FServer.Close(s.first);
}

size_t TBaServer::Subscribers() {
    std::lock_guard<std::mutex> lock(FLock);
    return FSubscribers.size();
}

// Returns a copy made under the lock, so the caller can go through it while the server adds
// records.
std::vector<TBaRecord> TBaServer::Records() {
    std::lock_guard<std::mutex> lock(FLock);
    return FRecords;
}

std::vector<int32_t> TBaServer::RequestCodes() {
    std::lock_guard<std::mutex> lock(FLock);
    return FCodes;
}
