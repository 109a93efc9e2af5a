// The two roads to the user-security service: direct TCP to the service (greeting, protocol key,
// request, reply) and an HTTP POST to the web server's "KvSSecurity" relay. One connection per
// request, a time limit on every wait, and replies checked for a sane total length.
#pragma once

#include "web/security/KvSecContext.h"
#include "web/security/KvSecSettings.h"

#include <netinet/in.h>

#include <optional>
#include <string>

// A reply's total length must lie within these bounds: its length field at least; what a reply
// of each kind must hold beyond it is its reader's to check.
constexpr int32_t kKvSecReplyMin = 4;
constexpr int32_t kKvSecReplyMax = 1 << 20;

// Sends the request over the transport the context's block names. Direct TCP answers the
// reply's total length or -1; the web relay answers it or 0; no transport answers -1. The reply
// is set only on success; callers test the reply, not the number.
int32_t KvSecSendRequest(TKvSecContext &context, const std::string &request, std::optional<std::string> &reply);

int32_t KvSecTcpExchange(const sockaddr_in &address, const TKvSecSettings &settings, const std::string &request,
                         std::optional<std::string> &reply);
int32_t HttpRelayRequest(const std::string &host, int port, const TKvSecSettings &settings, const std::string &request,
                         std::optional<std::string> &reply);
