// Packing requests and carrying them over TCP or the web server.
#include "schedule/scheduler/link/ClientSocket.h"

#include "platform/net/HttpClient.h"
#include "platform/registry/Registry.h"
#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/DebugLog.h"
#include "shared/remote/sql/TcpClient.h"
#include "shared/services/net/InternetRequest.h"

#include <cstring>

namespace scheduler {

namespace {

// Writes the low byte first whatever the machine's byte order: 3779 is 0x0EC3 and goes out as C3
// 0E 00 00. The unsigned copy keeps the shifts well defined for negative values; -1 becomes four
// FF bytes.
void PutInt32(std::string &out, std::int32_t value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The count is in bytes and no terminator follows: "ON;" becomes 03 00 00 00 and then its three
// characters. Texts must be converted before they get here, since Shift_JIS and UTF-8 lengths
// differ.
void PutBytes(std::string &out, const std::string &bytes) {
    PutInt32(out, static_cast<std::int32_t>(bytes.size()));
    out += bytes;
}

} // namespace

// Items are written back to back with no type mark, so the receiver has to know their order and
// types; changing either in a caller changes the protocol.
std::string PackRequest(const TRequestItems &items) {
    // Four bytes are held free for the length, which is known only once the items are packed.
    std::string packet(4, '\0');
    for (const TRequestItem &item : items) {
        if (const auto *text = std::get_if<std::string>(&item)) {
            PutBytes(packet, Utf8ToAnsiStrict(*text));
        } else if (const auto *number = std::get_if<std::int32_t>(&item)) {
            PutInt32(packet, *number);
        } else if (const auto *real = std::get_if<double>(&item)) {
            // Eight raw bytes without a length, in the machine's own byte order, unlike the
            // integers.
            char bytes[8];
            std::memcpy(bytes, real, 8);
            packet.append(bytes, 8);
        } else {
            PutBytes(packet, std::get<TStreamItem>(item).Bytes);
        }
    }
    std::string length;
    // The length counts its own four bytes. For the items "ON;" and the integer 5 it is 4 + 7 + 4
    // = 15.
    PutInt32(length, static_cast<std::int32_t>(packet.size()));
    packet.replace(0, 4, length);
    return packet;
}

void SplitServiceHost(const std::string &text, std::string &host, int &port) {
    host = text;
    port = SchedulerPort;
    std::size_t colon = text.rfind(':');
    // More than one colon means an IPv6 address such as ::1, whose last group must not be taken
    // for a port.
    if (colon == std::string::npos || text.find(':') != colon)
        return;
    std::string digits = text.substr(colon + 1);
    // At most five digits keeps the value within 99999, so stoi cannot overflow or throw.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return;
    int value = std::stoi(digits);
    if (value < 1 || value > 65535)
        return;
    host = text.substr(0, colon);
    port = value;
}

std::optional<std::string> TcpRequest(const std::string &host, int port, const std::string &packet, int waitSeconds) {
    TTcpClient client;
    client.RemoteHost = host;
    client.RemotePort = port;
    client.Connect();
    if (!client.Connected())
        throw ESchedulerLinkError("Can not connect to " + host);
    // A packet the service cut off (it closed or reset the connection) never reached it whole.
    if (!client.SendBuf(packet.data(), packet.size()))
        throw ESchedulerLinkError("The connection to " + host + " was lost while sending");
    // An empty reply can mean a timeout or a closed connection; TimedOut() separates them, and
    // only the timeout raises.
    std::optional<std::string> reply = client.RecvBuf(waitSeconds);
    if (client.TimedOut())
        throw ESchedulerLinkError("No reply from " + host + " within " + std::to_string(waitSeconds) + " s");
    return reply;
}

std::optional<std::string> SendRequest(const std::string &host, int port, const TRequestItems &items,
                                       bool replyWanted) {
    // The reply is awaited even when the caller does not want it, so a silent service raises here
    // too; replyWanted only decides whether the reply is passed on.
    std::optional<std::string> reply = TcpRequest(host, port, PackRequest(items));
    if (!replyWanted)
        return std::nullopt;
    return reply;
}

std::string DefaultServiceHost() {
    std::string host;
    try {
        TRegistry registry(THive::HKCU);
        if (registry.OpenKeyReadOnly(SchedulerClientKey))
            registry.TryReadString("DefaultHost", host);
    } catch (const ERegistryError &) {
        // Drops whatever was read before the error, so the fallback to localhost applies.
        host.clear();
    }
    return host.empty() ? "localhost" : host;
}

// Three outcomes to keep apart: a payload, an empty text when the connection closed without a
// whole reply, and none on error. Link errors are caught here, so callers test the result instead
// of handling exceptions.
std::optional<std::string> SchedulerRequest(const TRequestItems &items, std::string *error) {
    std::string host;
    int port = SchedulerPort;
    SplitServiceHost(DefaultServiceHost(), host, port);
    try {
        std::optional<std::string> reply = SendRequest(host, port, items, true);
        if (!reply)
            return std::string();
        // Skips the length word. A reply of exactly four bytes gives an empty payload, and a
        // shorter one makes substr throw, which ends as an error below.
        return reply->substr(4);
    } catch (const std::exception &e) {
        DebugTrace(std::string("KvScheduler: ") + e.what());
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

namespace {

// The web server's host and port, traced as the post goes to them; false when there is none.
bool TraceWebPost(const TSiteLocation &site, const std::string &address, std::string &host, int &port) {
    DebugTrace("DEBUG2022 WebPost");
    port = 80;
    // The address as posted, without any user part of the given one.
    if (!WebServerHostPort(address, site, host, port))
        return false;
    DebugTrace("DEBUG2022 WebPost GetDataFromInternet http://" + host + ":" + std::to_string(port) + "/" +
               SchedulerServiceName);
    return true;
}

} // namespace

// The payload is appended to *reply, so text already there is kept, and a failed exchange leaves
// it as it was.
bool WebPostRequest(const TSiteLocation &site, const std::string &address, const TRequestItems &items,
                    std::string *reply, std::string *why) {
    std::string packet = PackRequest(items);
    std::string payload;
    std::string host;
    int port = 80;
    // Host and port serve only the trace here, so the result is not checked; HttpExchange is given
    // the site and address themselves.
    TraceWebPost(site, address, host, port);
    bool answered =
        HttpExchange(SchedulerServiceName, site, payload, packet.data(), packet.size(), address, nullptr, why);
    if (answered && reply)
        *reply += payload;
    return answered;
}

// Success is simply returning; each failure raises its own message. The checks run from the
// earliest stage to the last: address, sending, waiting, answer, status. A later check relies on
// the earlier ones, as a status means something only once an answer has come.
void WebPostCommand(const TSiteLocation &site, const std::string &address, const TRequestItems &items,
                    int waitSeconds) {
    std::string packet = PackRequest(items);
    std::string host;
    int port = 80;
    if (!TraceWebPost(site, address, host, port))
        throw ESchedulerLinkError("No web server address in \"" + address + "\"");
    THttpRequest request;
    const bool answered =
        request.Send(host, port, "POST", std::string("/") + SchedulerServiceName,
                     "Content-type: application/x-www-form-urlencoded\r\n", packet.data(), packet.size(),
                     waitSeconds * 1000, port == 443);
    const std::string server = host + ":" + std::to_string(port);
    if (!request.RequestSent())
        throw ESchedulerLinkError("Can not send the request to " + server);
    if (request.TimedOut())
        throw ESchedulerLinkError("No reply from " + server + " within " + std::to_string(waitSeconds) + " s");
    // 204: the service took the command and had nothing to answer; 200: it answered.
    if (!answered)
        throw ESchedulerLinkError("The web server " + server +
                                  " closed the connection without saying whether the command was delivered");
    if (request.Status() != 200 && request.Status() != 204) {
        char piece[512];
        // ReadFull's count sets the string's length, so the buffer needs no terminator; a longer
        // explanation is cut at 512 bytes.
        const std::string reason(piece, request.ReadFull(piece, sizeof piece));
        throw ESchedulerLinkError("The web server " + server + " did not deliver the command (status " +
                                  std::to_string(request.Status()) + (reason.empty() ? "" : ": " + reason) + ")");
    }
}

} // namespace scheduler
