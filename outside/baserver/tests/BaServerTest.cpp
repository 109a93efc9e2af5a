// The stand-in BA server: its model file and the program answering on a loopback port.
#include "outside/baserver/BaServer.h"

#include "building/viewer/link/BaMessages.h"
#include "building/viewer/link/RyxSock.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

// Checks the parser alone, without the program: the wording and line number of its faults, the
// exact length limit, and then the sorting, optional columns and tree paths of a good model.
TEST(BaServerModel, FaultsNameTheLine) {
    struct {
        const char *Text;
        const char *Error;
    } cases[] = {
        {"[points]\nA\tname\n", "m:2: a point needs ID"},
        {"[points]\nA\tn\ts\tp\tzero\t1\n", "m:2: the kind \"zero\" is not a whole number"},
        {"stray\n", "m:1: a line outside the sections"},
        {"[points]\nA\tn\ts\tp\t0\t1\nA\tn\ts\tp\t0\t1\n", "m: the point ID \"A\" is given twice"},
        {"[groups]\nG\tn\n", "m:2: a group needs"},
    };
    for (const auto &c : cases) {
        try {
            ParseBaServerModel(c.Text, "m");
            // Reached only when the parser did not throw; the expected message then names the case
            // that failed.
            ADD_FAILURE() << c.Error;
        } catch (const EBaModel &e) {
            // Only the start of the message is compared, so a case need not spell out the full
            // text.
            EXPECT_EQ(std::string(e.what()).substr(0, std::strlen(c.Error)), c.Error);
        }
    }
    // A name no BA message can carry is refused at the start, not at every answer about it.
    try {
        ParseBaServerModel("[points]\nA\t" + std::string(32768, 'x') + "\tS\t1F\t0\t1\n", "m");
        ADD_FAILURE() << "a name of 32768 bytes";
    } catch (const EBaModel &e) {
        EXPECT_EQ(std::string(e.what()), "m:2: a text of 32768 bytes is longer than the 32767 bytes a BA message carries");
    }
    // The other side of the limit: 32767 bytes is still accepted, one byte more is not.
    EXPECT_EQ(ParseBaServerModel("[points]\nA\t" + std::string(32767, 'x') + "\tS\t1F\t0\t1\n", "m").Points[0]->Name.size(),
              32767u);
    // B stands before A in the text so that the order of the result shows the sort. A fills all
    // ten columns, and X has no line of its own, so it must be created on the way to Y.
    TBaServerModel model = ParseBaServerModel("# plant\n[points]\nB\tb\tb\tp\t0\t1\nA\ta\ta\tp\t9\t2\t1\t2\tON\tOFF\n"
                                              "[mgroups]\nX/Y\t3\tA,B\n");
    ASSERT_EQ(model.Points.size(), 2u);
    EXPECT_EQ(model.Points[0]->PointId, "A");
    EXPECT_EQ(model.Points[0]->OperationRight, 2);
    EXPECT_EQ(model.Points[0]->OnCaption, "ON");
    EXPECT_EQ(model.ManagementRoot.Children[0]->Children[0]->Items.size(), 2u);
    // 25 points make two full groups of ten and one of five.
    EXPECT_EQ(GeneratedBaServerModel(25).Groups.size(), 3u);
}

// Runs the real program as a child process, with pipes for its input and output, and talks to it
// over TCP as a viewer would: settings, point list, then a subscription that must receive a change
// made by a command.
TEST(KvBaServer, ProgramGreetsAnswersAndPushesOnCommand) {
    TTempFolder folder;
    folder.Write("plant.txt", "[points]\nA\tAir\tA\t1F\t0\t1\t0\n[settings]\n[SERVER]\nON_STR=go\n");
    int port = FreeLoopbackPort();
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        std::string program = std::string(KV_BIN_DIR) + "/KvBaServer";
        std::string portText = std::to_string(port), model = folder.File("plant.txt");
        ::execl(program.c_str(), program.c_str(), "--model", model.c_str(), "--port", portText.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // One byte less than the zeroed buffer is read, so the text is always terminated. Waiting for
    // this line also means the port is bound before the first connection.
    char line[128] = {};
    ASSERT_GT(::read(out[0], line, sizeof line - 1), 0);
    EXPECT_EQ(std::string(line).substr(0, 20), "KvBaServer listening");

    // One exchange on a fresh connection. The server speaks first, so its greeting must be taken
    // off the socket before the reply can be read. With keep the caller owns the open socket;
    // otherwise it is closed here and the pointer is not touched, so it may be null.
    auto request = [&](int32_t code, bool keep, int *socket) {
        int s = BaConnect("127.0.0.1", port, "");
        std::string greeting = BaReceive(s, 10);
        EXPECT_EQ(greeting.size(), 12u);
        EXPECT_EQ(BaFrameCode(greeting), 4096);
        std::string message = BaFrame(code);
        BaSend(s, message.data(), message.size());
        std::string reply = BaReceive(s, 10);
        if (keep)
            *socket = s;
        else
            ::close(s);
        return reply;
    };
    // The file has bare LF endings; the parser adds CRLF to each settings line. "[SERVER]" is not
    // a section name of the model file, so it stays in the text.
    EXPECT_EQ(std::string(BaPayload(request(8226, false, nullptr))), "[SERVER]\r\nON_STR=go\r\n");
    TPointList points = ReadPointList(BaPayload(request(8225, false, nullptr)));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->Name, "Air");
    // Request 8227 subscribes: its reply is a snapshot of the point states, and later pushes
    // arrive on the same connection, which is why the socket is kept.
    int push = -1;
    std::string snapshot = request(8227, true, &push);
    EXPECT_EQ(BaFrameCode(snapshot), 8483);
    const char command[] = "run A 1\n";
    // The size leaves out the terminating zero, which is not part of the command.
    ASSERT_EQ(::write(in[1], command, sizeof command - 1), ssize_t(sizeof command - 1));
    std::string pushed = BaReceive(push, 10);
    ASSERT_EQ(BaFrameCode(pushed), 8483);
    ForEachPointState(BaPayload(pushed), [](const std::string &id, TBaReader &r) {
        TPointInfo1 p;
        ReadPointStateFields(r, p);
        EXPECT_EQ(id, "A");
        // The plant file starts A at run state 0, so 1 shows that the command reached the pushed
        // entry.
        EXPECT_EQ(p.RunState, 1);
    });
    ::close(push);
    ASSERT_EQ(::write(in[1], "quit\n", 5), 5);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal exit with 0 means that quit left the command loop and that Stop returned; a crash
    // or a signal would fail the first check.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::close(in[1]);
    ::close(out[0]);
}

} // namespace

