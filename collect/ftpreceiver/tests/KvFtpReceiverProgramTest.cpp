// The KvFtpReceiver program: the account stored from standard input, an upload stored under the
// default save path and announced through the shared block and the registered message, one
// instance only (a second start says so), the stop event and SIGTERM ending it, an upload cut by
// a kill left under its temporary name until the next run, the user's own receiver running
// beside it, and its command line.
#include "collect/ftpreceiver/ReceiverSettings.h"
#include "collect/ftpreceiver/StoreNotice.h"
#include "platform/system/NamedEvent.h"
#include "platform/system/Process.h"
#include "platform/system/SharedMemory.h"
#include "testing/TempFolder.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

const std::string Program = KV_BIN_DIR "/KvFtpReceiver";

// Connects to the port on loopback and hangs up at once. A true answer says that something listens
// there, not which program, so the callers also ask whether their own process is running. Failing
// to get a socket counts as not accepting.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool accepted = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return accepted;
}

// Starts the receiver and answers once it listens on the port. One receiver runs per user on the
// whole machine: while another one (another run's) holds that place, the start ends at once with
// 0, so it is made again until this one is the receiver.
bool StartReceiver(TProcess &program, const std::vector<std::string> &argv, int port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        // The first pass comes through here too, with a program not yet started, so this branch
        // makes the first start as well as later ones.
        if (!program.Running()) {
            if (program.ExitCode() > 0 || program.TermSignal() != 0)
                return false;
            if (!program.Start(argv))
                return false;
        }
        // Asks again whether the program runs, since the port may be answered by another process
        // after this one has ended.
        if (Accepts(port))
            return program.Running();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(KvFtpReceiverProgram, StoresAnnouncesRunsOnceEndsOnTheStopEventAndNamesNoCutFile) {
    TTempFolder temp;
    // Set before anything is started, as the programs inherit them. The temporary folder becomes
    // the home, so the default folder KorFTPData and the message sockets land there and not in the
    // home of whoever runs the tests.
    setenv("HOME", temp.Path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "printf 'pw 9\\n' | '" + Program + "' --account logger"}), 0);
    const TReceiverRegistry stored = ReadReceiverRegistry();
    EXPECT_EQ(stored.User, "logger");
    EXPECT_EQ(stored.Password, "pw 9");
    // Storing the account does not use up the first run: the flag is still set when the registry
    // is read back.
    EXPECT_TRUE(stored.FirstRun);

    // A listener of the registered message.
    const std::string folder = RegisteredMessageFolder(StoredMessageName);
    std::filesystem::create_directories(folder);
    // The message arrives as a datagram on a socket in the message's folder. It is bound before
    // the upload, because a datagram sent while no one is bound is not kept for a later listener.
    const int listener = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder + "/test";
    // sun_path is a short fixed array, about a hundred bytes, and a deep temporary folder could
    // overrun it. Strictly less leaves room for the closing zero that the copy below takes along.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path) << socketPath;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    const int port = FreeLoopbackPort();
    TProcess program;
    ASSERT_TRUE(StartReceiver(program, {Program, "--port", std::to_string(port), "--address", "127.0.0.1"}, port));
    temp.Write("up.csv", "t,v\n1,2\n");
    const std::string url = "ftp://127.0.0.1:" + std::to_string(port) + "/up.csv";
    ASSERT_EQ(RunProgram(
                  {"/usr/bin/curl", "-s", "--max-time", "60", "--user", "logger:pw 9", "-T", temp.File("up.csv"), url}),
              0);

    // The wait is bounded to 20 seconds, so a message that does not come fails the test instead of
    // blocking it in recv.
    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the message arrives";
    // Filled with -1 first, so that the zeros expected below must have come from the message. It
    // carries no path: that is read from the shared block, which has to be written before the
    // message is sent.
    long long body[2] = {-1, -1};
    EXPECT_EQ(::recv(listener, body, sizeof body, 0), static_cast<ssize_t>(sizeof body));
    EXPECT_EQ(body[0], 0);
    EXPECT_EQ(body[1], 0);
    TSharedMemory block;
    ASSERT_TRUE(block.Open(StoredMessageName));
    const std::string path(static_cast<const char *>(block.Data()));
    // A search from the end limited to position 0 is a test for a prefix. The middle of the name
    // depends on the time of the upload, so just the folder and the last eight characters, the
    // number and extension, are compared.
    EXPECT_EQ(path.rfind(temp.File("KorFTPData/"), 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 8), "0000.csv") << path;
    std::string bytes;
    EXPECT_EQ(RunProgram({"/bin/cat", path}, &bytes), 0);
    EXPECT_EQ(bytes, "t,v\n1,2\n");

    // A second start says why it does not run, and leaves the first one running.
    std::string second;
    // Goes through the shell to bring the error stream into the captured output. The second start
    // must fail with 1 and touch nothing of the first.
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "'" + Program + "' --port " + std::to_string(port) + " 2>&1"}, &second), 1);
    EXPECT_EQ(second, "KvFtpReceiver: another KvFtpReceiver of this user is running: this one does not start\n");
    EXPECT_TRUE(program.Running());

    TNamedEvent stop;
    // The event's name ends in the process id, so setting it stops this one receiver.
    ASSERT_TRUE(stop.Open("Ryx_PROCESS-" + std::to_string(program.Pid())));
    stop.Set();
    ASSERT_TRUE(program.Wait(20000));
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(ReadReceiverRegistry().PublicFolder, temp.File("KorFTPData")) << "the settings are saved on close";
    ::close(listener);

    // Killed during an upload: the cut file never takes a whole file's name. (One instance runs
    // at a time, so this goes after the stop above.)
    WriteReceiverPaths(temp.File("KorFTPData"), temp.File("KorFTPData/cut/MEL"));
    const int killedPort = FreeLoopbackPort();
    TProcess killed;
    ASSERT_TRUE(
        StartReceiver(killed, {Program, "--port", std::to_string(killedPort), "--address", "127.0.0.1"}, killedPort));
    // Connects with up to 200 tries, sends 11 bytes and then sleeps with the upload open, so the
    // receiver is killed in the middle of it.
    temp.Write("stall.py", "import ftplib, sys, time\n"
                           "for attempt in range(200):\n"
                           "    try:\n"
                           "        ftp = ftplib.FTP()\n"
                           "        ftp.connect('127.0.0.1', int(sys.argv[1]), timeout=20)\n"
                           "        break\n"
                           "    except OSError:\n"
                           "        time.sleep(0.1)\n"
                           "ftp.login('logger', 'pw 9')\n"
                           "data = ftp.transfercmd('STOR /cut.csv')\n"
                           "data.sendall(b'half a line')\n"
                           "time.sleep(60)\n");
    TProcess client;
    ASSERT_TRUE(client.Start({"/usr/bin/python3", temp.File("stall.py"), std::to_string(killedPort)}));
    // Names of the files below cut that hold exactly the 11 bytes of "half a line", so an entry
    // means that all the bytes sent have been written. The folder may not exist yet: the error
    // code then ends the loop and the list is empty. Used to wait for the upload, to look at what
    // the kill left, and to wait for its removal.
    auto files = [&] {
        std::vector<std::string> found;
        std::error_code code;
        for (auto it = std::filesystem::recursive_directory_iterator(temp.File("KorFTPData/cut"), code);
             !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code))
            if (it->is_regular_file() && it->file_size() == 11)
                found.push_back(it->path().filename().string());
        return found;
    };
    const auto cutBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (files().empty() && std::chrono::steady_clock::now() < cutBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    killed.Kill();
    ASSERT_TRUE(killed.Wait(20000));
    const std::vector<std::string> left = files();
    ASSERT_EQ(left.size(), 1u);
    // 13 characters are "0000.csv" and ".part", 8 + 5.
    EXPECT_EQ(left[0].substr(left[0].size() - 13), "0000.csv.part") << left[0];
    client.Kill();
    client.Wait(20000);

    // The next run removes what the killed one left, and ends on SIGTERM as on its stop event.
    TProcess next;
    ASSERT_TRUE(next.Start({Program, "--port", std::to_string(FreeLoopbackPort()), "--address", "127.0.0.1"}));
    // Polls for the removal itself rather than for the port, since that is what the test is about.
    const auto removedBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!files().empty() && std::chrono::steady_clock::now() < removedBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(files().empty()) << "the .part of the killed run is removed";
    next.Kill(SIGTERM);
    ASSERT_TRUE(next.Wait(20000));
    EXPECT_EQ(next.ExitCode(), 0);
    // With exit code 0 and no ending signal the program has caught SIGTERM and closed down in
    // order; left to its default action, the signal would have ended it.
    EXPECT_EQ(next.TermSignal(), 0);
}

