// The send run against real servers on loopback: the exit code each outcome leaves, POP before
// SMTP, parameters, the masked protocol log and the files deleted after a send.
#include "mail/postman/PostmanRun.h"

#include "mail/common/Autodial.h"
#include "mail/common/MailAddress.h"
#include "mail/common/MimeMessage.h"
#include "mail/common/tests/MailTestServers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>

namespace {

class PostmanRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder;
        Certs = new TTestCertificates(Folder->Path());
    }
    static void TearDownTestSuite() {
        delete Certs;
        delete Folder;
    }
    void SetUp() override { setenv("SSL_CERT_FILE", Certs->Ca.c_str(), 1); }
    void TearDown() override {
        unsetenv("SSL_CERT_FILE");
        SetAutodial({});
    }

    TMailJob Job(int port, int sslType) {
        TMailJob job;
        job.FromAddr = "plant@example.com";
        job.SmtpServer = "localhost";
        job.SmtpPort = std::to_string(port);
        job.SslType = sslType;
        job.SmtpAuth = true;
        job.SmtpUser = "plant";
        job.SmtpPwd = "s3cret";
        job.To = {"運転課 <op@example.com>", "b@example.com   "};
        job.Bcc = {"hidden@example.com"};
        job.Subject = "警報 <%1>";
        job.Body = {"タンク <%1> は <%F> です"};
        job.SaveLog = true;
        job.LogPath = Temp.File("run.log");
        return job;
    }
    std::vector<std::string> TlsOptions(const char *mode) {
        return {mode, "--cert", Certs->Cert, "--key", Certs->Key, "--auth", "plant:s3cret"};
    }
    // Runs the job and answers the run's code, the log lines collected in Lines.
    int Run(TMailJob &job, bool commandLine = true) {
        TPostmanRun run(job);
        run.TimeoutMs = TimeoutMs;
        run.Clock = [] { return 46000.5; };
        run.Sleep = [this](int seconds) { Slept += seconds; };
        run.OnPaneLog = [this](const std::string &line) { Lines.push_back(line); };
        if (commandLine) {
            run.FbRunSend = true;
            run.HasParameters = true;
            run.FParNumList = {"/p1", "/pf"};
            run.FParTextList = {"Tank\r\nBcc: x@y", "High"};
        }
        run.RunByMode();
        return run.ExitCode;
    }

    TTempFolder Temp;
    int TimeoutMs = 30000;
    std::vector<std::string> Lines;
    int Slept = 0;
    static TTempFolder *Folder;
    static TTestCertificates *Certs;
};

TTempFolder *PostmanRunTest::Folder = nullptr;
TTestCertificates *PostmanRunTest::Certs = nullptr;

