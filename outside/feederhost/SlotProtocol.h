// The bytes between the feeder and the component host that serves `KvComApi` and `KvSrvCtl`
// over TCP. Every call is one frame; only a property get is answered. All numbers little-endian.
// The two components share one connection's dispatch ids: a call is told by kind and id.
//   call:  u32 length (of what follows), u8 kind (1 method, 2 property get, 4 property put),
//          i32 dispatch id, u8 argument count, the arguments in order (for an indexed put the
//          slot first and the value assigned last)
//   reply: u32 length (of what follows), one value
//   value: u8 type, then nothing (0 empty), i16 (2 16-bit integer), i32 (3 integer), f32
//          (4 single), f64 (5 double), u32 byte length and UTF-8 text (8), i16 -1 or 0 (11 boolean)
#pragma once

#include "platform/com/Variant.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

enum class TSlotCallKind : std::uint8_t { Method = 1, Get = 2, Put = 4 };

// Dispatch ids of the two components.
namespace VozoDispId {
constexpr std::int32_t ComBlockWrite = 4;
constexpr std::int32_t ComNodeName = 7;
constexpr std::int32_t ComDisconnect = 8;
constexpr std::int32_t ComConnect = 10;
constexpr std::int32_t ComFlush = 11;
constexpr std::int32_t ComValue = 15;
constexpr std::int32_t ComTagName = 16;
constexpr std::int32_t SrvStopServer = 3;
constexpr std::int32_t SrvSetDataSource = 5;
constexpr std::int32_t SrvStartServer = 7;
} // namespace VozoDispId

// Replies and calls above this are refused.
constexpr std::uint32_t MaxSlotReply = 1u << 20;
constexpr std::uint32_t MaxSlotCall = 1u << 20;

class ESlotProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole call frame. Values of other kinds than the six are converted to a double, or to text
// when they do not convert.
std::vector<unsigned char> EncodeSlotCall(TSlotCallKind kind, std::int32_t dispId, const std::vector<TVariant> &args);
void AppendSlotValue(std::vector<unsigned char> &bytes, const TVariant &value);

// The length field of a reply: ESlotProtocolError above MaxSlotReply.
std::uint32_t SlotReplyLength(const unsigned char header[4]);
// The value of a reply body (the bytes after the length): ESlotProtocolError when it is cut
// short, of an unknown type, not UTF-8, or followed by stray bytes.
TVariant DecodeSlotReply(const unsigned char *body, size_t size);

// One call as the host reads it.
struct TSlotCall {
    TSlotCallKind Kind = TSlotCallKind::Method;
    std::int32_t DispId = 0;
    std::vector<TVariant> Args;
};

// A whole reply frame.
std::vector<unsigned char> EncodeSlotReply(const TVariant &value);

// Cuts the host's incoming bytes into calls. Feed may be given any pieces of the stream; Next
// answers false until a whole frame is there. A frame that is too long, of an unknown kind, cut
// short inside its declared length, with an unknown value type or text that is not UTF-8, or
// with stray bytes after its arguments raises ESlotProtocolError: the stream cannot be trusted
// after it.
class TSlotCallReader {
public:
    void Feed(const unsigned char *data, size_t size);
    bool Next(TSlotCall &call);
    // Bytes of a frame begun and not yet complete.
    size_t Pending() const { return FBuffer.size() - FStart; }

private:
    std::vector<unsigned char> FBuffer;
    size_t FStart = 0;
};
