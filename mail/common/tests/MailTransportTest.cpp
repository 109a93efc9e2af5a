// SMTP and POP3 against real servers on loopback: aiosmtpd with STARTTLS or implicit TLS and a
// test CA made now, a connection dropper, and a POP3 server that records what it was sent.
#include "mail/common/MailTransport.h"

#include "mail/common/tests/MailTestServers.h"
#include "platform/net/Socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>

#include <unistd.h>

namespace {

// Sends mail and logs in to POP3 against real server processes, then checks both ends: the
// client's result, error text and log, and what the server stored or recorded. The fixture makes
// one set of certificates for the suite, points SSL_CERT_FILE at its CA around each test and
// builds a complete request, which the tests then bend in a place or two. Servers are locals of a
// test and end with it, and their folders lie in a temporary folder of that test.
std::string HostName() {
    // Zero-filled, and the last byte is kept out of the call, so a name that had to be cut still
    // ends in a zero.
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// The line with a lone dot would end the message on the wire if the client did not double it. The
// headers name one recipient, while Request() gives two.
const std::string Message = "From: <a@example.com>\r\nTo: <b@example.com>\r\nSubject: hi\r\n\r\nbody\r\n.\r\nend\r\n";

// The text handed out a few bytes at a time, as a reader of files would.
TMessageSource TextSource(const std::string &text) {
    // The position is shared so that the lambda can advance it without being mutable, and copies
    // of the source move it together. A source that has been read stays at its end; another
    // sending needs a new one.
    auto at = std::make_shared<size_t>(0);
    return [text, at](char *buffer, size_t size) {
        // Returns 0 at the end of the text. Given a buffer of 7 bytes or more, the 73 bytes of
        // Message come as ten reads of 7, one of 3 and an empty one.
        const size_t n = std::min({size, text.size() - *at, size_t{7}});
        std::memcpy(buffer, text.data() + *at, n);
        *at += n;
        return n;
    };
}

class MailTransportTest : public ::testing::Test {
protected:
    // gtest calls this once before the first test of the suite, so the four openssl runs are
    // shared. Certs holds paths inside Folder, which therefore has to last as long.
    static void SetUpTestSuite() {
        Folder = new TTempFolder;
        Certs = new TTestCertificates(Folder->Path());
    }
    static void TearDownTestSuite() {
        delete Certs;
        delete Folder;
    }
    // Set anew for each test, because one of them points the variable at the other CA and that
    // must not reach the next.
    void SetUp() override { setenv("SSL_CERT_FILE", Certs->Ca.c_str(), 1); }
    void TearDown() override { unsetenv("SSL_CERT_FILE"); }

    // A request that the TLS servers accept as it stands: Server is the name their certificate
    // carries, Address the loopback IP, and the login is the one TlsOptions() gives them. Tests
    // against a server without AUTH have to clear Auth, or the missing login hides what they mean
    // to check.
    TSmtpRequest Request(int port, TSmtpSecurity security) {
        TSmtpRequest r;
        r.Server = "localhost";
        r.Address = "127.0.0.1";
        r.Port = port;
        r.Security = security;
        r.Auth = true;
        r.User = "plant";
        r.Password = "s3cret";
        r.From = "a@example.com";
        // The second address is in no header of Message, so finding it in the envelope shows that
        // recipients are taken from here and not from the text.
        r.Recipients = {"b@example.com", "hidden@example.com"};
        r.Message = TextSource(Message);
        r.TimeoutMs = 10000;
        return r;
    }
    std::vector<std::string> TlsOptions(const char *mode) {
        return {mode, "--cert", Certs->Cert, "--key", Certs->Key, "--auth", "plant:s3cret"};
    }

    // gtest builds a new fixture object for each test, so this folder starts empty and the servers
    // in it number their messages from 1.
    TTempFolder Temp;
    static TTempFolder *Folder;
    static TTestCertificates *Certs;
};

TTempFolder *MailTransportTest::Folder = nullptr;
TTestCertificates *MailTransportTest::Certs = nullptr;

TEST_F(MailTransportTest, StartTlsAndImplicitTlsWithAuthLogin) {
    for (auto [mode, security] :
         {std::pair{"--starttls", TSmtpSecurity::StartTls}, std::pair{"--implicit", TSmtpSecurity::ImplicitTls}}) {
        // mode + 2 skips the two dashes: "--starttls" gets the folder "starttls". With a folder
        // for each mode, message 1 is the one this round sent.
        TMailServer server("smtp", Temp.File(mode + 2), TlsOptions(mode));
        std::vector<std::string> log;
        std::string error;
        ASSERT_TRUE(SendSmtp(
            Request(server.Port(), security), [&](const std::string &l) { log.push_back(l); }, error))
            << mode << ": " << error;
        ASSERT_EQ(server.Messages().size(), 1u);
        EXPECT_EQ(server.Envelope(1),
                  (std::vector<std::string>{"a@example.com", "b@example.com", "hidden@example.com"}));
        std::string all;
        for (const std::string &line : log)
            all += line + "\n";
        // Without this line the three checks for absent text would pass on an empty log as well.
        EXPECT_NE(all.find("Send=AUTH LOGIN"), std::string::npos) << all;
        EXPECT_EQ(all.find("s3cret"), std::string::npos);
        EXPECT_EQ(all.find("czNjcmV0"), std::string::npos) << "nor its base64";
        EXPECT_EQ(all.find("cGxhbnQ="), std::string::npos) << "the user name is masked too";
    }
}

TEST_F(MailTransportTest, RefusedLoginDroppedConnectionAndBadCertificatesFail) {
    TMailServer tls("smtp", Temp.File("tls"), TlsOptions("--starttls"));
    TMailServer drop("drop", Temp.File("drop"));
    std::string error;
    // The connection and the certificate are good here, so the server's answer to the password is
    // what fails.
    TSmtpRequest wrong = Request(tls.Port(), TSmtpSecurity::StartTls);
    wrong.Password = "bad";
    EXPECT_FALSE(SendSmtp(wrong, {}, error));
    EXPECT_NE(error.find("Login denied"), std::string::npos) << error;
    EXPECT_FALSE(SendSmtp(Request(drop.Port(), TSmtpSecurity::StartTls), {}, error));
    EXPECT_FALSE(error.empty());
    TSmtpRequest byAddress = Request(tls.Port(), TSmtpSecurity::StartTls);
    byAddress.Server = "127.0.0.1"; // the certificate names localhost only
    EXPECT_FALSE(SendSmtp(byAddress, {}, error));
    // Trusts the CA that signed nothing while server, name and password stay right, so the failure
    // comes from the chain alone.
    setenv("SSL_CERT_FILE", Certs->OtherCa.c_str(), 1);
    EXPECT_FALSE(SendSmtp(Request(tls.Port(), TSmtpSecurity::StartTls), {}, error));
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
    // This server saw three attempts: a bad password, a name not in the certificate and an
    // untrusted CA.
    EXPECT_TRUE(tls.Messages().empty());
}

TEST_F(MailTransportTest, AStartTlsJobNeverFallsBackToPlain) {
    TMailServer plain("smtp", Temp.File("plain"));
    std::string error;
    TSmtpRequest r = Request(plain.Port(), TSmtpSecurity::StartTls);
    // With the login off, the missing STARTTLS is left as the reason to refuse.
    r.Auth = false;
    EXPECT_FALSE(SendSmtp(r, {}, error));
    EXPECT_TRUE(plain.Messages().empty());
    // The same request passes once plain is asked for, which shows that the server was able to
    // take it.
    r.Security = TSmtpSecurity::Plain;
    EXPECT_TRUE(SendSmtp(r, {}, error)) << error;
    EXPECT_EQ(plain.Messages().size(), 1u);
}

TEST_F(MailTransportTest, StartTlsWhenOfferedTakesTlsForALoginThatNeedsIt) {
    // This server offers AUTH only after STARTTLS; the other offers no STARTTLS at all.
    TMailServer tls("smtp", Temp.File("tls"), TlsOptions("--starttls"));
    TMailServer plain("smtp", Temp.File("plain"), {"--auth", "plant:s3cret"});
    // The first server can be logged in to after an upgrade alone; the second gets the login in
    // clear, which is allowed because it is on loopback.
    for (TMailServer *server : {&tls, &plain}) {
        std::vector<std::string> log;
        std::string error;
        EXPECT_TRUE(SendSmtp(
            Request(server->Port(), TSmtpSecurity::StartTlsWhenOffered),
            [&](const std::string &l) { log.push_back(l); }, error))
            << error;
        EXPECT_EQ(server->Messages().size(), 1u);
        // Compares whole log lines, so STARTTLS merely named in a server's reply does not count as
        // an upgrade.
        const bool upgraded = std::find(log.begin(), log.end(), "Send=STARTTLS") != log.end();
        EXPECT_EQ(upgraded, server == &tls);
    }
    // Elsewhere a login never goes where the link may stay plain.
    TSmtpRequest r = Request(25, TSmtpSecurity::StartTlsWhenOffered);
    // Both fields are changed, so that neither the name nor the address still points to this
    // machine.
    r.Server = r.Address = "192.0.2.1";
    std::string error;
    EXPECT_FALSE(SendSmtp(r, {}, error));
    EXPECT_NE(error.find("authentication over a plain connection"), std::string::npos) << error;
}

TEST_F(MailTransportTest, AMessageThatStopsReadingIsNotSent) {
    TMailServer plain("smtp", Temp.File("plain"));
    TSmtpRequest r = Request(plain.Port(), TSmtpSecurity::Plain);
    r.Auth = false;
    size_t calls = 0;
    // The first call hands out at most 20 of the 73 bytes and the second throws, so the failure
    // falls in the middle of the message, after the server has agreed to take it.
    r.Message = [&](char *buffer, size_t size) -> size_t {
        if (++calls > 1)
            throw std::runtime_error("\"/data/big.bin\": cannot be read: Input/output error");
        return Message.copy(buffer, std::min(size, size_t{20}));
    };
    std::string error;
    EXPECT_FALSE(SendSmtp(r, {}, error));
    // The text of the exception has to come back as the error, with ": not sent" added, rather
    // than leave SendSmtp as an exception.
    EXPECT_NE(error.find("\"/data/big.bin\": cannot be read: Input/output error: not sent"), std::string::npos)
        << error;
    EXPECT_TRUE(plain.Messages().empty());
}

TEST_F(MailTransportTest, CredentialsGoInClearOnlyToThisMachine) {
    TSmtpRequest r = Request(25, TSmtpSecurity::Plain);
    r.Server = r.Address = "192.0.2.1"; // documentation address: never contacted
    std::string error;
    EXPECT_FALSE(SendSmtp(r, {}, error));
    EXPECT_NE(error.find("authentication over a plain connection"), std::string::npos) << error;
    EXPECT_TRUE(IsLoopbackHost("localhost"));
    EXPECT_TRUE(IsLoopbackHost("127.0.0.2"));
    EXPECT_FALSE(IsLoopbackHost("192.0.2.1"));
    // An address in figures is its own answer and comes back unchanged.
    EXPECT_EQ(FirstIpv4Address("127.0.0.1"), "127.0.0.1");
}

TEST_F(MailTransportTest, PopLogInAndRefusal) {
    TMailServer pop("pop3", Temp.File("pop"), {"--user", "pu", "--password", "pp"});
    std::vector<std::string> log;
    std::string error;
    {
        // The block ends both sessions before the server's log is read below.
        TPopSession session;
        ASSERT_TRUE(session.Connect(
            "127.0.0.1", pop.Port(), "pu", "pp", [&](const std::string &l) { log.push_back(l); }, error))
            << error;
        EXPECT_TRUE(session.Connected());
        session.Disconnect();
        EXPECT_FALSE(session.Connected());
        TPopSession refused;
        EXPECT_FALSE(refused.Connect("127.0.0.1", pop.Port(), "pu", "wrong", {}, error));
        EXPECT_FALSE(refused.Connected());
        // Tells a refused password from a server that could not be reached; Connect() returns
        // false for both.
        EXPECT_TRUE(refused.LoginRefused());
    }
    std::string wire = Temp.Read("pop/pop3.log");
    EXPECT_NE(wire.find("USER pu\nPASS pp\n"), std::string::npos) << wire;
    EXPECT_NE(wire.find("QUIT"), std::string::npos) << wire;
    std::string all;
    for (const std::string &line : log)
        all += line + "\n";
    // The server's log above holds the real password, while the client's own log must show stars
    // in its place.
    EXPECT_NE(all.find("Send=PASS ****"), std::string::npos) << all;
    EXPECT_EQ(all.find("PASS pp"), std::string::npos) << all;
}

TEST_F(MailTransportTest, AServerThatStallsAfterTheMessageIsDroppedWithoutQuit) {
    TMailServer stall("stall", Temp.File("stall"));
    TSmtpRequest r = Request(stall.Port(), TSmtpSecurity::Plain);
    r.Auth = false;
    r.TimeoutMs = 1000;
    // Bounded: a wait for QUIT's reply alone took two minutes.
    auto send = std::async(std::launch::async, [&] {
        std::string error;
        bool sent = SendSmtp(r, {}, error);
        return std::pair{sent, error};
    });
    // 60 seconds is far above the request's timeout of 1000 ms, so a failure here means a wait
    // that the timeout does not govern.
    ASSERT_EQ(send.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    auto [sent, error] = send.get();
    EXPECT_FALSE(sent);
    EXPECT_FALSE(error.empty());
    // The log is compared whole, so a QUIT between the end of the data and the close would show.
    // The client greets with this machine's host name, which is why HostName() is needed.
    EXPECT_EQ(stall.StallLogAfterClose(), "EHLO " + HostName() +
                                              "\nMAIL FROM:<a@example.com>\nRCPT TO:<b@example.com>\n"
                                              "RCPT TO:<hidden@example.com>\nDATA\n<end of data>\n<closed>\n");
}

// A server that stops answering in the envelope is left at once: a QUIT would wait for it again.
TEST_F(MailTransportTest, AServerThatStallsAtTheRecipientIsDroppedWithoutQuit) {
    // The server stalls at the first RCPT, so neither the second recipient nor DATA may appear in
    // its log.
    TMailServer stall("stall", Temp.File("stall"), {"--stall-at", "RCPT"});
    TSmtpRequest r = Request(stall.Port(), TSmtpSecurity::Plain);
    r.Auth = false;
    r.TimeoutMs = 1000;
    std::string error;
    EXPECT_FALSE(SendSmtp(r, {}, error));
    EXPECT_NE(error.find("stopped answering"), std::string::npos) << error;
    EXPECT_EQ(stall.StallLogAfterClose(),
              "EHLO " + HostName() + "\nMAIL FROM:<a@example.com>\nRCPT TO:<b@example.com>\n<closed>\n");
}

TEST_F(MailTransportTest, ALoginIsNeverSkipped) {
    TMailServer plain("smtp", Temp.File("plain")); // offers no AUTH
    std::vector<std::string> log;
    std::string error;
    // Auth stays on as Request() sets it, and the server has no way to log in: the job must fail,
    // not go out without a login.
    TSmtpRequest r = Request(plain.Port(), TSmtpSecurity::Plain);
    EXPECT_FALSE(SendSmtp(
        r, [&](const std::string &l) { log.push_back(l); }, error));
    EXPECT_NE(error.find("offers no authentication (AUTH)"), std::string::npos) << error;
    EXPECT_TRUE(plain.Messages().empty());
    // The log shows that the client stopped before offering the message; an empty store could also
    // mean that the server refused it.
    for (const std::string &line : log)
        EXPECT_EQ(line.find("Send=DATA"), std::string::npos) << line;
}

TEST_F(MailTransportTest, WhatIsNoAddressSendsNothing) {
    TMailServer plain("smtp", Temp.File("plain"));
    // Error is looked for as a part of the message with ": not sent" after it, so the short
    // entries match the end of a longer text that also names the address.
    struct {
        std::string From, To, Error;
    } refused[] = {
        {"", "b@example.com", "the message has no sender (FROM_ADDR)"},
        {"plant", "b@example.com", "the sender \"plant\" is not a mail address"},
        {"工場 <a@example.com>", "b@example.com", "the sender \"工場 <a@example.com>\" is not a mail address"},
        {"pl\"ant@example.com", "b@example.com", "is not a mail address"},
        // A CR would end the command on the wire and start another.
        {"a@example.com", "b@example.com\rRCPT TO:<evil@example.com>",
         "the recipient \"b@example.com\\x0DRCPT TO:<evil@example.com>\" is not a mail address"},
        {"a@example.com", "not an address", "the recipient \"not an address\" is not a mail address"},
        {"a@example.com", "op@", "is not a mail address"},
        {"a@example.com", "@example.com", "is not a mail address"},
        {"a@example.com", "op@exa mple.com", "is not a mail address"},
        {"a@example.com", "\"open@example.com", "is not a mail address"},
    };
    for (const auto &c : refused) {
        TSmtpRequest r = Request(plain.Port(), TSmtpSecurity::Plain);
        r.Auth = false;
        r.From = c.From;
        // The bad recipient stands behind a good one: a single bad address has to stop the whole
        // job, not just its own delivery.
        r.Recipients = {"ok@example.com", c.To};
        std::string error;
        EXPECT_FALSE(SendSmtp(r, {}, error)) << c.To;
        EXPECT_NE(error.find(c.Error + ": not sent"), std::string::npos) << error;
    }
    EXPECT_TRUE(plain.Messages().empty());
    // Forms that are addresses, however rare, go as they are.
    const std::vector<std::string> rare = {"\"john doe\"@example.com", "taro..@docomo.ne.jp", "op@[127.0.0.1]",
                                           "運転@example.jp"};
    TSmtpRequest r = Request(plain.Port(), TSmtpSecurity::Plain);
    r.Auth = false;
    r.Recipients = rare;
    std::string error;
    EXPECT_TRUE(SendSmtp(r, {}, error)) << error;
    std::vector<std::string> envelope = {"a@example.com"};
    envelope.insert(envelope.end(), rare.begin(), rare.end());
    // Being message 1, this also shows that none of the refused cases was stored before it.
    EXPECT_EQ(plain.Envelope(1), envelope);
}

TEST_F(MailTransportTest, NoRecipientsNothingSent) {
    TMailServer plain("smtp", Temp.File("plain"));
    TSmtpRequest r = Request(plain.Port(), TSmtpSecurity::Plain);
    r.Auth = false;
    r.Recipients.clear();
    std::string error;
    // The capture has to be closed by GetCapturedStdout(); the check between them is an EXPECT,
    // which does not leave the test halfway.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SendSmtp(r, {}, error));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no reply of the server is printed";
    EXPECT_NE(error.find("no recipient"), std::string::npos) << error;
    EXPECT_TRUE(plain.Messages().empty());
}

} // namespace
