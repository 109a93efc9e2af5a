// The mail tests' servers end with the test program that started them, however it ended, and
// never hold its output open: a runner reading that output sees it end with the program.
#include "mail/common/tests/MailTestServers.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace {

bool Gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

} // namespace

// A test program that ends without running its destructors (a crash, a runner's time-out) leaves
// no server behind, and the pipe of its output closes when it ends.
TEST(MailTestServers, TheServerEndsWithTheProgramThatStartedIt) {
    TTempFolder folder;
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        ::close(output[0]);
        ::dup2(output[1], 1);
        ::dup2(output[1], 2);
        ::close(output[1]);
        auto *server = new TMailServer("smtp", folder.File("smtp")); // never destroyed: the program ends first
        std::ofstream(folder.File("pid")) << server->Pid() << "\n";
        std::_Exit(1);
    }
    ::close(output[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    pid_t server = 0;
    std::ifstream(folder.File("pid")) >> server;
    ASSERT_GT(server, 0);
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i) {
        pollfd wait{output[0], POLLIN, 0};
        char buffer[256];
        closed = ::poll(&wait, 1, 100) == 1 && ::read(output[0], buffer, sizeof buffer) == 0;
    }
    bool ended = false;
    for (int i = 0; i < 100 && !(ended = Gone(server)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::close(output[0]);
    if (!ended)
        ::kill(server, SIGKILL);
    EXPECT_TRUE(closed) << "the server held the test program's output open";
    EXPECT_TRUE(ended) << "the server outlived the test program";
}
