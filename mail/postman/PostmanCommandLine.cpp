// The launcher reads the four keys it needs by position (value two lines below the key), as
// every job writer lays single values out, and repeats a failed run in fresh processes.
#include "mail/postman/PostmanCommandLine.h"

#include "platform/system/Process.h"
#include "platform/system/TextFile.h"
#include "shared/services/secrets/PasswordProtection.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The line two below the first line (after line 1) equal to key ignoring case; false when none.
bool ValueBelow(const std::vector<std::string> &lines, const std::string &key, std::string &value) {
    for (size_t i = 1; i < lines.size(); ++i)
        if (Upper(lines[i]) == key) {
            if (i + 2 >= lines.size())
                return false;
            value = lines[i + 2];
            return true;
        }
    return false;
}

int WholeNumber(const std::string &text) {
    size_t used = 0;
    int value = std::stoi(text, &used);
    if (used != text.size())
        throw std::invalid_argument(text);
    return value;
}

} // namespace

TRetryLauncher::TRetryLauncher() {
    RunChild = [](const std::vector<std::string> &argv) {
        TProcess child;
        if (!child.Start(argv))
            return -1;
        child.Wait();
        return child.ExitCode();
    };
    Sleep = [](int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); };
    Clock = [] { return Now(); };
}

bool TRetryLauncher::RunWithRetries(const std::vector<std::string> &words, int &exitCode) {
    if (words.size() < 2 || words[0] != "/r")
        return false;
    int retries = 0, wait = 0;
    std::string logPath;
    try {
        std::string text;
        if (!TryReadTextFile(words[1], text))
            return false;
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        std::string count, sleep, saveLog;
        if (ValueBelow(lines, "RETRY_COUNT", count) && ValueBelow(lines, "RETRY_SLEEP", sleep)) {
            retries = WholeNumber(count);
            wait = WholeNumber(sleep);
        }
        if (ValueBelow(lines, "SAVE_LOG", saveLog) && saveLog == "1")
            ValueBelow(lines, "LOG_PATH", logPath);
    } catch (const std::exception &) {
        return false;
    }
    if (retries < 1)
        return false;
    std::vector<std::string> argv{Self, "/c"};
    argv.insert(argv.end(), words.begin() + 1, words.end());
    for (int attempt = 0; attempt <= retries; ++attempt) {
        exitCode = RunChild(argv);
        if (exitCode == peSent || exitCode == peSentWithout)
            break;
        if (!logPath.empty()) {
            char text[64];
            std::snprintf(text, sizeof text, "RETRY %d/%d Wait %dsec ", attempt, retries, wait);
            AppendMailLogFile(logPath, MailLogLine(Clock(), " ", text + words[1]));
        }
        if (wait > 0)
            Sleep(wait);
    }
    return true;
}

TCommandWords SplitCommandWords(const std::vector<std::string> &words) {
    TCommandWords split;
    for (size_t i = 0; i < words.size(); ++i)
        (i % 2 == 0 ? split.Names : split.Values).push_back(i % 2 == 0 ? Lower(words[i]) : words[i]);
    if (words.size() >= 2) {
        split.Valid = true;
        split.Switch = split.Names.front();
        split.JobPath = split.Values.front();
        split.Names.erase(split.Names.begin());
        split.Values.erase(split.Values.begin());
    }
    return split;
}

std::string CommandLineProblem(const std::vector<std::string> &words) {
    if (words.empty())
        return {};
    const std::string first = Lower(words[0]);
    if (first == "/c" || first == "/r") {
        if (words.size() < 2 || words[1].empty())
            return first + " needs a job file";
        return ParameterWordsProblem({words.begin() + 2, words.end()}, PostmanParameterNames);
    }
    // The window takes job files (an absolute path begins with "/" too) and the switches of the
    // message view (/M, /E and words holding them).
    for (const std::string &word : words) {
        if (word.empty() || Upper(word).find(".KIM") != std::string::npos)
            continue;
        const bool switchWord = word[0] == '/' && word.find('/', 1) == std::string::npos;
        if (word[0] == '-' || (switchWord && word.find_first_of("ME") == std::string::npos))
            return "unknown option " + word;
    }
    return {};
}

bool RunFromCommandLine(const TCommandWords &words, TMailJob &job, TPostmanRun &run,
                        const std::function<void(const std::string &)> &onError) {
    run.FbRunSend = false;
    if (!words.Valid || words.Switch.size() != 2 || (words.Switch != "/r" && words.Switch != "/c") ||
        words.JobPath.empty())
        return false;
    run.FbRunSend = true;
    run.HasParameters = true;
    run.FParNumList = words.Names;
    run.FParTextList = words.Values;
    try {
        const std::string bytes = ReadJobFileBytes(words.JobPath);
        if (!ReadMailJob(bytes, job, UserPasswordProtector())) {
            run.ExitCode = peJobUnusable;
            onError(NotAMailJobText(words.JobPath));
        } else {
            if (std::string cut = CutShortBlock(bytes); !cut.empty())
                throw EMailJob("\"" + words.JobPath + "\" ends inside its \"" + cut +
                               "\" block: the job is cut short, nothing is sent");
            run.RunByMode();
        }
    } catch (const std::exception &e) {
        run.ExitCode = peJobUnusable;
        run.AddLog(e.what());
        onError(e.what());
    }
    run.HasParameters = false;
    run.FParNumList.clear();
    run.FParTextList.clear();
    return true;
}
