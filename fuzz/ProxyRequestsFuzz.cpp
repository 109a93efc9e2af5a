// The database proxy's requests as a client sends them: bytes framed at ";" (fed in pieces),
// the date sections of plain statements and the window of trend requests.
#include "fuzz/FuzzInput.h"
#include "web/server/dbproxy/DateSections.h"
#include "web/server/dbproxy/ProxyConnection.h"
#include "web/server/dbproxy/RequestDispatch.h"
#include "web/server/dbproxy/TrendRequest.h"

namespace {

void ReadRequest(const std::string &text) {
    std::string request = StartsWithNoCase(text, "UTF8::") ? text.substr(6) : text;
    if (StartsWithNoCase(request, ".TREND")) {
        TTrendRequestText trend;
        std::vector<double> limits;
        // A limit's text is never shorter than its "?".
        if (TryParseTrendRequest(request, trend) && MarkTrendLimits(trend, limits).size() > trend.Statement.size())
            std::abort();
        return;
    }
    std::string converted, error;
    std::vector<SQL_TIMESTAMP_STRUCT> dates;
    if (TryConvertDateSections(request, converted, dates, error) && converted.size() > request.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    std::size_t step = input.Byte() % 64 + 1;
    std::string_view bytes = input.Rest();
    // No socket: the replies have nowhere to go, only the framing and reading run.
    TProxyConnection connection(-1, 0);
    auto handler = [](const std::string &request, std::string &reply) {
        if (request.empty() || request.back() != ';' || request.size() >= TProxyConnection::PendingBytes)
            std::abort();
        ReadRequest(request);
        reply = "0\t0\n";
        return true;
    };
    for (std::size_t at = 0; at < bytes.size(); at += step)
        connection.Feed(bytes.data() + at, std::min(step, bytes.size() - at), handler);
    return 0;
}
