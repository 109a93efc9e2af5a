// The listing client of the data logger.
#include "shared/services/logger/MelDL.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

// Talks to the logger in strict turns on the command connection: each request is followed by
// RecvBuf, which returns the next message that is not a keep-alive. Connect comes first, and it
// can open the second connection only after the open reply has named the port. GetTables must run
// before GetCol, which looks up the table number in fTables.
void TMelDL::Connect(const std::string &host, int port) {
    Close();
    fHost = host;
    fTCP.Connect(host, port);
    fTCP.Send(MelOpenRequest());
    int dataPort = MelParseOpenReply(RecvBuf(fTCP));
    fTCP1.Connect(host, dataPort);
}

TMelBytes TMelDL::RecvBuf(TMelSocket &sock) {
    // One deadline for the reply: a logger that only sends keep-alives, or drips its bytes, must
    // not hold the dialog longer than one wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadTimeoutMs);
    auto left = [&] {
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // Throwing matters here: ReadSome takes 0 as "do not wait" and returns 0, so the loops
        // below would spin.
        if (ms <= 0)
            ThrowRecvError(ETIMEDOUT);
        return static_cast<int>(ms);
    };
    for (;;) {
        TMelBytes message;
        // Only the missing header bytes are requested, so nothing of a following message is
        // consumed. The length counts these 4 bytes too: a length of 33 leaves 29 to read.
        while (message.size() < 4)
            sock.ReadSome(message, 4 - message.size(), left());
        std::uint32_t length = MelU32(message, 0);
        if (length < 4 || length > MelMaxMessage)
            throw EMelDLError("MELDL ERROR message length " + std::to_string(length));
        // ReadSome enlarges the buffer by the requested amount before receiving, so the cap bounds
        // each step.
        while (message.size() < length)
            sock.ReadSome(message, std::min<size_t>(length - message.size(), 16385), left());
        if (length > MelKeepAliveLength)
            return message;
    }
}

void TMelDL::GetTables() {
    fTCP.Send(MelTableListRequest());
    std::vector<std::string> names = MelParseTables(RecvBuf(fTCP));
    fTables.clear();
    // The position in the reply, counted from 1, is the number the column request needs.
    for (size_t i = 0; i < names.size(); ++i)
        fTables.emplace_back(names[i], int(i + 1));
}

std::vector<std::string> TMelDL::GetCol(const std::string &tab) {
    auto found = std::find_if(fTables.begin(), fTables.end(), [&](const auto &t) { return t.first == tab; });
    if (found == fTables.end())
        return {};
    fTCP.Send(MelColumnListRequest(found->second));
    TMelBytes joined = RecvBuf(fTCP);
    // Each part reply must be read before the next request goes out, or replies would be matched
    // to the wrong part. Without their first 41 bytes the parts continue the records of the first
    // reply, whose own header stays because MelParseColumns counts from it.
    for (int part = 1; part <= 5; ++part) {
        fTCP.Send(MelColumnPartRequest(part));
        TMelBytes reply = RecvBuf(fTCP);
        if (reply.size() > 41)
            joined.insert(joined.end(), reply.begin() + 41, reply.end());
    }
    return MelParseColumns(joined);
}

void TMelDL::Close() {
    fTCP.Close();
    fTCP1.Close();
}
