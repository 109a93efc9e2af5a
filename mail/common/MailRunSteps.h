// The steps both mail programs run for a job: dial up, POP before SMTP, send, delete what was
// sent, hang up; the exit code each step leaves; the log line writer and the command-line
// parameters. Each program supplies its POP, send and deletion steps.
#pragma once

#include "mail/common/MailJob.h"
#include "mail/common/MailLog.h"

#include <functional>
#include <string>
#include <vector>

// The codes of the steps both programs share.
enum TMailStepCode {
    mcNothing = 0,
    mcDialing = 100,
    mcDialed = 110,
    mcDialFailed = 120,
    mcPopFailed = 150,
    mcPopClosed = 160,
    mcSendFailed = 190, // a failed send never leaves a code that reads as done
    mcHungUp = 200,
};

// What is wrong with the words after the job on a command line, empty when nothing: they come in
// pairs, each a name "/p" and one of parameterNames (any case) and its value.
std::string ParameterWordsProblem(const std::vector<std::string> &words, const std::string &parameterNames);

// The log line of a mail that went without the files that were not there.
std::string SentWithoutText(const std::vector<std::string> &paths);

class TMailRunSteps {
public:
    // separator: what stands between the time stamp and the text of a log line.
    TMailRunSteps(TMailJob &job, std::string separator, std::string parameterNames);
    virtual ~TMailRunSteps() = default;

    TMailJob &Job;
    int ExitCode = mcNothing;
    // Set during a command-line run of the mail program: no log pane.
    bool FbRunSend = false;
    // The name/value pairs after the job on the command line (names lower-cased); absent
    // outside such a run.
    bool HasParameters = false;
    std::vector<std::string> FParNumList, FParTextList;
    std::function<void(const std::string &line)> OnPaneLog;
    TMailClock Clock;
    // The connect time-out and the longest wait for any reply of a mail server.
    int TimeoutMs = 30000;
    // Seconds to wait after the POP log-out; tests count instead of sleeping.
    std::function<void(int seconds)> Sleep;

    void RunByMode();
    // The closing hang-up of a run with dial-up keeps the code the step before it left, so that
    // a caller (and a retry) can tell a sent mail from a failed one.
    void RunSend();
    bool DialUp();
    void HangUp();
    virtual bool PopConnect(const std::string &server, const std::string &user, const std::string &password) = 0;
    virtual void PopDisconnect() = 0;
    virtual bool SendMail() = 0;
    virtual void DeleteSentFiles() = 0;

    // Every "<%n>" of the names given at construction replaced, ignoring case, by its value, in
    // command-line order; line breaks in values are dropped (they would break a header open).
    std::string ApplyParameters(const std::string &text) const;
    void AddLog(const std::string &text);
    // The sleep after POP, logged.
    void SleepAfterPop();

private:
    std::string FSeparator;
    std::string FParameterNames;
};
