// Picture files for the screen's picture store, the picture control and the document host: any
// bytes give a picture of the size asked (or its own) with its natural size, or are refused with a
// cause naming the file; a picture taken into the store keeps its pixel count.
#include "fuzz/FuzzInput.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/PictureLoader.h"

#include <QImageReader>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Pictures of any size are refused by the reader's allocation limit, not by the machine.
    QImageReader::setAllocationLimit(64);
    TFuzzInput in(data, size);
    const std::uint8_t mode = in.Byte();
    const std::string_view rest = in.Rest();
    const bool fit = mode & 1;
    int width = fit ? 1 + (mode >> 1 & 15) : 0, height = fit ? 1 + (mode >> 5) : 0;
    const int askedWidth = width, askedHeight = height;
    QImage image;
    std::string error;
    if (!TryDecodePictureBitmap(QByteArray(rest.data(), static_cast<qsizetype>(rest.size())), "fuzz.pic", width, height,
                                fit, image, error)) {
        FUZZ_CHECK(image.isNull() && error.find("fuzz.pic") != std::string::npos);
        return 0;
    }
    FUZZ_CHECK(!image.isNull() && width > 0 && height > 0);
    if (fit)
        FUZZ_CHECK(image.width() == askedWidth && image.height() == askedHeight);
    else
        FUZZ_CHECK(image.width() == width && image.height() == height);
    const TImageRecord record = ImageRecordFromImage(image);
    FUZZ_CHECK(record.Pixels.size() == static_cast<size_t>(image.width()) * image.height());
    CPixmaps store;
    FUZZ_CHECK(store.AddImageRecord(record) >= PictureFirstOwn || record == EmptyPicture());
    return 0;
}
