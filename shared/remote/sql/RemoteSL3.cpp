// The remote SQLite request protocol. Every request is "[UTF8::][-|max]statement;"; the
// first request of a connection asks whether the server speaks UTF-8 (".UTF8?").
#include "shared/remote/sql/RemoteSL3.h"

#include "platform/system/AnsiText.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/sql/KorNet.h"
#include "shared/remote/sql/SqlText.h"

#include <algorithm>
#include <charconv>

namespace {

bool ReadInt(const std::string &text, int32_t &value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

} // namespace

void TRemoteSQLite3::Connect(const std::string &host) {
    fiUTF8 = 0;
    std::string h = host.substr(0, host.find_last_not_of(" \t") + 1);
    if (!h.empty() && h[0] == '*')
        h = h.substr(1, 999);
    // "*host:port" names its own port.
    int32_t port = fServerPort;
    if (const size_t colon = h.rfind(':'); colon != std::string::npos && h.find(':') == colon) {
        if (!ReadInt(h.substr(colon + 1), port) || port <= 0 || port > 65535)
            throw ESQLerror("remote SQLite server \"" + h + "\": the port is not a number from 1 to 65535");
        h = h.substr(0, colon);
    }
    bool anyLine = false;
    if (!h.empty()) {
        h = UpperAscii(h);
        std::string address;
        bool found = false;
        LookupKorNetHost(h, address, found, anyLine);
        if (found)
            h = address;
    }
    if ((UpperAscii(h) == "LOCAL" && !anyLine) || h.empty())
        h = "localhost";
    fTcpClient.RemoteHost = h;
    fTcpClient.RemotePort = port;
    fTcpClient.Connect();
    // Every control that reads the remote server comes through here: the user learns which
    // server did not answer, not an empty chart or list.
    if (!fTcpClient.Connected())
        ReportProblem(ServerName() + " does not answer");
}

std::string TRemoteSQLite3::ServerName() const {
    return "remote SQLite server " + fTcpClient.RemoteHost + ":" + std::to_string(fTcpClient.RemotePort);
}

// A server that sends one row now and then under a count of millions must not hold the reader
// for as many waits: the time-out bounds the reply, not each of its lines.
void TRemoteSQLite3::StartReply() {
    fReplyDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(fTimeOutSec, 0));
    fReplyBytes = 0;
}

bool TRemoteSQLite3::ReceiveReplyLine(std::string &line, bool status) {
    const std::string within = " within " + std::to_string(fTimeOutSec) + " s";
    if (!fTcpClient.TryReceivelnBy('\n', fReplyDeadline,
                                   status ? "no reply" + within : "the reply did not end" + within, line)) {
        fLineWhy = fTcpClient.LostWhy();
        fRefused = fTcpClient.Refused();
        return false;
    }
    // Many short rows weigh on their reader as much as a few long ones.
    fReplyBytes += line.size() + 1 + RowKeepBytes;
    if (fReplyBytes > MaxReplyBytes) {
        fTcpClient.Disconnect();
        fLineWhy = "a reply holding more than " + std::to_string(MaxReplyBytes) + " bytes";
        fRefused = true;
        line.clear();
        return false;
    }
    return true;
}

bool TRemoteSQLite3::SendAndReceiveStatus(const std::string &line, std::string &status) {
    if (!fTcpClient.Sendln(line, ";")) {
        fLineWhy = fTcpClient.LostWhy();
        fRefused = false;
        return false;
    }
    StartReply();
    if (!ReceiveReplyLine(status, true))
        return false;
    if (status.empty()) {
        fLineWhy = "an empty status line";
        fRefused = false;
        return false;
    }
    return true;
}

