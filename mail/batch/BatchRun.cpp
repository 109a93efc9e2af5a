// The batch mailer's run over the shared mail client. The job has no security setting, so the
// client picks it: plain without a login, else TLS (port 465 from the first byte, any other port
// STARTTLS; on this machine STARTTLS when the server offers it), so that no credential crosses
// the network in clear.
#include "mail/batch/BatchRun.h"

#include "mail/common/JisCode.h"
#include "mail/common/MailAddress.h"
#include "mail/common/MimeMessage.h"
#include "platform/net/Socket.h"
#include "platform/system/CodePage.h"
#include "platform/system/TextFile.h"

#include <ctime>
#include <filesystem>
#include <sstream>

namespace {

// Carries out the steps of a batch run: the POP login and logout, building and sending the mail,
// and deleting the sent files. Each of the network steps sets ExitCode when it begins and again
// with its outcome, so the code tells how far a run came. The steps read the job by reference, and
// DeleteSentFiles also shortens its path lists. When the job asks for it, Trace supplies the
// callback that logs the protocol lines.
std::string Trim(const std::string &text) {
    size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos)
        return {};
    return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

// A port text that is not a number means the protocol's standard port.
int PortOr(const std::string &text, int standard) {
    // The whole text has to be the number: "587" gives 587, while "25x" stops after two of three
    // characters and gives the standard port. So do an empty text, where stoi throws, and "70000",
    // which is out of range.
    try {
        size_t used = 0;
        int port = std::stoi(text, &used);
        if (used == text.size() && port > 0 && port < 65536)
            return port;
    } catch (const std::exception &) {
    }
    return standard;
}

// Lines in which ExtractAddress finds nothing are dropped without a message; order and repeated
// addresses are kept.
std::vector<std::string> Addresses(const std::vector<std::string> &lines) {
    std::vector<std::string> out;
    for (const std::string &line : lines)
        if (std::string address = ExtractAddress(line); !address.empty())
            out.push_back(address);
    return out;
}

} // namespace

const char *const BatchParameterNames = "123456789";

TBatchRun::TBatchRun(TMailJob &job) : TMailRunSteps(job, ":", BatchParameterNames) {}

TProtocolLog TBatchRun::Trace(const char *protocol) {
    // An empty function means that no protocol lines are logged.
    if (!Job.CommLog)
        return {};
    const std::string name = protocol;
    return [this, name](const std::string &line) {
        // The numbers 5 and 9 are the lengths of the two prefixes. For "Pop", "Send=QUIT" becomes
        // "PopSend>>QUIT<<PopSendEnd". Lines with neither prefix are not logged, and the closing
        // mark of a received line differs between the two protocols.
        if (line.rfind("Send=", 0) == 0)
            AddLog(name + "Send>>" + line.substr(5) + "<<" + name + "SendEnd");
        else if (line.rfind("Received=", 0) == 0)
            AddLog(name + "Recv>>" + line.substr(9) + (name == "Pop" ? "<<PopRecvEnd" : "<<SmtpSendRecv"));
    };
}

bool TBatchRun::PopConnect(const std::string &server, const std::string &user, const std::string &password) {
    // Ends an earlier session first, since the button can be pressed twice in a row. After a
    // successful login the session stays open until PopDisconnect.
    FPop.Disconnect();
    FPop.TimeoutMs = TimeoutMs;
    AddLog("Pop3 Try Connect");
    ExitCode = bsPopConnecting;
    std::string error;
    if (!FPop.Connect(server, PortOr(Job.PopPort, 110), user, password, Trace("Pop"), error)) {
        AddLog(FPop.LoginRefused() ? "Pop3 Authorization Error " : "Pop3 Error POPError::" + error);
        ExitCode = bsPopFailed;
        return false;
    }
    AddLog("Pop3 Success");
    ExitCode = bsPopLoggedIn;
    return true;
}

void TBatchRun::PopDisconnect() {
    AddLog("Pop3 Disconnect");
    ExitCode = bsPopClosed;
    FPop.Disconnect();
    // The wait comes after the logout, and also when no session was open.
    SleepAfterPop();
}

