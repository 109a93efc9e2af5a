// The web server's request framing over bytes as they trickle in: every prefix is framed from
// where the previous call stopped, and the result must agree with framing the whole input at once.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "web/server/gate/RequestFraming.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    std::size_t step = input.Byte() % 16 + 1;
    std::string_view bytes = input.Rest();
    const size_t maxHeader = 8192;
    const long long maxContent = 1 << 20;

    TRequestFrame whole;
    TFrameStatus wholeStatus = FrameRequestHead(bytes, maxHeader, maxContent, whole);

    TRequestFrame frame;
    TFrameStatus status = TFrameStatus::NeedMore;
    size_t searchFrom = 0;
    for (size_t have = std::min(step, bytes.size());; have = std::min(have + step, bytes.size())) {
        status = FrameRequestHead(bytes.substr(0, have), maxHeader, maxContent, frame, searchFrom);
        if (status != TFrameStatus::NeedMore || have == bytes.size())
            break;
        searchFrom = have;
    }
    if (status != wholeStatus)
        std::abort();
    if (status == TFrameStatus::Complete &&
        (frame.HeaderEnd != whole.HeaderEnd || frame.ContentLength != whole.ContentLength ||
         frame.ChunkedFraming != whole.ChunkedFraming || frame.HeaderEnd + 4 > bytes.size()))
        std::abort();
    return 0;
}
