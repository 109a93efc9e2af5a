/*
 * Packs one table's request into a byte string, posts it, and frames the reply for the data
 * table's reader. The small writers append to the same string, so the order of the calls is the
 * wire format. Numbers are written byte by byte from the lowest, independent of the machine's own
 * byte order.
 */
#include "sheet/report/window/ReportWebRequest.h"

#include <cstdint>
#include <cstring>

#include "shared/remote/sql/WebData.h"
#include "shared/services/db/SqlValueBytes.h"

namespace sheet {

namespace {

// Shifting is done on the unsigned value, so negative numbers keep their bit pattern; 258 becomes
// the bytes 02 01 00 00.
void Int32(std::string &out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void Text(std::string &out, const std::string &text) {
    Int32(out, static_cast<std::int32_t>(text.size()));
    out += text;
}

std::string Lines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

void Float64(std::string &out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

} // namespace

// The fields carry no names or tags and are told apart by position alone, so any change of order
// or type must be made on the server too.
std::string WebRequestBody(const std::vector<std::string> &definition, const std::string &table, int repType,
                           TDateTime date1, TDateTime date2, const std::string &parameter,
                           const std::vector<std::string> &columns, const TReportQuery &query) {
    std::string body;
    Text(body, Lines(definition));
    Text(body, table);
    Int32(body, repType);
    Float64(body, date1);
    Float64(body, date2);
    Text(body, parameter);
    Text(body, Lines(columns));
    Text(body, query.fText);
    PutSqlValues(body, query.fValues);
    return body;
}

std::string WebRequestStream(const TSiteLocation &site, const std::string &httpServer, const std::string &body) {
    std::string reply;
    // A failed request and an empty reply both end as an empty stream, without a length in front.
    if (!WebSpcDataRequest(site, httpServer, "KorDashCmd", reply, body.data(), body.size()) || reply.empty())
        return {};
    std::string stream;
    Int32(stream, static_cast<std::int32_t>(reply.size()));
    return stream + reply;
}

} // namespace sheet