// The user's own receiver, running beside the suite, is of another name space: the suite's starts
// at once, stores an upload and stops, and reaches neither the user's stop event nor its lock.
TEST(KvFtpReceiverProgram, TheUsersOwnReceiverBesideItIsNeverMet) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("user"));
    TProcessOptions users;
    // Given to this one process and not to the test's own environment. The process id in the name
    // space keeps two runs of the suite on one machine apart, and the folders keep the user's
    // registry and home away from those set below.
    users.Environment = {{"KORVANE_OBJECT_NAMESPACE", "user" + std::to_string(getpid())},
                         {"HOME", temp.File("user")},
                         {"XDG_RUNTIME_DIR", temp.File("user")},
                         {"KORVANE_REGISTRY_DIR", temp.File("user/registry")}};
    const int usersPort = FreeLoopbackPort();
    TProcess user;
    ASSERT_TRUE(user.Start({Program, "--port", std::to_string(usersPort), "--address", "127.0.0.1"}, users));
    // Ended however the test ends.
    auto end = [](TProcess *program) {
        // A receiver that has already ended, such as the one stopped by its event, is left alone.
        if (program->Running()) {
            program->Kill(SIGTERM);
            program->Wait(20000);
        }
    };
    // Used as a guard and not as an owner: its deleter ends the process and frees nothing. A
    // failed ASSERT returns from the test, and the guard still runs then, before the TProcess it
    // points to is destroyed, because it is declared after it.
    const std::unique_ptr<TProcess, decltype(end)> ended(&user, end);
    // Unlike StartReceiver it does not start a program again. A receiver that ends because another
    // holds its place therefore fails the test, which is the point: both must run at once.
    auto listening = [](TProcess &program, int port) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (program.Running() && !Accepts(port) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return program.Running() && Accepts(port);
    };
    ASSERT_TRUE(listening(user, usersPort));

    // The user's receiver is already running with its own copy of the environment, so these reach
    // the suite's programs alone.
    setenv("HOME", temp.Path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "printf 'pw\\n' | '" + Program + "' --account logger"}), 0);
    const int port = FreeLoopbackPort();
    TProcess ours;
    ASSERT_TRUE(ours.Start({Program, "--port", std::to_string(port), "--address", "127.0.0.1"}));
    const std::unique_ptr<TProcess, decltype(end)> stopped(&ours, end);
    ASSERT_TRUE(listening(ours, port)) << "started at once beside the user's";
    temp.Write("up.csv", "t,v\n1,2\n");
    EXPECT_EQ(RunProgram({"/usr/bin/curl", "-s", "--max-time", "60", "--user", "logger:pw", "-T", temp.File("up.csv"),
                          "ftp://127.0.0.1:" + std::to_string(port) + "/up.csv"}),
              0);
    TNamedEvent stop;
    // The name is formed correctly and its process is alive, so the failure to open it comes from
    // the other name space.
    EXPECT_FALSE(stop.Open("Ryx_PROCESS-" + std::to_string(user.Pid()))) << "the user's stop event is not the suite's";
    ASSERT_TRUE(stop.Open("Ryx_PROCESS-" + std::to_string(ours.Pid())));
    stop.Set();
    ASSERT_TRUE(ours.Wait(20000));
    EXPECT_EQ(ours.ExitCode(), 0);
    EXPECT_TRUE(user.Running());
}

