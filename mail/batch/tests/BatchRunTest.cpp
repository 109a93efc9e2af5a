// The batch mailer's run against real servers on loopback, and the program's command line.
#include "mail/batch/BatchRun.h"

#include "mail/common/Autodial.h"
#include "mail/common/JisCode.h"
#include "mail/common/tests/MailTestServers.h"
#include "platform/system/Process.h"
#include "shared/services/secrets/PasswordProtection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <future>

namespace {

// Drives a batch run two ways: in this process, through TBatchRun with a fixed clock and no real
// pauses, and as the built program, whose exit code and stderr are read back. A test points a job
// at a mail server on loopback, then compares the returned status with what the server stored and
// what the log says. Jobs, logs, settings and server folders lie in the test's temporary folder.
// The dialler belongs to the whole process, so it is put back after a test.
class BatchRunTest : public ::testing::Test {
protected:
    // Empty functions make SetAutodial put its defaults back. Statuses installs a lambda that
    // refers to a local variable, and that reference must not outlive the test.
    void TearDown() override { SetAutodial({}); }

    // The To lines hold blanks around an address and an empty line, so three lines must give two
    // recipients. Subject and body mix half-width kana with placeholders, to show where widening
    // and substitution apply.
    TMailJob Job(int smtpPort) {
        TMailJob job;
        job.FromAddr = "plant@example.com";
        job.SmtpServer = "127.0.0.1";
        job.SmtpPort = std::to_string(smtpPort);
        job.To = {"  op@example.com ", "", "b@example.com"};
        job.Bcc = {"hidden@example.com"};
        job.Subject = "ｹｲﾎｳ <%1>";
        job.Body = {"ﾀﾝｸ <%1> のﾚﾍﾞﾙ ABC 123", "<%2>"};
        job.SaveLog = true;
        job.LogPath = Temp.File("batch.log");
        return job;
    }
    // Switches and values pair up by position, as main builds them from the words after the job
    // path. The job goes in by reference because a run may change it: deleted files leave its path
    // lists.
    int Run(TMailJob &job, std::vector<std::string> switches = {"/p1", "/p2"},
            std::vector<std::string> values = {"Tank", "10:00"}) {
        TBatchRun run(job);
        run.TimeoutMs = TimeoutMs;
        // A day count with the time as its fraction: day 46000 is 2025-12-09 and .5 is noon, the
        // time the log check expects.
        run.Clock = [] { return 46000.5; };
        run.Sleep = [](int) {};
        run.HasParameters = true;
        run.FParNumList = std::move(switches);
        run.FParTextList = std::move(values);
        run.RunByMode();
        return run.ExitCode;
    }
    // The program's exit code; one that opened its window instead is stopped and answers -1.
    // With errors given, what it said on stderr lands there.
    int RunProgram(const std::vector<std::string> &args, std::string *errors = nullptr) {
        TProcess process;
        std::vector<std::string> argv{std::string(KV_BIN_DIR) + "/KvBatchMailer"};
        // sh takes the program path as $0 and its arguments as $@, so they pass through unsplit
        // while stderr goes to the file. exec replaces the shell, so the exit code and a later
        // Kill concern the program itself.
        if (errors)
            argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"" + Temp.File("errors.txt") + "\""});
        argv.insert(argv.end(), args.begin(), args.end());
        TProcessOptions options;
        // Settings and registry go to the temporary folder instead of the user's own, and Qt's
        // offscreen platform lets a window open without a display.
        options.Environment = {{"XDG_CONFIG_HOME", Temp.File("config")},
                               {"KORVANE_REGISTRY_DIR", Temp.File("registry")},
                               {"QT_QPA_PLATFORM", "offscreen"}};
        EXPECT_TRUE(process.Start(argv, options)) << process.LastError();
        if (!process.Wait(60000)) {
            process.Kill();
            process.Wait();
            return -1;
        }
        if (errors)
            *errors = Temp.Read("errors.txt");
        return process.ExitCode();
    }
    std::string WriteJob(const std::string &name, const TMailJob &job) {
        // The key lies under the folder that RunProgram passes on as XDG_CONFIG_HOME, which keeps
        // the job's passwords and the started program on the same settings.
        TPasswordProtector protector(Temp.File("config/korvane/settings.key"));
        Temp.Write(name, WriteMailJob(job, protector, TMailJobFormat::Batch));
        return Temp.File(name);
    }

    TTempFolder Temp;
    // Run copies this into the run, so a test that meets a silent server lowers it first.
    // googletest builds a new fixture for each test, so the change does not carry over.
    int TimeoutMs = 30000;
};

