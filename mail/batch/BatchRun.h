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
    bsSentWithout = 181, // sent, without an attachment that was not there
    bsSendFailed = mcSendFailed,
    bsHungUp = mcHungUp,
};

// The placeholders <%1>..<%9> the command line's /p1../p9 fill.
extern const char *const BatchParameterNames;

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
