// Upload and report-launch handlers of KvHttpGate. They answer by closing the connection,
// except the report file fetch, which answers with the file or the not-found reply.
#include "web/server/gate/UploadHandlers.h"

#include "web/server/gate/FileService.h"
#include "web/server/gate/ReportFiles.h"
#include "web/server/gate/ReportOutputs.h"
#include "web/server/gate/WebServer.h"

#include "platform/system/CodePage.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Process.h"
#include "platform/system/ReplaceFile.h"
#include "shared/remote/weblink/WebLinkPackets.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr size_t MaxNameBytes = 1023;

bool HasControlByte(const std::string &text) {
    for (unsigned char b : text)
        if (b < 0x20 || b == 0x7f)
            return true;
    return false;
}

bool EndsWithNoCase(const std::string &name, const char *ending) {
    size_t n = std::strlen(ending);
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, ending) == 0;
}

} // namespace

void SaveUserDefinitions(TWebServer &server, const TWebConnectionRef &c) {
    const std::string &body = c->Body;
    long long n = body.size() >= 4 ? ReadLE32(body, 0) : -1;
    // A body that does not carry the bytes its count names is cut: the file kept stays whole.
    if (n < 0 || n > static_cast<long long>(body.size() - 4)) {
        server.Log(0, c.get(), "error KvUserDef.bin: the upload is shorter than its count");
        server.SendResponse(c, "HTTP/1.0 400 Bad Request\r\n\r\n");
        return;
    }
    std::string folder = CommonAppDataFolder() + "/Ryx/Korvane";
    std::string error;
    if (!MakeFolders(folder) ||
        !TryReplaceFile(folder + "/KvUserDef.bin", std::string_view(body).substr(4, static_cast<size_t>(n)), 0644,
                        error)) {
        server.Log(0, c.get(),
                   "error " + folder + "/KvUserDef.bin cannot be written" + (error.empty() ? "" : ": " + error));
        server.SendResponse(c, "HTTP/1.0 500 Internal Server Error\r\n\r\n");
        return;
    }
    server.CloseConnection(c);
}

void SendReportFile(TWebServer &server, const TWebConnectionRef &c) {
    // A body past the name buffer is refused rather than cut to a name the client did not send.
    std::string name = c->Body.size() <= MaxNameBytes ? c->Body : std::string();
    name.resize(std::strlen(name.c_str()));
    const std::string &dir = server.Config().ReportDir;
    const bool servable = !dir.empty() && IsPlainFileName(name) && name != ReportOutputLedger;
    // Confined to the folder as GET is to the document root: a link placed there leads nowhere else.
    int fd = -1;
    if (servable) {
        int folder = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        char resolved[PATH_MAX];
        fd = OpenInsideFolder(folder, dir, ::realpath(dir.c_str(), resolved) ? resolved : "", name);
        if (folder >= 0)
            ::close(folder);
    }
    if (fd < 0)
        SendNotFound(server, c);
    else
        SendFileResponse(server, c, fd, name);
}

namespace {

// A report output the assistant may write: a plain name with one of the report extensions.
bool IsReportOutputName(const std::string &word) {
    if (!IsPlainFileName(word) || word.find("..") != std::string::npos)
        return false;
    for (const char *extension : {".MHT", ".XLS", ".CSV", ".XLSX", ".XLSM", ".XLSB"})
        if (EndsWithNoCase(word, extension))
            return true;
    return false;
}

bool IsOptionWord(const std::string &word) {
    return word.size() > 1 && word[0] == '/' &&
           std::all_of(word.begin() + 1, word.end(), [](unsigned char b) { return std::isalnum(b) != 0; });
}

// A number, or a date word as the operator panel passes it on: one letter, then the digits
// ("r20230405" from a report line "KvRepAst /DA r20230405 Daily.krp").
bool IsNumberWord(const std::string &word) {
    const size_t from = !word.empty() && std::isalpha(static_cast<unsigned char>(word[0])) ? 1 : 0;
    return word.size() > from &&
           std::all_of(word.begin() + static_cast<long>(from), word.end(), [](unsigned char b) { return std::isdigit(b) != 0; });
}

} // namespace

