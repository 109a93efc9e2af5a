// Reader and writer of the mail job file. The writer's order is the order of the format table;
// the reader looks keys up by name, so both programs read each other's files.
#include "mail/common/MailJob.h"

#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/ReplaceFile.h"
#include "shared/services/secrets/PasswordProtection.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

const char MailJobHeader[] = "KvBATCHMAIL 100";

std::string NotAMailJobText(const std::string &path) {
    return "\"" + path + "\" is not a mail job (its first line is not \"" + MailJobHeader + "\")";
}

void SayUnusableJob(const std::string &path, std::string_view bytes, bool loaded,
                    const std::function<void(const std::string &)> &say) {
    if (!loaded)
        say(NotAMailJobText(path));
    else if (std::string cut = CutShortBlock(bytes); !cut.empty())
        say("\"" + path + "\" ends inside its \"" + cut + "\" block: the job is cut short");
}

TJobLines::TJobLines(std::string_view bytes) {
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        std::string_view line =
            bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        FLines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

bool TJobLines::Next(std::string &line) {
    if (AtEnd())
        return false;
    line = AnsiToUtf8(FLines[FNext++]);
    return true;
}

bool TryLeadingInteger(const std::string &line, int &value) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        negative = line[i++] == '-';
    size_t digits = i;
    long long number = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        number = number * 10 + (line[i++] - '0');
        if (number > 0x7fffffff)
            return false;
    }
    if (i == digits)
        return false;
    value = static_cast<int>(negative ? -number : number);
    return true;
}

bool ReadJobBlock(TJobLines &lines, TJobBlock &block, bool stopAtEmpty) {
    block = {};
    std::string line;
    do {
        if (!lines.Next(line))
            return false;
    } while (line.empty() || line[0] == '#');
    block.Key = line;
    std::string countLine;
    if (!lines.Next(countLine)) {
        block.Cut = true;
        return false;
    }
    int count = 0;
    if (!TryLeadingInteger(countLine, count))
        throw EMailJob("line " + std::to_string(lines.LineNumber()) + ": the count of \"" + block.Key +
                       "\" is not a number: \"" + countLine + "\"");
    if (stopAtEmpty && count <= 0)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!lines.Next(line)) {
            block.Cut = true;
            return false;
        }
        block.Values.push_back(line);
    }
    return true;
}

std::string CutShortBlock(std::string_view bytes) {
    TJobLines lines(bytes);
    std::string header;
    lines.Next(header);
    TJobBlock block;
    while (ReadJobBlock(lines, block)) {
    }
    return block.Cut ? block.Key : std::string();
}

namespace {

const char *const CrLf = "\r\n";

const char *Flag(bool set) {
    return set ? "1" : "0";
}

std::string ExeKindText(int kind) {
    return kind == ekDialupOnly ? "1" : kind == ekHangupOnly ? "2" : "0";
}

class TJobWriter {
public:
    explicit TJobWriter(TMailJobFormat format) : FFormat(format) { Line(MailJobHeader); }
    void Line(const std::string &text) { FText += text + CrLf; }
    void Single(const char *key, const std::string &value) {
        Line(key);
        Line("1");
        Line(value);
    }
    void List(const char *key, const std::vector<std::string> &lines) {
        Line(key);
        Line(std::to_string(lines.size()));
        if (lines.empty() && FFormat == TMailJobFormat::Postman)
            Line("");
        for (const std::string &line : lines)
            Line(line);
    }
    std::string Bytes() const { return JobFileText(FText); }

private:
    TMailJobFormat FFormat;
    std::string FText;
};

} // namespace

