// libcurl carries the protocol and OpenSSL the TLS; this file adds the suite's rules on top:
// which security each job asks for, the protocol log with credentials masked, and no secret on
// a plain link to another machine.
#include "mail/common/MailTransport.h"

#include "platform/net/Socket.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void InitCurl() {
    static const bool done = (curl_global_init(CURL_GLOBAL_DEFAULT), true);
    (void)done;
}

std::string Trimmed(const char *data, size_t size) {
    std::string text(data, size);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// Splits a chunk into its lines, so that each masking decision sees a single command.
template <class TEach> void EachLine(const std::string &chunk, TEach each) {
    size_t start = 0;
    while (start < chunk.size()) {
        size_t end = chunk.find('\n', start);
        std::string line = chunk.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        each(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

bool StartsWithNoCase(const std::string &text, const char *prefix) {
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

void ApplyTls(CURL *curl) {
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The machine's trust store, or the file OpenSSL users name for another one.
    if (const char *file = std::getenv("SSL_CERT_FILE"); file && *file)
        curl_easy_setopt(curl, CURLOPT_CAINFO, file);
}

struct TUpload {
    const TMessageSource *Source;
    std::string Error{};
};

// No exception may cross libcurl: the reason is kept and the transfer aborted.
size_t ReadUpload(char *buffer, size_t size, size_t count, void *user) {
    auto *u = static_cast<TUpload *>(user);
    try {
        return (*u->Source)(buffer, size * count);
    } catch (const std::exception &e) {
        u->Error = e.what();
        return CURL_READFUNC_ABORT;
    }
}

size_t Discard(char *, size_t size, size_t count, void *) {
    return size * count;
}

using TCurl = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

std::string UrlHost(const std::string &host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

} // namespace

// What the callbacks need: the log, how many coming command lines carry a credential, the
// connection's socket while it is open, and whether a login is owed before the envelope.
struct TPopSession::TLogState {
    TProtocolLog Log;
    int MaskNext = 0;
    curl_socket_t Socket = CURL_SOCKET_BAD;
    bool LoginRequired = false, LoggedIn = false, LoginSkipped = false;
    // The server's last reply line before QUIT, and what it answered (a command as logged, or
    // the message).
    std::string LastReply{}, Answered{};
    bool Quitting = false;
    // The wait for the server: since when it has said nothing while owing a reply, and whether it
    // outlasted the time-out. Kept here rather than left to the client library, which sends QUIT
    // (and waits for its reply again) after its own response time-out.
    int TimeoutMs = 30000;
    bool Waiting = false, Stalled = false;
    std::chrono::steady_clock::time_point Since{};

    void Owed(bool waiting) {
        Waiting = waiting;
        Since = std::chrono::steady_clock::now();
    }
    std::string StalledReason(const std::string &server) const {
        return "the server " + server + " stopped answering (no reply within " +
               std::to_string((TimeoutMs + 999) / 1000) + " s)";
    }

    // The reason a failure gives, with the server's own words when it refused.
    std::string Reason(const std::string &error) const {
        const bool refused =
            !LastReply.empty() && (LastReply[0] == '4' || LastReply[0] == '5' || StartsWithNoCase(LastReply, "-ERR"));
        if (!refused)
            return error;
        return error + " (the server answered \"" + LastReply + "\"" + (Answered.empty() ? "" : " to " + Answered) +
               ")";
    }

    void Write(const std::string &line) const {
        if (Log)
            Log(line);
    }
    // Ends the connection at once: a server that stopped answering is not asked to QUIT.
    void Drop() {
        if (Socket != CURL_SOCKET_BAD)
            shutdown(Socket, SHUT_RDWR);
    }
};

namespace {

int Debug(CURL *, curl_infotype type, char *data, size_t size, void *user) {
    auto *state = static_cast<TPopSession::TLogState *>(user);
    switch (type) {
    case CURLINFO_TEXT:
        state->Write("Status=" + Trimmed(data, size));
        break;
    case CURLINFO_HEADER_IN:
        state->Owed(false);
        EachLine(std::string(data, size), [&](const std::string &line) {
            if (!state->Quitting)
                state->LastReply = line;
            state->Write("Received=" + line);
        });
        break;
    case CURLINFO_HEADER_OUT:
        state->Owed(true);
        EachLine(std::string(data, size), [&](const std::string &line) {
            if (StartsWithNoCase(line, "AUTH "))
                state->LoggedIn = true;
            if (StartsWithNoCase(line, "QUIT"))
                state->Quitting = true;
            if (StartsWithNoCase(line, "MAIL FROM:") && state->LoginRequired && !state->LoggedIn) {
                // The server offered no AUTH: the envelope stops here, before any of the message.
                state->LoginSkipped = true;
                state->Drop();
            }
            std::string shown = line;
            if (state->MaskNext > 0) {
                --state->MaskNext;
                shown = "****";
            } else if (StartsWithNoCase(line, "PASS ")) {
                shown = "PASS ****";
            } else if (StartsWithNoCase(line, "AUTH LOGIN")) {
                // The user name and the password follow as two lines of their own.
                state->MaskNext = line.size() > 10 ? 1 : 2;
                if (line.size() > 10)
                    shown = "AUTH LOGIN ****";
            } else if (StartsWithNoCase(line, "AUTH ")) {
                shown = line.substr(0, line.find(' ', 5)) + " ****";
                state->MaskNext = line.find(' ', 5) == std::string::npos ? 1 : 0;
            }
            if (!state->Quitting)
                state->Answered = "\"" + shown + "\"";
            state->Write("Send=" + shown);
        });
        break;
    case CURLINFO_DATA_OUT:
        state->Owed(true);
        state->Answered = "the message";
        EachLine(std::string(data, size), [&](const std::string &line) { state->Write("Send=" + line); });
        break;
    default:
        break;
    }
    return 0;
}

int SocketOpened(void *user, curl_socket_t socket, curlsocktype) {
    auto *state = static_cast<TPopSession::TLogState *>(user);
    state->Socket = socket;
    state->Owed(true); // the greeting
    return CURL_SOCKOPT_OK;
}

// A server that owes a reply past the time-out is cut off at once: the socket is shut, so
// nothing more (QUIT included) waits for it.
int WatchServer(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto *state = static_cast<TPopSession::TLogState *>(user);
    if (!state->Waiting ||
        std::chrono::steady_clock::now() - state->Since < std::chrono::milliseconds(state->TimeoutMs))
        return 0;
    state->Stalled = true;
    state->Waiting = false;
    state->Drop();
    return 1;
}

int SocketClosing(void *user, curl_socket_t socket) {
    auto *state = static_cast<TPopSession::TLogState *>(user);
    if (state->Socket == socket)
        state->Socket = CURL_SOCKET_BAD;
    return close(socket);
}

// The protocol log and the socket watch of a connection, and its time-outs: the connect, each
// wait for a reply (QUIT's too) and a transfer that stalls. The library's own time-outs stand
// behind the watch, longer, for a wait it does not see.
void ApplyConnection(CURL *curl, TPopSession::TLogState *state, int timeoutMs) {
    state->TimeoutMs = timeoutMs;
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, WatchServer);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, Debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, state);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, SocketOpened);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, state);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, SocketClosing);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, state);
    const long backstop = 2 * std::max(1L, static_cast<long>((timeoutMs + 999) / 1000)) + 1;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, backstop);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, backstop);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

