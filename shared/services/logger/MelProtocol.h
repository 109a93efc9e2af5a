// The wire format of the high-speed data logger: the requests the link sends, the replies and
// data packets it reads, and the decoding of one data record. Every message starts with its
// total length as a 32-bit little-endian integer; lengths from the wire are checked before use.
// The logger client and its stand-in both build on this unit.
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

constexpr int MelCommandPort = 49900;
constexpr std::uint32_t MelKeepAliveLength = 17;
// Longer messages exist only on a broken or hostile link.
constexpr std::uint32_t MelMaxMessage = 1u << 20;
constexpr int MelMaxTables = 21;
constexpr int MelMaxColumns = 256;
constexpr int MelMaxLinkColumns = 16;

class EMelDLError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TMelBytes = std::vector<std::uint8_t>;

std::uint16_t MelU16(const TMelBytes &m, size_t at);
std::uint32_t MelU32(const TMelBytes &m, size_t at);
void MelPut16(TMelBytes &m, size_t at, std::uint16_t v);
void MelPut32(TMelBytes &m, size_t at, std::uint32_t v);

TMelBytes MelOpenRequest();
TMelBytes MelTableListRequest();
TMelBytes MelColumnListRequest(int tableNumber);
TMelBytes MelColumnPartRequest(int part); // 1 to 5
// Column numbers are 1-based positions in the column list, 0 for an unknown name.
TMelBytes MelRealTimeRequest(int tableNumber, const std::vector<int> &columnNumbers);
TMelBytes MelKeepAlive();

// Takes the first complete message off the front of buffer into message; false when none is
// complete yet. Keep-alives are dropped on the way. EMelDLError for a length below 4 or
// above MelMaxMessage.
bool MelTakeMessage(TMelBytes &buffer, TMelBytes &message);

// The data port of an open reply (exactly 33 bytes, else "Recv001").
int MelParseOpenReply(const TMelBytes &reply);
std::vector<std::string> MelParseTables(const TMelBytes &reply);
// The first column reply whole followed by the five part replies without their first 41 bytes.
std::vector<std::string> MelParseColumns(const TMelBytes &joined);

struct TColInfo {
    std::string fCaption;
    std::int32_t flen = 0;
    std::int32_t fkata = 0;
    std::string fstrData;
    double fdblData = 0;
};

// The column information of a real-time start reply; "MELDL ERROR" for a refusal.
std::vector<TColInfo> MelParseRealTimeReply(const TMelBytes &reply);

// Bytes a value of the type takes in a record; -1 for an unknown type code.
int MelValueSize(const TColInfo &column);
// 4 BCD digits of a little-endian word: bytes 0x34, 0x12 give 1234.
int MelBcd4(std::uint8_t b0, std::uint8_t b1);

// A data packet with its read position, as handed to the chart.
struct TMelPacket {
    TMelBytes Data;
    size_t Position = 0;
};

// Decodes one record at the packet's position into the columns, the local date-time of the
// logger's UTC seconds and its milliseconds, and moves past it. EMelDLError when the record
// runs past the packet or a column has an unknown type.
void MelDecodeRecord(TMelPacket &packet, std::vector<TColInfo> &columns, TDateTime &date, std::int32_t &msec);
