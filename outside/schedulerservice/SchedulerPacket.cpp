// Reading request packets item by item, each length checked against what is left.
#include "outside/schedulerservice/SchedulerPacket.h"

#include <cstring>

namespace schedulerservice {

namespace {

// Turns the raw bytes of one request into a TSchedulerRequest. PacketLength reads the leading
// length word, which counts its own four bytes, so ParseRequest starts the reader at offset 4. The
// command word comes first, and its layout string then tells ParseRequest which vector takes each
// following item. The reader's position only moves forward, past what was read, and never beyond
// the end of the bytes.
class TReader {
public:
    TReader(const std::string &bytes, std::size_t start) : FBytes(bytes), FPos(start) {}

    std::int32_t Int(const std::string &what) {
        // Written as a subtraction because FPos never exceeds the size, so it cannot wrap. The
        // constructor's start must respect that as well.
        if (FBytes.size() - FPos < 4)
            throw EPacketError("the packet ends inside " + what);
        std::uint32_t v = 0;
        // Least significant byte first: 0C 00 00 00 gives 12. The step through unsigned char keeps
        // bytes above 0x7F from being sign-extended over the higher ones.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(FBytes[FPos + i])) << (8 * i);
        FPos += 4;
        return static_cast<std::int32_t>(v);
    }
    std::string Bytes(const std::string &what) {
        std::int32_t n = Int(what);
        if (n < 0 || static_cast<std::size_t>(n) > FBytes.size() - FPos)
            throw EPacketError(what + " announces " + std::to_string(n) + " bytes, the packet holds " +
                               std::to_string(FBytes.size() - FPos));
        std::string out = FBytes.substr(FPos, static_cast<std::size_t>(n));
        FPos += static_cast<std::size_t>(n);
        return out;
    }
    bool AtEnd() const { return FPos == FBytes.size(); }

private:
    // A reference, not a copy: the string must outlive the reader, so a temporary must not be
    // passed.
    const std::string &FBytes;
    std::size_t FPos;
};

// The item kinds after the command word: t text, i integer, s memory stream.
const char *LayoutOf(const std::string &command) {
    static const struct {
        const char *Command, *Layout;
    } layouts[] = {{"LOAD_FILE", "tt"},    {"MANUAL", "ttti"},   {"MANAUTO", "ttti"},
                   {"GROUPNAME", "tttti"}, {"CAL", "tts"},       {"SCHEDULE", "ttis"},
                   {"MASTER", "tts"},      {"SC_ASSIGN", "tts"}, {"SC_ASSIGN2", "tts"},
                   {"DEMAND", "tts"}};
    for (const auto &l : layouts)
        if (command == l.Command)
            return l.Layout;
    // An empty layout marks an unknown command, so a known command must have at least one item
    // kind.
    return "";
}

} // namespace

std::optional<std::uint32_t> PacketLength(const std::string &bytes) {
    if (bytes.size() < 4)
        return std::nullopt;
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    // 8 is the smallest request: the length word itself plus the int32 length of an empty command
    // word.
    if (length < 8 || length > MaxPacketBytes)
        throw EPacketError("a packet of " + std::to_string(length) + " bytes cannot be a request");
    return length;
}

TSchedulerRequest ParseRequest(const std::string &packet) {
    std::optional<std::uint32_t> length = PacketLength(packet);
    if (!length || *length != packet.size())
        throw EPacketError("the packet's length word does not match its " + std::to_string(packet.size()) + " bytes");
    TReader reader(packet, 4);
    TSchedulerRequest request;
    request.Command = reader.Bytes("the command word");
    const char *layout = LayoutOf(request.Command);
    int item = 1;
    for (const char *kind = layout; *kind; ++kind, ++item) {
        std::string what = request.Command + " item " + std::to_string(item);
        if (*kind == 't')
            request.Texts.push_back(reader.Bytes(what));
        else if (*kind == 'i')
            request.Numbers.push_back(reader.Int(what));
        else
            request.Streams.push_back(reader.Bytes(what));
    }
    // An unknown command skips this test, since nothing tells where its items should end.
    if (*layout && !reader.AtEnd())
        throw EPacketError(request.Command + " carries bytes after its last item");
    return request;
}

bool IsKnownCommand(const std::string &command) {
    return *LayoutOf(command) != '\0';
}

std::pair<std::string, std::string> SplitAssign2(const std::string &stream) {
    // The reader starts at offset 4, so these four filler bytes are skipped and the first text's
    // length is read from the start of stream.
    std::string framed = std::string(4, '\0') + stream;
    TReader reader(framed, 4);
    std::string groups = reader.Bytes("the SCHEGROUP.TXT text");
    std::string points = reader.Bytes("the GROUP_POINT.TXT text");
    return {groups, points};
}

} // namespace schedulerservice