std::string CurlError(CURLcode code, const char *buffer) {
    return *buffer ? std::string(buffer) : std::string(curl_easy_strerror(code));
}

} // namespace

std::string FirstIpv4Address(const std::string &host) {
    addrinfo hints{}, *found = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

bool IsMailAddress(const std::string &address) {
    const size_t at = address.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == address.size() ||
        std::any_of(address.begin(), address.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return false;
    const std::string local = address.substr(0, at), domain = address.substr(at + 1);
    const char *const specials = " \t\"(),:;<>@[\\]";
    if (local.size() >= 2 && local.front() == '"' && local.back() == '"') {
        for (size_t i = 1; i + 1 < local.size(); ++i)
            if (local[i] == '"' || (local[i] == '\\' && ++i + 1 >= local.size()))
                return false;
    } else if (local.find_first_of(specials) != std::string::npos) {
        return false;
    }
    if (domain.front() == '[')
        return domain.back() == ']' && domain.find_first_of("[]\\ ", 1) == domain.size() - 1;
    return domain.find_first_of(specials) == std::string::npos;
}

namespace {

// An address as a log line can show it: control characters written out.
std::string Shown(const std::string &text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Why the envelope cannot be sent, empty when it can: a text that is no address would change
// what the server is told, or break the headers open.
std::string EnvelopeProblem(const TSmtpRequest &r) {
    if (r.From.empty())
        return "the message has no sender (FROM_ADDR): not sent";
    if (!IsMailAddress(r.From))
        return "the sender \"" + Shown(r.From) + "\" is not a mail address: not sent";
    if (r.Recipients.empty())
        return "the message has no recipient (TO, BCC): not sent";
    for (const std::string &to : r.Recipients)
        if (!IsMailAddress(to))
            return "the recipient \"" + Shown(to) + "\" is not a mail address: not sent";
    return {};
}

} // namespace

bool SendSmtp(const TSmtpRequest &r, const TProtocolLog &log, std::string &error) {
    InitCurl();
    if (error = EnvelopeProblem(r); !error.empty())
        return false;
    const bool mayBePlain = r.Security == TSmtpSecurity::Plain || r.Security == TSmtpSecurity::StartTlsWhenOffered;
    if (r.Auth && mayBePlain && !IsLoopbackHost(r.Address.empty() ? r.Server : r.Address)) {
        error = "authentication over a plain connection to " + r.Server + " refused (choose a TLS security type)";
        return false;
    }
    TCurl curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        error = "no SMTP client";
        return false;
    }
    CURL *c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    const std::string url = std::string(r.Security == TSmtpSecurity::ImplicitTls ? "smtps://" : "smtp://") +
                            UrlHost(r.Server) + ":" + std::to_string(r.Port);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_slist *resolve = nullptr;
    if (!r.Address.empty() && r.Address != r.Server) {
        std::string entry = r.Server + ":" + std::to_string(r.Port) + ":" + r.Address;
        resolve = curl_slist_append(resolve, entry.c_str());
        curl_easy_setopt(c, CURLOPT_RESOLVE, resolve);
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> resolveGuard(resolve, &curl_slist_free_all);
    if (r.Security != TSmtpSecurity::Plain)
        ApplyTls(c);
    if (r.Security == TSmtpSecurity::StartTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (r.Security == TSmtpSecurity::StartTlsWhenOffered)
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    if (r.Auth) {
        curl_easy_setopt(c, CURLOPT_USERNAME, r.User.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, r.Password.c_str());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + r.From + ">").c_str());
    curl_slist *rcpt = nullptr;
    for (const std::string &to : r.Recipients)
        rcpt = curl_slist_append(rcpt, ("<" + to + ">").c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcptGuard(rcpt, &curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    TUpload upload{&r.Message};
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Replies to commands other than the envelope (HELP without recipients) are not printed.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    TPopSession::TLogState state{log};
    state.LoginRequired = r.Auth;
    ApplyConnection(c, &state, r.TimeoutMs);
    CURLcode code = curl_easy_perform(c);
    const bool sent = code == CURLE_OK && !state.LoginSkipped;
    if (state.LoginSkipped) {
        error = "the server " + r.Server + " offers no authentication (AUTH), and the job asks for a login: not sent";
    } else if (!upload.Error.empty()) {
        error = upload.Error + ": not sent";
        state.Drop();
    } else if (state.Stalled) {
        error = state.StalledReason(r.Server);
    } else if (code != CURLE_OK) {
        error = state.Reason(CurlError(code, errorBuffer));
        state.Drop();
    }
    // QUIT goes now, while the log, the lists and the error buffer it may use still live.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl.reset();
    return sent;
}

TPopSession::TPopSession() = default;

TPopSession::~TPopSession() {
    Disconnect();
}

bool TPopSession::Connect(const std::string &server, int port, const std::string &user, const std::string &password,
                          const TProtocolLog &log, std::string &error) {
    InitCurl();
    Disconnect();
    FLoginRefused = false;
    CURL *c = curl_easy_init();
    if (!c) {
        error = "no POP3 client";
        return false;
    }
    FLog = new TLogState{log};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    const bool implicit = port == 995;
    const std::string url =
        std::string(implicit ? "pop3s://" : "pop3://") + UrlHost(server) + ":" + std::to_string(port) + "/";
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    ApplyTls(c);
    // PASS goes in clear only to this machine; elsewhere the server must offer STLS.
    if (!implicit && !IsLoopbackHost(server))
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    ApplyConnection(c, FLog, TimeoutMs);
    CURLcode code = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    FCurl = c;
    if (code != CURLE_OK) {
        error = FLog->Stalled ? FLog->StalledReason(server) : FLog->Reason(CurlError(code, errorBuffer));
        FLoginRefused = code == CURLE_LOGIN_DENIED;
        FLog->Drop();
        Disconnect();
        return false;
    }
    return true;
}

void TPopSession::Disconnect() {
    if (FCurl)
        curl_easy_cleanup(static_cast<CURL *>(FCurl)); // sends QUIT on the open connection
    FCurl = nullptr;
    delete FLog;
    FLog = nullptr;
}
