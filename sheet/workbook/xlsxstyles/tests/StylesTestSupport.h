// Reading and writing fill and border elements through strings, and the one-line descriptions
// that the peer tests compare with what openpyxl reads.
#pragma once

#include <string>

#include "sheet/workbook/xlsxstyles/XlsxFillBorder.h"

namespace sheet {

struct TReadFill {
    TZvFillPattern Fill;
    TFillGivenParts Given;
};
TReadFill ReadFillXml(const std::string &xml, bool differential);
struct TReadBorder {
    TZvBorders Borders;
    TBorderGivenParts Given;
    TInnerBorders Inner;
};
TReadBorder ReadBorderXml(const std::string &xml, bool differential);
// The elements written, without the surrounding root.
std::string FillXml(const TZvFillPattern &fill, const TFillGivenParts &given, bool differential);
std::string BorderXml(const TZvBorders &borders, bool startEnd, const TInnerBorders *inner,
                      const TBorderGivenParts *given);

// "solid fg=rgb:FFFF0000 bg=indexed:64", "linear 90 0:theme:4 1:rgb:FF0000FF", ...
std::string DescribeFill(const TZvFillPattern &fill, const TFillGivenParts &given);
// "thin:rgb:FF000000 none none medium:theme:1 none up=0 down=1" (left right top bottom diagonal)
std::string DescribeBorders(const TZvBorders &borders);
std::string DescribeColor(const TExcelColor &color);

} // namespace sheet
