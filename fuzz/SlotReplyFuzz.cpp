// The component host's reply to a get: any bytes give a value or the reason they do not; a value
// other than a boolean goes out again as the very bytes it came from.
#include "fuzz/FuzzInput.h"
#include "outside/feederhost/SlotProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 4)
        return 0;
    try {
        const std::uint32_t length = SlotReplyLength(data);
        const std::size_t body = std::min<std::size_t>(length, size - 4);
        const TVariant value = DecodeSlotReply(data + 4, body);
        if (value.Type() != TVarType::Boolean) {
            std::vector<unsigned char> again;
            AppendSlotValue(again, value);
            FUZZ_CHECK(again == std::vector<unsigned char>(data + 4, data + 4 + body));
        }
    } catch (const ESlotProtocolError &) {
    }
    return 0;
}
