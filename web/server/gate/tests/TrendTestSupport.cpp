// Shared pieces of the trend service tests.
#include "TrendTestSupport.h"

#include "platform/system/DateTime.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <cstdlib>
#include <cstring>

namespace {

// Writes a 32-bit length and then the bytes, without a closing zero: "t" becomes 1, 0, 0, 0, 't'.
// An empty text is four zero bytes.
void PutText(std::string &b, const std::string &text) {
    b += LE32(static_cast<int32_t>(text.size())) + text;
}

void PutDouble(std::string &b, double v) {
    b.append(reinterpret_cast<const char *>(&v), 8);
}

} // namespace

// Returns false if the reply breaks the format anywhere. The fields read up to that point stay
// filled in.
bool ParseTrendReply(const std::string &http, TTrendReply &reply) {
    reply = TTrendReply();
    size_t end = http.find("\r\n\r\n");
    if (http.size() < 12 || end == std::string::npos)
        return false;
    // The status follows the nine characters of "HTTP/1.0 "; the length check above covers its
    // three digits.
    reply.Status = std::atoi(http.c_str() + 9);
    reply.Header = http.substr(0, end + 4);
    reply.Body = http.substr(end + 4);
    const std::string &b = reply.Body;
    // An error reply has no data and is complete with its status, but a 200 must bring the whole
    // 16-byte head.
    if (b.size() < 16)
        return reply.Status == 200 ? false : true;
    reply.Size = GetLE32(b, 0);
    reply.Reserved = GetLE32(b, 4);
    reply.Digest = GetLE32(b, 8);
    int32_t count = GetLE32(b, 12);
    size_t at = 16;
    for (int32_t s = 0; s < count; ++s) {
        if (at + 4 > b.size())
            return false;
        int32_t points = GetLE32(b, at);
        at += 4;
        // A point takes 12 bytes, an 8-byte time and a 4-byte value, and is copied as it stands.
        // The check comes before the vector is made, so a wrong count can't ask for more memory
        // than the body justifies.
        if (points < 0 || at + 12 * static_cast<size_t>(points) > b.size())
            return false;
        TTrendSeries series(static_cast<size_t>(points));
        if (points > 0)
            std::memcpy(series.data(), b.data() + at, 12 * static_cast<size_t>(points));
        at += 12 * static_cast<size_t>(points);
        reply.Series.push_back(std::move(series));
    }
    // The checks above keep at within the body, so the subtraction can't wrap. A single byte left
    // over isn't a table and fails the last check.
    if (b.size() - at >= 2) {
        reply.HasTable = true;
        uint16_t k;
        std::memcpy(&k, b.data() + at, 2);
        at += 2;
        for (int i = 0; i < k; ++i) {
            uint16_t length;
            if (at + 2 > b.size())
                return false;
            std::memcpy(&length, b.data() + at, 2);
            at += 2;
            // The length includes the closing zero, so "ON" has length 3. Zero is refused first,
            // because the test of the last byte would otherwise look before the text.
            if (length == 0 || at + length > b.size() || b[at + length - 1] != '\0')
                return false;
            reply.Texts.push_back(b.substr(at, length - 1u));
            at += length;
        }
    }
    // Nothing may be left over, and the size field must count the whole body, itself included.
    return at == b.size() && reply.Size == static_cast<int32_t>(b.size());
}

// The select text must not be empty: a record that begins with an empty text is the free form.
TTrendRequestBuilder &TTrendRequestBuilder::Structured(const std::string &select, const std::string &table,
                                                       const std::string &time) {
    PutText(FRecords, select);
    PutText(FRecords, table);
    PutText(FRecords, time);
    ++FCount;
    return *this;
}

// Also three texts, like a structured record. The empty first one marks the free form, the SQL
// takes the table's place, and the last is filler.
TTrendRequestBuilder &TTrendRequestBuilder::Free(const std::string &sql) {
    FRecords += LE32(0);
    PutText(FRecords, sql);
    PutText(FRecords, "ignored");
    ++FCount;
    return *this;
}

// The total in front counts its own four bytes. With an empty label and no records that is 4 + 4 +
// 8 + 8 + 4 = 28.
std::string TTrendRequestBuilder::Body() const {
    std::string b;
    PutText(b, FLabel);
    PutDouble(b, FFrom);
    PutDouble(b, FTo);
    b += LE32(FCount) + FRecords;
    return LE32(static_cast<int32_t>(b.size() + 4)) + b;
}

// Fills the table and points the gate's configuration at it, so it must run before the server
// starts. Row 2, for example, is 00:00:10.000 with 15838 and a NULL text, as the case has no else.
TTrendDatabase::TTrendDatabase(TGateFixture &gate) : File(gate.Folder.File("trend.db")) {
    std::string sql =
        "create table trend(t TIMESTAMP, v REAL, s VARCHAR(32));"
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < 19999) "
        "insert into trend select strftime('%Y-%m-%d %H:%M:%f', '2026-12-19 00:00:00', '+' || (i * 5) || ' seconds'), "
        "(i * 7919) % 20011, case i % 3 when 0 then 'ON' when 1 then 'OFF' end from n;";
    std::string output;
    RunProgram({"sqlite3", File, sql}, &output);
    // The driver manager keeps what it read of a data source for the process: a name used once.
    const std::string dsn = UniqueDataSourceName("KvWebTrend");
    gate.Folder.Write("odbc.ini", "[" + dsn + "]\nDriver=SQLite3\nDatabase=" + File + "\n");
    // The variable holds for the whole process, so two of these databases can't be in use side by
    // side. The destructor removes it again.
    setenv("ODBCINI", gate.Folder.File("odbc.ini").c_str(), 1);
    gate.Config.ConnectString = "DSN=" + dsn + ";UID=;PWD=;";
    gate.Config.DatabaseAllowed = true;
}

TTrendDatabase::~TTrendDatabase() {
    unsetenv("ODBCINI");
}

// Must be the same day as the start date in the SQL above, or no expected time would match.
double TTrendDatabase::Base() {
    return EncodeDate(2026, 12, 19);
}

double TTrendDatabase::Time(int n) {
    return Base() + n * 5.0 / 86400.0;
}

// Reads the file through a new process, independent of the server's connection. Output that isn't
// a number counts as 0.
int TTrendDatabase::CountRows() const {
    std::string output;
    RunProgram({"sqlite3", File, "select count(*) from trend;"}, &output);
    return std::atoi(output.c_str());
}

// The path is given without its leading slash. The length is taken from the string's size, so zero
// bytes in the body are sent too.
std::string PostTrend(const TGateFixture &gate, const std::string &path, const std::string &body) {
    return gate.Exchange("POST /" + path + " HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                         body);
}
