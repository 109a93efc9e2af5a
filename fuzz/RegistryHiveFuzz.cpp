// The registry's hive text: anything but a hive is refused with the registry's own error, and a
// hive written out reads back to the same text.
#include "fuzz/FuzzInput.h"
#include "platform/registry/RegistryHive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string written;
    try {
        written = THiveData::Parse(text, "fuzz.hive").Format("fuzz");
    } catch (const ERegistryError &) {
        return 0;
    }
    std::string again;
    try {
        again = THiveData::Parse(written, "fuzz.hive").Format("fuzz");
    } catch (const ERegistryError &) {
        FUZZ_CHECK(!"a written hive reads back");
    }
    FUZZ_CHECK(again == written);
    return 0;
}
