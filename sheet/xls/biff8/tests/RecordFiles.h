// A copy of a compound file whose workbook stream is the given records, for tests that change a
// file LibreOffice wrote record by record.
#pragma once

#include <string>
#include <vector>

#include "sheet/xls/ole2/tests/WorkbookRecords.h"

namespace sheet {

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
