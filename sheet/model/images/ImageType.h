// The picture formats a workbook holds.
#pragma once

namespace sheet {

enum TXlsImgType : int {
    xitEmf = 0,
    xitWmf = 1,
    xitJpeg = 2,
    xitPng = 3,
    xitBmp = 4,
    xitPict = 5,
    xitTiff = 6,
    xitGif = 7,
    xitUnknown = 8
};

} // namespace sheet