// Runs the program with an idle limit of one second and no heartbeat, holds 200 connections that
// send nothing, and checks that other clients are answered before, during and after, and that the
// silent ones are closed.
TEST(KvBaServer, SilentConnectionsAreClosedWhileOthersAreAnswered) {
    TTempFolder folder;
    folder.Write("plant.txt", "[points]\nA\tAir\tA\t1F\t0\t1\t0\n[settings]\n[SERVER]\nON_STR=go\n");
    int port = FreeLoopbackPort();
    // Standard input stays open: its end would stop the program.
    int in[2];
    ASSERT_EQ(::pipe(in), 0);
    pid_t pid = ::fork();
    // The child also closes its copy of the write end. While it held one, it would never see the
    // end of its own input, and the clean-up below would wait forever.
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::close(in[1]);
        std::string program = std::string(KV_BIN_DIR) + "/KvBaServer";
        std::string portText = std::to_string(port), model = folder.File("plant.txt");
        ::execl(program.c_str(), program.c_str(), "--model", model.c_str(), "--port", portText.c_str(), "--heartbeat",
                "0", "--idle", "1", nullptr);
        ::_exit(127);
    }
    ::close(in[0]);
    // Stops the program on every way out of the test, a failed ASSERT included. Closing the pipe
    // ends its command loop, so the close must come before the wait.
    struct TStop {
        int In;
        pid_t Pid;
        ~TStop() {
            ::close(In);
            ::waitpid(Pid, nullptr, 0);
        }
    } stop{in[1], pid};
    // One complete client visit: connect, take the greeting, ask for the settings and compare
    // them. Each step runs only if the one before succeeded, and the result is a plain bool so
    // that the caller decides how to fail.
    auto bystanderServed = [&] {
        int s = -1;
        // Output is not captured in this test, so there is no line to wait for. Connecting is
        // tried up to 100 times with 50 ms between, about five seconds of pauses in all.
        for (int i = 0; i < 100 && s < 0; ++i)
            try {
                s = BaConnect("127.0.0.1", port, "");
            } catch (const std::exception &) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50)); // not listening yet
            }
        bool served = s >= 0 && BaFrameCode(BaReceive(s, 5)) == 4096;
        std::string message = BaFrame(8226);
        if (served)
            BaSend(s, message.data(), message.size());
        served = served && std::string(BaPayload(BaReceive(s, 5))) == "[SERVER]\r\nON_STR=go\r\n";
        if (s >= 0)
            ::close(s);
        return served;
    };
    ASSERT_TRUE(bystanderServed());
    // Two hundred connections that take their greeting and never say a word.
    std::vector<int> silent;
    for (int i = 0; i < 200; ++i)
        silent.push_back(BaConnect("127.0.0.1", port, ""));
    EXPECT_TRUE(bystanderServed());
    for (int s : silent) {
        EXPECT_EQ(BaFrameCode(BaReceive(s, 5)), 4096);
        char c;
        pollfd p{s, POLLIN, 0};
        // Five seconds leaves ample room for the one-second limit. poll also returns 1 for data,
        // so the recv below is what tells a close, which reads as 0 bytes, from an unexpected
        // message.
        EXPECT_EQ(::poll(&p, 1, 5000), 1);
        EXPECT_EQ(::recv(s, &c, 1, 0), 0); // closed by the server
        ::close(s);
    }
    EXPECT_TRUE(bystanderServed());
}