int TRemoteSQLite3::Exec(const std::string &s, int max) {
    fRecCount = 0;
    fCurRec = 0;
    fData.clear();
    fColName.clear();
    std::string statement = ConvertTimestampEscapes(s);
    fSQL = statement;
    if (fiUTF8 == 0) {
        fiUTF8 = 1;
        try {
            Exec(".UTF8?", 1);
            fiUTF8 = 2;
        } catch (...) {
            // A server that refuses the question still answers; one that left it unanswered is down.
            if (!fTcpClient.Active())
                throw;
        }
        Final();
        fRecCount = 0;
        fCurRec = 0;
        fData.clear();
        fColName.clear();
        fSQL = statement;
    }
    fTcpClient.fbUnicodeMode = fiUTF8 == 2;
    // A connection closed by a refusal of an earlier reply is made anew: the server may well answer.
    if (!fTcpClient.Active())
        fTcpClient.Connect();
    if (!fTcpClient.Active())
        throw ESQLerror(ServerName() + " does not answer");
    std::string line = max == 0 ? statement : max < 0 ? "-" + statement : std::to_string(max) + statement;
    fTcpClient.Clear();
    if (fTcpClient.fbUnicodeMode)
        line = "UTF8::" + line;
    else {
        // A server that speaks only Shift_JIS would store "?" for such a character.
        try {
            Utf8ToAnsiStrict(line);
        } catch (const EAnsiTextError &e) {
            throw ESQLerror(std::string(e.what()) + " (the server " + fTcpClient.RemoteHost + " takes Shift_JIS only)");
        }
    }
    // Nothing answers a request without a reply: a send that failed is the only word of its loss.
    if (max < 0) {
        if (!fTcpClient.Sendln(line, ";"))
            throw ESQLerror("the request did not reach the server " + fTcpClient.RemoteHost + " (" +
                            fTcpClient.LostWhy() + "): " + statement.substr(0, 200));
        return -1;
    }

    std::string status;
    if (!SendAndReceiveStatus(line, status)) {
        fTcpClient.Disconnect();
        // The statement goes again, on a new connection, only when the server dropped it
        // unanswered; a reply this side refused (late, too long) was an answer, and running
        // the statement again could make its change twice.
        if (fRefused)
            throw ESQLerror(ServerName() + ": " + fLineWhy);
        if (!SendAndReceiveStatus(line, status)) {
            fTcpClient.Disconnect();
            throw ESQLerror(ServerName() + (fRefused ? ": " : " does not answer (") + fLineWhy +
                            (fRefused ? "" : ")"));
        }
    }
    SplitText(status, fColName, '\t');
    int32_t code = 0, count = 0;
    // A reply that does not read is a failure: an update it answered may not have been made.
    if (fColName.size() < 2 || !ReadInt(fColName[0], code) || !ReadInt(fColName[1], count)) {
        fColName.clear();
        fTcpClient.Disconnect();
        throw ESQLerror("Bad reply from server: " + status.substr(0, 200));
    }
    if (code != 0)
        throw ESQLerror(fColName.size() >= 3 ? fColName[2] + " " + statement : std::string("EXEC ERROR"));
    AffectedRecord = -1;
    if (fColName.size() >= 3) {
        int32_t affected = 0;
        if (!ReadInt(fColName[2], affected)) {
            fTcpClient.Disconnect();
            throw ESQLerror("Bad reply from server: " + status.substr(0, 200));
        }
        AffectedRecord = affected;
        return 1;
    }
    if (count > MaxReplyRows) {
        fColName.clear();
        fTcpClient.Disconnect();
        throw ESQLerror("Bad reply from server: a result of " + std::to_string(count) + " rows, more than the " +
                        std::to_string(MaxReplyRows) + " a reply may hold");
    }
    fRecCount = std::max(count, 0);
    // Trend commands, the server-thinned ".tREND" as well as ".TREND", answer rows without a
    // line of column names: reading one would take the first row for the names.
    const bool trend = statement.compare(0, 6, ".TREND") == 0 || statement.compare(0, 6, ".tREND") == 0;
    if (fRecCount > 0 && !trend) {
        std::string names;
        if (!ReceiveReplyLine(names, false) || names.empty()) {
            const std::string why = names.empty() && fTcpClient.Active() ? std::string("an empty line") : fLineWhy;
            fTcpClient.Disconnect();
            fRecCount = 0;
            throw ESQLerror(ServerName() + ": a result came without its column names (" +
                            why + ")");
        }
        SplitText(names, fColName, '\t');
        --fRecCount;
    }
    return 0;
}

