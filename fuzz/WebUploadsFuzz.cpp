// The names the web server takes from upload and report bodies: a report-run body, a trend
// definition's upload name and a requested report ("REP_<name><date><ext>" for a ".krp"
// definition). Whatever is accepted stays a plain name inside its folder.
#include "fuzz/FuzzInput.h"
#include "web/server/gate/ReportFiles.h"
#include "web/server/gate/UploadHandlers.h"

namespace {

bool Plain(const std::string &name) {
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    std::uint8_t which = input.Byte() % 3;
    std::string body(input.Rest());
    if (which == 0) {
        const std::string dir = "/srv/reports/";
        std::vector<std::string> args;
        if (!TryReportRunArguments(body, dir, args))
            return 0;
        FUZZ_CHECK(!args.empty());
        // Switches and numbers stay as they came; a report output is placed in the directory.
        for (size_t i = 0; i + 1 < args.size(); ++i) {
            const std::string &word = args[i];
            FUZZ_CHECK(word.find("..") == std::string::npos);
            if (word.compare(0, dir.size(), dir) == 0)
                FUZZ_CHECK(Plain(word.substr(dir.size())));
            else
                FUZZ_CHECK(word.find_first_of("/\\:", 1) == std::string::npos);
        }
        if (args.size() > 1) {
            const std::string &last = args.back();
            FUZZ_CHECK(last.compare(0, dir.size(), dir) == 0 && Plain(last.substr(dir.size())));
        }
    } else if (which == 1) {
        std::string relative;
        if (!TryTrendDefinitionPath(body, relative))
            return 0;
        FUZZ_CHECK(!relative.empty() && relative[0] != '/' && relative.find('\\') == std::string::npos &&
                   relative.size() > 4);
        for (size_t at = 0; at <= relative.size();) {
            size_t end = std::min(relative.find('/', at), relative.size());
            FUZZ_CHECK(Plain(relative.substr(at, end - at)));
            at = end + 1;
        }
    } else {
        std::string name, date;
        const TReportKind *kind = nullptr;
        if (!TryParseReportName(body, name, date, kind))
            return 0;
        FUZZ_CHECK(kind != nullptr && Plain(name) && date.size() == 8 &&
                   date.find_first_not_of("0123456789") == std::string::npos);
    }
    return 0;
}
