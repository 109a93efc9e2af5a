// The send run of KvPostman over the shared mail client. The closing hang-up of a run with
// dial-up keeps the code the send left, so that a caller (and the retry launcher) can tell a
// sent mail from a failed one.
#include "mail/postman/PostmanRun.h"

#include "mail/common/Autodial.h"
#include "mail/common/MimeMessage.h"
#include "platform/system/CodePage.h"
#include "platform/system/TextFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(const std::string &text) {
    size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos)
        return {};
    return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

const char *const ParameterNames = "123456789abcdef";

// Replaces every occurrence of the placeholder, ignoring case (placeholders are ASCII).
std::string ReplaceNoCase(const std::string &text, const std::string &placeholder, const std::string &value) {
    std::string out, lower = Lower(text);
    size_t at = 0;
    for (size_t hit; (hit = lower.find(placeholder, at)) != std::string::npos; at = hit + placeholder.size())
        out += text.substr(at, hit - at) + value;
    return out + text.substr(at);
}

int PortNumber(const std::string &text, const char *what) {
    try {
        size_t used = 0;
        int port = std::stoi(text, &used);
        if (used == text.size() && port > 0 && port < 65536)
            return port;
    } catch (const std::exception &) {
    }
    throw EMailJob(std::string("\"") + text + "\" is not a valid " + what + " port");
}

std::string LastComponent(const std::string &path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

TPostmanRun::TPostmanRun(TMailJob &job) : Job(job), Clock([] { return Now(); }) {
    Sleep = [](int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); };
}

std::string ExtractAddress(const std::string &line) {
    std::string text = line;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (!text.empty() && text.back() == '>') {
        size_t open = text.rfind('<');
        if (open != std::string::npos)
            return text.substr(open + 1, text.size() - open - 2);
    }
    return Trim(text);
}

void TPostmanRun::AddLog(const std::string &text) {
    const std::string line = MailLogLine(Clock(), " ", text);
    if (!FbRunSend && OnPaneLog)
        OnPaneLog(line);
    if (Job.SaveLog)
        AppendMailLogFile(Job.LogPath, line);
}

TProtocolLog TPostmanRun::DetailLog() {
    if (!Job.CommLog)
        return {};
    return [this](const std::string &line) { AddLog(line); };
}

std::string TPostmanRun::ApplyParameters(const std::string &text) const {
    if (!HasParameters || FParNumList.size() != FParTextList.size())
        return text;
    std::string out = text;
    for (size_t i = 0; i < FParNumList.size(); ++i) {
        const std::string &name = FParNumList[i];
        if (name.size() != 3 || name[0] != '/' || name[1] != 'p' || !std::strchr(ParameterNames, name[2]) || !name[2])
            continue;
        // A value never breaks a header line open.
        std::string value = FParTextList[i];
        value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }),
                    value.end());
        out = ReplaceNoCase(out, std::string("<%") + name[2] + ">", value);
    }
    return out;
}

void TPostmanRun::RunByMode() {
    if (Job.ExeKind == ekDialupOnly)
        DialUp();
    else if (Job.ExeKind == ekHangupOnly)
        HangUp();
    else
        RunSend();
}

void TPostmanRun::RunSend() {
    struct THangUpAfter {
        TPostmanRun &Run;
        ~THangUpAfter() {
            if (!Run.Job.UseDialup)
                return;
            int kept = Run.ExitCode;
            Run.HangUp();
            Run.ExitCode = kept;
        }
    } hangUp{*this};
    if (Job.UseDialup && !DialUp())
        return;
    if (Job.PopBeforSmtp) {
        if (!PopConnect(Job.PopServer, Job.PopUser, Job.PopPwd))
            return;
        PopDisconnect();
    }
    if (SendMail())
        DeleteSentFiles();
}

bool TPostmanRun::DialUp() {
    AddLog("Try Dialup");
    ExitCode = peDialing;
    if (CurrentAutodial().Dial()) {
        AddLog("Dialup Success");
        ExitCode = peDialed;
        return true;
    }
    AddLog("Dialup Fail");
    ExitCode = peDialFailed;
    return false;
}

void TPostmanRun::HangUp() {
    CurrentAutodial().Hangup();
    AddLog("HangUp");
    ExitCode = peHungUp;
}