TEST(KvFtpReceiverProgram, AFullDiskFailsTheUploadAndTheServerGoesOn) {
    TTempFolder temp;
    setenv("HOME", temp.Path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "printf 'pw\\n' | '" + Program + "' --account logger"}), 0);
    WriteReceiverPaths(temp.File("KorFTPData"), temp.File("KorFTPData/MEL%H%MI%S"));
    const int port = FreeLoopbackPort();
    // The shell below replaces itself with the receiver by exec, so the process id held here is
    // the receiver's, and Running and Kill speak of it and not of a shell around it.
    TProcess program;
    // The shell's file size limit (64 KiB) stands in for a full disk.
    ASSERT_TRUE(
        StartReceiver(program,
                      {"/bin/sh", "-c",
                       "ulimit -f 64; exec '" + Program + "' --port " + std::to_string(port) + " --address 127.0.0.1"},
                      port));
    temp.Write("small.csv", "t,v\n1,2\n");
    // 300000 bytes are well over the limit of 64 * 1024 = 65536, so the write fails partway. Going
    // over a file size limit also raises SIGXFSZ, which ends a process by default; the receiver
    // has to live through it, as the Running check below demands.
    temp.Write("big.csv", std::string(300000, 'x'));
    const std::string url = "ftp://127.0.0.1:" + std::to_string(port) + "/up.csv";
    auto curl = [&](const std::string &file) {
        return RunProgram({"/usr/bin/curl", "-s", "--max-time", "30", "--user", "logger:pw", "-T", file, url});
    };
    EXPECT_EQ(curl(temp.File("small.csv")), 0);
    EXPECT_NE(curl(temp.File("big.csv")), 0);
    EXPECT_TRUE(program.Running());
    // The same upload as before the failure must work again and get a name of its own, which makes
    // the two stored files counted at the end.
    EXPECT_EQ(curl(temp.File("small.csv")), 0);
    std::vector<std::string> stored;
    std::error_code code;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(temp.File("KorFTPData"), code))
        if (entry.is_regular_file()) {
            stored.push_back(entry.path().filename().string());
            // 8 bytes are the two lines of small.csv, 4 + 4. As the loop takes in every regular
            // file, a .part or cut file left by the big upload would fail here or in the count.
            EXPECT_EQ(entry.file_size(), 8u) << entry.path() << ": only the small uploads are stored, whole";
        }
    EXPECT_EQ(stored.size(), 2u) << ::testing::PrintToString(stored);
    program.Kill(SIGTERM);
    program.Wait(20000);
}

