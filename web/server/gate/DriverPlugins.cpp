// Loading and calling the driver plug-ins, and the data-edit bridge, for KvHttpGate. The
// server frames the opaque answers in HTTP and looks at nothing else of them.
#include "web/server/gate/DriverPlugins.h"

#include "platform/system/CodePage.h"
#include "platform/system/DebugLog.h"
#include "reporthelpers/editrequest/EditRequest.h"
#include "web/server/gate/WebServer.h"
#include "web/server/gate/WriteGuard.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Plug-ins may keep every entry loaded for the life of the process, as on the product.
std::vector<std::shared_ptr<TDynamicLibrary>> &LoadedModules() {
    // The vector is allocated once and not freed, so no destructor at process exit drops the last
    // reference to a module whose code may still be in use. Clearing FEntries does not unload a
    // module either.
    static auto &modules = *new std::vector<std::shared_ptr<TDynamicLibrary>>;
    return modules;
}

std::string Hex(const void *p) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", reinterpret_cast<unsigned long>(p));
    return text;
}

// A reply built behind the HTTP header; limit keeps a plug-in's size from being trusted blindly.
bool BuildAnswerReply(TWebServer &server, int size, std::string &reply, const char *headFormat) {
    // Checked before the buffer is sized, since a negative size cast to size_t would ask for a
    // huge allocation.
    if (size < 0 || static_cast<long long>(size) > server.Config().Limits.MaxContentLength)
        return false;
    char head[160];
    // headFormat must hold one %d for the size, and the finished header must fit into head.
    int n = std::snprintf(head, sizeof head, headFormat, size);
    reply.assign(head, static_cast<size_t>(n));
    // The body area is zero-filled; callers write the answer into the last size bytes of the
    // reply.
    reply.resize(static_cast<size_t>(n) + static_cast<size_t>(size));
    return true;
}

bool FileHolds(const std::string &path, const std::string &bytes) {
    FILE *file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return false;
    // One byte more than expected is asked for, so a file that is longer than bytes shows up as a
    // different count.
    std::string held(bytes.size() + 1, '\0');
    size_t n = std::fread(held.data(), 1, held.size(), file);
    std::fclose(file);
    return n == bytes.size() && held.compare(0, n, bytes) == 0;
}

} // namespace

// Compares the request's setting with each regular file directly in the folder until one matches;
// subfolders are not searched. A folder that is empty or cannot be opened serves nothing.
bool IsServedReportSetting(const std::string &reportDir, const recordeditor::TEditRequest &request) {
    const std::string &setting = request.Setting;
    if (reportDir.empty())
        return false;
    DIR *dir = ::opendir(reportDir.c_str());
    if (!dir)
        return false;
    bool served = false;
    while (!served) {
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        // The names are joined without a separator, so reportDir must end with a slash.
        const std::string path = reportDir + entry->d_name;
        struct stat st{};
        // The cheap tests come first: a file is read only when it is regular and has exactly the
        // setting's length.
        served = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                 static_cast<size_t>(st.st_size) == setting.size() && FileHolds(path, setting);
    }
    ::closedir(dir);
    return served;
}

bool TrustedCodeFile(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // Write permission for the group or for others is enough to refuse, even when the owner is
    // accepted below.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return false;
    // Only root and the account this process runs under are accepted as owners.
    return st.st_uid == 0 || st.st_uid == ::geteuid();
}

// Replaces the current entries; when the folder cannot be opened or is refused, none remain. A
// file that fails any step before DoInit is skipped and does not count towards the limit.
void TDriverPlugins::Load(const std::string &folder, const std::string &connectString) {
    std::lock_guard<std::mutex> lock(FLock);
    FEntries.clear();
    DebugTrace("DEBUG2020 path = >" + folder + "<\n");
    DebugTrace("DEBUG2020 filter = >" + folder + "*.so<\n");
    // folder must end with its separator, which is cut off here: "/kv/drivers/" becomes
    // "/kv/drivers".
    std::string dir = folder.substr(0, folder.size() - 1);
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return;
    std::vector<std::string> files;
    while (dirent *e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
            files.push_back(name);
    }
    ::closedir(d);
    // readdir gives no fixed order. Sorting decides which files fall within the limit and which
    // plug-in Call tries first.
    std::sort(files.begin(), files.end());
    // The folder is judged as well as its files, because whoever can write to it can replace a
    // file inside.
    if (!TrustedCodeFile(dir))
        return;
    for (const std::string &name : files) {
        if (FEntries.size() >= MaxDriverPlugins)
            break;
        std::string path = folder + name;
        DebugTrace("DEBUG2020 path=>" + path + "<\n");
        if (!TrustedCodeFile(path))
            continue;
        auto module = std::make_shared<TDynamicLibrary>();
        if (!module->Load(path))
            continue;
        auto init = module->Bind<TDoInit>("DoInit");
        if (!init)
            continue;
        TEntry entry;
        entry.Module = module;
        // DoReq and DoRes may be absent: the entry is kept all the same, and Call closes the
        // connection of a request that it matches.
        entry.Request = module->Bind<TDoReq>("DoReq");
        entry.Result = module->Bind<TDoRes>("DoRes");
        init(entry.Name, connectString.c_str(), &entry.Context);
        // DoInit fills the name; the forced terminator keeps the strlen in Call within the array.
        entry.Name[63] = '\0';
        DebugTrace("DEBUG2020 " + std::to_string(FEntries.size()) + ": >" + entry.Name + "< " +
                   Hex(reinterpret_cast<void *>(entry.Request)) + " " + Hex(reinterpret_cast<void *>(entry.Result)) +
                   "\n");
        LoadedModules().push_back(module);
        FEntries.push_back(std::move(entry));
    }
}

