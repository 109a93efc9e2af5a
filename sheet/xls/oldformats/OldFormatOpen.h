// Opening the workbooks of the formats older than BIFF8 into the workbook model: a compound file
// whose workbook stream is named "Book" (Excel 5.0/95; one that holds BIFF8 is left to the BIFF8
// loader), a bare BIFF2-4 worksheet stream and a Pocket Excel workbook.
#pragma once

#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/xls/oldformats/OldFormatLoader.h"

namespace sheet {

class TOle2File;
class TProtection;
class TVirtualReader;
class TWorkbook;

// True when the "Book" stream selected in file is BIFF5/BIFF7 rather than BIFF8 under the old name.
bool IsBiff5BookStream(TOle2File &file);
// Reads the selected "Book" stream into book. encoding: the caller's code page of 8-bit strings.
// With a reader the cells go to it instead of the sheets, which it picks (a virtual load).
void LoadBiff5Workbook(TOle2File &file, TWorkbook &book, const TEncoding *encoding = nullptr,
                       TOldFormatContent *content = nullptr, TVirtualReader *reader = nullptr);
// Reads a BIFF2-4 worksheet into book as its one sheet, named after fileName (no folder or
// extension; "Sheet" when empty). False, with the stream position restored, when the stream is not
// such a worksheet. With a reader its cells go to the reader when the handler picks the sheet.
bool LoadBiff2To4Worksheet(TStream &stream, TWorkbook &book, const std::u16string &fileName,
                           const TEncoding *encoding = nullptr, TOldFormatContent *content = nullptr,
                           TVirtualReader *reader = nullptr);
// Reads a Pocket Excel workbook into book; pixelToWidth gives the column width units of a pixel.
// False, with the stream position restored, when the stream is no Pocket Excel workbook. With a
// reader the cells go to it, the sheets it skips being read in stream order without their cells.
bool LoadPocketExcelWorkbook(TStream &stream, TWorkbook &book, double pixelToWidth,
                             TVirtualReader *reader = nullptr);

} // namespace sheet
