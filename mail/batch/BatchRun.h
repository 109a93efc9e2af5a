// The work KvBatchMailer does for one job over the shared run steps: its POP log-in, one
// message with half-width kana widened, and the deletion of what was sent.
#pragma once

#include "mail/common/MailRunSteps.h"
#include "mail/common/MailTransport.h"

#include <string>

enum TBatchStatus {
    bsNothing = mcNothing,
    bsDialing = mcDialing,
    bsDialed = mcDialed,
    bsDialFailed = mcDialFailed,
    bsPopConnecting = 130,
    bsPopLoggedIn = 140,
    bsPopFailed = mcPopFailed,
    bsPopClosed = mcPopClosed,
    bsSending = 170,
    bsSent = 180,
    bsSendFailed = mcSendFailed,
    bsHungUp = mcHungUp,
};

class TBatchRun : public TMailRunSteps {
public:
    explicit TBatchRun(TMailJob &job);

    bool PopConnect(const std::string &server, const std::string &user, const std::string &password) override;
    void PopDisconnect() override;
    bool SendMail() override;
    // Deleted files leave their lines; the others stay.
    void DeleteSentFiles() override;

private:
    TProtocolLog Trace(const char *protocol);

    TPopSession FPop;
};
