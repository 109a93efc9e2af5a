// TRemoteSQLite3: the SQL connection to the SCADA server's database service over its TCP
// line protocol (port 3778): one request text ending in ";", a status line, then rows as
// TAB-separated lines. Hosts may be aliases listed in KorNet.cnf.
#pragma once

#include "shared/remote/sql/AbstractSQL.h"
#include "shared/remote/sql/TcpClient.h"
#include "shared/services/net/InternetRequest.h"

class TRemoteSQLite3 : public TAbstractSQL {
public:
    // The service's port; tests and sites with another port set it before Connect. A host
    // written "*host:port" names its own.
    int32_t fServerPort = 3778;
    // The most rows a status line may announce: a larger count is a bad reply.
    static constexpr int32_t MaxReplyRows = 10000000;
    // The most one reply may hold, the bound of the controls' web reads: its lines, each counted
    // with RowKeepBytes beside its text (what keeping a row costs its reader). Past it the reply
    // is refused and its connection closed.
    static constexpr size_t MaxReplyBytes = ::MaxReplyBytes;
    static constexpr size_t RowKeepBytes = 32;

    TRemoteSQLite3() = default;

    void Connect(const std::string &host) override;
    void DisConnect() override { fTcpClient.Disconnect(); }
    bool Connected() override { return fTcpClient.Connected(); }
    // -1 (no result), 0 (a result set) or 1 (a statement without rows); raises ESQLerror. The
    // whole reply (status, column names and every row) comes within fTimeOutSec of the request.
    int Exec(const std::string &s, int max) override;
    int ExecWP(const std::string &s, const TSqlArgs &args) override;
    // 0 for a row, 100 at the end, -1 when a row was lost to a time-out or a closed connection.
    int FetchNext() override;
    void Final() override;
    bool Eof() override { return fRecCount <= 0 || fRecCount < fCurRec; }
    int FieldCount() override { return static_cast<int>(fColName.size()); }
    std::string FieldString(int id) override;
    std::string FieldString(const std::string &nm) override;
    std::string Colname(int id) override;
    void GetTableNames(TStringList &sl) override;
    void GetColumnNames(const std::string &tabname, TStringList &sl) override;
    int ParamCount() override;
    std::string ParamName(int) override { return std::string(); }
    void SetParamDateTime(int, TDateTime) override {}
    TDateTime FieldDateTime(int idx) override;
    void GetSQLColumns(const std::string &sql, TStringList &sl) override;
    void ReplaceDatetime(std::string &sql, const std::string &src, TDateTime dt) override;

    int32_t RecordCount() const { return fRecCount; }
    TTcpClient &Client() { return fTcpClient; }
    // "remote SQLite server HOST:PORT", as the messages name it.
    std::string ServerName() const;

private:
    // The reply's next line (its status line first), by the deadline of its request and within
    // MaxReplyBytes. False with fLineWhy saying why, fRefused telling a refusal of this side (a
    // deadline, a line or reply too long) from a loss of the connection.
    bool ReceiveReplyLine(std::string &line, bool status);
    void StartReply();
    // Sends the request line and reads its status line; false with fLineWhy and fRefused set.
    bool SendAndReceiveStatus(const std::string &line, std::string &status);

    TTcpClient fTcpClient;
    TStringList fColName;
    TStringList fData;
    int32_t fRecCount = 0;
    int32_t fCurRec = 0;
    std::string fSQL;
    int32_t fiUTF8 = 0; // 0 not asked yet, 1 ANSI, 2 UTF-8
    TTcpClient::TDeadline fReplyDeadline{};
    size_t fReplyBytes = 0;
    std::string fLineWhy;
    bool fRefused = false;
};
