// The local record service's replies: the first byte picks whether blob payloads were asked
// for, the rest is read as a reply (string table, records, typed fields).
#include "fuzz/FuzzInput.h"
#include "sheet/report/data/RecordLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int32_t blobs = input.Byte() & 1;
    const std::string reply(input.Rest());
    try {
        sheet::CommParseRecordReply(
            blobs, reply, [](int32_t, TDateTime, const sheet::TRecordTexts &, const std::vector<sheet::TRecItem> &) {});
    } catch (const sheet::ERecordReplyError &) {
    }
    return 0;
}
