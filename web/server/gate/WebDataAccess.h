// The database connection shared by the trend, SPC and data-row services and the alarm pages of
// KvHttpGate: ODBC directly, the back-end database service (port 3778, DSN "*name") or the
// database proxy (127.0.0.1:3781, "DSN=*DSN="), opened on first use and closed when idle.
#pragma once

#include <netinet/in.h>
#include <sql.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class TWebServer;

constexpr int BackEndPort = 3778;
constexpr int ProxyPort = 3781;

// Reply of one back-end exchange: the data lines' fields in order, the column count (fields of
// the first data line) and the number of data lines.
struct TBackEndReply {
    std::vector<std::string> Fields;
    // Index in Fields of each data line's first field.
    std::vector<size_t> LineStarts;
    int Status = 0;
    int Columns = 0;
    int Lines = 0;
};

// One request/reply exchange with the line protocol: 0 done, 1 no connection, 2 send failed, 3 the
// reply ended (closed or timed out) before its header or its announced lines.
// timeoutMs bounds each wait for reply bytes.
int BackEndQuery(const sockaddr_in &address, const std::string &request, TBackEndReply &reply, int timeoutMs = 60000);

// Why an exchange gave no result of a statement that ran, or "" when it did (whole reply, status
// 0). The services say such a failure instead of answering an empty result.
std::string BackEndFailure(int result, const TBackEndReply &reply);

// The alarm table's column names from the reply to "pragma table_info": field 1 of data lines 1
// to 13 into names 0 to 12, each cut to the 31 bytes its field holds; other names stay.
void TakeAlarmColumns(const TBackEndReply &reply, std::array<std::string, 13> &names);

// The three parts of a connect string that the opening uses; other parts are ignored.
struct TConnectParts {
    std::string Dsn;
    std::string User;
    std::string Password;
};
TConnectParts SplitConnectString(const std::string &connectString);

// The host that "KorNet.cnf" lists for name (case-insensitive), "" when the file or name is absent.
std::string LookUpNetHost(const std::string &file, const std::string &name);
// "KorNet.cnf" in the network folder of the registry (HKLM SOFTWARE\Ryx\Korvane\Net, "path").
std::string NetConfigFile();

class TWebDataAccess {
public:
    explicit TWebDataAccess(TWebServer &server);
    ~TWebDataAccess();
    TWebDataAccess(const TWebDataAccess &) = delete;
    TWebDataAccess &operator=(const TWebDataAccess &) = delete;

    // 0 when an ODBC step failed, 1 otherwise (also when the back-end host is unknown); callers go
    // by Open().
    int OpenDataDatabase();
    void CloseDataDatabase();
    // Mode 0 before use, 1 from the timer; acts only in the configured idle mode.
    void CheckIdleClose(int mode);
    // The callers' sequence: idle check before use, open when closed and a connect string is set,
    // the last use noted.
    void PrepareForUse();

    bool Open() const { return FOpen; }
    bool OdbcMode() const { return FOdbcMode; }
    bool ProxyMode() const { return FProxyMode; }
    SQLHENV Env() const { return FEnv; }
    SQLHDBC Dbc() const { return FDbc; }
    const sockaddr_in &BackEndAddress() const { return FAddress; }
    const std::array<std::string, 13> &AlarmColumns() const { return FAlarmColumns; }
    uint32_t IdleLimitMs() const { return FIdleLimitMs; }
    // The millisecond tick the idle check counts with (GateTick unless a test sets its own).
    void SetTick(std::function<uint32_t()> tick) { FTick = std::move(tick); }
    // Held while the connection is used: the data services and alarm pages use it on worker
    // threads, one at a time, so that a slow or silent database holds up no other client.
    std::mutex &UseLock() { return FUseLock; }

private:
    bool OpenBackEnd(const std::string &dsn);

    TWebServer &FServer;
    std::string FConnectString;
    bool FProxyMode = false;
    bool FOdbcMode = false;
    std::atomic<bool> FOpen{false};
    SQLHENV FEnv = SQL_NULL_HENV;
    SQLHDBC FDbc = SQL_NULL_HDBC;
    sockaddr_in FAddress{};
    uint32_t FIdleLimitMs = 0;
    int FIdleMode = 0;
    uint32_t FLastUse = 0;
    std::function<uint32_t()> FTick;
    std::array<std::string, 13> FAlarmColumns;
    std::mutex FUseLock;
};
