// Request decoding, producer choice and the reply envelope of the SPC data and data-row services.
// A producer that fails leaves the client a closed connection without a reply, as its web clients
// expect; the reason has gone to the host's log.
#include "web/server/gate/DataService.h"

#include "web/server/gate/DataStatement.h"
#include "web/server/gate/GateRoutines.h"
#include "web/server/gate/GateStrings.h"
#include "web/server/gate/RowSetProducers.h"
#include "web/server/gate/SpcProducers.h"
#include "web/server/gate/SqlIdentifiers.h"
#include "web/server/gate/WebDataAccess.h"
#include "web/server/gate/WebServer.h"
#include "web/server/gate/WriteGuard.h"

#include "platform/system/CodePage.h"

#include <sqlext.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Bytes before the statement text: length at 0, kind at 4, end time at 16, start time at 24 and
// text length at 32, each double taking 8 bytes and each integer 4.
constexpr size_t RecordHead = 36;

// Copies the bytes instead of casting the pointer, since the body gives no alignment guarantee for
// T. There is no bounds check: the caller must know that at plus the size of T lies within the
// body.
template <typename T> T Field(const std::string &body, size_t at) {
    T value;
    std::memcpy(&value, body.data() + at, sizeof value);
    return value;
}

// Text for the activity log. Row sets and unknown kinds give an empty string.
std::string ActivityText(int32_t kind) {
    switch (kind) {
    case dkKeySums:
        return GateString(TGateString::SpcKeySums);
    case dkKeyPairSums:
    case dkKeyPairs:
        return GateString(TGateString::SpcKeyPairSums);
    case dkTimeGroups:
        return GateString(TGateString::SpcTimeGroups);
    default:
        return std::string();
    }
}

// Picks the producer by kind and connection mode. A false result makes RunDataRequest close the
// connection, so the reason has to be logged on the way.
bool Produce(TWebServer &server, const TDataRequest &request, SQLHSTMT stmt, std::string &data) {
    TWebDataAccess &access = server.DataAccess();
    SQL_TIMESTAMP_STRUCT from = OleDateToTimestamp(request.From), to = OleDateToTimestamp(request.To);
    bool odbc = access.OdbcMode();
    // The one kind that works without ODBC, so it is handled before the statement handle is
    // required. If the database does not open, the producer gets an all-zero address.
    if (request.Kind == dkRowSet && !odbc) {
        sockaddr_in none{};
        return RowSetBackEnd(server, request, access.Open() ? access.BackEndAddress() : none, data);
    }
    if (request.Kind < dkKeySums || request.Kind > dkRowSet) {
        server.Log(0, nullptr, "error no producer for kind " + std::to_string(request.Kind));
        return false;
    }
    // In ODBC mode a null handle means the allocation failed, which RunDataRequest has already
    // passed to ReportSqlError, so only the other mode logs here.
    if (!stmt) {
        if (!odbc)
            server.Log(0, nullptr, "error kind " + std::to_string(request.Kind) + " needs an ODBC connection");
        return false;
    }
    switch (request.Kind) {
    case dkTimeGroups:
        return SpcTimeGroups(server, request, stmt, from, to, data);
    case dkRowSet:
        return RowSetOdbc(server, request, stmt, from, to, data);
    // Key sums, key-pair sums and key pairs share this producer, which receives the request and so
    // can tell them apart by its kind.
    default:
        return SpcKeySums(server, request, stmt, from, to, data);
    }
}

void Refuse(TWebServer &server, const TWebConnectionRef &c, const std::string &reason) {
    server.Log(0, c.get(), "error KvDATA000: " + reason);
    // Set before the send so that the connection already carries the flag when the reply goes out.
    c->CloseAfterSend = true;
    server.SendResponse(c, "HTTP/1.0 403 Forbidden\r\nContent-Type: text/plain\r\nContent-Length: " +
                               std::to_string(reason.size()) + "\r\n\r\n" + reason);
}

// The row-set statements of the data-row service: a SELECT each, or an UPDATE that sets
// constants, which a browser page's event list sends to acknowledge its rows. A server with a
// security service lets only holders of the write right change rows. False when refused (the
// client has its reply).
bool GrantStatements(TWebServer &server, const TWebConnectionRef &c, TDataRequest &request) {
    // Other requests pass with Updates still false, so TryRowSetStatement then accepts nothing but
    // a SELECT.
    if (request.Kind != dkRowSet || !c->DataFlag)
        return true;
    // Works on a copy because the marker must stay in request.Text, while the first statement
    // would fail the checks with "UTF8::" in front.
    std::string text = request.Text;
    TakeUtf8Marker(text);
    // All statements are checked before any runs, so one that is refused stops the whole request
    // with nothing changed.
    for (const std::string &statement : SplitDataStatements(text)) {
        std::string single, table;
        if (TrySingleSelect(statement, single))
            continue;
        if (!TryConstantUpdate(statement, table, single)) {
            Refuse(server, c,
                   "the statement is refused: only a SELECT, or an UPDATE of one table that sets constants, runs here");
            return false;
        }
        request.Updates = true;
    }
    // One guard serves all requests of the process.
    static TWriteGuard guard;
    if (request.Updates && !server.Config().SecurityHost.empty() &&
        !guard.Allowed(c->HeaderText, server.Config().WriteRight)) {
        Refuse(server, c, "the update is refused: the user does not hold the write right");
        return false;
    }
    return true;
}

} // namespace

