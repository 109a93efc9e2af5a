// The lines of an FTP server's listing, as the CSV picker reads them: any line gives an entry
// whose name is a piece of the line and whose size is -1 (a folder) or not negative.
#include "fuzz/FuzzInput.h"
#include "shared/services/logger/FtpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string listing(reinterpret_cast<const char *>(data), size);
    for (size_t from = 0; from <= listing.size();) {
        size_t end = listing.find('\n', from);
        if (end == std::string::npos)
            end = listing.size();
        const std::string line = listing.substr(from, end - from);
        const TFtpListEntry entry = ParseFtpListLine(line);
        FUZZ_CHECK(entry.Name.size() <= line.size() && line.find(entry.Name) != std::string::npos);
        FUZZ_CHECK(entry.Size >= -1);
        from = end + 1;
    }
    return 0;
}
