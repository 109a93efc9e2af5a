// The collector's history files: any bytes give records of UTF-8 text, each split into its
// values; a line end outside quotes ends a record, and a file's last line is whole exactly when
// it ends with a line end.
#include "collect/gatherer/HistoryRecords.h"
#include "fuzz/FuzzInput.h"
#include "platform/system/CodePage.h"
#include "platform/system/CsvText.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    auto source = [bytes, at = size_t(0)](char *buffer, size_t room) mutable {
        // Small pieces, so that records and UTF-8 sequences cross the pieces' ends.
        const size_t n = std::min({room, bytes.size() - at, size_t(7)});
        std::copy(bytes.begin() + at, bytes.begin() + at + n, buffer);
        at += n;
        return n;
    };
    const THistoryEncoding encoding = HistoryEncoding(source);
    const bool ended = HistoryEndsLine(bytes.substr(bytes.size() < 2 ? 0 : bytes.size() - 2), encoding);
    if (encoding == heUtf8 || encoding == heAnsi)
        FUZZ_CHECK(ended == (bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r'));
    auto again = [bytes, at = size_t(0)](char *buffer, size_t room) mutable {
        const size_t n = std::min({room, bytes.size() - at, size_t(5)});
        std::copy(bytes.begin() + at, bytes.begin() + at + n, buffer);
        at += n;
        return n;
    };
    THistoryRecords records(encoding, again);
    std::string record;
    int line = 1;
    while (records.Next(record)) {
        FUZZ_CHECK(IsValidUtf8(record));
        FUZZ_CHECK(records.Line() > line);
        line = records.Line();
        SplitCsvLine(record);
    }
    return 0;
}