TEST(KvFtpReceiverProgram, CommandLine) {
    std::string out;
    EXPECT_EQ(RunProgram({Program, "--help"}, &out), 0);
    EXPECT_EQ(out.rfind("usage: KvFtpReceiver", 0), 0u);
    // Exit code 2 stands for a command line that is not accepted. The numbers lie just outside the
    // limits: ports end at 65535, times at 86400 seconds, connections at 4096, and times and
    // connections start at 1. --account and --snapshot lack their value, and an address has to be
    // numeric, so localhost is refused.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--port", "70000"},
                                         {"--port", "65536"},
                                         {"--port", "-1"},
                                         {"--bogus"},
                                         {"--idle", "x"},
                                         {"--idle", "0"},
                                         {"--idle", "86401"},
                                         {"--login", "0"},
                                         {"--login", "86401"},
                                         {"--max-connections", "0"},
                                         {"--max-connections", "4097"},
                                         {"--per-address", "0"},
                                         {"--per-address", "4097"},
                                         {"--account"},
                                         {"--snapshot"},
                                         {"--address", "999.1.1.1"},
                                         {"--address", "localhost"}})
        EXPECT_EQ(RunProgram([&] {
                      bad.insert(bad.begin(), Program);
                      return bad;
                  }()),
                  2)
            << bad[0];
    // The limits themselves are taken (1 when another run's receiver holds the one place).
    TTempFolder temp;
    for (std::vector<std::string> good :
         {std::vector<std::string>{"--idle", "1", "--login", "86400", "--max-connections", "1", "--per-address",
                                   "4096"},
          {"--idle", "86400", "--login", "1", "--max-connections", "4096", "--per-address", "1"}}) {
        // Five arguments go in front, so good[6] in the message below is the value of --idle, 1 or
        // 86400, which tells the two cases apart.
        good.insert(good.begin(), {Program, "--port", "0", "--snapshot", temp.File("window.png")});
        EXPECT_NE(RunProgram(good), 2) << good[6];
    }
}

} // namespace
