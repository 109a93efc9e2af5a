// Requests, replies and record decoding of the data-logger protocol.
#include "shared/services/logger/MelProtocol.h"

#include <cstring>

// Builds the logger's fixed-length requests, cuts complete messages out of a byte stream, and
// turns replies and data records into names, column descriptions and values. The 16-bit and 32-bit
// readers answer 0 past the end of a message, so a parser for which 0 has a meaning must check the
// size first. MelParseRealTimeReply yields the column types and lengths that MelDecodeRecord later
// needs to find its way through a record.
std::uint16_t MelU16(const TMelBytes &m, size_t at) {
    return at + 2 <= m.size() ? std::uint16_t(m[at] | m[at + 1] << 8) : 0;
}

std::uint32_t MelU32(const TMelBytes &m, size_t at) {
    if (at + 4 > m.size())
        return 0;
    // Each byte is widened before the shift, since a top byte of 0x80 or more would not fit a
    // signed int.
    return std::uint32_t(m[at]) | std::uint32_t(m[at + 1]) << 8 | std::uint32_t(m[at + 2]) << 16 |
           std::uint32_t(m[at + 3]) << 24;
}

// Unlike the readers, the writers do not check the range: at and the bytes after it must lie
// inside m.
void MelPut16(TMelBytes &m, size_t at, std::uint16_t v) {
    m[at] = std::uint8_t(v), m[at + 1] = std::uint8_t(v >> 8);
}

void MelPut32(TMelBytes &m, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m[at + size_t(i)] = std::uint8_t(v >> (8 * i));
}

namespace {

// A request of the length with the given bytes set; the logger's meaning of them is its own.
TMelBytes Request(size_t length, std::initializer_list<std::pair<size_t, std::uint8_t>> bytes) {
    TMelBytes m(length, 0);
    // The length takes bytes 0 to 3, so the listed positions start at 4 and must stay below
    // length.
    MelPut32(m, 0, std::uint32_t(length));
    for (auto [at, value] : bytes)
        m[at] = value;
    return m;
}

std::string ZeroTerminated(const TMelBytes &m, size_t from, size_t most) {
    std::string text;
    // A field that fills its whole width without a zero is also accepted; the text then ends at
    // most bytes or at the end of the message.
    for (size_t i = from; i < m.size() && i < from + most && m[i]; ++i)
        text.push_back(char(m[i]));
    return text;
}

} // namespace

TMelBytes MelOpenRequest() {
    return Request(35, {{8, 1}, {16, 1}});
}

TMelBytes MelTableListRequest() {
    return Request(41, {{4, 1}, {8, 2}, {16, 1}, {33, 3}, {34, 2}, {35, 6}});
}

TMelBytes MelColumnListRequest(int tableNumber) {
    TMelBytes m = Request(43, {{4, 2}, {8, 2}, {16, 2}, {24, 2}, {33, 3}, {34, 6}, {35, 6}});
    MelPut16(m, 40, std::uint16_t(tableNumber));
    return m;
}

TMelBytes MelColumnPartRequest(int part) {
    // Part 1 puts 3 at byte 4 and 1 at byte 28; part 5 puts 7 and 5 there.
    return Request(41, {{4, std::uint8_t(part + 2)}, {8, 2}, {16, 2}, {28, std::uint8_t(part)}, {32, 4}});
}

TMelBytes MelRealTimeRequest(int tableNumber, const std::vector<int> &columnNumbers) {
    TMelBytes m = Request(555, {{4, 1}, {8, 2}, {16, 1}, {24, 2}, {25, 2}, {33, 3}, {34, 1}, {35, 11}});
    MelPut16(m, 40, std::uint16_t(tableNumber));
    // The numbers stand from byte 42 in steps of 2. In 555 bytes there is room for 256: the last
    // fills bytes 552 and 553, and further ones are dropped. Unused places stay 0.
    for (size_t i = 0; i < columnNumbers.size() && 42 + 2 * i + 2 <= m.size(); ++i)
        MelPut16(m, 42 + 2 * i, std::uint16_t(columnNumbers[i]));
    return m;
}

TMelBytes MelKeepAlive() {
    return Request(MelKeepAliveLength, {});
}

bool MelTakeMessage(TMelBytes &buffer, TMelBytes &message) {
    while (buffer.size() >= 4) {
        std::uint32_t length = MelU32(buffer, 0);
        // Checked before waiting for the rest, so an impossible length fails at once. The bad
        // bytes stay in front, so another call with the same buffer throws again.
        if (length < 4 || length > MelMaxMessage)
            throw EMelDLError("MELDL ERROR message length " + std::to_string(length));
        // The partial message stays for the next call. With a keep-alive and 20 of 33 bytes
        // waiting, the keep-alive is removed, the 20 bytes remain and message is untouched.
        if (buffer.size() < length)
            return false;
        TMelBytes front(buffer.begin(), buffer.begin() + length);
        buffer.erase(buffer.begin(), buffer.begin() + length);
        if (length == MelKeepAliveLength)
            continue;
        message = std::move(front);
        return true;
    }
    return false;
}

int MelParseOpenReply(const TMelBytes &reply) {
    if (reply.size() != 33)
        throw EMelDLError("Recv001");
    // The port is the word at byte 16, low byte first: 0x10, 0x27 gives 10000.
    return MelU16(reply, 16);
}

