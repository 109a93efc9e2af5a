// The component host's reading of calls: any bytes, cut into two pieces at a point the first byte
// chooses, give calls or the reason they do not; a call read goes out again as bytes that read
// back to the same bytes.
#include "fuzz/FuzzInput.h"
#include "outside/feederhost/SlotProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t cut = std::min<std::size_t>(data[0], size - 1);
    TSlotCallReader reader;
    const auto drain = [&reader] {
        TSlotCall call;
        while (reader.Next(call)) {
            const auto again = EncodeSlotCall(call.Kind, call.DispId, call.Args);
            TSlotCallReader check;
            check.Feed(again.data(), again.size());
            TSlotCall read;
            FUZZ_CHECK(check.Next(read));
            FUZZ_CHECK(EncodeSlotCall(read.Kind, read.DispId, read.Args) == again); // NaN is not equal to itself
            FUZZ_CHECK(check.Pending() == 0);
        }
    };
    try {
        reader.Feed(data + 1, cut);
        drain();
        reader.Feed(data + 1 + cut, size - 1 - cut);
        drain();
    } catch (const ESlotProtocolError &) {
    }
    return 0;
}
