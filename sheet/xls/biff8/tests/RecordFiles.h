// A copy of a compound file whose workbook stream is the given records, for tests that change a
// file LibreOffice wrote record by record.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sheet/storage/ole2/tests/WorkbookRecords.h"

namespace sheet {

// The records with every BOUNDSHEET pointing at the new place of its sheet's BOF, once records
// were added or removed before it.
inline void Relink(std::vector<TRawRecord> &records) {
    constexpr std::uint16_t BofId = 0x0809, BoundSheetId = 0x0085;
    std::map<std::size_t, std::uint32_t> moved;
    std::uint32_t at = 0;
    for (const TRawRecord &r : records) {
        if (r.Id == BofId)
            moved[r.Offset] = at;
        at += static_cast<std::uint32_t>(4 + r.Body.size());
    }
    for (TRawRecord &r : records)
        if (r.Id == BoundSheetId) {
            const std::uint32_t old = r.Body[0] | r.Body[1] << 8 | r.Body[2] << 16 | static_cast<std::uint32_t>(r.Body[3]) << 24;
            const std::uint32_t now = moved.at(old);
            for (int i = 0; i < 4; ++i)
                r.Body[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(now >> (8 * i));
        }
}

inline void WriteWithRecords(const std::vector<TRawRecord> &records, const std::string &container,
                             const std::string &path) {
    TBytes stream;
    for (const auto &r : records) {
        for (std::uint16_t v : {r.Id, static_cast<std::uint16_t>(r.Body.size())}) {
            stream.push_back(static_cast<std::uint8_t>(v));
            stream.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        stream.insert(stream.end(), r.Body.begin(), r.Body.end());
    }
    TFileStream input(container, false);
    TFileStream output(path, true);
    TOle2File file(input);
    file.PrepareForWrite(output, u"Workbook", {});
    file.WritePlainBytes(stream, static_cast<int>(stream.size()));
    file.FinishWrite();
}

} // namespace sheet
