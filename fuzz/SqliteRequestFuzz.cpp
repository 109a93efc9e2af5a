// The remote SQLite server's request framing: the bytes fed in pieces must give the same
// requests as fed whole.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "outside/sqliteserver/RequestFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    std::size_t step = input.Byte() % 8 + 1;
    std::string_view bytes = input.Rest();

    TRequestFramer whole;
    std::vector<std::string> wholeRequests;
    bool wholeOk = whole.Feed(bytes.data(), bytes.size(), wholeRequests);

    TRequestFramer pieces;
    std::vector<std::string> requests;
    bool ok = true;
    for (size_t at = 0; at < bytes.size() && ok; at += step)
        ok = pieces.Feed(bytes.data() + at, std::min(step, bytes.size() - at), requests);
    if (ok != wholeOk || (ok && requests != wholeRequests))
        std::abort();
    return 0;
}
