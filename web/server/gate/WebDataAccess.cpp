// Opening, idle closing and the back-end line client of the web server's shared database
// connection.
#include "web/server/gate/WebDataAccess.h"

#include "web/server/gate/GateRoutines.h"
#include "web/server/gate/SqlIdentifiers.h"
#include "web/server/gate/WebServer.h"

#include "platform/net/Socket.h"
#include "platform/registry/Registry.h"

#include <arpa/inet.h>
#include <sqlext.h>
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

// Each call opens its own socket and clears the reply first, so after a failure the reply holds
// just what arrived before it. A header line "0 2" sets Status 0 and announces two data lines; the
// loop then ends after the second line without waiting for the peer to close.
int BackEndQuery(const sockaddr_in &address, const std::string &request, TBackEndReply &reply, int timeoutMs) {
    reply = TBackEndReply();
    TSocket socket = ConnectTcp(address.sin_addr, ntohs(address.sin_port));
    if (!socket.Valid())
        return 1;
    if (!socket.SendAll(request.data(), request.size()))
        return 2;
    std::string pending;
    bool header = true;
    long expected = 0;
    char chunk[16384];
    while (header || reply.Lines < expected) {
        long got = socket.Receive(chunk, sizeof chunk, timeoutMs);
        // End of stream, timeout and receive error all just leave the loop; the final test turns
        // them into 3 if the header or announced lines are still owed.
        if (got <= 0)
            break;
        pending.append(chunk, static_cast<size_t>(got));
        size_t at = 0;
        // One chunk may hold several lines or a piece of one. The count is tested again for each
        // line, because the header can announce none, and text after the last announced line must
        // not become fields.
        for (size_t lf; (header || reply.Lines < expected) && (lf = pending.find('\n', at)) != std::string::npos;
             at = lf + 1) {
            if (header) {
                const char *p = pending.c_str() + at;
                char *end = nullptr;
                reply.Status = static_cast<int>(std::strtol(p, &end, 10));
                expected = *end && *end != '\n' ? std::strtol(end + 1, nullptr, 10) : 0;
                header = false;
                continue;
            }
            size_t start = at;
            reply.LineStarts.push_back(reply.Fields.size());
            // "a", TAB, TAB, "b" gives "a", "" and "b". An empty line adds no field yet still
            // counts as a line, which is why LineStarts records where each line begins.
            while (start < lf) {
                size_t tab = pending.find('\t', start);
                // The search runs over all pending text, so a TAB found beyond this line's end
                // belongs to a later line and is cut back to lf.
                if (tab == std::string::npos || tab > lf)
                    tab = lf;
                reply.Fields.emplace_back(pending, start, tab - start);
                start = tab + 1;
                if (tab < lf && start == lf)
                    reply.Fields.emplace_back(); // the empty field after a final TAB
            }
            if (++reply.Lines == 1)
                reply.Columns = static_cast<int>(reply.Fields.size());
        }
        // Keeps just the unfinished tail, which the next chunk completes.
        pending.erase(0, at);
    }
    // A reply that stops before its header or its announced lines is not a result.
    return header || reply.Lines < expected ? 3 : 0;
}

std::string BackEndFailure(int result, const TBackEndReply &reply) {
    switch (result) {
    case 1:
        return "the database service does not answer";
    case 2:
        return "the request could not be sent to the database service";
    case 3:
        return "the database service's reply ended early";
    default:
        // Status counts only after a whole exchange: when nothing arrived it is still 0 from the
        // reset and would look like success.
        return reply.Status == 0 ? std::string() : "the database service answered an error";
    }
}

