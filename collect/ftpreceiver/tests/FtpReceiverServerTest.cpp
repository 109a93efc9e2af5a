// The FTP service under real clients: curl uploads and downloads, python's ftplib for logins,
// listings and the refused paths (outside the public folder, absolute, through a link, path
// parts the save path refuses), and the bounds against misbehaving clients.
#include "collect/ftpreceiver/FtpReceiverServer.h"

#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Fixes the server's clock, so that the date parts of the save path come out the same on any day:
// %4Y%M%D gives 20260708, the folder that the expected paths below spell out. A change here has to
// be carried into those literals.
const TDateTime UploadTime = EncodeDate(2026, 7, 8) + EncodeTime(9, 5, 3);

// A fixture of one temporary folder and one running server per test. SetUp starts it with the
// common settings; a test that needs others stops it, changes a copy from Settings() and calls
// Start again. The clock and the two callbacks belong to the Server object, so they hold across
// such a restart.
class FtpReceiverTest : public ::testing::Test {
protected:
    TTempFolder Temp;
    TFtpReceiverServer Server;
    // Guards Log and Stored, which the server's callbacks fill while a test may be reading them.
    // Logged() takes it itself, so it must not be called while a test already holds it: std::mutex
    // is not recursive.
    std::mutex Lock;
    std::vector<std::string> Log, Stored;

    // Lays out pub, the folder served, and secret beside it, which no client may reach. pub/link
    // points into secret, so that a path can look inside the public folder and still lead out of
    // it. The callbacks are set before Start, so the first line logged already finds them.
    void SetUp() override {
        fs::create_directories(Temp.File("pub/sub"));
        fs::create_directories(Temp.File("secret"));
        Temp.Write("pub/data.csv", "a,b\r\n1,2\r\n");
        Temp.Write("secret/key.txt", "private");
        fs::create_directory_symlink(Temp.File("secret"), Temp.File("pub/link"));
        Server.Clock = [] { return UploadTime; };
        Server.OnLog = [this](const std::string &line) {
            std::lock_guard<std::mutex> lock(Lock);
            Log.push_back(line);
        };
        Server.OnStored = [this](const std::string &path) {
            std::lock_guard<std::mutex> lock(Lock);
            Stored.push_back(path);
        };
        Start(Settings());
    }

    // Port 0 lets the system pick a free port, so runs side by side do not collide. In the save
    // path %1F takes the first part of the client's path and the server appends a number and the
    // extension: /abc.csv becomes in/20260708/abc.csv_0000.csv, and /line2/x.csv becomes
    // in/20260708/line2_0000.csv.
    TFtpReceiverSettings Settings() const {
        TFtpReceiverSettings s;
        s.Address = "127.0.0.1";
        s.Port = 0;
        s.PublicFolder = Temp.File("pub");
        s.SavePath = Temp.File("in/%4Y%M%D/%1F_");
        s.User = "logger";
        s.Password = "pw-123";
        return s;
    }

    // ASSERT_TRUE leaves only this helper, not the test that called it. When SetUp's start fails,
    // gtest skips the test body; after a restart inside a test the body goes on and its later
    // checks fail as well.
    void Start(const TFtpReceiverSettings &settings) { ASSERT_TRUE(Server.Start(settings)) << Server.Error(); }

    // Asks the server for its port at each call, because a restart on port 0 may land on another
    // one. Build the address after Start, not before.
    std::string Url(const std::string &path) const { return "ftp://127.0.0.1:" + std::to_string(Server.Port()) + path; }

    // Answers curl's exit code, 0 for a transfer that succeeded. The common options go in front of
    // the caller's own, and --max-time turns a server that hangs into a failed check after 30
    // seconds.
    int Curl(std::vector<std::string> args, std::string *out = nullptr) {
        args.insert(args.begin(), {"/usr/bin/curl", "-s", "--max-time", "30", "--user", "logger:pw-123"});
        return RunProgram(args, out);
    }

