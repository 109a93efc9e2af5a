// The FTP receiver's command reader, the data addresses of PORT and EPRT, and the save path of an
// uploaded name: any bytes give commands of bounded length, and any uploaded path expands to a
// name without a path part that climbs out, or is refused.
#include "collect/ftpreceiver/FtpCommandReader.h"
#include "collect/ftpreceiver/SavePath.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    TFtpCommandReader reader;
    // Fed in two pieces, as reads may split it.
    reader.Feed(std::string_view(bytes).substr(0, size / 2));
    TFtpCommand command;
    while (reader.Next(command) != TFtpCommandReader::frNone)
        FUZZ_CHECK(command.Verb.size() + command.Argument.size() <= TFtpCommandReader::MaxLine);
    reader.Feed(std::string_view(bytes).substr(size / 2));
    while (reader.Next(command) != TFtpCommandReader::frNone) {
        FUZZ_CHECK(command.Verb.size() + command.Argument.size() <= TFtpCommandReader::MaxLine);
        TDataAddress address;
        std::string family;
        ReadPortArgument(command.Argument, address);
        FUZZ_CHECK(!ReadEprtArgument(command.Argument, family, address) || family == "1");
        try {
            const std::string path = ExpandSavePath("/in/%1F/%2F/%3F_", TCalendarTime{}, command.Argument);
            FUZZ_CHECK(path.find("/../") == std::string::npos && path.find("/./") == std::string::npos);
        } catch (const ESavePathRefused &) {
        }
    }
    return 0;
}
