// The requests the scheduler service receives: a length-prefixed packet of items whose kinds
// the command word decides (texts and memory streams with an int32 length, int32 integers).
// Parsing checks every length against the packet and refuses what does not fit.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace schedulerservice {

// Larger packets are refused: a schedule document is far smaller.
inline constexpr std::uint32_t MaxPacketBytes = 16u << 20;

class EPacketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TSchedulerRequest {
    std::string Command;            // "LOAD_FILE", "MANUAL", ...
    std::vector<std::string> Texts; // the text items after the command word, Shift_JIS bytes
    std::vector<std::int32_t> Numbers;
    std::vector<std::string> Streams; // memory stream items
};

// The length of the packet at the start of bytes once its length word is there; none before.
// EPacketError for a length outside 8 .. MaxPacketBytes.
std::optional<std::uint32_t> PacketLength(const std::string &bytes);
// One whole packet. EPacketError naming the command and the item that does not fit; an unknown
// command gives only the command word.
TSchedulerRequest ParseRequest(const std::string &packet);
// True for the commands the service knows the layout of.
bool IsKnownCommand(const std::string &command);
// "SC_ASSIGN2" carries two texts in its stream, each an int32 length and the bytes.
std::pair<std::string, std::string> SplitAssign2(const std::string &stream);

} // namespace schedulerservice