TEST_F(PostmanRunTest, SendsOverStartTlsAndImplicitTls) {
    for (auto [mode, type] : {std::pair{"--starttls", 1}, std::pair{"--implicit", 2}, std::pair{"--starttls", 4}}) {
        TMailServer server("smtp", Temp.File(std::string(mode + 2) + std::to_string(type)), TlsOptions(mode));
        TMailJob job = Job(server.Port(), type);
        job.CommLog = true;
        EXPECT_EQ(Run(job), peSent) << mode;
        ASSERT_EQ(server.Messages().size(), 1u);
        EXPECT_EQ(server.Envelope(1), (std::vector<std::string>{"plant@example.com", "op@example.com", "b@example.com",
                                                                "hidden@example.com"}));
        std::vector<std::string> mail = ParseStoredMail(server.Messages()[0]);
        EXPECT_EQ(mail[0], "subject=警報 TankBcc: x@y");
        EXPECT_EQ(mail[2], "to=op@example.com, b@example.com");
        EXPECT_EQ(mail[3], "bcc=None");
        EXPECT_EQ(mail[5], "text=text/plain;iso-2022-jp;タンク TankBcc: x@y は High です\\n");
    }
    std::string log = Temp.Read("run.log");
    EXPECT_NE(log.find("2025/12/09 12:00:00 Send Mail Success\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Send=AUTH LOGIN"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    EXPECT_EQ(log.find("czNjcmV0"), std::string::npos);
    EXPECT_TRUE(Lines.empty()) << "a command-line run logs nowhere but the file";
}

TEST_F(PostmanRunTest, FailuresHaveTheirOwnCode) {
    TMailServer tls("smtp", Temp.File("tls"), TlsOptions("--starttls"));
    TMailServer drop("drop", Temp.File("drop"));
    TMailJob refused = Job(tls.Port(), 1);
    refused.SmtpPwd = "wrong";
    EXPECT_EQ(Run(refused), peSendFailed);
    TMailJob dropped = Job(drop.Port(), 1);
    EXPECT_EQ(Run(dropped), peSendFailed);
    TMailJob badName = Job(tls.Port(), 1);
    badName.SmtpServer = "127.0.0.1"; // the certificate names localhost only
    EXPECT_EQ(Run(badName), peSendFailed);
    setenv("SSL_CERT_FILE", Certs->OtherCa.c_str(), 1);
    TMailJob untrusted = Job(tls.Port(), 1);
    EXPECT_EQ(Run(untrusted), peSendFailed);
    TMailJob badPort = Job(tls.Port(), 1);
    badPort.SmtpPort = "25x";
    EXPECT_EQ(Run(badPort), peSendFailed);
    EXPECT_TRUE(tls.Messages().empty());
}

TEST_F(PostmanRunTest, NothingSentIsNeverSuccess) {
    TMailServer stall("stall", Temp.File("stall"));
    TMailServer noAuth("smtp", Temp.File("noauth")); // offers no AUTH
    TimeoutMs = 1000;
    TMailJob stalled = Job(stall.Port(), 0);
    stalled.SmtpAuth = false;
    auto run = std::async(std::launch::async, [&] { return Run(stalled); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(run.get(), peSendFailed);
    std::string wire = stall.StallLogAfterClose();
    const std::string end = "DATA\n<end of data>\n<closed>\n";
    EXPECT_EQ(wire.substr(wire.size() - std::min(wire.size(), end.size())), end) << "no QUIT to a server that stopped";
    TMailServer atRecipient("stall", Temp.File("rcpt"), {"--stall-at", "RCPT"});
    TMailJob envelope = Job(atRecipient.Port(), 0);
    envelope.SmtpAuth = false;
    EXPECT_EQ(Run(envelope), peSendFailed);
    wire = atRecipient.StallLogAfterClose();
    EXPECT_EQ(wire.substr(wire.find("RCPT")), "RCPT TO:<op@example.com>\n<closed>\n") << "no QUIT at the envelope";
    TMailJob login = Job(noAuth.Port(), 0); // a login, plain on this machine
    EXPECT_EQ(Run(login), peSendFailed);
    EXPECT_NE(Temp.Read("run.log").find("offers no authentication (AUTH)"), std::string::npos);
    TMailJob nobody = Job(noAuth.Port(), 0);
    nobody.SmtpAuth = false;
    nobody.To = {"", "  "};
    nobody.Bcc.clear();
    EXPECT_EQ(Run(nobody), peSendFailed);
    EXPECT_NE(Temp.Read("run.log").find("no recipient"), std::string::npos);
    EXPECT_TRUE(noAuth.Messages().empty());
}

TEST_F(PostmanRunTest, PopBeforeSmtp) {
    TMailServer pop("pop3", Temp.File("pop"), {"--user", "pu", "--password", "pp"});
    TMailServer smtp("smtp", Temp.File("smtp"));
    TMailJob job = Job(smtp.Port(), 0);
    job.SmtpAuth = false;
    job.PopBeforSmtp = true;
    job.PopServer = "127.0.0.1";
    job.PopPort = std::to_string(pop.Port());
    job.PopUser = "pu";
    job.PopPwd = "pp";
    job.SleepAfterPop = 5;
    job.CommLog = true;
    EXPECT_EQ(Run(job), peSent);
    EXPECT_EQ(Slept, 5);
    EXPECT_EQ(smtp.Messages().size(), 1u);
    std::string log = Temp.Read("run.log");
    EXPECT_NE(log.find("Pop3 Success\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Sleep 5sec\r\n"), std::string::npos);
    EXPECT_NE(log.find("Send=PASS ****"), std::string::npos);
    EXPECT_EQ(log.find("PASS pp"), std::string::npos);
    job.PopPwd = "wrong";
    EXPECT_EQ(Run(job), pePopFailed);
    EXPECT_EQ(smtp.Messages().size(), 1u) << "no send after a refused POP log-in";
    job.PopPort = "11o";
    EXPECT_EQ(Run(job), pePopFailed);
}

TEST_F(PostmanRunTest, DialUpAndHangUp) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    int hangups = 0;
    bool dialOk = true;
    SetAutodial({[&] { return dialOk; }, [&] { ++hangups; }});
    TMailJob job = Job(smtp.Port(), 0);
    job.SmtpAuth = false;
    job.UseDialup = true;
    EXPECT_EQ(Run(job), peSent) << "the closing hang-up keeps the send's code";
    EXPECT_EQ(hangups, 1);
    job.SmtpPort = std::to_string(FreeLoopbackPort());
    EXPECT_EQ(Run(job), peSendFailed);
    dialOk = false;
    EXPECT_EQ(Run(job), peDialFailed);
    EXPECT_EQ(hangups, 3);
    job.ExeKind = ekHangupOnly;
    EXPECT_EQ(Run(job), peHungUp);
    job.ExeKind = ekDialupOnly;
    EXPECT_EQ(Run(job), peDialFailed);
    dialOk = true;
    EXPECT_EQ(Run(job), peDialed);
    std::string log = Temp.Read("run.log");
    EXPECT_NE(log.find("Try Dialup\r\n"), std::string::npos);
    EXPECT_NE(log.find("HangUp\r\n"), std::string::npos);
}

TEST_F(PostmanRunTest, AttachmentsAndDeletion) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    Temp.Write("report.JPG", std::string("\xFF\xD8\xFF\x00jpeg", 8));
    Temp.Write("data.csv", "a,b\r\n");
    Temp.Write("include.txt", "追記1\r\n追記2\r\n");
    TMailJob job = Job(smtp.Port(), 0);
    job.SmtpAuth = false;
    job.AttachPaths = {Temp.File("report.JPG"), Temp.File("missing.png"), Temp.File("data.csv")};
    job.IncludePaths = {Temp.File("include.txt"), ""};
    job.DeleteAttachFile = true;
    job.DeleteIncludeFile = true;
    const std::string jpgHash = Sha256OfFile(Temp.File("report.JPG"));
    EXPECT_EQ(Run(job, false), peSentWithout) << "sent, without the file that is missing";
    std::vector<std::string> mail = ParseStoredMail(smtp.Messages()[0]);
    ASSERT_EQ(mail.size(), 8u);
    EXPECT_EQ(mail[0], "subject=警報 <%1>") << "no parameters outside a command-line run";
    EXPECT_EQ(mail[5], "text=text/plain;iso-2022-jp;タンク <%1> は <%F> です\\n追記1\\n追記2");
    EXPECT_EQ(mail[6], "attachment=image/jpeg;report.JPG;" + jpgHash);
    EXPECT_EQ(mail[7].substr(0, 44), "attachment=application/octet-stream;data.csv");
    EXPECT_FALSE(std::filesystem::exists(Temp.File("report.JPG")));
    EXPECT_FALSE(std::filesystem::exists(Temp.File("include.txt")));
    EXPECT_NE(Temp.Read("run.log").find("Attachment File Not Found=" + Temp.File("missing.png")), std::string::npos);
    EXPECT_FALSE(Lines.empty()) << "a window run logs to the pane";
}

TEST_F(PostmanRunTest, AttachmentsArriveUnderTheirNamesByteForByte) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    std::filesystem::create_directories(Temp.File("files"));
    struct {
        const char *Name;
        size_t Size;
    } cases[] = {{"q\"uote.txt", 3},       {"back\\slash.csv", 1},  {"=?utf-8?B?aGk=?=.bin", 5},
                 {"with  blanks .bin", 0}, {"base64 line.bin", 57}, {"one more.bin", 58}};
    std::vector<std::string> expected;
    TMailJob job = Job(smtp.Port(), 0);
    job.SmtpAuth = false;
    for (const auto &c : cases) {
        std::string bytes;
        for (size_t i = 0; i < c.Size; ++i)
            bytes += static_cast<char>(i * 37 % 256);
        const std::string path = "files/" + std::string(c.Name);
        Temp.Write(path, bytes);
        job.AttachPaths.push_back(Temp.File(path));
        expected.push_back("attachment=" + ContentTypeOfFile(c.Name) + ";" + c.Name + ";" +
                           Sha256OfFile(Temp.File(path)));
    }
    ASSERT_EQ(Run(job), peSent);
    std::vector<std::string> mail = ParseStoredMail(smtp.Messages()[0]);
    ASSERT_EQ(mail.size(), 6u + expected.size());
    EXPECT_EQ(std::vector<std::string>(mail.begin() + 6, mail.end()), expected);
}

TEST_F(PostmanRunTest, AnAttachmentThatCannotBeReadSendsNothing) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    TMailJob job = Job(smtp.Port(), 0);
    job.SmtpAuth = false;
    job.AttachPaths = {"/proc/self/mem"}; // a file whose reading fails (at address 0)
    EXPECT_EQ(Run(job), peSendFailed);
    EXPECT_TRUE(smtp.Messages().empty());
    EXPECT_NE(Temp.Read("run.log").find("\"/proc/self/mem\": cannot be read"), std::string::npos)
        << Temp.Read("run.log");
}

