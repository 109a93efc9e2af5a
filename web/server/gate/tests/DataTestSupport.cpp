// Shared pieces of the SPC data and data-row service tests.
#include "DataTestSupport.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Builds data requests, sends them and takes the binary answers apart. PostData splits the HTTP
// reply into header, envelope numbers and data, and the three parsers read such data from front to
// back with Take. Take copies one value and moves the position, or returns false and leaves the
// position alone when too few bytes remain. A parser also returns false when bytes are left over
// at the end. RenderRowSet writes rows in the shape TDataDatabase::Sqlite prints, with bars and
// newlines, so the two can be compared as text.
template <typename T> bool Take(const std::string &data, size_t &at, T &value) {
    if (data.size() - at < sizeof value)
        return false;
    std::memcpy(&value, data.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

} // namespace

std::string DataRequestBody(int32_t kind, const std::string &text, double from, double to) {
    std::string b = LE32(kind) + LE32(0) + LE32(0);
    // The end of the range goes before its start, the reverse of the parameter order.
    b.append(reinterpret_cast<const char *>(&to), 8);
    b.append(reinterpret_cast<const char *>(&from), 8);
    b += LE32(static_cast<int32_t>(text.size() + 1)) + text + '\0';
    // The text's length includes its closing zero, and the number in front includes its own four
    // bytes: for abc the parts are 12 + 16 + 4 + 4 = 36 bytes and the prefix is 40.
    return LE32(static_cast<int32_t>(b.size() + 4)) + b;
}

TDataReply PostData(const TGateFixture &gate, const std::string &path, const std::string &body) {
    // Row sets of 10 MiB take a while on a loaded machine or under the sanitizers.
    std::string http = gate.Exchange(
        "POST /" + path + " HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, 60000);
    TDataReply reply;
    size_t end = http.find("\r\n\r\n");
    // An empty reply counts as a closed connection; one that breaks off inside the headers leaves
    // Closed false and the other fields as constructed.
    if (http.empty() || end == std::string::npos) {
        reply.Closed = http.empty();
        return reply;
    }
    // The status stands behind the nine characters of "HTTP/1.0 ".
    reply.Status = std::atoi(http.c_str() + 9);
    reply.Header = http.substr(0, end + 4);
    std::string envelope = http.substr(end + 4);
    reply.Body = envelope;
    if (envelope.size() >= 12) {
        reply.Size = GetLE32(envelope, 0);
        reply.Flag = GetLE32(envelope, 4);
        reply.Digest = GetLE32(envelope, 8);
        reply.Data = envelope.substr(12);
    }
    return reply;
}

bool ParseKeyRecords(const std::string &data, bool pairs, std::vector<TKeySum> &records) {
    records.clear();
    size_t at = 0;
    int32_t count = 0;
    if (!Take(data, at, count) || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        // The length counts the closing zero, so K1 is stored with length 3. The sign is checked
        // before the cast to an unsigned size.
        if (!Take(data, at, length) || length < 1 || data.size() - at < static_cast<size_t>(length) ||
            data[at + static_cast<size_t>(length) - 1] != '\0')
            return false;
        TKeySum r;
        r.Key = data.substr(at, static_cast<size_t>(length) - 1);
        at += static_cast<size_t>(length);
        if (!Take(data, at, r.Sum1) || (pairs && !Take(data, at, r.Sum2)))
            return false;
        records.push_back(r);
    }
    return at == data.size();
}

bool ParseTimeGroups(const std::string &data, int32_t &valueCount, std::vector<TTimeGroup> &groups) {
    groups.clear();
    size_t at = 0;
    int32_t count = 0;
    if (!Take(data, at, count) || !Take(data, at, valueCount) || count < 0)
        return false;
    int32_t seen = 0;
    for (int32_t g = 0; g < count; ++g) {
        int32_t k = 0;
        TTimeGroup group;
        if (!Take(data, at, k) || k < 0 || !Take(data, at, group.Time))
            return false;
        group.Values.resize(static_cast<size_t>(k));
        for (double &v : group.Values)
            if (!Take(data, at, v))
                return false;
        seen += k;
        groups.push_back(group);
    }
    // The total announced at the front must match the groups: groups of 2 and 3 values need a
    // total of 5.
    return at == data.size() && seen == valueCount;
}

bool ParseRowSet(const std::string &data, TRowSet &rowSet) {
    rowSet = TRowSet();
    size_t at = 0;
    int32_t rows = 0;
    if (!Take(data, at, rowSet.Columns) || !Take(data, at, rows) || rows < 0 || (rows > 0 && rowSet.Columns <= 0))
        return false;
    for (int32_t r = 0; r < rows; ++r) {
        std::vector<TRowField> row;
        for (int32_t c = 0; c < rowSet.Columns; ++c) {
            uint8_t first = 0;
            if (!Take(data, at, first))
                return false;
            TRowField f;
            f.Kind = first;
            // The first byte tells what follows: a number for 0 and 1, nothing for 2, and from 16
            // up a text whose length is that value less 16, with a zero behind it, so abc starts
            // with 19. The values 3 to 15 are refused.
            if (first == 0 || first == 1) {
                if (!Take(data, at, f.Number))
                    return false;
            } else if (first >= 16) {
                size_t length = first - 16u;
                if (data.size() - at < length + 1 || data[at + length] != '\0')
                    return false;
                f.Text = data.substr(at, length);
                at += length + 1;
            } else if (first != 2) {
                return false;
            }
            row.push_back(f);
        }
        rowSet.Rows.push_back(row);
    }
    return at == data.size();
}

std::string RenderRowSet(const TRowSet &rowSet, bool ansi) {
    std::string out;
    for (const auto &row : rowSet.Rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            const TRowField &f = row[c];
            if (c)
                out += '|';
            // Stays empty for kind 2, which is also how sqlite3 prints NULL.
            char text[64] = "";
            if (f.Kind == 0) {
                std::snprintf(text, sizeof text, "%.15g", f.Number);
            } else if (f.Kind == 1) {
                TCalendarTime t = DecodeDateTime(f.Number);
                std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour,
                              t.Minute, t.Second);
            }
            out += f.Kind >= 16 ? (ansi ? AnsiToUtf8(f.Text) : f.Text) : std::string(text);
        }
        out += '\n';
    }
    return out;
}

// Only fills in the gate's configuration, so it has to be made before the gate starts.
TDataDatabase::TDataDatabase(TGateFixture &gate) : File(gate.Folder.File("data.db")) {
    gate.Config.ConnectString = "DSN=" + AddSqliteUserSource("KvWebData", File) + ";UID=;PWD=;";
    gate.Config.DatabaseAllowed = true;
}

std::string TDataDatabase::Sqlite(const std::string &sql) const {
    std::string output;
    RunProgram({"sqlite3", "-separator", "|", File, sql}, &output);
    return output;
}

// Spreads test processes over the loopback range so that they do not meet on one address. Process
// 12345 gets 96 as the second number and 49 as the third, and the pair repeats after 62500 process
// numbers.
std::string ProcessLoopbackHost(int last) {
    return "127." + std::to_string(1 + getpid() % 250) + "." + std::to_string(getpid() / 250 % 250) + "." +
           std::to_string(last);
}