// The added ";" gives every part an end, so the find below cannot miss. Keys match in capitals
// only, and a repeated key takes its last value.
TConnectParts SplitConnectString(const std::string &connectString) {
    TConnectParts parts;
    std::string text = connectString;
    if (text.empty() || text.back() != ';')
        text += ';';
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(';', at);
        std::string part = text.substr(at, end - at);
        at = end + 1;
        // Skips stray semicolons and keys without a value: "UID=" leaves User empty.
        if (part.size() <= 4)
            continue;
        if (part.compare(0, 4, "DSN=") == 0)
            parts.Dsn = part.substr(4);
        else if (part.compare(0, 4, "UID=") == 0)
            parts.User = part.substr(4);
        else if (part.compare(0, 4, "PWD=") == 0)
            parts.Password = part.substr(4);
    }
    return parts;
}

// The comma is part of the key, so "plant" does not match a line for "plant2". The first matching
// line wins, and trimming its end also removes the CR of a CRLF file.
std::string LookUpNetHost(const std::string &file, const std::string &name) {
    std::ifstream in(file);
    std::string line;
    std::string key = name + ",";
    while (std::getline(in, line)) {
        if (line.size() < key.size() || strncasecmp(line.c_str(), key.c_str(), key.size()) != 0)
            continue;
        std::string host = line.substr(key.size());
        while (!host.empty() && std::isspace(static_cast<unsigned char>(host.back())))
            host.pop_back();
        return host;
    }
    return std::string();
}

std::string NetConfigFile() {
    try {
        TRegistry registry(THive::HKLM);
        std::string path;
        // The path is joined as it stands, so the value has to end with its separator.
        if (registry.OpenKeyReadOnly("\\SOFTWARE\\Ryx\\Korvane\\Net") && registry.TryReadString("path", path))
            return path + "KorNet.cnf";
    } catch (const std::exception &) {
        // A damaged hive: no network configuration.
    }
    return "KorNet.cnf";
}

TWebDataAccess::TWebDataAccess(TWebServer &server) : FServer(server), FTick(GateTick) {
    const TGateConfig &config = server.Config();
    FConnectString = config.ConnectString;
    FProxyMode = strncasecmp(FConnectString.c_str(), "DSN=*DSN=", 9) == 0;
    // Disconnect2 takes precedence and lets the timer close the connection; Disconnect alone is
    // checked just ahead of the next use. With neither set the limit stays 0, which turns idle
    // closing off.
    if (config.Disconnect2 > 0) {
        FIdleLimitMs = static_cast<uint32_t>(config.Disconnect2) * 1000u;
        FIdleMode = 1;
    } else if (config.Disconnect > 0) {
        FIdleLimitMs = static_cast<uint32_t>(config.Disconnect) * 1000u;
    }
}

TWebDataAccess::~TWebDataAccess() {
    CloseDataDatabase();
}

// Call it while closed, since handles of an earlier opening are not released here. FEnv and FDbc
// are set only after a successful connect, so each failing path frees its own local handles.
int TWebDataAccess::OpenDataDatabase() {
    FOpen = false;
    bool odbc = strncasecmp(FConnectString.c_str(), "DSN=*", 5) != 0;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (odbc) {
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        if (ReportSqlError(FServer, rc, "DBOpen(hEnv)::", SQL_NULL_HENV, SQL_NULL_HDBC, SQL_NULL_HSTMT))
            return 0;
        // ODBC wants the version set before a connection handle is allocated from the environment.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        rc = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        if (ReportSqlError(FServer, rc, "DBOpen(hDBC)::", env, SQL_NULL_HDBC, SQL_NULL_HSTMT)) {
            SQLFreeHandle(SQL_HANDLE_ENV, env);
            return 0;
        }
        // Set before SQLConnect, as the login timeout (5 seconds) and cursor choice have to be.
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0);
        SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_WRITE), 0);
        SQLSetConnectAttr(dbc, SQL_ATTR_ODBC_CURSORS, reinterpret_cast<SQLPOINTER>(SQL_CUR_USE_DRIVER), 0);
    }
    TConnectParts parts = SplitConnectString(FConnectString);
    FOdbcMode = parts.Dsn.empty() || parts.Dsn[0] != '*';
    // The earlier test saw only the start of the string, this one the parsed DSN.
    // "UID=u;DSN=*plant" allocates ODBC handles first and has to give them back here.
    if (!FOdbcMode) {
        if (dbc)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
        OpenBackEnd(parts.Dsn);
        return 1;
    }
    if (!odbc) {
        // "DSN=*" with a DSN part that does not start with "*": nothing to connect with.
        FServer.Log(0, nullptr, "DBOpen Faild");
        return 0;
    }
    SQLRETURN rc = SQLConnect(dbc, reinterpret_cast<SQLCHAR *>(parts.Dsn.data()), SQL_NTS,
                              reinterpret_cast<SQLCHAR *>(parts.User.data()), SQL_NTS,
                              reinterpret_cast<SQLCHAR *>(parts.Password.data()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        FServer.Log(0, nullptr, "DBOpen Faild");
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return 0;
    }
    FEnv = env;
    FDbc = dbc;
    FOpen = true;
    return 1;
}

