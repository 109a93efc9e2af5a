// The work KvPostman does for one job: dial up, POP before SMTP, build and send the message,
// delete what was sent, hang up, and the process exit code each step leaves.
#pragma once

#include "mail/common/MailJob.h"
#include "mail/common/MailLog.h"
#include "mail/common/MailTransport.h"

#include <functional>
#include <string>
#include <vector>

// Exit codes of the steps.
enum TPostmanExit {
    peNothing = 0,
    peSent = 88,
    peDialing = 100,
    peDialed = 110,
    peDialFailed = 120,
    pePopFailed = 150,
    pePopClosed = 160,
    peSendFailed = 190, // a failed send never leaves a code that reads as done
    peHungUp = 200,
};

class TPostmanRun {
public:
    explicit TPostmanRun(TMailJob &job);

    TMailJob &Job;
    int ExitCode = peNothing;
    // Set during a command-line run: no log pane, parameters in force.
    bool FbRunSend = false;
    // Command-line parameters (names lower-cased) while a command-line run is under way.
    bool HasParameters = false;
    std::vector<std::string> FParNumList, FParTextList;
    // The log pane (newest first is the pane's business); not called during a command-line run.
    std::function<void(const std::string &line)> OnPaneLog;
    TMailClock Clock;
    // Seconds to wait after the POP log-out; tests count instead of sleeping.
    std::function<void(int seconds)> Sleep;

    void RunByMode();
    void RunSend();
    bool DialUp();
    void HangUp();
    bool PopConnect(const std::string &server, const std::string &user, const std::string &password);
    void PopDisconnect();
    bool SendMail();
    bool DeleteSentFiles();
    std::string ApplyParameters(const std::string &text) const;
    void AddLog(const std::string &text);

private:
    TProtocolLog DetailLog();

    TPopSession FPop;
};

// The address of a recipient line: the text in the last angle brackets, else the trimmed line.
std::string ExtractAddress(const std::string &line);
