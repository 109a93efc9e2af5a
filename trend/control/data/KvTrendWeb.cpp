// Request and reply of the web trend service, with the read-password code the reply carries.
#include "trend/control/data/KvTrendWeb.h"

#include "platform/system/CodePage.h"
#include "shared/services/net/InternetRequest.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"
#include "trend/control/data/KvHistoryRows.h"

#include <cstring>
#include <vector>

namespace {

// Four bytes in the machine's own byte order.
void PutInt(std::string &b, std::int32_t v) {
    char c[4];
    std::memcpy(c, &v, 4);
    b.append(c, 4);
}

// The length counts ANSI bytes, not UTF-8 ones, and no terminator follows: "abc" takes 4 + 3
// bytes.
void PutText(std::string &b, const std::string &utf8) {
    std::string a = Utf8ToAnsi(utf8);
    PutInt(b, static_cast<std::int32_t>(a.size()));
    b += a;
}

// Reads the reply front to back. A read that does not fit returns false and moves nothing. It
// keeps a reference, so the string must outlive the reader.
class TReader {
public:
    explicit TReader(const std::string &s) : FS(s) {}
    bool Int(std::int32_t &v) { return Take(&v, 4); }
    bool Double(double &v) { return Take(&v, 8); }
    bool Single(float &v) { return Take(&v, 4); }
    bool Word(std::uint16_t &v) { return Take(&v, 2); }
    size_t Left() const { return FS.size() - FPos; }
    bool Bytes(size_t n, std::string &out) {
        if (Left() < n)
            return false;
        out = FS.substr(FPos, n);
        FPos += n;
        return true;
    }

private:
    bool Take(void *p, size_t n) {
        // FPos never passes the end, so Left cannot wrap around.
        if (Left() < n)
            return false;
        std::memcpy(p, FS.data() + FPos, n);
        FPos += n;
        return true;
    }
    const std::string &FS;
    size_t FPos = 0;
};

} // namespace

// Needs the queries grouped by BuildQueries beforehand, since it sends their texts and not the
// pens.
std::string BuildTrendRequest(const TKvChartData &data, TDateTime from, TDateTime to) {
    const TKvChart &c = data.Chart;
    bool direct = IsDirectSQL(c);
    std::string b;
    PutText(b, c.FSrc);
    b.append(reinterpret_cast<const char *>(&from), 8);
    b.append(reinterpret_cast<const char *>(&to), 8);
    PutInt(b, data.m_Que.Count);
    for (int q = 0; q < data.m_Que.Count; ++q) {
        const TKvQuery &query = data.m_Que.Items[static_cast<size_t>(q)];
        if (direct) {
            // A zero length is an empty text, so a query has three fields in both modes.
            PutInt(b, 0);
            PutText(b, query.TableText);
            PutInt(b, 0);
        } else {
            PutText(b, query.SelectText);
            PutText(b, query.TableText);
            PutText(b, query.XColText);
        }
    }
    std::string body;
    // The leading length counts its own four bytes: 100 bytes of content give 104.
    PutInt(body, static_cast<std::int32_t>(b.size() + 4));
    return body + b;
}

bool ApplyTrendReply(TKvChartData &data, int mode, const std::string &reply) {
    TKvChart &c = data.Chart;
    TReader r(reply);
    std::int32_t flags, code, blocks;
    if (!r.Int(flags) || !r.Int(code) || !r.Int(blocks) || blocks < 0)
        return false;
    data.CheckReadPassword(code);
    // Blocks carry no pen number; their order is by query, then by pen, as the select lists were
    // built. Pens 1 and 3 in the first query and 2 in the second give 1, 3, 2.
    std::vector<int> pens;
    for (int q = 0; q < data.m_Que.Count; ++q)
        for (int n = 1; n <= KvPenCount; ++n)
            if (data.m_Que.Items[static_cast<size_t>(q)].Pens[n])
                pens.push_back(n);
    for (std::int32_t t = 0; t < blocks; ++t) {
        std::int32_t count;
        // A point takes 12 bytes, a double and a float. Dividing what is left avoids an overflow,
        // and after this check the reads in the loop below cannot fail.
        if (!r.Int(count) || count < 0 || static_cast<size_t>(count) > r.Left() / 12)
            return false;
        // A block beyond the known pens gets 0: its points are read to reach the next block but
        // not stored.
        int pen = t < static_cast<std::int32_t>(pens.size()) ? pens[static_cast<size_t>(t)] : 0;
        if (pen) {
            TKvSeriresAttibutes &sa = c.SeriesAttribute[pen];
            sa.fDataType = sa.MinValueC != sa.MaxValueC ? dtFloat : dtString;
        }
        for (std::int32_t k = 0; k < count; ++k) {
            double dt;
            float v;
            r.Double(dt);
            r.Single(v);
            if (!IsDateTimeInRange(dt))
                return false;
            if (pen && PenPassesMode(c, pen, mode))
                AddXY(c, pen, DtToMs(dt), v, kvAddPoint);
        }
    }
    // The text table is optional; a tail under 3 bytes counts as none.
    if (r.Left() >= 3) {
        std::uint16_t n = 0;
        r.Word(n);
        for (int k = 0; k < n; ++k) {
            std::uint16_t len = 0;
            std::string text;
            if (!r.Word(len) || !r.Bytes(len, text))
                return false;
            // The stated length may include a terminator, so the text ends at the first zero byte.
            size_t zero = text.find('\0');
            if (zero != std::string::npos)
                text.resize(zero);
            c.fStrList.push_back(AnsiToUtf8(text));
        }
    }
    return true;
}

void LoadWebHistory(TKvChartData &data, int mode, std::int64_t F1, std::int64_t F2) {
    TKvChart &c = data.Chart;
    std::string body = BuildTrendRequest(data, MsToDt(F1), MsToDt(F2));
    std::string reply;
    std::string base = c.FHTTPServ.empty() ? c.FSrc : c.FHTTPServ;
    int status = 0;
    std::string why;
    const bool replied = HttpExchange(c.fbSimpleCull ? "sKvTREND00" : "KvTREND00", data.FSite, reply, body.data(),
                                      body.size(), base, &status, &why);
    // No reply at all, a cut one, or an error status, is said, not drawn as a range without data.
    if (status != 200) {
        const std::string server = "trend service of " + (base.empty() ? std::string("the page's web server") : base);
        // A cut reply is named first, as its reason says more than the status; status 0 means that
        // no answer came.
        data.NoteFailure(ReplyWasCut(why) ? server + ": " + why
                         : status == 0    ? server + " does not answer"
                                          : server + " answered HTTP status " + std::to_string(status));
        return;
    }
    // A reply without points is a window without data.
    if (!replied)
        return;
    // Points added before the bad place stay in the chart, along with the note.
    if (!ApplyTrendReply(data, mode, reply))
        data.NoteFailure("trend reply is malformed");
}