namespace {

// The program's commands on its standard input: each says "ok" only when it did what it says,
// and an operation's line shows the values as they came.
TEST(KvBaServer, CommandsThatDoNotReadAreRefusedAndOperationsLoggedExactly) {
    TTempFolder folder;
    folder.Write("plant.txt", "[points]\nA\tAir\tA\t1F\t0\t1\t0\n");
    int port = FreeLoopbackPort();
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        std::string program = std::string(KV_BIN_DIR) + "/KvBaServer";
        std::string portText = std::to_string(port), model = folder.File("plant.txt");
        ::execl(program.c_str(), program.c_str(), "--model", model.c_str(), "--port", portText.c_str(), "--heartbeat",
                "0", nullptr);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // Bytes already read but not yet returned. One read may bring several lines or part of one, so
    // the rest must survive between calls of readLine.
    std::string buffered;
    auto readLine = [&] {
        for (;;) {
            size_t end = buffered.find('\n');
            if (end != std::string::npos) {
                std::string line = buffered.substr(0, end);
                buffered.erase(0, end + 1);
                return line;
            }
            pollfd p{out[0], POLLIN, 0};
            char chunk[512];
            // A silence of ten seconds, an error or the end of the output gives "(no answer)", so
            // a missing reply fails a comparison and does not hang the test.
            ssize_t n = ::poll(&p, 1, 10000) == 1 ? ::read(out[0], chunk, sizeof chunk) : 0;
            if (n <= 0)
                return std::string("(no answer)");
            buffered.append(chunk, size_t(n));
        }
    };
    ASSERT_EQ(readLine().substr(0, 20), "KvBaServer listening");
    // Refusals come from different checks: "run A on" does not read as a number, "run A 1 2" has a
    // word too many, "run B 1" names an unknown point, and kind 9 lies outside 0 to 4. The
    // accepted alarms cover a text with a blank in it and no text at all.
    struct {
        const char *Command;
        bool Ok;
    } cases[] = {
        {"run A 1", true},          {"run A on", false},          {"run A", false},
        {"run A 1 2", false},       {"run B 1", false},           {"alarm A 3 異常 発生", true},
        {"alarm A 0", true},        {"alarm A fault text", false}, {"alarm A 9 text", false},
        {"silent on", true},        {"silent off", true},         {"silent maybe", false},
        {"silent", false},          {"jump", false},
    };
    for (const auto &c : cases) {
        std::string line = std::string(c.Command) + "\n";
        ASSERT_EQ(::write(in[1], line.data(), line.size()), ssize_t(line.size()));
        // Each command is answered by one line, so reading one reply per write keeps the two in
        // step.
        EXPECT_EQ(readLine(), c.Ok ? std::string("ok") : "error: " + std::string(c.Command));
    }
    // An alarm text beyond what a message carries is refused; the program goes on.
    const std::string tooLong = "alarm A 3 " + std::string(32768, 'x');
    ASSERT_EQ(::write(in[1], (tooLong + "\n").data(), tooLong.size() + 1), ssize_t(tooLong.size() + 1));
    // The refusal repeats the whole command, far more than one 512-byte chunk, so readLine has to
    // join many reads here.
    EXPECT_EQ(readLine(), "error: " + tooLong);
    ASSERT_EQ(::write(in[1], "run A 0\n", 8), 8);
    EXPECT_EQ(readLine(), "ok");
    // An operation with an analog output and a preset of more digits than six.
    TBaWriter items;
    items.WriteInt32(4112);
    items.WriteDouble(1234.5678);
    items.WriteInt32(4119);
    items.WriteDouble(0.1);
    TBaWriter block;
    // The length covers the two leading integers as well as the items: 8 bytes plus two items of
    // 12 makes 32.
    block.WriteInt32(int32_t(8 + items.Bytes.size()));
    block.WriteInt32(2);
    block.WriteRaw(items.Bytes);
    TBaWriter w;
    w.WriteInt32(1);
    w.WriteBaString("A");
    w.WriteInt32(2);
    w.WriteInt32(0);
    w.WriteInt32(1);
    // The text fields go out with the host before the user, while the logged line puts the user
    // first; distinct values would show a mix-up.
    w.WriteBaString("");
    w.WriteBaString("host1");
    w.WriteBaString("user1");
    w.WriteRaw(block.Bytes);
    int s = BaConnect("127.0.0.1", port, "");
    BaReceive(s, 10);
    std::string message = BaFrame(8289, w.Bytes);
    BaSend(s, message.data(), message.size());
    // Waiting for the reply before closing makes sure that the server has handled the request.
    BaReceive(s, 10);
    ::close(s);
    // Formatting with six significant digits would print 1234.57 here, and printing too many could
    // turn 0.1 into a long fraction; both values must come back as they were sent.
    EXPECT_EQ(readLine(), "operation A by user1 at host1: 4112=1234.5678 4119=0.1");
    ASSERT_EQ(::write(in[1], "quit\n", 5), 5);
    ::waitpid(pid, nullptr, 0);
    ::close(in[1]);
    ::close(out[0]);
}

} // namespace