TEST_F(BatchRunTest, SendsWithKanaWidenedAndTheBodySubstituted) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    TMailJob job = Job(smtp.Port());
    job.CommLog = true;
    Temp.Write("more.txt", "ﾀﾝｸ <%1>\r\n");
    job.IncludePaths = {Temp.File("more.txt")};
    EXPECT_EQ(Run(job), bsSent);
    ASSERT_EQ(smtp.Messages().size(), 1u);
    // The sender comes first, then the trimmed To addresses, then Bcc. The hidden address belongs
    // here but must be absent from the To header checked below.
    EXPECT_EQ(smtp.Envelope(1),
              (std::vector<std::string>{"plant@example.com", "op@example.com", "b@example.com", "hidden@example.com"}));
    std::vector<std::string> mail = ParseStoredMail(smtp.Messages()[0]);
    EXPECT_EQ(mail[0], "subject=ケイホウ <%1>") << "the subject is widened, never substituted";
    EXPECT_EQ(mail[2], "to=op@example.com, b@example.com");
    // A body text file is widened and never substituted.
    EXPECT_EQ(mail[5], "text=text/plain;iso-2022-jp;タンク Tank のレベル ABC 123\\n10:00\\nタンク <%1>\\n");
    std::string log = Temp.Read("batch.log");
    EXPECT_NE(log.find("2025/12/09 12:00:00:Send Mail Success\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SmtpSend>>MAIL FROM:<plant@example.com><<SmtpSendEnd"), std::string::npos) << log;
    EXPECT_NE(log.find("SmtpRecv>>250 OK<<SmtpSendRecv"), std::string::npos) << log;
}

// A recipient line with a display name, as the documents write one, goes to its address: the
// same reading as the mail program's.
TEST_F(BatchRunTest, ARecipientLineWithADisplayNameGoesToItsAddress) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    TMailJob job = Job(smtp.Port());
    job.To = {"運転課 <operator@localhost>", " b@example.com "};
    job.Bcc = {"監視 <hidden@example.com>  "};
    EXPECT_EQ(Run(job), bsSent) << Temp.Read("batch.log");
    ASSERT_EQ(smtp.Messages().size(), 1u);
    EXPECT_EQ(smtp.Envelope(1), (std::vector<std::string>{"plant@example.com", "operator@localhost", "b@example.com",
                                                          "hidden@example.com"}));
    EXPECT_EQ(ParseStoredMail(smtp.Messages()[0])[2], "to=operator@localhost, b@example.com");
}

