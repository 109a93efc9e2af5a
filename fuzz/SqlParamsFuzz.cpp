// The named parameters of a web data request's SQL text: ":name" becomes "?" outside quoted
// literals. The statement never grows, nor do the names pass its length, and the callback form
// gives what the string form gives.
#include "fuzz/FuzzInput.h"
#include "web/server/frontend/SqlParamParser.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string statement = text;
    const std::string names = ParseSqlParams(statement);
    FUZZ_CHECK(statement.size() <= text.size());
    FUZZ_CHECK(names.size() <= text.size() + 1);

    const std::string bounded = text.substr(0, text.find('\0'));
    std::vector<char> inPlace(bounded.begin(), bounded.end());
    inPlace.push_back('\0');
    std::vector<char> namesOut(inPlace.size() + 1, '\x7f');
    SQLParamParser(nullptr, inPlace.data(), namesOut.data());
    std::string expected = bounded;
    const std::string expectedNames = ParseSqlParams(expected);
    FUZZ_CHECK(std::string(inPlace.data()) == expected);
    FUZZ_CHECK(std::string(namesOut.data()) == expectedNames);
    return 0;
}