bool TryReportRunArguments(const std::string &body, const std::string &reportDir, std::vector<std::string> &args) {
    args.clear();
    if (body.size() > MaxNameBytes || HasControlByte(body) || reportDir.empty())
        return false;
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find(' ', at);
        if (end == std::string::npos)
            end = body.size();
        if (end > at)
            args.push_back(body.substr(at, end - at));
        at = end + 1;
    }
    if (args.empty())
        return false;
    if (args.size() == 1 && body.find(' ') == std::string::npos) {
        // Without a blank the text goes on unchanged; it still names no path of its own. With
        // one (the panel's " Daily.krp" of a line without arguments) the word is the definition.
        std::string rest = args[0][0] == '/' ? args[0].substr(1) : args[0];
        return rest.find_first_of("/\\:") == std::string::npos && rest.find("..") == std::string::npos;
    }
    // Before the definition: switches, numbers (the date) and report outputs, which are
    // written in the report directory and nowhere else.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        std::string &word = args[i];
        if (IsOptionWord(word) || IsNumberWord(word))
            continue;
        if (!IsReportOutputName(word))
            return false;
        word = reportDir + word;
    }
    // The record editor of a browser page names the definition by the path its panel was given;
    // the panel fetched that definition by its name from the report folder, so the name is run.
    std::string &last = args.back();
    if (last.find("..") == std::string::npos)
        last = last.substr(last.find_last_of("/\\") + 1);
    if (!IsPlainFileName(last) || !EndsWithNoCase(last, ".krp"))
        return false;
    last = reportDir + last;
    return true;
}

namespace {

// Report runs started by POSTs and not yet ended, in this process.
std::atomic<int> ReportLaunchesRunning{0};

void WatchReportLaunch(TWebServer &server, std::vector<std::string> args) {
    const std::string &folder = server.Config().ReportDir;
    // The assistant lists what it wrote; what else appears in the folder meanwhile is not its.
    std::string cache = GateCacheFolder();
    MakeFolders(cache.substr(0, cache.size() - 1));
    std::string list = cache + "outputs-XXXXXX";
    const int listFd = ::mkstemp(list.data());
    if (listFd >= 0)
        ::close(listFd);
    else
        list.clear();
    TProcessOptions options;
    if (!list.empty())
        options.Environment = {{ReportOutputsVariable, list}};
    // The assistant checks each write into the folder against what runs wrote there, so that a
    // file put in by hand meanwhile under an output's name is left alone.
    options.Environment.push_back({ReportFolderVariable, folder});
    options.Environment.push_back({ReplaceableOutputsVariable, ReplaceableReportOutputs(folder)});
    TProcess assistant;
    if (assistant.Start(args, options)) {
        int ran = 0;
        while (!assistant.Wait(200)) {
            ran += 200;
            if (server.Stopping() || ran >= server.Config().Limits.ReportRunMs) {
                assistant.Kill();
                assistant.Wait(1000);
                break;
            }
        }
    }
    const std::vector<std::string> made = list.empty() ? std::vector<std::string>() : ListedReportOutputs(folder, list);
    if (!list.empty())
        ::unlink(list.c_str());
    const size_t limit = static_cast<size_t>(server.Config().Limits.ReportOutputs);
    for (const std::string &name : KeepReportOutputs(folder, made, limit))
        server.Log(0, nullptr,
                   "Report output " + name + " removed: report runs keep the newest " + std::to_string(limit) +
                       " files");
    --ReportLaunchesRunning;
}

} // namespace

void RunReportAssistant(TWebServer &server, const TWebConnectionRef &c) {
    std::vector<std::string> args;
    if (!TryReportRunArguments(c->Body.substr(0, c->Body.find('\0')), server.Config().ReportDir, args)) {
        server.SendResponse(c, "HTTP/1.0 400 Bad Request\r\n\r\n");
        return;
    }
    // A run writes over its own earlier outputs only, never over a file put in the folder by hand.
    const std::string &folder = server.Config().ReportDir;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i].rfind(folder, 0) != 0)
            continue;
        const std::string name = args[i].substr(folder.size());
        struct stat st {};
        if ((::lstat(args[i].c_str(), &st) == 0 || errno != ENOENT) && !IsRecordedReportOutput(folder, name)) {
            server.Log(0, c.get(),
                       "Report run refused: the output " + Utf8ToAnsi(name) +
                           " is a file of the report folder that no report run wrote");
            server.SendResponse(c, "HTTP/1.0 400 Bad Request\r\n\r\n");
            return;
        }
    }
    if (++ReportLaunchesRunning > server.Config().Limits.ReportLaunches) {
        --ReportLaunchesRunning;
        server.SendResponse(c, "HTTP/1.0 503 Service Unavailable\r\n\r\n");
        return;
    }
    args.insert(args.begin(), ReportAssistantPath());
    TWebServer *at = &server;
    server.RunWorker([at, args = std::move(args)] { WatchReportLaunch(*at, args); });
    server.CloseConnection(c);
}

