// The "Workbook" stream of an XLS file and the BIFF records in it, for the peer tests of the record
// layers.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/ole2/Ole2File.h"

namespace sheet {

struct TRawRecord {
    std::uint16_t Id;
    TBytes Body;
    std::size_t Offset; // of the header in the stream
};

// Stops at a record that runs past the stream.
inline std::vector<TRawRecord> Records(const TBytes &stream) {
    std::vector<TRawRecord> out;
    std::size_t pos = 0;
    while (pos + 4 <= stream.size()) {
        const std::uint16_t id = ReadUInt16LE(stream, pos), size = ReadUInt16LE(stream, pos + 2);
        if (pos + 4 + size > stream.size())
            break;
        out.push_back({id, TBytes(stream.begin() + pos + 4, stream.begin() + pos + 4 + size), pos});
        pos += 4 + size;
    }
    return out;
}

inline TBytes ReadWorkbook(const std::string &path) {
    TFileStream input(path, false);
    TOle2File file(input);
    file.FindStream(u"Workbook");
    TBytes out(static_cast<std::size_t>(file.StreamSize()));
    file.ReadFromStream(out.data(), static_cast<std::int64_t>(out.size()));
    return out;
}

} // namespace sheet
