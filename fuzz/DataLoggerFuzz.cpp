// The data logger's replies: messages taken off the received bytes as the link frames them,
// each read as an open reply, a table list, a column list and a real-time start reply; the
// messages after a real-time reply are read as data packets of its columns.
#include "fuzz/FuzzInput.h"
#include "shared/services/logger/MelProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TMelBytes buffer(data, data + size);
    std::vector<TColInfo> columns;
    TMelBytes message;
    try {
        while (MelTakeMessage(buffer, message)) {
            if (!columns.empty()) {
                TMelPacket packet{message, 24};
                try {
                    TDateTime date;
                    std::int32_t msec;
                    while (packet.Position < packet.Data.size())
                        MelDecodeRecord(packet, columns, date, msec);
                } catch (const EMelDLError &) {
                }
                continue;
            }
            for (auto parse : {+[](const TMelBytes &m) { MelParseOpenReply(m); },
                               +[](const TMelBytes &m) { MelParseTables(m); },
                               +[](const TMelBytes &m) { MelParseColumns(m); }}) {
                try {
                    parse(message);
                } catch (const EMelDLError &) {
                }
            }
            try {
                columns = MelParseRealTimeReply(message);
                for (const TColInfo &column : columns)
                    MelValueSize(column);
            } catch (const EMelDLError &) {
            }
        }
    } catch (const EMelDLError &) {
    }
    return 0;
}
