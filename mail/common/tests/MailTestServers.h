// Loopback mail servers for the mail tests: aiosmtpd (plain, STARTTLS, implicit TLS, AUTH
// LOGIN), a connection dropper, a server that stalls after the message and a small POP3 server, each started in the
// test's own folder, and a test CA with a certificate for "localhost" made by openssl at test time.
#pragma once

#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <string>
#include <vector>

// The CA and server files in a folder: ca.pem, server.pem, server.key; and another CA that
// signed nothing (other-ca.pem) for the untrusted case.
struct TTestCertificates {
    explicit TTestCertificates(const std::string &folder);
    std::string Ca, OtherCa, Cert, Key;
};

class TMailServer {
public:
    // kind "smtp", "drop", "stall" or "pop3"; options as mail_servers.py takes them.
    TMailServer(const std::string &kind, const std::string &folder, const std::vector<std::string> &options = {});
    ~TMailServer();
    int Port() const { return FPort; }
    pid_t Pid() const { return FProcess.Pid(); }
    const std::string &Folder() const { return FFolder; }
    // Messages stored so far (msg-1.eml, ...), in order.
    std::vector<std::string> Messages() const;
    // The envelope of message n (1-based): sender, then recipients.
    std::vector<std::string> Envelope(int n) const;
    // The stall server's log, once the connection has been closed (after some seconds at most).
    std::string StallLogAfterClose() const;

private:
    TProcess FProcess;
    std::string FFolder;
    int FPort = 0;
};

// What parse_mail.py reads from a stored message, one "key=value" line each.
std::vector<std::string> ParseStoredMail(const std::string &emlPath);
// sha256 of a file's bytes in hex, as python's hashlib gives it.
std::string Sha256OfFile(const std::string &path);