TEST_F(PostmanRunTest, EveryRefusalIsAFailedSendThatSaysWhy) {
    struct {
        const char *Kind, *Refuse, *Said;
    } cases[] = {
        {"smtp", "helo=421", "\"421 refused by the test\" to \"HELO "},
        {"smtp", "mail=451", "\"451 refused by the test\" to \"MAIL FROM:<plant@example.com>\""},
        {"smtp", "rcpt:b@example.com=550", "\"550 refused by the test\" to \"RCPT TO:<b@example.com>\""},
        {"smtp", "rcpt:hidden@example.com=550", "\"550 refused by the test\" to \"RCPT TO:<hidden@example.com>\""},
        {"smtp", "rcpt=550", "\"550 refused by the test\" to \"RCPT TO:<op@example.com>\""},
        {"smtp", "data=554", "\"554 refused by the test\" to \"DATA\""},
        {"smtp", "end=452", "\"452 refused by the test\" to the message"},
        {"smtp", "end=554", "\"554 refused by the test\" to the message"},
        {"cut", nullptr, nullptr},  // the connection closed inside the message
        {"mute", nullptr, nullptr}, // not even a greeting
    };
    TimeoutMs = 1000;
    int n = 0;
    for (const auto &c : cases) {
        const std::string name = c.Refuse ? c.Refuse : c.Kind;
        TMailServer server(c.Kind, Temp.File("server" + std::to_string(++n)),
                           c.Refuse ? std::vector<std::string>{"--refuse", c.Refuse} : std::vector<std::string>{});
        TMailJob job = Job(server.Port(), 0);
        job.SmtpAuth = false;
        job.LogPath = Temp.File(std::to_string(n) + ".log");
        EXPECT_EQ(Run(job), peSendFailed) << name;
        EXPECT_TRUE(server.Messages().empty()) << name;
        const std::string log = Temp.Read(std::to_string(n) + ".log");
        EXPECT_EQ(log.find("Send Mail Success"), std::string::npos) << name;
        if (c.Said) {
            EXPECT_NE(log.find("(the server answered " + std::string(c.Said)), std::string::npos) << log;
        }
    }
    TMailServer pop("pop3", Temp.File("pop"), {"--user", "pu", "--password", "pp"});
    TMailJob job = Job(FreeLoopbackPort(), 0);
    job.PopBeforSmtp = true;
    job.PopServer = "127.0.0.1";
    job.PopPort = std::to_string(pop.Port());
    job.PopUser = "pu";
    job.PopPwd = "wrong";
    job.LogPath = Temp.File("pop.log");
    EXPECT_EQ(Run(job), pePopFailed);
    EXPECT_NE(Temp.Read("pop.log").find("(the server answered \"-ERR login refused\" to \"PASS ****\")"),
              std::string::npos)
        << Temp.Read("pop.log");
}