std::vector<std::string> MelParseTables(const TMelBytes &reply) {
    std::vector<std::string> tables;
    // Records of 128 bytes start at 46, so the second is at 174. Each is a word, where 0 ends the
    // list, and a name of up to 126 bytes.
    for (size_t at = 46; at + 2 <= reply.size() && int(tables.size()) < MelMaxTables; at += 128) {
        if (MelU16(reply, at) == 0)
            break;
        tables.push_back(ZeroTerminated(reply, at + 2, 126));
    }
    return tables;
}

std::vector<std::string> MelParseColumns(const TMelBytes &joined) {
    // Names stand 196 bytes apart, at 46, 242 and so on; the first empty one ends the list.
    std::vector<std::string> names;
    for (size_t at = 46; at < joined.size() && int(names.size()) < MelMaxColumns; at += 196) {
        std::string name = ZeroTerminated(joined, at, 196);
        if (name.empty())
            break;
        names.push_back(name);
    }
    return names;
}

std::vector<TColInfo> MelParseRealTimeReply(const TMelBytes &reply) {
    // The size test has to come first: MelU16 answers 0 for missing bytes, and 0 here means
    // accepted.
    if (reply.size() < 42 || MelU16(reply, 40) != 0)
        throw EMelDLError("MELDL ERROR");
    std::vector<TColInfo> columns;
    // The last byte of the reply is not part of the column records.
    size_t end = reply.size() - 1;
    for (size_t at = 80; at + 6 <= end;) {
        size_t length = MelU16(reply, at);
        // The length includes its own 6 header bytes. A smaller one would make length - 6 wrap,
        // and 0 would keep the loop in place. A record of length 10 at 80 has a caption of up to 4
        // bytes and is followed by one at 90.
        if (length < 6 || at + length > end)
            throw EMelDLError("MELDL ERROR column record");
        TColInfo info;
        info.flen = MelU16(reply, at + 2);
        info.fkata = MelU16(reply, at + 4);
        info.fCaption = ZeroTerminated(reply, at + 6, length - 6);
        columns.push_back(std::move(info));
        at += length;
    }
    return columns;
}

int MelValueSize(const TColInfo &column) {
    switch (column.fkata) {
    case 0:
        return 1;
    case 1:
    case 2:
    case 7:
        return 2;
    case 3:
    case 4:
    case 5:
    case 8:
        return 4;
    case 6:
        return 8;
    case 9:
        return column.flen;
    default:
        return -1;
    }
}

int MelBcd4(std::uint8_t b0, std::uint8_t b1) {
    return (b1 >> 4) * 1000 + (b1 & 15) * 100 + (b0 >> 4) * 10 + (b0 & 15);
}

void MelDecodeRecord(TMelPacket &packet, std::vector<TColInfo> &columns, TDateTime &date, std::int32_t &msec) {
    const TMelBytes &d = packet.Data;
    size_t p = packet.Position;
    // A leading byte, seconds, nanoseconds, 4 and 2 bytes that are passed over, and a closing byte
    // make 16. With one 2-byte and one 4-byte column the record needs 22.
    size_t need = 1 + 4 + 4 + 4 + 2 + 1;
    for (const TColInfo &c : columns) {
        int size = MelValueSize(c);
        if (size < 0)
            throw EMelDLError("MELDL ERROR type " + std::to_string(c.fkata));
        need += size_t(size);
    }
    // All checks come before the first change, so after an exception position, columns, date and
    // msec are as before. Testing p first keeps the subtraction from wrapping.
    if (p > d.size() || d.size() - p < need)
        throw EMelDLError("MELDL ERROR record");
    ++p;
    std::uint32_t seconds = MelU32(d, p);
    std::uint32_t nanoseconds = MelU32(d, p + 4);
    p += 8 + 4 + 2;
    // The logger counts UTC seconds; the suite's date-times are local.
    date = UnixToDateTime(std::time_t(seconds));
    // 250000000 nanoseconds become 250 ms.
    msec = std::int32_t(nanoseconds / 1000000);
    for (TColInfo &c : columns) {
        const std::uint8_t *v = d.data() + p;
        switch (c.fkata) {
        case 0:
            c.fdblData = v[0];
            break;
        case 1:
            // The cast restores the sign: 0xFFFE becomes -2.
            c.fdblData = std::int16_t(MelU16(d, p));
            break;
        case 2:
            c.fdblData = MelU16(d, p);
            break;
        case 3:
            c.fdblData = std::int32_t(MelU32(d, p));
            break;
        case 4:
            c.fdblData = MelU32(d, p);
            break;
        case 5: {
            float f;
            // Copied because the value can start at any offset, where reading it through a float
            // pointer could be misaligned.
            std::memcpy(&f, v, 4);
            c.fdblData = f;
            break;
        }
        case 6:
            std::memcpy(&c.fdblData, v, 8);
            break;
        case 7:
            c.fdblData = MelBcd4(v[0], v[1]);
            break;
        case 8:
            // The low four digits come first: bytes 0x78, 0x56, 0x34, 0x12 give 5678 + 10000 *
            // 1234 = 12345678.
            c.fdblData = MelBcd4(v[0], v[1]) + 10000.0 * MelBcd4(v[2], v[3]);
            break;
        case 9:
            // All flen bytes are taken, zero bytes included; fdblData keeps its earlier value for
            // a text column.
            c.fstrData.assign(reinterpret_cast<const char *>(v), size_t(c.flen));
            break;
        }
        p += size_t(MelValueSize(c));
    }
    // Steps over the closing byte, so the next call starts at the following record.
    packet.Position = p + 1;
}
