// The event manager's settings document (.kev2, file form or plain XML): a document loads or is
// refused with EKevError, leaving the settings as they were; what loads saves, and that text
// loads and saves again to the same text.
#include "events/manager/settings/DataObject.h"
#include "events/manager/settings/KevXml.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string src(reinterpret_cast<const char *>(data), size);
    TDataObject doc;
    try {
        doc.LoadFromStream(src, nullptr);
    } catch (const EKevError &) {
        return 0;
    }
    std::string first, second;
    doc.SaveToXML("", &first);
    TDataObject again;
    again.LoadFromStream(first, nullptr);
    again.SaveToXML("", &second);
    FUZZ_CHECK(first == second);
    return 0;
}