std::string WriteMailJob(const TMailJob &job, TPasswordProtector &protector, TMailJobFormat format) {
    TJobWriter w(format);
    if (format == TMailJobFormat::Batch) {
        w.Single("EXE_KIND", ExeKindText(job.ExeKind));
        w.Single("USE_DIALUP", Flag(job.UseDialup));
        w.Single("POP_BEFOR_SMTP", Flag(job.PopBeforSmtp));
        w.Single("POP_SERVER", job.PopServer);
        w.Single("POP_USER", job.PopUser);
        w.Single("POP_PWD", protector.Protect(job.PopPwd));
        w.Single("SMTP_SERVER", job.SmtpServer);
        w.Single("FROM_ADDR", job.FromAddr);
        w.Single("SUBJECT", job.Subject);
        w.List("TO", job.To);
        w.List("BCC", job.Bcc);
        w.List("BODY", job.Body);
        w.List("INCLUDE_PATHS", job.IncludePaths);
        w.Single("DELETE_INCLUDEFILE", Flag(job.DeleteIncludeFile));
        w.List("ATTACH_PATHS", job.AttachPaths);
        w.Single("DELETE_ATTACHFILE", Flag(job.DeleteAttachFile));
        w.Single("SAVE_LOG", Flag(job.SaveLog));
        w.Single("LOG_PATH", job.LogPath);
        w.Single("COMM_LOG", Flag(job.CommLog));
        w.Single("SLEEPAFTERPOP", std::to_string(job.SleepAfterPop));
        w.Single("POP_PORT", job.PopPort);
        w.Single("SMTP_PORT", job.SmtpPort);
        w.Single("SMTP_AUTH", Flag(job.SmtpAuth));
        w.Single("SMTP_USER", job.SmtpUser);
        w.Single("SMTP_PWD", protector.Protect(job.SmtpPwd));
        w.Line("");
        return w.Bytes();
    }
    w.Single("EXE_KIND", ExeKindText(job.ExeKind));
    w.Single("USE_DIALUP", Flag(job.UseDialup));
    w.Single("FROM_ADDR", job.FromAddr);
    w.Single("SMTP_SERVER", job.SmtpServer);
    w.Single("SMTP_PORT", job.SmtpPort);
    w.Single("SMTP_SSLCONNECT", std::to_string(job.SslType));
    w.Single("SMTP_CHARSET", job.Charset);
    w.Single("SMTP_AUTH", Flag(job.SmtpAuth));
    w.Single("SMTP_USER", job.SmtpUser);
    w.Single("SMTP_PWD", protector.Protect(job.SmtpPwd));
    w.Single("POP_BEFOR_SMTP", Flag(job.PopBeforSmtp));
    w.Single("POP_SERVER", job.PopServer);
    w.Single("POP_PORT", job.PopPort);
    w.Single("POP_USER", job.PopUser);
    w.Single("POP_PWD", protector.Protect(job.PopPwd));
    w.Single("SLEEPAFTERPOP", std::to_string(job.SleepAfterPop));
    w.Single("RETRY_COUNT", std::to_string(job.RetryCount));
    w.Single("RETRY_SLEEP", std::to_string(job.RetrySleep));
    w.List("TO", job.To);
    w.List("BCC", job.Bcc);
    w.Single("SUBJECT", job.Subject);
    w.List("BODY", job.Body);
    w.List("INCLUDE_PATHS", job.IncludePaths);
    w.Line("");
    w.Single("DELETE_INCLUDEFILE", Flag(job.DeleteIncludeFile));
    w.List("ATTACH_PATHS", job.AttachPaths);
    w.Single("DELETE_ATTACHFILE", Flag(job.DeleteAttachFile));
    w.Single("COMM_LOG", Flag(job.CommLog));
    w.Single("SAVE_LOG", Flag(job.SaveLog));
    w.Single("LOG_PATH", job.LogPath);
    w.Line("");
    return w.Bytes();
}

namespace {

class TJobApplier {
public:
    TJobApplier(TJobLines &lines, TJobBlock &block) : FLines(lines), FBlock(block) {}

    const std::string &Single() const {
        if (FBlock.Values.empty())
            throw EMailJob(Where() + "\"" + FBlock.Key + "\" has no value");
        return FBlock.Values.front();
    }
    // Set unless the first character is '0'; an empty value reads as clear.
    bool FlagValue() const {
        const std::string &v = Single();
        return !v.empty() && v[0] != '0';
    }
    int Integer() const {
        const std::string &v = Single();
        int value = 0;
        size_t used = 0;
        try {
            value = std::stoi(v, &used);
        } catch (const std::exception &) {
            used = 0;
        }
        if (used == 0 || v.find_first_not_of(" \t", used) != std::string::npos)
            throw EMailJob(Where() + "\"" + FBlock.Key + "\" is not a whole number: \"" + v + "\"");
        return value;
    }
    int ExeKind() const {
        const std::string &v = Single();
        return v.empty() ? ekNormal : v[0] == '1' ? ekDialupOnly : v[0] == '2' ? ekHangupOnly : ekNormal;
    }
    std::string Where() const { return "line " + std::to_string(FLines.LineNumber()) + ": "; }

private:
    TJobLines &FLines;
    TJobBlock &FBlock;
};

} // namespace