// Nothing goes out before SendSmtp, so an exception while the mail is being built means that no
// recipient got it. Such exceptions are logged here and end in bsSendFailed; none derived from
// std::exception leaves the method.
bool TBatchRun::SendMail() {
    AddLog("Try Send Mail ");
    ExitCode = bsSending;
    // Attachments that are skipped: the mail goes without them, and its code says so.
    std::vector<std::string> leftOut;
    try {
        TMailMessage message;
        // Parameters are replaced in the job's own body lines only, not in the included files or
        // the subject.
        for (const std::string &line : Job.Body)
            message.BodyLines.push_back(ToFullKana(ApplyParameters(line)));
        for (const std::string &path : Job.IncludePaths) {
            if (path.empty())
                continue;
            std::string text;
            // An unreadable include file stops the mail, because its text would be missing from
            // the body. A missing attachment is only noted in leftOut.
            if (!TryReadTextFile(path, text))
                throw EMailJob("\"" + path + "\" cannot be read");
            std::istringstream lines(text);
            // getline splits at the line feed, so a carriage return before it is cut off: "a\r\n"
            // gives "a". A line feed at the end of the file adds no empty line.
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                message.BodyLines.push_back(ToFullKana(line));
            }
        }
        for (const std::string &path : Job.AttachPaths) {
            // With the error code the check does not throw: a path that is missing, unreadable or
            // a folder counts as no file and goes to leftOut.
            std::error_code code;
            if (!path.empty() && std::filesystem::is_regular_file(path, code))
                message.Attachments.push_back(
                    {path, ContentTypeOfFile(path), std::filesystem::path(path).filename().string()});
            else if (!path.empty())
                leftOut.push_back(path);
        }
        message.From = Trim(Job.FromAddr);
        message.To = Addresses(Job.To);
        message.Subject = ToFullKana(Job.Subject);
        message.Date = MailDateText(static_cast<long long>(std::time(nullptr)));
        if (message.From.empty())
            throw EMailJob("the message has no sender (FROM_ADDR)");
        // Bcc recipients alone are not enough, and To lines without a recognisable address count
        // as none.
        if (message.To.empty())
            throw EMailJob("the message has no To recipients (TO)");
        TSmtpRequest request;
        request.Server = Job.SmtpServer;
        request.Port = PortOr(Job.SmtpPort, 25);
        request.TimeoutMs = TimeoutMs;
        request.Auth = Job.SmtpAuth;
        request.User = Job.SmtpUser;
        request.Password = Job.SmtpPwd;
        // The order decides. Without a login it is Plain even on port 465; with one, 465 comes
        // before the loopback test, and an empty port text, which means 25, gives StartTls for a
        // remote server.
        request.Security = !Job.SmtpAuth                    ? TSmtpSecurity::Plain
                           : request.Port == 465            ? TSmtpSecurity::ImplicitTls
                           : IsLoopbackHost(Job.SmtpServer) ? TSmtpSecurity::StartTlsWhenOffered
                                                            : TSmtpSecurity::StartTls;
        request.From = message.From;
        request.Recipients = message.To;
        // Bcc addresses join the recipients only and are not put into the message, so the other
        // readers do not see them.
        for (const std::string &bcc : Addresses(Job.Bcc))
            request.Recipients.push_back(bcc);
        request.Message = OpenMimeMessage(message);
        std::string error;
        if (!SendSmtp(request, Trace("Smtp"), error)) {
            AddLog("Send Mail Error smtpSend::" + error);
            ExitCode = bsSendFailed;
            return false;
        }
    } catch (const std::exception &e) {
        AddLog("Send Mail Error \"" + std::string(e.what()) + "\"");
        ExitCode = bsSendFailed;
        return false;
    }
    AddLog("Send Mail Success");
    ExitCode = bsSent;
    // The mail did go out, so the result stays true; only the exit code changes from bsSent to
    // bsSentWithout.
    if (!leftOut.empty()) {
        AddLog(SentWithoutText(leftOut));
        ExitCode = bsSentWithout;
    }
    return true;
}

void TBatchRun::DeleteSentFiles() {
    // Rebuilds the list from the paths that were not deleted. With "a.txt", an empty line and a
    // folder, the file is removed and the other two entries stay. A file that cannot be removed
    // stays listed too.
    auto remove = [](std::vector<std::string> &paths) {
        std::vector<std::string> kept;
        for (const std::string &path : paths) {
            std::error_code code;
            // Only a file was sent: a folder of the same name stays.
            if (path.empty() || !std::filesystem::is_regular_file(path, code) || !std::filesystem::remove(path, code) ||
                code)
                kept.push_back(path);
        }
        paths = kept;
    };
    if (Job.DeleteIncludeFile)
        remove(Job.IncludePaths);
    if (Job.DeleteAttachFile)
        remove(Job.AttachPaths);
}