bool TryTrendDefinitionPath(const std::string &name, std::string &relative) {
    std::string path = name;
    if (!path.empty() && path[0] == '\\')
        path.erase(0, 1);
    if (path.empty() || HasControlByte(path) || !EndsWithNoCase(path, ".kdt"))
        return false;
    relative.clear();
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find_first_of("\\/", at);
        if (end == std::string::npos)
            end = path.size();
        std::string segment = path.substr(at, end - at);
        if (segment.empty() || segment == "." || segment == ".." || segment.find(':') != std::string::npos)
            return false;
        relative += (relative.empty() ? "" : "/") + segment;
        at = end + 1;
    }
    return true;
}

namespace {

// Saves waiting on worker threads for the first count of the root, which a flood may not multiply.
constexpr int MaxSavesAwaitingCount = 16;
std::atomic<int> SavesAwaitingCount{0};

// Stores one upload at full, inside the root, within the bound on the definitions it keeps.
void StoreTrendDefinition(TWebServer &server, const TWebConnection *c, const std::string &full,
                          std::string_view document) {
    TTrendDefinitionTally &tally = server.TrendDefinitions();
    std::lock_guard<std::mutex> saving(tally.SaveLock());
    struct stat st {};
    const bool replacing = ::lstat(full.c_str(), &st) == 0;
    if (replacing ? !S_ISREG(st.st_mode) : errno != ENOENT)
        return;
    const size_t replaced = replacing ? static_cast<size_t>(st.st_size) : 0;
    TTrendDefinitionTally::TCount kept;
    // Uploads nobody checks may not fill the disk with new names.
    std::string refusal = tally.Current(kept)
                              ? server.Config().Limits.TrendDefinitions.Refusal(
                                    "the trend definitions under the document root", kept.Count, kept.Bytes,
                                    replacing, replaced, document.size())
                              : "the trend definitions under the document root are not counted yet";
    std::string error;
    if (!refusal.empty()) {
        server.Log(0, c, "SaveTrend \"" + Utf8ToAnsi(full) + "\" refused: " + refusal);
    } else if (TryReplaceFile(full, document, 0644, error)) {
        tally.NoteStored(replacing, replaced, document.size());
        server.Log(0, c, "SaveTrend \"" + Utf8ToAnsi(full) + "\"");
    } else {
        server.Log(0, c, "error SaveTrend: " + Utf8ToAnsi(error));
    }
}

} // namespace

void SaveTrendDefinition(TWebServer &server, const TWebConnectionRef &c) {
    const std::string &body = c->Body;
    size_t tab = std::string::npos;
    for (size_t i = 0; i + 1 < body.size() && i / 2 <= MaxNameBytes; i += 2)
        if (body[i] == '\t' && body[i + 1] == '\0') {
            tab = i;
            break;
        }
    std::string relative;
    if (tab != std::string::npos) {
        std::u16string name;
        for (size_t i = 0; i < tab; i += 2)
            name += static_cast<char16_t>(static_cast<unsigned char>(body[i]) |
                                          (static_cast<unsigned char>(body[i + 1]) << 8));
        if (TryTrendDefinitionPath(Utf16ToUtf8(name), relative)) {
            std::string full = c->Root + relative;
            std::string folder = full.substr(0, full.rfind('/'));
            char resolved[PATH_MAX];
            std::string realFolder = ::realpath(folder.c_str(), resolved) ? resolved : "";
            const std::string &root = server.Config().DocumentRootReal;
            bool inside = !realFolder.empty() && !root.empty() &&
                          (realFolder == root || realFolder.compare(0, root.size() + 1, root + "/") == 0);
            struct stat st {};
            const bool target = ::lstat(full.c_str(), &st) == 0 ? S_ISREG(st.st_mode) : errno == ENOENT;
            TTrendDefinitionTally::TCount kept;
            if (inside && target && !server.TrendDefinitions().Current(kept)) {
                // Only until the first count of the root, which runs on a worker, has ended.
                if (++SavesAwaitingCount > MaxSavesAwaitingCount) {
                    --SavesAwaitingCount;
                    server.Log(0, c.get(), "SaveTrend \"" + Utf8ToAnsi(full) +
                                               "\" refused: the trend definitions under the document root "
                                               "are not counted yet");
                } else {
                    c->WorkerOwned = true;
                    TWebServer *at = &server;
                    server.RunWorker([at, c, full, start = tab + 2] {
                        if (at->TrendDefinitions().WaitCounted([at] { return at->Stopping(); }))
                            StoreTrendDefinition(*at, c.get(), full, std::string_view(c->Body).substr(start));
                        --SavesAwaitingCount;
                        at->CloseConnection(c);
                    });
                    return;
                }
            } else if (inside && target) {
                StoreTrendDefinition(server, c.get(), full, std::string_view(body).substr(tab + 2));
            }
        }
    }
    server.CloseConnection(c);
}
