// KvPostman's command line: the retry launcher (/r with retries, each attempt a fresh /c child
// process), the single run (/c, or /r without retries) and the switches of the window.
#pragma once

#include "mail/postman/PostmanRun.h"

#include <functional>
#include <string>
#include <vector>

// Runs one child with an argument vector and answers its exit code, -1 when it cannot start.
using TChildRunner = std::function<int(const std::vector<std::string> &argv)>;

struct TRetryLauncher {
    std::string Self;      // this program's path
    TChildRunner RunChild; // default: start and wait
    std::function<void(int)> Sleep;
    TMailClock Clock;
    TRetryLauncher();

    // True when the words ask for the launcher and the job has retries; exitCode is then the
    // last attempt's code (88 or 89 once one was sent).
    bool RunWithRetries(const std::vector<std::string> &words, int &exitCode);
};

// The words split into the switch, the job path (case kept) and the name/value pairs after them.
struct TCommandWords {
    std::string Switch; // lower-cased
    std::string JobPath;
    std::vector<std::string> Names, Values;
    bool Valid = false; // at least two words
};
TCommandWords SplitCommandWords(const std::vector<std::string> &words);

// What is wrong with the words (after --snapshot and its file are taken out): a run switch without
// a job ("/c needs a job file") or with words after it that are no /p1../pf VALUE pairs, or an
// option the program does not know; empty when none.
std::string CommandLineProblem(const std::vector<std::string> &words);

// A single run from the command line; true when the switch asked for one (whether or not the job
// loaded). A job that does not load goes to onError and leaves the code peJobUnusable.
bool RunFromCommandLine(const TCommandWords &words, TMailJob &job, TPostmanRun &run,
                        const std::function<void(const std::string &)> &onError);