TEST_F(PostmanRunTest, ADeletionNeverFollowsAFailedSend) {
    Temp.Write("keep.txt", "x");
    TMailJob job = Job(FreeLoopbackPort(), 0);
    job.SmtpAuth = false;
    job.AttachPaths = {Temp.File("keep.txt")};
    job.DeleteAttachFile = true;
    EXPECT_EQ(Run(job), peSendFailed);
    EXPECT_TRUE(std::filesystem::exists(Temp.File("keep.txt")));
}

// The text part as parse_mail.py prints it, without the line end a 7bit part closes with.
std::string ArrivedText(const std::string &field) {
    const std::string end = "\\n";
    return field.size() >= end.size() && field.compare(field.size() - end.size(), end.size(), end) == 0
               ? field.substr(0, field.size() - end.size())
               : field;
}

// True when the stored message keeps SMTP's rules on lines: each CR and LF in a CR LF pair, no
// line longer than 998 bytes.
bool FitsSmtpLines(const std::string &bytes) {
    size_t line = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if ((bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) ||
            (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')))
            return false;
        line = bytes[i] == '\n' ? 0 : bytes[i] == '\r' ? line : line + 1;
        if (line > 998)
            return false;
    }
    return true;
}

TEST_F(PostmanRunTest, WhatArrivesIsWhatTheJobAsked) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    const std::string nul("a\0b", 3);
    struct {
        std::string Subject;
        std::vector<std::string> Body;
        std::string SubjectRead, BodyRead;
    } cases[] = {
        // Longer than a line of SMTP may be, with "Subject: " in front or alone.
        {std::string(998, 'A'),
         {std::string(5000, 'B'), std::string(999, 'C')},
         std::string(998, 'A'),
         std::string(5000, 'B') + "\\n" + std::string(999, 'C')},
        // A lone CR ends a body line; in the subject it never opens the headers.
        {"a\rb", {"x\ry", "z"}, "a\rb", "x\\ny\\nz"},
        {"=?utf-8?B?aGk=?=", {"=?utf-8?B?aGk=?="}, "=?utf-8?B?aGk=?=", "=?utf-8?B?aGk=?="},
        {"  two leading blanks", {"  indented"}, "  two leading blanks", "  indented"},
        {".", {".", "..", ".x", "end ."}, ".", ".\\n..\\n.x\\nend ."},
        {"nul", {nul}, "nul", nul},
    };
    size_t n = 0;
    for (const auto &c : cases) {
        TMailJob job = Job(smtp.Port(), 0);
        job.SmtpAuth = false;
        job.Subject = c.Subject;
        job.Body = c.Body;
        ASSERT_EQ(Run(job, false), peSent) << c.SubjectRead << "\n" << Temp.Read("run.log");
        ASSERT_EQ(smtp.Messages().size(), ++n);
        std::vector<std::string> mail = ParseStoredMail(smtp.Messages().back());
        ASSERT_EQ(mail.size(), 6u) << c.SubjectRead;
        EXPECT_EQ(mail[0], "subject=" + c.SubjectRead);
        EXPECT_EQ(mail[2], "to=op@example.com, b@example.com") << c.SubjectRead;
        EXPECT_EQ(ArrivedText(mail[5]), "text=text/plain;iso-2022-jp;" + c.BodyRead) << c.SubjectRead;
        std::string bytes = Temp.Read("smtp/msg-" + std::to_string(n) + ".eml");
        EXPECT_TRUE(FitsSmtpLines(bytes)) << c.SubjectRead;
    }
}

