// The differential formats of the styles part (dxfs): the partial cell formats that conditional
// formats and table style elements lay over a cell, read into DXF records.
#pragma once

#include <memory>

#include "sheet/workbook/xlsxstyles/XlsxFillBorder.h"

namespace sheet {

class TDXFRecord;
class TDXFRecordList;
class TOpenXmlReader;

// The reader stands on a fill or border element and ends after it.
void ReadXlsxFill(TOpenXmlReader &reader, bool differential, TFillGivenParts &given, TZvFillPattern &fill);
// given and inner may be null.
void ReadXlsxBorder(TOpenXmlReader &reader, TBorderGivenParts *given, TInnerBorders *inner, TZvBorders &borders);

// The reader stands on a dxf element and ends after it.
std::unique_ptr<TDXFRecord> ReadXlsxDifferentialFormat(TOpenXmlReader &reader);
// The reader stands on a dxfs element and ends after it; every dxf is appended in its order, equal
// ones too, since elements and rules refer to them by position.
void ReadXlsxDifferentialFormats(TOpenXmlReader &reader, TDXFRecordList &formats);

} // namespace sheet
