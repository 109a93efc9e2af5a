// The mail job file (".KIM") shared by KvPostman and KvBatchMailer: the first line
// "KvBATCHMAIL 100", then key blocks (key, count, that many value lines). Text is UTF-8 in
// memory and the ANSI code page (Shift_JIS) on disk; passwords are stored protected.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TPasswordProtector;

class EMailJob : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TMailJobFormat {
    Postman, // every key, list fields end with their text, INCLUDE_PATHS followed by an empty line
    Batch,   // the batch mailer's subset and order, empty lists without a value line
};

// Run modes of EXE_KIND.
enum TExeKind { ekNormal = 0, ekDialupOnly = 1, ekHangupOnly = 2 };

struct TMailJob {
    int ExeKind = ekNormal;
    bool UseDialup = false;
    std::string FromAddr;
    std::string SmtpServer;
    std::string SmtpPort = "25";
    int SslType = 0; // 0 none, 1 "TLS1.0", 2 "SSL", 3 "TLS1.1", 4 "TLS1.2"
    std::string Charset = "ISO-2022-JP";
    bool SmtpAuth = false;
    std::string SmtpUser;
    std::string SmtpPwd; // clear text in memory
    bool PopBeforSmtp = false;
    std::string PopServer;
    std::string PopPort = "110";
    std::string PopUser;
    std::string PopPwd;
    int SleepAfterPop = 0;
    int RetryCount = 0;
    int RetrySleep = 10;
    std::vector<std::string> To, Bcc;
    std::string Subject;
    std::vector<std::string> Body, IncludePaths;
    bool DeleteIncludeFile = false;
    std::vector<std::string> AttachPaths;
    bool DeleteAttachFile = false;
    bool CommLog = false;
    bool SaveLog = false;
    std::string LogPath;

    bool operator==(const TMailJob &) const = default;
};

extern const char MailJobHeader[]; // "KvBATCHMAIL 100"
// What is said of a file whose first line is not the header.
std::string NotAMailJobText(const std::string &path);
// Says a job read from path that is no job (loaded false) or that is cut short; says nothing of a
// whole one. The window shows what a cut job holds, but a snapshot of it is no picture of the job.
void SayUnusableJob(const std::string &path, std::string_view bytes, bool loaded,
                    const std::function<void(const std::string &)> &say);

// Lines of a file in the ANSI code page, read as the block reader walks them.
class TJobLines {
public:
    explicit TJobLines(std::string_view bytes);
    bool AtEnd() const { return FNext >= FLines.size(); }
    // The next line as UTF-8; false at the end.
    bool Next(std::string &line);
    // 1-based number of the line read last.
    size_t LineNumber() const { return FNext; }

private:
    std::vector<std::string> FLines;
    size_t FNext = 0;
};

struct TJobBlock {
    std::string Key;
    std::vector<std::string> Values;
    bool Cut = false; // the file ended inside this block
};

// One key block; false at the end of the file or when it ends inside the block. A count line
// that does not start with an integer raises EMailJob naming the line. With stopAtEmpty a count
// of 0 or less also yields nothing (the address book's reader).
bool ReadJobBlock(TJobLines &lines, TJobBlock &block, bool stopAtEmpty = false);
// The integer at the start of a count line ("3", "3 lines"); false when there is none.
bool TryLeadingInteger(const std::string &line, int &value);

// The job's text in the ANSI code page, lines ended by CR LF, passwords protected.
std::string WriteMailJob(const TMailJob &job, TPasswordProtector &protector,
                         TMailJobFormat format = TMailJobFormat::Postman);

// Applies a job file's blocks to job, which keeps the fields the file does not name (except the
// POP wait and the two ports, which are reset first). False when the first line is not the header.
// Damaged blocks raise EMailJob (naming the line); the fields applied before it keep their values.
bool ReadMailJob(std::string_view bytes, TMailJob &job, TPasswordProtector &protector,
                 TMailJobFormat format = TMailJobFormat::Postman);

// The key of the block a job file ends inside (count or values missing), empty when the file
// ends whole. A run refuses such a job: what it lost cannot be told.
std::string CutShortBlock(std::string_view bytes);

// The text in the ANSI code page that job files and the address book are kept in; EMailJob
// naming the first character that code page has no place for, rather than a "?" in its place.
std::string JobFileText(const std::string &utf8);

// The file's bytes; EMailJob naming the file and the reason when it cannot be read or written.
std::string ReadJobFileBytes(const std::string &path);
void WriteJobFileBytes(const std::string &path, const std::string &bytes);
