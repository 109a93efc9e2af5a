// The scheduler service stand-in's request reader: any bytes as a packet.
#include "fuzz/FuzzInput.h"
#include "outside/schedulerservice/SchedulerPacket.h"

using namespace schedulerservice;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string packet(reinterpret_cast<const char *>(data), size);
    try {
        PacketLength(packet);
        TSchedulerRequest request = ParseRequest(packet);
        if (request.Command == "SC_ASSIGN2")
            SplitAssign2(request.Streams[0]);
    } catch (const EPacketError &) {
    }
    return 0;
}
