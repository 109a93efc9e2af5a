// SMTP and POP3 over libcurl and OpenSSL for the mail programs: plain, STARTTLS and implicit
// TLS, AUTH LOGIN, certificates checked against the configured server name, TLS 1.2 at least.
// Credentials never cross a plain link unless the server is this machine.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One protocol log line: "Send=...", "Received=...", "Status=..." with secrets masked.
using TProtocolLog = std::function<void(const std::string &line)>;

// StartTlsWhenOffered: STARTTLS when the server offers it, else plain (a login then only to this
// machine).
enum class TSmtpSecurity { Plain, StartTls, StartTlsWhenOffered, ImplicitTls };

// The message's next bytes (CR LF lines) into the buffer: how many, 0 at its end. An exception
// stops the send, its text the reason.
using TMessageSource = std::function<size_t(char *buffer, size_t size)>;

struct TSmtpRequest {
    std::string Server;  // the configured name; certificates must name it
    std::string Address; // where to connect (a resolved address), empty: Server
    int Port = 25;
    TSmtpSecurity Security = TSmtpSecurity::Plain;
    bool Auth = false;
    std::string User, Password;
    std::string From;
    std::vector<std::string> Recipients; // To and Bcc
    TMessageSource Message;
    int TimeoutMs = 30000;
};

// An address the envelope and the headers carry as it stands: local part "@" domain, no control
// character, no blank or special character outside a quoted local part or a [literal] domain.
bool IsMailAddress(const std::string &address);

// True when the server accepted the message; else error holds the reason (the server's reply
// when it refused). A sender or recipient that is no address sends nothing. Each wait on the
// server, the reply to QUIT included, ends after TimeoutMs; a failed exchange drops the
// connection without QUIT. A login the job asks for is never skipped: a server that offers no
// AUTH gets no message.
bool SendSmtp(const TSmtpRequest &request, const TProtocolLog &log, std::string &error);

// A POP3 log-in kept open until Disconnect (QUIT), for POP before SMTP.
class TPopSession {
public:
    TPopSession();
    ~TPopSession();
    TPopSession(const TPopSession &) = delete;
    TPopSession &operator=(const TPopSession &) = delete;

    // The connect time-out and the longest wait for a reply, QUIT's included.
    int TimeoutMs = 30000;

    // Port 995 is implicit TLS; another port is plain on this machine and STLS elsewhere.
    bool Connect(const std::string &server, int port, const std::string &user, const std::string &password,
                 const TProtocolLog &log, std::string &error);
    bool Connected() const { return FCurl != nullptr; }
    // The last Connect failed because the server refused the user name or password.
    bool LoginRefused() const { return FLoginRefused; }
    void Disconnect();

    struct TLogState; // what the callbacks of a connection keep: its protocol log and socket

private:
    void *FCurl = nullptr;
    TLogState *FLog = nullptr;
    bool FLoginRefused = false;
};

// The first IPv4 address of a name in dotted form, empty when it does not resolve.
std::string FirstIpv4Address(const std::string &host);
