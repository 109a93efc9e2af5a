// The web server's named SQL parameters over a client's statement text: every ":name" outside
// quotes becomes one "?" and one name, "::" one ":", and the name list splits back into as many
// names; the callers' form with the list cut to their buffer says the same, also in place.
#include "fuzz/FuzzInput.h"
#include "web/server/gate/NamedSqlParams.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::string converted, names;
    ConvertNamedParams(input, converted, names);
    FUZZ_CHECK(converted.size() <= input.size());
    FUZZ_CHECK(names.empty() || names.back() == '\r');
    const std::vector<std::string> split = SplitParamNames(names);
    FUZZ_CHECK(split.size() == static_cast<size_t>(std::count(names.begin(), names.end(), '\r')));
    // Every marker is a "?" the statement did not have.
    FUZZ_CHECK(static_cast<size_t>(std::count(converted.begin(), converted.end(), '?')) >= split.size());

    std::string inPlace = input, cutNames;
    FUZZ_CHECK(PrepareNamedSql(nullptr, inPlace, inPlace, cutNames) == 1);
    FUZZ_CHECK(inPlace == converted);
    FUZZ_CHECK(cutNames.size() <= 1023 && names.compare(0, cutNames.size(), cutNames) == 0);
    // A list cut inside a name still splits into names of the list.
    const std::vector<std::string> cutSplit = SplitParamNames(cutNames);
    FUZZ_CHECK(cutSplit.size() <= split.size());
    for (size_t i = 0; i + 1 < cutSplit.size(); ++i)
        FUZZ_CHECK(cutSplit[i] == split[i]);
    return 0;
}
