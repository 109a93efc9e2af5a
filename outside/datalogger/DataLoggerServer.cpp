// The stand-in data logger's protocol and record stream.
#include "outside/datalogger/DataLoggerServer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sstream>

namespace {

// Low byte first: 300 is stored as 44, 1. The string is not grown, so the caller must have sized
// it to hold at + 2 bytes.
void Put16(std::string &m, size_t at, unsigned v) {
    m[at] = char(v & 255), m[at + 1] = char((v >> 8) & 255);
}
void Put32(std::string &m, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m[at + size_t(i)] = char((v >> (8 * i)) & 255);
}
// A field that does not lie wholly inside the message reads as 0, so short requests need no length
// check of their own.
unsigned Get16(const std::string &m, size_t at) {
    return at + 2 <= m.size() ? unsigned(std::uint8_t(m[at]) | std::uint8_t(m[at + 1]) << 8) : 0;
}
std::uint32_t Get32(const std::string &m, size_t at) {
    std::uint32_t v = 0;
    // Goes from the highest byte down, as the lowest is stored first. Bytes past the end count as
    // 0.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(at + size_t(i) < m.size() ? m[at + size_t(i)] : 0);
    return v;
}

// The length word counts itself, and the rest stays zero, so callers fill in only the fields that
// differ from zero.
std::string Message(size_t length) {
    std::string m(length, '\0');
    Put32(m, 0, std::uint32_t(length));
    return m;
}

// The type must already be 0 to 9, as it indexes the table. ParseLoggerCsv checks this before it
// asks for a size.
int SizeOf(int type, int length) {
    static const int sizes[] = {1, 2, 2, 4, 4, 4, 8, 2, 4};
    return type == 9 ? length : sizes[type];
}

std::vector<std::string> SplitCsv(const std::string &line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    // getline gives no field after a closing comma: "1,2," would yield two fields instead of three
    // and the row would be refused for its count.
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

// Puts one decimal digit into each four bits, lowest digit first: 1234 becomes 0x1234. Digits
// above the fourth are dropped.
int Bcd(long v) {
    int out = 0;
    for (int i = 0; i < 4; ++i, v /= 10)
        out |= int(v % 10) << (4 * i);
    return out;
}

// The result has exactly the column's size whatever the text holds, because a client finds the
// next value by adding up the lengths. Empty text gives a zero value.
std::string Encode(const TLoggerColumn &c, const std::string &text) {
    std::string out(size_t(SizeOf(c.Type, c.Length)), '\0');
    double d = text.empty() ? 0 : std::strtod(text.c_str(), nullptr);
    long n = long(d);
    switch (c.Type) {
    case 0:
        out[0] = char(n);
        break;
    case 1:
    case 2:
        Put16(out, 0, unsigned(n));
        break;
    case 3:
    case 4:
        Put32(out, 0, std::uint32_t(n));
        break;
    case 5: {
        float f = float(d);
        std::memcpy(out.data(), &f, 4);
        break;
    }
    case 6:
        std::memcpy(out.data(), &d, 8);
        break;
    case 7:
        Put16(out, 0, unsigned(Bcd(n % 10000)));
        break;
    case 8:
        // Eight digits as two words, the lower four first: 12345678 is stored as 0x5678, then
        // 0x1234.
        Put16(out, 0, unsigned(Bcd(n % 10000)));
        Put16(out, 2, unsigned(Bcd(n / 10000 % 10000)));
        break;
    default:
        // Text is cut to the column's length, or filled up with zero bytes when shorter.
        std::memcpy(out.data(), text.data(), std::min(text.size(), out.size()));
    }
    return out;
}

} // namespace

std::vector<TLoggerTable> ParseLoggerCsv(const std::string &text) {
    std::vector<TLoggerTable> tables;
    std::stringstream in(text);
    std::string line;
    int number = 0;
    // True between a #TABLE line and the next line that is not empty, which is then read as the
    // column list and not as values.
    bool wantHeader = false;
    while (std::getline(in, line)) {
        ++number;
        // Files with CR LF line ends leave the CR on the line, where it would become part of the
        // last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // Reads the counter at the time of the call. Empty lines are counted too, so the number
        // matches what an editor shows.
        auto fail = [&](const std::string &why) {
            throw std::runtime_error("Line " + std::to_string(number) + ": " + why);
        };
        if (line.rfind("#TABLE,", 0) == 0) {
            tables.push_back({line.substr(7), {}, {}});
            wantHeader = true;
            continue;
        }
        if (tables.empty())
            fail("a table must start with #TABLE,name");
        std::vector<std::string> fields = SplitCsv(line);
        if (wantHeader) {
            for (const std::string &f : fields) {
                TLoggerColumn c;
                std::stringstream parts(f);
                std::string type, length;
                std::getline(parts, c.Name, ':');
                std::getline(parts, type, ':');
                std::getline(parts, length, ':');
                // A column given by name alone is a four-byte float, type 5.
                c.Type = type.empty() ? 5 : std::atoi(type.c_str());
                // Must come before SizeOf below, which would index outside its table for another
                // type.
                if (c.Type < 0 || c.Type > 9)
                    fail("type of " + c.Name + " is not 0 to 9");
                // A length in the file matters only for type 9 and is at least 1; "Label:9:8"
                // takes 8 bytes, while "Temp:5:8" still takes 4.
                c.Length = c.Type == 9 ? std::max(1, std::atoi(length.c_str())) : SizeOf(c.Type, 0);
                tables.back().Columns.push_back(c);
            }
            wantHeader = false;
        } else {
            // DataPacket picks a row's values by column index without checking the row's size, so
            // each row must be as long as the column list.
            if (fields.size() != tables.back().Columns.size())
                fail("expected " + std::to_string(tables.back().Columns.size()) + " values");
            tables.back().Rows.push_back(fields);
        }
    }
    return tables;
}

// Callbacks are set before either server starts, so no event can arrive without a handler. The
// queue and idle limits are copied into both servers here, so changing them after Start has no
// effect.
bool TDataLoggerServer::Start(int commandPort, const std::string &address) {
    FCommand.OnRead = [this](long long client, const char *data, size_t length) { OnCommand(client, data, length); };
    FCommand.OnClose = [this](long long client) {
        std::lock_guard<std::mutex> lock(FLock);
        auto s = FSessions.find(client);
        // The data connection ends with its command link, since no other session could take it
        // over.
        if (s != FSessions.end() && s->second.Data)
            FData.CloseAfterSend(s->second.Data);
        FSessions.erase(client);
        std::erase(FUnpaired, client);
    };
    FData.OnAccept = [this](long long client) {
        std::lock_guard<std::mutex> lock(FLock);
        // Indexing FSessions further down would create an empty session for an id that is gone, so
        // such ids are dropped first.
        while (!FUnpaired.empty() && !FSessions.count(FUnpaired.front()))
            FUnpaired.pop_front();
        if (FUnpaired.empty()) {
            FDataClients.push_back(client);
            // With 64 already waiting, the 65th pushes out the one that has waited longest.
            if (FDataClients.size() > MaxUnpaired) {
                FData.CloseAfterSend(FDataClients.front());
                FDataClients.erase(FDataClients.begin());
            }
            return;
        }
        FSessions[FUnpaired.front()].Data = client;
        FUnpaired.pop_front();
    };
    FData.OnClose = [this](long long client) {
        std::lock_guard<std::mutex> lock(FLock);
        std::erase(FDataClients, client);
        // Only the pairing is cleared. The session keeps its table and columns, so an open request
        // that pairs it again resumes the stream without a new start request.
        for (auto &[id, s] : FSessions)
            if (s.Data == client)
                s.Data = 0;
    };
    // Whatever clients send on the data port is ignored.
    FData.OnRead = [](long long, const char *, size_t) {};
    for (TTcpServer *server : {&FCommand, &FData}) {
        server->MaxQueued = MaxQueuedPerClient;
        server->IdleTimeoutMs = IdleTimeoutMs;
    }
    if (!FCommand.Listen(address, commandPort) || !FData.Listen(address, 0))
        return false;
    FCommand.Start();
    FData.Start();
    FRunning = true;
    FPump = std::thread([this] { Pump(); });
    return true;
}

void TDataLoggerServer::Stop() {
    // The exchange lets Stop run twice, as when the destructor follows an explicit call. The pump
    // is joined before the servers stop because it sends through both.
    if (FRunning.exchange(false)) {
        FWake.notify_all();
        FPump.join();
    }
    FCommand.Stop();
    FData.Stop();
}

std::vector<std::string> TDataLoggerServer::Requests() {
    std::lock_guard<std::mutex> lock(FLock);
    return std::vector<std::string>(FRequests.begin(), FRequests.end());
}

int TDataLoggerServer::KeepAlivesSeen() {
    std::lock_guard<std::mutex> lock(FLock);
    return FKeepAlives;
}

size_t TDataLoggerServer::Unpaired() {
    std::lock_guard<std::mutex> lock(FLock);
    return FUnpaired.size() + FDataClients.size();
}

int TDataLoggerServer::LinkedStreams() {
    std::lock_guard<std::mutex> lock(FLock);
    int n = 0;
    for (auto &[id, s] : FSessions)
        n += s.Table != 0 && s.Data != 0;
    return n;
}

// Bytes come in pieces of any size, so they are gathered in the session until a whole message is
// there; one call may answer several messages or none. The lock is held throughout, and Answer
// relies on it.
void TDataLoggerServer::OnCommand(long long client, const char *data, size_t length) {
    std::lock_guard<std::mutex> lock(FLock);
    TSession &session = FSessions[client];
    session.In.append(data, length);
    while (session.In.size() >= 4) {
        std::uint32_t size = Get32(session.In, 0);
        // A size of 0 would remove nothing and loop forever, and 1 to 3 would cut into the length
        // word. The upper limit keeps a client from making the server gather without end.
        if (size < 4 || size > 65536) {
            FCommand.CloseAfterSend(client);
            session.In.clear();
            return;
        }
        if (session.In.size() < size)
            return;
        std::string request = session.In.substr(0, size);
        session.In.erase(0, size);
        // Keep-alives are known by their length alone. They are counted but neither kept for
        // Requests() nor answered.
        if (size == 17) {
            ++FKeepAlives;
            continue;
        }
        FRequests.push_back(request);
        if (FRequests.size() > KeptRequests)
            FRequests.pop_front();
        std::string reply = Answer(session, client, request);
        // An unknown request has an empty answer and is passed over in silence; the connection
        // stays open.
        if (!reply.empty())
            FCommand.Send(client, reply);
    }
}

// Requests are told apart by their total length and a few marker bytes. Two kinds have 41 bytes,
// so only the markers separate the table list from the further column list parts.
std::string TDataLoggerServer::Answer(TSession &session, long long client, const std::string &r) {
    auto at = [&](size_t i) { return i < r.size() ? std::uint8_t(r[i]) : 0; };
    if (r.size() == 35 && at(8) == 1 && at(16) == 1) {
        std::string reply = Message(33);
        // This is how the client learns which port to connect to for the stream.
        Put16(reply, 16, unsigned(FData.Port()));
        // A link opened again keeps its data connection, or its one place in the queue.
        const bool waiting = std::find(FUnpaired.begin(), FUnpaired.end(), client) != FUnpaired.end();
        // Link and data connection may come in either order. A data connection already waiting is
        // taken here; otherwise the link queues and OnAccept pairs it later.
        if (!session.Data && !FDataClients.empty()) {
            session.Data = FDataClients.front();
            FDataClients.erase(FDataClients.begin());
            std::erase(FUnpaired, client);
        } else if (!session.Data && !waiting) {
            FUnpaired.push_back(client);
            // The link pushed out loses only its place: it stays connected and may queue again
            // with another open request.
            if (FUnpaired.size() > MaxUnpaired)
                FUnpaired.pop_front();
        }
        return reply;
    }
    if (r.size() == 41 && at(33) == 3 && at(34) == 2 && at(35) == 6) {
        // A 46-byte head, then 128 bytes a table: a number counted from 1 and the name, cut to 125
        // bytes so that a zero always ends it. The second table starts at 46 + 128 = 174. One
        // entry more than there are tables stays zero.
        std::string reply = Message(46 + 128 * (FTables.size() + 1));
        for (size_t i = 0; i < FTables.size() && i < 21; ++i) {
            Put16(reply, 46 + 128 * i, unsigned(i + 1));
            std::memcpy(reply.data() + 46 + 128 * i + 2, FTables[i].Name.data(),
                        std::min<size_t>(FTables[i].Name.size(), 125));
        }
        return reply;
    }
    if (r.size() == 43 && at(34) == 6) {
        // Requests for parts 1 to 5 do not name the table, so it is remembered for them.
        session.ColumnTable = int(Get16(r, 40));
        return ColumnReply(session.ColumnTable, 0);
    }
    if (r.size() == 41 && at(32) == 4 && at(28) >= 1 && at(28) <= 5)
        return ColumnReply(session.ColumnTable, at(28));
    if (r.size() == 555 && at(35) == 11) {
        session.Table = int(Get16(r, 40));
        session.Columns.clear();
        // Column numbers are words counted from 1, and 0 marks an unused place. Bytes 42 to 553
        // hold 256 of them; number 3 is kept as index 2.
        for (size_t i = 42; i + 2 <= r.size(); i += 2)
            if (unsigned n = Get16(r, i))
                session.Columns.push_back(int(n) - 1);
        return RealTimeReply(session);
    }
    return {};
}

std::string TDataLoggerServer::ColumnReply(int table, int part) {
    // The names as one block, cut into the first reply and five parts of 41-byte heads.
    std::string joined(46 + 196 * 257, '\0');
    // An unknown table gets replies of the usual size with every name empty, as the block is
    // already zeroed.
    if (table >= 1 && table <= int(FTables.size())) {
        const auto &columns = FTables[size_t(table - 1)].Columns;
        for (size_t i = 0; i < columns.size() && i < 256; ++i)
            std::memcpy(joined.data() + 46 + 196 * i, columns[i].Name.data(),
                        std::min<size_t>(columns[i].Name.size(), 195));
    }
    size_t rest = joined.size() - 46;
    // Rounded up so that six pieces cover everything: 50372 bytes give pieces of 8396. The first
    // reply is 46 + 8396 = 8442 bytes, part 1 starts at 8442, and part 5 is cut short at the end
    // with 8392.
    size_t piece = (rest + 5) / 6;
    size_t from = part == 0 ? 0 : 46 + piece * size_t(part);
    size_t to = part == 0 ? 46 + piece : std::min(joined.size(), from + piece);
    std::string body = joined.substr(from, to > from ? to - from : 0);
    if (part == 0) {
        // The first piece already contains its 46-byte head, so only the length is filled in. The
        // later parts get a head of their own below.
        Put32(body, 0, std::uint32_t(body.size()));
        return body;
    }
    std::string reply = Message(41 + body.size());
    std::memcpy(reply.data() + 41, body.data(), body.size());
    return reply;
}

std::string TDataLoggerServer::RealTimeReply(TSession &session) {
    std::string records;
    bool known = session.Table >= 1 && session.Table <= int(FTables.size());
    if (known)
        for (int index : session.Columns) {
            const auto &columns = FTables[size_t(session.Table - 1)].Columns;
            // DataPacket leaves out the same indexes, so the columns described here and the values
            // streamed stay in step.
            if (index < 0 || index >= int(columns.size()))
                continue;
            const TLoggerColumn &c = columns[size_t(index)];
            std::string record(6, '\0');
            record += c.Name;
            // The size counts the six head bytes and the name: "Temp" of type 5 is described as
            // 10, 4, 5 and then its name.
            Put16(record, 0, unsigned(record.size()));
            Put16(record, 2, unsigned(c.Length));
            Put16(record, 4, unsigned(c.Type));
            records += record;
        }
    std::string reply = Message(80 + records.size() + 1);
    Put16(reply, 40, RefuseRealTime || !known ? 1 : 0);
    std::memcpy(reply.data() + 80, records.data(), records.size());
    // Table 0 keeps Pump from streaming to this session, and so keeps DataPacket from indexing a
    // table that does not exist.
    if (RefuseRealTime || !known)
        session.Table = 0;
    return reply;
}

// Needs a session whose Table was accepted by RealTimeReply, and the lock held, as it moves the
// session's row on. With Temp:5 and Count:3 a record is 15 + 4 + 4 + 1 = 24 bytes, so two records
// make a packet of 24 + 48 = 72.
std::string TDataLoggerServer::DataPacket(TSession &session) {
    const TLoggerTable &table = FTables[size_t(session.Table - 1)];
    std::string records;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    for (int k = 0; k < RecordsPerPacket; ++k) {
        std::string record(15, '\0');
        // Seconds and the nanoseconds within them. The clock was read once, so all records of a
        // packet carry the same time.
        Put32(record, 1, std::uint32_t(ns / 1000000000));
        Put32(record, 5, std::uint32_t(ns % 1000000000));
        const std::vector<std::string> *row =
            table.Rows.empty() ? nullptr : &table.Rows[session.NextRow++ % table.Rows.size()];
        for (int index : session.Columns)
            if (index >= 0 && index < int(table.Columns.size()))
                record += Encode(table.Columns[size_t(index)], row ? (*row)[size_t(index)] : std::string());
        record.push_back('\0');
        records += record;
    }
    std::string packet = Message(24 + records.size());
    Put32(packet, 20, std::uint32_t(RecordsPerPacket));
    std::memcpy(packet.data() + 24, records.data(), records.size());
    return packet;
}

void TDataLoggerServer::Pump() {
    using clock = std::chrono::steady_clock;
    // Both are due at once, so the first round does not wait for an interval.
    auto nextPacket = clock::now(), nextKeepAlive = clock::now();
    std::unique_lock<std::mutex> lock(FLock);
    while (FRunning) {
        // The lock is released while waiting, which is when requests and new connections get their
        // turn. Waking early does no harm, as both times are checked again below.
        FWake.wait_until(lock, std::min(nextPacket, nextKeepAlive));
        if (!FRunning)
            break;
        auto now = clock::now();
        if (now >= nextPacket) {
            for (auto &[id, s] : FSessions)
                if (s.Table && s.Data)
                    FData.Send(s.Data, DataPacket(s));
            // Counted from now and not from the time missed, so a late round is not made up for by
            // a burst of packets.
            nextPacket = now + std::chrono::milliseconds(PacketIntervalMs);
        }
        if (now >= nextKeepAlive) {
            for (auto &[id, s] : FSessions) {
                // A session exists once its client has sent something, so command clients get
                // keep-alives even before they open a link; data connections get them only once
                // paired.
                FCommand.Send(id, Message(17));
                if (s.Data)
                    FData.Send(s.Data, Message(17));
            }
            nextKeepAlive = now + std::chrono::milliseconds(KeepAliveMs);
        }
    }
}