bool TPostmanRun::PopConnect(const std::string &server, const std::string &user, const std::string &password) {
    try {
        int port = PortNumber(Job.PopPort, "POP3");
        AddLog("Pop3 Try Connect");
        std::string error;
        bool connected = FPop.Connect(server, port, user, password, DetailLog(), error);
        if (connected)
            AddLog("Pop3 Success");
        else
            ExitCode = pePopFailed;
        AddLog(std::string("Pop3 ") + (connected ? "True" : "False"));
        if (!connected)
            AddLog("Pop3 Error \"" + error + "\"");
        return connected;
    } catch (const std::exception &e) {
        FPop.Disconnect();
        AddLog("Pop3 Error \"" + std::string(e.what()) + "\"");
        ExitCode = pePopFailed;
        return false;
    }
}

void TPostmanRun::PopDisconnect() {
    AddLog("Pop3 Disconnect");
    ExitCode = pePopClosed;
    FPop.Disconnect();
    AddLog(std::string("Pop3 ") + (FPop.Connected() ? "True" : "False"));
    if (Job.SleepAfterPop > 0) {
        AddLog("Sleep " + std::to_string(Job.SleepAfterPop) + "sec");
        Sleep(Job.SleepAfterPop);
    }
}

bool TPostmanRun::SendMail() {
    AddLog("Try Send Mail ");
    TSmtpRequest request;
    request.Server = Job.SmtpServer;
    request.Address = FirstIpv4Address(Job.SmtpServer);
    AddLog("SMTP.Host=" + (request.Address.empty() ? Job.SmtpServer : request.Address));
    try {
        request.Port = PortNumber(Job.SmtpPort, "SMTP");
    } catch (const EMailJob &e) {
        AddLog(e.what());
        ExitCode = peSendFailed;
        return false;
    }
    request.Auth = Job.SmtpAuth;
    request.User = Job.SmtpUser;
    request.Password = Job.SmtpPwd;
    // TLS 1.2 is the least any TLS type gets; "SSL" is TLS from the first byte.
    request.Security = Job.SslType == 0   ? TSmtpSecurity::Plain
                       : Job.SslType == 2 ? TSmtpSecurity::ImplicitTls
                                          : TSmtpSecurity::StartTls;
    TMailMessage message;
    message.Charset = Job.Charset;
    message.From = Job.FromAddr;
    request.From = Job.FromAddr;
    for (const std::string &line : Job.To)
        if (std::string address = ExtractAddress(line); !address.empty()) {
            message.To.push_back(address);
            request.Recipients.push_back(address);
        }
    for (const std::string &line : Job.Bcc)
        if (std::string address = ExtractAddress(line); !address.empty())
            request.Recipients.push_back(address);
    message.Subject = ApplyParameters(Job.Subject);
    for (const std::string &line : Job.Body)
        message.BodyLines.push_back(ApplyParameters(line));
    for (const std::string &path : Job.IncludePaths) {
        if (path.empty())
            continue;
        AddLog("Read File=" + path);
        std::string text;
        if (!TryReadTextFile(path, text)) {
            AddLog("Read File Error=" + path);
            continue;
        }
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            message.BodyLines.push_back(line);
        }
    }
    for (const std::string &path : Job.AttachPaths) {
        std::error_code code;
        if (path.empty())
            continue;
        if (!std::filesystem::is_regular_file(path, code)) {
            AddLog("Attachment File Not Found=" + path);
            continue;
        }
        AddLog("Attachment File=" + path);
        message.Attachments.push_back({path, ContentTypeOfFile(path), LastComponent(path)});
    }
    message.Date = MailDateText(static_cast<long long>(std::time(nullptr)));
    try {
        request.Message = BuildMimeMessage(message);
    } catch (const std::exception &e) {
        AddLog(e.what());
        ExitCode = peSendFailed;
        return false;
    }
    AddLog("SMTP.Connect");
    AddLog("SMTP.Send");
    std::string error;
    if (!SendSmtp(request, DetailLog(), error)) {
        AddLog(error);
        ExitCode = peSendFailed;
        return false;
    }
    AddLog("Send Mail Success");
    ExitCode = peSent;
    return true;
}

bool TPostmanRun::DeleteSentFiles() {
    bool all = true;
    auto remove = [&](const std::vector<std::string> &paths) {
        for (const std::string &path : paths) {
            if (path.empty())
                continue;
            std::error_code code;
            if (std::filesystem::remove(path, code) && !code)
                AddLog("Delete File=" + path);
            else
                all = false;
        }
    };
    if (Job.DeleteIncludeFile)
        remove(Job.IncludePaths);
    if (Job.DeleteAttachFile)
        remove(Job.AttachPaths);
    return all;
}
