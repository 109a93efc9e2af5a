// The demand monitor's requests to the scheduler server, which keeps its settings document:
// the request packet, the TCP road (port 3779, host from the user's scheduler client settings)
// and the HTTP road through the web server inside a browser page.
#pragma once

#include "platform/com/ClientSite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Demand {

class ESchedulerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A memory stream item: its bytes as they are (the settings document, UTF-8).
struct TSchedulerStream {
    std::string Bytes;
};
// An integer (4 bytes), a double (8 bytes), a text (its Shift_JIS bytes, as the server and the
// scheduler control keep names) or a stream, each of the last two an Int32 length and its bytes.
using TSchedulerItem = std::variant<std::int32_t, double, std::string, TSchedulerStream>;

constexpr int SchedulerPort = 3779;

// Int32 total length (itself included), then the items. EAnsiTextError for a text with a
// character Shift_JIS cannot hold.
std::string SchedulerRequestPacket(const std::vector<TSchedulerItem> &items);

// Sends the packet; with wantReply the reply without its leading length. "Can not connect to "
// and the host when no connection can be made; "No reply from HOST within N s" when the service
// sent nothing for waitSeconds (the calls block the UI thread).
std::optional<std::string> SendRequest(const std::string &host, int port, const std::vector<TSchedulerItem> &items,
                                       bool wantReply, int waitSeconds = 30);
// The server of the user's scheduler client settings ("DefaultHost", "host" or "host:port"),
// else localhost, with its port.
void SchedulerHost(std::string &host, int &port);
// SendRequest to SchedulerHost with a reply; nothing when any error occurred.
std::optional<std::string> SchedulerRequest(const std::vector<TSchedulerItem> &items);
// POSTs the packet to "KvSScheduler" of the web server of the page (or host); the reply without
// its leading length, nothing when it had no more. ESchedulerError when the server cannot be
// reached.
std::optional<std::string> WebPostRequest(const std::shared_ptr<TClientSite> &site, const std::string &host,
                                          const std::vector<TSchedulerItem> &items);

} // namespace Demand
