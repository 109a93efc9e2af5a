// libKvHttpGate.so: the flat exports over the web server frame. One server per process, made
// by StartWeb and ended by StopWeb; failures become result values here.
#include "web/server/gate/KvHttpGate.h"

#include "web/server/gate/GateConfig.h"
#include "web/server/gate/WebServer.h"

#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/MessageBox.h"
#include "shared/services/db/LocalODBC.h"

#include <sql.h>
#include <sqlext.h>
#include <strings.h>

#include <cstring>
#include <mutex>

namespace {

// Lock guards all the fields. The host names and ReportDir live here rather than in the server, so
// they outlast it; StartWeb copies them into the new configuration, and a change made while a
// server runs takes effect at the next StartWeb.
struct TGateState {
    std::mutex Lock;
    std::shared_ptr<TWebServer> Server;
    std::string SchedulerHost, SecurityHost, BaHost, ExcelHost, ReportDir;
    void *ParamContext = nullptr;
    void *ParamCallback = nullptr;
};

TGateState &State() {
    static TGateState state;
    return state;
}

std::string Text(const char *ansi) {
    return ansi ? std::string(ansi) : std::string();
}

// A folder from the host: its own code page, either separator, always ending in '/'.
std::string Folder(const char *ansi) {
    // The conversion to UTF-8 must come before the separators are replaced: in a double-byte code
    // page such as Shift-JIS the second byte of a character can equal '\'. An empty folder stays
    // empty, as a '/' added to it would name the file system's root.
    std::string folder = Text(ansi);
    if (!IsValidUtf8(folder))
        folder = AnsiToUtf8(folder);
    for (char &ch : folder)
        if (ch == '\\')
            ch = '/';
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Turns any exception into the failure value, since none may cross the C exports. The failure
// value has the body's return type, here int.
template <class F> auto Guarded(F body, decltype(body()) failure) {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// Writes up to 256 bytes and a NUL, so out must have room for 257; longer values are cut.
void CopyOut(char *out, const std::string &value) {
    size_t n = std::min<size_t>(value.size(), 256);
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
}

} // namespace

extern "C" {

int StartWeb(int port, TKvHttpGateLog log, void *logContext, const char *documentRoot, const char *defaultDocument,
             const char *connectString, const char *readPassword, const char *writePassword, int databaseAllowed,
             const char *alarmPage, const char *alarmLogPage, const char *alarmTablePage, const char *alarmLogTablePage,
             const char *alarmTable, const char *messageTable, const char *setTable1, const char *setTable2,
             const char *setTable3, const char *colourTable) {
    return Guarded(
        [&]() -> int {
            TGateState &state = State();
            // Held until the return, so starts, stops and the setting exports run one at a time.
            std::lock_guard<std::mutex> lock(state.Lock);
            // A running server is ended before the new settings are examined. If this call then
            // fails, the old server is gone too.
            if (state.Server) {
                state.Server->Stop();
                state.Server.reset();
            }
            TGateConfig config;
            config.Port = port;
            config.LogCallback = log;
            config.LogContext = logContext;
            config.DocumentRoot = Folder(documentRoot);
            // Counts UTF-8 bytes after conversion, including the '/' that Folder adds, so a root
            // given without it may have 254 bytes.
            if (config.DocumentRoot.size() > 255)
                return 0;
            config.DefaultDocument = Text(defaultDocument);
            config.ConnectString = Text(connectString);
            config.ReadDigest = PasswordDigest(Text(readPassword));
            config.ReadPassword = TPagePassword(Text(readPassword));
            config.WriteDigest = PasswordDigest(Text(writePassword));
            config.DatabaseAllowed = databaseAllowed != 0;
            // The pages and tables are known by their position alone; keep this order in step with
            // AlarmNames in TGateConfig.
            config.AlarmNames = {Text(alarmPage),  Text(alarmLogPage), Text(alarmTablePage), Text(alarmLogTablePage),
                                 Text(alarmTable), Text(messageTable), Text(setTable1),      Text(setTable2),
                                 Text(setTable3),  Text(colourTable)};
            config.SchedulerHost = state.SchedulerHost;
            config.SecurityHost = state.SecurityHost;
            config.BaHost = state.BaHost;
            config.ExcelHost = state.ExcelHost;
            config.ReportDir = state.ReportDir;
            config.ProgramFolder = ProgramFolder();
            config.TemplateFolder = GateDataFolder(config.ProgramFolder);
            // IniPath must be set before ReadGateIniFile, which does nothing for an empty path.
            // The limits it reads have to be in config before the move into Create.
            config.IniPath = DefaultGateIniPath();
            ReadGateIniFile(config);
            state.Server = TWebServer::Create(std::move(config));
            // When Start reports failure the server object stays in the state; the next StartWeb
            // or StopWeb stops and releases it.
            return state.Server->Start() ? 1 : 0;
        },
        0);
}

void StopWeb(void) {
    Guarded(
        []() -> int {
            TGateState &state = State();
            std::lock_guard<std::mutex> lock(state.Lock);
            // Without a server nothing happens, so StopWeb may be called twice or before any
            // StartWeb.
            if (state.Server)
                state.Server->Stop();
            state.Server.reset();
            return 0;
        },
        0);
}

void SetScheduler(const char *host) {
    std::lock_guard<std::mutex> lock(State().Lock);
    State().SchedulerHost = Text(host);
}

void SetSecurity(const char *host) {
    std::lock_guard<std::mutex> lock(State().Lock);
    State().SecurityHost = Text(host);
}

void SetBaServer(const char *host) {
    std::lock_guard<std::mutex> lock(State().Lock);
    State().BaHost = Text(host);
}

void SetExcelServer(const char *host) {
    std::lock_guard<std::mutex> lock(State().Lock);
    State().ExcelHost = Text(host);
}

void SetREPDir(const char *dir) {
    std::lock_guard<std::mutex> lock(State().Lock);
    State().ReportDir = Folder(dir);
}

void DBParamCallBack(void *context, void *callback) {
    std::lock_guard<std::mutex> lock(State().Lock);
    State().ParamContext = context;
    State().ParamCallback = callback;
}

// The four buffers are both input and output: the connection string is built from them, and after
// a successful connection the driver's completed string is split back into them.
int TestODBCConnection(void *, char *dsn, char *uid, char *pwd, char *extra) {
    return Guarded(
        [&]() -> int {
            // extra is appended as it stands because it is itself a list of "key=value"
            // attributes, not a single value.
            std::string in = "DSN=" + OdbcAttributeValue(Text(dsn)) + ";UID=" + OdbcAttributeValue(Text(uid)) +
                             ";pwd=" + OdbcAttributeValue(Text(pwd)) + ";" + Text(extra);
            SQLHENV env = SQL_NULL_HENV;
            SQLHDBC dbc = SQL_NULL_HDBC;
            SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
            // ODBC requires the version to be set on the environment before a connection handle
            // can be allocated from it.
            SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
            SQLCHAR out[4096] = {};
            SQLSMALLINT outLength = 0;
            // With SQL_DRIVER_NOPROMPT the driver opens no dialog; missing details make the
            // connection fail instead. out receives the completed connection string.
            SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(in.data()), SQL_NTS, out,
                                            sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
            if (!SQL_SUCCEEDED(rc)) {
                SQLCHAR state[6] = {}, text[1024] = {};
                SQLINTEGER native = 0;
                SQLSMALLINT length = 0;
                std::string message = "接続失敗";
                // The diagnostic belongs to the connection handle, so it is read before the handle
                // is freed. The general text stays when the driver offers no message or an empty
                // one.
                if (SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, dbc, 1, state, &native, text, sizeof text, &length)) &&
                    text[0])
                    message = AnsiToUtf8(reinterpret_cast<const char *>(text));
                SQLFreeHandle(SQL_HANDLE_DBC, dbc);
                SQLFreeHandle(SQL_HANDLE_ENV, env);
                KvMessageBox(message, "接続失敗", 0);
                return 0;
            }
            std::string done = reinterpret_cast<const char *>(out);
            if (strncasecmp(done.c_str(), "ODBC;", 5) == 0)
                done.erase(0, 5);
            // The closing ';' guarantees that find succeeds for each part. Otherwise end would be
            // npos, at would wrap to 0 and the loop would never finish.
            if (done.empty() || done.back() != ';')
                done += ';';
            std::string others;
            size_t at = 0;
            while (at < done.size()) {
                size_t end = done.find(';', at);
                std::string part = done.substr(at, end - at);
                at = end + 1;
                if (part.empty())
                    continue;
                // "DSN=plant;UID=op;Database=log;" puts "plant" in dsn, "op" in uid and
                // "Database=log;" in others. A key the driver leaves out, here PWD, keeps the
                // caller's text in its buffer.
                if (strncasecmp(part.c_str(), "DSN=", 4) == 0)
                    CopyOut(dsn, part.substr(4));
                else if (strncasecmp(part.c_str(), "UID=", 4) == 0)
                    CopyOut(uid, part.substr(4));
                else if (strncasecmp(part.c_str(), "PWD=", 4) == 0)
                    CopyOut(pwd, part.substr(4));
                else
                    others += part + ";";
            }
            // Written even when nothing is left over, so attributes the driver dropped do not
            // linger in extra.
            CopyOut(extra, others);
            // The order matters: a connection must be closed before its handle can be freed, and
            // its handle freed before the environment's.
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            SQLFreeHandle(SQL_HANDLE_ENV, env);
            return 1;
        },
        0);
}

} // extern "C"
