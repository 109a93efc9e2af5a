// Shared pieces of the SPC data and data-row service tests: request records, the reply envelope
// and its data parts decoded, and a SQLite database that the server reaches through the SQLite3
// ODBC driver and the tests read with the sqlite3 shell.
#pragma once

#include "GateTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

// The request record: kind, range and the statement text with its NUL.
std::string DataRequestBody(int32_t kind, const std::string &text, double from = 0, double to = 0);

struct TDataReply {
    // Nothing came back: the server closed the connection without a reply.
    bool Closed = false;
    int Status = 0;
    std::string Header;
    // Everything after the header.
    std::string Body;
    int32_t Size = 0;
    int32_t Flag = -1;
    int32_t Digest = 0;
    std::string Data;
};

// Posts the body to path and decodes the envelope of a 200 reply.
TDataReply PostData(const TGateFixture &gate, const std::string &path, const std::string &body);

struct TKeySum {
    std::string Key;
    double Sum1 = 0;
    double Sum2 = 0;
};
// Data of kinds 0 (pairs false) and 1, 3 (pairs true); false when it does not parse completely.
bool ParseKeyRecords(const std::string &data, bool pairs, std::vector<TKeySum> &records);

struct TTimeGroup {
    double Time = 0;
    std::vector<double> Values;
};
bool ParseTimeGroups(const std::string &data, int32_t &valueCount, std::vector<TTimeGroup> &groups);

struct TRowField {
    // 0 number, 1 date, 2 null, 16 + L text.
    int Kind = 2;
    double Number = 0;
    std::string Text;
};
struct TRowSet {
    int32_t Columns = 0;
    std::vector<std::vector<TRowField>> Rows;
};
bool ParseRowSet(const std::string &data, TRowSet &rowSet);
// One line per row, fields joined by '|': numbers "%.15g", dates "YYYY-MM-DD HH:MM:SS", null as
// nothing, texts as sent (ANSI texts turned into UTF-8 when ansi is set), as the sqlite3 shell
// prints its rows.
std::string RenderRowSet(const TRowSet &rowSet, bool ansi);

// A database file in the fixture's folder with a DSN for it; the fixture's connect string names it.
class TDataDatabase {
public:
    explicit TDataDatabase(TGateFixture &gate);
    // Runs SQL with the sqlite3 shell ('|' between fields); its output.
    std::string Sqlite(const std::string &sql) const;
    std::string File;
};

// An address of 127/8 for this process, so that a stand-in on the fixed back-end port does not
// meet another test run's.
std::string ProcessLoopbackHost(int last);
