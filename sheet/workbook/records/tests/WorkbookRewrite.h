// The workbook stream of a file written again into a copy of it, with the records from first to
// last (indexes) replaced by what the test writes there, for the peer tests of the record layers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"

namespace sheet {

inline void RewriteWorkbook(const std::string &source, const std::string &target, std::size_t first, std::size_t last,
                            const std::function<void(TOle2File &)> &replacement) {
    const TBytes workbook = ReadWorkbook(source);
    const auto records = Records(workbook);
    TFileStream input(source, false);
    TFileStream output(target, true);
    TOle2File file(input);
    file.PrepareForWrite(output, u"Workbook", {});
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i == first)
            replacement(file);
        if (i >= first && i <= last)
            continue;
        file.WriteRecordHeader(records[i].Id, static_cast<std::uint16_t>(records[i].Body.size()));
        file.WriteBytes(records[i].Body, static_cast<int>(records[i].Body.size()));
    }
    const std::size_t end = records.back().Offset + 4 + records.back().Body.size();
    TBytes rest(workbook.begin() + static_cast<std::ptrdiff_t>(end), workbook.end());
    file.WritePlainBytes(rest, static_cast<int>(rest.size()));
}

} // namespace sheet
