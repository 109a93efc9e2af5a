// The energy report's settings document: any bytes give settings or the reason they cannot; the
// site list it names gives sorted, distinct sites.
#include "energy/report/EnergyDocument.h"
#include "fuzz/FuzzInput.h"

#include <algorithm>
#include <functional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    try {
        Energy::TEnergySettings s = Energy::ReadEnergyDocument(std::string(reinterpret_cast<const char *>(data), size));
        FUZZ_CHECK(s.fMeterL.size() <= Energy::MaxMeters);
        FUZZ_CHECK(s.fiPeriod >= 0 && s.fiPeriod <= 2);
        std::string joined;
        const std::vector<int> sites = Energy::ParseSidList(s.fDBID, s.fDBIDs, &joined);
        FUZZ_CHECK(std::adjacent_find(sites.begin(), sites.end(), std::greater_equal<int>()) == sites.end());
        FUZZ_CHECK(sites.empty() == s.fDBIDs.empty());
    } catch (const Energy::EEnergyDocumentError &) {
    }
    return 0;
}
