// The live session as the web screen viewer reads it: the registration reply with tag ids and
// digests, and tag frames in the fixed and the long text form.
// Input: a byte for the registered tag count (1 to 64) and the text form, then the reply bytes.
#include "fuzz/FuzzInput.h"
#include "web/viewer/control/LinkPackets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t options = input.Byte();
    const std::string bytes(input.Rest());
    std::vector<TLinkTag> tags((options & 63) + 1);
    for (std::size_t i = 0; i < tags.size(); ++i)
        tags[i].Name = "T" + std::to_string(i);
    if (RegistrationReplySize(bytes.substr(0, 8), tags.size()) != 0) {
        TRegistrationReply reply;
        ApplyRegistrationReply(bytes, tags, reply);
    }
    std::vector<TFrameEntry> entries;
    DecodeTagFrame(bytes, (options & 64) != 0, entries);
    return 0;
}
