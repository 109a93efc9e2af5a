// Report production for KvHttpGate. The assistant runs with an argument vector (no shell) and
// a time limit; the report name must be a plain name, so neither the definition path, the
// cache path nor the arguments can be steered out of their folders.
#include "web/server/gate/ReportFiles.h"

#include "web/server/gate/FileService.h"
#include "web/server/gate/WebServer.h"

#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

const TReportKind Kinds[] = {
    {".XLSX", 11, 'X', "Content-type: application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\r\n"},
    {".XLSM", 12, 'X', "Content-type: application/vnd.ms-excel.sheet.macroEnabled.12\r\n"},
    {".XLSB", 13, 'X', "Content-type: application/vnd.ms-excel.sheet.binary.macroEnabled.12\r\n"},
    {".MHT", 1, 'M', "Content-type: Message/Rfc822\r\n"},
    {".XLS", 2, 'X', "Content-type: application/vnd.ms-excel\r\n"},
    {".CSV", 3, 'C', "Content-type: application/vnd.ms-excel\r\n"},
};

// One report at a time within the process, besides the named mutex between processes.
std::timed_mutex ReportQueueLock;

bool FileExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Lines of the assistant's standard error taken into the log, at most.
constexpr size_t MaxAssistantLines = 64;

const char *const ReportBusy = "HTTP/1.0 503 Service Unavailable\r\n\r\n";

// The failure status with its reason, which the activity log gets too.
std::string ReportFailure(TWebServer &server, const TWebConnectionRef &c, const std::string &reason) {
    std::string text = c->ScreenName + ": " + reason;
    server.Log(0, c.get(), "error Report::" + text);
    text += "\r\n";
    return "HTTP/1.0 500 Internal Server Error\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(text.size()) + "\r\n\r\n" + text;
}

// Serves the open report file; false (and the descriptor closed) when it is not one.
bool SendReport(TWebServer &server, const TWebConnectionRef &c, const TReportKind &kind, int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    char head[256];
    int n = std::snprintf(head, sizeof head, "HTTP/1.0 200 OK\r\n%sContent-Length: %lld\r\n\r\n", kind.ContentTypeLine,
                          static_cast<long long>(st.st_size));
    // Sent from the file; the connection closes after it.
    server.SendFile(c, std::string(head, static_cast<size_t>(n)), fd, static_cast<size_t>(st.st_size));
    return true;
}

// The report assistant's exit code for a report written with a warning.
constexpr int ReportWrittenWithWarning = 3;

// The assistant's words on its standard error go to the activity log: its warnings always, its
// reasons when it failed (what else a program may print there is left out).
void LogAssistantWords(TWebServer &server, const TWebConnectionRef &c, const std::string &path, bool failed) {
    std::ifstream in(path, std::ios::binary);
    const std::string own = "KvRepAst: ", warning = "KvRepAst: warning: ";
    size_t logged = 0;
    for (std::string line; logged < MaxAssistantLines && std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        const bool warns = line.compare(0, warning.size(), warning) == 0;
        if (line.size() <= own.size() || line.compare(0, own.size(), own) != 0 || (!warns && !failed))
            continue;
        std::string text = line.substr(warns ? warning.size() : own.size());
        if (IsValidUtf8(text))
            text = Utf8ToAnsi(text);
        server.Log(0, c.get(), (warns ? "warning Report::" : "error Report::") + c->ScreenName + ": " + text);
        ++logged;
    }
}

// Makes the report and sends it; false with the reply of the failure when there is none to send.
// The assistant writes into a folder of its own and the finished file is renamed into the cache,
// so the cache never holds a report still being written, nor an older one taken for the new.
bool ProduceReport(TWebServer &server, const TWebConnectionRef &c, std::string &failure) {
    const TGateLimits &limits = server.Config().Limits;
    auto alive = [&] { return !server.Stopping() && !c->Closing; };
    std::string cache = GateCacheFolder();
    MakeFolders(cache.substr(0, cache.size() - 1));
    PurgeReportCache(cache);
    std::unique_lock<std::timed_mutex> queue(ReportQueueLock, std::defer_lock);
    failure = ReportBusy;
    if (!queue.try_lock_for(std::chrono::milliseconds(limits.ReportRunMs)))
        return false;
    const TReportKind *kind = nullptr;
    for (const TReportKind &k : Kinds)
        if (k.Kind == c->ReportKind)
            kind = &k;
    std::string output = cache + c->ScreenName;
    // A run for the same name that ended while this one waited has made it.
    if (FileExists(output)) {
        int fd = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && SendReport(server, c, *kind, fd))
            return true;
    }
    std::string making = cache + "making";
    std::string draft = making + "/" + c->ScreenName;
    if (!MakeFolders(making) || (::unlink(draft.c_str()) != 0 && errno != ENOENT)) {
        failure = ReportFailure(server, c, "the cache folder " + making + " cannot be written");
        return false;
    }
    TProcess assistant;
    std::vector<std::string> argv{ReportAssistantPath(), std::string("/") + kind->Option, c->ReportDate, draft,
                                  c->ReportDefinition};
    TProcessOptions options;
    options.ErrorFile = draft + ".err";
    struct TErrorFile {
        std::string Path;
        ~TErrorFile() { ::unlink(Path.c_str()); }
    } errors{options.ErrorFile};
    if (!assistant.Start(argv, options)) {
        failure = ReportFailure(server, c, "the report assistant " + argv[0] + " cannot be started");
        return false;
    }
    int ran = 0;
    while (!assistant.Wait(200)) {
        ran += 200;
        if (!alive() || ran >= limits.ReportRunMs) {
            assistant.Kill();
            assistant.Wait(1000);
            ::unlink(draft.c_str());
            failure = ReportFailure(server, c, "the report assistant did not end in time");
            return false;
        }
    }
    // An assistant that says it failed has no file to wait for; one that wrote the report with a
    // warning (a table without rows for the day) has made it.
    const bool failed = assistant.ExitCode() != 0 && assistant.ExitCode() != ReportWrittenWithWarning;
    LogAssistantWords(server, c, options.ErrorFile, failed);
    if (failed) {
        ::unlink(draft.c_str());
        failure =
            ReportFailure(server, c, "the report assistant ended with code " + std::to_string(assistant.ExitCode()));
        return false;
    }
    int fd = -1;
    for (int i = 0; i < 100 && alive(); ++i) {
        fd = ::open(draft.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            break;
        SleepMs(100);
    }
    if (fd < 0) {
        failure = ReportFailure(server, c, "the report assistant wrote no file");
        return false;
    }
    if (::rename(draft.c_str(), output.c_str()) != 0) {
        ::close(fd);
        ::unlink(draft.c_str());
        failure = ReportFailure(server, c, "the report cannot be kept in " + cache);
        return false;
    }
    if (!SendReport(server, c, *kind, fd)) {
        failure = ReportFailure(server, c, "the report assistant wrote no file");
        return false;
    }
    return true;
}

