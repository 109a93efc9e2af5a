// The viewer's language dictionary as the web server sends it (UTF-16LE, TAB-separated): the
// first byte picks the language; any bytes give a dictionary of keys and translations that
// are texts of the reply.
#include "fuzz/FuzzInput.h"
#include "web/viewer/control/LanguageDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int language = input.Byte() % 8;
    const std::string bytes(input.Rest());
    const std::map<std::string, std::string> dictionary = ParseLanguageDictionary(bytes, language);
    FUZZ_CHECK(language >= 2 || dictionary.empty());
    for (const auto &[key, text] : dictionary)
        FUZZ_CHECK(!key.empty() && !text.empty() && key.size() <= 3 * bytes.size() && text.size() <= 3 * bytes.size());
    return 0;
}