// Many recipients with Japanese names, a long Japanese subject and an attachment with a Japanese
// name arrive as the job gave them; one refused recipient among them sends nothing.
TEST_F(PostmanRunTest, ManyRecipientsAJapaneseSubjectAndAttachmentNameArriveWhole) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    TMailJob job = Job(smtp.Port(), 0);
    job.SmtpAuth = false;
    job.To.clear();
    std::string to;
    for (int n = 1; n <= 300; ++n) {
        const std::string address = "op" + std::to_string(n) + "@example.com";
        job.To.push_back("運転課 第" + std::to_string(n) + "班 <" + address + ">");
        to += (n > 1 ? ", " : "") + address;
    }
    std::string subject;
    for (int n = 0; n < 12; ++n)
        subject += "浄水場の液位警報ｶﾅ";
    job.Subject = subject;
    std::string bytes;
    for (unsigned i = 0; i < 1u << 20; ++i)
        bytes += static_cast<char>((i * 7919u) >> 3);
    Temp.Write("日報_2026年1月.csv", bytes);
    job.AttachPaths = {Temp.File("日報_2026年1月.csv")};
    ASSERT_EQ(Run(job, false), peSent) << Temp.Read("run.log");
    ASSERT_EQ(smtp.Messages().size(), 1u);
    std::vector<std::string> mail = ParseStoredMail(smtp.Messages()[0]);
    ASSERT_EQ(mail.size(), 7u);
    std::string wide;
    for (int n = 0; n < 12; ++n)
        wide += "浄水場の液位警報カナ";
    EXPECT_EQ(mail[0], "subject=" + wide);
    EXPECT_EQ(mail[2], "to=" + to);
    EXPECT_EQ(mail[6], "attachment=application/octet-stream;日報_2026年1月.csv;" +
                           Sha256OfFile(Temp.File("日報_2026年1月.csv")));
    EXPECT_EQ(smtp.Envelope(1).size(), 302u);
    EXPECT_EQ(smtp.Envelope(1).back(), "hidden@example.com");

    TMailServer refusing("smtp", Temp.File("refusing"), {"--refuse", "rcpt:op150@example.com=550"});
    job.SmtpPort = std::to_string(refusing.Port());
    EXPECT_EQ(Run(job, false), peSendFailed);
    EXPECT_TRUE(refusing.Messages().empty());
}

