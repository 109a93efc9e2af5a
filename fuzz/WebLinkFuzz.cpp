// The live link with the web server as the KvWebLink client reads it: the reply head and the
// change packets of the streamed connection, framed as the stream reader frames them, and the
// change packets of a polled reply in both text forms.
// Input: a byte for the subscribed tag count (1 to 64) and the text form, then the reply bytes.
#include "fuzz/FuzzInput.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/remote/weblink/WebLinkPackets.h"

namespace {

void WalkEntries(void *, int32_t, int32_t count, const void *entries) {
    // Subscribers walk the short form: the 32-bit index, then a double or (bit 31 set) 16 bytes of text.
    volatile std::uint8_t sum = 0;
    const auto *at = static_cast<const std::uint8_t *>(entries);
    for (int32_t i = 0; i < count; ++i) {
        std::size_t length = (at[3] & 0x80) ? 20 : 12;
        for (std::size_t k = 0; k < length; ++k)
            sum = sum + at[k];
        at += length;
    }
}

// The streamed link with the framing hooks its stream reader calls.
class TFramedLink : public TAsync {
public:
    using TAsync::TAsync;
    using TAsync::HeaderReader;
    using TAsync::PacketReader;
};

// Feeds the reader the bytes it asks for, as the stream reader does, until it refuses or the
// bytes run out.
template <class TRead> void Frame(std::string_view &reply, std::string &stream, TRead read) {
    for (;;) {
        int readLength = -1;
        read(stream, readLength);
        if (readLength <= 0 || reply.empty())
            return;
        std::size_t n = std::min<std::size_t>(std::size_t(readLength), reply.size());
        stream.append(reply.substr(0, n));
        reply.remove_prefix(n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t options = input.Byte();
    const std::size_t tagCount = (options & 63) + 1;
    const bool longStrings = (options & 64) != 0;
    const std::string_view bytes = input.Rest();

    int32_t count = 0;
    std::string entries;
    if (ReadChangePacket(std::string(bytes), tagCount, longStrings, count, entries))
        WalkEntries(nullptr, 0, count, entries.data());

    TFramedLink link(nullptr, WalkEntries, tagCount, longStrings);
    std::string_view reply = bytes;
    std::string stream;
    Frame(reply, stream, [&](std::string &s, int &n) { link.HeaderReader(s, n); });
    stream.clear();
    Frame(reply, stream, [&](std::string &s, int &n) { link.PacketReader(s, n); });
    return 0;
}
