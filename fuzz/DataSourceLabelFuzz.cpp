// Connection texts from documents: the label shown to the user is always made, and never carries
// the password attribute's value.
#include "fuzz/FuzzInput.h"
#include "platform/system/ProblemReport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::string text(input.Rest());
    const std::string secret = "Zq9\x01secret";
    const std::string label = DataSourceLabel(text + ";PWD=" + secret + ";");
    FUZZ_CHECK(label.find(secret) == std::string::npos || text.find(secret) != std::string::npos);
    return 0;
}
