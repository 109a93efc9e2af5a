// The protocol between the core API library and KvTagServer over a Unix stream socket: frames of
// a little-endian uint32 length (of what follows), a kind byte and a payload. The client sends
// one request at a time and the server answers each with a Reply, in order; Deliver and Alarm
// frames may come between. On connecting the server sends the Catalog.
//   Catalog:     u32 n, n x (u8 type, u8 alarm, u16 length, name)         ids are 1..n
//   Read:        u32 n, n x i32 id             -> Reply: u32 n, n x (u8 known, [value])
//   Write:       u32 n, n x (i32 id, value)     -> Reply: i32 1 written, 0 refused
//   Subscribe:   i32 sub, u32 n, n x i32 id     -> Reply: i32 positions subscribed
//   Unsubscribe: i32 sub                        -> Reply: i32 1
//   AlarmOn:     (none)                         -> Reply: i32 1; the server then sends alarms
//   RaiseAlarm:  i32 id                         -> Reply: i32 1, 0 for an unknown id
//   Deliver:     i32 sub, u32 n, n x (i32 position, value)
//   Alarm:       i32 id, f64 value
// A value is u8 type (0 double, 1 byte, 2 text), then an f64, a u8, or a u16 length and the text.
#pragma once

#include "outside/coreapi/StoredTagValue.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class TWireKind : uint8_t {
    Catalog = 1,
    Read,
    Write,
    Subscribe,
    Unsubscribe,
    AlarmOn,
    RaiseAlarm,
    Reply,
    Deliver,
    Alarm,
};

// Frames above this are refused by both sides.
constexpr uint32_t MaxWireFrame = 16u << 20;
// Positions one subscription may have; a larger one is refused, not served.
constexpr size_t MaxSubscriptionPositions = 1u << 18;

class EWireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TWireWriter {
public:
    explicit TWireWriter(TWireKind kind);
    template <class T> void Put(T v) {
        size_t at = FBytes.size();
        FBytes.resize(at + sizeof v);
        std::memcpy(FBytes.data() + at, &v, sizeof v);
    }
    void PutText(std::string_view text);
    void PutValue(const TStoredTagValue &value);
    // The finished frame, its length field filled in.
    const std::vector<unsigned char> &Frame();

private:
    std::vector<unsigned char> FBytes;
};

// Reads a payload; any overrun throws EWireError.
class TWireReader {
public:
    TWireReader(const unsigned char *data, size_t size) : FData(data), FSize(size) {}
    template <class T> T Get() {
        Need(sizeof(T));
        T v;
        std::memcpy(&v, FData + FPos, sizeof v);
        FPos += sizeof v;
        return v;
    }
    std::string GetText();
    TStoredTagValue GetValue();
    // A count of items of at least itemSize bytes each that the rest of the payload can hold.
    uint32_t GetCount(size_t itemSize);
    bool AtEnd() const { return FPos == FSize; }

private:
    void Need(size_t n) const;
    const unsigned char *FData;
    size_t FSize;
    size_t FPos = 0;
};

// Splits complete frames off the front of a receive buffer: answers false when the buffer holds
// no complete frame yet; throws EWireError for a length beyond MaxWireFrame or an empty frame.
bool TakeWireFrame(std::vector<unsigned char> &buffer, size_t &consumed, TWireKind &kind,
                   std::vector<unsigned char> &payload);
