// The work KvBatchMailer does for one job: dial up, POP before SMTP, one message over SMTP with
// half-width kana widened, the sent files deleted, hang up; each step leaves its status in the
// process exit code.
#pragma once

#include "mail/common/MailJob.h"
#include "mail/common/MailLog.h"
#include "mail/common/MailTransport.h"

#include <functional>
#include <string>
#include <vector>

enum TBatchStatus {
    bsNothing = 0,
    bsDialing = 100,
    bsDialed = 110,
    bsDialFailed = 120,
    bsPopConnecting = 130,
    bsPopLoggedIn = 140,
    bsPopFailed = 150,
    bsPopClosed = 160,
    bsSending = 170,
    bsSent = 180,
    bsSendFailed = 190,
    bsHungUp = 200,
};

class TBatchRun {
public:
    explicit TBatchRun(TMailJob &job);

    TMailJob &Job;
    int ExitCode = bsNothing;
    // The switch/value pairs after the job on the command line; absent outside such a run.
    bool HasParameters = false;
    std::vector<std::string> Switches, Values;
    std::function<void(const std::string &line)> OnPaneLog;
    TMailClock Clock;
    std::function<void(int seconds)> Sleep;

    void RunByMode();
    void RunSend();
    bool DialUp();
    void HangUp();
    bool PopConnect(const std::string &server, const std::string &user, const std::string &password);
    void PopDisconnect();
    bool SendMail();
    void DeleteSentFiles();
    std::string ApplyParameters(const std::string &line) const;
    void AddLog(const std::string &message);

private:
    TProtocolLog Trace(const char *protocol);

    TPopSession FPop;
};

// Half-width katakana and kana signs widened (sound marks joined where the chart allows);
// everything else as it stands.
std::string ToFullKana(const std::string &utf8);
