// The send steps of KvPostman over the shared mail client: the job's security type chooses
// plain SMTP, STARTTLS or TLS from the first byte.
#include "mail/postman/PostmanRun.h"

#include "mail/common/MailAddress.h"
#include "mail/common/MimeMessage.h"
#include "platform/system/CodePage.h"
#include "platform/system/TextFile.h"

#include <ctime>
#include <filesystem>
#include <sstream>

namespace {

// Carries out a job's POP log-in, its send and the deletion of what was mailed, as overrides of
// the shared run steps. SendMail turns the job's fields into a request and a message, renders the
// message into the request and hands it to SendSmtp. The POP steps share the session in FPop, and
// progress goes to AddLog. Log-in, log-off and send also leave their outcome in ExitCode, and
// their failures are turned into log lines and a false result. DeleteSentFiles does not check
// whether a send succeeded, so it must run only after SendMail returned true.
std::string Trim(const std::string &text) {
    size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos)
        return {};
    // Both ends count: in " ab " from is 1 and the last kept character is at 2, so 2 - 1 + 1 = 2
    // characters remain. Blank text has to return earlier, because substr throws when it starts at
    // npos.
    return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

// Accepts 1 to 65535 and throws EMailJob otherwise, with what naming the protocol. The used check
// refuses trailing text: "25x" reads as 25 but uses 2 of 3 characters. What stoi itself throws is
// swallowed, so that text without digits and numbers too large end in the same message.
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

const char *const PostmanParameterNames = "123456789abcdef";

TPostmanRun::TPostmanRun(TMailJob &job) : TMailRunSteps(job, " ", PostmanParameterNames) {}

TProtocolLog TPostmanRun::DetailLog() {
    if (!Job.CommLog)
        return {};
    // The lambda holds this, so the log must not be used after the run object is gone.
    return [this](const std::string &line) { AddLog(line); };
}

bool TPostmanRun::PopConnect(const std::string &server, const std::string &user, const std::string &password) {
    try {
        // A bad port throws inside the try and so ends like a refused log-in: logged, pePopFailed
        // and false.
        int port = PortNumber(Job.PopPort, "POP3");
        AddLog("Pop3 Try Connect");
        FPop.TimeoutMs = TimeoutMs;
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
    // This code marks a step and not a failure; SendMail replaces it on each of its return paths.
    ExitCode = pePopClosed;
    FPop.Disconnect();
    AddLog(std::string("Pop3 ") + (FPop.Connected() ? "True" : "False"));
    SleepAfterPop();
}

bool TPostmanRun::SendMail() {
    AddLog("Try Send Mail ");
    TSmtpRequest request;
    request.Server = Job.SmtpServer;
    request.Address = FirstIpv4Address(Job.SmtpServer);
    // The log shows the IPv4 address if one was found, else the name as the job has it.
    AddLog("SMTP.Host=" + (request.Address.empty() ? Job.SmtpServer : request.Address));
    try {
        request.Port = PortNumber(Job.SmtpPort, "SMTP");
    } catch (const EMailJob &e) {
        AddLog(e.what());
        ExitCode = peSendFailed;
        return false;
    }
    request.TimeoutMs = TimeoutMs;
    request.Auth = Job.SmtpAuth;
    request.User = Job.SmtpUser;
    request.Password = Job.SmtpPwd;
    // TLS 1.2 is the least any TLS type gets; "SSL" is TLS from the first byte.
    request.Security = Job.SslType == 0   ? TSmtpSecurity::Plain
                       : Job.SslType == 2 ? TSmtpSecurity::ImplicitTls
                                          : TSmtpSecurity::StartTls;
    TMailMessage message;
    message.Charset = Job.Charset;
    message.From = request.From = Trim(Job.FromAddr);
    // A To address goes into the message and the recipient list, while a Bcc address below goes
    // only to the recipient list, so the message does not name it. Lines without an address are
    // dropped from both.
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
    // Files that are skipped: the mail goes without them, and its code says so.
    std::vector<std::string> leftOut;
    for (const std::string &path : Job.IncludePaths) {
        if (path.empty())
            continue;
        AddLog("Read File=" + path);
        std::string text;
        if (!TryReadTextFile(path, text)) {
            AddLog("Read File Error=" + path);
            leftOut.push_back(path);
            continue;
        }
        // Included text follows the job's body as it stands: ApplyParameters is not run on it, so
        // a <%1> in the file is not filled here.
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // getline cuts at the line feed only, so a line of a CRLF file still ends in a
            // carriage return.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            message.BodyLines.push_back(line);
        }
    }
    for (const std::string &path : Job.AttachPaths) {
        std::error_code code;
        if (path.empty())
            continue;
        // With the error code argument a path that cannot be examined answers false instead of
        // throwing, and is left out like a folder or a missing file.
        if (!std::filesystem::is_regular_file(path, code)) {
            AddLog("Attachment File Not Found=" + path);
            leftOut.push_back(path);
            continue;
        }
        AddLog("Attachment File=" + path);
        message.Attachments.push_back({path, ContentTypeOfFile(path), LastComponent(path)});
    }
    message.Date = MailDateText(static_cast<long long>(std::time(nullptr)));
    try {
        request.Message = OpenMimeMessage(message);
    } catch (const std::exception &e) {
        // Nothing has gone to the server yet when the message cannot be built.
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
    // Checked only after a successful send, and the result stays true: the mail did go out, and
    // only the code and the log tell of the gaps.
    if (!leftOut.empty()) {
        AddLog(SentWithoutText(leftOut));
        ExitCode = peSentWithout;
    }
    return true;
}

void TPostmanRun::DeleteSentFiles() {
    auto remove = [&](const std::vector<std::string> &paths) {
        for (const std::string &path : paths) {
            if (path.empty())
                continue;
            std::error_code code;
            // Only a file was sent: a folder of the same name stays.
            if (std::filesystem::is_regular_file(path, code) && std::filesystem::remove(path, code) && !code)
                AddLog("Delete File=" + path);
        }
    };
    if (Job.DeleteIncludeFile)
        remove(Job.IncludePaths);
    if (Job.DeleteAttachFile)
        remove(Job.AttachPaths);
}
