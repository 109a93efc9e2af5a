// One-shot HTTP exchanges of the controls: GET and form-urlencoded POST with three tries,
// the POST opener that leaves the request open for streaming, fetching a possibly relative
// URL inside a browser page, and the exchange with the suite's web server services.
#pragma once

#include "platform/net/HttpClient.h"
#include "shared/services/net/UrlUtil.h"

#include <cstddef>
#include <string>

// The longest reply body taken into memory, as long as the suite's web server takes a request.
constexpr size_t MaxReplyBytes = 64u * 1024 * 1024;

// Answers the HTTP status (0 when none was obtained). A body makes it a POST; the reply body
// of a 200 is appended to out when given. The receive time-out is 10 minutes. A 200 whose body
// came cut (a reset, a time-out, a close before its declared length or last chunk) or runs past
// maxBytes answers 0 and appends nothing. why (when given) receives the cause of any answer but
// a whole 200.
int GetDataFromInternet(const std::string &url, const void *body, size_t bodyLength, std::string *out,
                        std::string *why = nullptr, size_t maxBytes = MaxReplyBytes);
// Reads the rest of the reply body of request into body. False (body empty) when the announced
// length or the body itself passes maxBytes; whether the body came whole is the request's to say.
bool ReadBodyWithin(THttpRequest &request, size_t maxBytes, std::string &body);
// "the reply from SERVER is longer than N bytes": how a refused long reply is said.
std::string ReplyTooLongText(const std::string &server, size_t maxBytes);
int HttpGetToStream(const std::string &url, std::string &stream, std::string *why = nullptr);
// True when why (of GetDataFromInternet) tells of a reply that came cut rather than of none.
bool ReplyWasCut(const std::string &why);

// Sends the body as a form-urlencoded POST and leaves the reply unread in request.
// False (request closed) when the URL does not parse or no status came back.
bool OpenHttpPost(const std::string &url, const std::string &body, THttpRequest &request);

// GET of the URL, resolved against the hosting page when it has no host. inBrowser tells
// whether the site is a browser page; fullUrl receives the address fetched.
std::string LoadUrlToStream(bool &inBrowser, const TSiteLocation &site, const std::string &url,
                            std::string *fullUrl = nullptr);

// LoadUrlToStream for a reader that must not wait long nor hold much: the tries of the GET end
// waitMs after the call however slowly the reply drips, and a body longer than maxBytes is
// refused. False with why saying what went wrong; body holds the whole body on success.
bool LoadUrlBounded(const TSiteLocation &site, const std::string &url, size_t maxBytes, int waitMs, std::string &body,
                    std::string &why);

// POSTs the body to "http://host:port/" + path, host and port taken from baseUrl or else from
// the hosting page. The reply's first 4 bytes are dropped; false when nothing is left.
// status (when given) receives the HTTP status, 0 when the server could not be reached or its
// reply came cut; why (when given) the cause of a false answer.
bool HttpExchange(const std::string &path, const TSiteLocation &site, std::string &data, const void *body,
                  size_t bodyLength, const std::string &baseUrl, int *status = nullptr, std::string *why = nullptr);
// Host and port of the web server: from baseUrl, else from the hosting page. False when
// neither gives a host or a port is bad.
bool WebServerHostPort(const std::string &baseUrl, const TSiteLocation &site, std::string &host, int &port);
