// The identities a web server hands a report run (KORVANE_REPORT_REPLACEABLE): every word read
// writes back as the same text, and a word that does not read is passed over.
#include "fuzz/FuzzInput.h"
#include "platform/system/FileIdentity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (const TFileIdentity &identity : ParseFileIdentities(text)) {
        TFileIdentity again;
        FUZZ_CHECK(TryParseFileIdentity(FileIdentityText(identity), again));
        FUZZ_CHECK(again == identity);
    }
    return 0;
}