bool ReadMailJob(std::string_view bytes, TMailJob &job, TPasswordProtector &protector, TMailJobFormat format) {
    job.SleepAfterPop = 0;
    job.PopPort = "110";
    job.SmtpPort = "25";
    TJobLines lines(bytes);
    std::string header;
    if (!lines.Next(header) || header != MailJobHeader)
        return false;
    job.CommLog = false;
    const bool batch = format == TMailJobFormat::Batch;
    bool sawSecurity = false;
    TJobBlock block;
    TJobApplier a(lines, block);
    auto password = [&](const std::string &stored) {
        try {
            return protector.Unprotect(stored);
        } catch (const EPasswordProtection &e) {
            throw EMailJob(a.Where() + "\"" + block.Key + "\": " + e.what());
        }
    };
    while (ReadJobBlock(lines, block)) {
        const std::string &k = block.Key;
        if (k == "EXE_KIND")
            job.ExeKind = a.ExeKind();
        else if (k == "USE_DIALUP")
            job.UseDialup = a.FlagValue();
        else if (k == "FROM_ADDR")
            job.FromAddr = a.Single();
        else if (k == "SMTP_SERVER")
            job.SmtpServer = a.Single();
        else if (k == "SMTP_PORT")
            job.SmtpPort = a.Single();
        else if (k == "SMTP_SSLCONNECT" && !batch) {
            int type = a.Integer();
            // A type outside the list would send in plain text without anyone having chosen that.
            if (type < 0 || type > 4)
                throw EMailJob(a.Where() + "security type " + std::to_string(type) + " is not one of 0 to 4");
            job.SslType = type;
            sawSecurity = true;
        } else if (k == "SMTP_CHARSET" && !batch)
            job.Charset = a.Single();
        else if (k == "SMTP_AUTH")
            job.SmtpAuth = a.FlagValue();
        else if (k == "SMTP_USER")
            job.SmtpUser = a.Single();
        else if (k == "SMTP_PWD")
            job.SmtpPwd = password(a.Single());
        else if (k == "POP_BEFOR_SMTP")
            job.PopBeforSmtp = a.FlagValue();
        else if (k == "POP_SERVER")
            job.PopServer = a.Single();
        else if (k == "POP_PORT")
            job.PopPort = a.Single();
        else if (k == "POP_USER")
            job.PopUser = a.Single();
        else if (k == "POP_PWD")
            job.PopPwd = password(a.Single());
        else if (k == "SLEEPAFTERPOP")
            job.SleepAfterPop = a.Integer();
        else if (k == "RETRY_COUNT" && !batch)
            job.RetryCount = a.Integer();
        else if (k == "RETRY_SLEEP" && !batch)
            job.RetrySleep = a.Integer();
        else if (k == "TO")
            job.To = block.Values;
        else if (k == "BCC")
            job.Bcc = block.Values;
        else if (k == "SUBJECT")
            job.Subject = a.Single();
        else if (k == "BODY")
            job.Body = block.Values;
        else if (k == "INCLUDE_PATHS")
            job.IncludePaths = block.Values;
        else if (k == "DELETE_INCLUDEFILE")
            job.DeleteIncludeFile = a.FlagValue();
        else if (k == "ATTACH_PATHS")
            job.AttachPaths = block.Values;
        else if (k == "DELETE_ATTACHFILE")
            job.DeleteAttachFile = a.FlagValue();
        else if (k == "COMM_LOG")
            job.CommLog = a.FlagValue();
        else if (k == "SAVE_LOG")
            job.SaveLog = a.FlagValue();
        else if (k == "LOG_PATH")
            job.LogPath = a.Single();
    }
    if (!batch && !sawSecurity && job.SmtpAuth)
        job.SslType = job.SmtpPort == "465" ? 2 : 1;
    return true;
}

std::string ReadJobFileBytes(const std::string &path) {
    std::error_code code;
    if (std::filesystem::is_directory(path, code))
        throw EMailJob("\"" + path + "\" is a folder, not a job file");
    // A stream takes a read error for the end of the file; the bytes before it are not the file.
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        throw EMailJob("\"" + path + "\": " + std::strerror(errno));
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        bytes.append(buffer, n);
    if (std::ferror(file.get()))
        throw EMailJob("\"" + path + "\": cannot be read: " + std::strerror(errno));
    return bytes;
}

std::string JobFileText(const std::string &utf8) {
    try {
        return Utf8ToAnsiStrict(utf8);
    } catch (const EAnsiTextError &e) {
        throw EMailJob(e.what());
    }
}

void WriteJobFileBytes(const std::string &path, const std::string &bytes) {
    // Replaced whole, so that a write cut short (a full disk) leaves the file as it was.
    if (const int error = WriteWholeFile(path, bytes))
        throw EMailJob("\"" + path + "\": cannot be written: " + std::strerror(error));
}
