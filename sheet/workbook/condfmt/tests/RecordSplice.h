// The peer tests' way back to LibreOffice: a copy of an .xls whose workbook stream has one run of
// records replaced by ours.
#pragma once

#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/ole2/Ole2File.h"

namespace sheet {

// stream is source's workbook stream; its bytes from first to end give way to records.
inline void SaveWithRecords(const std::string &source, const std::string &target, const TBytes &stream,
                            std::size_t first, std::size_t end, const TBytes &records) {
    TBytes edited(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(first));
    edited.insert(edited.end(), records.begin(), records.end());
    edited.insert(edited.end(), stream.begin() + static_cast<std::ptrdiff_t>(end), stream.end());
    TFileStream input(source, false);
    TFileStream output(target, true);
    TOle2File ole(input);
    ole.PrepareForWrite(output, u"Workbook", {});
    ole.WritePlainBytes(edited, static_cast<int>(edited.size()));
    ole.FinishWrite();
}

} // namespace sheet