// One job goes through the statuses in turn, and later steps build on the settings left by earlier
// ones, so the steps cannot be reordered freely.
TEST_F(BatchRunTest, Statuses) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    TMailServer pop("pop3", Temp.File("pop"), {"--user", "pu", "--password", "pp"});
    TMailJob job = Job(smtp.Port());
    job.PopBeforSmtp = true;
    job.PopServer = "127.0.0.1";
    job.PopPort = std::to_string(pop.Port());
    job.PopUser = "pu";
    job.PopPwd = "wrong";
    job.CommLog = true;
    EXPECT_EQ(Run(job), bsPopFailed);
    EXPECT_TRUE(smtp.Messages().empty());
    std::string log = Temp.Read("batch.log");
    EXPECT_NE(log.find("Pop3 Authorization Error \r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("PopSend>>PASS ****<<PopSendEnd"), std::string::npos) << log;
    EXPECT_EQ(log.find("wrong"), std::string::npos);
    job.PopPwd = "pp";
    EXPECT_EQ(Run(job), bsSent);
    job.PopBeforSmtp = false;
    // A lone blank trims to nothing, so no To recipient is left, and the Bcc address does not make
    // up for it.
    job.To = {" "};
    EXPECT_EQ(Run(job), bsSendFailed);
    EXPECT_NE(Temp.Read("batch.log").find("the message has no To recipients"), std::string::npos);
    job.To = {"a@b"};
    // A missing body text file stops the send, unlike a missing attachment, which
    // ParametersAndDeletion expects to end in bsSentWithout.
    job.IncludePaths = {Temp.File("missing.txt")};
    EXPECT_EQ(Run(job), bsSendFailed) << "a missing body text file fails the send";
    job.IncludePaths.clear();
    job.SmtpPort = std::to_string(FreeLoopbackPort());
    EXPECT_EQ(Run(job), bsSendFailed);
    bool connected = true;
    SetAutodial({[&] { return connected; }, [] {}});
    job.UseDialup = true;
    EXPECT_EQ(Run(job), bsSendFailed) << "the hang-up keeps the send's status";
    connected = false;
    EXPECT_EQ(Run(job), bsDialFailed);
    // The dialler still answers false here, yet the result is bsHungUp: a job that just hangs up
    // does not depend on dialling.
    job.ExeKind = ekHangupOnly;
    EXPECT_EQ(Run(job), bsHungUp);
}

// A refused recipient, a refused message, a server that drops the connection or never answers:
// a failed send that says why, never logged as sent.
TEST_F(BatchRunTest, EveryRefusalOrSilentServerIsAFailedSend) {
    // Refuse is a rule for the ordinary server; where it is null, Kind itself names the
    // misbehaving one. The envelope order is op, b, hidden, so in the first two cases op has been
    // accepted already and the send must still fail as a whole.
    struct {
        const char *Kind, *Refuse;
    } cases[] = {{"smtp", "rcpt:b@example.com=550"},
                 {"smtp", "rcpt:hidden@example.com=550"},
                 {"smtp", "end=554"},
                 {"drop", nullptr},
                 {"cut", nullptr},
                 {"mute", nullptr}};
    TimeoutMs = 1000;
    int n = 0;
    for (const auto &c : cases) {
        const std::string name = c.Refuse ? c.Refuse : c.Kind;
        TMailServer server(c.Kind, Temp.File("server" + std::to_string(++n)),
                           c.Refuse ? std::vector<std::string>{"--refuse", c.Refuse} : std::vector<std::string>{});
        TMailJob job = Job(server.Port());
        // A log per case keeps the lines of one case out of the checks on another.
        job.LogPath = Temp.File(std::to_string(n) + ".log");
        EXPECT_EQ(Run(job), bsSendFailed) << name;
        EXPECT_TRUE(server.Messages().empty()) << name;
        const std::string log = Temp.Read(std::to_string(n) + ".log");
        EXPECT_EQ(log.find("Send Mail Success"), std::string::npos) << name << "\n" << log;
        if (c.Refuse) {
            EXPECT_NE(log.find("refused by the test"), std::string::npos) << name << "\n" << log;
        }
    }
}

TEST_F(BatchRunTest, ParametersAndDeletion) {
    TMailJob job;
    TBatchRun run(job);
    run.HasParameters = true;
    // Pairs are applied in order, each to the whole text. /p1 turns "<%1>|<%2>" into "<%2>|<%2>",
    // and /p2 then fills both with 10:00. /pa is no known switch, so <%A> stays, and the second
    // /p1 finds no <%1> left.
    run.FParNumList = {"/p1", "/p2", "/pa", "/p1"};
    run.FParTextList = {"<%2>", "10:00", "x", "again"};
    EXPECT_EQ(run.ApplyParameters("<%1>|<%2>|<%A>"), "10:00|10:00|<%A>");
    // In the other order /p2 finds nothing to fill, and the <%2> that /p1 brings in afterwards
    // stays.
    run.FParNumList = {"/p2", "/p1"};
    run.FParTextList = {"10:00", "<%2>"};
    EXPECT_EQ(run.ApplyParameters("<%1>"), "<%2>");
    // Now /p1 has no value at its position, so its placeholder stays rather than being replaced by
    // nothing.
    run.FParTextList.pop_back();
    EXPECT_EQ(run.ApplyParameters("<%1>"), "<%1>");
    // The last placeholder the batch mailer knows, and the first it does not.
    run.FParNumList = {"/p9", "/pa"};
    run.FParTextList = {"nine", "ten"};
    EXPECT_EQ(run.ApplyParameters("<%9>|<%a>"), "nine|<%a>");
    EXPECT_EQ(ToFullKana("ｶﾞｷﾞ ﾊﾟ ｳﾞ A1!"), "ガギ パ ウ゛ A1!");

    TMailServer smtp("smtp", Temp.File("smtp"));
    Temp.Write("a.txt", "本文の続き\r\n");
    Temp.Write("b.png", "png");
    TMailJob send = Job(smtp.Port());
    send.IncludePaths = {Temp.File("a.txt")};
    send.AttachPaths = {Temp.File("b.png"), Temp.File("missing.png")};
    send.DeleteIncludeFile = send.DeleteAttachFile = true;
    // A folder exists but cannot be attached as a file. It must be reported together with the
    // missing one and must survive the deletion.
    std::filesystem::create_directory(Temp.File("folder.png"));
    send.AttachPaths.push_back(Temp.File("folder.png"));
    // Sent, and said to have gone without what was not there.
    EXPECT_EQ(Run(send), bsSentWithout);
    EXPECT_NE(Temp.Read("batch.log")
                  .find("Sent Without \"" + Temp.File("missing.png") + "\", \"" + Temp.File("folder.png") +
                        "\": missing or not a readable file\r\n"),
              std::string::npos)
        << Temp.Read("batch.log");
    EXPECT_EQ(ParseStoredMail(smtp.Messages()[0]).size(), 7u) << "the one attachment that is there";
    EXPECT_TRUE(std::filesystem::is_directory(Temp.File("folder.png"))) << "what was not sent is not deleted";
    // This takes off the folder's line, which must still be last. Had the run removed the lines of
    // unsent files, missing.png would not be left for the check on AttachPaths.
    send.AttachPaths.pop_back();
    EXPECT_TRUE(send.IncludePaths.empty());
    EXPECT_EQ(send.AttachPaths, std::vector<std::string>{Temp.File("missing.png")});
    EXPECT_FALSE(std::filesystem::exists(Temp.File("b.png")));
}

TEST_F(BatchRunTest, TheProgramsExitCodes) {
    TMailServer smtp("smtp", Temp.File("smtp"));
    TMailServer pop("pop3", Temp.File("pop"), {"--user", "pu", "--password", "pp"});
    std::string path = WriteJob("Tank.KIM", Job(smtp.Port()));
    EXPECT_EQ(RunProgram({"/r", path, "/p1", "Tank"}), 180);
    ASSERT_EQ(smtp.Messages().size(), 1u);
    EXPECT_EQ(ParseStoredMail(smtp.Messages()[0])[5],
              "text=text/plain;iso-2022-jp;タンク Tank のレベル ABC 123\\n<%2>\\n");
    // Switches are matched without regard to case, while the path is used as typed.
    EXPECT_EQ(RunProgram({"/R", path, "/P1", "Tank"}), 180);
    TMailJob badPop = Job(smtp.Port());
    badPop.PopBeforSmtp = true;
    badPop.PopServer = "127.0.0.1";
    badPop.PopPort = std::to_string(pop.Port());
    badPop.PopUser = "pu";
    badPop.PopPwd = "bad";
    EXPECT_EQ(RunProgram({"/r", WriteJob("BadPop.KIM", badPop)}), 150);
    // A trailing blank is the one difference from the first line of Damaged.KIM below, and it is
    // enough for the file not to count as a job.
    Temp.Write("Other.KIM", "KvBATCHMAIL 100 \r\n");
    EXPECT_EQ(RunProgram({"/r", Temp.File("Other.KIM")}), 1) << "not a job";
    EXPECT_EQ(RunProgram({"/r", Temp.File("Missing.KIM")}), 1) << "no window waits for a user";
    Temp.Write("Damaged.KIM", "KvBATCHMAIL 100\r\nSLEEPAFTERPOP\r\n1\r\nfive\r\n");
    EXPECT_EQ(RunProgram({"/r", Temp.File("Damaged.KIM")}), 1);
    std::filesystem::create_directory(Temp.File("Folder.KIM"));
    EXPECT_EQ(RunProgram({"/r", Temp.File("Folder.KIM")}), 1) << "a job that cannot be read";
    // A job cut short inside a block is never sent in part.
    const std::string whole = Temp.Read("Tank.KIM");
    // The cut falls three bytes after the key's line, inside its block. What is left may still
    // read as a job, which is why main looks for a cut block before it sends.
    for (const char *key : {"TO\r\n", "BODY\r\n", "SMTP_PWD\r\n"}) {
        Temp.Write("Cut.KIM", whole.substr(0, whole.find(key) + std::strlen(key) + 3));
        EXPECT_EQ(RunProgram({"/r", Temp.File("Cut.KIM")}), 1) << key;
    }
    // A command line it does not take is a usage error, never a window waiting for a user nor a
    // mail sent as if it had been asked.
    for (std::vector<std::string> words : std::vector<std::vector<std::string>>{{"/x"},
                                                                                {"/rr", path},
                                                                                {"/r"},
                                                                                {"--verbose"},
                                                                                {path, "/p1", "x"},
                                                                                {"/r", path, "/zz"},
                                                                                {"/r", path, "--nosuch"},
                                                                                {"/r", path, "/p1"},
                                                                                {"/r", path, "/p1", "T", "/pa", "x"}})
        EXPECT_EQ(RunProgram(words), 2) << words[0] << " " << words.back();
    // The two runs that ended in 180 account for both messages; the failed log-in, the cut jobs
    // and the refused command lines added none.
    EXPECT_EQ(smtp.Messages().size(), 2u);
    EXPECT_EQ(RunProgram({path, "--snapshot", Temp.File("window.png")}), 0) << "an absolute path is no switch";
    // The free function is called here because the fixture's own sets an offscreen platform. All
    // three variables are removed so that Qt has no display to use.
    EXPECT_EQ(::RunProgram({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                            std::string(KV_BIN_DIR) + "/KvBatchMailer"}),
              1)
        << "no display";
    std::string output;
    EXPECT_EQ(::RunProgram({std::string(KV_BIN_DIR) + "/KvBatchMailer", "--help"}, &output), 0);
    EXPECT_EQ(output.rfind("usage: KvBatchMailer", 0), 0u);
}

TEST_F(BatchRunTest, AStalledServerOrASkippedLoginIsAFailedSend) {
    TMailServer stall("stall", Temp.File("stall"));
    TMailServer noAuth("smtp", Temp.File("noauth")); // offers no AUTH
    TimeoutMs = 1000;
    TMailJob stalled = Job(stall.Port());
    // The run goes on another thread so that the test can stop waiting after 60 seconds and report
    // a run that ignores its timeout.
    auto run = std::async(std::launch::async, [&] { return Run(stalled); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(run.get(), bsSendFailed);
    std::string wire = stall.StallLogAfterClose();
    const std::string end = "DATA\n<end of data>\n<closed>\n";
    // Taking the smaller size keeps substr in range when the log is shorter than the expected end;
    // the comparison then fails instead of throwing.
    EXPECT_EQ(wire.substr(wire.size() - std::min(wire.size(), end.size())), end) << "no QUIT to a server that stopped";
    TMailServer atRecipient("stall", Temp.File("rcpt"), {"--stall-at", "RCPT"});
    TMailJob envelope = Job(atRecipient.Port());
    EXPECT_EQ(Run(envelope), bsSendFailed);
    wire = atRecipient.StallLogAfterClose();
    // If the run did not get as far as RCPT, find gives npos and substr throws, so the test cannot
    // pass by accident.
    EXPECT_EQ(wire.substr(wire.find("RCPT")).find("QUIT"), std::string::npos) << "no QUIT at the envelope: " << wire;
    EXPECT_EQ(wire.substr(wire.size() - std::min<size_t>(wire.size(), 9)), "<closed>\n") << wire;
    TMailJob login = Job(noAuth.Port());
    login.SmtpAuth = true;
    login.SmtpUser = "plant";
    login.SmtpPwd = "s3cret";
    EXPECT_EQ(Run(login), bsSendFailed);
    EXPECT_TRUE(noAuth.Messages().empty());
    EXPECT_NE(Temp.Read("batch.log").find("offers no authentication (AUTH)"), std::string::npos);
}

TEST_F(BatchRunTest, ALoginToThisMachineTakesTheStartTlsItsServerOffers) {
    TTestCertificates certs(Temp.Path());
    // AUTH is offered only after STARTTLS.
    TMailServer tls("smtp", Temp.File("tls"),
                    {"--starttls", "--cert", certs.Cert, "--key", certs.Key, "--auth", "plant:s3cret"});
    // SSL_CERT_FILE names the authorities OpenSSL trusts by default, so the test's own is
    // accepted. It holds for the whole process and is therefore removed right after the run.
    setenv("SSL_CERT_FILE", certs.Ca.c_str(), 1);
    TMailJob job = Job(tls.Port());
    job.SmtpServer = "localhost";
    job.SmtpAuth = true;
    job.SmtpUser = "plant";
    job.SmtpPwd = "s3cret";
    job.CommLog = true;
    EXPECT_EQ(Run(job), bsSent) << Temp.Read("batch.log");
    unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(tls.Messages().size(), 1u);
    const std::string log = Temp.Read("batch.log");
    EXPECT_NE(log.find("SmtpSend>>STARTTLS<<SmtpSendEnd"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
}

} // namespace

// The window's picture of a job that cannot be opened would show the empty fields as if they were
// the job: the run says why on stderr, writes no picture and ends with 1.
TEST_F(BatchRunTest, ASnapshotOfAJobThatCannotBeOpenedFails) {
    // WriteJob answers the full path and Temp.Read takes a name inside the folder, hence
    // filename(). No server is needed at port 25: opening a job in the window sends nothing.
    const std::string whole = Temp.Read(std::filesystem::path(WriteJob("Tank.KIM", Job(25))).filename());
    Temp.Write("NoJob.KIM", "KvPOSTMAN 100\r\n");
    // The key's line is four bytes long, so adding 5 keeps one byte of its block.
    Temp.Write("Cut.KIM", whole.substr(0, whole.find("TO\r\n") + 5));
    struct TCase {
        const char *Job;
        int Code;
        const char *Said;
    };
    for (const TCase &c : {TCase{"Tank.KIM", 0, ""}, TCase{"Missing.KIM", 1, "No such file"},
                           TCase{"NoJob.KIM", 1, "is not a mail job"}, TCase{"Cut.KIM", 1, "cut short"}}) {
        // Tank.KIM leaves a picture behind; without the removal the failing cases after it would
        // find that one.
        std::filesystem::remove(Temp.File("window.png"));
        std::string errors;
        EXPECT_EQ(RunProgram({Temp.File(c.Job), "--snapshot", Temp.File("window.png")}, &errors), c.Code) << c.Job;
        EXPECT_EQ(std::filesystem::exists(Temp.File("window.png")), c.Code == 0) << c.Job;
        if (c.Code == 0)
            EXPECT_EQ(errors, "") << c.Job;
        else
            EXPECT_NE(errors.find(std::string("KvBatchMailer: \"") + Temp.File(c.Job)), std::string::npos)
                << c.Job << ": " << errors;
        EXPECT_NE(errors.find(c.Said), std::string::npos) << c.Job << ": " << errors;
    }
}
