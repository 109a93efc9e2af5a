// Shared pieces of the trend service tests: request building, reply decoding and a SQLite
// database of 20,000 trend rows reached through the SQLite3 ODBC driver.
#pragma once

#include "GateTestSupport.h"

#include "web/server/gate/TrendHistoryService.h"

#include <string>
#include <vector>

struct TTrendReply {
    int Status = 0;
    std::string Header;
    std::string Body;
    int32_t Size = 0;
    int32_t Reserved = -1;
    int32_t Digest = 0;
    std::vector<TTrendSeries> Series;
    bool HasTable = false;
    std::vector<std::string> Texts;
};

// Decodes "HTTP/1.0 ..." and the body; false when the body does not parse completely.
bool ParseTrendReply(const std::string &http, TTrendReply &reply);

class TTrendRequestBuilder {
public:
    TTrendRequestBuilder(double from, double to, const std::string &label = "trend.kdt")
        : FLabel(label), FFrom(from), FTo(to) {}
    TTrendRequestBuilder &Structured(const std::string &select, const std::string &table, const std::string &time);
    TTrendRequestBuilder &Free(const std::string &sql);
    std::string Body() const;

private:
    std::string FLabel;
    double FFrom, FTo;
    int FCount = 0;
    std::string FRecords;
};

// The rows: row n at 2026-12-19 00:00:00 + 5n seconds, v = (7919 n) mod 20011 (all distinct), s = "ON",
// "OFF" or NULL by n mod 3. Times are stored with milliseconds, as the SQLite driver writes bound
// timestamps, so that text comparison in SQLite includes both ends of a range.
class TTrendDatabase {
public:
    static constexpr int Rows = 20000;
    explicit TTrendDatabase(TGateFixture &gate);
    static double Time(int n);
    static float Value(int n) { return static_cast<float>((static_cast<long>(n) * 7919) % 20011); }
    static double Base();
    int CountRows() const;
    std::string File;
};

std::string PostTrend(const TGateFixture &gate, const std::string &path, const std::string &body);
