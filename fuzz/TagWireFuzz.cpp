// The tag server's wire: frames taken off a receive buffer and their payloads read in the layout
// of their kind, as the library and the server read them.
#include "fuzz/FuzzInput.h"
#include "outside/coreapi/Wire.h"

namespace {

// Values read are dropped, since only the reading itself is exercised. An EWireError from the
// reader passes through to the caller, and bytes left after a listed kind's last field are not
// looked at.
void ReadPayload(TWireKind kind, const std::vector<unsigned char> &payload) {
    TWireReader reader(payload.data(), payload.size());
    switch (kind) {
    case TWireKind::Catalog:
        for (uint32_t n = reader.GetCount(4); n > 0; --n) {
            reader.Get<uint8_t>();
            reader.Get<uint8_t>();
            reader.GetText();
        }
        break;
    case TWireKind::Write:
        for (uint32_t n = reader.GetCount(5); n > 0; --n) {
            reader.Get<int32_t>();
            reader.GetValue();
        }
        break;
    case TWireKind::Subscribe:
        reader.Get<int32_t>();
        // Each entry here is a single int32_t, the 4 bytes given to GetCount.
        for (uint32_t n = reader.GetCount(4); n > 0; --n)
            reader.Get<int32_t>();
        break;
    case TWireKind::Deliver:
        reader.Get<int32_t>();
        for (uint32_t n = reader.GetCount(6); n > 0; --n) {
            reader.Get<int32_t>();
            reader.GetValue();
        }
        break;
    case TWireKind::Alarm:
        reader.Get<int32_t>();
        reader.Get<double>();
        break;
    default:
        // Kinds without a case above are drained byte by byte; an empty payload reads nothing.
        while (!reader.AtEnd())
            reader.Get<uint8_t>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<unsigned char> buffer(data, data + size);
    std::vector<unsigned char> payload;
    // Has no value until TakeWireFrame returns true, so it is read only inside the loop.
    TWireKind kind;
    size_t consumed = 0;
    try {
        while (TakeWireFrame(buffer, consumed, kind, payload)) {
            // Caught per frame, so a malformed payload ends only its own reading and the next
            // frame is still taken; an EWireError from TakeWireFrame itself ends the input.
            try {
                ReadPayload(kind, payload);
            } catch (const EWireError &) {
            }
        }
    } catch (const EWireError &) {
    }
    return 0;
}
