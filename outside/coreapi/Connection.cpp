// Opening and closing the process-wide core API connection.
#include "outside/coreapi/Connection.h"

#include "outside/coreapi/LocalSession.h"
#include "outside/coreapi/RemoteSession.h"
#include "outside/coreapi/TagFile.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace {

struct TConnection {
    std::mutex Mutex;
    int Count = 0;
    std::shared_ptr<TCoreSession> Session;
};

// The connection itself is never destroyed: a library that closes it from its own exit cleanup
// (the web gate stopping a server its host left running) may run after this library's. The
// session still ends at exit, in the place the connection's destruction had, so its threads do
// not run on into the rest of the exit; a close after that finds nothing open.
TConnection &Connection() {
    static TConnection &connection = *new TConnection;
    static struct TEndAtExit {
        ~TEndAtExit() {
            std::shared_ptr<TCoreSession> closing;
            std::lock_guard lock(connection.Mutex);
            connection.Count = 0;
            closing = std::move(connection.Session);
        }
    } endAtExit;
    return connection;
}

void Report(const std::string &message) {
    std::fprintf(stderr, "KorCoreApi: %s\n", message.c_str());
}

// A session's own threads cannot join themselves: the last holder being one of them (a callback
// that called an export while the connection closed) hands the deletion to a thread of its own.
void DeleteSession(TCoreSession *session) {
    if (session->OnOwnThread())
        std::thread([session] { delete session; }).detach();
    else
        delete session;
}

std::shared_ptr<TCoreSession> OpenSession() {
    const char *server = std::getenv("KORVANE_TAGSERVER");
    std::string error;
    if (server && *server) {
        std::unique_ptr<TRemoteSession> remote = TRemoteSession::TryConnect(server, error);
        if (!remote) {
            Report(error);
            return nullptr;
        }
        return std::shared_ptr<TCoreSession>(remote.release(), DeleteSession);
    }
    std::vector<TTagDef> defs;
    if (!TryLoadTagFile(EmbeddedTagFile(), defs, error)) {
        Report(error);
        return nullptr;
    }
    return std::shared_ptr<TCoreSession>(new TLocalSession(defs), DeleteSession);
}

} // namespace

std::string EmbeddedTagFile() {
    if (const char *file = std::getenv("KORVANE_TAGFILE"); file && *file)
        return file;
    Dl_info info;
    std::string folder = ".";
    if (dladdr(reinterpret_cast<void *>(&EmbeddedTagFile), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            folder = path.substr(0, slash);
    }
    return folder + "/KorCoreApi.csv";
}

std::shared_ptr<TCoreSession> CurrentSession() {
    TConnection &c = Connection();
    std::lock_guard lock(c.Mutex);
    return c.Count > 0 ? c.Session : nullptr;
}

bool OpenConnection() {
    TConnection &c = Connection();
    std::shared_ptr<TCoreSession> dropped;
    std::lock_guard lock(c.Mutex);
    std::string error;
    // A lost link that comes back keeps every subscription; a new session is made only when the
    // old one cannot be continued.
    if (c.Count == 0 || !c.Session || (c.Session->Broken() && !c.Session->TryRestore(error))) {
        std::shared_ptr<TCoreSession> session = OpenSession();
        if (!session)
            return false;
        dropped = std::exchange(c.Session, std::move(session));
    }
    ++c.Count;
    return true;
}

void CloseConnection() {
    TConnection &c = Connection();
    std::shared_ptr<TCoreSession> closing;
    {
        std::lock_guard lock(c.Mutex);
        if (c.Count == 0)
            return;
        if (--c.Count == 0)
            closing = std::move(c.Session);
    }
}
