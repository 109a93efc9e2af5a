// The program as its callers see it: /c and /r against real servers, the exit codes, the retry
// launcher's children and log lines, a user's own window open beside it, and --help.
#include "mail/common/MailJob.h"
#include "mail/common/tests/MailTestServers.h"
#include "platform/system/CodePage.h"
#include "platform/system/Process.h"
#include "shared/services/secrets/PasswordProtection.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <thread>

namespace {

// Runs the built KvPostman as a child process and judges it by its exit code, its printed text,
// the job log and the mail a test server stored. WriteJob protects the job with a key file under
// Temp's config folder, and Run points XDG_CONFIG_HOME at that same folder, so the two paths must
// change together. Run leaves the output in Printed, which the next Run replaces. The certificates
// are made once and shared by the suite, while Temp, with the jobs, log and registry, belongs to
// one test. A sending test starts a server first, because Job needs its port.
class KvPostmanProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder;
        // The certificates lie inside Folder, so it is made before them and deleted after them.
        Certs = new TTestCertificates(Folder->Path());
    }
    static void TearDownTestSuite() {
        delete Certs;
        delete Folder;
    }

    // Writes the job protected under the key the program will use.
    std::string WriteJob(const std::string &name, const TMailJob &job) {
        TPasswordProtector protector(Temp.File("config/korvane/settings.key"));
        Temp.Write(name, WriteMailJob(job, protector));
        return Temp.File(name);
    }
    // The program's exit code; one that opened its window instead is stopped and answers -1.
    // What it printed is in Printed (stdout, then stderr).
    int Run(const std::vector<std::string> &args) {
        // exec replaces the shell with the program, so that Kill and the exit code concern
        // KvPostman itself. "$0" is the program path that follows the script, and "$@" passes the
        // words of args on without splitting them.
        std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" >\"$OUT\" 2>>\"$OUT\"",
                                      std::string(KV_BIN_DIR) + "/KvPostman"};
        argv.insert(argv.end(), args.begin(), args.end());
        TProcessOptions options;
        options.Environment = {{"SSL_CERT_FILE", Certs->Ca},
                               {"XDG_CONFIG_HOME", Temp.File("config")},
                               {"KORVANE_REGISTRY_DIR", Temp.File("registry")},
                               {"QT_QPA_PLATFORM", "offscreen"},
                               {"OUT", Temp.File("printed.txt")}};
        TProcess process;
        EXPECT_TRUE(process.Start(argv, options)) << process.LastError();
        // A window does not end by itself, so such a run takes the full 60 seconds before it is
        // stopped. The second Wait lets the killed process finish before its output is read.
        bool ended = process.Wait(60000);
        if (!ended) {
            process.Kill();
            process.Wait();
        }
        Printed = Temp.Read("printed.txt");
        return ended ? process.ExitCode() : -1;
    }
    // A job that a server started with TlsOptions accepts: SslType 1 makes SendMail use STARTTLS,
    // and user and password match the server's plant:s3cret. The subject and body carry <%1> and
    // <%a>, so that a test can see whether /p1 and /pa were filled in.
    TMailJob Job(int port) {
        TMailJob job;
        job.FromAddr = "plant@example.com";
        job.SmtpServer = "localhost";
        job.SmtpPort = std::to_string(port);
        job.SslType = 1;
        job.SmtpAuth = true;
        job.SmtpUser = "plant";
        job.SmtpPwd = "s3cret";
        job.To = {"op@example.com"};
        job.Subject = "液位警報 <%1>";
        job.Body = {"<%1> の液位が上限です (<%a>)"};
        job.SaveLog = true;
        job.LogPath = Temp.File("job.log");
        return job;
    }
    std::vector<std::string> TlsOptions() {
        return {"--starttls", "--cert", Certs->Cert, "--key", Certs->Key, "--auth", "plant:s3cret"};
    }

    TTempFolder Temp;
    std::string Printed;
    static TTempFolder *Folder;
    static TTestCertificates *Certs;
};

TTempFolder *KvPostmanProgramTest::Folder = nullptr;
TTestCertificates *KvPostmanProgramTest::Certs = nullptr;

