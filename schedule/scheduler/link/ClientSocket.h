// The scheduler control's link to the scheduler service, which owns and runs the schedules:
// requests are lists of items packed into one length-prefixed packet, sent over TCP to the
// service (port 3779) or, inside a browser page, posted to the web server's named service
// "KvSScheduler", which relays them. The reply is a length word and the payload ("LOAD_FILE"
// answers with the document).
#pragma once

#include "shared/services/net/UrlUtil.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace scheduler {

inline constexpr int SchedulerPort = 3779;
inline constexpr char SchedulerClientKey[] = "\\Software\\Ryx\\Korvane\\Scheduler\\Client";
inline constexpr char SchedulerServiceName[] = "KvSScheduler";

// A memory stream item: its bytes as they go on the wire.
struct TStreamItem {
    std::string Bytes;
};
// Texts are UTF-8 and travel as Shift_JIS.
using TRequestItem = std::variant<std::string, std::int32_t, double, TStreamItem>;
using TRequestItems = std::vector<TRequestItem>;

// "Can not connect to HOST".
class ESchedulerLinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Texts go as Shift_JIS; one that Shift_JIS cannot carry raises EAnsiTextError.
std::string PackRequest(const TRequestItems &items);

// A host text may name the port after a colon ("host:port"); SchedulerPort otherwise.
void SplitServiceHost(const std::string &text, std::string &host, int &port);

// The whole reply (length word included), none when the service closed or failed before it.
// The longest wait for the service's next reply bytes: the calls block the UI thread.
inline constexpr int ServiceWaitSeconds = 30;
// Raises "Can not connect to HOST", "The connection to HOST was lost while sending" for a
// packet the service did not take whole, or "No reply from HOST within N s" for a service that
// accepts and does not answer; none when the service closed before its reply was whole.
std::optional<std::string> TcpRequest(const std::string &host, int port, const std::string &packet,
                                      int waitSeconds = ServiceWaitSeconds);
std::optional<std::string> SendRequest(const std::string &host, int port, const TRequestItems &items, bool replyWanted);
// The service host of the current user (HKCU DefaultHost), "localhost" when none is set.
std::string DefaultServiceHost();
// To the user's service: the payload, an empty text when the service closed without a reply,
// none on any error (its text in *error when given).
std::optional<std::string> SchedulerRequest(const TRequestItems &items, std::string *error = nullptr);
// Posts the packet to "KvSScheduler" of the web server at the address (or, when it names no
// http host, of the page hosting the control); reply (when given) gets the payload. False when
// no payload came back, with the cause in why (when given).
bool WebPostRequest(const TSiteLocation &site, const std::string &address, const TRequestItems &items,
                    std::string *reply, std::string *why = nullptr);
// Posts a request that has no reply to "KvSScheduler", once: a second try could run the same
// command again. The relay answers 204 when the service took the command without answering.
// Raises when the request did not go out whole, the web server closed without a status (no
// scheduler host), answered a failure (the service unreachable or silent, with its reason), or
// nothing came within waitSeconds.
void WebPostCommand(const TSiteLocation &site, const std::string &address, const TRequestItems &items,
                    int waitSeconds = ServiceWaitSeconds);

} // namespace scheduler