bool TryParseDataRequest(const std::string &body, TDataRequest &request, std::string &error) {
    request = TDataRequest();
    if (body.size() < RecordHead) {
        error = "body shorter than the request record";
        return false;
    }
    int32_t total = Field<int32_t>(body, 0);
    // The test against 36 comes first and also catches negative lengths, which makes the cast to
    // size_t sound. A body longer than its length field is accepted and the surplus ignored.
    if (total < static_cast<int32_t>(RecordHead) || static_cast<size_t>(total) > body.size()) {
        error = "length field does not match the body";
        return false;
    }
    request.Kind = Field<int32_t>(body, 4);
    request.To = Field<double>(body, 16);
    request.From = Field<double>(body, 24);
    int32_t n = Field<int32_t>(body, 32);
    // Measured against the record's own length, not the body: with a total of 46 the text may take
    // at most 10 bytes.
    if (n < 0 || static_cast<size_t>(n) > static_cast<size_t>(total) - RecordHead) {
        error = "statement length runs past the body";
        return false;
    }
    request.Text.assign(body, RecordHead, static_cast<size_t>(n));
    // A count that includes the terminator gives the same text: "SELECT 1" sent with its NUL as 9
    // bytes ends up as 8.
    size_t nul = request.Text.find('\0');
    if (nul != std::string::npos)
        request.Text.resize(nul);
    return true;
}

bool TryEncodeDataEnvelope(int32_t flag, int32_t readDigest, const std::string &data, std::string &envelope) {
    // The size field is a signed 32-bit number that counts its own 12-byte head, so 100 bytes of
    // data give 112.
    if (data.size() > static_cast<size_t>(INT32_MAX) - 12)
        return false;
    int32_t head[3] = {static_cast<int32_t>(12 + data.size()), flag, readDigest};
    envelope.reserve(12 + data.size());
    envelope.assign(reinterpret_cast<const char *>(head), sizeof head);
    envelope += data;
    return true;
}

// Runs on a worker with the use lock held, as HandleDataRequest arranges. Each path ends in a
// reply or a closed connection.
void RunDataRequest(TWebServer &server, const TWebConnectionRef &c, const TDataRequest &asked) {
    // Copied because GrantStatements records in it whether updates may run.
    TDataRequest request = asked;
    if (!GrantStatements(server, c, request))
        return;
    TWebDataAccess &access = server.DataAccess();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (access.OdbcMode()) {
        // If the database does not open, the null connection handle makes the allocation fail, and
        // the case goes through the same error report.
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, access.Open() ? access.Dbc() : SQL_NULL_HDBC, &stmt);
        if (ReportSqlError(server, rc, "Alloc::", access.Env(), access.Dbc(), SQL_NULL_HSTMT))
            stmt = SQL_NULL_HSTMT;
    }
    std::string data;
    bool produced = false;
    // Caught here so that running out of memory for a large result still frees the statement
    // handle and closes the connection.
    try {
        produced = Produce(server, request, stmt, data);
    } catch (const std::bad_alloc &) {
        server.Log(0, nullptr, "error out of memory for the reply");
    }
    if (stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    std::string envelope;
    // The flag word is 1 or 0 whatever nonzero value DataFlag holds. Data too large for the size
    // field counts as a failure too.
    if (!produced || !TryEncodeDataEnvelope(c->DataFlag ? 1 : 0, server.Config().ReadDigest, data, envelope)) {
        server.CloseConnection(c);
        return;
    }
    char header[128];
    std::snprintf(header, sizeof header,
                  "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: %d\r\n\r\n",
                  static_cast<int>(envelope.size()));
    c->CloseAfterSend = true;
    server.SendResponse(c, header + envelope);
}

void HandleDataRequest(TWebServer &server, const TWebConnectionRef &c, int flag) {
    // Returns before the state is changed, so the connection is left as it was.
    if (c->Body.empty())
        return;
    c->State = csDataRequest;
    c->DataFlag = flag;
    TDataRequest request;
    std::string error;
    if (!TryParseDataRequest(c->Body, request, error)) {
        server.Log(0, c.get(), std::string("error ") + (flag ? "KvDATA000: " : "VuRIZIRIZ: ") + error);
        c->CloseAfterSend = true;
        server.SendResponse(c, "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    server.Log(0, c.get(), ActivityText(request.Kind));
    // The connection is marked before the worker starts; from then on the worker answers or closes
    // it.
    c->WorkerOwned = true;
    TWebServer *at = &server;
    // Captures the request and the connection reference by value, since both must outlast this
    // call.
    server.RunWorker([at, c, request] {
        std::lock_guard<std::mutex> use(at->DataAccess().UseLock());
        at->DataAccess().PrepareForUse();
        RunDataRequest(*at, c, request);
    });
}