TEST_F(KvPostmanProgramTest, SendsOnceAndEndsWith88) {
    TMailServer server("smtp", Temp.File("smtp"), TlsOptions());
    // The length is given because the data contains zero bytes, at which a string made from the
    // bare literal would end: 8 + 2 + 6 = 16.
    Temp.Write("trend.png", std::string("\x89PNG\r\n\x1a\n\0\0binary", 16));
    TMailJob job = Job(server.Port());
    job.AttachPaths = {Temp.File("trend.png")};
    std::string path = WriteJob("Alarm.KIM", job);
    // /PA is in capitals on purpose: it must fill <%a> just as /p1 fills <%1>.
    EXPECT_EQ(Run({"/c", path, "/p1", "Tank", "/PA", "10:00"}), 88);
    ASSERT_EQ(server.Messages().size(), 1u);
    std::vector<std::string> mail = ParseStoredMail(server.Messages()[0]);
    EXPECT_EQ(mail[0], "subject=液位警報 Tank");
    EXPECT_EQ(mail[5], "text=text/plain;iso-2022-jp;Tank の液位が上限です (10:00)");
    EXPECT_EQ(mail[6], "attachment=image/png;trend.png;" + Sha256OfFile(Temp.File("trend.png")));
    // The password the job logs in with must not turn up in its log.
    EXPECT_EQ(Temp.Read("job.log").find("s3cret"), std::string::npos);
}

