// The energy report's settings document: any bytes give settings or the reason they cannot.
#include "energy/report/EnergyDocument.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    try {
        Energy::TEnergySettings s = Energy::ReadEnergyDocument(std::string(reinterpret_cast<const char *>(data), size));
        FUZZ_CHECK(s.fMeterL.size() <= Energy::MaxMeters);
        FUZZ_CHECK(s.fiPeriod >= 0 && s.fiPeriod <= 2);
    } catch (const Energy::EEnergyDocumentError &) {
    }
    return 0;
}