// Every request handed here is answered: the report, or the status of its failure.
void ReportThread(TWebServer &server, const TWebConnectionRef &c) {
    const TGateLimits &limits = server.Config().Limits;
    TNamedMutex named;
    TWaitResult got = TWaitResult::TimedOut;
    if (named.Create("KvWebREPThred2")) {
        int waited = 0;
        while (!server.Stopping() && !c->Closing && waited < limits.ReportRunMs &&
               (got = named.Wait(200)) == TWaitResult::TimedOut)
            waited += 200;
    }
    if (got != TWaitResult::Signaled && got != TWaitResult::Abandoned) {
        server.SendResponse(c, ReportBusy);
        return;
    }
    std::string failure;
    if (!ProduceReport(server, c, failure))
        server.SendResponse(c, failure);
    named.Release();
}

} // namespace

std::string ReportAssistantPath() {
    std::string folder;
    TRegistry registry(THive::HKLM);
    if (registry.OpenKeyReadOnly("\\Software\\Ryx\\Korvane\\Net"))
        registry.TryReadString("path", folder);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder + "KvRepAst";
}

bool TryParseReportName(const std::string &requested, std::string &reportName, std::string &dateText,
                        const TReportKind *&kind) {
    kind = nullptr;
    if (!IsPlainFileName(requested) || requested.size() < 4 || strncasecmp(requested.c_str(), "REP_", 4) != 0)
        return false;
    for (const TReportKind &k : Kinds) {
        size_t n = std::strlen(k.Extension);
        if (requested.size() > n && strcasecmp(requested.c_str() + requested.size() - n, k.Extension) == 0) {
            kind = &k;
            break;
        }
    }
    if (!kind)
        return false;
    size_t tail = 8 + std::strlen(kind->Extension);
    if (requested.size() < 4 + tail + 1)
        return false;
    reportName = requested.substr(4, requested.size() - 4 - tail);
    dateText = requested.substr(requested.size() - tail, 8);
    for (char ch : dateText)
        if (ch < '0' || ch > '9')
            return false;
    TDateTime date;
    return IsPlainFileName(reportName) &&
           TryEncodeDate(std::stoi(dateText.substr(0, 4)), std::stoi(dateText.substr(4, 2)),
                         std::stoi(dateText.substr(6, 2)), date);
}

void PurgeReportCache(const std::string &folder, time_t now) {
    DIR *d = ::opendir(folder.c_str());
    if (!d)
        return;
    while (dirent *e = ::readdir(d)) {
        std::string name = e->d_name;
        // Requests name reports in any case ("rep_..."), and the cache keeps the requested name.
        if (name.size() < 4 || strncasecmp(name.c_str(), "REP_", 4) != 0 || name.find('.') == std::string::npos)
            continue;
        struct stat st {};
        std::string path = folder + name;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= 60)
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

bool HandleReportRequest(TWebServer &server, const TWebConnectionRef &c, const std::string &requested) {
    const TGateConfig &config = server.Config();
    if (config.ReportDir.empty() || !IsPlainFileName(requested))
        return false;
    std::string cache = GateCacheFolder();
    PurgeReportCache(cache);
    if (FileExists(cache + requested)) {
        int fd = ::open((cache + requested).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            SendFileResponse(server, c, fd, requested);
            return true;
        }
    }
    std::string reportName, dateText;
    const TReportKind *kind = nullptr;
    if (!TryParseReportName(requested, reportName, dateText, kind))
        return false;
    std::string definition = config.ReportDir + reportName + ".krp";
    if (!FileExists(definition))
        return false;
    c->ReportDefinition = definition;
    c->ReportDate = dateText;
    c->ReportKind = kind->Kind;
    c->ScreenName = requested;
    c->WorkerOwned = true;
    TWebServer *at = &server;
    server.RunWorker([at, c] { ReportThread(*at, c); });
    return true;
}
