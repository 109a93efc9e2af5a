// What the benchmarks share: a piece of work timed in a process of its own (so its peak memory
// is its own), and the median of a set of values with its spread.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testing/TempFolder.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct TBenchMeasure {
    double Seconds = 0;
    long PeakKb = 0;
    bool Ok = false;
    double Part = 0;     // what the work answered: the seconds of a part of it
    long BaselineKb = 0; // resident before the work, so that PeakKb - BaselineKb is the work's own
};

// The resident size of this process now, from the kernel's status of it.
inline long ResidentKb() {
    long kb = 0;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
                break;
        std::fclose(status);
    }
    return kb;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs work() in a child; it answers the seconds of the part it reports. A failure (an
// exception or another exit) gives Ok false.
template <class F> TBenchMeasure MeasureInChild(F &&work) {
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        double result[4] = {0, 0, 0, static_cast<double>(ResidentKb())};
        try {
            const auto start = std::chrono::steady_clock::now();
            result[2] = work();
            result[0] = SecondsSince(start);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            result[1] = static_cast<double>(usage.ru_maxrss);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "ours: %s\n", e.what());
            std::_Exit(1);
        }
        if (write(ends[1], result, sizeof result) != sizeof result)
            std::_Exit(1);
        std::_Exit(0);
    }
    close(ends[1]);
    double result[4] = {0, 0, 0, 0};
    const bool got = read(ends[0], result, sizeof result) == sizeof result;
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {result[0], static_cast<long>(result[1]), got && WIFEXITED(status) && WEXITSTATUS(status) == 0, result[2],
            static_cast<long>(result[3])};
}

// Work that a benchmark runs in a new process of its own program, started afresh: its peak then
// counts the program's start-up, as a peer's process counts the interpreter's. (A forked child
// would count only the parent's pages it touches again.) It gets the arguments it was named with
// and answers the seconds of the part it reports.
using TBenchWork = std::function<double(const std::vector<std::string> &args)>;

// Called first in a benchmark's main: in a process started by MeasureInFreshProcess, does the
// work named in argv, prints its measure and ends the process without freeing what it made.
inline void RunBenchWork(int argc, char **argv, const std::map<std::string, TBenchWork> &works) {
    if (argc < 3 || std::strcmp(argv[1], "--bench-work") != 0)
        return;
    const auto work = works.find(argv[2]);
    if (work == works.end())
        std::_Exit(1);
    const long baseline = ResidentKb();
    try {
        const auto start = std::chrono::steady_clock::now();
        const double part = work->second(std::vector<std::string>(argv + 3, argv + argc));
        const double seconds = SecondsSince(start);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.9g %ld %ld %.9g\n", seconds, usage.ru_maxrss, baseline, part);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ours: %s\n", e.what());
        std::_Exit(1);
    }
    std::fflush(stdout);
    std::_Exit(0);
}

// Runs the named work of this program in a new process of it (see RunBenchWork). A failure gives
// Ok false.
inline TBenchMeasure MeasureInFreshProcess(const std::string &work, const std::vector<std::string> &args) {
    std::vector<std::string> argv = {"/proc/self/exe", "--bench-work", work};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string output;
    TBenchMeasure m;
    if (RunProgram(argv, &output) != 0)
        return m;
    m.Ok = std::sscanf(output.c_str(), "%lf %ld %ld %lf", &m.Seconds, &m.PeakKb, &m.BaselineKb, &m.Part) == 4;
    return m;
}

struct TBenchSpread {
    double Median = 0, Low = 0, High = 0;
};

inline TBenchSpread MedianSpread(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}
