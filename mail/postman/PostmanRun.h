// The work KvPostman does for one job over the shared run steps: its POP log-in, the message
// built and sent with the job's security type, and the deletion of what was sent.
#pragma once

#include "mail/common/MailRunSteps.h"
#include "mail/common/MailTransport.h"

#include <string>

// Exit codes of the steps.
enum TPostmanExit {
    peNothing = mcNothing,
    peJobUnusable = 1, // the job is missing, damaged, cut short or no job: nothing ran
    peSent = 88,
    peSentWithout = 89, // sent, without a body text file or attachment that was not there
    peDialing = mcDialing,
    peDialed = mcDialed,
    peDialFailed = mcDialFailed,
    pePopFailed = mcPopFailed,
    pePopClosed = mcPopClosed,
    peSendFailed = mcSendFailed,
    peHungUp = mcHungUp,
};

// The placeholders <%1>..<%f> the command line's /p1../pf fill.
extern const char *const PostmanParameterNames;

class TPostmanRun : public TMailRunSteps {
public:
    explicit TPostmanRun(TMailJob &job);

    bool PopConnect(const std::string &server, const std::string &user, const std::string &password) override;
    void PopDisconnect() override;
    bool SendMail() override;
    void DeleteSentFiles() override;

private:
    TProtocolLog DetailLog();

    TPopSession FPop;
};