// The user's own KvPostman window, open beside the suite, holds the start gate of the user's
// programs; a run of the suite's goes through a gate of its own and sends at once.
TEST_F(KvPostmanProgramTest, TheUsersOwnWindowBesideItHoldsNoGateOfTheSuites) {
    // The process id keeps the name apart from that of another run of the suite at the same time.
    const std::string space = "user" + std::to_string(getpid());
    TProcessOptions users;
    users.Environment = {{"KORVANE_OBJECT_NAMESPACE", space},
                         {"XDG_CONFIG_HOME", Temp.File("user")},
                         {"KORVANE_REGISTRY_DIR", Temp.File("user/registry")},
                         {"QT_QPA_PLATFORM", "offscreen"}};
    TProcess window;
    ASSERT_TRUE(window.Start({std::string(KV_BIN_DIR) + "/KvPostman"}, users)) << window.LastError();
    // Closed however the test ends.
    const std::unique_ptr<TProcess, void (*)(TProcess *)> closed(&window, [](TProcess *program) {
        program->Kill();
        program->Wait(20000);
    });
    const std::string gate = "/dev/shm/korvane-" + std::to_string(getuid()) + "." + space + "-KVPOSTMAN_START_START";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop ends when the gate appears, when the window exits or after 60 seconds; the two
    // assertions below tell these cases apart.
    while (!std::filesystem::exists(gate) && window.Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(window.Running());
    ASSERT_TRUE(std::filesystem::exists(gate)) << "the window holds the user's gate";

    TMailServer server("smtp", Temp.File("smtp"), TlsOptions());
    EXPECT_EQ(Run({"/c", WriteJob("Alarm.KIM", Job(server.Port()))}), 88) << Printed;
    EXPECT_EQ(Printed.find("waiting for the KvPostman"), std::string::npos) << Printed;
    EXPECT_EQ(server.Messages().size(), 1u);
    // The window must outlive the send, or the run would not have been tested beside it.
    EXPECT_TRUE(window.Running());
}

TEST_F(KvPostmanProgramTest, WordsAfterTheJobThatAreNoParametersSendNothing) {
    TMailServer server("smtp", Temp.File("smtp"), TlsOptions());
    TMailJob job = Job(server.Port());
    // Retries are allowed and need no wait, so the /r case would go on to further attempts if a
    // usage error were handled like a failed send.
    job.RetryCount = 2;
    job.RetrySleep = 0;
    const std::string path = WriteJob("Alarm.KIM", job);
    // A parameter is /p and one character out of 1-9 and a-f, followed by a value. So /px and /p10
    // name no parameter, a closing /p1 lacks its value, and in the /C case a complete /p1 pair
    // does not excuse the bare /p2 after it.
    for (std::vector<std::string> words : std::vector<std::vector<std::string>>{{"/c", path, "/zz"},
                                                                                {"/c", path, "--nosuch"},
                                                                                {"/c", path, "/p1"},
                                                                                {"/C", path, "/p1", "Tank", "/p2"},
                                                                                {"/c", path, "/px", "B"},
                                                                                {"/c", path, "/p10", "B"},
                                                                                {"/r", path, "/zz"}}) {
        EXPECT_EQ(Run(words), 2) << words.back();
        EXPECT_NE(Printed.find("usage: KvPostman"), std::string::npos) << Printed;
    }
    EXPECT_TRUE(server.Messages().empty());
    EXPECT_FALSE(std::filesystem::exists(Temp.File("job.log"))) << "no attempt was made";
}

TEST_F(KvPostmanProgramTest, AMailSentWithoutAFileThatIsNotThereSaysSo) {
    TMailServer server("smtp", Temp.File("smtp"), TlsOptions());
    Temp.Write("trend.png", "png");
    // A folder with an attachment's name exists but is no regular file, so it must be neither
    // attached nor deleted.
    std::filesystem::create_directory(Temp.File("folder.png"));
    TMailJob job = Job(server.Port());
    job.AttachPaths = {Temp.File("trend.png"), Temp.File("missing.png"), Temp.File("folder.png")};
    job.IncludePaths = {Temp.File("missing.txt")};
    job.DeleteAttachFile = true;
    job.RetryCount = 2;
    job.RetrySleep = 0;
    // The hash is taken before the run, because DeleteAttachFile removes the file once it is sent.
    const std::string sent = Sha256OfFile(Temp.File("trend.png"));
    EXPECT_EQ(Run({"/r", WriteJob("Alarm.KIM", job), "/p1", "Tank"}), 89) << "sent once, not retried";
    ASSERT_EQ(server.Messages().size(), 1u);
    std::vector<std::string> mail = ParseStoredMail(server.Messages()[0]);
    // Entry 6 is the first attachment, so a size of 7 means that neither the missing file nor the
    // folder was attached.
    ASSERT_EQ(mail.size(), 7u);
    EXPECT_EQ(mail[6], "attachment=image/png;trend.png;" + sent);
    const std::string log = Temp.Read("job.log");
    EXPECT_NE(log.find("Send Mail Success\r\n"), std::string::npos) << log;
    // The text file comes first because SendMail goes through IncludePaths before AttachPaths, and
    // both add to the same list.
    EXPECT_NE(log.find(" Sent Without \"" + Temp.File("missing.txt") + "\", \"" + Temp.File("missing.png") + "\", \"" +
                       Temp.File("folder.png") + "\": missing or not a readable file\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("RETRY"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(Temp.File("trend.png"))) << "the file that was sent is deleted";
    EXPECT_TRUE(std::filesystem::is_directory(Temp.File("folder.png"))) << "what was not sent is not";
}

TEST_F(KvPostmanProgramTest, FailedSendsAreNotSuccess) {
    TMailServer server("smtp", Temp.File("smtp"), TlsOptions());
    TMailServer drop("drop", Temp.File("drop"));
    TMailJob refused = Job(server.Port());
    // The log-in is refused here, while the next job meets a server that drops the connection.
    // Both must end in the send failure code 190.
    refused.SmtpPwd = "wrong";
    EXPECT_EQ(Run({"/c", WriteJob("refused.KIM", refused)}), 190);
    EXPECT_EQ(Run({"/c", WriteJob("dropped.KIM", Job(drop.Port()))}), 190);
    TMailJob byAddress = Job(server.Port());
    byAddress.SmtpServer = "127.0.0.1";
    EXPECT_EQ(Run({"/c", WriteJob("badcert.KIM", byAddress)}), 190);
    // A job that cannot be used is a missing or unusable file: 1, as for every program.
    EXPECT_EQ(Run({"/c", Temp.File("missing.KIM")}), 1);
    EXPECT_NE(Printed.find("missing.KIM"), std::string::npos) << Printed;
    // The file can be read, but its first line is not that of a usable job. The folder below can
    // not even be read as a file.
    Temp.Write("notajob.KIM", "KvBATCHMAIL 99\r\n");
    EXPECT_EQ(Run({"/c", Temp.File("notajob.KIM")}), 1);
    std::filesystem::create_directory(Temp.File("folder.KIM"));
    EXPECT_EQ(Run({"/c", Temp.File("folder.KIM")}), 1);
    // One check at the end covers all the runs above, since they share this server.
    EXPECT_TRUE(server.Messages().empty());
}

TEST_F(KvPostmanProgramTest, AJobWithoutRecipientsOrCutShortIsNotSent) {
    TMailServer server("smtp", Temp.File("smtp"), TlsOptions());
    TMailJob nobody = Job(server.Port());
    nobody.To.clear();
    // The job itself is readable, so it gets as far as the send and ends with 190, not with the 1
    // of an unusable job.
    EXPECT_EQ(Run({"/c", WriteJob("nobody.KIM", nobody)}), 190);
    EXPECT_EQ(Printed.find("214"), std::string::npos) << "no HELP reply printed: " << Printed;
    EXPECT_EQ(Printed.find("Supported commands"), std::string::npos) << Printed;
    // WriteJob returns a full path while Temp.Read takes a name inside Temp, hence filename().
    const std::string whole = Temp.Read(std::filesystem::path(WriteJob("whole.KIM", Job(server.Port()))).filename());
    for (const char *key : {"TO\r\n", "BODY\r\n", "LOG_PATH\r\n"}) {
        // Keeps the text through the key's line and three bytes beyond, so that the file stops
        // early in what follows. For "TO\r\n" that is 4 + 3 = 7 bytes counted from the start of
        // the key.
        Temp.Write("cut.KIM", whole.substr(0, whole.find(key) + std::strlen(key) + 3));
        EXPECT_EQ(Run({"/c", Temp.File("cut.KIM")}), 1) << key;
        EXPECT_NE(Printed.find("cut short"), std::string::npos) << Printed;
    }
    EXPECT_TRUE(server.Messages().empty());
}

TEST_F(KvPostmanProgramTest, AWrongCommandLineIsAUsageErrorAndNoDisplayAMessage) {
    for (std::vector<std::string> words :
         std::vector<std::vector<std::string>>{{"/x"}, {"/c"}, {"--verbose"}, {"Alarm.KIM", "/q"}, {"--snapshot"}}) {
        EXPECT_EQ(Run(words), 2) << words[0];
        EXPECT_NE(Printed.find("usage: KvPostman"), std::string::npos) << Printed;
    }
    // No server listens for this job: a snapshot only pictures the window, so the port is never
    // used.
    const std::string job = WriteJob("Alarm.KIM", Job(25));
    EXPECT_EQ(Run({job, "/M", "--snapshot", Temp.File("window.png")}), 0)
        << "an absolute path is no switch: " << Printed;
    std::string output;
    // Started without Run, which would set QT_QPA_PLATFORM to offscreen and so provide a display.
    // env -u takes away all three variables, and 2>&1 brings the message on stderr into output.
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \"$0\" 2>&1",
                          std::string(KV_BIN_DIR) + "/KvPostman"},
                         &output),
              1);
    EXPECT_NE(output.find("KvPostman: no display"), std::string::npos) << output;
}

