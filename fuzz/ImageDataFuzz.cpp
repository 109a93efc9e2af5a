// Picture bytes of any kind: format detection, the database object header, bitmap headers turned
// into BMP files and core bitmaps, and the EXIF orientation of JPEGs. Positions outside the data
// may only raise the range error.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/images/ImageData.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const TBytes bytes(data, data + size);
    DetectImageType(bytes);
    StripOleObjectHeader(bytes);
    GetJpegOrientation(bytes);
    try {
        DibToBmp(bytes, 0);
    } catch (const ERangeError &) {
    }
    try {
        BmpNeedsAlpha(bytes, 0);
        TMemoryStream out;
        BmpToCoreDib(bytes, out);
    } catch (const ERangeError &) {
    }
    return 0;
}