// Finds the first plug-in whose name ends the path, then lets DoReq work out the answer and DoRes
// write it into the reply. A true result means the request is finished with, even when the
// connection was merely closed.
bool TDriverPlugins::Call(TWebServer &server, const TWebConnectionRef &c, const std::string &pathEnd) {
    DebugTrace("DEBUG2020 DoDrvier=>" + c->HeaderText + "<\n");
    const TEntry *entry = nullptr;
    {
        std::lock_guard<std::mutex> lock(FLock);
        for (const TEntry &e : FEntries) {
            size_t n = std::strlen(e.Name);
            // The name is compared with the end of the path, case included. An empty name would
            // match every path and is passed over.
            if (n > 0 && pathEnd.size() >= n && pathEnd.compare(pathEnd.size() - n, n, e.Name) == 0) {
                // The pointer goes on being used after the lock is released, so Load must not run
                // while a call is under way.
                entry = &e;
                break;
            }
        }
    }
    if (!entry)
        return false;
    if (!entry->Request || !entry->Result) {
        server.CloseConnection(c);
        return true;
    }
    void *answer = nullptr;
    int reserved = 0;
    int size = 0;
    // DoReq reports the answer's size first, so that the reply can be laid out before DoRes copies
    // anything.
    entry->Request(static_cast<int>(c->Body.size()), c->Body.data(), &answer, &reserved, &size);
    std::string reply;
    if (!BuildAnswerReply(server, size, reply,
                          "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: %d\r\n\r\n")) {
        server.CloseConnection(c);
        return true;
    }
    // The destination is the body area behind the header, exactly size bytes long.
    entry->Result(answer, reply.data() + (reply.size() - static_cast<size_t>(size)));
    server.SendResponse(c, std::move(reply));
    return true;
}

// The setting is checked first, then the user of a save, and only then is the library loaded and
// called. A refused request gets a 403, while a library that is missing or answers badly gets its
// connection closed.
void BridgeDataEdit(TWebServer &server, const TWebConnectionRef &c) {
    const char *const forbidden = "HTTP/1.0 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
    // The setting names the database, its tables and columns: only one this server hands out
    // through its report folder may be searched and saved.
    recordeditor::TEditRequest request;
    std::string error;
    if (!recordeditor::ReadEditRequest(c->Body, request, error) ||
        !IsServedReportSetting(server.Config().ReportDir, request)) {
        server.Log(0, c.get(), "error data-edit request refused: its setting is none of the report folder's files");
        server.SendResponse(c, forbidden);
        return;
    }
    // A save is recorded under the user this server checked, never under the name the panel
    // writes into the request.
    if (recordeditor::IsCommand(request, "SAVE")) {
        // One guard serves all requests of the process.
        static TWriteGuard guard;
        std::string user, password;
        if (TryBasicCredentials(c->HeaderText, user, password)) {
            if (!guard.CheckedUser(c->HeaderText, user)) {
                server.Log(0, c.get(), "error data-edit save refused: the security service did not accept user \"" +
                                           user + "\"");
                server.SendResponse(c, forbidden);
                return;
            }
        } else {
            if (!request.User.empty())
                server.Log(0, c.get(), "data-edit save without a checked user: recorded without the user \"" +
                                           request.User + "\" it names");
            // Without credentials the name from the request is logged and then dropped, so the
            // save carries an empty user.
            user.clear();
        }
        request.User = IsValidUtf8(user) ? user : AnsiToUtf8(user);
        // The body is written anew because the library reads the user from there; for other
        // commands it passes unchanged.
        c->Body = recordeditor::WriteEditRequest(request);
    }
    using TWebFunc = int (*)(const void *body, int length, void **answer, int *answerSize, void (**release)(void *));
    std::string path = server.Config().ProgramFolder + "/" + TDynamicLibrary::SharedObjectName("RecordEditor.dll");
    TDynamicLibrary library;
    TWebFunc webFunc = nullptr;
    if (TrustedCodeFile(path) && library.Load(path))
        webFunc = library.Bind<TWebFunc>("WebFunc");
    // A refused file, a failed load and a missing export all end here with webFunc still null.
    if (!webFunc) {
        server.CloseConnection(c);
        return;
    }
    void *answer = nullptr;
    int size = 0;
    void (*release)(void *) = nullptr;
    webFunc(c->Body.data(), static_cast<int>(c->Body.size()), &answer, &size, &release);
    // The library's outputs are checked before they are used: a size without an answer would
    // be copied from nowhere.
    std::string reply;
    const bool ok =
        (answer || size == 0) && BuildAnswerReply(server, size, reply, "HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n");
    // memcpy must not be given a null pointer even for zero bytes, and an empty answer may come as
    // null.
    if (ok && size > 0)
        std::memcpy(reply.data() + (reply.size() - static_cast<size_t>(size)), answer, static_cast<size_t>(size));
    // Released only after the copy, and also when the size was refused, so the answer is not
    // leaked on that path.
    if (release && answer)
        release(answer);
    if (ok) {
        server.SendResponse(c, std::move(reply));
        return;
    }
    server.Log(0, c.get(),
               "error data-edit library answered " + std::to_string(size) + " bytes" +
                   (answer ? ", a size no reply may have" : " without an answer"));
    server.CloseConnection(c);
}