TEST(PostmanRunRules, ParametersAndAddresses) {
    TMailJob job;
    TPostmanRun run(job);
    EXPECT_EQ(run.ApplyParameters("x<%1>y"), "x<%1>y");
    run.HasParameters = true;
    run.FParNumList = {"/p1", "/pf", "/px", "/p10", "/p2"};
    run.FParTextList = {"A<%2>", "F", "X", "Z", "B"};
    EXPECT_EQ(run.ApplyParameters("x<%1>y<%F>z<%x>"), "xABy"
                                                      "Fz<%x>");
    run.FParNumList.pop_back();
    EXPECT_EQ(run.ApplyParameters("<%1>"), "<%1>") << "names and values differ in number";
    // Only names of exactly three characters count: /p10 and /p1x never stand for <%1>.
    run.FParNumList = {"/p10", "/p1x", "/p", "/p1"};
    run.FParTextList = {"Z", "Y", "W", "A"};
    EXPECT_EQ(run.ApplyParameters("<%1><%0>"), "A<%0>");
    EXPECT_EQ(ExtractAddress("運転課 <op@example.com>  "), "op@example.com");
    EXPECT_EQ(ExtractAddress("  b@example.com   "), "b@example.com");
    EXPECT_EQ(ExtractAddress("<a<b>"), "b");
}

} // namespace