TEST_F(KvPostmanProgramTest, TheRetryLauncherRepeatsAndReturnsTheLastCode) {
    TMailServer drop("drop", Temp.File("drop"));
    TMailJob job = Job(drop.Port());
    // Two retries come on top of the first attempt, so the job is tried 1 + 2 = 3 times.
    job.RetryCount = 2;
    job.RetrySleep = 0;
    std::string path = WriteJob("Retry.KIM", job);
    EXPECT_EQ(Run({"/r", path}), 190);
    std::string log = Temp.Read("job.log");
    // The count in the log starts at 0 and includes the limit: 0/2, 1/2 and 2/2 make three lines
    // for three failed attempts.
    std::regex retry("RETRY [0-2]/2 Wait 0sec " + path);
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), retry), std::sregex_iterator()), 3) << log;
    EXPECT_NE(log.find("RETRY 0/2 Wait 0sec " + path + "\r\n"), std::string::npos);
    EXPECT_NE(log.find("RETRY 2/2 Wait 0sec " + path + "\r\n"), std::string::npos);
    size_t attempts = 0;
    // ++at moves past the start of the last match; without it find would return the same place
    // forever.
    for (size_t at = 0; (at = log.find("Try Send Mail", at)) != std::string::npos; ++at)
        ++attempts;
    EXPECT_EQ(attempts, 3u);
}