int TRemoteSQLite3::ExecWP(const std::string &s, const TSqlArgs &args) {
    std::string text = s;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string *name = std::get_if<std::string>(&args[i]);
        const double *value = std::get_if<double>(&args[i + 1]);
        if (name && value)
            text = ReplaceTextNoCase(text, ":" + UpperAscii(*name), FloatToFixed16(*value));
    }
    return Exec(text, 0);
}

int TRemoteSQLite3::FetchNext() {
    ++fCurRec;
    if (fRecCount < fCurRec)
        return 100;
    std::string line;
    if (!ReceiveReplyLine(line, false)) {
        // The rest of the result is gone with the connection: no empty rows in its place, and
        // the reader's caller learns that what it got is not the whole result.
        ReportProblem(ServerName() + (fRefused ? ": the reply was refused after " : ": the connection was lost after ") +
                      std::to_string(fCurRec - 1) + " of " + std::to_string(fRecCount) + " rows (" + fLineWhy + ")");
        fRecCount = 0;
        fData.clear();
        return -1;
    }
    SplitText(line, fData, '\t');
    return 0;
}

void TRemoteSQLite3::Final() {
    while (FetchNext() == 0) {
    }
}

std::string TRemoteSQLite3::FieldString(int id) {
    return id >= 0 && static_cast<size_t>(id) < fData.size() ? fData[static_cast<size_t>(id)] : std::string();
}

std::string TRemoteSQLite3::FieldString(const std::string &nm) {
    for (size_t i = 0; i < fColName.size(); ++i)
        if (SameTextAscii(fColName[i], nm))
            return FieldString(static_cast<int>(i));
    return std::string();
}

std::string TRemoteSQLite3::Colname(int id) {
    return id >= 0 && static_cast<size_t>(id) < fColName.size() ? fColName[static_cast<size_t>(id)] : std::string();
}

TDateTime TRemoteSQLite3::FieldDateTime(int idx) {
    double value = 0;
    return TryTextToFloat(FieldString(idx), value) ? value : 0;
}

void TRemoteSQLite3::GetTableNames(TStringList &sl) {
    Exec(".TABLES", 0);
    while (FetchNext() == 0)
        sl.push_back(FieldString(0));
}

void TRemoteSQLite3::GetColumnNames(const std::string &tabname, TStringList &sl) {
    // The name is quoted as an identifier so that it cannot extend the statement.
    std::string quoted;
    for (char c : tabname)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    Exec("pragma table_info( \"" + quoted + "\")", 0);
    while (FetchNext() == 0)
        sl.push_back(FieldString(1));
}

void TRemoteSQLite3::GetSQLColumns(const std::string &sql, TStringList &sl) {
    sl.clear();
    fTcpClient.fbUnicodeMode = fiUTF8 == 2;
    fTcpClient.Sendln((fTcpClient.fbUnicodeMode ? "UTF8::.SQLCOLUMN " : ".SQLCOLUMN ") + sql, ";");
    std::string status;
    TStringList fields;
    StartReply();
    if (!ReceiveReplyLine(status, true) || status.empty()) {
        fTcpClient.Disconnect();
        return;
    }
    SplitText(status, fields, '\t');
    int32_t code = 0, n = 0;
    if (fields.size() != 2 || !ReadInt(fields[0], code) || !ReadInt(fields[1], n) || n > MaxReplyRows) {
        fTcpClient.Disconnect();
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        std::string line;
        if (!ReceiveReplyLine(line, false)) {
            sl.clear();
            return;
        }
        if (i == 0)
            continue;
        SplitText(line, fields, '\t');
        const std::string &name = fields[0];
        std::string type = fields.size() > 1 ? fields[1] : std::string();
        if (type == "REAL" && name.size() >= 4 && name.compare(name.size() - 4, 4, "TIME") == 0)
            type = "TIME";
        else if (type.empty())
            type = "TEXT";
        sl.push_back(name);
        sl.push_back(type);
    }
}

int TRemoteSQLite3::ParamCount() {
    return static_cast<int>(std::count(fSQL.begin(), fSQL.end(), ':'));
}

void TRemoteSQLite3::ReplaceDatetime(std::string &sql, const std::string &src, TDateTime dt) {
    sql = ReplaceTextNoCase(sql, src, "#" + FormatSlashDateTime(dt) + "#");
}
