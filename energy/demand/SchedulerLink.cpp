/*
 * Builds length-prefixed binary requests for the scheduler server and carries them over TCP or
 * HTTP. Both roads use SchedulerRequestPacket, so a request has the same bytes on either.
 * SchedulerRequest looks up the host, calls SendRequest and turns exceptions into an empty
 * optional, while SendRequest and WebPostRequest let ESchedulerError reach the caller. Each call
 * blocks until its exchange has ended.
 */
#include "energy/demand/SchedulerLink.h"

#include "platform/registry/Registry.h"
#include "platform/system/AnsiText.h"
#include "shared/remote/sql/TcpClient.h"
#include "shared/services/net/InternetRequest.h"

#include <cstring>

namespace Demand {

namespace {

// Copies the integer in the machine's own byte order, without conversion.
void AppendInt(std::string &out, std::int32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

} // namespace

// Items carry no type mark, so the receiver must know their order and kinds. An integer and the
// text "ab" make 4 + 4 + (4 + 2) = 14 bytes, and 14 is the leading total.
std::string SchedulerRequestPacket(const std::vector<TSchedulerItem> &items) {
    std::string packet(4, '\0');
    for (const TSchedulerItem &item : items) {
        if (const auto *i = std::get_if<std::int32_t>(&item)) {
            AppendInt(packet, *i);
        } else if (const auto *d = std::get_if<double>(&item)) {
            char bytes[8];
            std::memcpy(bytes, d, 8);
            packet.append(bytes, 8);
        } else {
            // The length written below counts the converted bytes, not the UTF-8 ones: a kana of
            // three UTF-8 bytes counts as two in Shift_JIS. Streams skip the conversion.
            const std::string bytes = std::holds_alternative<std::string>(item)
                                          ? Utf8ToAnsiStrict(std::get<std::string>(item))
                                          : std::get<TSchedulerStream>(item).Bytes;
            AppendInt(packet, static_cast<std::int32_t>(bytes.size()));
            packet += bytes;
        }
    }
    const std::int32_t total = static_cast<std::int32_t>(packet.size());
    // Fills in the four bytes reserved at the start, now that the size is known.
    std::memcpy(packet.data(), &total, 4);
    return packet;
}

std::optional<std::string> SendRequest(const std::string &host, int port, const std::vector<TSchedulerItem> &items,
                                       bool wantReply, int waitSeconds) {
    TTcpClient client;
    client.RemoteHost = host;
    client.RemotePort = port;
    client.Connect();
    if (!client.Active())
        throw ESchedulerError("Can not connect to " + host);
    const std::string packet = SchedulerRequestPacket(items);
    if (!client.SendBuf(packet.data(), packet.size()))
        throw ESchedulerError("Can not connect to " + host);
    if (!wantReply)
        return std::nullopt;
    std::optional<std::string> reply = client.RecvBuf(waitSeconds);
    // Tested before the missing reply, so that silence raises an error while a connection that
    // ends without data yields an empty string.
    if (client.TimedOut())
        throw ESchedulerError("No reply from " + host + " within " + std::to_string(waitSeconds) + " s");
    if (!reply)
        return std::string();
    return reply->substr(4);
}

void SchedulerHost(std::string &host, int &port) {
    // The defaults come first so that a missing key or value can simply return.
    host = "localhost";
    port = SchedulerPort;
    TRegistry reg(THive::HKCU);
    std::string value;
    if (!reg.OpenKeyReadOnly("Software\\Ryx\\Korvane\\Scheduler\\Client") || !reg.TryReadString("DefaultHost", value) ||
        value.empty())
        return;
    host = value;
    // Splits only at a sole colon, so an IPv6 address stays whole. "plant:4000" gives host "plant"
    // and port 4000; a port outside 1 to 65535 is not taken.
    if (size_t colon = value.rfind(':'); colon != std::string::npos && value.find(':') == colon) {
        int p = std::atoi(value.c_str() + colon + 1);
        if (p > 0 && p < 65536) {
            host = value.substr(0, colon);
            port = p;
        }
    }
}

std::optional<std::string> SchedulerRequest(const std::vector<TSchedulerItem> &items) {
    std::string host;
    int port = SchedulerPort;
    SchedulerHost(host, port);
    try {
        // An empty string can still come back when the server sent no data, so callers must test
        // for that as well as for no value.
        return SendRequest(host, port, items, true);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<std::string> WebPostRequest(const std::shared_ptr<TClientSite> &site, const std::string &host,
                                          const std::vector<TSchedulerItem> &items) {
    const std::string packet = SchedulerRequestPacket(items);
    // The lambda holds its own shared pointer to the site; without a site the location is empty.
    TSiteLocation location = [site] { return site ? site->Location() : std::string(); };
    std::string reply;
    int status = 0;
    const std::string base = host.empty() ? std::string() : "http://" + host + "/";
    bool got = HttpExchange("KvSScheduler", location, reply, packet.data(), packet.size(), base, &status);
    // A status still at 0 is taken as no HTTP answer at all and throws; an answer without usable
    // content returns nothing below.
    if (status == 0)
        throw ESchedulerError("Http hConnect fail >" + (host.empty() ? (site ? site->Location() : "") : host) + "<");
    if (!got)
        return std::nullopt;
    return reply;
}

} // namespace Demand
