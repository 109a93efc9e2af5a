// The order of a normal run and the dial-up steps, shared by KvPostman and KvBatchMailer.
#include "mail/common/MailRunSteps.h"

#include "mail/common/Autodial.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

// Steps through the words two at a time and reports the first problem only. With names "123", the
// words "/P1", "x", "/p2" pass the first pair, then stop at the third word with "/p2 needs a
// value".
std::string ParameterWordsProblem(const std::vector<std::string> &words, const std::string &parameterNames) {
    for (size_t i = 0; i < words.size(); i += 2) {
        const std::string &name = words[i];
        const bool known = name.size() == 3 && name[0] == '/' &&
                           std::tolower(static_cast<unsigned char>(name[1])) == 'p' &&
                           parameterNames.find(static_cast<char>(std::tolower(static_cast<unsigned char>(name[2])))) !=
                               std::string::npos;
        // The range shown comes from the first and last character, so "123" reads "/p1../p3";
        // parameterNames must not be empty, or substr throws here.
        if (!known)
            return "unknown option " + name + " after the job (it takes /p" + parameterNames.substr(0, 1) + "../p" +
                   parameterNames.substr(parameterNames.size() - 1) + " VALUE)";
        if (i + 1 == words.size())
            return name + " needs a value";
    }
    return {};
}

std::string SentWithoutText(const std::vector<std::string> &paths) {
    std::string text = "Sent Without";
    for (size_t i = 0; i < paths.size(); ++i)
        text += (i ? ", \"" : " \"") + paths[i] + "\"";
    return text + ": missing or not a readable file";
}

// Job is kept by reference, so it must outlive this object, and later changes to it take effect in
// the steps.
TMailRunSteps::TMailRunSteps(TMailJob &job, std::string separator, std::string parameterNames)
    : Job(job), Clock([] { return Now(); }), FSeparator(std::move(separator)),
      FParameterNames(std::move(parameterNames)) {
    Sleep = [](int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); };
}

void TMailRunSteps::AddLog(const std::string &text) {
    const std::string line = MailLogLine(Clock(), FSeparator, text);
    if (!FbRunSend && OnPaneLog)
        OnPaneLog(line);
    if (Job.SaveLog)
        AppendMailLogFile(Job.LogPath, line);
}

// Pairs apply one after another, so a value that itself contains "<%2>" is filled in by a later
// "/p2" pair. Names must already be lower-case here; others are skipped, and lists of unequal
// length leave the text unchanged.
std::string TMailRunSteps::ApplyParameters(const std::string &text) const {
    if (!HasParameters || FParNumList.size() != FParTextList.size())
        return text;
    std::string out = text;
    for (size_t i = 0; i < FParNumList.size(); ++i) {
        const std::string &name = FParNumList[i];
        if (name.size() != 3 || name[0] != '/' || name[1] != 'p' || FParameterNames.find(name[2]) == std::string::npos)
            continue;
        std::string value = FParTextList[i];
        value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }),
                    value.end());
        const std::string placeholder = std::string("<%") + name[2] + ">";
        // The search runs on a lower-cased copy of equal length, so its offsets also cut the
        // original, whose case is kept.
        std::string lower = out, result;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        size_t at = 0;
        for (size_t hit; (hit = lower.find(placeholder, at)) != std::string::npos; at = hit + placeholder.size())
            result += out.substr(at, hit - at) + value;
        out = result + out.substr(at);
    }
    return out;
}

void TMailRunSteps::RunByMode() {
    if (Job.ExeKind == ekDialupOnly)
        DialUp();
    else if (Job.ExeKind == ekHangupOnly)
        HangUp();
    else
        RunSend();
}

void TMailRunSteps::RunSend() {
    // A local destructor makes the hang-up follow every return below, a failed dial included.
    struct THangUpAfter {
        TMailRunSteps &Run;
        ~THangUpAfter() {
            if (!Run.Job.UseDialup)
                return;
            // HangUp sets mcHungUp (200); restoring the code lets a failed dial still end as 120.
            int kept = Run.ExitCode;
            Run.HangUp();
            Run.ExitCode = kept;
        }
    } hangUp{*this};
    if (Job.UseDialup && !DialUp())
        return;
    // A refused POP login ends the run before anything is sent.
    if (Job.PopBeforSmtp) {
        if (!PopConnect(Job.PopServer, Job.PopUser, Job.PopPwd))
            return;
        PopDisconnect();
    }
    // Files are deleted only after SendMail reports success, so a failed send keeps them.
    if (SendMail())
        DeleteSentFiles();
}

bool TMailRunSteps::DialUp() {
    AddLog("Try Dialup");
    // This code stands while Dial runs and is replaced by 110 or 120 afterwards.
    ExitCode = mcDialing;
    if (CurrentAutodial().Dial()) {
        AddLog("Dialup Success");
        ExitCode = mcDialed;
        return true;
    }
    AddLog("Dialup Fail");
    ExitCode = mcDialFailed;
    return false;
}

void TMailRunSteps::HangUp() {
    CurrentAutodial().Hangup();
    AddLog("HangUp");
    ExitCode = mcHungUp;
}

// Zero or a negative number means no wait and no log line.
void TMailRunSteps::SleepAfterPop() {
    if (Job.SleepAfterPop <= 0)
        return;
    AddLog("Sleep " + std::to_string(Job.SleepAfterPop) + "sec");
    Sleep(Job.SleepAfterPop);
}
