// The programs the SPC tools start run on their own and leave no zombie behind once they end.
#include "spc/tools/common/SpcToolProgram.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The children of this process that have ended and not been waited for.
int ZombieChildren() {
    int zombies = 0;
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid() && state == 'Z')
            ++zombies;
    }
    return zombies;
}

TEST(RunToolProgram, AnEndedProgramIsReaped) {
    RunToolProgram({"/bin/true"});
    RunToolProgram({"/bin/true"});
    // Bounded: an unreaped child stays a zombie for good, a reaped one goes within moments.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ZombieChildren() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ZombieChildren(), 0);
}

TEST(RunToolProgram, AProgramThatCannotStartIsSaid) {
    try {
        RunToolProgram({"/no/such/program", "a.xml"});
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()), "Exec Error 2\r\n/no/such/program a.xml");
    }
}

} // namespace
