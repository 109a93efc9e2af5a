// The trend history service of KvHttpGate: a trend chart posts its pen queries for a time range
// to "KvTREND00" ("sKvTREND00" for thinned rows) and gets every value column back as a series of
// (time, value) points with one table of the texts that text columns produced.
#pragma once

#include "web/server/gate/WebConnection.h"

#include <netinet/in.h>
#include <sql.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TWebServer;

// Float32 1e38 marks no value.
constexpr float TrendNoValue = 1e38f;

#pragma pack(push, 1)
struct TTrendPoint {
    double Time;
    float Value;
};
#pragma pack(pop)
static_assert(sizeof(TTrendPoint) == 12);

using TTrendSeries = std::vector<TTrendPoint>;

// Index 0 is the empty text; every other distinct text gets the next index when first met.
class TTrendStrings {
public:
    TTrendStrings() : FTexts(1) {}
    int Index(const std::string &text);
    // The texts with index 1..K.
    size_t Count() const { return FTexts.size() - 1; }
    const std::string &Text(size_t index) const { return FTexts[index]; }

private:
    std::vector<std::string> FTexts;
    std::unordered_map<std::string, int> FIndex;
};

struct TTrendQuery {
    bool FreeForm = false;
    std::string SelectList;
    std::string Table;
    std::string TimeColumn;
    std::string Sql;
};

struct TTrendRequest {
    std::string Label;
    double From = 0;
    double To = 0;
    std::vector<TTrendQuery> Queries;
};

// Texts of a request are at most this long.
constexpr size_t TrendTextLimit = 1023;

// Decodes a request body; false with a reason for a body whose lengths or counts do not fit it.
bool TryParseTrendRequest(const std::string &body, TTrendRequest &request, std::string &error);

// The reply body; false when it would not fit its 32-bit size field.
bool TryEncodeTrendReply(int32_t readDigest, const std::vector<TTrendSeries> &series, const TTrendStrings &strings,
                         bool writeEmptyTable, std::string &body);

// Sorts every series by time, encodes the reply with its HTTP header and queues it; the connection
// closes once it has been sent.
void WriteTrendReply(TWebServer &server, const TWebConnectionRef &connection, std::vector<TTrendSeries> &series,
                     const TTrendStrings &strings, bool writeEmptyTable);

// Entry of the router once the body is complete.
void HandleTrendRequest(TWebServer &server, const TWebConnectionRef &connection, bool thinned);

// The back-end road: one ".TREND" line per query to the line service at address; false (logged)
// when the service gave no whole reply.
bool TrendQueryBackEnd(TWebServer &server, const sockaddr_in &address, const TTrendRequest &request, bool thinned,
                       std::vector<TTrendSeries> &series, TTrendStrings &strings);

// The ODBC road; false when a parameter of a free-form query could not be bound (no reply then).
bool TrendQueryOdbc(TWebServer &server, SQLHDBC dbc, const TTrendRequest &request, bool thinned,
                    std::vector<TTrendSeries> &series, TTrendStrings &strings);

// Seconds between kept rows of the thinned variant for a span in days: -1 no thinning, 0 only
// rows at 00:00:00.
int TrendThinningInterval(double spanDays);

// The 4000-slot reduction of one value column: the highest and lowest point of each slot in time
// order, plus the last point before the range and the first after it.
class TTrendReduction {
public:
    static constexpr int Slots = 4000;
    TTrendReduction(double from, double to);
    void Add(double time, float value);
    // The filled entries in index order.
    void AppendTo(TTrendSeries &series) const;

private:
    double FFrom;
    double FTo;
    std::vector<TTrendPoint> FEntries;
};

// Column count of a statement that gave no reply: 1 + the commas between SELECT and FROM that
// stand outside parentheses and quotes.
int CountSelectColumns(const std::string &statement);