    // Runs a python ftplib script with the port as ftp.connect's argument; answers its output.
    std::string Ftplib(const std::string &body) {
        // The prologue is connected but not logged in when the body begins. run() prints "ok" with
        // the reply or "error" with the server's refusal, so a refused command becomes a line to
        // compare and the script goes on.
        Temp.Write("client.py", "import ftplib, io, sys\n"
                                "ftp = ftplib.FTP()\n"
                                "ftp.connect('127.0.0.1', int(sys.argv[1]), timeout=30)\n"
                                "def run(f, *a):\n"
                                "    try:\n"
                                "        r = f(*a)\n"
                                "        print('ok', r if isinstance(r, str) else '')\n"
                                "    except ftplib.all_errors as e:\n"
                                "        print('error', e)\n" +
                                    body);
        std::string out;
        // An exception that run() does not catch ends python with a nonzero code, which fails the
        // test here and shows the traceback's place in the output so far.
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Temp.File("client.py"), std::to_string(Server.Port())}, &out), 0)
            << out;
        return out;
    }

    // Matches a part of a line, so callers may leave out what comes before or after the text they
    // look for. It does not wait: the line has to be in the log by the time of the call.
    bool Logged(const std::string &text) {
        std::lock_guard<std::mutex> lock(Lock);
        return std::any_of(Log.begin(), Log.end(), [&](const std::string &l) { return l.find(text) != l.npos; });
    }
};

TEST_F(FtpReceiverTest, CurlUploadsAreNumberedStoredAndAnnounced) {
    Temp.Write("up.csv", "t,v\r\n2026/07/08 09:05:00,1.5\r\n");
    // The same remote name twice: the second upload must get the next number, _0001, and leave the
    // first file as it was.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(Curl({"-T", Temp.File("up.csv"), Url("/abc.csv")}), 0);
    // Into a folder of the session: the path parts follow the current directory.
    ASSERT_EQ(Curl({"-T", Temp.File("up.csv"), Url("/line2/x.csv")}), 0);
    const std::string folder = Temp.File("in/20260708/");
    EXPECT_EQ(Temp.Read("in/20260708/abc.csv_0000.csv"), Temp.Read("up.csv"));
    EXPECT_TRUE(fs::exists(folder + "abc.csv_0001.csv"));
    EXPECT_TRUE(fs::exists(folder + "line2_0000.csv"));
    std::lock_guard<std::mutex> lock(Lock);
    // Compares the whole list, so a missing, doubled or misordered announcement fails. Nothing
    // waits here, which means OnStored has to run before the client gets its final reply: curl has
    // returned by now and the list must be complete.
    EXPECT_EQ(Stored, (std::vector<std::string>{folder + "abc.csv_0000.csv", folder + "abc.csv_0001.csv",
                                                folder + "line2_0000.csv"}));
    // Searches the log by hand because the lock is already held and Logged() would take it again.
    // The comparison is of the whole line, unlike Logged().
    EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [&](const std::string &l) {
        return l == "StoreFile /abc.csv \"" + folder + "abc.csv_0000.csv\"";
    }));
    EXPECT_TRUE(std::none_of(Log.begin(), Log.end(), [](const std::string &l) { return l.find("pw-123") != l.npos; }))
        << "passwords are never logged";
}

TEST_F(FtpReceiverTest, ActiveModeConnectsBackOnlyToTheClient) {
    // 100000 lines of 22 characters plus the digits of i make 2,688,890 bytes, far more than one
    // read or one socket buffer's worth, so a transfer that loses or repeats a block shows up in
    // the comparison below.
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "2026/07/08 09:05:00," + std::to_string(i) + "\r\n";
    Temp.Write("up.csv", bytes);
    // EPRT, then PORT as older clients send it; a listing and a download the same way.
    ASSERT_EQ(Curl({"-P", "-", "-T", Temp.File("up.csv"), Url("/eprt.csv")}), 0);
    ASSERT_EQ(Curl({"-P", "-", "--disable-eprt", "-T", Temp.File("up.csv"), Url("/port.csv")}), 0);
    // cmp answers 0 only for identical files, which keeps a mismatch of megabytes out of the
    // test's output.
    for (const char *name : {"eprt.csv_0000.csv", "port.csv_0000.csv"})
        EXPECT_EQ(RunProgram({"/usr/bin/cmp", Temp.File("up.csv"), Temp.File(std::string("in/20260708/") + name)}), 0)
            << name;
    std::string out;
    ASSERT_EQ(Curl({"-P", "-", "--disable-eprt", Url("/data.csv")}, &out), 0);
    EXPECT_EQ(out, "a,b\r\n1,2\r\n");
    out.clear();
    ASSERT_EQ(Curl({"-P", "-", Url("/")}, &out), 0);
    EXPECT_NE(out.find(" 10 data.csv"), std::string::npos) << out;

    // The data connection goes back to the client's own address, to no privileged port, and
    // only over IPv4.
    const std::string replies = Ftplib("ftp.login('logger', 'pw-123')\n"
                                       "for c in ['PORT 127,0,0,2,200,10', 'PORT 127,0,0,1,0,21', 'PORT 1,2,3',"
                                       " 'PORT 127,0,0,1,256,1', 'EPRT |1|127.0.0.2|51210|',"
                                       " 'EPRT |2|::1|51210|', 'EPRT |1|127.0.0.1|80|', 'EPRT x']:\n"
                                       "    run(ftp.sendcmd, c)\n"
                                       "run(ftp.sendcmd, 'PORT 127,0,0,1,200,10')\n");
    EXPECT_EQ(replies, "error 501 Illegal PORT command.\n"
                       "error 501 Illegal PORT command.\n"
                       "error 501 Illegal PORT command.\n"
                       "error 501 Illegal PORT command.\n"
                       "error 501 Illegal EPRT command.\n"
                       "error 522 Network protocol not supported, use (1)\n"
                       "error 501 Illegal EPRT command.\n"
                       "error 501 Illegal EPRT command.\n"
                       "ok 200 PORT command successful.\n");
}