TEST_F(KvPostmanProgramTest, ASentMailIsNotSentAgainByTheLauncher) {
    TMailServer server("smtp", Temp.File("smtp"), TlsOptions());
    TMailJob job = Job(server.Port());
    // Three retries are open to the launcher, so a single stored message shows that code 88 ended
    // the loop and not a used-up count.
    job.RetryCount = 3;
    job.RetrySleep = 0;
    // Dial-up adds a hang-up step that has an exit code of its own, and the caller must still
    // receive 88.
    job.UseDialup = true; // the closing hang-up no longer hides the send
    EXPECT_EQ(Run({"/r", WriteJob("Once.KIM", job), "/p1", "T"}), 88);
    EXPECT_EQ(server.Messages().size(), 1u);
    EXPECT_EQ(Temp.Read("job.log").find("RETRY"), std::string::npos);
}

TEST_F(KvPostmanProgramTest, HelpAndTheFileType) {
    std::string output;
    EXPECT_EQ(RunProgram({std::string(KV_BIN_DIR) + "/KvPostman", "--help"}, &output), 0);
    // rfind with position 0 can match only at the very start, so nothing may be printed before the
    // usage text.
    EXPECT_EQ(output.rfind("usage: KvPostman", 0), 0u) << output;
    // Run points KORVANE_REGISTRY_DIR into Temp, so the registration is written there and leaves
    // the user's own registry alone.
    EXPECT_EQ(Run({"/regserver"}), 0);
    std::string hives;
    // The text of all files below the folder is joined, so the test does not depend on which file
    // holds the entry. The path is made relative because Temp.Read expects names inside Temp.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(Temp.File("registry")))
        if (entry.is_regular_file())
            hives += Temp.Read(std::filesystem::relative(entry.path(), Temp.Path()).string());
    EXPECT_NE(hives.find("KIMFile"), std::string::npos) << hives;
}

} // namespace

// The window's picture of a job that cannot be opened would show the empty fields as if they were
// the job, and the message box would wait for a user: the run says why on stderr, writes no
// picture and ends with 1.
TEST_F(KvPostmanProgramTest, ASnapshotOfAJobThatCannotBeOpenedFails) {
    const std::string whole = Temp.Read(std::filesystem::path(WriteJob("Alarm.KIM", Job(25))).filename());
    Temp.Write("NoJob.KIM", "KvPOSTMAN 100\r\n");
    // The cut falls one byte after the line of the TO key: 4 bytes of key and line end, plus 1.
    Temp.Write("Cut.KIM", whole.substr(0, whole.find("TO\r\n") + 5));
    struct TCase {
        const char *Job;
        int Code;
        const char *Said;
    };
    // The usable job comes first and proves that a picture is written at all; only then does a
    // missing picture mean something for the three jobs that fail.
    for (const TCase &c : {TCase{"Alarm.KIM", 0, ""}, TCase{"Missing.KIM", 1, "no such job file"},
                           TCase{"NoJob.KIM", 1, "is not a mail job"}, TCase{"Cut.KIM", 1, "cut short"}}) {
        // A picture left by the case before would otherwise be taken for this one's.
        std::filesystem::remove(Temp.File("window.png"));
        EXPECT_EQ(Run({Temp.File(c.Job), "--snapshot", Temp.File("window.png")}), c.Code) << c.Job;
        EXPECT_EQ(std::filesystem::exists(Temp.File("window.png")), c.Code == 0) << c.Job;
        if (c.Code != 0)
            EXPECT_NE(Printed.find(std::string("KvPostman: \"") + Temp.File(c.Job)), std::string::npos)
                << c.Job << ": " << Printed;
        EXPECT_NE(Printed.find(c.Said), std::string::npos) << c.Job << ": " << Printed;
    }
}