void TakeAlarmColumns(const TBackEndReply &reply, std::array<std::string, 13> &names) {
    // Line 0 names the columns; field 1 of each later line is a column name.
    for (int line = 1; line <= 13 && line < reply.Lines && reply.Columns > 1; ++line) {
        size_t at = static_cast<size_t>(line) * static_cast<size_t>(reply.Columns) + 1;
        if (at < reply.Fields.size())
            names[static_cast<size_t>(line - 1)] = reply.Fields[at].substr(0, 31);
    }
}

// The DSN begins with "*": "*plant" is looked up as "plant", and an unlisted name falls back to
// localhost. An unresolved host leaves FOpen false, so the next PrepareForUse tries again.
bool TWebDataAccess::OpenBackEnd(const std::string &dsn) {
    FAddress = sockaddr_in{};
    std::string host = "localhost";
    if (!FProxyMode && dsn != "*") {
        std::string listed = LookUpNetHost(NetConfigFile(), dsn.substr(1));
        if (!listed.empty())
            host = listed;
    }
    in_addr address{};
    if (!ResolveIPv4(host, address))
        return false;
    FAddress.sin_family = AF_INET;
    FAddress.sin_addr = address;
    FAddress.sin_port = htons(static_cast<uint16_t>(FProxyMode ? ProxyPort : BackEndPort));
    const std::string &alarmTable = FServer.Config().AlarmNames[4];
    if (!alarmTable.empty()) {
        TBackEndReply reply;
        // The result is not tested: if no lines arrive, the column names stay as they were and the
        // connection still opens.
        BackEndQuery(FAddress, "100 pragma table_info(" + QuoteSqlIdentifier(alarmTable) + ");", reply);
        TakeAlarmColumns(reply, FAlarmColumns);
    }
    FOpen = true;
    return true;
}

// A back-end connection has no handles, so closing it just clears the flag. ODBC needs the
// disconnect first, then the connection handle freed before its environment.
void TWebDataAccess::CloseDataDatabase() {
    if (!FOpen)
        return;
    FOpen = false;
    if (FDbc) {
        SQLDisconnect(FDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
        FDbc = SQL_NULL_HDBC;
    }
    if (FEnv) {
        SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
        FEnv = SQL_NULL_HENV;
    }
}

void TWebDataAccess::CheckIdleClose(int mode) {
    if (mode != FIdleMode || !FOpen || FIdleLimitMs == 0 || FLastUse == 0)
        return;
    // Unsigned subtraction survives the tick's wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
    if (static_cast<uint32_t>(FTick() - FLastUse) > FIdleLimitMs) {
        CloseDataDatabase();
        FLastUse = 0;
    }
}

// The idle check must precede the new time stamp, or the connection would never look idle. One
// call can thus close a stale connection and open a fresh one.
void TWebDataAccess::PrepareForUse() {
    CheckIdleClose(0);
    if (!FOpen && !FConnectString.empty())
        OpenDataDatabase();
    FLastUse = FTick();
    if (FLastUse == 0)
        FLastUse = 1; // 0 means no use since the last close
}