TEST_F(FtpReceiverTest, CurlDownloadsOnlyInsideThePublicFolder) {
    std::string out;
    ASSERT_EQ(Curl({Url("/data.csv")}, &out), 0);
    EXPECT_EQ(out, "a,b\r\n1,2\r\n");
    // A way out through the link, two through the parent folder, and a plain missing file. curl
    // folds a literal /../ out of an address before it asks, so the ftplib test below sends the
    // raw form as well.
    for (const char *path : {"/link/key.txt", "/../secret/key.txt", "/%2E%2E/secret/key.txt", "/missing.csv"}) {
        out.clear();
        EXPECT_NE(Curl({Url(path)}, &out), 0) << path;
        // Checked beside the exit code because a transfer can fail after some bytes have already
        // been handed over.
        EXPECT_EQ(out.find("private"), std::string::npos) << path;
    }
    // A listing of the root shows "." but no "..", one below shows "." and "..".
    ASSERT_EQ(Curl({Url("/")}, &out), 0);
    // Listing lines end in CR LF. With the CR gone, a name followed by "\n" matches at the end of
    // a line only, which is what tells the entry "." from "..".
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    EXPECT_NE(out.find("<DIR>          .\n"), std::string::npos) << out;
    EXPECT_NE(out.find("<DIR>          sub\n"), std::string::npos) << out;
    // 10 is the size of data.csv: two lines of three characters, each with CR LF, so 2 * (3 + 2).
    EXPECT_NE(out.find(" 10 data.csv\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(" ..\n"), std::string::npos) << out;
    out.clear();
    ASSERT_EQ(Curl({Url("/sub/")}, &out), 0);
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    EXPECT_NE(out.find("<DIR>          ..\n"), std::string::npos) << out;
    out.clear();
    // The listing itself succeeds, with curl's exit code 0, and is merely without the linked
    // folder's content. The link's own name is still shown in the root, as the nlst check of the
    // next test expects.
    ASSERT_EQ(Curl({Url("/link/")}, &out), 0);
    EXPECT_EQ(out.find("key.txt"), std::string::npos) << "a link out of the folder lists nothing";
}

TEST_F(FtpReceiverTest, FtplibLoginsPathsAndRefusals) {
    const std::string out = Ftplib("run(ftp.login, 'anonymous', 'guest@')\n"
                                   "run(ftp.login, 'logger', 'wrong')\n"
                                   "run(ftp.login, 'logger', 'pw-123')\n"
                                   "print(ftp.sendcmd('SYST'))\n"
                                   "run(ftp.cwd, '../../..')\n"
                                   "print(ftp.pwd())\n"
                                   "run(ftp.storbinary, 'STOR ../../evil.csv', io.BytesIO(b'x'))\n"
                                   "run(ftp.storbinary, 'STOR /etc/evil.csv', io.BytesIO(b'y'))\n"
                                   "run(ftp.storbinary, 'APPE /up/new.csv', io.BytesIO(b'z'))\n"
                                   "run(ftp.retrbinary, 'RETR /etc/passwd', sys.stdout.buffer.write)\n"
                                   "run(ftp.retrbinary, 'RETR ../secret/key.txt', sys.stdout.buffer.write)\n"
                                   "print(sorted(ftp.nlst('/')))\n"
                                   "run(ftp.sendcmd, 'SITE CHMOD 777 data.csv')\n"
                                   "run(ftp.sendcmd, 'X' * 2000)\n"
                                   "run(ftp.quit)\n");
    // Two refused logins and then an accepted one on the same connection: the default settings
    // must allow at least two failures. A third wrong password here would end the session, as
    // MisbehavingClientsAreBounded shows.
    EXPECT_NE(out.find("error 530 Login incorrect.\nerror 530 Login incorrect.\nok 230"), std::string::npos) << out;
    EXPECT_NE(out.find("215 WIN32 Type: L8\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n/\n"), std::string::npos) << "cd above the root stays at the root: " << out;
    // "/etc/evil.csv" only names the stored file's parts: it lands in the save folder.
    EXPECT_NE(out.find("error 553"), std::string::npos) << out;
    // Both files take their names from the first path part, "etc" and "up", not from evil.csv or
    // new.csv. The second was sent with APPE, which gets a numbered file of its own just as STOR
    // does.
    EXPECT_TRUE(fs::exists(Temp.File("in/20260708/etc_0000.csv")));
    EXPECT_TRUE(fs::exists(Temp.File("in/20260708/up_0000.csv")));
    EXPECT_FALSE(fs::exists("/etc/evil.csv"));
    // The script writes downloaded bytes to its standard output, so anything sent would be in out.
    // An entry for root, "root:", is what a passwd file would bring along.
    EXPECT_EQ(out.find("root:"), std::string::npos) << out;
    EXPECT_EQ(out.find("private"), std::string::npos) << out;
    // The root listing has "." without "..", and link appears by name although it cannot be
    // followed.
    EXPECT_NE(out.find("['.', 'data.csv', 'link', 'sub']"), std::string::npos) << out;
    // The two errors must stand on adjacent lines: the 2000 characters get a single reply, and
    // their tail is not read as a further command, which would bring another error.
    EXPECT_NE(out.find("error 500 Syntax error, command unrecognized.\nerror 500 Command line too long."),
              std::string::npos)
        << out;
    // The log keeps paths as the client sent them, before they are resolved: "../../evil.csv" and
    // "cd ../../.." are to be found in this form, although the session stayed at the root.
    EXPECT_TRUE(Logged("Login anonymous"));
    EXPECT_TRUE(Logged("StoreFile ../../evil.csv refused"));
    EXPECT_TRUE(Logged("cd ../../.."));
    EXPECT_TRUE(Logged("IdFTPServer1RetrieveFile /etc/passwd"));
    EXPECT_TRUE(Logged("Dire /"));
    EXPECT_TRUE(Logged("StoreFile /up/new.csv \"" + Temp.File("in/20260708/up_0000.csv") + "\""));
}

TEST_F(FtpReceiverTest, ABackslashDirectoryIsLoggedAndTakenWithSlashes) {
    // The four backslashes shrink twice, to two in the python source and to one in the string
    // sent, so the server receives sub with a single trailing backslash. It must become the folder
    // /sub, whose name is then the first path part of the upload: in.csv is stored as
    // sub_0000.csv.
    const std::string out = Ftplib("ftp.login('logger', 'pw-123')\n"
                                   "run(ftp.cwd, 'sub\\\\')\n"
                                   "print(ftp.pwd())\n"
                                   "run(ftp.storbinary, 'STOR in.csv', io.BytesIO(b'q'))\n");
    EXPECT_NE(out.find("\n/sub\n"), std::string::npos) << out;
    EXPECT_TRUE(Logged("cd sub/")) << out;
    EXPECT_TRUE(fs::exists(Temp.File("in/20260708/sub_0000.csv"))) << out;
}

TEST_F(FtpReceiverTest, WithoutAPublicFolderNothingIsListedOrSent) {
    Server.Stop();
    TFtpReceiverSettings settings = Settings();
    settings.PublicFolder.clear();
    Start(settings);
    std::string out;
    // An empty listing is a success, whereas fetching a file by name is an error; out stays empty
    // in both cases.
    EXPECT_EQ(Curl({Url("/")}, &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_NE(Curl({Url("/data.csv")}, &out), 0);
    EXPECT_EQ(out, "");
}

TEST_F(FtpReceiverTest, MisbehavingClientsAreBounded) {
    Server.Stop();
    TFtpReceiverSettings settings = Settings();
    // One slot and one second of silence. The script's own connection fills the slot, so the
    // second client is turned away. Three wrong passwords then end the first session, and the
    // third client retries for up to 100 * 0.05 = 5 seconds, since the slot comes free a moment
    // after the reply. Once in, it says nothing and waits for the time-out.
    settings.MaxConnections = 1;
    settings.IdleSeconds = 1;
    Start(settings);
    // The script's first connection holds the one slot until its third failed login.
    const std::string out = Ftplib("second = ftplib.FTP()\n"
                                   "run(second.connect, '127.0.0.1', int(sys.argv[1]), 30)\n"
                                   "for p in ['a', 'b', 'c']:\n"
                                   "    run(ftp.login, 'logger', p)\n"
                                   "import time\n"
                                   "for attempt in range(100):\n"
                                   "    third = ftplib.FTP()\n"
                                   "    try:\n"
                                   "        third.connect('127.0.0.1', int(sys.argv[1]), timeout=30)\n"
                                   "        break\n"
                                   "    except ftplib.error_temp:\n"
                                   "        time.sleep(0.05)\n"
                                   "run(third.voidresp)\n");
    EXPECT_NE(out.find("error 421 Too many connections."), std::string::npos) << out;
    EXPECT_NE(out.find("error 421 Too many failed logins"), std::string::npos) << out;
    EXPECT_NE(out.find("error 421 Timeout"), std::string::npos) << "a silent client is closed: " << out;
}

TEST_F(FtpReceiverTest, StoppingEndsAStalledUploadKeepingWhatArrived) {
    // The client sends four bytes and then sleeps with both connections open. It neither finishes
    // nor breaks off the upload, so within the test's time nothing but Stop can end it.
    Temp.Write("stall.py", "import ftplib, sys, time\n"
                           "ftp = ftplib.FTP()\n"
                           "ftp.connect('127.0.0.1', int(sys.argv[1]), timeout=60)\n"
                           "ftp.login('logger', 'pw-123')\n"
                           "data = ftp.transfercmd('STOR /stall.csv')\n"
                           "data.sendall(b'part')\n"
                           "time.sleep(120)\n");
    TProcess client;
    ASSERT_TRUE(client.Start({"/usr/bin/python3", Temp.File("stall.py"), std::to_string(Server.Port())}));
    const std::string stored = Temp.File("in/20260708/stall.csv_0000.csv");
    // The error_code overload does not throw while the file is missing; it answers the largest
    // value of its type, which is not 4, so the wait simply goes on. The wait below lasts up to
    // 600 * 50 ms = 30 seconds.
    auto arrived = [&] {
        std::error_code code;
        return fs::file_size(stored + ".part", code) == 4;
    };
    for (int i = 0; i < 600 && !arrived(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(arrived());
    EXPECT_FALSE(fs::exists(stored)) << "an upload under way has no name of a whole file";
    // Stop has to return after the session has ended and the .part file has got its final name,
    // because the checks that follow do not wait.
    Server.Stop();
    EXPECT_EQ(Temp.Read("in/20260708/stall.csv_0000.csv"), "part");
    EXPECT_FALSE(fs::exists(stored + ".part"));
    {
        std::lock_guard<std::mutex> lock(Lock);
        EXPECT_EQ(Stored, std::vector<std::string>{stored}) << "what arrived is announced";
    }
    // The script is still in its sleep of 120 seconds and would outlive the test.
    client.Kill();
    client.Wait(20000);
}

TEST_F(FtpReceiverTest, AnUploadTheClientBreaksOffIsKeptAnnouncedAndLoggedAsBrokenOff) {
    const std::string stored = Temp.File("in/20260708/cut.csv_0000.csv");
    // Reset once the bytes have been written, so that none of them is still in flight.
    const std::string out = Ftplib("import os, socket, struct, time\n"
                                   "ftp.login('logger', 'pw-123')\n"
                                   "data = ftp.transfercmd('STOR /cut.csv')\n"
                                   "data.sendall(b'T,V\\n1,2\\n3,')\n"
                                   "while not os.path.exists('" +
                                   stored + ".part') or os.path.getsize('" + stored +
                                   ".part') < 10:\n"
                                   "    time.sleep(0.01)\n"
                                   "data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))\n"
                                   "data.close()\n"
                                   "run(ftp.voidresp)\n");
    // A linger time of 0 makes close send a reset instead of an orderly end. The difference
    // matters because in FTP's stream mode an orderly close of the data connection is how a client
    // marks the end of the file: without the reset this upload would pass for a whole one.
    EXPECT_EQ(out, "error 426 Connection closed; transfer aborted.\n");
    EXPECT_EQ(Temp.Read("in/20260708/cut.csv_0000.csv"), "T,V\n1,2\n3,");
    // 10 bytes are "T,V", "1,2" and their line ends, 4 + 4, and the 2 of "3,". The cut last line
    // is kept as it came, and the wording of the log is what sets this file apart, since its name
    // is that of any stored file.
    EXPECT_TRUE(Logged("StoreFile /cut.csv broken off: 10 bytes kept in \"" + stored + "\""));
    std::lock_guard<std::mutex> lock(Lock);
    EXPECT_EQ(Stored, std::vector<std::string>{stored});
}

TEST_F(FtpReceiverTest, AClientKilledMidUploadIsLoggedAsBrokenOffNotAsAWholeFile) {
    const std::string stored = Temp.File("in/20260708/killed.csv_0000.csv");
    Temp.Write("killed.py", "import ftplib, os, signal, sys, time\n"
                            "ftp = ftplib.FTP()\n"
                            "ftp.connect('127.0.0.1', int(sys.argv[1]), timeout=30)\n"
                            "ftp.login('logger', 'pw-123')\n"
                            "data = ftp.transfercmd('STOR /killed.csv')\n"
                            "data.sendall(b'T,V\\n1,2\\n3,')\n"
                            "while not os.path.exists('" +
                                stored + ".part') or os.path.getsize('" + stored +
                                ".part') < 10:\n"
                                "    time.sleep(0.01)\n"
                                "os.kill(os.getpid(), signal.SIGKILL)\n");
    // SIGKILL leaves the client no chance to say anything, but the system closes its sockets in
    // order, without the reset of the test above. RunProgram answers -1 for a program ended by a
    // signal.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", Temp.File("killed.py"), std::to_string(Server.Port())}), -1)
        << "the client was killed";
    // No client is left to wait for a reply, so the final name is polled for, up to 400 * 25 ms =
    // 10 seconds.
    for (int i = 0; i < 400 && !fs::exists(stored); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // The final name may show before the log line is written, so the server is stopped first and
    // the session is over when the log is read.
    Server.Stop();
    EXPECT_EQ(Temp.Read("in/20260708/killed.csv_0000.csv"), "T,V\n1,2\n3,");
    EXPECT_TRUE(Logged("StoreFile /killed.csv broken off: 10 bytes kept in \"" + stored + "\""));
}

TEST_F(FtpReceiverTest, SlowUnauthenticatedClientsNeitherKeepNorFillTheSlots) {
    Server.Stop();
    TFtpReceiverSettings settings = Settings();
    // Of 8 slots the last quarter is 2. Seven drippers come from .2, .2, .3, .3, .5, .5 and .6, so
    // the one from .6 is already in that last quarter and its address may have no second one
    // there. The eighth slot remains for the bystander from .4.
    settings.MaxConnections = 8;
    settings.ConnectionsPerAddress = 2;
    // The time for logging in runs from the connection on and is not extended by bytes that
    // arrive, or the drip of one per 0.1 seconds would keep a slot for as long as it liked. The
    // seven starts take about 0.7 seconds, so the first dripper still holds its slot when the
    // extra connections are tried.
    settings.LoginSeconds = 1;
    Start(settings);
    // Three addresses drip "USER " a byte at a time into every slot they may hold: a third
    // connection from one of them is turned away, and so is a second one in the last quarter of
    // the slots. A bystander from a fourth address logs in and uploads; the drippers are closed
    // when their login time is up.
    const std::string out = Ftplib("import select, socket, threading, time\n"
                                   "ftp.close()\n"
                                   "port = int(sys.argv[1])\n"
                                   "def drip(source, results):\n"
                                   "    s = socket.create_connection(('127.0.0.1', port), 10, (source, 0))\n"
                                   "    f = s.makefile('rb')\n"
                                   "    f.readline()\n"
                                   "    for b in b'USER logger' * 20:\n"
                                   "        if select.select([s], [], [], 0.1)[0]:\n"
                                   "            break\n"
                                   "        s.send(bytes([b]))\n"
                                   "    results.append(f.readline().decode().strip())\n"
                                   "results = []\n"
                                   "threads = [threading.Thread(target=drip, args=(a, results))\n"
                                   "           for a in ['127.0.0.2', '127.0.0.2', '127.0.0.3', '127.0.0.3',\n"
                                   "                     '127.0.0.5', '127.0.0.5', '127.0.0.6']]\n"
                                   "for t in threads:\n"
                                   "    t.start()\n"
                                   "    time.sleep(0.1)\n"
                                   "extra = ftplib.FTP()\n"
                                   "run(extra.connect, '127.0.0.1', port, 10, ('127.0.0.2', 0))\n"
                                   "last = ftplib.FTP()\n"
                                   "run(last.connect, '127.0.0.1', port, 10, ('127.0.0.6', 0))\n"
                                   "for attempt in range(200):\n"
                                   "    bystander = ftplib.FTP()\n"
                                   "    try:\n"
                                   "        bystander.connect('127.0.0.1', port, 10, ('127.0.0.4', 0))\n"
                                   "        break\n"
                                   "    except ftplib.error_temp:\n"
                                   "        time.sleep(0.05)\n"
                                   "run(bystander.login, 'logger', 'pw-123')\n"
                                   "run(bystander.storbinary, 'STOR /bystander.csv', io.BytesIO(b'b,1'))\n"
                                   "for t in threads:\n"
                                   "    t.join()\n"
                                   "print(sorted(results))\n");
    // The order shows the two limits apart: the third connection from .2 meets the limit per
    // address, the second from .6 the one for the last quarter, with the general wording.
    EXPECT_NE(out.find("error 421 Too many connections from your address.\nerror 421 Too many connections.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("ok 230"), std::string::npos) << out;
    EXPECT_NE(out.find("ok 226"), std::string::npos) << out;
    // All seven drippers must end with this reply. The script stops dripping once there is
    // something to read, and prints the replies sorted, so the order in which the threads finish
    // does not matter.
    const std::string closed = "'421 Login timeout: closing control connection.'";
    EXPECT_NE(out.find("[" + closed + ", " + closed + ", " + closed + ", " + closed + ", " + closed + ", " + closed +
                       ", " + closed + "]"),
              std::string::npos)
        << out;
    EXPECT_EQ(Temp.Read("in/20260708/bystander.csv_0000.csv"), "b,1");
}

TEST_F(FtpReceiverTest, AStoredPathNeverLeavesThePatternsFolder) {
    Server.Stop();
    TFtpReceiverSettings settings = Settings();
    // Empty path parts between the pattern's dots would spell "..".
    settings.SavePath = Temp.File("in/.%1F./%2F_");
    Start(settings);
    const std::string out = Ftplib("run(ftp.login, 'logger', 'pw-123')\n"
                                   "run(ftp.storbinary, 'STOR //escaped.csv', io.BytesIO(b'x'))\n"
                                   "run(ftp.storbinary, 'STOR /a/inside.csv', io.BytesIO(b'y'))\n");
    EXPECT_NE(out.find("error 553 File name not allowed."), std::string::npos) << out;
    // This is where the file would be if "in/../" were followed: beside the save folder, not in
    // it. For /a/inside.csv the same pattern gives in/.a./inside.csv_, an ordinary folder name
    // with dots, which must be accepted.
    EXPECT_FALSE(fs::exists(Temp.File("escaped.csv_0000.csv")));
    EXPECT_EQ(Temp.Read("in/.a./inside.csv_0000.csv"), "y");
    EXPECT_TRUE(
        Logged("StoreFile //escaped.csv refused: " + Temp.File("in/../escaped.csv_") + " leaves " + Temp.File("in/")));
}

// A folder of the save path that cannot be made is this side's failure, said as such, not as a
// name the client chose badly.
TEST_F(FtpReceiverTest, AFolderThatCannotBeMadeIsALocalErrorNotARefusedName) {
    Server.Stop();
    TFtpReceiverSettings settings = Settings();
    // A plain file in the place of a parent folder stops the folder's creation for every user,
    // while missing permissions would not stop a test run as root.
    Temp.Write("blocker", "a file where the folder should be");
    settings.SavePath = Temp.File("blocker/in/%1F_");
    Start(settings);
    const std::string out = Ftplib("run(ftp.login, 'logger', 'pw-123')\n"
                                   "run(ftp.storbinary, 'STOR /up.csv', io.BytesIO(b'x'))\n");
    // 451 reports a local error, as against 553 for a refused name in the test above. The path in
    // the log is the folder that could not be made.
    EXPECT_NE(out.find("error 451 Cannot write the file."), std::string::npos) << out;
    EXPECT_TRUE(Logged("StoreFile /up.csv refused: cannot make " + Temp.File("blocker/in")));
    std::lock_guard<std::mutex> lock(Lock);
    EXPECT_TRUE(Stored.empty());
}

TEST_F(FtpReceiverTest, WithoutAnAccountNoLoginIsAccepted) {
    Server.Stop();
    TFtpReceiverSettings settings = Settings();
    // An empty account must not mean that anyone may come in. ftplib sends the name "anonymous"
    // when it is given none, so both calls below ask for that login.
    settings.User.clear();
    settings.Password.clear();
    Start(settings);
    const std::string out = Ftplib("run(ftp.login, '', '')\nrun(ftp.login)\n");
    EXPECT_EQ(out, "error 530 Login incorrect.\nerror 530 Login incorrect.\n");
}

// A session that ends, by its time-out or a refused login, is closed then, not when the next
// client comes in.
TEST_F(FtpReceiverTest, AnEndedSessionIsClosedAtOnce) {
    Server.Stop();
    TFtpReceiverSettings settings = Settings();
    settings.IdleSeconds = 1;
    settings.MaxLoginFailures = 1;
    Start(settings);
    const std::string out = Ftplib("import socket\n"
                                   "ftp.close()\n"
                                   "def ended(*lines):\n"
                                   "    s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), 30)\n"
                                   "    for line in lines:\n"
                                   "        s.sendall(line)\n"
                                   "    got = b''\n"
                                   "    try:\n"
                                   "        while True:\n"
                                   "            b = s.recv(4096)\n"
                                   "            if not b:\n"
                                   "                break\n"
                                   "            got += b\n"
                                   "    except socket.timeout:\n"
                                   "        got += b'(still open)'\n"
                                   "    print(got.decode().split('\\r\\n')[-2:])\n"
                                   "ended()\n"
                                   "ended(b'USER logger\\r\\n', b'PASS wrong\\r\\n')\n");
    // Each list holds the last two pieces of what was received, split at CR LF: the closing reply
    // and the empty rest after it. A session left open would end in "(still open)" instead, after
    // the socket's 30 seconds.
    EXPECT_EQ(out, "['421 Timeout: closing control connection.', '']\n"
                   "['421 Too many failed logins: closing control connection.', '']\n");
}

// A temporary file a killed run left is removed when the server starts again; a whole file, a
// name of another pattern and a file outside the pattern's folders stay.
TEST_F(FtpReceiverTest, AStartRemovesTheUnfinishedUploadsOfAnEarlierRun) {
    // SetUp has already started the server once, and the removal belongs to a start, so the
    // leftovers are planted while it is stopped.
    Server.Stop();
    fs::create_directories(Temp.File("in/20260708"));
    // As long as 20260708, but with a letter where the month's digits belong, so the folder does
    // not fit %4Y%M%D and its .part file has to stay.
    fs::create_directories(Temp.File("in/2026x708"));
    Temp.Write("in/20260708/abc.csv_0000.csv.part", "half");
    Temp.Write("in/20260708/abc.csv_0001.csv", "whole");
    Temp.Write("in/20260708/notes.part", "other");
    Temp.Write("in/2026x708/abc.csv_0000.csv.part", "other folder");
    Start(Settings());
    // Checked without waiting: the removal must be done by the time Start returns.
    EXPECT_FALSE(fs::exists(Temp.File("in/20260708/abc.csv_0000.csv.part")));
    EXPECT_TRUE(Logged("Removed unfinished upload \"" + Temp.File("in/20260708/abc.csv_0000.csv.part") + "\""));
    for (const char *kept :
         {"in/20260708/abc.csv_0001.csv", "in/20260708/notes.part", "in/2026x708/abc.csv_0000.csv.part"})
        EXPECT_TRUE(fs::exists(Temp.File(kept))) << kept;
}

} // namespace
